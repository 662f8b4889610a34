/*
 * Drives Program::DefaultBasicState's frame loop with a clock, installed through
 * Interface::SetClockSource, that moves only through counter reads, delays and simulated render
 * work. TimedState counts each hook call and hands the loop the stabilizer, frame-rate cap and
 * busy-wait margin it asks for each frame. The tests cover how TickStabilizer turns elapsed time
 * into ticks, how a cap sleeps then spins to its deadline, how nested calls behave, and how the
 * loop recovers after an exception. The last test uses the real clock instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "interface/clock.h"
#include "program/basic_state.h"

namespace
{
    // 60,000 counter units per second: a tick is exactly 1000 units and a millisecond 60.
    constexpr std::uint64_t frequency = 60000;
    // This matches the default tick_length asserted below: frequency / 60.
    constexpr std::uint64_t tick = 1000;

    // A clock that moves only when told to, by each counter read and by each delay.
    struct ControlledClock : Interface::ClockSource
    {
        std::uint64_t now = 5'000'000;
        std::uint64_t read_step = 0;
        int reads = 0;
        std::vector<std::uint32_t> delays;

        // Returns the value before advancing, so with read_step 1 each poll costs one unit and a
        // spin on the counter always ends.
        std::uint64_t PerformanceCounter() override
        {
            reads++;
            std::uint64_t ret = now;
            now += read_step;
            return ret;
        }
        std::uint64_t PerformanceFrequency() override {return frequency;}
        std::uint32_t Milliseconds() override {return std::uint32_t(now * 1000 / frequency);}
        void Delay(std::uint32_t milliseconds) override
        {
            delays.push_back(milliseconds);
            // 14 ms advance the counter 840 units.
            now += milliseconds * frequency / 1000;
        }
    };

    class TimedState : public Program::DefaultBasicState
    {
      public:
        std::optional<Program::TickStabilizer> stabilizer;
        int frame_rate_cap = 0;
        int busy_wait_margin = 1;
        ControlledClock *clock = nullptr;
        std::uint64_t render_work = 0; // Counter units each Render takes.

        int ticks = 0, renders = 0, begins = 0, ends = 0;
        // Runs inside Tick, letting a test nest calls, stop the loop or throw from within a frame.
        std::function<void()> on_tick;

        void BeginFrame() override {begins++;}
        void EndFrame() override {ends++;}
        void Tick() override
        {
            ticks++;
            if (on_tick)
                on_tick();
        }
        void Render() override
        {
            renders++;
            if (clock)
                clock->now += render_work;
        }
        // A null stabilizer makes each frame run exactly one tick.
        Program::TickStabilizer *GetTickStabilizer() override {return stabilizer ? &*stabilizer : nullptr;}
        int GetFrameRateCap() override {return frame_rate_cap;}
        int GetBusyWaitMargin() override {return busy_wait_margin;}

        // Sets the base class's stop flag: Run then returns after the current frame, and RunFrame
        // returns false.
        void Stop() {stop = true;}
    };

    class FrameLoop : public testing::Test
    {
      protected:
        ControlledClock clock;
        void SetUp() override {Interface::SetClockSource(&clock);}
        // The controlled clock dies with the fixture, so it is uninstalled with null.
        void TearDown() override {Interface::SetClockSource(nullptr);}
    };
}

TEST_F(FrameLoop, TickStabilizer)
{
    // The first frame's delta is never added: it only marks the frame's start.
    struct Case
    {
        const char *name;
        int initial_balance;
        int max_ticks;
        std::vector<std::uint64_t> deltas;
        std::vector<int> ticks_per_frame;
        std::uint64_t accumulator;
        int balance;
        bool lagging;
    };
    // The balance alternates between 0 and 1 on boundary landings. At 0, an accumulator of exactly
    // 1000 gains half a tick: one tick runs, 500 remains, and the balance becomes 1. At 1, the
    // next landing loses half a tick instead: 1000 becomes 500, no tick runs, and the balance
    // becomes 0. A clamped backlog lands on the boundary the same way, so a starting balance of 1
    // costs a tick (7 instead of 8).
    for (const Case &c : {
        Case{"first frame runs no tick", 0, 8, {5 * tick}, {0}, 0, 0, false},
        Case{"frames of one tick settle half a tick off the boundary", 0, 8, {0, tick, tick, tick, tick}, {0, 1, 1, 1, 1}, tick / 2, 1, false},
        Case{"landing on the boundary again nudges back down", 0, 8, {0, tick, tick / 2, tick / 2}, {0, 1, 0, 1}, tick / 2, 1, false},
        Case{"within 1% below the boundary nudges down", 0, 8, {0, 995, 500}, {0, 0, 1}, 495, 0, false},
        Case{"exactly 1% away is left alone", 0, 8, {0, 1010}, {0, 1}, 10, 0, false},
        Case{"several ticks and a remainder", 0, 8, {0, 2300}, {0, 2}, 300, 0, false},
        Case{"backlog clamped to 8 ticks, nudged up at the last", 0, 8, {0, 20 * tick}, {0, 8}, tick / 2, 1, true},
        Case{"backlog clamped to 8 ticks, nudged down at the last", 1, 8, {0, 20 * tick}, {0, 7}, tick / 2, 0, true},
        Case{"no limit", 0, 0, {0, 20 * tick}, {0, 20}, tick / 2, 1, false},
    })
    {
        SCOPED_TRACE(c.name);
        TimedState loop;
        loop.stabilizer.emplace();
        ASSERT_EQ(loop.stabilizer->tick_length, tick);
        loop.stabilizer->balance = c.initial_balance;
        loop.stabilizer->max_ticks = c.max_ticks;

        std::vector<int> ticks_per_frame;
        for (std::uint64_t delta : c.deltas)
        {
            // With read_step 0 the frame sees exactly this delta.
            clock.now += delta;
            int before = loop.ticks;
            EXPECT_TRUE(loop.RunFrame());
            ticks_per_frame.push_back(loop.ticks - before);
        }
        EXPECT_EQ(ticks_per_frame, c.ticks_per_frame);
        EXPECT_EQ(loop.stabilizer->accumulator, c.accumulator);
        EXPECT_EQ(loop.stabilizer->balance, c.balance);
        EXPECT_EQ(loop.stabilizer->lagging, c.lagging);
        EXPECT_EQ(loop.stabilizer->tick_count, std::uint64_t(loop.ticks));
        EXPECT_TRUE(loop.stabilizer->add_delta);
        int frames = int(c.deltas.size());
        EXPECT_EQ(loop.begins, frames);
        EXPECT_EQ(loop.renders, frames);
        EXPECT_EQ(loop.ends, frames);
    }
}

TEST_F(FrameLoop, WithoutStabilizerOrCapEveryFrameRunsOneTickAndReadsNoClock)
{
    TimedState loop;
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(loop.RunFrame());
    EXPECT_EQ(loop.ticks, 3);
    EXPECT_EQ(loop.renders, 3);
    // Without a stabilizer or cap the loop never touches the clock.
    EXPECT_EQ(clock.reads, 0);
    EXPECT_TRUE(clock.delays.empty());
}

TEST_F(FrameLoop, FrameRateCap)
{
    // Each counter read moves the clock one unit, so spinning ends. A frame reads the counter at its start and
    // again after EndFrame; `spin_reads` are the reads after that.
    struct Case
    {
        const char *name;
        int cap;
        int margin;
        std::uint64_t render_work;
        std::vector<std::uint32_t> delays;
        int spin_reads;
    };
    // At 30 fps the deadline is 2000. The read after EndFrame returns 100, leaving 1900 units,
    // which is 31 whole ms. Less the 1 ms margin, it sleeps 30 ms (1800 units) to 1901, then spins
    // 1901..2000 for 100 reads.
    for (const Case &c : {
        // 900 units (15 ms) left: sleep to 1 ms before the deadline, spin from unit 941 to 1000.
        Case{"sleeps then spins", 60, 1, 99, {14}, 60},
        Case{"larger margin", 60, 5, 99, {10}, 300},
        Case{"negative margin never spins", 60, -1, 99, {15}, 0},
        Case{"30 frames per second", 30, 1, 99, {30}, 100},
        // 10 units left is under a millisecond: nothing to sleep, only the spin.
        Case{"less than a millisecond left", 60, 1, 989, {}, 10},
        Case{"less left than the margin", 60, 20, 99, {}, 900},
        Case{"frame already late", 60, 1, 999, {}, 0},
    })
    {
        SCOPED_TRACE(c.name);
        clock = ControlledClock();
        clock.read_step = 1;
        TimedState loop;
        loop.clock = &clock;
        loop.frame_rate_cap = c.cap;
        loop.busy_wait_margin = c.margin;
        loop.render_work = c.render_work;

        std::uint64_t frame_start = clock.now;
        EXPECT_TRUE(loop.RunFrame());
        EXPECT_EQ(clock.delays, c.delays);
        // Subtracts the read at the frame's start and the read after EndFrame.
        EXPECT_EQ(clock.reads - 2, c.spin_reads);
        if (c.spin_reads > 0)
        {
            // The last read is the first at or past the deadline.
            EXPECT_EQ(clock.now - 1, frame_start + std::uint64_t(frequency / c.cap));
        }
        EXPECT_EQ(loop.ticks, 1);
    }
}

TEST_F(FrameLoop, NestedCallsDoNothing)
{
    TimedState loop;
    bool nested_frame_result = false;
    int renders_seen_inside = -1;
    // Run inside a running loop returns at once, and RunFrame returns true without rendering until
    // Stop is called, after which it returns false.
    loop.on_tick = [&]
    {
        loop.Run();
        nested_frame_result = loop.RunFrame();
        renders_seen_inside = loop.renders;
        loop.Stop();
        EXPECT_FALSE(loop.RunFrame());
    };
    loop.Run();
    EXPECT_TRUE(nested_frame_result);
    EXPECT_EQ(renders_seen_inside, 0);
    EXPECT_EQ(loop.ticks, 1);
    EXPECT_EQ(loop.renders, 1);
    EXPECT_EQ(loop.begins, 1);
}

TEST_F(FrameLoop, ExceptionLeavesRunWithTheFlagsCleared)
{
    TimedState loop;
    loop.on_tick = [&]
    {
        if (loop.ticks == 2)
            throw std::runtime_error("Tick failed.");
    };
    // The second tick throws before that frame renders, so only one render is counted.
    EXPECT_THROW(loop.Run(), std::runtime_error);
    EXPECT_EQ(loop.ticks, 2);
    EXPECT_EQ(loop.renders, 1);

    // Neither the running nor the in-frame guard is left set: both run again.
    EXPECT_TRUE(loop.RunFrame());
    EXPECT_EQ(loop.renders, 2);
    loop.on_tick = [&]
    {
        if (loop.ticks == 5)
            loop.Stop();
    };
    // The frame in which Stop is called still renders: ticks 4 and 5 add renders 3 and 4.
    loop.Run();
    EXPECT_EQ(loop.ticks, 5);
    EXPECT_EQ(loop.renders, 4);
}

TEST(FrameLoopOnSystemClock, CapPacesFrames)
{
    // Only a lower bound: waiting can make frames late on a busy machine, never early.
    TimedState loop;
    loop.frame_rate_cap = 60;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; i++)
        loop.RunFrame();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(4 * 16666));
}
