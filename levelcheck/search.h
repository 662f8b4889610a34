// Search: looks for wins of a level with fewer tool uses than the level gives, played with the game's own level start
// and tick through the input seam, and proves each win it finds by replaying it as a solution from the start.
//
// It tries, at slow speed (one simulation step a tick, so a use can fall between any two steps of the game):
// - no tool: letting the worm go at either speed, and one single-step pause (Space on one tick, Space on the next),
//   which shifts the bugs against the worm, at every tick;
// - when the level gives two uses or more, every single use of a tool it has charges for (create dirt, create bait,
//   destroy object on every cell of the map's inside, reverse) at every tick;
// - when it gives three or more, pairs of uses: the first at every tick where it changes the course of the level,
//   the second at every `pair_stride`-th tick after it.
//
// Uses that cannot differ are tried once: a use whose continuation goes on exactly like the same use made a tick
// later stands for both, and a tile that no creature comes within two cells of reads the same at every tick in
// between (but for bait, which the worm's and the bugs' tie-break look for anywhere on the map). So the search is
// complete within its bounds for single uses and pauses; pairs are complete but for the stride of the second use.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "levelcheck/replay.h"
#include "levelcheck/solution.h"

class Map;

namespace LevelCheck
{
    struct SearchBounds
    {
        // Uses and pauses are tried up to this tick of slow speed (a simulation step each).
        int last_tick = 2 * 3600;
        // A continuation that has not won after this many ticks counts as lost; the game's levels are won within a
        // minute at normal speed.
        int run_limit = 2 * 3600;
        // Whether pairs of uses are tried.
        bool pairs = true;
        // The share of the uses this search tries, so that processes can share a search out: every `count`-th use
        // from the `index`-th (from 0). Letting go and the pauses belong to the first share.
        struct Share
        {
            int index = 0;
            int count = 1;
        };
        Share share = {};
    };

    struct Shortcut
    {
        std::string summary;   // Such as "[4] on [13,12] at tick 210, then [4] on [33,11] at tick 480".
        int uses = 0;
        Solution solution;     // At slow speed.
        ReplayResult result;   // Its replay from the level's start.
        // The ticks of the (first) use that win alike, as ranges from and to.
        std::vector<std::pair<int, int>> ticks;
    };

    struct SearchReport
    {
        int uses_given = 0;                   // The level's charges, all tools together.
        std::vector<std::string> runs;        // What letting the worm go does at each speed, such as "died at tick 240".
        std::vector<Shortcut> shortcuts;
        long long continuations = 0;          // Continuations played to their end.
    };

    // Ranges of ticks as "28-219, 230, 240-250".
    [[nodiscard]] std::string TickRanges(const std::vector<std::pair<int, int>> &ranges);

    // Searches `level`; needs what a replay needs (see replay.h).
    [[nodiscard]] SearchReport SearchShortcuts(const Map &level, const SearchBounds &bounds);

    // The report of one share as text, for the process that shared the search out.
    [[nodiscard]] std::string ShareText(const SearchReport &report);
    // The report of a search shared out, from the texts of all its shares in order. Raises an error when a text is
    // not one that `ShareText` makes.
    [[nodiscard]] SearchReport JoinShares(const std::vector<std::string> &texts);
}
