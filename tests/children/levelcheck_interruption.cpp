// Scenarios for level-check's end on an interruption.
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

#include "levelcheck/interruption.h"
#include "tests/children/scenario.h"
#include "tests/support/wait_for.h"

namespace
{
    void SayWorkEnded() noexcept
    {
        const char text[] = "work ended\n";
        (void)!write(STDOUT_FILENO, text, sizeof text - 1);
    }

    [[nodiscard]] bool TerminationPendingHere()
    {
        sigset_t pending;
        sigpending(&pending);
        return sigismember(&pending, SIGTERM) == 1;
    }
}

// SIGTERM reaches another thread while the main thread defers interruptions: it is passed on to the main thread, where
// it waits until the scope ends, and only then ends the process.
TEST_CHILD_SCENARIO(interruption_on_another_thread_while_deferred)
{
    LevelCheck::HandleInterruptions(LevelCheck::InterruptionLine::written, SayWorkEnded);
    std::atomic<pid_t> other_thread = 0;
    std::thread([&] {
        other_thread = pid_t(syscall(SYS_gettid));
        for (;;)
            pause();
    }).detach();
    while (other_thread == 0)
        std::this_thread::yield();
    {
        const LevelCheck::DeferredInterruption deferred;
        syscall(SYS_tgkill, getpid(), other_thread.load(), SIGTERM);
        const bool passed_on = TestSupport::WaitFor(TerminationPendingHere, std::chrono::minutes(1), std::chrono::milliseconds(1));
        std::cout << (passed_on ? "waiting for the end of the scope\n" : "never passed on\n") << std::flush;
    }
    std::cout << "not ended at the end of the scope\n";
}
