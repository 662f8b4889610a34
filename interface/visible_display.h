// RequireVisibleDisplay: the check that the window will be seen. Without a display SDL falls back to a video driver
// that shows nothing (offscreen, dummy); tools and tests ask for one of those by name, a player never does.
#pragma once

namespace Interface
{
    // Raises an error naming the missing display and how to run the program when nobody asked for a video driver
    // (SDL_VIDEODRIVER unset or empty) and SDL's video subsystem runs on one that shows nothing. Needs the video
    // subsystem running, as it is once the window exists.
    void RequireVisibleDisplay();
}
