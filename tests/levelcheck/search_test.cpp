#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "levelcheck/replay.h"
#include "levelcheck/search.h"
#include "tests/game/text_map.h"
#include "tests/levelcheck/replay_setting.h"

using LevelCheck::ReplayResult;
using LevelCheck::SearchReport;
using LevelCheck::Shortcut;

namespace
{
    struct Charges
    {
        int dirt = 0;
        int bait = 0;
        int destroy = 0;
        int reverse = 0;
    };

    struct Search : testing::Test
    {
        ReplaySetting::Images images;

        // A level as text, as `TextMap` draws it: 'S' the start of a worm of `length` heading right, 'E' the exit,
        // entered moving right or, with `exit_left`, moving left, and '<', '>', '^', 'v' a bug heading that way, all
        // on empty tiles.
        static Map Level(const std::vector<std::string> &rows, Charges charges, int length = 3, bool exit_left = false)
        {
            Map map;
            LevelPoints &points = map.points;
            TextMap::Draw(map, rows, [&](char c, ivec2 cell)
            {
                const std::string bugs = "><v^";
                const ivec2 headings[] = {ivec2(1, 0), ivec2(-1, 0), ivec2(0, 1), ivec2(0, -1)};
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
                    points.exit_dir = exit_left ? ivec2(1, 0) : ivec2(-1, 0);
                }
                else if (bugs.find(c) != std::string::npos)
                {
                    points.bugs.push_back({.cell = cell, .dir = headings[bugs.find(c)]});
                }
                else
                {
                    ADD_FAILURE() << "bad map character " << c;
                }
                return Tiles::empty;
            });
            points.worm_length = length;
            points.dirt_charges = charges.dirt;
            points.bait_charges = charges.bait;
            points.destroy_charges = charges.destroy;
            points.reverse_charges = charges.reverse;
            return map;
        }

        static ReplayResult Replay(const Map &level, const LevelCheck::Solution &solution)
        {
            LevelCheck::Replay replay(level, solution);
            return replay.Run(LevelCheck::SearchBounds().run_limit);
        }

        // The shortcut whose summary is `summary`, or null.
        static const Shortcut *Find(const SearchReport &report, const std::string &summary)
        {
            auto it = std::find_if(report.shortcuts.begin(), report.shortcuts.end(), [&](const Shortcut &s) {return s.summary == summary;});
            return it == report.shortcuts.end() ? nullptr : &*it;
        }

        // `solution` with its last use (its last click or reversal, with the key that chose the tool) moved to `tick`.
        static LevelCheck::Solution LastUseAt(LevelCheck::Solution solution, int tick)
        {
            using LevelCheck::HudKey;
            std::vector<LevelCheck::Move> &moves = solution.moves;
            const int last_tick = moves.back().tick;
            for (auto move = moves.rbegin(); move != moves.rend() && move->tick == last_tick; ++move)
            {
                if (move->kind != LevelCheck::Move::Kind::key || (move->key != HudKey::game_speed && move->key != HudKey::play_pause))
                    move->tick = tick;
            }
            std::stable_sort(moves.begin(), moves.end(), [](const auto &a, const auto &b) {return a.tick < b.tick;});
            return solution;
        }

