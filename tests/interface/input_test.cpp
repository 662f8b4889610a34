/*
 * Pushes hand-made SDL events into a real window's queue and checks what one ProcessEvents call,
 * one tick, makes of them. It covers key and mouse button states, wheel steps read as buttons,
 * input times, text, motion, drops, exit requests, resizes and event hooks. The InputTest fixture
 * pumps once on construction, so each test starts on an empty queue at tick 2. Tick pushes a batch
 * of events and pumps them together. UpdateMousePosition maps the window's mouse through a matrix
 * once per tick.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "foundation/str.h"
#include "interface/mouse.h"
#include "interface/window.h"
#include "tests/support/error_message.h"
#include "tests/support/test_window.h"

using Interface::InputButton;
using Interface::Window;

namespace
{
    SDL_Event Key(Uint32 type, int scancode, bool repeat = false)
    {
        SDL_Event e{};
        e.type = type;
        // The scancode is cast unchecked, so tests can pass values outside the key table such as
        // 512 or 600.
        e.key.keysym.scancode = SDL_Scancode(scancode);
        e.key.repeat = repeat;
        return e;
    }

    SDL_Event MouseButton(Uint32 type, int button)
    {
        SDL_Event e{};
        e.type = type;
        // Button numbers up to 255 fit in the Uint8, which lets the test send button 33.
        e.button.button = Uint8(button);
        return e;
    }

    SDL_Event Wheel(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.x = x;
        e.wheel.y = y;
        return e;
    }

    SDL_Event Motion(int x, int y, int xrel, int yrel)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = xrel;
        e.motion.yrel = yrel;
        return e;
    }

    SDL_Event Text(const char *text)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Copying at most one byte less than the buffer keeps the zeroed last byte as the
        // terminator.
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        return e;
    }

    // SDL hands the text over to the pump, which must free it with SDL_free. It is taken from plain malloc (SDL's
    // own allocator underneath) rather than SDL_strdup, whose allocations the leak suppressions hide.
    SDL_Event Drop(Uint32 type, const char *text)
    {
        SDL_Event e{};
        e.type = type;
        // A null text leaves drop.file null, which models a drop event that carries no text.
        if (text)
        {
            e.drop.file = static_cast<char *>(std::malloc(std::strlen(text) + 1));
            std::strcpy(e.drop.file, text);
        }
        return e;
    }

    SDL_Event WindowEvent(Uint8 what)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    SDL_Event Quit()
    {
        SDL_Event e{};
        e.type = SDL_QUIT;
        return e;
    }

    // A window whose queue holds nothing but what a test pushes.
    struct InputTest : testing::Test
    {
        Window window{"Input", ivec2(480, 270), Interface::FullscreenMode::windowed, TestSupport::ProgramWindowSettings()};

        InputTest()
        {
            // This pump takes in what SDL queued at startup and moves the tick counter to 2, so a
            // test's own events start at tick 3.
            window.ProcessEvents({});
        }

        // Pushes the events and pumps them as one tick.
        void Tick(const std::vector<SDL_Event> &events, const Interface::EventHooks &hooks = {})
        {
            // ASSERT_EQ in a void helper returns only from Tick; the test goes on to pump.
            for (SDL_Event e : events)
                ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            window.ProcessEvents(hooks);
        }

        // "p" pressed, "r" released, "d" down, in this order, "-" for each that is not.
        static std::string State(InputButton button)
        {
            return std::string(KeyPressed(button) ? "p" : "-") + (KeyReleased(button) ? "r" : "-") + (KeyDown(button) ? "d" : "-");
        }
    };
}

TEST(Input, NeedsAWindow)
{
    // Each reader raises the same error when no window exists.
    for (auto test : {KeyPressed, KeyReleased, KeyDown})
        EXPECT_EQ(TestSupport::ErrorMessageOf([&] {(void)test(SDL_SCANCODE_SPACE);}), "Attempt to use the window before it was created.");
    Mouse mouse;
    EXPECT_EQ(TestSupport::ErrorMessageOf([&] {UpdateMousePosition(mouse);}), "Attempt to use the window before it was created.");
}

TEST_F(InputTest, FirstTickReportsAResize)
{
    // After the constructor's single pump the tick counter is 2, and that first tick counts as a
    // resize.
    EXPECT_EQ(window.GetTickCounter(), 2u);
    EXPECT_TRUE(window.Resized());
    window.ProcessEvents({});
    EXPECT_FALSE(window.Resized());

    // The size is changed first so that, when the SIZE_CHANGED event is pumped, GetSize reads back
    // 800 by 600.
    SDL_SetWindowSize(window.GetHandle(), 800, 600);
    Tick({WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)});
    EXPECT_TRUE(window.Resized());
    EXPECT_EQ(window.GetSize(), ivec2(800, 600));
    window.ProcessEvents({});
    EXPECT_FALSE(window.Resized());
}

TEST_F(InputTest, KeysButtonsAndWheelTickByTick)
{
    const int space = SDL_SCANCODE_SPACE, r = SDL_SCANCODE_R;
    Mouse mouse;
    struct Step
    {
        const char *what;
        std::vector<SDL_Event> events;
        std::vector<std::pair<InputButton, std::string>> states;
    };
    // Each step is one tick, starting at tick 3. Wheel steps read "pr-", pressed and released in
    // the same tick. A wheel event picks its vertical direction only when |y| is larger than |x|,
    // so (1, 3) reads as up and (2, -2) as right.
    for (const Step &step : std::vector<Step>{
        {"press", {Key(SDL_KEYDOWN, space)}, {{space, "p-d"}, {r, "---"}}},
        {"auto-repeat", {Key(SDL_KEYDOWN, space, true), Key(SDL_KEYDOWN, space, true)}, {{space, "--d"}}},
        {"held", {}, {{space, "--d"}}},
        {"a repeated release is no release", {Key(SDL_KEYUP, space, true)}, {{space, "--d"}}},
        {"release", {Key(SDL_KEYUP, space)}, {{space, "-r-"}}},
        {"press and release in one tick", {Key(SDL_KEYDOWN, r), Key(SDL_KEYUP, r)}, {{r, "pr-"}, {space, "---"}}},
        {"wheel down", {Wheel(0, -1)}, {{mouse.wheel_down, "pr-"}, {mouse.wheel_up, "---"}}},
        {"wheel up, far", {Wheel(1, 3)}, {{mouse.wheel_up, "pr-"}, {mouse.wheel_right, "---"}}},
        {"diagonal counts as horizontal", {Wheel(2, -2)}, {{mouse.wheel_right, "pr-"}, {mouse.wheel_down, "---"}}},
        {"wheel left", {Wheel(-1, 0)}, {{mouse.wheel_left, "pr-"}}},
        {"no wheel step", {Wheel(0, 0)}, {{mouse.wheel_left, "---"}, {mouse.wheel_right, "---"}}},
        {"mouse buttons", {MouseButton(SDL_MOUSEBUTTONDOWN, 1), MouseButton(SDL_MOUSEBUTTONDOWN, 3), MouseButton(SDL_MOUSEBUTTONUP, 3)},
            {{mouse.left, "p-d"}, {mouse.right, "pr-"}, {mouse.middle, "---"}}},
        {"the 32nd button is the last", {MouseButton(SDL_MOUSEBUTTONDOWN, 32), MouseButton(SDL_MOUSEBUTTONDOWN, 33)},
            {{543, "p-d"}, {mouse.wheel_up, "---"}, {mouse.left, "--d"}}},
        // Scancode 512 would land on the left mouse button, 0 on the unused entry.
        {"keys outside the table", {Key(SDL_KEYUP, 512), Key(SDL_KEYDOWN, 0), Key(SDL_KEYDOWN, 600)},
            {{mouse.left, "--d"}, {0, "---"}, {600, "---"}, {-1, "---"}}},
        {"left released", {MouseButton(SDL_MOUSEBUTTONUP, 1)}, {{mouse.left, "-r-"}}},
    })
    {
        SCOPED_TRACE(step.what);
        Tick(step.events);
        for (auto [button, state] : step.states)
            EXPECT_EQ(State(button), state) << "button " << button.index;
    }

    // Auto-repeat moved only the press-or-repeat tick.
    Interface::InputTimes times = window.GetInputTimes(space);
    EXPECT_EQ(times.pressed, 3u);
    EXPECT_EQ(times.pressed_or_repeated, 4u);
    EXPECT_EQ(times.released, 7u);
    // 548 is the first index past button 32 (543) and the wheel entries.
    for (int index : {-1, 0, 548, 1000})
    {
        Interface::InputTimes none = window.GetInputTimes(index);
        EXPECT_EQ(none.pressed + none.released + none.pressed_or_repeated, 0u) << index;
    }
}

TEST_F(InputTest, PerTickTextMotionDropsAndExit)
{
    // Texts are appended in order, motion deltas are summed to (1 + 5, 2 + 5) while the position
    // is the last one, and the drop with no text is skipped.
    Tick({Text("ab"), Text("\xc3\xa7"), Motion(10, 20, 1, 2), Motion(15, 25, 5, 5),
        Drop(SDL_DROPFILE, "levels/1.json"), Drop(SDL_DROPTEXT, "hello"), Drop(SDL_DROPFILE, nullptr), Quit()});
    EXPECT_EQ(window.GetTextInput(), "ab\xc3\xa7");
    EXPECT_EQ(window.GetMousePos(), ivec2(15, 25));
    EXPECT_EQ(window.GetMouseMovement(), ivec2(6, 7));
    EXPECT_EQ(window.GetDroppedFiles(), std::vector<std::string>{"levels/1.json"});
    EXPECT_EQ(window.GetDroppedTexts(), std::vector<std::string>{"hello"});
    EXPECT_TRUE(window.ExitRequested());
    // The offscreen driver never gives the focus.
    EXPECT_FALSE(window.HasKeyboardFocus());
    EXPECT_FALSE(window.HasMouseFocus());

    // The next tick starts empty; the position stays.
    Tick({});
    // Per-tick data such as text, movement, drops and the exit request is cleared by the next
    // pump.
    EXPECT_EQ(window.GetTextInput(), "");
    EXPECT_EQ(window.GetMousePos(), ivec2(15, 25));
    EXPECT_EQ(window.GetMouseMovement(), ivec2(0));
    EXPECT_TRUE(window.GetDroppedFiles().empty());
    EXPECT_TRUE(window.GetDroppedTexts().empty());
    EXPECT_FALSE(window.ExitRequested());

    // Closing the window also counts as an exit request.
    Tick({WindowEvent(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_TRUE(window.ExitRequested());
}

TEST_F(InputTest, HooksSeeEventsFirstAndMayDropThem)
{
    std::vector<std::string> seen;
    // The first hook returns false for KEYDOWN and DROPFILE, so those events reach neither the
    // second hook nor the window. That is why M reads only as released and no file is recorded.
    Interface::EventHooks hooks = {
        [&](const SDL_Event &e) {seen.push_back(Str("first ", e.type)); return e.type != SDL_KEYDOWN && e.type != SDL_DROPFILE;},
        [&](const SDL_Event &e) {seen.push_back(Str("second ", e.type)); return true;},
    };
    Tick({Key(SDL_KEYDOWN, SDL_SCANCODE_M), Key(SDL_KEYUP, SDL_SCANCODE_M), Drop(SDL_DROPFILE, "dropped by a hook")}, hooks);
    EXPECT_EQ(seen, (std::vector<std::string>{Str("first ", SDL_KEYDOWN), Str("first ", SDL_KEYUP), Str("second ", SDL_KEYUP),
        Str("first ", SDL_DROPFILE)}));
    EXPECT_EQ(State(SDL_SCANCODE_M), "-r-");
    EXPECT_TRUE(window.GetDroppedFiles().empty());

    // The dropped texts of events that a hook dropped or threw on are freed all the same (the leak check sees them).
    SDL_Event e = Drop(SDL_DROPTEXT, "seen by an empty hook");
    SDL_PushEvent(&e);
    e = Key(SDL_KEYDOWN, SDL_SCANCODE_M);
    SDL_PushEvent(&e);
    // Calling the empty std::function in the hook list throws, and the exception leaves
    // ProcessEvents.
    EXPECT_THROW(window.ProcessEvents({nullptr}), std::bad_function_call);
}

TEST_F(InputTest, MouseIsMappedOncePerTick)
{
    Mouse mouse;
    // Halves go away from zero.
    mouse.matrix = {0.5f, 0, 0, 0, -0.5f, 0, 0, 0, 1};
    // The matrix halves x and flips and halves y, so (5, 5) becomes (2.5, -2.5), which rounds to
    // (3, -3).
    Tick({Motion(5, 5, 5, 5)});
    UpdateMousePosition(mouse);
    EXPECT_EQ(mouse.position, fvec2(2.5f, -2.5f));
    EXPECT_EQ(mouse.rounded_position, ivec2(3, -3));
    EXPECT_EQ(mouse.movement, ivec2(5, 5));
    // The first update leaves the deltas alone.
    EXPECT_EQ(mouse.position_delta, fvec2(0));
    EXPECT_EQ(mouse.rounded_delta, ivec2(0));
    EXPECT_EQ(mouse.last_update_tick, window.GetTickCounter());

    // A second motion in the same tick is not seen until the next tick.
    Tick({Motion(8, 2, 3, -3)});
    // (8, 2) maps to (4, -1). The delta from (2.5, -2.5) is (1.5, 1.5), and the rounded delta is
    // (4, -1) - (3, -3) = (1, 2).
    UpdateMousePosition(mouse);
    SDL_Event late = Motion(100, 100, 92, 98);
    SDL_PushEvent(&late);
    // The late motion is only queued, not pumped. Calling again within the same tick leaves every
    // value as it was.
    UpdateMousePosition(mouse);
    EXPECT_EQ(mouse.position, fvec2(4, -1));
    EXPECT_EQ(mouse.position_delta, fvec2(1.5f, 1.5f));
    EXPECT_EQ(mouse.rounded_position, ivec2(4, -1));
    EXPECT_EQ(mouse.rounded_delta, ivec2(1, 2));
    EXPECT_EQ(mouse.movement, ivec2(3, -3));

    Tick({});
    // This pump reads the late motion: (100, 100) maps to (50, -50), and the rounded delta is (50
    // - 4, -50 + 1) = (46, -49).
    UpdateMousePosition(mouse);
    EXPECT_EQ(mouse.position, fvec2(50, -50));
    EXPECT_EQ(mouse.rounded_delta, ivec2(46, -49));
}
