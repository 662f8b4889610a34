// Runs the test helper executable as a child process and collects its exit status and output.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

    struct ChildOptions
    {
        std::string working_directory = {}; // Empty: the test's own.
        int timeout_seconds = 30;      // Then the child is killed.
        // Asked about every 100 ms while the child runs; once it answers true, the child gets SIGTERM.
        std::function<bool()> terminate_when = {};
    };

    // Runs `program` with `args`; extra `env` entries ("NAME=value") are added to the inherited environment,
    // replacing inherited entries of the same name.
    ChildResult RunProgram(const std::string &program, const std::vector<std::string> &args,
        const std::vector<std::string> &env = {}, const ChildOptions &options = {});

    // Runs a named scenario of the test helper executable.
    ChildResult RunScenario(const std::string &scenario, const std::vector<std::string> &env = {}, int timeout_seconds = 30);
}
