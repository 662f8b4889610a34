#include <gtest/gtest.h>

#include "game/grid.h"
#include "tests/game/creatures.h"

using Creatures::Level;
using Creatures::Played;

namespace
{
    struct Bugs : Creatures::WithSounds {};

    // (map step, position) at every change of the bug's position.
    using Positions = std::vector<std::pair<int, ivec2>>;
}

TEST(Bug, WalksAtTheWormsPaceAndTurnsBackAtACorridorsEnd)
{
    Level level({
        "#######",
        "#.....#",
        "#######",
    });
    level.bugs.push_back({.pos = {3, 1}, .dir = {1, 0}});
    Positions positions;
    std::vector<int> entered_next_cell;
    for (int step = 0; step < 100; step++)
    {
        Bug before = level.bugs[0];
        level.Step();
        const Bug &bug = level.bugs[0];
        if (bug.pos != before.pos)
            positions.emplace_back(step, bug.pos);
        if (bug.CurrentCell() != before.CurrentCell())
            entered_next_cell.push_back(step);
        // Only even steps move it.
        if (step % 2 == 1)
        {
            EXPECT_EQ(bug.step, before.step);
        }
        if (step == 48)
        {
            EXPECT_EQ(bug.dir, ivec2(-1, 0)); // The turn is chosen at the start of the move back.
        }
    }
    // The choice takes the first even step; the position moves after 12 even steps; the current cell at sub-step 6.
    EXPECT_EQ(positions, (Positions{{22, {4, 1}}, {46, {5, 1}}, {70, {4, 1}}, {94, {3, 1}}}));
    EXPECT_EQ(entered_next_cell, (std::vector<int>{10, 34, 58, 82}));
    EXPECT_FALSE(level.bugs[0].dead);
}

TEST_F(Bugs, EatsBaitAndDiesOnDeadlyTiles)
{
    Level level({
        "#######",
        "#.b.x.#",
        "#######",
    });
    level.bugs.push_back({.pos = {1, 1}, .dir = {1, 0}});
    TakePlayed();
    std::vector<std::pair<int, std::vector<Played>>> sounds;
    std::vector<std::size_t> particles_at;
    int gone_at = -1;
    for (int step = 0; step < 80 && gone_at < 0; step++)
    {
        level.Step();
        std::vector<Played> played = TakePlayed();
        if (!played.empty())
        {
            sounds.emplace_back(step, played);
            particles_at.push_back(level.NewParticles());
        }
        if (level.bugs.empty())
            gone_at = step;
        else if (step == 58)
        {
            EXPECT_EQ(level.bugs[0].age, 1);
        }
    }
    // The bait is eaten at sub-step 6 of the move into its cell, and the deadly tile kills at the same sub-step.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].first, 10);
    EXPECT_EQ(sounds[0].second, (std::vector<Played>{{"bait", {30, 18}, 0.5f, false}}));
    EXPECT_EQ(sounds[1].first, 58);
    EXPECT_EQ(sounds[1].second, (std::vector<Played>{{"bug_dies", {54, 18}, 0.3f, false}}));
    EXPECT_EQ(particles_at, (std::vector<std::size_t>{20, 5}));
    EXPECT_EQ(level.map.tiles.At({2, 1}), Tiles::empty);
    // Dead from step 58, gone at the end of the 20th step counted from it.
    EXPECT_EQ(gone_at, 77);

    // Bait placed on a standing bug's cell is eaten in the next step, even or odd.
    Level standing({
        "###",
        "#.#",
        "###",
    });
    standing.bugs.push_back({.pos = {1, 1}, .dir = {1, 0}});
    standing.map.steps = 1;
    standing.map.tiles.At({1, 1}) = Tiles::bait;
    standing.Step();
    EXPECT_EQ(standing.map.tiles.At({1, 1}), Tiles::empty);
    EXPECT_EQ(standing.particles.size(), 20u);
}

