/*
 * Raises an error when no video driver was requested and SDL has settled on its offscreen or dummy
 * driver. The message reports DISPLAY and WAYLAND_DISPLAY and tells the user how to run the
 * program.
 */
#include "interface/visible_display.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_video.h>

#include "foundation/error.h"

namespace Interface
{
    namespace
    {
        std::string DescribeVariable(const char *name)
        {
            const char *value = std::getenv(name);
            // An empty value is reported as not set, the same as an absent one.
            return value && *value ? Str(name, " is `", value, "`") : Str(name, " is not set");
        }
    }

    void RequireVisibleDisplay()
    {
        const char *requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        // Any driver asked for by name passes, offscreen or dummy included, so running unseen on
        // purpose still works.
        if (requested && *requested)
            return;
        const char *driver = SDL_GetCurrentVideoDriver();
        if (!driver)
            Error("The video driver is asked for before SDL's video subsystem runs.");
        const std::string_view name = driver;
        if (name != "offscreen" && name != "dummy")
            return;
        Error("No display to show the game on: SDL found none (", DescribeVariable("DISPLAY"), ", ",
            DescribeVariable("WAYLAND_DISPLAY"), ") and fell back to its `", name, "` video driver, which shows nothing.\n"
            "Run the game in a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to a running display.\n"
            "To run it unseen all the same, ask for that driver by name: SDL_VIDEODRIVER=", name, ".");
    }
}
