/*
 * Checks the process-wide crash handlers. The first test checks that handlers for six signals and
 * for std::terminate are installed before any test runs. The other tests run named scenarios in
 * child processes and compare the exit status and standard error text that each kind of crash
 * leaves. The expected text is the fallback printed when no message box can be shown.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <exception>

#include "foundation/error.h"
#include "tests/support/child_process.h"

TEST(CrashHandlers, InstalledBeforeMain)
{
    for (int signal_number : {SIGSEGV, SIGABRT, SIGINT, SIGTERM, SIGFPE, SIGILL})
    {
        SCOPED_TRACE(signal_number);
        struct sigaction action{};
        ASSERT_EQ(sigaction(signal_number, nullptr, &action), 0);
        // Compares with OnSignal itself, so any other handler for these signals fails the test.
        EXPECT_EQ(action.sa_handler, &OnSignal);
    }
    EXPECT_EQ(std::get_terminate(), &OnTerminate);
}

TEST(CrashHandlers, StatusAndStandardErrorText)
{
    struct Case {const char *scenario; int status; std::string message;};
    for (const Case &c : {
        // Faults, uncaught exceptions and a bare terminate exit with 1; SIGINT, SIGTERM and a
        // forced reinstallation exit with 0 and print nothing.
        Case{"signal_segv", 1, "Signal: Segmentation fault."},
        Case{"signal_fpe", 1, "Signal: Floating point exception."},
        Case{"signal_ill", 1, "Signal: Illegal instruction."},
        Case{"signal_abrt", 1, "Signal: Abort."},
        Case{"signal_unknown", 1, "Signal: Unknown."},
        Case{"signal_int", 0, ""},
        Case{"signal_term", 0, ""},
        Case{"reinstall_forced", 0, ""},
        Case{"uncaught_error", 1, "Exception:\nUnable to open file `x.txt`."},
        Case{"uncaught_logic_error", 1, "Exception:\nBroken rule."},
        Case{"uncaught_non_standard", 1, "Unknown exception."},
        Case{"terminate_without_exception", 1, "Terminated."},
        // The signal raised by a destructor during the first fatal exit shows nothing more.
        Case{"signal_while_exiting_after_hard_error", 1, "First."},
    })
    {
        SCOPED_TRACE(c.scenario);
        auto result = TestSupport::RunScenario(c.scenario);
        ASSERT_FALSE(result.timed_out);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, c.status);
        // An empty message means no output at all; otherwise the text sits inside the printed
        // fallback of the message box.
        EXPECT_EQ(result.err, c.message.empty() ? "" :
            "Unable to show a message box! Printing the content instead:\n### Error ###\nError: " + c.message + "\n");
    }
}

TEST(CrashHandlers, TerminationEndsAtOnceWithoutWorkAtExit)
{
    auto result = TestSupport::RunScenario("signal_term_skips_work_at_exit");
    ASSERT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

TEST(CrashHandlers, SecondInstallationOnlyWhenForced)
{
    // The child is ended by SIGTERM instead of exiting, unlike signal_term, which exits with 0
    // under the installed handler.
    auto result = TestSupport::RunScenario("reinstall_once_keeps_default");
    ASSERT_FALSE(result.timed_out);
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(result.signal, SIGTERM);
}
