// A temporary folder removed with everything in it when the test ends, and a working directory held for a scope.
#pragma once

#include <filesystem>
#include <string>

namespace TestSupport
{
    class TempDir
    {
        std::filesystem::path path;

      public:
        TempDir();
        TempDir(const TempDir &) = delete;
        TempDir &operator=(const TempDir &) = delete;
        ~TempDir();

        [[nodiscard]] const std::filesystem::path &Path() const {return path;}
        // Writes `contents` to the file at `relative` (creating folders), returns its full path.
        std::filesystem::path Write(const std::string &relative, const std::string &contents) const;
    };

    [[nodiscard]] std::string ReadWholeFile(const std::filesystem::path &path);

    // Makes `path` the working directory for its lifetime, then goes back to the one before.
    class ScopedWorkingDirectory
    {
        std::filesystem::path previous = std::filesystem::current_path();

      public:
        explicit ScopedWorkingDirectory(const std::filesystem::path &path) {std::filesystem::current_path(path);}
        ScopedWorkingDirectory(const ScopedWorkingDirectory &) = delete;
        ScopedWorkingDirectory &operator=(const ScopedWorkingDirectory &) = delete;
        ~ScopedWorkingDirectory() {std::filesystem::current_path(previous);}
    };
}
