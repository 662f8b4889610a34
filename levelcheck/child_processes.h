// Programs run as child processes all at once, each with its standard output collected, so that a long search uses
// several processor cores. Every child is a fresh execution of a program: a bare copy of this process would inherit
// locks held by its other threads (the sound mixer's, the software renderer's) that no thread would ever release, so
// the copy that fork makes takes no lock before it executes the program.
// No child outlives the work it was started for: not a failure of another child, not an interruption (see
// `EndRunningChildProcesses`), not the end of this process, however it ends.
#pragma once

#include <string>
#include <vector>

namespace LevelCheck
{
    // Runs `program` once for each list of `arguments`, all at once, in this process's working directory and
    // environment, and returns their standard outputs in the same order. The children's error streams are this
    // process's. Waits for the children in the order they end, until all have ended with status 0 or one could not be
    // started, ended by a signal or ended with another status: then it ends the others with SIGTERM, waits for their
    // ends and raises an error that calls the first one "the `what` K of N".
    // The kernel sends each child SIGTERM when the thread that called this ends, as it does when the whole process
    // ends, even by SIGKILL; a child that finds this process gone before it could ask for that never starts the
    // program. So call it on a thread that lasts as long as its work: the main thread. One call at a time.
    [[nodiscard]] std::vector<std::string> RunChildProcesses(const std::string &program,
        const std::vector<std::vector<std::string>> &arguments, const std::string &what);

    // Sends SIGTERM to every child of the call of `RunChildProcesses` under way and waits for their ends; nothing when
    // no call is under way. Async-signal-safe: it is the work that the handler of an interrupting signal does
    // (levelcheck/interruption.h) before it ends the process, on the thread that called `RunChildProcesses`, whose
    // call must not go on afterwards.
    void EndRunningChildProcesses() noexcept;
}
