// Runs the test helper executable as a child process and collects its exit status and output.
#pragma once

#include <string>
#include <vector>

namespace TestSupport
{
    struct ChildResult
    {
        bool timed_out = false;
        bool exited = false;   // Ended through exit; else killed by `signal`.
        int status = -1;
        int signal = 0;
        std::string out;
        std::string err;
    };

    // Runs `program` with `args`; extra `env` entries ("NAME=value") are added to the inherited environment,
    // replacing inherited entries of the same name.
    ChildResult RunProgram(const std::string &program, const std::vector<std::string> &args,
        const std::vector<std::string> &env = {}, int timeout_seconds = 30);

    // Runs a named scenario of the test helper executable.
    ChildResult RunScenario(const std::string &scenario, const std::vector<std::string> &env = {}, int timeout_seconds = 30);
}
