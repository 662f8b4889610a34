// Stream::Input: the buffered byte reader over a file, a memory block or any reader callback, with error locations.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/char_category.h"
#include "foundation/readonly_data.h"
#include "foundation/stream_capacity.h"

namespace Stream
{
    // How an error message names the cursor's place.
    enum class LocationStyle : std::uint8_t
    {
        none = 0,
        offset = 1,            // "offset 0x2C"
        line_column = 2,       // "3:14", columns counted in UTF-8 code points
        line_column_bytes = 3, // "3:14", columns counted in bytes
    };

    // Which parts the error prefix shows.
    enum class PrefixFlags : std::uint8_t
    {
        name = 1,
        location = 2,
    };
    [[nodiscard]] constexpr PrefixFlags operator|(PrefixFlags a, PrefixFlags b) {return PrefixFlags(std::uint8_t(a) | std::uint8_t(b));}
    [[nodiscard]] constexpr bool operator&(PrefixFlags a, PrefixFlags b) {return std::uint8_t(a) & std::uint8_t(b);}

    class Input
    {
      public:
        // Writes exactly `size` bytes of the source, starting at `offset`, to `dest`, or throws.
        // Never asked for zero bytes, nor for bytes at or beyond the stream's size.
        using Reader = std::function<void(Input &input, std::uint64_t offset, std::uint64_t size, std::uint8_t *dest)>;

        // Reads a file it owns; the file is closed when the last copy of the reader goes.
        class FileReader
        {
            std::shared_ptr<std::FILE> file;
            // Where the file's own cursor stands, so consecutive reads need no seek. Unknown after a failed read.
            std::uint64_t file_position = 0;

          public:
            explicit FileReader(std::shared_ptr<std::FILE> file) : file(std::move(file)) {}
            void operator()(Input &input, std::uint64_t offset, std::uint64_t size, std::uint8_t *dest);
        };

        enum class SeekMode
        {
            absolute = SEEK_SET,
            relative = SEEK_CUR,
            from_end = SEEK_END,
        };

      private:
        struct Segment
        {
            static constexpr std::uint64_t nothing = std::uint64_t(-1);
            const std::uint8_t *bytes = nullptr;
            std::uint64_t offset = nothing;
        };

        std::uint64_t capacity = 0; // 0 for a null stream.
        std::unique_ptr<std::uint8_t[]> buffer; // Both segments' bytes; none for null and memory streams.
        Segment segments[2];
        std::uint8_t last_used_segment = 1;
        Reader reader;
        std::uint64_t position = 0;
        std::uint64_t size = 0;
        std::optional<LocationStyle> location_style;
        std::optional<PrefixFlags> prefix_flags;
        std::string name;
        ReadOnlyData data; // Keeps the memory of a memory stream alive.
        // Set while a line and column are being counted, so that a failure there cannot ask for a location again.
        bool locating = false;
        // The bytes of the segment found last and the offsets they hold, so that reads inside it skip the look-up.
        const std::uint8_t *window = nullptr;
        std::uint64_t window_begin = 0;
        std::uint64_t window_end = 0;

        // The bytes of the segment that holds the aligned offset, refilled through the reader when neither does.
        const std::uint8_t *SegmentFor(std::uint64_t aligned_offset);
        [[nodiscard]] std::uint64_t AlignDown(std::uint64_t offset) const {return offset & ~(capacity - 1);}
        [[nodiscard]] std::string CountLineAndColumn();
        [[nodiscard]] bool InWindow(std::uint64_t count) const
        {
            return position >= window_begin && position < window_end && count <= window_end - position;
        }
        [[nodiscard]] char PeekByteOutsideWindow();
        [[noreturn]] void CursorOutOfBounds();
        // Raises "Expected " and the category's name.
        [[noreturn]] void ExpectedCategory(Char::Category &category);

      public:
        // A null stream: nothing to read, and every read fails.
        Input() = default;
        // The capacity is rounded down to a power of two (1 for 0): the size of each of the two cached segments.
        Input(std::string name, std::uint64_t size, Reader reader, capacity_t capacity);
        Input(const std::string &file_name, capacity_t capacity);
        Input(std::string_view file_name, capacity_t capacity) : Input(std::string(file_name), capacity) {}
        // Reads the block in place, sharing its ownership.
        explicit Input(ReadOnlyData data);

