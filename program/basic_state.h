// Program::BasicState: the frame loop. Each frame runs the ticks its time pays for, draws once, and waits for
// the next frame slot when a frame-rate cap is set.
#pragma once

#include <cstdint>

#include "program/tick_stabilizer.h"

namespace Program
{
    class BasicState
    {
        bool running = false;
        bool in_frame = false;
        // Counter value at the start of the previous frame; all ones before the first.
        std::uint64_t frame_start = std::uint64_t(-1);

        void WaitForFrameSlot(int frame_rate_cap);

      protected:
        // Once set, `RunFrame` reports that the program should stop.
        bool stop = false;

        // Never destroyed through this base.
        ~BasicState() = default;

      public:
        // Calls `RunFrame` until it returns false; does nothing when already running.
        void Run();

        virtual void BeginFrame() = 0;
        virtual void EndFrame() = 0;
        virtual void Tick() = 0;
        virtual void Render() = 0;
        // One frame; returns false once the program should stop. A nested call only reports that.
        virtual bool RunFrame();
        // Null runs exactly one tick per frame.
        virtual TickStabilizer *GetTickStabilizer() = 0;
        // Frames per second; 0 means no cap.
        virtual int GetFrameRateCap() = 0;
        // Milliseconds before a frame's deadline at which sleeping gives way to spinning; negative never spins.
        virtual int GetBusyWaitMargin() = 0;
    };

    class DefaultBasicState : public BasicState {};
}
