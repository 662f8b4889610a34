/*
 * Runs a named scenario in a child process and checks that SIGTERM ends it by the signal itself,
 * not by an exit, with the interruption message on standard error.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/child_process.h"

TEST(Interruption, ASignalOnAnotherThreadWaitsForTheMainThreadsDeferredScope)
{
    const TestSupport::ChildResult result = TestSupport::RunScenario("interruption_on_another_thread_while_deferred");
    EXPECT_FALSE(result.exited) << result.status;
    EXPECT_EQ(result.signal, SIGTERM);
    // Both lines are out, so the process ended by the signal only after its work had printed that
    // it ended.
    EXPECT_EQ(result.out, "waiting for the end of the scope\nwork ended\n");
    EXPECT_EQ(result.err, "Interrupted by signal 15 (Terminated).\n");
}
