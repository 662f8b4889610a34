// Solution: a level's solution, the player's moves by tick, in a small text form a designer writes by hand:
//
//     # A comment runs from '#' to the end of the line.
//     0    key 1         # press a key: Space, Tab, R, 1, 2, 3 or 4, as the game's buttons name them
//     0    click 14 5    # left click on the cell in column 14, row 5 (both counted from 0)
//     1    key Space
//     130  rclick 3 3    # right click on a cell: the chosen tool is put away
//
// Ticks count from 0, the first tick after the level has started, at 60 ticks a second, and never go down. The moves
// of one tick happen together, as the game sees everything the player did within one tick: first the buttons, then the
// chosen tool on the clicked cell. So a tool can be chosen and used in the same tick, but two different tools need two
// ticks, and a tick holds at most one click.
#pragma once

#include <string>
#include <vector>

#include "foundation/vector.h"

namespace LevelCheck
{
    // The HUD buttons that a solution presses by their keys.
    enum class HudKey {restart, game_speed, play_pause, create_dirt, create_bait, reverse, destroy_object};

    struct Move
    {
        enum class Kind {key, left_click, right_click};

        int tick = 0;
        Kind kind = Kind::key;
        HudKey key = HudKey::play_pause; // For a key.
        ivec2 cell = ivec2(0);           // For a click.
        int line = 0;                    // In the solution's text, counted from 1.
    };

    struct Solution
    {
        std::vector<Move> moves; // By tick, in the order of the text within a tick.
    };

    // Reads a solution from its text. A line that is not a move, a tick lower than the one before, an unknown key or
    // a second click in one tick raises an error naming `name` and the line; a word of the text that it quotes is cut
    // short, its control and non-ASCII bytes escaped.
    [[nodiscard]] Solution ParseSolution(const std::string &text, const std::string &name);

    // Reads the solution file at `path`, which may have at most 1 MiB; the file's errors and those of `ParseSolution`
    // name the path.
    [[nodiscard]] Solution LoadSolution(const std::string &path);

    // The solution's text, a move a line, which `ParseSolution` reads back to the same moves.
    [[nodiscard]] std::string SolutionText(const Solution &solution);

    // The key's name as a solution writes it, such as "Space".
    [[nodiscard]] std::string KeyName(HudKey key);
}
