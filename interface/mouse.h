// Mouse: the mouse position mapped to the logical screen once per tick, and the mouse's input buttons.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/vector.h"
#include "interface/input.h"

struct Mouse
{
    std::uint64_t last_update_tick = 0; // Window tick of the last update.
    fvec2 position = fvec2(0); // Logical position.
    fvec2 position_delta = fvec2(0); // Change of position at the last update.
    ivec2 rounded_position = ivec2(0); // Rounded to the nearest integer, halves away from zero.
    ivec2 rounded_delta = ivec2(0);
    ivec2 movement = ivec2(0); // The window's relative mouse movement of the tick.
    bool first_update = true; // The next update leaves the deltas as they are.
    // Window pixels to logical coordinates, 3x3 column-major.
    std::array<float, 9> matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    Interface::InputButton left = Interface::InputButton::first_mouse_button;
    Interface::InputButton middle = Interface::InputButton::first_mouse_button + 1;
    Interface::InputButton right = Interface::InputButton::first_mouse_button + 2;
    Interface::InputButton extra1 = Interface::InputButton::first_mouse_button + 3;
    Interface::InputButton extra2 = Interface::InputButton::first_mouse_button + 4;
    Interface::InputButton wheel_up = Interface::InputButton::wheel_up;
    Interface::InputButton wheel_down = Interface::InputButton::wheel_down;
    Interface::InputButton wheel_left = Interface::InputButton::wheel_left;
    Interface::InputButton wheel_right = Interface::InputButton::wheel_right;
};

// Maps the current input's mouse position, at most once per tick; every reader of the mouse calls it first.
// Raises when there is no window and no other input source.
void UpdateMousePosition(Mouse &mouse);
