// Scenarios for signals and uncaught exceptions.
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>

#include <sys/mman.h>

#include "foundation/error.h"
#include "foundation/message_box.h"
#include "tests/children/scenario.h"

TEST_CHILD_SCENARIO(signal_segv)
{
    // A page that may not be touched: a real fault that the sanitizers do not intercept first.
    void *page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int *>(page) = 1;
}

TEST_CHILD_SCENARIO(signal_fpe)
{
    std::raise(SIGFPE);
}

TEST_CHILD_SCENARIO(signal_ill)
{
    std::raise(SIGILL);
}

TEST_CHILD_SCENARIO(signal_abrt)
{
    std::abort();
}

TEST_CHILD_SCENARIO(signal_int)
{
    std::raise(SIGINT);
}

TEST_CHILD_SCENARIO(signal_term)
{
    std::raise(SIGTERM);
}

namespace
{
    struct SaysGoodbyeAtExit
    {
        ~SaysGoodbyeAtExit() {std::cerr << "destroyed at exit";}
    };
}

// The termination signal ends the process at once: at-exit work, which could wait forever on a lock the
// interrupted code holds, does not run.
TEST_CHILD_SCENARIO(signal_term_skips_work_at_exit)
{
    static SaysGoodbyeAtExit goodbye;
    std::raise(SIGTERM);
}

TEST_CHILD_SCENARIO(signal_unknown)
{
    OnSignal(SIGUSR1);
}

TEST_CHILD_SCENARIO(uncaught_error)
{
    Error("Unable to open file `", "x.txt", "`.");
}

TEST_CHILD_SCENARIO(uncaught_logic_error)
{
    throw std::logic_error("Broken rule.");
}

TEST_CHILD_SCENARIO(uncaught_non_standard)
{
    throw 42;
}

TEST_CHILD_SCENARIO(terminate_without_exception)
{
    std::terminate();
}

namespace
{
    struct CrashesAtExit
    {
        ~CrashesAtExit() {std::raise(SIGSEGV);}
    };
}

TEST_CHILD_SCENARIO(signal_while_exiting_after_hard_error)
{
    static CrashesAtExit crashes_at_exit;
    HardError("First.");
}

// The handlers put back by hand only when asked to reinstall.
TEST_CHILD_SCENARIO(reinstall_once_keeps_default)
{
    std::signal(SIGTERM, SIG_DFL);
    InstallCrashHandlers(true);
    std::raise(SIGTERM);
}

TEST_CHILD_SCENARIO(reinstall_forced)
{
    std::signal(SIGTERM, SIG_DFL);
    InstallCrashHandlers(false);
    std::raise(SIGTERM);
}
