// Child processes that share out a search: every child's output comes back in order, and a child that does not end
// well fails the whole, never passing for one that found nothing, and ends the others.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "levelcheck/child_processes.h"

namespace
{
    using Arguments = std::vector<std::vector<std::string>>;

    [[nodiscard]] std::vector<std::string> RunShells(const std::vector<std::string> &scripts)
    {
        Arguments arguments;
        for (const std::string &script : scripts)
            arguments.push_back({"-c", script});
        return LevelCheck::RunChildProcesses("/bin/sh", arguments, "search process");
    }
}

TEST(ChildProcesses, CollectEveryOutputInOrder)
{
    // The first child ends last, so the order is the arguments', not the ends'.
    const std::vector<std::string> texts = RunShells({"sleep 0.2; printf 'one\\n'", "printf 'two'", "", "head -c 100000 /dev/zero"});
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "one\n");
    EXPECT_EQ(texts[1], "two");
    EXPECT_EQ(texts[2], "");
    EXPECT_EQ(texts[3], std::string(100000, '\0'));
}

TEST(ChildProcesses, AChildThatDoesNotEndWellFailsTheWhole)
{
    struct Case
    {
        std::vector<std::string> scripts;
        std::string error;
    };
    for (const Case &c : std::vector<Case>{
        {{"printf found", "kill -KILL $$"}, "The search process 2 of 2 ended by signal 9 (Killed)."},
        {{"kill -SEGV $$", "exit 0", "exit 0"}, "The search process 1 of 3 ended by signal 11 (Segmentation fault)."},
        {{"printf found", "printf 'half of it'; exit 1"}, "The search process 2 of 2 failed with status 1."},
        // Not a report that it found nothing: SIGTERM is a signal like any other.
        {{"kill -TERM $$", "exit 0"}, "The search process 1 of 2 ended by signal 15 (Terminated)."},
        // The first failure to come names the child, whichever it is; the others, no use any more, are ended rather
        // than waited for (else these would not end for a long time).
        {{"exit 3", "exec sleep 1000"}, "The search process 1 of 2 failed with status 3."},
        {{"exec sleep 1000", "exit 3"}, "The search process 2 of 2 failed with status 3."},
    })
    {
        try
        {
            (void)RunShells(c.scripts);
            ADD_FAILURE() << c.error;
        }
        catch (const std::runtime_error &e)
        {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }

    try
    {
        (void)LevelCheck::RunChildProcesses("/nonexistent/level-check", Arguments{{"--share", "1/2"}, {"--share", "2/2"}}, "search process");
        ADD_FAILURE() << "A missing program started.";
    }
    catch (const std::runtime_error &e)
    {
        EXPECT_EQ(std::string(e.what()), "Unable to start the search process 1 of 2: No such file or directory.");
    }
}
