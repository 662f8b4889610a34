/*
 * Starts test programs as child processes in two ways. RunProgram sends the child's standard
 * output and error into pipes and reads both until each reaches end of file or the deadline
 * passes, asking the caller's predicate along the way; it then reaps the child and returns the
 * output and how the child ended. RunningProgram sends the streams into two files and leaves the
 * child running. Its Ended reaps without blocking and caches the result in `end`, which Signal,
 * WaitForEnd and the destructor consult, so a reaped child is not signalled or waited on again.
 * Both share Spawn for the environment and descriptor setup and EndOf for decoding a wait status.
 */
#include "tests/support/child_process.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

extern char **environ;

namespace TestSupport
{
    namespace
    {
        // Starts `program` with the inherited environment plus `env`, its standard input from /dev/null and its
        // standard output and error on the given descriptors.
        pid_t Spawn(const std::string &program, const std::vector<std::string> &args, const std::vector<std::string> &env,
            const std::string &working_directory, int out_fd, int err_fd)
        {
            // The C library's getenv returns the first entry of a name, so a given entry must replace the inherited one.
            auto name_of = [](const std::string &entry) {return entry.substr(0, entry.find('='));};
            std::vector<std::string> env_strings;
            // An inherited entry is kept only when no given entry has its name; e.g. inherited
            // HOME=/root with given HOME=/tmp leaves only HOME=/tmp, and given HOME alone leaves
            // no HOME.
            for (char **e = environ; *e; e++)
            {
                std::string name = name_of(*e);
                if (std::none_of(env.begin(), env.end(), [&](const std::string &given) {return name_of(given) == name;}))
                    env_strings.push_back(*e);
            }
            // An entry without a value (a name alone) only removes the inherited one.
            std::copy_if(env.begin(), env.end(), std::back_inserter(env_strings), [](const std::string &given) {return given.find('=') != std::string::npos;});

            // argv[0] is the program path itself, then the arguments; the pointers point into the
            // caller's strings.
            std::vector<char *> argv{const_cast<char *>(program.c_str())};
            for (const auto &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            std::vector<char *> envp;
            // envp points into env_strings, so env_strings must not change after this loop.
            for (auto &e : env_strings)
                envp.push_back(e.data());
            envp.push_back(nullptr);

            // argv and envp are built before fork, so the child only makes system calls before
            // execve.
            pid_t pid = fork();
            if (pid < 0)
                throw std::runtime_error("fork failed");
            if (pid == 0)
            {
                dup2(out_fd, 1);
                dup2(err_fd, 2);
                // The originals are closed so the child keeps only its copies on 1 and 2.
                close(out_fd);
                close(err_fd);
                int devnull = open("/dev/null", O_RDONLY);
                dup2(devnull, 0);
                if (!working_directory.empty() && chdir(working_directory.c_str()) != 0)
                    _exit(127);
                execve(program.c_str(), argv.data(), envp.data());
                _exit(127);
            }
            return pid;
        }

        // A status that is neither an exit nor a signal death gives exited false and signal 0.
        [[nodiscard]] ProgramEnd EndOf(int wait_status)
        {
            ProgramEnd ret;
            if (WIFEXITED(wait_status))
            {
                ret.exited = true;
                ret.status = WEXITSTATUS(wait_status);
            }
            else if (WIFSIGNALED(wait_status))
            {
                ret.signal = WTERMSIG(wait_status);
            }
            return ret;
        }
    }