        // Every shortcut's solution wins the level in a replay from the start, with the uses it counts; its last use
        // wins at the first and the last tick of each of its ranges, and not just before or after them.
        static void ExpectEveryShortcutWins(const Map &level, const SearchReport &report)
        {
            for (const Shortcut &shortcut : report.shortcuts)
            {
                SCOPED_TRACE(shortcut.summary);
                const ReplayResult result = Replay(level, shortcut.solution);
                EXPECT_EQ(result.outcome, ReplayResult::Outcome::won);
                EXPECT_FALSE(result.negative_charges_tick);
                EXPECT_EQ(result.tick, shortcut.result.tick);
                EXPECT_LT(shortcut.uses, report.uses_given);
                const auto &moves = shortcut.solution.moves;
                auto is_use = [](const LevelCheck::Move &move)
                {
                    return move.kind == LevelCheck::Move::Kind::left_click || (move.kind == LevelCheck::Move::Kind::key && move.key == LevelCheck::HudKey::reverse);
                };
                EXPECT_EQ(std::count_if(moves.begin(), moves.end(), is_use), shortcut.uses);
                ASSERT_FALSE(shortcut.ticks.empty());
                // A pause is no use; a cut of the worm names a segment, which is on other cells at other ticks.
                if (shortcut.uses == 0 || shortcut.summary.find("segment") != std::string::npos)
                    continue;
                // The ticks a second use can be made at: after the first.
                const int after_first_use = shortcut.uses == 1 ? 0 : std::find_if(moves.begin(), moves.end(), is_use)->tick + 1;
                for (auto [from, to] : shortcut.ticks)
                {
                    for (int tick : {from, to})
                        EXPECT_EQ(Replay(level, LastUseAt(shortcut.solution, tick)).outcome, ReplayResult::Outcome::won) << "at tick " << tick;
                    for (int tick : {from - 1, to + 1})
                    {
                        if (tick >= after_first_use)
                        {
                            EXPECT_NE(Replay(level, LastUseAt(shortcut.solution, tick)).outcome, ReplayResult::Outcome::won) << "at tick " << tick;
                        }
                    }
                }
            }
        }
    };

    // The worm comes to a fork: up leads to the exit, down (its way when nothing decides) into spikes. A pocket far
    // from everything holds an empty cell.
    const std::vector<std::string> one_fork = {
        "#########",
        "#.#######",
        "#########",
        "####....E",
        "S....####",
        "####.####",
        "####x####",
        "#########",
    };

    // The same fork, then a second one on the way up: right into spikes, left to the exit.
    const std::vector<std::string> two_forks = {
        "#########",
        "E......x#",
        "####.####",
        "S....####",
        "####.####",
        "####x####",
        "#########",
    };

    // Two falls put the worm's steps one bug step from the bug's as it comes up the shaft; a pause moves them apart.
    const std::vector<std::string> bug_up_the_shaft = {
        "###################",
        "S.................#",
        "###...............#",
        "###...............#",
        "######............#",
        "######............E",
        "#########v#########",
        "#########.#########",
        "###################",
    };
}

TEST_F(Search, FindsEverySingleUseThatWins)
{
    // Dirt below the fork or bait anywhere above the worm's row turns it up; two uses are given, one is enough.
    const Map level = Level(one_fork, {.dirt = 1, .bait = 1});
    const SearchReport report = LevelCheck::SearchShortcuts(level, {});
    EXPECT_EQ(report.uses_given, 2);
    ASSERT_EQ(report.runs.size(), 2u);
    EXPECT_EQ(report.runs[0], "died at tick 95 at normal speed");

    const Shortcut *dirt = Find(report, "[1] on [4,5]");
    ASSERT_TRUE(dirt);
    EXPECT_EQ(dirt->uses, 1);
    // Any tick until the worm turns down at the fork, at slow speed.
    EXPECT_EQ(LevelCheck::TickRanges(dirt->ticks), "0-103");
    // The worm's tie-break looks for bait anywhere: bait in the closed pocket, far from every creature, decides it.
    const Shortcut *far_bait = Find(report, "[2] on [1,1]");
    ASSERT_TRUE(far_bait);
    EXPECT_EQ(LevelCheck::TickRanges(far_bait->ticks), "0-103");
    for (const char *bait : {"[2] on [4,3]", "[2] on [7,3]"})
        EXPECT_TRUE(Find(report, bait)) << bait;
    // Bait on the worm's own row is eaten or lies straight behind it, and below the fork it leads down.
    for (const char *no_win : {"[2] on [2,4]", "[2] on [4,5]", "[1] on [4,3]"})
        EXPECT_FALSE(Find(report, no_win)) << no_win;
    ExpectEveryShortcutWins(level, report);
}

