/*
 * Finds the strongly connected components of a graph known only through an edge test, using
 * Tarjan's depth-first search, and works out which components each one reaches. The constructor
 * calls Search::Visit from every node. Visit fills the closure's nodes and appends components in
 * the order they close, so a component can reach only components closed before it, which have
 * smaller indices. A new component builds its reach from the `next` lists of already closed
 * successors, which the nested visits collect on one shared stack. The query methods and ToString
 * only read the finished vectors, and Tests compares two fixed graphs against their expected text.
 */
#include "foundation/transitive_closure.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "foundation/error.h"

namespace
{
    // Wraps to the largest size_t, the same value the Node fields start with, so an unvisited node
    // and a node still without a component both compare equal to it.
    constexpr std::size_t none = -1;

    // The depth-first search of Tarjan's algorithm, closing components and collecting what they reach.
    class Search
    {
        TransitiveClosure &closure;
        const TransitiveClosure::EdgeTest &edge;
        std::size_t visited = 0;
        std::vector<std::size_t> node_stack;
        // Components reached from the nodes on the node stack.
        std::vector<std::size_t> successor_stack;

        // Does component `x` reach component `y`?
        bool Reaches(std::size_t x, std::size_t y) const
        {
            // The flags reach only up to x's own index, so any y greater than x reads as false
            // without indexing past the end.
            const std::vector<bool> &flags = closure.components[x].next_contains;
            return y < flags.size() && flags[y];
        }

        // Puts every entry before the ones it reaches, one entry at a time. Reaching is not a strict weak order,
        // so no library sort may be used here.
        void OrderSuccessors(std::vector<std::size_t>::iterator begin, std::vector<std::size_t>::iterator end)
        {
            // Insertion from the second entry; `begin != end` keeps an empty range from stepping
            // past its end. An entry that reaches the first one goes to the front, otherwise it
            // moves back past each neighbour it reaches.
            for (auto it = begin + (begin != end); it != end; ++it)
            {
                std::size_t entry = *it;
                auto pos = it;
                if (Reaches(entry, *begin))
                    pos = begin;
                else
                    while (pos != begin && Reaches(entry, pos[-1]))
                        --pos;
                // Shifts [pos, it) one place right to open the slot at pos.
                std::move_backward(pos, it, it + 1);
                *pos = entry;
            }
        }

      public:
        Search(TransitiveClosure &closure, const TransitiveClosure::EdgeTest &edge) : closure(closure), edge(edge)
        {
            node_stack.reserve(closure.nodes.size());
            successor_stack.reserve(closure.nodes.size());
        }

        void Visit(std::size_t v)
        {
            std::vector<TransitiveClosure::Node> &nodes = closure.nodes;
            // A node that is already visited adds nothing new here; the caller reads its low value
            // or its component.
            if (nodes[v].low != none)
                return;

            // The discovery order, not the node number: a low value compares visiting times.
            std::size_t order = visited++;
            // This node is its component's root exactly when no edge lowers this value below
            // `order`.
            nodes[v].low = order;
            nodes[v].component = none;
            node_stack.push_back(v);
            // Successors pushed above this height belong to this visit and its descendants.
            std::size_t successor_height = successor_stack.size();

            bool self_loop = false;
            for (std::size_t i = 0; i < nodes.size(); i++)
            {
                if (!edge(v, i))
                    continue;
                if (i == v)
                {
                    self_loop = true;
                    continue;
                }
                // Every node is visited before its fields are read, so a component of none
                // afterwards means the node is still on the node stack and in v's component.
                Visit(i);
                if (nodes[i].component == none)
                    nodes[v].low = std::min(nodes[v].low, nodes[i].low);
                else
                    successor_stack.push_back(nodes[i].component);
            }

            // A non-root leaves its collected successors on the stack, where they fall inside the
            // root's range.
            if (nodes[v].low != order)
                return;

            std::size_t c = closure.components.size();
            TransitiveClosure::Component &component = closure.components.emplace_back();
            // Entry c is this component itself, so the flags cover every index up to its own.
            component.next_contains.assign(c + 1, false);
            auto add_next = [&](std::size_t index)
            {
                component.next.push_back(index);
                component.next_contains[index] = true;
            };
            // More than one node above v, or an edge from v to itself, makes the component cyclic;
            // its own index goes first in `next`.
            if (self_loop || node_stack.back() != v)
                add_next(c);

            auto successors = successor_stack.begin() + std::ptrdiff_t(successor_height);
            OrderSuccessors(successors, successor_stack.end());
            // std::unique drops only adjacent repeats; the flag check in the loop skips any that
            // remain.
            successor_stack.erase(std::unique(successors, successor_stack.end()), successor_stack.end());
            while (successor_stack.size() > successor_height)
            {
                std::size_t p = successor_stack.back();
                successor_stack.pop_back();
                // Each index is flagged together with its whole `next` list, so a flagged
                // component's reach is already included. In graph_a, node 3 collects [0,1],
                // ordered to [1,0]; popping 0 and then 1 gives next=[0,1].
                if (component.next_contains[p])
                    continue;
                add_next(p);
                for (std::size_t q : closure.components[p].next)
                {
                    if (!component.next_contains[q])
                        add_next(q);
                }
            }

            std::size_t w;
            // Pops down to v, inclusive, so every node above v joins component c.
            do
            {
                w = node_stack.back();
                node_stack.pop_back();
                nodes[w].component = c;
                component.nodes.push_back(w);
            }
            while (w != v);
        }
    };
}

