/*
 * Creates a uniquely named folder under the system temporary directory, writes files into it by
 * relative path and removes it whole on destruction; ReadWholeFile returns a file's bytes
 * unchanged.
 */
#include "tests/support/temp_dir.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <stdlib.h>

namespace TestSupport
{
    TempDir::TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "delvinger-test-XXXXXX").string();
        // mkdtemp replaces the six X in place, so pattern then holds the created folder's name.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }

    TempDir::~TempDir()
    {
        // Errors are dropped so the destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::filesystem::path TempDir::Write(const std::string &relative, const std::string &contents) const
    {
        std::filesystem::path full = path / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << contents;
        return full;
    }

    std::string ReadWholeFile(const std::filesystem::path &path)
    {
        // A file that cannot be opened gives an empty string.
        std::ifstream file(path, std::ios::binary);
        std::stringstream ss;
        ss << file.rdbuf();
        return ss.str();
    }
}
