#include "levelcheck/child_processes.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "foundation/error.h"
#include "levelcheck/interruption.h"

extern char **environ;

namespace LevelCheck
{
    namespace
    {
        struct CloseFile
        {
            void operator()(std::FILE *file) const {std::fclose(file);}
        };
        using File = std::unique_ptr<std::FILE, CloseFile>;

        // The children of the call of `RunChildProcesses` under way, a slot each: the child's process id from its start
        // until it is reaped, 0 before and after. `EndRunningChildProcesses` reads them from a signal handler on the
        // calling thread, so they are changed only while the interrupting signals wait (`DeferredInterruption`): the
        // handler never finds a child started but not in its slot, nor the id of one already reaped, which the system
        // may have given to another process since.
        std::atomic<std::atomic<pid_t> *> running_slots = nullptr;
        std::atomic<std::size_t> running_slot_count = 0;

        // Waits for the end of the child `pid`, which must have ended or been sent a signal that ends it.
        [[nodiscard]] int Reap(pid_t pid) noexcept
        {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
                continue;
            return status;
        }

        // The child's side of `Children::Start`, between fork and exec: only async-signal-safe calls, since the other
        // threads of the copied process may have held any lock at the fork. On failure, the error number goes to
        // `report` for the parent.
        [[noreturn]] void ExecuteChild(const char *program, char *const argv[], int out, int report, pid_t parent, const sigset_t &mask)
        {
            // Until the exec this is a copy of the parent, with its handlers: an interrupting signal must end this
            // process as it ends the program, not run the parent's handler here.
            struct sigaction default_action = {};
            default_action.sa_handler = SIG_DFL;
            sigemptyset(&default_action.sa_mask);
            sigaction(SIGINT, &default_action, nullptr);
            sigaction(SIGTERM, &default_action, nullptr);
            int error = 0;
            // SIGTERM when the parent ends, kept across the exec. A parent that ended before the request sends
            // nothing: then this process, given to another parent, ends at once.
            if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
                error = errno;
            else if (getppid() != parent)
                _exit(127);
            else if (dup2(out, STDOUT_FILENO) < 0)
                error = errno;
            else
            {
                pthread_sigmask(SIG_SETMASK, &mask, nullptr);
                execve(program, argv, environ);
                error = errno;
            }
            while (write(report, &error, sizeof error) < 0 && errno == EINTR)
                continue;
            _exit(127);
        }

        // The children of one call: a slot each (see `running_slots`). Any still running when the object goes is ended
        // and waited for.
        class Children
        {
            std::size_t count;
            std::unique_ptr<std::atomic<pid_t>[]> slots;

