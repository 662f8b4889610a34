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
        // As other tools read it: an empty TMPDIR counts as none.
        const char *tmpdir = std::getenv("TMPDIR");
        const bool tmpdir_given = tmpdir && *tmpdir;
        const std::filesystem::path parent = tmpdir_given ? tmpdir : "/tmp";
        // mkdtemp makes the folder with mode 0700 and never takes one that exists.
        std::string name = (parent / (prefix + "XXXXXX")).string();
        if (!mkdtemp(name.data()))
        {
            const int error = errno;
            if (tmpdir_given)
                Error("Unable to make a temporary folder in `", parent.string(), "`, the folder that TMPDIR names: ", std::strerror(error), ".");
            Error("Unable to make a temporary folder in `", parent.string(), "`: ", std::strerror(error), ".");
        }
        path = name;
    }

    TemporaryFolder::~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}
