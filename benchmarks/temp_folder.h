// Bench::TempFolder: a folder of its own under the system's temporary folder, removed with all it holds at the end.
#pragma once

#include <filesystem>

namespace Bench
{
    class TempFolder
    {
        std::filesystem::path path;

      public:
        TempFolder();
        TempFolder(const TempFolder &) = delete;
        TempFolder &operator=(const TempFolder &) = delete;
        ~TempFolder();

        [[nodiscard]] const std::filesystem::path &Path() const {return path;}
    };
}
