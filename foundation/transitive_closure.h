// TransitiveClosure: the strongly connected components of a directed graph and what each one reaches.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class TransitiveClosure
{
  public:
    // Is there an edge from the first node to the second?
    using EdgeTest = std::function<bool(std::size_t from, std::size_t to)>;

    struct Node
    {
        // The search's low value: the node's discovery order when it starts, lowered to its component's root's.
        std::size_t low = -1;
        std::size_t component = -1;
    };

    struct Component
    {
        // In the order they left the search stack: the component's first visited node last.
        std::vector<std::size_t> nodes;
        // The components reachable through one or more edges, each once; only smaller indices, and its own
        // index (first) when the component is cyclic.
        std::vector<std::size_t> next;
        // One flag per component index up to this one's, set for the indices in `next`.
        std::vector<bool> next_contains;
    };

    // Per node, in node order.
    std::vector<Node> nodes;
    // In the order the search closed them.
    std::vector<Component> components;

    // Asks `edge` exactly once for every ordered pair of nodes, self pairs included; it is not kept.
    TransitiveClosure(std::size_t node_count, const EdgeTest &edge);

    // Calls `func` (if not empty) with every cyclic component's index, increasing; returns their number.
    std::size_t ForEachCyclicComponent(const std::function<void(std::size_t component)> &func) const;
    // Calls `func` (if not empty) with every pair j < i where component i doesn't reach j; returns their number.
    std::size_t ForEachUnrelatedPair(const std::function<void(std::size_t j, std::size_t i)> &func) const;

    // One line: {nodes=[(low,component),...],components=[{nodes=[...],next=[...],next_contains=[0/1...]},...]}
    [[nodiscard]] std::string ToString() const;

    struct Tests
    {
        // Checks two fixed graphs, printing the progress to the standard output; raises at the first mismatch.
        static void RunAll();
        // Prints "OK", or prints both texts and raises when the closure's text differs from `expected`.
        static void Check(std::size_t node_count, const EdgeTest &edge, const std::string &expected);
    };
};
