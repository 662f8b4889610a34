// Preloaded (LD_PRELOAD) into a program by the tests of its interruption: sends the process SIGTERM right after the
// K-th installation of a SIGTERM handler (through `signal` or `sigaction`, neither the default action nor "ignore")
// has taken effect, K given by DELVINGER_SIGTERM_AT_INSTALL. So a test reaches the very moments at which a program's
// start changes what SIGTERM does, without guessing them by time: each K is one such moment. With
// DELVINGER_SIGTERM_ONLY_WITH=WORD, only in processes among whose arguments WORD is (a program started by the one under
// test inherits the preloading). Processes that do not take part run untouched.
#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace
{
    int signal_at_install = 0; // K; 0 in a process that takes no part.
    int installs = 0;

    // The C library passes the program's arguments to these functions.
    [[gnu::constructor]] void ReadSettings(int argc, char **argv, char **)
    {
        const char *at = std::getenv("DELVINGER_SIGTERM_AT_INSTALL");
        if (!at)
            return;
        if (const char *word = std::getenv("DELVINGER_SIGTERM_ONLY_WITH"))
        {
            bool found = false;
            for (int i = 1; i < argc; i++)
                found = found || std::strcmp(argv[i], word) == 0;
            if (!found)
                return;
        }
        signal_at_install = std::atoi(at);
    }

    [[nodiscard]] bool InstallsAHandler(int signal_number, void (*handler)(int))
    {
        return signal_number == SIGTERM && handler != SIG_DFL && handler != SIG_IGN;
    }

    void AfterInstall()
    {
        if (signal_at_install > 0 && ++installs == signal_at_install)
            raise(SIGTERM);
    }

    template <typename F>
    F Next(const char *name)
    {
        return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    }
}

extern "C" sighandler_t signal(int signal_number, sighandler_t handler)
{
    static const auto next = Next<sighandler_t (*)(int, sighandler_t)>("signal");
    const sighandler_t previous = next(signal_number, handler);
    if (previous != SIG_ERR && InstallsAHandler(signal_number, handler))
        AfterInstall();
    return previous;
}

extern "C" int sigaction(int signal_number, const struct sigaction *action, struct sigaction *previous)
{
    static const auto next = Next<int (*)(int, const struct sigaction *, struct sigaction *)>("sigaction");
    const int result = next(signal_number, action, previous);
    if (result == 0 && action && InstallsAHandler(signal_number, action->sa_handler))
        AfterInstall();
    return result;
}
