// InputTable: an input source without a window, filled by hand; tests and replayed solutions play the player's
// keys and mouse through it, tick by tick, as the window's event pump would record them.
#pragma once

#include <array>

#include "interface/input_source.h"

namespace Interface
{
    class InputTable final : public InputSource
    {
        std::uint64_t tick_counter = 1; // As the window's: 1 before the first tick.
        std::array<InputTimes, InputButton::table_size> times{};
        ivec2 mouse_pos = ivec2(0);
        ivec2 mouse_movement = ivec2(0);
        bool mouse_focus = false;

      public:
        // Starts the next tick, as the window's event pump does before it records the tick's events.
        void NextTick();

        // Record an event in the current tick. A press also counts as a press or repeat.
        void Press(InputButton button);
        void Release(InputButton button);
        // Moves the pointer within the window, adding the motion to this tick's movement.
        void MoveMouse(ivec2 new_pos);
        void SetMouseFocus(bool focus) {mouse_focus = focus;}

        [[nodiscard]] std::uint64_t GetTickCounter() const override {return tick_counter;}
        [[nodiscard]] InputTimes GetInputTimes(int index) const override;
        [[nodiscard]] ivec2 GetMousePos() const override {return mouse_pos;}
        [[nodiscard]] ivec2 GetMouseMovement() const override {return mouse_movement;}
        [[nodiscard]] bool HasMouseFocus() const override {return mouse_focus;}
    };
}
