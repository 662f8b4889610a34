/*
 * Checks that FpsCounter recounts ticks and frames per second only when the clock's whole second
 * changes, taking the counts from how far the window's tick and frame counters grew since the last
 * recount. ManualClock is installed through ClockScope, so the test moves time by setting ms.
 * ProcessEvents and SwapBuffers move the counters between updates. The window is created before
 * the counter is updated, because the counts come from it.
 */
#include <gtest/gtest.h>

#include "interface/clock.h"
#include "interface/fps_counter.h"
#include "interface/window.h"
#include "tests/support/test_window.h"

namespace
{
    // A clock whose milliseconds the test sets.
    struct ManualClock : Interface::ClockSource
    {
        std::uint32_t ms = 0;
        // ms feeds both the performance counter and the milliseconds, with a frequency of 1000, so
        // every reading of the clock gives the same time in milliseconds.
        std::uint64_t PerformanceCounter() override {return ms;}
        std::uint64_t PerformanceFrequency() override {return 1000;}
        std::uint32_t Milliseconds() override {return ms;}
        void Delay(std::uint32_t) override {}
    };

    struct ClockScope
    {
        explicit ClockScope(Interface::ClockSource &clock) {Interface::SetClockSource(&clock);}
        // Putting nullptr back on leaving stops later tests from reading a clock that has gone out
        // of scope.
        ~ClockScope() {Interface::SetClockSource(nullptr);}
    };
}

TEST(FpsCounter, RecountsOnceASecondFromTheWindowsCounters)
{
    Interface::Window window("Counted", ivec2(480, 270), Interface::FullscreenMode::windowed, TestSupport::ProgramWindowSettings());
    ManualClock clock;
    ClockScope scope(clock);
    FpsCounter counter;

    // The first update always recounts: the window starts with both counters at 1.
    clock.ms = 500;
    EXPECT_TRUE(counter.Update());
    EXPECT_EQ(counter.ticks_per_second, 1);
    EXPECT_EQ(counter.frames_per_second, 1);

    // Sixty pumps move the tick counter from 1 to 61, and forty-five swaps move the frame counter
    // from 1 to 46.
    for (int i = 0; i < 60; i++)
        window.ProcessEvents({});
    for (int i = 0; i < 45; i++)
        window.SwapBuffers();

    // Within the same second nothing changes.
    clock.ms = 999;
    EXPECT_FALSE(counter.Update());
    EXPECT_EQ(counter.ticks_per_second, 1);
    EXPECT_EQ(counter.frames_per_second, 1);

    // At 1000 ms the whole second goes from 0 to 1, so the counts are the growth since the recount
    // at 500 ms: 61 - 1 = 60 ticks and 46 - 1 = 45 frames.
    clock.ms = 1000;
    EXPECT_TRUE(counter.Update());
    EXPECT_EQ(counter.ticks_per_second, 60);
    EXPECT_EQ(counter.frames_per_second, 45);
    EXPECT_EQ(counter.last_second, 1u);
    // A second call within second 1 finds nothing new.
    EXPECT_FALSE(counter.Update());

    // A skipped second counts everything since the last recount.
    window.ProcessEvents({});
    // 3200 ms is second 3. Since the last recount there was one pump and no swap, so the counts
    // are 1 and 0, not spread over the two seconds that passed.
    clock.ms = 3200;
    EXPECT_TRUE(counter.Update());
    EXPECT_EQ(counter.ticks_per_second, 1);
    EXPECT_EQ(counter.frames_per_second, 0);
}