TEST_F(Search, FindsNoneWhereEveryUseIsNeeded)
{
    // Two forks need two clods of dirt.
    const Map level = Level(two_forks, {.dirt = 2}, 3, true);
    EXPECT_EQ(Replay(level, LevelCheck::ParseSolution("0 key 1\n0 click 4 4\n1 click 5 1\n2 key Space\n", "both")).outcome, ReplayResult::Outcome::won);
    const SearchReport report = LevelCheck::SearchShortcuts(level, {});
    EXPECT_EQ(report.uses_given, 2);
    EXPECT_TRUE(report.shortcuts.empty()) << report.shortcuts.front().summary;
    EXPECT_GT(report.continuations, 0);
}

TEST_F(Search, FindsPairsWhereThreeUsesAreGiven)
{
    const Map level = Level(two_forks, {.dirt = 3}, 3, true);
    const SearchReport report = LevelCheck::SearchShortcuts(level, {});
    EXPECT_EQ(report.uses_given, 3);
    ASSERT_FALSE(report.shortcuts.empty());
    // Either clod first; the second, at the upper fork, at any tick before the worm turns there.
    const Shortcut *lower_first = Find(report, "[1] on [4,4] at tick 0, then [1] on [5,1]");
    ASSERT_TRUE(lower_first);
    EXPECT_EQ(lower_first->uses, 2);
    EXPECT_TRUE(Find(report, "[1] on [5,1] at tick 0, then [1] on [4,4]"));
    ExpectEveryShortcutWins(level, report);

    // Without pairs the search finds none.
    EXPECT_TRUE(LevelCheck::SearchShortcuts(level, {.pairs = false}).shortcuts.empty());
}

TEST_F(Search, LettingGoCountsWhenTheLevelGivesUses)
{
    const std::vector<std::string> corridor = {
        "#########",
        "S.......E",
        "#########",
    };
    const SearchReport report = LevelCheck::SearchShortcuts(Level(corridor, {.reverse = 1}), {});
    EXPECT_EQ(report.runs, (std::vector<std::string>{"won at tick 112 at normal speed", "won at tick 224 at slow speed"}));
    ASSERT_EQ(report.shortcuts.size(), 2u);
    EXPECT_EQ(report.shortcuts[0].summary, "let go at normal speed");
    EXPECT_EQ(report.shortcuts[0].uses, 0);
    EXPECT_EQ(report.shortcuts[1].summary, "let go at slow speed");

    // A level that gives nothing is won without tools, as it should be.
    EXPECT_TRUE(LevelCheck::SearchShortcuts(Level(corridor, {}), {}).shortcuts.empty());
}

TEST_F(Search, FindsPausesThatShiftTheBugsAgainstTheWorm)
{
    const Map level = Level(bug_up_the_shaft, {.reverse = 1}, 2);
    const SearchReport report = LevelCheck::SearchShortcuts(level, {});
    EXPECT_EQ(report.runs, (std::vector<std::string>{"died at tick 204 at normal speed", "died at tick 408 at slow speed"}));
    const Shortcut *pause = Find(report, "a one-step pause");
    ASSERT_TRUE(pause);
    EXPECT_EQ(pause->uses, 0);
    // A pause that holds the worm back wins; one that holds the bug back does not.
    ASSERT_GE(pause->ticks.size(), 2u);
    EXPECT_EQ(pause->ticks[0], std::pair(2, 2));
    EXPECT_EQ(pause->ticks[1], std::pair(4, 4));
    EXPECT_EQ(LevelCheck::SolutionText(pause->solution), "0 key Tab\n0 key Space\n2 key Space\n3 key Space\n");
    ExpectEveryShortcutWins(level, report);
}

