/*
 * Checks the worm's rules on small text levels stepped one map step at a time: when it moves, what
 * holds it up, how it falls and lands, what it digs, how it dies and how it enters the exit. Each
 * test builds a `Level` from rows of characters, calls `Step`, and compares segments (tail first,
 * head last), counters, tiles, particles and the sounds taken by `TakePlayed` with expected
 * values. `RunAndListMoves` serves the timing tests by recording the index of every step that
 * moved the head. Steps count from 0 in each loop, and cells are 12 pixels, so a cell's centre is
 * 12 times its coordinate plus 6.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/grid.h"
#include "tests/game/creatures.h"

using Creatures::Level;
using Creatures::Played;

namespace
{
    using Moves = std::vector<std::pair<int, ivec2>>; // (map step, new head) of every move.

    // Steps the level and lists the steps at which the head changed cell.
    Moves RunAndListMoves(Level &level, int steps, const std::function<void(int step)> &before_step = {})
    {
        Moves moves;
        for (int step = 0; step < steps; step++)
        {
            // The hook runs before the step of the same index, so a change made for step 20 is
            // already seen by that step.
            if (before_step)
                before_step(step);
            // The head is read before the step, so a move is recorded at the index of the step
            // that made it; a step that only pulls the body along without moving the head adds
            // nothing.
            ivec2 head = level.worm.segments.back();
            level.Step();
            // After every step the move counter must stay within -8 to 3, whether the worm moved,
            // waited or was blocked.
            EXPECT_GE(level.worm.move_counter, -8);
            EXPECT_LE(level.worm.move_counter, 3);
            if (level.worm.segments.back() != head)
                moves.emplace_back(step, level.worm.segments.back());
        }
        return moves;
    }

    struct Worms : Creatures::WithSounds {};
}

TEST(Worm, MovesOnOddStepsAtItsPace)
{
    // The worm starts as three segments on the start cell facing right; moves come at 7, 31, 55
    // and 79, 24 steps or 12 odd steps apart, and after four moves the tail has caught up into a
    // straight line.
    Level level({
        "##########",
        "#S.......#",
        "##########",
    });
    // The first move comes at the fourth odd step, then one every 24 steps; the length stays.
    EXPECT_EQ(RunAndListMoves(level, 100), (Moves{{7, {2, 1}}, {31, {3, 1}}, {55, {4, 1}}, {79, {5, 1}}}));
    EXPECT_EQ(level.worm.segments, (std::vector<ivec2>{{3, 1}, {4, 1}, {5, 1}}));

    // Blocked, the worm keeps its counter and tries again at every odd step: it goes at the first one after the way opens.
    Level blocked({
        "######",
        "#S#..#",
        "######",
    });
    // The wall at (2, 1) is cleared just before step 20, an even step, so the waiting worm, its
    // counter long since full, moves at step 21, the next odd one.
    Moves moves = RunAndListMoves(blocked, 40, [&](int step) {if (step == 20) blocked.map.tiles.At({2, 1}) = Tiles::empty;});
    EXPECT_EQ(moves, (Moves{{21, {2, 1}}}));

    // A worm of one segment never moves.
    Level single({
        "######",
        "#S...#",
        "######",
    }, ivec2(1, 0), ivec2(-1, 0), 1);
    // With one segment nothing moves in 60 steps, well past the step-7 move a longer worm makes.
    EXPECT_TRUE(RunAndListMoves(single, 60).empty());
}

TEST(Worm, SupportRule)
{
    // Both bodies list the tail first: `straight` lies along row 3 heading right, `upright` stands
    // in column 3 with the head on top.
    const ivec2 straight[] = {{3, 3}, {4, 3}, {5, 3}};
    const ivec2 upright[] = {{3, 4}, {3, 3}, {3, 2}}; // Tail at the bottom, head at the top.
    struct Case
    {
        const char *name;
        std::vector<ivec2> segments;
        std::vector<std::pair<ivec2, int>> tiles;
        bool falls;
    };
    auto body = [](const auto &cells) {return std::vector<ivec2>(std::begin(cells), std::end(cells));};
    const int wall = Tiles::wall;
    // Together the cases show that only walls and dirt hold the worm up, that walls beside the
    // ends of a horizontal run or above a vertical head do not, that walls beside a vertical part
    // do, and that a body overlapping a wall stands.
    const Case cases[] = {
        {"nothing around", body(straight), {}, true},
        {"a wall below the head", body(straight), {{{5, 4}, wall}}, false},
        {"dirt below the tail", body(straight), {{{3, 4}, Tiles::dirt}}, false},
        {"bait below", body(straight), {{{3, 4}, Tiles::bait}, {{4, 4}, Tiles::bait}}, true},
        {"a deadly tile below", body(straight), {{{4, 4}, Tiles::deadly}}, true},
        {"walls above", body(straight), {{{3, 2}, wall}, {{4, 2}, wall}, {{5, 2}, wall}}, true},
        {"a wall beside a horizontal tail", body(straight), {{{2, 3}, wall}}, true},
        {"a wall beside a horizontal head", body(straight), {{{6, 3}, wall}}, true},
        {"a wall left of a vertical middle", body(upright), {{{2, 3}, wall}}, false},
        {"a wall right of a vertical head", body(upright), {{{4, 2}, wall}}, false},
        {"a wall right of a vertical tail", body(upright), {{{4, 4}, wall}}, false},
        {"a wall above a vertical head", body(upright), {{{3, 1}, wall}}, true},
        {"beside the bend, toward the vertical part", {{2, 3}, {3, 3}, {3, 2}}, {{{4, 3}, wall}}, false},
        {"beside the bend, away from the vertical part", {{3, 4}, {3, 3}, {4, 3}}, {{{5, 3}, wall}}, true},
        {"beside segments sharing a cell", {{3, 3}, {3, 3}, {3, 3}}, {{{2, 3}, wall}, {{4, 3}, wall}}, true},
        {"inside a wall", body(straight), {{{4, 3}, wall}}, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // An open 8 × 7 map without a border, so only the case's own tiles can hold the worm.
        Level level({
            "........",
            "........",
            "........",
            "........",
            "........",
            "........",
            "........",
        });
        for (auto [cell, tile] : c.tiles)
            level.map.tiles.At(cell) = tile;
        level.worm.segments = c.segments;
        level.Step();
        // A positive fall speed after a single step means nothing held the worm; no case kills it
        // in that step, not even the one over a deadly tile.
        EXPECT_EQ(level.worm.fall_speed > 0, c.falls);
        EXPECT_FALSE(level.worm.dead);
    }
}

TEST_F(Worms, FallingAndLanding)
{
    // The worm starts at rest in the air, `height` cells above where it lands.
    struct Case {int height; std::vector<int> drops; int landing; bool effects;};
    // The first drop comes at 34 and the gaps after it shrink from 15 to 12, so the fall speeds
    // up; landing comes one step after the last drop, and a fall of one cell lands without sound
    // or dust.
    const Case cases[] = {
        {1, {34}, 35, false},
        {2, {34, 49}, 50, true},
        {4, {34, 49, 61, 73}, 74, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.height);
        // The top wall is row 0, the start is row 1, and the worm lands on row height + 1, just
        // above the bottom wall.
        std::vector<std::string> rows = {"#######"};
        for (int y = 0; y < c.height; y++)
            rows.push_back(y == 0 ? "#..S..#" : "#.....#");
        rows.push_back("#.....#");
        rows.push_back("#######");
        Level level(rows);
        TakePlayed();

        std::vector<int> drops;
        for (int step = 0; step <= c.landing; step++)
        {
            int y = level.worm.segments.back().y;
            level.Step();
            if (level.worm.segments.back().y != y)
                drops.push_back(step);
            // Falling leaves the move counter alone; nothing is played before the landing.
            if (step < c.landing)
            {
                // While falling the move counter stays at 0, so the worm does not crawl in the
                // air.
                EXPECT_EQ(level.worm.move_counter, 0);
                EXPECT_TRUE(TakePlayed().empty());
                EXPECT_TRUE(level.particles.empty());
            }
        }
        EXPECT_EQ(drops, c.drops);
        EXPECT_EQ(level.worm.fall_speed, 0);
        EXPECT_EQ(level.worm.fall_offset, 0);
        EXPECT_EQ(level.worm.segments.back(), ivec2(3, c.height + 1));

        std::vector<Played> played = TakePlayed();
        if (!c.effects)
        {
            EXPECT_TRUE(played.empty());
            EXPECT_TRUE(level.particles.empty());
            continue;
        }
        // Dust along the bottom edge of each of the three supported segments, and the thump at the listener.
        EXPECT_EQ(played, (std::vector<Played>{{"landing", {0, 0}, 0.2f, true}}));
        // Twelve pieces: four for each of the three segments, which all lie on cell (3, height +
        // 1).
        ASSERT_EQ(level.particles.size(), 12u);
        for (const Particle &p : level.particles)
        {
            fvec2 emitted = Creatures::EmittedAt(p);
            // For height 2 the bottom edge of row 3 is at 3 × 12 + 12 = 48 pixels; x from 36 to 48
            // spans column 3.
            EXPECT_NEAR(emitted.y, float((c.height + 1) * 12 + 12), 1e-3);
            EXPECT_GE(emitted.x, 36 - 1e-3);
            EXPECT_LE(emitted.x, 48 + 1e-3);
            EXPECT_LE(p.keyframe1.size, 6); // Dirt dust.
        }
    }
}

TEST_F(Worms, DiggingSparesTheBorderAndTheHeadLeavesTheMap)
{
    // Row 1 holds dirt at x = 2, bait at 3, and dirt at 4 and at 5, the last column, which is
    // border.
    Level level({
        "######",
        "#Sdbdd",
        "######",
    });
    TakePlayed();
    struct Event {int step; std::vector<Played> played; std::size_t particles;};
    std::vector<Event> events;
    int left_at = -1;
    for (int step = 0; step < 110; step++)
    {
        level.Step();
        std::vector<Played> played = TakePlayed();
        // A step counts as an event when it plays something or `NewParticles` is non-zero.
        if (!played.empty() || level.NewParticles() != 0)
            events.push_back({step, played, level.NewParticles()});
        if (level.worm.left_map && left_at < 0)
            left_at = step;
    }
    // Three events, at the moves into (2, 1), (3, 1) and (4, 1); the head's entry into the border
    // dirt at (5, 1) at step 79 breaks nothing, and leaving the map is silent.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].step, 7);
    EXPECT_EQ(events[0].played, (std::vector<Played>{{"dirt_breaks", {30, 18}, 0.5f, false}}));
    // Breaking dirt gives 35 particles and eating bait 20, each with its sound at the cell's
    // centre at half volume.
    EXPECT_EQ(events[0].particles, 35u);
    EXPECT_EQ(events[1].step, 31);
    EXPECT_EQ(events[1].played, (std::vector<Played>{{"bait", {42, 18}, 0.5f, false}}));
    EXPECT_EQ(events[1].particles, 20u);
    EXPECT_EQ(events[2].step, 55);
    EXPECT_EQ(events[2].played, (std::vector<Played>{{"dirt_breaks", {54, 18}, 0.5f, false}}));

    // The border dirt stays although the head went through it; the head alone outside sets left map.
    EXPECT_EQ(level.map.tiles.At({2, 1}), Tiles::empty);
    EXPECT_EQ(level.map.tiles.At({3, 1}), Tiles::empty);
    EXPECT_EQ(level.map.tiles.At({5, 1}), Tiles::dirt);
    // At step 103 the head reaches (6, 1), outside the six-wide map, while the other two segments
    // are still inside.
    EXPECT_EQ(left_at, 103);
    EXPECT_EQ(level.worm.segments, (std::vector<ivec2>{{4, 1}, {5, 1}, {6, 1}}));
}

// Only the inner area is dug: on every side the head goes through the border's dirt and leaves it whole.
TEST_F(Worms, DiggingSparesEveryBorder)
{
    // Each map puts one dirt cell inside the border and one on it, in the worm's starting
    // direction; `inner` must be dug and `border` left whole.
    struct Case {const char *side; std::vector<std::string> rows; ivec2 start_dir, inner, border;};
    for (const Case &c : {
        Case{"right", {"####", "#Sdd", "####"}, {1, 0}, {2, 1}, {3, 1}},
        Case{"left", {"####", "ddS#", "####"}, {-1, 0}, {1, 1}, {0, 1}},
        Case{"top", {"#d#", "#d#", "#S#", "###"}, {0, -1}, {1, 1}, {1, 0}},
        Case{"bottom", {"###", "#S#", "#d#", "#d#"}, {0, 1}, {1, 2}, {1, 3}},
    })
    {
        SCOPED_TRACE(c.side);
        Level level(c.rows, c.start_dir);
        // Stepping stops as soon as the worm leaves the map, after at most 200 steps; sounds are
        // discarded every step.
        for (int step = 0; step < 200 && !level.worm.left_map; step++)
        {
            level.Step();
            TakePlayed();
        }
        EXPECT_TRUE(level.worm.left_map);
        EXPECT_EQ(level.map.tiles.At(c.inner), Tiles::empty);
        EXPECT_EQ(level.map.tiles.At(c.border), Tiles::dirt);
    }
}

TEST_F(Worms, DeathEffectsOnceAlsoWhilePaused)
{
    struct Case {int length; bool quiet; int sound_segment;};
    // Lengths 5, 4 and 2 die with the tail on the deadly tile and length 0 has nothing to burst;
    // the cry comes from segment length / 2, so 5 gives 2, 4 gives 2 and 2 gives 1, and the quiet
    // case plays none.
    for (const Case &c : {Case{5, false, 2}, Case{4, false, 2}, Case{2, false, 1}, Case{4, true, -1}, Case{0, false, -1}})
    {
        SCOPED_TRACE(testing::Message() << c.length << (c.quiet ? " quiet" : ""));
        Level level({
            "#########",
            "#.......#",
            "#x......#",
            "#########",
        });
        // Lying along a row with the tail on the deadly tile, or killed quietly by the tool.
        for (int i = 0; i < c.length; i++)
            level.worm.segments.push_back({1 + i, 2});
        if (c.quiet)
        {
            // With the deadly tile cleared, only the flags set by hand decide this death.
            level.map.tiles.At({1, 2}) = Tiles::empty;
            level.worm.dead = level.worm.explosion_pending = level.worm.quiet_death = true;
        }
        TakePlayed();

        // A paused step still produces the death effects, and the timer is 1 after it.
        level.Step(false);
        EXPECT_TRUE(level.worm.dead);
        EXPECT_FALSE(level.worm.explosion_pending);
        EXPECT_EQ(level.worm.death_timer, 1);
        ASSERT_EQ(level.particles.size(), std::size_t(5 * c.length));
        for (int i = 0; i < c.length; i++)
        {
            // Tail first, five pieces per segment.
            fvec2 position = Creatures::EmittedAt(level.particles[std::size_t(5 * i + 4)]);
            // Particle 5 × i + 4 is the last piece of segment i, on cell (1 + i, 2), whose centre
            // is (18 + 12 × i, 30).
            EXPECT_NEAR(position.x, 18 + 12 * i, 6);
            EXPECT_NEAR(position.y, 30, 6);
        }
        std::vector<Played> expected;
        if (c.sound_segment >= 0)
            expected.push_back({"player_dies", CellCentre(level.worm.segments[std::size_t(c.sound_segment)]), 1.0f, false});
        EXPECT_EQ(TakePlayed(), expected);

        // Once only; the timer runs also while paused, up to 1000, and the dead worm stays where it is.
        std::vector<ivec2> segments = level.worm.segments;
        for (int step = 2; step <= 1010; step++)
        {
            // Every third step runs and the rest are paused; either way no further particles
            // appear and the timer reaches its limit of 1000 before step 1010.
            level.Step(step % 3 == 0);
            ASSERT_EQ(level.NewParticles(), 0u) << step;
        }
        EXPECT_EQ(level.worm.death_timer, 1000);
        EXPECT_TRUE(TakePlayed().empty());
        EXPECT_EQ(level.worm.segments, segments);
        EXPECT_FALSE(level.worm.left_map);
    }
}

TEST(Worm, PausedAliveWormStaysPut)
{
    Level level({
        "#####",
        "#.S.#",
        "#...#",
        "#####",
    });
    // Paused steps leave a worm in the air where it is: no fall and no count-up.
    for (int step = 0; step < 50; step++)
        level.Step(false);
    EXPECT_EQ(level.worm.segments, std::vector<ivec2>(3, ivec2(2, 1)));
    EXPECT_EQ(level.worm.fall_speed, 0);
    EXPECT_EQ(level.worm.move_counter, 0);
    EXPECT_FALSE(level.worm.dead);
}

TEST_F(Worms, PulledIntoTheExitWithOneSound)
{
    Level level({
        "########",
        "#S...E.#",
        "########",
    });
    TakePlayed();
    std::vector<std::pair<int, std::vector<Played>>> sounds;
    for (int step = 0; step < 200; step++)
    {
        level.Step();
        std::vector<Played> played = TakePlayed();
        if (!played.empty())
            sounds.emplace_back(step, played);
        // The head reaches the exit (5, 1) at step 79, the fourth move at the usual pace.
        if (step == 79)
        {
            EXPECT_EQ(level.worm.segments, (std::vector<ivec2>{{3, 1}, {4, 1}, {5, 1}}));
        }
        // At step 103 the middle segment is pulled onto the exit while the head stays put; this
        // plays the only sound, and the tail later follows silently.
        if (step == 103)
        {
            EXPECT_EQ(level.worm.segments, (std::vector<ivec2>{{4, 1}, {5, 1}, {5, 1}}));
        }
    }
    // The head entered at step 79; the next moves pull the rest in without choosing, so the straight way on is unused.
    ASSERT_EQ(sounds.size(), 1u);
    // (66, 18) is the exit cell's centre: 5 × 12 + 6 by 1 × 12 + 6.
    EXPECT_EQ(sounds[0].first, 103);
    EXPECT_EQ(sounds[0].second, (std::vector<Played>{{"next_level", {66, 18}, 1.0f, false}}));
    EXPECT_EQ(level.worm.segments, std::vector<ivec2>(3, ivec2(5, 1)));
    EXPECT_FALSE(level.worm.dead);
}
