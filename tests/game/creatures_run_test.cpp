#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "foundation/random.h"
#include "tests/game/creatures.h"

using Creatures::Level;

namespace
{
    struct WholeRun : Creatures::WithSounds
    {
        // Everything that decides the game, step by step: the worm, the bugs, the tiles, the sounds and the number of
        // particles emitted (their random looks and lifetimes aside).
        std::vector<std::string> Run(unsigned seed, int steps)
        {
            RandomGenerator().seed(seed);
            Level level({
                "##############",
                "#S....dd.....#",
                "######dd.###.#",
                "#..b......#..#",
                "#.######.b#..#",
                "#.....x......#",
                "#..b.#####..E#",
                "##############",
            }, ivec2(1, 0), ivec2(-1, 0), 4);
            level.bugs = {{.pos = {2, 3}, .dir = {1, 0}}, {.pos = {8, 5}, .dir = {-1, 0}}, {.pos = {11, 3}, .dir = {0, 1}}};

            std::vector<std::string> trace;
            TakePlayed();
            for (int step = 0; step < steps; step++)
            {
                level.Step(step % 500 < 450); // Paused now and then.
                std::ostringstream line;
                line << step << ": worm";
                for (ivec2 segment : level.worm.segments)
                    line << ' ' << segment;
                line << " counter " << level.worm.move_counter << " fall " << level.worm.fall_offset
                    << (level.worm.dead ? " dead " : " ") << level.worm.death_timer << (level.worm.left_map ? " out" : "");
                for (const Bug &bug : level.bugs)
                    line << " | bug " << bug.pos << bug.dir << ' ' << bug.step << (bug.dead ? " dead " : " ") << bug.age;
                for (const Creatures::Played &played : TakePlayed())
                    line << " | " << played;
                line << " | new particles " << level.NewParticles();
                for (int tile : {Tiles::dirt, Tiles::bait})
                {
                    line << " | tiles";
                    for (int y = 0; y < 8; y++)
                    for (int x = 0; x < 14; x++)
                    {
                        if (level.map.tiles.At({x, y}) == tile)
                            line << ' ' << ivec2(x, y);
                    }
                }
                trace.push_back(line.str());
            }
            return trace;
        }
    };
}

TEST_F(WholeRun, SameLevelSameSteps)
{
    std::vector<std::string> first = Run(1, 3000);
    // Long enough to see digging, eating, bugs dying and the worm pulled into the exit.
    auto seen = [&](const std::string &text) {
        return std::any_of(first.begin(), first.end(), [&](const std::string &line) {return line.find(text) != std::string::npos;});
    };
    EXPECT_TRUE(seen("dirt_breaks"));
    EXPECT_TRUE(seen("bait"));
    EXPECT_TRUE(seen("bug_dies"));
    EXPECT_TRUE(seen("next_level"));

    EXPECT_EQ(Run(1, 3000), first);
    // Random draws only vary the looks and the pitch, never the course of the level.
    EXPECT_EQ(Run(2, 3000), first);
    EXPECT_EQ(Run(987654321, 3000), first);
}
