// The search for shortcuts, bounded, on every level in "assets/levels/": none is won with fewer tool uses than it
// gives. The levels are shared out over several tests, most a level each, so that they run side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <fmt/format.h>

#include "game/level_files.h"
#include "game/map.h"
#include "levelcheck/search.h"
#include "tests/levelcheck/in_repository_root.h"
#include "tests/levelcheck/replay_setting.h"

namespace
{
    // Levels known to have a shortcut under these bounds, which are not searched until they are reworked. The level
    // designers take each level out of this list once it is fixed; the list should be empty.
    const std::set<int> levels_with_known_shortcuts = {};

    // The full search that `level-check --search` makes but for pairs of uses, which cost hundreds of times more
    // (the README says how to run them): letting go, the pauses and every single use at every tick.
    const LevelCheck::SearchBounds bounds = {.pairs = false};

    class ShippedLevelsSearch : public InRepositoryRoot
    {
      protected:
        ReplaySetting::Images images;

        // Searches the levels numbered from `first` to `last` (or to the last level there is).
        static void ExpectNoShortcut(int first, int last)
        {
            ASSERT_GE(CountLevels(), first) << "fewer levels than the tests share out";
            for (int number = first; number <= std::min(last, CountLevels()); number++)
            {
                if (levels_with_known_shortcuts.contains(number))
                    continue;
                const LevelCheck::SearchReport report = LevelCheck::SearchShortcuts(Map(number - 1), bounds);
                for (const LevelCheck::Shortcut &shortcut : report.shortcuts)
                {
                    ADD_FAILURE() << fmt::format("Level {} is won with {} of its {} uses: {} (at the ticks {}).", number,
                        shortcut.uses, report.uses_given, shortcut.summary, LevelCheck::TickRanges(shortcut.ticks));
                }
            }
        }
    };

    constexpr int to_the_last_level = 1000;
}

TEST_F(ShippedLevelsSearch, Levels1To5) {ExpectNoShortcut(1, 5);}
TEST_F(ShippedLevelsSearch, Levels6To10) {ExpectNoShortcut(6, 10);}
TEST_F(ShippedLevelsSearch, Level11) {ExpectNoShortcut(11, 11);}
TEST_F(ShippedLevelsSearch, Level12) {ExpectNoShortcut(12, 12);}
TEST_F(ShippedLevelsSearch, Level13) {ExpectNoShortcut(13, 13);}
TEST_F(ShippedLevelsSearch, Level14) {ExpectNoShortcut(14, 14);}
TEST_F(ShippedLevelsSearch, Level15) {ExpectNoShortcut(15, 15);}
TEST_F(ShippedLevelsSearch, Level16) {ExpectNoShortcut(16, 16);}
TEST_F(ShippedLevelsSearch, Level17) {ExpectNoShortcut(17, 17);}
TEST_F(ShippedLevelsSearch, Level18) {ExpectNoShortcut(18, 18);}
TEST_F(ShippedLevelsSearch, Level19) {ExpectNoShortcut(19, 19);}
TEST_F(ShippedLevelsSearch, Level20) {ExpectNoShortcut(20, 20);}
TEST_F(ShippedLevelsSearch, Level21) {ExpectNoShortcut(21, 21);}
TEST_F(ShippedLevelsSearch, Level22) {ExpectNoShortcut(22, 22);}
TEST_F(ShippedLevelsSearch, Level23) {ExpectNoShortcut(23, 23);}
TEST_F(ShippedLevelsSearch, Levels24On) {ExpectNoShortcut(24, to_the_last_level);}
