// How a solution's moves reach the game: through an input table, as the window's event pump would record the
// player's keys and clicks, one tick at a time.
#pragma once

#include <span>
#include <vector>

#include "foundation/vector.h"
#include "game/button.h"
#include "interface/input_table.h"
#include "interface/mouse.h"
#include "levelcheck/solution.h"

namespace LevelCheck
{
    // The HUD button a solution's key names.
    [[nodiscard]] Gui::Button &ButtonOf(HudKey key);

    // Starts the next tick of `input`: releases what the last tick held, then presses `moves`, keys by their buttons'
    // scancodes and clicks as `mouse`'s buttons over the cell's centre, the world seen from `camera`. What it presses
    // is held until the next tick.
    void PressMoves(Interface::InputTable &input, std::vector<Interface::InputButton> &held, std::span<const Move> moves,
        const Mouse &mouse, ivec2 camera);
}
