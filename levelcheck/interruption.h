// Interruption: how level-check ends when SIGINT (Ctrl+C) or SIGTERM (a time limit, a stop) interrupts it. The game's
// crash handlers, which every file that includes foundation/error.h installs from its static initialiser, end the
// process at once with status 0 on these signals: the game's quiet quit. A tool whose status 0 means "nothing found"
// must never read as a success when it was stopped, at any moment from its start to its end, nor leave its search
// processes running, so level-check puts its own handler in their place before any of those initialisers runs.
#pragma once

#include <signal.h>

namespace LevelCheck
{
    // Whether the end of an interrupted process says so on the standard error stream.
    enum class InterruptionLine {written, left_out};

    // Installs the crash handlers (so that the installers of the files initialised later change nothing), then over
    // theirs this handler for SIGINT and SIGTERM, the two signals held back in between: from then on either ends this
    // process through it. It writes a line such as "Interrupted by signal 15 (Terminated)." on the standard error
    // stream unless `line` is left out, calls `end_work` (unless null), then ends the process by the signal itself with its
    // default action, so that whoever started it sees it ended by that signal (a shell shows the status 128 + the
    // signal's number). The handler runs on the thread that calls this, which must be the main thread: a thread that
    // the signal reaches passes it on to the main thread. So `end_work` never runs beside the main thread's own work;
    // it must do only async-signal-safe work.
    void HandleInterruptions(InterruptionLine line, void (*end_work)() noexcept);

    // For its lifetime, SIGINT and SIGTERM wait on the calling thread; on the main thread, the handler above runs at
    // the end of the scope. So what the scope makes and then undoes (a temporary folder, a child process and its entry
    // in a table the handler reads) is never left half made by the handler's end of the process.
    class DeferredInterruption
    {
        sigset_t previous;

      public:
        DeferredInterruption() noexcept;
        DeferredInterruption(const DeferredInterruption &) = delete;
        DeferredInterruption &operator=(const DeferredInterruption &) = delete;
        ~DeferredInterruption();

        // The calling thread's signal mask before the scope.
        [[nodiscard]] const sigset_t &Previous() const {return previous;}
    };
}