TEST_F(Bugs, OffAnOpenBorderReadsTheEdgeAndWritesNothing)
{
    Level level({
        "####",
        "#...",
        "####",
    });
    level.bugs.push_back({.pos = {2, 1}, .dir = {1, 0}});
    for (int step = 0; step < 50; step++)
        level.Step();
    ASSERT_EQ(level.bugs[0].CurrentCell(), ivec2(4, 1));
    EXPECT_EQ(level.bugs[0].pos, ivec2(4, 1));

    // Outside, the edge tile is read for the way and for death, but bait there is not the bug's to eat.
    level.map.tiles.At({3, 1}) = Tiles::bait;
    for (int step = 0; step < 30; step++)
        level.Step();
    EXPECT_EQ(level.map.tiles.At({3, 1}), Tiles::bait);
    EXPECT_EQ(level.bugs[0].pos, ivec2(5, 1));
    EXPECT_TRUE(level.particles.empty());
    TakePlayed();

    level.map.tiles.At({3, 1}) = Tiles::deadly;
    level.Step();
    ASSERT_TRUE(level.bugs[0].dead);
    ivec2 cell = level.bugs[0].CurrentCell();
    EXPECT_EQ(TakePlayed(), (std::vector<Played>{{"bug_dies", CellCentre(cell), 0.3f, false}}));
}

TEST(Bug, LookUpsAndCollisionWithTheWorm)
{
    std::vector<Bug> bugs = {
        {.pos = {1, 1}, .dir = {1, 0}, .step = 6, .dead = true, .age = 3}, // In (2, 1), dead.
        {.pos = {2, 1}, .dir = {0, 1}, .step = 5},                         // Still in (2, 1).
        {.pos = {2, 1}, .dir = {0, 1}, .step = 0},                         // In (2, 1), standing.
        {.pos = {4, 4}, .dir = {-1, 0}, .step = 11},                       // In (3, 4).
    };
    EXPECT_EQ(BugAt(bugs, {2, 1}), &bugs[0]);
    EXPECT_EQ(LiveBugAt(bugs, {2, 1}), &bugs[1]);
    EXPECT_EQ(LiveBugAt(bugs, {3, 4}), &bugs[3]);
    EXPECT_EQ(LiveBugAt(bugs, {4, 4}), nullptr);
    EXPECT_EQ(BugAt(bugs, {1, 1}), nullptr);

    struct Case {const char *name; std::vector<ivec2> segments; bool was_dead; bool quiet; bool killed;};
    for (const Case &c : {
        Case{"the tail on a live bug", {{3, 4}, {3, 5}}, false, false, true},
        Case{"the head on a live bug", {{2, 3}, {2, 2}, {2, 1}}, false, true, true},
        Case{"on a dead bug only", {{1, 2}, {1, 1}}, false, false, false},
        Case{"beside every bug", {{5, 4}, {5, 5}}, false, false, false},
        Case{"already dead", {{3, 4}}, true, true, false},
    })
    {
        SCOPED_TRACE(c.name);
        std::vector<Bug> copy = bugs;
        copy[0].pos = {0, 1};
        Worm worm;
        worm.segments = c.segments;
        worm.dead = c.was_dead;
        worm.quiet_death = c.quiet;
        CollideBugsWithWorm(copy, worm);
        EXPECT_EQ(worm.dead, c.was_dead || c.killed);
        EXPECT_EQ(worm.explosion_pending, c.killed);
        EXPECT_EQ(worm.quiet_death, c.killed ? false : c.quiet);
        // The bugs are not affected.
        EXPECT_FALSE(copy[1].dead || copy[2].dead || copy[3].dead);
    }

    std::vector<Bug> removal(4);
    removal[1].dead = true;
    removal[1].age = 20;
    removal[2].dead = true;
    removal[2].age = 19;
    removal[3].pos = {7, 7};
    RemoveDeadBugs(removal);
    ASSERT_EQ(removal.size(), 3u);
    EXPECT_EQ(removal[1].age, 19);
    EXPECT_EQ(removal[2].pos, ivec2(7, 7));
}

TEST_F(Bugs, CreaturesOnTheFarthestCellALevelCanPlace)
{
    // A level object at pixel INT_MIN lands on this cell, whose centre lies below the smallest int.
    const ivec2 far(-178956971, -178956971);
    const fvec2 far_centre(-2147483646.0f, -2147483646.0f);
    EXPECT_EQ(CellCentre(far), far_centre);

    // Both read the deadly edge tile and die there, with their effects at that centre.
    Level level({"x"});
    level.worm.segments = {far, far};
    level.bugs.push_back({.pos = far, .dir = {1, 0}});
    TakePlayed();
    level.Step();
    EXPECT_TRUE(level.worm.dead);
    EXPECT_TRUE(level.bugs[0].dead);
    EXPECT_EQ(TakePlayed(), (std::vector<Played>{{"player_dies", far_centre, 1.0f, false}, {"bug_dies", far_centre, 0.3f, false}}));
    ASSERT_EQ(level.particles.size(), 15u);
    for (const Particle &p : level.particles)
        EXPECT_NEAR(p.position.x, far_centre.x, 512) << "at most a float step from the centre";
}
