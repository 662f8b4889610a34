#include "program/tick_stabilizer.h"

#include <cstdlib>

#include "interface/clock.h"
#include "program/tick_rate.h"

namespace Program
{
    TickStabilizer::TickStabilizer()
        : tick_length(std::uint64_t(double(Interface::PerformanceFrequency()) / ticks_per_second))
    {}

    void TickStabilizer::RunTicks(std::uint64_t delta, const std::function<void()> &tick)
    {
        while (true)
        {
            if (add_delta)
                accumulator += delta;

            // An accumulator that keeps landing right at a tick boundary would run 0 or 2 ticks at random from
            // frame to frame; moving it half a tick away (and back the next time) keeps one tick per frame.
            float distance = float(std::abs(std::int64_t(accumulator - tick_length)));
            if (distance < snap * float(tick_length))
            {
                int step = balance != 0 ? -balance : accumulator >= tick_length ? 1 : -1;
                balance += step;
                accumulator = std::uint64_t(float(accumulator) + float(step) * (float(tick_length) * compensation));
            }

            if (accumulator < tick_length)
                break;

            if (max_ticks != 0 && accumulator > std::uint64_t(max_ticks) * tick_length)
            {
                lagging = true;
                accumulator = std::uint64_t(max_ticks) * tick_length;
            }

            accumulator -= tick_length;
            add_delta = false;
            tick_count++;
            tick();
        }
        add_delta = true;
    }
}
