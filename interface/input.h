// Input: the window records, per button, the ticks of its last press and release; readers compare them with the
// window's tick counter, so no event is ever consumed and every reader of a tick sees the same answer.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

union SDL_Event;

namespace Interface
{
    // Per input button, the ticks of its last press, release, and press or auto-repeat (0 = never).
    struct InputTimes
    {
        std::uint64_t pressed = 0;
        std::uint64_t released = 0;
        std::uint64_t pressed_or_repeated = 0;
    };

    // One entry of the input table: 1-511 keyboard scancodes, 512-543 mouse buttons 1-32, 544-547 wheel up, down, left, right.
    struct InputButton
    {
        static constexpr int first_mouse_button = 512, last_mouse_button = 543;
        static constexpr int wheel_up = 544, wheel_down = 545, wheel_left = 546, wheel_right = 547;
        static constexpr int table_size = 548;

        int index = 0;

        constexpr InputButton() = default;
        constexpr InputButton(int index) : index(index) {}

        friend constexpr bool operator==(InputButton, InputButton) = default;
    };

    // Each hook sees every event first, in order; one that returns false drops the event.
    using EventHooks = std::vector<std::function<bool(const SDL_Event &event)>>;
}

// Tests of a button against the current input's tick counter (the window's, unless `Interface::ScopedInputSource`
// installed another); they raise when there is no window and no other source.
[[nodiscard]] bool KeyPressed(Interface::InputButton button); // Pressed in this tick.
[[nodiscard]] bool KeyReleased(Interface::InputButton button); // Released in this tick.
[[nodiscard]] bool KeyDown(Interface::InputButton button); // Held: pressed later than released.
