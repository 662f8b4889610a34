// Stream::ReadOnlyData: a named, shared, immutable block of bytes: a whole file read into memory, or a reference to memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Stream
{
    class ReadOnlyData
    {
      public:
        struct Data
        {
            std::unique_ptr<std::uint8_t[]> storage; // Null for a reference to someone else's memory.
            const std::uint8_t *begin = nullptr;
            const std::uint8_t *end = nullptr;
            bool nul_terminated = false; // A 0 byte is known to follow the last byte.
            std::string name;
        };

      private:
        std::shared_ptr<const Data> data;

        explicit ReadOnlyData(std::shared_ptr<const Data> data) : data(std::move(data)) {}

      public:
        // Null data: no bytes and no name.
        ReadOnlyData() = default;
        // The whole file, as `File` reads it.
        ReadOnlyData(const std::string &file_name);
        ReadOnlyData(const char *file_name);

        // The whole file, owned and followed by a 0 byte.
        [[nodiscard]] static ReadOnlyData File(const std::string &path);
        // Refers to the caller's memory without copying it; the caller keeps it alive while the block is used.
        [[nodiscard]] static ReadOnlyData MemReference(const void *begin, const void *end);

        [[nodiscard]] const std::uint8_t *Begin() const {return data ? data->begin : nullptr;}
        [[nodiscard]] const std::uint8_t *End() const {return data ? data->end : nullptr;}
        [[nodiscard]] std::uint64_t Size() const {return std::uint64_t(End() - Begin());}
        [[nodiscard]] const std::string &Name() const;
        [[nodiscard]] bool IsNull() const {return !data;}

        // The bytes as NUL-terminated text. When no 0 follows them, this handle switches to a terminated copy
        // (other handles keep sharing the old block).
        [[nodiscard]] const char *CString();
        // This block when a 0 is known to end it or follow it, else a copy followed by a 0, with the same name.
        [[nodiscard]] ReadOnlyData NulTerminatedCopy() const;
    };
}
