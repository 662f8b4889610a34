// A save on a file system without locks, in the folder DELVINGER_TEST_DIR.
#include <cstdlib>
#include <exception>
#include <iostream>

#include <unistd.h>

#include "foundation/error.h"
#include "foundation/replace_file.h"
#include "tests/children/scenario.h"
#include "tests/support/without_file_locks.h"

TEST_CHILD_SCENARIO(replace_file_without_locks)
{
    if (chdir(std::getenv("DELVINGER_TEST_DIR")) != 0 || !TestSupport::DenyFileLocks())
        ExitProgram(3);
    try
    {
        ReplaceFile("saved.txt", "new");
        std::cout << "saved" << std::endl;
    }
    catch (const std::exception &e)
    {
        std::cout << e.what() << std::endl;
    }
}
