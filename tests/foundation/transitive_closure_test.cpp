/*
 * Tests the class that groups a graph's nodes into components of mutually reachable nodes and
 * records which components each one reaches. A graph is given as a node count and an edge
 * predicate. The class's own self tests are checked through the text they print. Fixed small
 * graphs pin the exact text form and the counts of cyclic components and unrelated pairs. Random
 * graphs are checked against reachability worked out by brute force.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "foundation/transitive_closure.h"
#include "tests/support/error_message.h"

namespace
{
    using Edges = std::vector<std::pair<std::size_t, std::size_t>>;

    // Builds the edge predicate by a linear search of the pair list. The list is captured by
    // value, so the predicate stays valid after the argument is gone. A duplicated pair changes
    // nothing.
    TransitiveClosure::EdgeTest EdgeTestOf(const Edges &edges)
    {
        return [edges](std::size_t from, std::size_t to)
        {
            return std::find(edges.begin(), edges.end(), std::pair(from, to)) != edges.end();
        };
    }
}

TEST(TransitiveClosure, SelfTests)
{
    testing::internal::CaptureStdout();
    TransitiveClosure::Tests::RunAll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Transitive closure tests:\nOK\nOK\nAll tests passed.\n");

    testing::internal::CaptureStdout();
    // An expectation that cannot match shows the failure format: NOT OK, then the expected and the
    // actual text on stdout. The thrown message is the one ErrorMessageOf returns.
    std::string error = TestSupport::ErrorMessageOf([]{TransitiveClosure::Tests::Check(1, EdgeTestOf({}), "{wrong}");});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "NOT OK\nEXPECTED: {wrong}\nGOT:      {nodes=[(0,0)],components=[{nodes=[0],next=[],next_contains=[0]}]}\n");
    EXPECT_EQ(error, "Transitive closure test failed.");
}

TEST(TransitiveClosure, SmallGraphs)
{
    struct Case {std::size_t node_count; Edges edges; std::string text; std::size_t cyclic, unrelated;};
    for (const Case &c : {
        // In the cycle case, nodes 1 and 2 form component 0 and node 0 forms component 1. Its
        // next=[0] and next_contains=[1,0] are indexed by component up to its own number. In the
        // last case, 2→0 relates one of the three component pairs, which leaves 2 unrelated.
        Case{0, {}, "{nodes=[],components=[]}", 0, 0},
        Case{1, {}, "{nodes=[(0,0)],components=[{nodes=[0],next=[],next_contains=[0]}]}", 0, 0},
        Case{1, {{0, 0}}, "{nodes=[(0,0)],components=[{nodes=[0],next=[0],next_contains=[1]}]}", 1, 0},
        // A cycle entered through a node of a higher number is still one component.
        Case{3, {{0, 2}, {2, 1}, {1, 2}},
            "{nodes=[(0,1),(1,0),(1,0)],components=[{nodes=[1,2],next=[0],next_contains=[1]},"
            "{nodes=[0],next=[0],next_contains=[1,0]}]}", 1, 0},
        Case{3, {{2, 0}}, "{nodes=[(0,0),(1,1),(2,2)],components=[{nodes=[0],next=[],next_contains=[0]},"
            "{nodes=[1],next=[],next_contains=[0,0]},{nodes=[2],next=[0],next_contains=[1,0,0]}]}", 0, 2},
    })
    {
        SCOPED_TRACE(c.text);
        TransitiveClosure closure(c.node_count, EdgeTestOf(c.edges));
        EXPECT_EQ(closure.ToString(), c.text);
        // An empty callback still yields the count; the self-loop case expects 1 here and no
        // throw.
        EXPECT_EQ(closure.ForEachCyclicComponent({}), c.cyclic);
        EXPECT_EQ(closure.ForEachUnrelatedPair({}), c.unrelated);
    }

    // With two nodes the constructor calls the empty predicate, so std::bad_function_call escapes.
    EXPECT_THROW(TransitiveClosure(2, {}), std::bad_function_call);
    // Zero nodes never call the predicate. The text "{nodes=[],components=[]}" is 10 + 14 = 24
    // characters.
    EXPECT_EQ(TransitiveClosure(0, {}).ToString().size(), 24u);
}

// Random graphs against reachability computed by brute force.
TEST(TransitiveClosure, MatchesBruteForceReachability)
{
    std::mt19937 generator(12345);
    for (int round = 0; round < 300; round++)
    {
        // Sizes cycle through 0..12 and densities through 1/14..7/14, so empty graphs, single
        // nodes and dense graphs all recur.
        std::size_t n = std::size_t(round % 13);
        double density = (round % 7 + 1) / 14.0;
        std::vector<std::vector<bool>> edge(n, std::vector<bool>(n));
        for (auto &row : edge)
            for (std::size_t i = 0; i < n; i++)
                row[i] = std::uniform_real_distribution<double>(0, 1)(generator) < density;
        SCOPED_TRACE(testing::Message() << "round " << round);

        // reach[a][b]: a path of one or more edges from a to b.
        auto reach = edge;
        // Warshall's closure, started from the edges themselves, so reach[a][a] holds only when a
        // lies on a cycle.
        for (std::size_t k = 0; k < n; k++)
            for (std::size_t a = 0; a < n; a++)
                for (std::size_t b = 0; b < n; b++)
                    if (reach[a][k] && reach[k][b])
                        reach[a][b] = true;

        std::size_t calls = 0;
        std::set<std::pair<std::size_t, std::size_t>> asked;
        TransitiveClosure closure(n, [&](std::size_t from, std::size_t to)
        {
            calls++;
            asked.emplace(from, to);
            return bool(edge[from][to]);
        });
        // The constructor asks about every ordered pair, self-pairs included, and each exactly
        // once (n*n calls, n*n distinct pairs).
        EXPECT_EQ(calls, n * n);
        EXPECT_EQ(asked.size(), n * n);

        const auto &nodes = closure.nodes;
        const auto &components = closure.components;
        std::size_t members = 0;
        for (std::size_t c = 0; c < components.size(); c++)
        {
            members += components[c].nodes.size();
            for (std::size_t v : components[c].nodes)
                EXPECT_EQ(nodes[v].component, c);
            // Each component records entries only for components numbered up to its own. So every
            // reachable component has a number no higher than the one reaching it, and this index
            // must be checked before it is read.
            ASSERT_EQ(components[c].next_contains.size(), c + 1);
            std::set<std::size_t> next(components[c].next.begin(), components[c].next.end());
            // next lists no component twice, and next_contains marks exactly the components in
            // next.
            EXPECT_EQ(next.size(), components[c].next.size());
            for (std::size_t d = 0; d <= c; d++)
                EXPECT_EQ(components[c].next_contains[d], next.contains(d));
        }
        EXPECT_EQ(members, n);

        std::size_t cyclic = 0;
        for (std::size_t a = 0; a < n; a++)
        {
            // This row has one entry per component up to a's own. A higher b component is out of
            // range, so it counts as not reached.
            const auto &reached_from_a = components[nodes[a].component].next_contains;
            for (std::size_t b = 0; b < n; b++)
            {
                std::size_t cb = nodes[b].component;
                EXPECT_EQ(cb < reached_from_a.size() && reached_from_a[cb], bool(reach[a][b])) << a << "->" << b;
                // Two nodes share a component exactly when they are the same node or each reaches
                // the other.
                EXPECT_EQ(nodes[a].component == cb, a == b || (reach[a][b] && reach[b][a])) << a << "," << b;
            }
            // Counts each component once, through its last node. A component is cyclic when its
            // nodes reach themselves, which covers a single node with a self-loop.
            if (components[nodes[a].component].nodes.back() == a && reach[a][a])
                cyclic++;
        }

        std::vector<std::size_t> cyclic_seen;
        EXPECT_EQ(closure.ForEachCyclicComponent([&](std::size_t c){cyclic_seen.push_back(c);}), cyclic);
        EXPECT_EQ(cyclic_seen.size(), cyclic);
        // Cyclic components are reported in ascending order.
        EXPECT_TRUE(std::is_sorted(cyclic_seen.begin(), cyclic_seen.end()));

        std::size_t unrelated_seen = 0;
        // The callback gets the lower-numbered component first. The check is that no node of
        // either component reaches the other in either direction.
        std::size_t unrelated = closure.ForEachUnrelatedPair([&](std::size_t j, std::size_t i)
        {
            unrelated_seen++;
            ASSERT_LT(j, i);
            for (std::size_t a : components[i].nodes)
                for (std::size_t b : components[j].nodes)
                    EXPECT_FALSE(reach[a][b] || reach[b][a]);
        });
        EXPECT_EQ(unrelated, unrelated_seen);
        std::size_t related = 0;
        for (std::size_t c = 0; c < components.size(); c++)
            related += components[c].next.size() - components[c].next_contains[c];
        // next holds every component reached, not just direct edges, so related counts ordered
        // reachable pairs without the self entry. Since no pair reaches both ways, related and
        // unrelated together cover all k(k−1)/2 pairs of distinct components.
        EXPECT_EQ(unrelated + related, components.size() * (components.size() - 1) / 2);
    }
}