    ChildResult RunProgram(const std::string &program, const std::vector<std::string> &args,
        const std::vector<std::string> &env, const ChildOptions &options)
    {
        int out_pipe[2], err_pipe[2];
        // Close-on-exec keeps the read ends out of the child; dup2 clears the flag on the copies
        // made on 1 and 2, so those survive execve.
        if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        pid_t pid = Spawn(program, args, env, options.working_directory, out_pipe[1], err_pipe[1]);
        // The parent must drop its write ends, or reads would never see end of file while it still
        // held a writer.
        close(out_pipe[1]);
        close(err_pipe[1]);

        ChildResult result;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
        pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
        std::string *targets[2] = {&result.out, &result.err};
        int open_count = 2;
        while (open_count > 0)
        {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
            {
                result.timed_out = true;
                kill(pid, SIGKILL);
                break;
            }
            constexpr decltype(left) asking_interval_ms = 100;
            bool asking = options.terminate_when && !result.terminated;
            // While a predicate is set and has not fired, each wait is at most 100 ms; e.g. with
            // 5000 ms left poll waits 100, and after SIGTERM it waits all 5000.
            int ready = poll(fds, 2, int(asking ? std::min(left, asking_interval_ms) : left));
            // The predicate is asked after every poll, whether or not data arrived.
            if (asking && options.terminate_when())
            {
                result.terminated = true;
                kill(pid, SIGTERM);
            }
            // Zero (timeout) or a negative result such as EINTR loops back to check the deadline.
            if (ready <= 0)
                continue;
            for (int i = 0; i < 2; i++)
            {
                // A closed stream has fd -1, which poll also skips; POLLHUP and POLLERR are read
                // too, so their read returns 0 or -1 and closes the stream.
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[4096];
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0)
                {
                    targets[i]->append(buffer, std::size_t(n));
                }
                else
                {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    open_count--;
                }
            }
        }
        // Only streams left open by the timeout break remain here.
        for (auto &fd : fds)
            if (fd.fd >= 0)
                close(fd.fd);

        int wait_status = 0;
        // Blocks until the child ends, which follows the SIGKILL when the deadline passed.
        waitpid(pid, &wait_status, 0);
        ProgramEnd end = EndOf(wait_status);
        result.exited = end.exited;
        result.status = end.status;
        result.signal = end.signal;
        return result;
    }

    namespace
    {
        // An output file, closed in the test when the child has its copy.
        struct OutputFile
        {
            int fd;
            explicit OutputFile(const std::filesystem::path &path)
                : fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
            {
                if (fd < 0)
                    throw std::runtime_error("unable to create " + path.string());
            }
            OutputFile(const OutputFile &) = delete;
            OutputFile &operator=(const OutputFile &) = delete;
            ~OutputFile() {close(fd);}
        };
    }

    RunningProgram::RunningProgram(const std::string &program, const std::vector<std::string> &args,
        const std::vector<std::string> &env, const std::filesystem::path &output_prefix, const std::string &working_directory)
        : out_file(output_prefix.string() + ".out"), err_file(output_prefix.string() + ".err")
    {
        // The files are closed again at the end of this constructor; the child keeps its own
        // copies on 1 and 2.
        OutputFile out(out_file), err(err_file);
        pid = Spawn(program, args, env, working_directory, out.fd, err.fd);
    }

    RunningProgram::~RunningProgram()
    {
        // Only a child not yet reaped is killed, then waited for so that none is left behind.
        if (!Ended())
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    void RunningProgram::Signal(int signal)
    {
        if (!Ended())
            kill(pid, signal);
    }

    std::optional<ProgramEnd> RunningProgram::Ended()
    {
        int wait_status = 0;
        // WNOHANG gives 0 while the child runs; once reaped, the cached end answers every later
        // call.
        if (!end && waitpid(pid, &wait_status, WNOHANG) == pid)
            end = EndOf(wait_status);
        return end;
    }

    std::optional<ProgramEnd> RunningProgram::WaitForEnd(std::chrono::milliseconds timeout)
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        // Looks every 20 ms; e.g. a 100 ms timeout gives about five looks, and the result is
        // whatever Ended cached.
        while (!Ended() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return end;
    }

    std::string RunningProgram::Out() const
    {
        // The file as written so far; a running child may still add to it.
        return ReadWholeFile(out_file);
    }

    std::string RunningProgram::Err() const
    {
        return ReadWholeFile(err_file);
    }
}
