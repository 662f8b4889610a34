#include "levelcheck/temporary_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "foundation/error.h"

namespace LevelCheck
{
    TemporaryFolder::TemporaryFolder(const std::string &prefix)
    {
        const std::filesystem::path parent = std::filesystem::temp_directory_path();
        // mkdtemp makes the folder with mode 0700 and never takes one that exists.
        std::string name = (parent / (prefix + "XXXXXX")).string();
        if (!mkdtemp(name.data()))
            Error("Unable to make a temporary folder in `", parent.string(), "`: ", std::strerror(errno), ".");
        path = name;
    }

    TemporaryFolder::~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}
