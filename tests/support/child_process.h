// Child processes for tests: a program run to its end with its exit status and output collected, the test helper
// executable's scenarios, and a program left running in the background while the test acts on it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace TestSupport
{
    struct ChildResult
    {
        bool timed_out = false;
        bool terminated = false; // Sent SIGTERM because `terminate_when` said so.
        bool exited = false;   // Ended through exit; else killed by `signal`.
        int status = -1;
        int signal = 0;
        std::string out;
        std::string err;
    };

    constexpr int default_child_timeout_seconds = 240;

    struct ChildOptions
    {
        std::string working_directory = {}; // Empty: the test's own.
        // Then the child is killed. The limit only guards against a hang: a child that would end takes many times its
        // usual time on a busy machine, so the limit is far above it.
        int timeout_seconds = default_child_timeout_seconds;
        // Asked about every 100 ms while the child runs; once it answers true, the child gets SIGTERM.
        std::function<bool()> terminate_when = {};
    };

    // Runs `program` with `args`; extra `env` entries ("NAME=value") are added to the inherited environment,
    // replacing inherited entries of the same name, and an entry "NAME" alone removes the inherited one.
    ChildResult RunProgram(const std::string &program, const std::vector<std::string> &args,
        const std::vector<std::string> &env = {}, const ChildOptions &options = {});

#ifdef DELVINGER_TEST_CHILD
    // Runs a named scenario of this test program's helper executable: the one its folder's scenarios
    // (tests/children/<folder>_*.cpp) are built into, which the build names here.
    inline ChildResult RunScenario(const std::string &scenario, const std::vector<std::string> &env = {}, int timeout_seconds = default_child_timeout_seconds)
    {
        return RunProgram(DELVINGER_TEST_CHILD, {scenario}, env, {.timeout_seconds = timeout_seconds});
    }
#endif

    // How a background program ended.
    struct ProgramEnd
    {
        bool exited = false; // Ended through exit; else killed by `signal`.
        int status = -1;
        int signal = 0;
    };

    // A program started in the background, its standard output and error streams written to files. The test acts
    // on it while it runs and waits for its end with a time limit; a program still running when the object goes is
    // killed.
    class RunningProgram
    {
        pid_t pid = -1;
        std::optional<ProgramEnd> end;
        std::filesystem::path out_file, err_file;

      public:
        // The streams go to `output_prefix` followed by ".out" and ".err". An empty `working_directory`: the test's own.
        RunningProgram(const std::string &program, const std::vector<std::string> &args, const std::vector<std::string> &env,
            const std::filesystem::path &output_prefix, const std::string &working_directory = {});
        RunningProgram(const RunningProgram &) = delete;
        RunningProgram &operator=(const RunningProgram &) = delete;
        ~RunningProgram();

        [[nodiscard]] pid_t Pid() const {return pid;}
        // Sends `signal` unless the program has ended.
        void Signal(int signal);
        // The end, once the program has ended; empty while it runs.
        [[nodiscard]] std::optional<ProgramEnd> Ended();
        // Waits up to `timeout` for the end; empty when the program is still running then.
        [[nodiscard]] std::optional<ProgramEnd> WaitForEnd(std::chrono::milliseconds timeout);

        [[nodiscard]] std::string Out() const;
        [[nodiscard]] std::string Err() const;
    };
}
