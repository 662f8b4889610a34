// A temporary folder of this process's own, made fresh and removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace LevelCheck
{
    class TemporaryFolder
    {
        std::filesystem::path path;

      public:
        // Makes the folder `prefix` followed by six random characters in the system's temporary folder: $TMPDIR, or
        // /tmp when it is unset or empty. The name is new, not one that anyone can predict, and the folder is open to its
        // owner only, so that nothing anyone else made is ever used or removed. Raises an error when it can't be made,
        // which names TMPDIR when the folder was its.
        explicit TemporaryFolder(const std::string &prefix);
        TemporaryFolder(const TemporaryFolder &) = delete;
        TemporaryFolder &operator=(const TemporaryFolder &) = delete;
        ~TemporaryFolder();

        [[nodiscard]] const std::filesystem::path &Path() const {return path;}
    };
}
