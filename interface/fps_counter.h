// FpsCounter: the ticks and frames of the last whole second, recounted from the window's counters once a second,
// for the performance overlay.
#pragma once

#include <cstdint>

struct FpsCounter
{
    std::uint32_t last_second = std::uint32_t(-1); // Clock seconds at the last recount; all ones before the first.
    std::uint64_t last_tick_counter = 0;  // The window's counters at the last recount.
    std::uint64_t last_frame_counter = 0;
    int ticks_per_second = 0;
    int frames_per_second = 0;

    // Called once per frame: when the clock's second changed, recounts both rates from the window's counters and
    // returns true; otherwise changes nothing. Raises when there is no window.
    bool Update();
};

// The program's counter: the loop updates it after every frame, the overlay reads it.
[[nodiscard]] FpsCounter &GlobalFpsCounter();
