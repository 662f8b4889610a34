// Games raising the saved progress in the folder DELVINGER_TEST_DIR: two at the same time, or one on a file system
// without locks.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include <unistd.h>

#include "foundation/error.h"
#include "game/progress.h"
#include "tests/children/scenario.h"
#include "tests/support/without_file_locks.h"

namespace
{
    void EnterTheTestFolder()
    {
        if (chdir(std::getenv("DELVINGER_TEST_DIR")) != 0)
            ExitProgram(3);
    }

    // Once the scenario `partner` has started too, raises the progress DELVINGER_TEST_RAISES times, to `first`,
    // `first + step` and so on, reading the saved level back after each raise; then says how often it was below the
    // one read before (the progress went back) and below the level just raised to (the raise was lost).
    void RaiseAgainAndAgain(const std::string &name, const std::string &partner, int first, int step)
    {
        EnterTheTestFolder();
        std::ofstream(name + ".ready").close();
        while (!std::filesystem::exists(partner + ".ready"))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        const int raises = std::atoi(std::getenv("DELVINGER_TEST_RAISES"));
        int read_before = 0, went_back = 0, lost = 0;
        for (int i = 0; i < raises; i++)
        {
            const int level = first + i * step;
            Progress::RaiseTo(level);
            const int saved = Progress::Load();
            went_back += saved < read_before;
            lost += saved < level;
            read_before = saved;
        }
        std::cout << raises << " raises; the progress went back " << went_back << " times, a raise was lost " << lost
            << " times" << std::endl;
    }
}

TEST_CHILD_SCENARIO(progress_raised_from_1001)
{
    RaiseAgainAndAgain("from_1001", "to_1", 1001, 1);
}

TEST_CHILD_SCENARIO(progress_raised_to_1)
{
    RaiseAgainAndAgain("to_1", "from_1001", 1, 0);
}

TEST_CHILD_SCENARIO(progress_raised_without_locks)
{
    EnterTheTestFolder();
    if (!TestSupport::DenyFileLocks())
        ExitProgram(3);
    Progress::RaiseTo(3);
    Progress::RaiseTo(1);
    std::cout << Progress::Load() << std::endl;
}
