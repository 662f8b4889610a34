// The clock: performance counter, millisecond ticks and delays, through which the program measures and paces time.
#pragma once

#include <cstdint>

#include "foundation/meta.h"

namespace Interface
{
    [[nodiscard]] std::uint64_t PerformanceCounter();
    // Counter units per second; SDL is asked once per process.
    [[nodiscard]] std::uint64_t PerformanceFrequency();
    // Milliseconds since SDL started counting, wrapping at 32 bits.
    [[nodiscard]] std::uint32_t Milliseconds();
    void Delay(std::uint32_t milliseconds);

    // Where the functions above take their time from. With none set they ask SDL; tests set one to control time
    // exactly instead of depending on the machine's timing.
    struct ClockSource : Meta::with_virtual_destructor<ClockSource>
    {
        virtual std::uint64_t PerformanceCounter() = 0;
        virtual std::uint64_t PerformanceFrequency() = 0;
        virtual std::uint32_t Milliseconds() = 0;
        virtual void Delay(std::uint32_t milliseconds) = 0;
    };
    // Null goes back to SDL. The source must outlive its use.
    void SetClockSource(ClockSource *source);
}
