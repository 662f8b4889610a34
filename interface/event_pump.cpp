// The window's event pump and the button tests on its input table.
#include <cstdlib>
#include <memory>

#include <SDL2/SDL.h>

#include "interface/keys.h"
#include "interface/window.h"

namespace Interface
{
    // The Keys constants serve directly as indices into the input table, just as SDL scancodes do.
    // These checks stop the build if any listed key stops matching its scancode.
    static_assert(Keys::m == SDL_SCANCODE_M && Keys::r == SDL_SCANCODE_R && Keys::digit_1 == SDL_SCANCODE_1 &&
        Keys::digit_2 == SDL_SCANCODE_2 && Keys::digit_3 == SDL_SCANCODE_3 && Keys::digit_4 == SDL_SCANCODE_4 &&
        Keys::enter == SDL_SCANCODE_RETURN && Keys::tab == SDL_SCANCODE_TAB && Keys::space == SDL_SCANCODE_SPACE &&
        Keys::f1 == SDL_SCANCODE_F1 && Keys::left_alt == SDL_SCANCODE_LALT && Keys::right_alt == SDL_SCANCODE_RALT);

    namespace
    {
        bool IsKeyboardKey(SDL_Scancode scancode)
        {
            // Scancode 0 is SDL's unknown key. Entries from first_mouse_button upward belong to
            // mouse buttons and the wheel, so higher scancodes are ignored rather than written
            // over them.
            return scancode >= 1 && scancode < InputButton::first_mouse_button;
        }

        // The table entry of an SDL mouse button, or 0 for a button beyond the table.
        int MouseButtonIndex(Uint8 button)
        {
            // SDL numbers mouse buttons from 1, so button 1 lands on first_mouse_button and button
            // 2 on the entry after it. The 0 for anything else works as false in the callers' if.
            int index = InputButton::first_mouse_button - 1 + button;
            return button >= 1 && index <= InputButton::last_mouse_button ? index : 0;
        }

        int WheelIndex(const SDL_MouseWheelEvent &wheel)
        {
            // The axis with the larger step wins, and a tie goes to the horizontal axis. So x 1, y
            // 1 gives wheel_right, and x 0, y -2 gives wheel_down.
            if (std::abs(wheel.y) > std::abs(wheel.x))
                return wheel.y > 0 ? InputButton::wheel_up : InputButton::wheel_down;
            return wheel.x > 0 ? InputButton::wheel_right : InputButton::wheel_left;
        }

        // The text SDL hands over with a drop event; it must be freed whatever happens to the event.
        using DropText = std::unique_ptr<char, decltype(&SDL_free)>;

        DropText TakeDropText(const SDL_Event &event)
        {
            bool drop = event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT;
            // SDL_Event is a union, so `drop.file` is read only for the two drop types. The owner
            // frees the text at the end of the loop iteration, including on continue or a throw.
            return DropText(drop ? event.drop.file : nullptr, SDL_free);
        }
    }

    void Window::ProcessEvents(const EventHooks &hooks)
    {
        Data &d = *data;
        // Every stamp set during this call equals the new tick, so it is newer than every stamp
        // from earlier calls.
        std::uint64_t t = ++d.tick_counter;
        // These values describe only the events of this call, so they are emptied first.
        d.text_input.clear();
        d.mouse_movement = ivec2(0);
        d.dropped_files.clear();
        d.dropped_texts.clear();

        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            // Taken before the hooks, which may drop the event or throw.
            DropText drop_text = TakeDropText(event);

            bool dropped = false;
            for (const auto &hook : hooks)
            {
                if (!hook(event))
                {
                    dropped = true;
                    break;
                }
            }
            if (dropped)
                continue;

            switch (event.type)
            {
              case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                {
                    d.resize_tick = t;
                    // The size is read back from the window rather than taken from the event.
                    SDL_GetWindowSize(d.window, &d.size.x, &d.size.y);
                }
                else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                {
                    d.exit_tick = t;
                }
                break;
              case SDL_QUIT:
                // A quit and a window close are both only recorded as a tick; nothing is shut down
                // here.
                d.exit_tick = t;
                break;
              case SDL_KEYDOWN:
                if (IsKeyboardKey(event.key.keysym.scancode))
                {
                    InputTimes &times = d.input_times[event.key.keysym.scancode];
                    times.pressed_or_repeated = t;
                    // Repeats update only pressed_or_repeated, so `pressed` keeps the tick of the
                    // first press.
                    if (!event.key.repeat)
                        times.pressed = t;
                }
                break;
              case SDL_KEYUP:
                if (IsKeyboardKey(event.key.keysym.scancode) && !event.key.repeat)
                    d.input_times[event.key.keysym.scancode].released = t;
                break;
              case SDL_TEXTINPUT:
                d.text_input += event.text.text;
                break;
              case SDL_MOUSEMOTION:
                // The position is the latest one, while the movement adds up every motion event of
                // this tick.
                d.mouse_pos = ivec2(event.motion.x, event.motion.y);
                d.mouse_movement += ivec2(event.motion.xrel, event.motion.yrel);
                break;
              case SDL_MOUSEBUTTONDOWN:
                if (int index = MouseButtonIndex(event.button.button))
                {
                    // Mouse buttons have no repeats, so a press sets both stamps.
                    d.input_times[index].pressed = t;
                    d.input_times[index].pressed_or_repeated = t;
                }
                break;
              case SDL_MOUSEBUTTONUP:
                if (int index = MouseButtonIndex(event.button.button))
                    d.input_times[index].released = t;
                break;
              case SDL_MOUSEWHEEL:
                // Events with no movement on either axis are skipped, because WheelIndex would
                // count them as wheel_left.
                if (event.wheel.x != 0 || event.wheel.y != 0)
                {
                    // A wheel step is pressed and released in the same tick.
                    InputTimes &times = d.input_times[WheelIndex(event.wheel)];
                    times.pressed = times.released = times.pressed_or_repeated = t;
                }
                break;
              case SDL_DROPFILE:
                if (drop_text)
                    d.dropped_files.emplace_back(drop_text.get());
                break;
              case SDL_DROPTEXT:
                if (drop_text)
                    d.dropped_texts.emplace_back(drop_text.get());
                break;
              default:
                break;
            }
        }

        // Focus is read once the queue is empty, so it reflects the state after all events of this
        // tick.
        d.keyboard_focus = SDL_GetKeyboardFocus() == d.window;
        d.mouse_focus = SDL_GetMouseFocus() == d.window;
    }

    InputTimes Window::GetInputTimes(int index) const
    {
        // Index 0 and indices past the table give a default InputTimes instead of reading outside
        // the table.
        if (index < 1 || index >= InputButton::table_size)
            return {};
        return data->input_times[index];
    }
}
