// Work shared out to child processes forked from this one, so that a long search uses several processor cores. Each
// child starts with a copy of everything the parent holds, does its part and hands back text; it never returns into
// the parent's code and ends without the parent's exit handlers.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace LevelCheck
{
    // Runs `part(index)` for every index from 0 to `count` - 1, each in a child process of its own, all at once, and
    // returns their texts in the order of the indices. Raises an error when a process cannot be started, or with the
    // message of a part that raised one.
    [[nodiscard]] std::vector<std::string> RunInChildProcesses(int count, const std::function<std::string(int index)> &part);
}
