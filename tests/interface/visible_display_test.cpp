/*
 * Checks when RequireVisibleDisplay refuses to go on, by running it under set values of
 * SDL_VIDEODRIVER and DISPLAY with WAYLAND_DISPLAY unset. ScopedVariable changes each variable for
 * one case and restores its earlier value afterwards, so no case leaks into the next or into later
 * tests. A window is created under those variables before the check runs. Only a fallback to the
 * offscreen driver that nobody asked for is an error, and its message states what each display
 * variable held.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "interface/visible_display.h"
#include "interface/window.h"
#include "tests/support/error_message.h"
#include "tests/support/test_window.h"

namespace
{
    // Sets or unsets an environment variable for its lifetime, then puts back what was there.
    class ScopedVariable
    {
        std::string name;
        // previous stays empty when the variable was not set, so the destructor unsets it again
        // instead of leaving a value behind.
        std::optional<std::string> previous;

        static void Set(const std::string &name, const std::optional<std::string> &value)
        {
            // An empty optional unsets the variable; otherwise the value replaces any existing
            // one, since the overwrite flag is 1.
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }

      public:
        ScopedVariable(std::string variable, const std::optional<std::string> &value) : name(std::move(variable))
        {
            if (const char *old = std::getenv(name.c_str()))
                previous = old;
            Set(name, value);
        }
        // Copying is removed, because two copies would each restore the variable, and the later
        // one could undo the other.
        ScopedVariable(const ScopedVariable &) = delete;
        ScopedVariable &operator=(const ScopedVariable &) = delete;
        ~ScopedVariable() {Set(name, previous);}
    };
}

TEST(VisibleDisplay, OnlyAnUnaskedFallbackToADriverThatShowsNothingIsRefused)
{
    // how_to_run is the text that all three refused cases share after their variable report.
    const std::string how_to_run = ") and fell back to its `offscreen` video driver, which shows nothing.\n"
        "Run the game in a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to a running display.\n"
        "To run it unseen all the same, ask for that driver by name: SDL_VIDEODRIVER=offscreen.";
    struct Case
    {
        const char *name;
        std::optional<std::string> driver, display;
        std::string error;
    };
    // No display server runs here: SDL's X11 and Wayland drivers fail, and it falls back to the offscreen one.
    const std::vector<Case> cases = {
        {.name = "nothing asked", .driver = {}, .display = {},
            .error = "No display to show the game on: SDL found none (DISPLAY is not set, WAYLAND_DISPLAY is not set" + how_to_run},
        {.name = "an empty request and a display that does not run", .driver = "", .display = ":99",
            .error = "No display to show the game on: SDL found none (DISPLAY is `:99`, WAYLAND_DISPLAY is not set" + how_to_run},
        {.name = "a display variable set empty", .driver = {}, .display = "",
            .error = "No display to show the game on: SDL found none (DISPLAY is not set, WAYLAND_DISPLAY is not set" + how_to_run},
        {.name = "the offscreen driver asked for", .driver = "offscreen", .display = {}, .error = "(no error)"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The variables are declared before the window, so the window is destroyed first and the
        // variables are restored only afterwards. An empty driver string counts as not asking, and
        // an empty DISPLAY is reported as not set.
        ScopedVariable driver("SDL_VIDEODRIVER", c.driver), display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", std::nullopt);
        Interface::Window window("Test", ivec2(480, 270), Interface::FullscreenMode::windowed, TestSupport::ProgramWindowSettings());
        // In the offscreen case nothing is thrown, and the expected text is what ErrorMessageOf
        // gives for that.
        EXPECT_EQ(TestSupport::ErrorMessageOf(Interface::RequireVisibleDisplay), c.error);
    }
}
