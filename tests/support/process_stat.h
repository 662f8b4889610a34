// What /proc/<pid>/stat tells of a running process: its state, its parent, the processor time it has used so far and
// when it started, for tests that watch programs they started.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace TestSupport
{
    struct ProcessStat
    {
        char state = 0; // 'Z' once it has ended and waits to be reaped.
        pid_t parent = 0;
        std::chrono::duration<double> processor_time{}; // User and system, all its threads together.
        unsigned long long start = 0; // In clock ticks after the system's start: tells it from a later one of its id.
    };

    // Empty when there is no such process.
    [[nodiscard]] std::optional<ProcessStat> ReadProcessStat(pid_t pid);
}
