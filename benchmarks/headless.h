// The drivers the benchmarks run the game's window and sound with when the environment names none.
#pragma once

#include <cstdlib>

namespace Bench
{
    // The offscreen video driver (OpenGL on llvmpipe) and the null sound device, unless the environment names
    // others; called before SDL and OpenAL start, and inherited by the programs the benchmark starts.
    inline void ChooseHeadlessDrivers()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
    }
}
