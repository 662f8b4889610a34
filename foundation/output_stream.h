// Stream::Output: the buffered byte writer, emptied into a sink (a file or a string) whenever its buffer fills.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "foundation/open_file.h"
#include "foundation/stream_capacity.h"

namespace Stream
{
    enum class SaveMode
    {
        overwrite,      // "wb"
        append,         // "ab"
        overwrite_text, // "w"
        append_text,    // "a"
    };

    class Output
    {
      public:
        // Consumes all the bytes or throws. Never called with zero bytes.
        using Sink = std::function<void(Output &output, const std::uint8_t *bytes, std::uint64_t count)>;

        // Writes to a file it owns; the file is closed when the last copy of the sink goes.
        class FileSink
        {
            std::shared_ptr<std::FILE> file;

          public:
            explicit FileSink(FileHandle file);
            void operator()(Output &output, const std::uint8_t *bytes, std::uint64_t count) const;
        };

      private:
        std::unique_ptr<std::uint8_t[]> buffer;
        std::uint64_t used = 0;
        std::uint64_t capacity = 0;
        Sink sink;
        std::optional<std::uint8_t> prefix_flags;
        std::string name;

      public:
        // A null output: writing to it or flushing it raises an error.
        Output() = default;
        Output(std::string name, Sink sink, capacity_t capacity);
        Output(const std::string &file_name, SaveMode mode, capacity_t capacity);

        Output(Output &&other) noexcept;
        Output &operator=(Output other) noexcept;
        // Flushes what is left; a failure of this last flush is dropped, so flush first when it matters.
        ~Output();

        friend void swap(Output &a, Output &b) noexcept;

        // An output appending to `container`, which must outlive it.
        template <typename T>
        [[nodiscard]] static Output Container(T &container, capacity_t capacity)
        {
            return Output(fmt::format("Container at {}", fmt::ptr(&container)),
                [&container](Output &, const std::uint8_t *bytes, std::uint64_t count)
                {
                    container.insert(container.end(), bytes, bytes + count);
                },
                capacity);
        }

        void WriteByte(std::uint8_t byte)
        {
            if (used == capacity)
                Flush();
            buffer[used++] = byte;
        }
        void WriteBytes(const void *bytes, std::uint64_t count);

        void Flush();

        [[nodiscard]] std::string GetExceptionPrefix() const;
        [[nodiscard]] bool IsNull() const {return !buffer;}
        // Bit 1 shows the name in the error prefix; with the flags never set, the name is shown.
        void SetPrefixFlags(std::uint8_t flags) {prefix_flags = flags;}
    };
}