TransitiveClosure::TransitiveClosure(std::size_t node_count, const EdgeTest &edge)
    : nodes(node_count)
{
    // `nodes` is already sized, which Search needs because it keeps references into this object.
    Search search(*this, edge);
    for (std::size_t v = 0; v < node_count; v++)
        search.Visit(v);
}

std::size_t TransitiveClosure::ForEachCyclicComponent(const std::function<void(std::size_t component)> &func) const
{
    std::size_t count = 0;
    for (std::size_t c = 0; c < components.size(); c++)
    {
        // Its own flag is set only for a component marked cyclic when it closed.
        if (!components[c].next_contains[c])
            continue;
        count++;
        if (func)
            func(c);
    }
    return count;
}

std::size_t TransitiveClosure::ForEachUnrelatedPair(const std::function<void(std::size_t j, std::size_t i)> &func) const
{
    std::size_t count = 0;
    for (std::size_t i = 1; i < components.size(); i++)
    {
        for (std::size_t j = 0; j < i; j++)
        {
            // j < i and components reach only smaller indices, so j never reaches i; a clear flag
            // means neither reaches the other.
            if (components[i].next_contains[j])
                continue;
            count++;
            if (func)
                func(j, i);
        }
    }
    return count;
}

std::string TransitiveClosure::ToString() const
{
    std::string ret = "{nodes=[";
    for (std::size_t i = 0; i < nodes.size(); i++)
        fmt::format_to(std::back_inserter(ret), "{}({},{})", i > 0 ? "," : "", nodes[i].low, nodes[i].component);
    ret += "],components=[";
    for (std::size_t i = 0; i < components.size(); i++)
    {
        const Component &c = components[i];
        // Copied to int so that fmt::join prints each flag as 0 or 1.
        std::vector<int> flags(c.next_contains.begin(), c.next_contains.end());
        fmt::format_to(std::back_inserter(ret), "{}{{nodes=[{}],next=[{}],next_contains=[{}]}}", i > 0 ? "," : "",
            fmt::join(c.nodes, ","), fmt::join(c.next, ","), fmt::join(flags, ","));
    }
    ret += "]}";
    return ret;
}

void TransitiveClosure::Tests::RunAll()
{
    fmt::print("Transitive closure tests:\n");

    static constexpr bool graph_a[8][8] = {
        {0, 1, 0, 0, 0, 0, 0, 0},
        {0, 0, 1, 1, 0, 0, 0, 0},
        {1, 0, 0, 1, 0, 0, 0, 0},
        {0, 0, 0, 0, 1, 1, 0, 0},
        {0, 0, 0, 0, 0, 0, 1, 0},
        {0, 0, 0, 0, 1, 0, 0, 1},
        {0, 0, 0, 0, 1, 0, 0, 0},
        {0, 0, 0, 0, 0, 1, 0, 0},
    };
    // Nodes 0, 1 and 2 form a cycle that closes last, as component 3, after {4,6}, {5,7} and {3}.
    Check(8, [](std::size_t from, std::size_t to){return graph_a[from][to];},
        "{nodes=[(0,3),(0,3),(0,3),(3,2),(4,0),(6,1),(4,0),(6,1)],components=[{nodes=[6,4],next=[0],next_contains=[1]},"
        "{nodes=[7,5],next=[1,0],next_contains=[1,1]},{nodes=[3],next=[0,1],next_contains=[1,1,0]},"
        "{nodes=[2,1,0],next=[3,2,0,1],next_contains=[1,1,1,1]}]}");

    static constexpr bool graph_b[10][10] = {
        {0, 1, 0, 0, 0, 1, 0, 1, 0, 0},
        {1, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {0, 1, 0, 1, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
        {0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {0, 0, 0, 1, 0, 1, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
        {0, 0, 1, 0, 1, 0, 0, 1, 0, 1},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    // Node 9 has no outgoing edges and no self-loop, so its component is acyclic and its `next`
    // list is empty.
    Check(10, [](std::size_t from, std::size_t to){return graph_b[from][to];},
        "{nodes=[(0,3),(0,3),(0,3),(3,0),(3,0),(5,1),(5,1),(0,3),(0,3),(9,2)],components=[{nodes=[4,3],next=[0],next_contains=[1]},"
        "{nodes=[6,5],next=[1,0],next_contains=[1,1]},{nodes=[9],next=[],next_contains=[0,0,0]},"
        "{nodes=[8,7,2,1,0],next=[3,2,0,1],next_contains=[1,1,1,1]}]}");

    fmt::print("All tests passed.\n");
}

void TransitiveClosure::Tests::Check(std::size_t node_count, const EdgeTest &edge, const std::string &expected)
{
    std::string result = TransitiveClosure(node_count, edge).ToString();
    if (result == expected)
    {
        fmt::print("OK\n");
        return;
    }
    fmt::print("NOT OK\nEXPECTED: {}\nGOT:      {}\n", expected, result);
    Error("Transitive closure test failed.");
}
