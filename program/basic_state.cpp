#include "program/basic_state.h"

#include <algorithm>

#include "interface/clock.h"

namespace Program
{
    namespace
    {
        // Clears a flag on every way out of a scope, an exception included.
        class FlagGuard
        {
            bool &flag;

          public:
            explicit FlagGuard(bool &flag) : flag(flag) {flag = true;}
            FlagGuard(const FlagGuard &) = delete;
            FlagGuard &operator=(const FlagGuard &) = delete;
            ~FlagGuard() {flag = false;}
        };
    }

    void BasicState::Run()
    {
        if (running)
            return;
        FlagGuard guard(running);
        while (RunFrame()) {}
    }

    bool BasicState::RunFrame()
    {
        if (in_frame)
            return !stop;
        FlagGuard guard(in_frame);

        TickStabilizer *stabilizer = GetTickStabilizer();
        int frame_rate_cap = GetFrameRateCap();
        std::uint64_t delta = 0;
        if (stabilizer || frame_rate_cap > 0)
        {
            std::uint64_t now = Interface::PerformanceCounter();
            if (frame_start != std::uint64_t(-1))
                delta = now - frame_start;
            frame_start = now;
        }

        BeginFrame();
        if (stabilizer)
            stabilizer->RunTicks(delta, [this]{Tick();});
        else
            Tick();
        Render();
        EndFrame();

        if (frame_rate_cap > 0)
            WaitForFrameSlot(frame_rate_cap);
        return !stop;
    }

    void BasicState::WaitForFrameSlot(int frame_rate_cap)
    {
        std::uint64_t frequency = Interface::PerformanceFrequency();
        std::uint64_t frame_length = std::uint64_t(double(frequency) * (1.0 / frame_rate_cap));
        std::uint64_t elapsed = Interface::PerformanceCounter() - frame_start;
        if (elapsed >= frame_length)
            return;

        // Sleeping is coarse, so it stops `margin` milliseconds early and the rest is spun away.
        int margin = GetBusyWaitMargin();
        std::uint64_t ms = (frame_length - elapsed) * 1000 / frequency;
        // Signed: with less than the margin left there is nothing to sleep, rather than a wrapped-around eternity.
        std::int64_t sleep_ms = std::int64_t(ms) - std::max(margin, 0);
        if (sleep_ms > 0)
            Interface::Delay(std::uint32_t(sleep_ms));
        if (margin >= 0)
        {
            std::uint64_t deadline = frame_start + frame_length;
            while (Interface::PerformanceCounter() < deadline) {}
        }
    }
}
