// OpenFile: opens a file named by UTF-8 text, and the owning handle that closes it.
#pragma once

#include <cstdio>
#include <memory>

// Returns the C library's handle of the file, or null when it cannot be opened.
[[nodiscard]] std::FILE *OpenFile(const char *path, const char *mode);

struct FileCloser
{
    void operator()(std::FILE *file) const {std::fclose(file);}
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;