        Input(const Input &) = delete;
        Input &operator=(const Input &) = delete;
        Input(Input &&other) noexcept;
        Input &operator=(Input &&other) noexcept;
        ~Input() = default;

        friend void swap(Input &a, Input &b) noexcept;

        [[nodiscard]] std::uint64_t Position() const {return position;}
        [[nodiscard]] std::uint64_t Size() const {return size;}
        [[nodiscard]] const std::string &Name() const {return name;}
        [[nodiscard]] bool IsNull() const {return capacity == 0;}

        [[nodiscard]] std::optional<LocationStyle> GetLocationStyle() const {return location_style;}
        void SetLocationStyle(LocationStyle style) {location_style = style;}
        [[nodiscard]] std::optional<PrefixFlags> GetPrefixFlags() const {return prefix_flags;}
        void SetPrefixFlags(PrefixFlags flags) {prefix_flags = flags;}

        // `offset` may be negative in two's complement; the target must not lie beyond the size.
        void Seek(std::uint64_t offset, SeekMode mode = SeekMode::absolute)
        {
            std::uint64_t base = mode == SeekMode::relative ? position : mode == SeekMode::from_end ? size : 0;
            std::uint64_t target = base + offset;
            if (target > size)
                CursorOutOfBounds();
            position = target;
        }
        // Raises unless `count` more bytes can be read.
        void NeedBytes(std::uint64_t count);
        [[nodiscard]] char PeekByte()
        {
            return InWindow(1) ? char(window[position - window_begin]) : PeekByteOutsideWindow();
        }
        void ReadBytes(void *dest, std::uint64_t count);
        // One UTF-8 character; U+FFFD for a malformed one.
        [[nodiscard]] std::uint32_t ReadChar();
        // An integer stored in sizeof(T) bytes, least significant first.
        template <std::integral T>
        [[nodiscard]] T ReadLittleEndian()
        {
            std::uint8_t bytes[sizeof(T)];
            ReadBytes(bytes, sizeof bytes);
            std::make_unsigned_t<T> value = 0;
            for (std::size_t i = sizeof bytes; i-- > 0;)
                value = std::make_unsigned_t<T>(value << 8 | bytes[i]);
            return T(value);
        }

        // Consumes exactly these bytes, or raises and leaves the cursor where it was.
        void Expect(std::string_view bytes);
        // Consumes one byte of the category, or raises. Templates, so that a category of a final class is matched
        // without a virtual call.
        template <typename C> requires std::derived_from<std::remove_cvref_t<C>, Char::Category>
        bool SkipOne(C &&category)
        {
            if (AtEnd() || !category.Match(PeekByte()))
                ExpectedCategory(category);
            position++;
            return true;
        }
        // Consumes the longest run (at least one byte) of the category, appending it to `output` when given.
        template <typename C> requires std::derived_from<std::remove_cvref_t<C>, Char::Category>
        std::uint64_t Extract(C &&category, std::string *output = nullptr)
        {
            std::uint64_t start = position;
            while (true)
            {
                // The bytes at hand are matched in place and appended in one piece.
                std::string_view run = PeekRun();
                std::size_t matched = 0;
                while (matched < run.size() && category.Match(run[matched]))
                    matched++;
                if (output)
                    output->append(run.data(), matched);
                position += matched;
                if (matched < run.size() || run.empty())
                    break;
            }
            if (position == start)
                ExpectedCategory(category);
            return position - start;
        }
        // The bytes from the cursor to the end of the cached segment that holds it, read from the source when neither
        // segment holds it; empty at the end of the input. The cursor stays: a scanner reads them in place and then
        // moves it past what it took.
        [[nodiscard]] std::string_view PeekRun()
        {
            if (!InWindow(1))
            {
                if (AtEnd())
                    return {};
                (void)PeekByteOutsideWindow();
            }
            return {reinterpret_cast<const char *>(window + (position - window_begin)), std::size_t(window_end - position)};
        }
        // Raises unless the cursor is at the end.
        void ExpectEnd();
        // True when no byte is left; never raises.
        [[nodiscard]] bool AtEnd() const {return position == size;}

        [[nodiscard]] std::string GetLocation();
        // The text that precedes every error message of this stream (empty, or ending in ":\n").
        [[nodiscard]] std::string GetExceptionPrefix();
    };
}
