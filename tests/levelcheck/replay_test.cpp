#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/grid.h"
#include "game/hud_buttons.h"
#include "levelcheck/replay.h"
#include "tests/game/text_map.h"
#include "tests/levelcheck/replay_setting.h"

using LevelCheck::Replay;
using LevelCheck::ReplayResult;
using Outcome = LevelCheck::ReplayResult::Outcome;

namespace
{
    struct Replays : testing::Test
    {
        ReplaySetting::Images images;

        // A level as text: as `TextMap` draws it, with 'S' the start of a worm of 3 heading right and 'E' an exit
        // entered moving right, both on empty tiles. One charge of each tool.
        static Map Level(const std::vector<std::string> &rows)
        {
            Map map;
            TextMap::Draw(map, rows, [&](char c, ivec2 cell)
            {
                LevelPoints &points = map.points;
                if (c == 'S')
                {
                    points.has_start = true;
                    points.start_cell = cell;
                    points.start_dir = ivec2(1, 0);
                }
                else if (c == 'E')
                {
                    points.has_exit = true;
                    points.exit_cell = cell;
                    points.exit_dir = ivec2(-1, 0);
                }
                else
                {
                    ADD_FAILURE() << "bad map character";
                }
                return Tiles::empty;
            });
            map.points.worm_length = 3;
            map.points.dirt_charges = map.points.bait_charges = map.points.destroy_charges = map.points.reverse_charges = 1;
            return map;
        }

        static ReplayResult Run(const Map &level, const std::string &solution, int tick_limit = 1000)
        {
            Replay replay(level, LevelCheck::ParseSolution(solution, "test"));
            return replay.Run(tick_limit);
        }
    };

    const std::vector<std::string> corridor = {
        "#########",
        "S.....E##",
        "#########",
    };
}

TEST_F(Replays, TicksCountFromTheFirstTickAfterTheStart)
{
    // Let go at tick 0, the worm makes its first move at the fourth odd step it runs, in tick 4, then one every 12
    // ticks: its head enters the exit with the 6th move and its tail with the 8th, in tick 4 + 7 * 12.
    ReplayResult result = Run(Level(corridor), "0 key Space\n");
    EXPECT_EQ(result.outcome, Outcome::won);
    EXPECT_EQ(result.tick, 88);
    EXPECT_FALSE(result.negative_charges_tick);
    EXPECT_EQ(LevelCheck::Describe(result), "won at tick 88");

    // Paused for 10 ticks more, everything comes 10 ticks later; a second press of the same key a tick later is a
    // press of its own.
    EXPECT_EQ(Run(Level(corridor), "0 key Space\n1 key Space\n11 key Space\n").tick, 98);
}

TEST_F(Replays, OutcomesAsTheGameScreenDecides)
{
    struct Case
    {
        std::vector<std::string> rows;
        std::string solution;
        Outcome outcome;
        std::string description;
    };
    const Case cases[] = {
        // Nothing pressed: the level stays paused.
        {corridor, "", Outcome::running, "still running after 300 ticks"},
        // The worm falls into spikes: the change is due 61 steps after its death.
        {{"#########", "S.......E", "##...####", "##xxx####", "#########"}, "0 key Space\n", Outcome::died, "died at tick 96"},
        // A way out that is not the exit.
        {{"#######", "S......", "#######"}, "0 key Space\n", Outcome::left_map, "left the map at tick 76"},
        {corridor, "0 key Space\n30 key R\n", Outcome::restarted, "restarted at tick 30"},
        // Killed on the exit while the screen fades out, the worm does not win: the destroy tool cuts at its head.
        {corridor, "0 key Space\n0 key 4\n90 click 6 1\n", Outcome::died, "died at tick 88"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.solution);
        ReplayResult result = Run(Level(c.rows), c.solution, 300);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(LevelCheck::Describe(result), c.description);
    }
}

