/*
 * Reads a whole regular file into an owned block followed by a 0 byte, or wraps the caller's
 * memory, and gives NUL-terminated text on demand by moving a handle to an owned copy. Blocks are
 * held through a shared pointer to const Data, so copied handles see the same bytes and name.
 */
#include "foundation/readonly_data.h"

#include <cstdio>
#include <cstring>

#include <fmt/format.h>
#include <sys/stat.h>

#include "foundation/error.h"
#include "foundation/open_file.h"

namespace Stream
{
    namespace
    {
        // A block owning `size` bytes followed by a 0, all zero-filled.
        std::shared_ptr<ReadOnlyData::Data> OwningBlock(std::uint64_t size, std::string name)
        {
            auto ret = std::make_shared<ReadOnlyData::Data>();
            // The extra byte is value-initialized to 0, so every owning block is NUL-terminated,
            // and a zero-size file still gets a one-byte allocation.
            ret->storage = std::make_unique<std::uint8_t[]>(size + 1);
            ret->begin = ret->storage.get();
            ret->end = ret->begin + size;
            ret->nul_terminated = true;
            ret->name = std::move(name);
            return ret;
        }
    }

    ReadOnlyData::ReadOnlyData(const std::string &file_name) : ReadOnlyData(File(file_name)) {}
    ReadOnlyData::ReadOnlyData(const char *file_name) : ReadOnlyData(File(file_name)) {}

    ReadOnlyData ReadOnlyData::File(const std::string &path)
    {
        FileHandle file(OpenFile(path.c_str(), "rb"));
        if (!file)
            Error("Unable to open file `", path, "`.");

        // A directory opens too, and its size reads as 2^63-1: refuse everything that is not a regular file.
        struct stat info{};
        if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
            Error("Unable to read from file `", path, "`.");

        // With buffering off, the single fread below fills the block without a stdio buffer in
        // between.
        std::setbuf(file.get(), nullptr);
        std::fseek(file.get(), 0, SEEK_END);
        // ftell at the end gives the size; -1 or the stream's error flag means it could not be
        // found.
        long size = std::ftell(file.get());
        std::fseek(file.get(), 0, SEEK_SET);
        if (size == -1 || std::ferror(file.get()))
            Error("Unable to get size of file `", path, "`.");

        auto block = OwningBlock(std::uint64_t(size), path);
        // An empty file skips fread, which would return 0 for a zero size and count as a failure.
        if (size != 0 && std::fread(block->storage.get(), std::size_t(size), 1, file.get()) != 1)
            Error("Unable to read from file `", path, "`.");
        return ReadOnlyData(std::move(block));
    }

    ReadOnlyData ReadOnlyData::MemReference(const void *begin, const void *end)
    {
        auto block = std::make_shared<Data>();
        block->begin = static_cast<const std::uint8_t *>(begin);
        block->end = static_cast<const std::uint8_t *>(end);
        block->name = fmt::format("Reference to {} bytes at {}", block->end - block->begin, begin);
        return ReadOnlyData(std::move(block));
    }

    const std::string &ReadOnlyData::Name() const
    {
        static const std::string empty;
        return data ? data->name : empty;
    }

    namespace
    {
        bool EndsWithNul(const ReadOnlyData::Data &data)
        {
            // A referenced range whose last byte is 0 already holds its terminator, so CString
            // returns it as is.
            return data.nul_terminated || (data.end != data.begin && data.end[-1] == 0);
        }
    }

    const char *ReadOnlyData::CString()
    {
        if (!data)
            return "";
        if (!EndsWithNul(*data))
            *this = NulTerminatedCopy();
        return reinterpret_cast<const char *>(data->begin);
    }

    ReadOnlyData ReadOnlyData::NulTerminatedCopy() const
    {
        if (!data || EndsWithNul(*data))
            return *this;
        // The copy keeps the name, so errors still cite the same file or reference.
        auto block = OwningBlock(Size(), data->name);
        if (Size() > 0)
            std::memcpy(block->storage.get(), data->begin, Size());
        return ReadOnlyData(std::move(block));
    }
}