            // Waits for the end of the child in slot `index` (ended or sent a signal that ends it), then reaps it and
            // empties its slot at one go for the handler. The wait leaves the child unreaped (WNOWAIT), so that an
            // interruption is not held back while it lasts.
            int ReapSlot(std::size_t index) noexcept
            {
                siginfo_t info = {};
                while (waitid(P_PID, id_t(slots[index].load()), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR)
                    continue;
                const DeferredInterruption deferred;
                const int status = Reap(slots[index]);
                slots[index] = 0;
                return status;
            }

          public:
            explicit Children(std::size_t count) : count(count), slots(std::make_unique<std::atomic<pid_t>[]>(count))
            {
                const DeferredInterruption deferred;
                running_slot_count = count;
                running_slots = slots.get();
            }
            Children(const Children &) = delete;
            Children &operator=(const Children &) = delete;
            ~Children()
            {
                EndAll();
                const DeferredInterruption deferred;
                running_slots = nullptr;
                running_slot_count = 0;
            }

            // Starts `program` with `arguments` in slot `index`, its standard output written to `out`. 0, or the
            // number of the error that kept it from starting.
            [[nodiscard]] int Start(std::size_t index, const std::string &program, const std::vector<std::string> &arguments, std::FILE *out)
            {
                std::vector<std::string> words = {program};
                words.insert(words.end(), arguments.begin(), arguments.end());
                std::vector<char *> argv;
                for (std::string &word : words)
                    argv.push_back(word.data());
                argv.push_back(nullptr);
                // The exec closes the child's end of the report pipe: the parent reads nothing once the program runs.
                int report[2];
                if (pipe2(report, O_CLOEXEC) != 0)
                    return errno;

                const pid_t parent = getpid();
                pid_t child = -1;
                int fork_error = 0;
                {
                    const DeferredInterruption deferred;
                    child = fork();
                    if (child == 0)
                        ExecuteChild(program.c_str(), argv.data(), fileno(out), report[1], parent, deferred.Previous());
                    if (child > 0)
                        slots[index] = child;
                    else
                        fork_error = errno;
                }
                close(report[1]);
                int error = 0;
                ssize_t size = 0;
                if (child > 0)
                {
                    while ((size = read(report[0], &error, sizeof error)) < 0 && errno == EINTR)
                        continue;
                }
                close(report[0]);
                if (child < 0)
                    return fork_error;
                if (size == sizeof error)
                {
                    (void)ReapSlot(index);
                    return error;
                }
                return 0;
            }

            [[nodiscard]] bool AnyRunning() const
            {
                for (std::size_t i = 0; i < count; i++)
                {
                    if (slots[i] != 0)
                        return true;
                }
                return false;
            }

            // Waits until a child ends; its slot and wait status. Only while one runs.
            [[nodiscard]] std::pair<std::size_t, int> WaitForAnEnd()
            {
                // No call waits for the first of several given children; so each is asked in turn, its end left to be
                // reaped with its slot (WNOWAIT), with a short rest between rounds.
                for (;;)
                {
                    for (std::size_t i = 0; i < count; i++)
                    {
                        const pid_t pid = slots[i];
                        if (pid == 0)
                            continue;
                        siginfo_t info = {};
                        if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR)
                            Error("Unable to wait for a child process: ", std::strerror(errno), ".");
                        if (info.si_pid == pid)
                            return {i, ReapSlot(i)};
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }

            // Sends SIGTERM to every child still running and waits for their ends.
            void EndAll() noexcept
            {
                for (std::size_t i = 0; i < count; i++)
                {
                    if (const pid_t pid = slots[i])
                        kill(pid, SIGTERM);
                }
                for (std::size_t i = 0; i < count; i++)
                {
                    if (slots[i] != 0)
                        (void)ReapSlot(i);
                }
            }
        };

        [[nodiscard]] std::string ReadAll(std::FILE *file)
        {
            std::string text;
            std::rewind(file);
            char buffer[4096];
            for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                text.append(buffer, count);
            return text;
        }
    }

    std::vector<std::string> RunChildProcesses(const std::string &program, const std::vector<std::vector<std::string>> &arguments,
        const std::string &what)
    {
        const std::size_t count = arguments.size();
        Children children(count);
        // A file rather than a pipe each, so that no child waits for the parent to read while it waits for another.
        std::vector<File> outputs;
        std::string failure;
        for (std::size_t i = 0; i < count; i++)
        {
            File out(std::tmpfile());
            const int error = out ? children.Start(i, program, arguments[i], out.get()) : errno;
            if (error != 0)
            {
                failure = Str("Unable to start the ", what, " ", i + 1, " of ", count, ": ", std::strerror(error), ".");
                break;
            }
            outputs.push_back(std::move(out));
        }

        while (failure.empty() && children.AnyRunning())
        {
            const auto [i, status] = children.WaitForAnEnd();
            if (WIFSIGNALED(status))
                failure = Str("The ", what, " ", i + 1, " of ", count, " ended by signal ", WTERMSIG(status), " (", strsignal(WTERMSIG(status)), ").");
            else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                failure = Str("The ", what, " ", i + 1, " of ", count, " failed with status ", WEXITSTATUS(status), ".");
        }
        // The others are no use after a failure.
        children.EndAll();
        if (!failure.empty())
            Error(failure);

        std::vector<std::string> texts;
        for (const File &out : outputs)
            texts.push_back(ReadAll(out.get()));
        return texts;
    }

    void EndRunningChildProcesses() noexcept
    {
        std::atomic<pid_t> *const slots = running_slots;
        if (!slots)
            return;
        const std::size_t count = running_slot_count;
        for (std::size_t i = 0; i < count; i++)
        {
            if (const pid_t pid = slots[i])
                kill(pid, SIGTERM);
        }
        for (std::size_t i = 0; i < count; i++)
        {
            if (const pid_t pid = slots[i])
                (void)Reap(pid);
        }
    }
}
