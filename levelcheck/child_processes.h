// Programs run as child processes all at once, each with its standard output collected, so that a long search uses
// several processor cores. Every child is a fresh execution of a program: a bare copy of this process would inherit
// locks held by its other threads (the sound mixer's, the software renderer's) that no thread would ever release.
#pragma once

#include <string>
#include <vector>

namespace LevelCheck
{
    // Runs `program` once for each list of `arguments`, all at once, in this process's working directory and
    // environment, and returns their standard outputs in the same order. The children's error streams are this
    // process's. Waits for every child, then raises an error when one could not be started, ended by a signal or ended
    // with a status other than 0; the error calls a child "the `what` K of N".
    [[nodiscard]] std::vector<std::string> RunChildProcesses(const std::string &program,
        const std::vector<std::vector<std::string>> &arguments, const std::string &what);
}
