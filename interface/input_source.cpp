/*
 * Chooses where input is read from and answers the button tests against it. CurrentInput returns
 * the source a ScopedInputSource installed, or else a stateless WindowInput that forwards each
 * query to whatever window exists at the time. Scopes stack through the pointer each one saves.
 * InputTable keeps its own tick counter and per-button times, which Press and Release stamp with
 * the current tick. KeyPressed, KeyReleased and KeyDown compare those times with the counter of
 * the current source.
 */
#include "interface/input_source.h"

#include "interface/input_table.h"
#include "interface/window.h"

namespace Interface
{
    namespace
    {
        // Reads the window afresh on every call, so it follows the window being created and destroyed.
        class WindowInput final : public InputSource
        {
          public:
            std::uint64_t GetTickCounter() const override {return Window::Get().GetTickCounter();}
            InputTimes GetInputTimes(int index) const override {return Window::Get().GetInputTimes(index);}
            ivec2 GetMousePos() const override {return Window::Get().GetMousePos();}
            ivec2 GetMouseMovement() const override {return Window::Get().GetMouseMovement();}
            bool HasMouseFocus() const override {return Window::Get().HasMouseFocus();}
        };

        const WindowInput window_input;
        // Null means the window is the source.
        const InputSource *installed_input = nullptr;
    }

    const InputSource &CurrentInput()
    {
        return installed_input ? *installed_input : window_input;
    }

    ScopedInputSource::ScopedInputSource(const InputSource &source) : previous(installed_input)
    {
        installed_input = &source;
    }

    ScopedInputSource::~ScopedInputSource()
    {
        // Restores the saved pointer rather than clearing it, so when an inner scope ends the
        // outer scope's source is current again.
        installed_input = previous;
    }

    void InputTable::NextTick()
    {
        // Only the movement is reset; times stamped in earlier ticks stay in the table and simply
        // stop matching the new counter.
        tick_counter++;
        mouse_movement = ivec2(0);
    }

    void InputTable::Press(InputButton button)
    {
        // at() raises std::out_of_range for an index past the table, a negative one included,
        // while GetInputTimes answers zeros instead.
        InputTimes &entry = times.at(std::size_t(button.index));
        entry.pressed = tick_counter;
        entry.pressed_or_repeated = tick_counter;
    }

    void InputTable::Release(InputButton button)
    {
        times.at(std::size_t(button.index)).released = tick_counter;
    }

    void InputTable::MoveMouse(ivec2 new_pos)
    {
        // Adds rather than replaces, so several moves in one tick sum: from (0,0) to (3,0) and
        // then to (5,2) gives a movement of (5,2).
        mouse_movement += new_pos - mouse_pos;
        mouse_pos = new_pos;
    }

    InputTimes InputTable::GetInputTimes(int index) const
    {
        if (index < 1 || index >= InputButton::table_size)
            return {};
        return times[std::size_t(index)];
    }
}

bool KeyPressed(Interface::InputButton button)
{
    const Interface::InputSource &input = Interface::CurrentInput();
    // True only in the tick the press was stamped; after NextTick raises the counter, this is
    // false.
    return input.GetInputTimes(button.index).pressed == input.GetTickCounter();
}

bool KeyReleased(Interface::InputButton button)
{
    const Interface::InputSource &input = Interface::CurrentInput();
    return input.GetInputTimes(button.index).released == input.GetTickCounter();
}

bool KeyDown(Interface::InputButton button)
{
    Interface::InputTimes times = Interface::CurrentInput().GetInputTimes(button.index);
    // Equal ticks, as for a press and release in the same tick, count as not held; an untouched
    // button has both at 0.
    return times.pressed > times.released;
}
