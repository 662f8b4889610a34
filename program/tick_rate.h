// The tick rate: the program's logic runs in fixed steps, this many a second, whatever the frame rate; durations in
// the game are counted in them.
#pragma once

namespace Program
{
    inline constexpr int ticks_per_second = 60;
}