TEST_F(Search, NamesTheCutOfTheWormByItsSegment)
{
    // A worm of four spans the gap; cut to two it falls through, down to the exit.
    const std::vector<std::string> rows = {
        "##########",
        "S........#",
        "#####..###",
        "#####..###",
        "#........E",
        "##########",
    };
    const Map level = Level(rows, {.destroy = 2}, 4);
    const SearchReport report = LevelCheck::SearchShortcuts(level, {});
    // Letting go, the worm ends stuck against the wall for good.
    EXPECT_EQ(report.runs[0], "still running after 7200 ticks at normal speed");
    ASSERT_EQ(report.shortcuts.size(), 1u);
    const Shortcut &cut = report.shortcuts[0];
    EXPECT_EQ(cut.summary, "[4] on the worm's segment 2 from the tail");
    EXPECT_EQ(cut.uses, 1);
    // From the tick the worm's second segment leaves the start cell until the two left would stand on the floor
    // beyond the gap, on four cells one after the other.
    EXPECT_EQ(LevelCheck::TickRanges(cut.ticks), "56-151");
    EXPECT_EQ(LevelCheck::SolutionText(cut.solution), "0 key Tab\n0 key Space\n56 key 4\n56 click 1 1\n");
    for (auto [tick, cell] : {std::pair(56, ivec2(1, 1)), std::pair(100, ivec2(2, 1)), std::pair(151, ivec2(4, 1))})
    {
        const LevelCheck::Solution solution = LevelCheck::ParseSolution(fmt::format("0 key Tab\n0 key Space\n{0} key 4\n{0} click {1} {2}\n", tick, cell.x, cell.y), "cut");
        EXPECT_EQ(Replay(level, solution).outcome, ReplayResult::Outcome::won) << "at tick " << tick;
    }
    ExpectEveryShortcutWins(level, report);
}

TEST_F(Search, TriesPausesUpToTheLastTick)
{
    // The last tick is tried too: the first pause that wins is at tick 2, found when the search is bounded there and
    // not when it is bounded a tick before.
    const Map level = Level(bug_up_the_shaft, {.reverse = 1}, 2);
    const SearchReport report = LevelCheck::SearchShortcuts(level, {.last_tick = 2});
    ASSERT_EQ(report.shortcuts.size(), 1u);
    EXPECT_EQ(report.shortcuts[0].summary, "a one-step pause");
    EXPECT_EQ(LevelCheck::TickRanges(report.shortcuts[0].ticks), "2");
    ExpectEveryShortcutWins(level, report);
    EXPECT_TRUE(LevelCheck::SearchShortcuts(level, {.last_tick = 1}).shortcuts.empty());
}

TEST_F(Search, TriesTheLastInnerRowAndColumn)
{
    // The worm's way runs along the map's last inner row into spikes in its last inner column, just before the exit:
    // clearing them, on the inner cell beside the border below and to the right, is the one use that wins.
    const std::vector<std::string> rows = {
        "#######",
        "S..####",
        "##.####",
        "##...xE",
        "#######",
    };
    const Map level = Level(rows, {.destroy = 2});
    const SearchReport report = LevelCheck::SearchShortcuts(level, {});
    ASSERT_EQ(report.shortcuts.size(), 1u);
    EXPECT_EQ(report.shortcuts[0].summary, "[4] on [5,3]");
    // At any tick until the worm reaches them.
    EXPECT_EQ(LevelCheck::TickRanges(report.shortcuts[0].ticks), "0-152");
    ExpectEveryShortcutWins(level, report);
}

TEST_F(Search, TellsApartUsesThatLeaveDifferentTiles)
{
    // At the fork dirt above and spikes below tie, so bait anywhere above the worm's row turns it up to the exit; the
    // only open cells there are the corridor of a bug that walks into spikes, eating the bait on its way. Bait on a
    // cell wins only from the tick the bug has left it: made a tick earlier, the use goes on alike but for the bait
    // the bug ate, and so loses.
    const std::vector<std::string> rows = {
        "###########",
        "#x.....<###",
        "########ddE",
        "S........##",
        "########x##",
        "###########",
    };
    const Map level = Level(rows, {.bait = 2});
    const SearchReport report = LevelCheck::SearchShortcuts(level, {});
    std::vector<std::string> found;
    for (const Shortcut &shortcut : report.shortcuts)
        found.push_back(fmt::format("{} at {}", shortcut.summary, LevelCheck::TickRanges(shortcut.ticks)));
    // The bug leaves a cell every 24 ticks; the worm chooses its way at the fork in tick 200.
    EXPECT_EQ(found, (std::vector<std::string>{"[2] on [7,1] at 10-199", "[2] on [6,1] at 34-199", "[2] on [5,1] at 58-199",
        "[2] on [4,1] at 82-199", "[2] on [3,1] at 106-199", "[2] on [2,1] at 130-199"}));
    ExpectEveryShortcutWins(level, report);
}
