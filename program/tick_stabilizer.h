// Program::TickStabilizer: turns the time between frames into whole fixed-length ticks, `ticks_per_second` a second.
#pragma once

#include <cstdint>
#include <functional>

namespace Program
{
    struct TickStabilizer
    {
        std::uint64_t tick_length;      // Performance-counter units per tick.
        int max_ticks = 8;              // Most ticks one frame may run; 0 = unlimited.
        std::uint64_t accumulator = 0;  // Counter units not yet spent on ticks.
        bool add_delta = true;          // Whether the next pass adds the frame's elapsed time.
        bool lagging = false;           // Set once time had to be dropped.
        float snap = 0.01f;             // Fraction of a tick within which the accumulator is nudged...
        float compensation = 0.5f;      // ...and the fraction of a tick it is nudged by.
        int balance = 0;                // Net direction of the nudges so far: -1, 0 or +1.
        std::uint64_t tick_count = 0;   // Ticks run so far.

        TickStabilizer();

        // Adds `delta` counter units and calls `tick` once per whole tick they pay for.
        void RunTicks(std::uint64_t delta, const std::function<void()> &tick);
    };
}
