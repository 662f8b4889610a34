/*
 * Implements a buffered output stream that gathers bytes in its own block and hands them to a
 * sink, here one writing to a file opened in the chosen save mode. WriteBytes fills the buffer,
 * flushes it when full, and passes anything too large for it straight to the sink. The destructor
 * flushes whatever remains. Moves swap all state, and a stream without a buffer counts as null.
 */
#include "foundation/output_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/error.h"

namespace Stream
{
    Output::FileSink::FileSink(FileHandle file) : file(std::move(file)) {}

    void Output::FileSink::operator()(Output &output, const std::uint8_t *bytes, std::uint64_t count) const
    {
        // Writes one item of `count` bytes, so any short write counts as failure; the stream never
        // calls its sink with zero bytes.
        if (std::fwrite(bytes, count, 1, file.get()) != 1)
            Error(output.GetExceptionPrefix(), "Unable to write to file.");
    }

    Output::Output(std::string name, Sink sink, capacity_t capacity)
        // A zero capacity would leave no room for even one byte; one byte keeps every write in bounds.
        : capacity(std::max(std::uint64_t(capacity), std::uint64_t(1))), sink(std::move(sink)), name(std::move(name))
    {
        buffer = std::make_unique<std::uint8_t[]>(this->capacity);
    }

    namespace
    {
        const char *ModeString(SaveMode mode)
        {
            switch (mode)
            {
              case SaveMode::append:
                return "ab";
              case SaveMode::overwrite_text:
                return "w";
              case SaveMode::append_text:
                return "a";
              default:
                // Any other mode writes a fresh binary file.
                return "wb";
            }
        }

        FileHandle OpenForWriting(const std::string &file_name, SaveMode mode)
        {
            FileHandle file(OpenFile(file_name.c_str(), ModeString(mode)));
            if (!file)
                Error("Unable to open `", file_name, "` for writing.");
            // The output buffers by itself.
            std::setbuf(file.get(), nullptr);
            return file;
        }
    }

    Output::Output(const std::string &file_name, SaveMode mode, capacity_t capacity)
        : Output(file_name, FileSink(OpenForWriting(file_name, mode)), capacity)
    {}

    Output::Output(Output &&other) noexcept
    {
        // Swapping hands `other` this object's freshly constructed state.
        swap(*this, other);
    }

    Output &Output::operator=(Output other) noexcept
    {
        // `other` is a by-value copy or move made for the call; after the swap it holds the old
        // state, whose destructor flushes it on return.
        swap(*this, other);
        return *this;
    }

    Output::~Output()
    {
        // Without a buffer there is nothing to flush, and Flush would raise an error.
        if (!buffer)
            return;
        // Errors are dropped because a destructor must not throw.
        try
        {
            Flush();
        }
        catch (...) {}
    }

    void swap(Output &a, Output &b) noexcept
    {
        std::swap(a.buffer, b.buffer);
        std::swap(a.used, b.used);
        std::swap(a.capacity, b.capacity);
        std::swap(a.sink, b.sink);
        std::swap(a.prefix_flags, b.prefix_flags);
        std::swap(a.name, b.name);
    }

    void Output::WriteBytes(const void *bytes, std::uint64_t count)
    {
        auto source = static_cast<const std::uint8_t *>(bytes);
        // With capacity 8 and 5 bytes used, 10 bytes put 3 here, flush the full buffer and buffer
        // the other 7; 20 bytes instead send the remaining 17 straight to the sink.
        std::uint64_t fitting = std::min(count, capacity - used);
        if (fitting > 0)
            std::memcpy(buffer.get() + used, source, fitting);
        used += fitting;
        if (fitting == count)
            return;

        Flush();
        std::uint64_t rest = count - fitting;
        // A remainder at least as large as the buffer skips it, which saves a copy.
        if (rest < capacity)
        {
            std::memcpy(buffer.get(), source + fitting, rest);
            used = rest;
        }
        else
        {
            sink(*this, source + fitting, rest);
        }
    }

    void Output::Flush()
    {
        if (used != 0)
        {
            // The bytes stay buffered when the sink throws.
            sink(*this, buffer.get(), used);
            used = 0;
        }
        else if (!buffer)
        {
            Error(GetExceptionPrefix(), "Attempt to flush a null stream.");
        }
    }

    std::string Output::GetExceptionPrefix() const
    {
        // A set `prefix_flags` whose lowest bit is clear suppresses the prefix.
        if (prefix_flags && !(*prefix_flags & 1))
            return "";
        if (buffer)
            return Str("In an output stream bound to `", name, "`:\n");
        return "In a null output stream:\n";
    }
}
