#include "levelcheck/interruption.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "foundation/crash_handlers.h"

namespace LevelCheck
{
    namespace
    {
        constexpr int interrupting_signals[] = {SIGINT, SIGTERM};

        // What the handler needs, all set before it is installed: it can make nothing itself (strsignal and the
        // formatting allocate, which is not async-signal-safe).
        struct PreparedLine
        {
            char text[128] = {};
            std::size_t size = 0;
        };
        PreparedLine interruption_lines[std::size(interrupting_signals)];
        InterruptionLine handler_line = InterruptionLine::written;
        void (*handler_end_work)() noexcept = nullptr;
        pid_t main_thread = 0;

        [[nodiscard]] pid_t ThreadId()
        {
            return pid_t(syscall(SYS_gettid));
        }

        void WriteToErrorStream(const char *text, std::size_t size)
        {
            while (size > 0)
            {
                const ssize_t written = write(STDERR_FILENO, text, size);
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    return;
                text += written;
                size -= std::size_t(written);
            }
        }

        void OnInterruption(int signal_number)
        {
            // On another thread the main thread's work goes on: the signal is passed on to the main thread, where the
            // handler interrupts that work, and this thread goes on as if nothing happened.
            if (ThreadId() != main_thread)
            {
                const int saved_errno = errno;
                syscall(SYS_tgkill, getpid(), main_thread, signal_number);
                errno = saved_errno;
                return;
            }
            if (handler_line == InterruptionLine::written)
            {
                for (std::size_t i = 0; i < std::size(interrupting_signals); i++)
                {
                    if (interrupting_signals[i] == signal_number)
                        WriteToErrorStream(interruption_lines[i].text, interruption_lines[i].size);
                }
            }
            if (handler_end_work)
                handler_end_work();

            // The signal again, with its default action: the process ends by it. It is held back while its handler
            // runs, so it is let through first.
            struct sigaction default_action = {};
            default_action.sa_handler = SIG_DFL;
            sigemptyset(&default_action.sa_mask);
            sigaction(signal_number, &default_action, nullptr);
            sigset_t this_signal;
            sigemptyset(&this_signal);
            sigaddset(&this_signal, signal_number);
            pthread_sigmask(SIG_UNBLOCK, &this_signal, nullptr);
            raise(signal_number);
            _exit(128 + signal_number);
        }

        [[nodiscard]] sigset_t InterruptingSignals()
        {
            sigset_t set;
            sigemptyset(&set);
            for (int signal_number : interrupting_signals)
                sigaddset(&set, signal_number);
            return set;
        }
    }

    void HandleInterruptions(InterruptionLine line, void (*end_work)() noexcept)
    {
        // Between the two installations the crash handlers' quiet end is in place: the signals wait it out.
        const DeferredInterruption deferred;
        InstallCrashHandlers(true);
        for (std::size_t i = 0; i < std::size(interrupting_signals); i++)
        {
            const std::string text = fmt::format("Interrupted by signal {} ({}).\n", interrupting_signals[i], strsignal(interrupting_signals[i]));
            interruption_lines[i].size = text.copy(interruption_lines[i].text, sizeof interruption_lines[i].text);
        }
        handler_line = line;
        handler_end_work = end_work;
        main_thread = ThreadId();

        struct sigaction action = {};
        action.sa_handler = OnInterruption;
        // Either signal waits while the handler runs for the other.
        action.sa_mask = InterruptingSignals();
        action.sa_flags = SA_RESTART;
        for (int signal_number : interrupting_signals)
            sigaction(signal_number, &action, nullptr);
    }

    DeferredInterruption::DeferredInterruption() noexcept
    {
        const sigset_t interrupting = InterruptingSignals();
        pthread_sigmask(SIG_BLOCK, &interrupting, &previous);
    }

    DeferredInterruption::~DeferredInterruption()
    {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
}
