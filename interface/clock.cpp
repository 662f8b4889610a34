/*
 * Sends each clock call to the installed ClockSource when there is one, and to SDL's timer
 * functions otherwise. The choice is made on every call, so a source can be installed or removed
 * between calls.
 */
#include "interface/clock.h"

#include <SDL2/SDL_timer.h>

namespace Interface
{
    namespace
    {
        ClockSource *clock_source = nullptr;
    }

    void SetClockSource(ClockSource *source)
    {
        clock_source = source;
    }

    std::uint64_t PerformanceCounter()
    {
        return clock_source ? clock_source->PerformanceCounter() : SDL_GetPerformanceCounter();
    }

    std::uint64_t PerformanceFrequency()
    {
        if (clock_source)
            return clock_source->PerformanceFrequency();
        // Only SDL's frequency is cached, in a function-local static set on the first call that
        // gets this far. A source is asked for its frequency every time.
        static const std::uint64_t frequency = SDL_GetPerformanceFrequency();
        return frequency;
    }

    std::uint32_t Milliseconds()
    {
        return clock_source ? clock_source->Milliseconds() : SDL_GetTicks();
    }

    void Delay(std::uint32_t milliseconds)
    {
        if (clock_source)
            clock_source->Delay(milliseconds);
        else
            SDL_Delay(milliseconds);
    }
}