TEST_F(Replays, AnEndDueBeforeTheTickLimitIsPlayedOutThroughItsFade)
{
    // Let go at tick 0, the worm is inside the exit in tick 88, and the screen has faded out 18 ticks later.
    struct Case
    {
        int tick_limit;
        std::string description;
    };
    for (const Case &c : {Case{88, "still running after 88 ticks"}, Case{89, "won at tick 88"}, Case{1000, "won at tick 88"}})
    {
        SCOPED_TRACE(c.tick_limit);
        Replay replay(Level(corridor), LevelCheck::ParseSolution("0 key Space\n", "test"));
        EXPECT_EQ(LevelCheck::Describe(replay.Run(c.tick_limit)), c.description);
        const bool won = c.tick_limit > 88;
        EXPECT_EQ(replay.Ended(), won);
        EXPECT_EQ(replay.GetWorld().fade_out == 1, won);
    }
}

TEST_F(Replays, AClickOnACellUnderTheButtonBarsClicksTheButtonThere)
{
    // A map that reaches under the bars. As in the game, the button under the pointer is clicked when the mouse
    // button is let go, in the tick after the press: here play/pause, which lets the level go a tick later than
    // Space in tick 0 would.
    std::vector<std::string> rows(24, std::string(40, '#'));
    rows[1].replace(0, 7, "S.....E");
    const Map level = Level(rows);
    ivec2 cell;
    {
        const Replay laid_out(level, {});
        const ivec2 button_centre = HudButtons::PlayPause().pos + Gui::ButtonSize() / 2;
        cell = (button_centre + laid_out.GetWorld().camera) / tile_size;
        ASSERT_TRUE(level.tiles.Contains(cell));
    }
    ReplayResult result = Run(level, fmt::format("0 click {} {}\n", cell.x, cell.y));
    EXPECT_EQ(LevelCheck::Describe(result), "won at tick 89");
}

TEST_F(Replays, ClicksActOnTheirCellsWithTheChosenTool)
{
    const std::vector<std::string> rows = {
        "##########",
        "#........#",
        "#........#",
        "##########",
    };
    Replay replay(Level(rows), LevelCheck::ParseSolution(
        "0 key 1\n0 click 3 2\n"        // dirt, chosen and used in one tick
        "1 key 2\n1 click 8 2\n"        // bait
        "2 key 4\n2 rclick 5 1\n"       // chosen, then put away by the right button:
        "3 click 3 2\n", "test"));      // no tool acts
    for (int tick = 0; tick < 4; tick++)
        replay.Tick();
    const Map &map = replay.GetWorld().map;
    EXPECT_EQ(map.tiles.At({3, 2}), Tiles::dirt);
    EXPECT_EQ(map.tiles.At({8, 2}), Tiles::bait);
    EXPECT_EQ(map.points.dirt_charges, 0);
    EXPECT_EQ(map.points.bait_charges, 0);
    EXPECT_EQ(map.points.destroy_charges, 1);
    EXPECT_FALSE(replay.Ended());
}

TEST_F(Replays, ChargesBelowZeroAreReported)
{
    // While the level's end is due the buttons rest: a chosen tool with no charge left acts on.
    const std::string solution =
        "0 key Space\n"
        "1 key 1\n"
        "90 click 3 1\n"
        "91 click 4 1\n";
    ReplayResult result = Run(Level(corridor), solution);
    EXPECT_EQ(result.outcome, Outcome::won);
    ASSERT_TRUE(result.negative_charges_tick);
    EXPECT_EQ(*result.negative_charges_tick, 91);
    EXPECT_EQ(result.negative_charges_tool, LevelCheck::HudKey::create_dirt);
    EXPECT_EQ(LevelCheck::Describe(result), "won at tick 88, with the charges of [1] below zero from tick 91");
}

TEST_F(Replays, LeavesTheEngineAsItFoundIt)
{
    Mouse mouse;
    Engine::ScopedObjects objects({.mouse = &mouse});
    {
        Replay replay(Level(corridor), {});
        EXPECT_NE(&Engine::GetMouse(), &mouse);
        replay.Tick();
    }
    EXPECT_EQ(&Engine::GetMouse(), &mouse);
}
