// What the fuzzing harnesses share: the one expected answer to bad input, the check that reports what no sanitizer
// sees, and the ways a harness hands its bytes to a reader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "foundation/input_stream.h"

namespace Fuzz
{
    // Runs `read` and tells whether it succeeded. The system's own error, the plain `std::runtime_error` that `Error`
    // raises, is the expected answer to bad input; any other exception escapes to libFuzzer (or to the replay) and
    // ends the process as a finding.
    template <typename F>
    bool Succeeds(F &&read)
    {
        try
        {
            read();
            return true;
        }
        catch (const std::runtime_error &e)
        {
            if (typeid(e) != typeid(std::runtime_error))
                throw;
            return false;
        }
    }

    // Reports a broken promise that no sanitizer sees, such as a value that changes when written and read back.
    [[noreturn]] inline void Fail(const std::string &message)
    {
        std::fprintf(stderr, "FINDING: %s\n", message.c_str());
        std::abort();
    }

    // As deep as the level loader lets JSON nest.
    constexpr int json_nesting_limit = 32;

    // The input as NUL-terminated text, in a block of exactly that size, so that a read past the terminator is seen.
    inline std::unique_ptr<char[]> TerminatedText(const std::uint8_t *data, std::size_t size)
    {
        auto ret = std::make_unique<char[]>(size + 1);
        std::memcpy(ret.get(), data, size);
        ret[size] = '\0';
        return ret;
    }

    // A stream that reads the input as a file is read, through a reader and two small cached segments, so reads that
    // straddle segments are exercised; a memory stream would skip that path. The reader checks the stream keeps to
    // its side of the contract.
    inline Stream::Input BufferedInput(const std::uint8_t *data, std::size_t size)
    {
        constexpr Stream::capacity_t segment_capacity{64};
        return Stream::Input("input", size, [data, size](Stream::Input &, std::uint64_t offset, std::uint64_t count, std::uint8_t *dest)
        {
            if (count == 0 || offset >= size || count > size - offset)
                Fail("The input stream asked its reader for bytes outside the input.");
            std::memcpy(dest, data + offset, count);
        }, segment_capacity);
    }

    // While it lives, the working directory is a temporary folder of the process's own (made on first use, removed at
    // exit), for readers that open their files by a path relative to it. The previous working directory comes back
    // afterwards, so the paths libFuzzer and the replay were given keep naming the same files.
    class InTemporaryFolder
    {
        std::filesystem::path previous = std::filesystem::current_path();

        static const std::filesystem::path &Folder()
        {
            static const struct Owned
            {
                std::filesystem::path path;
                Owned()
                {
                    std::string pattern = (std::filesystem::temp_directory_path() / "delvinger-fuzz-XXXXXX").string();
                    if (!mkdtemp(pattern.data()))
                        Fail("Unable to create a temporary folder.");
                    path = pattern;
                }
                ~Owned()
                {
                    std::error_code ignored;
                    std::filesystem::remove_all(path, ignored);
                }
            } folder;
            return folder.path;
        }

      public:
        InTemporaryFolder() {std::filesystem::current_path(Folder());}
        InTemporaryFolder(const InTemporaryFolder &) = delete;
        InTemporaryFolder &operator=(const InTemporaryFolder &) = delete;
        ~InTemporaryFolder() {std::filesystem::current_path(previous);}
    };

    inline void WriteFile(const std::string &path, const std::uint8_t *data, std::size_t size)
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(data), std::streamsize(size));
        if (!file.flush())
            Fail("Unable to write `" + path + "`.");
    }
}
