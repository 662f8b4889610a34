/*
 * Implements Stream::Input, a byte cursor over a source that a `reader` callback copies into two
 * equal segments of power-of-two capacity. A read first tries the window, the byte range of the
 * segment used last. Outside it, SegmentFor either finds a segment already holding the block or
 * refills one. A stream bound to ReadOnlyData instead has a single segment spanning its block.
 * Error messages start with a prefix holding the stream's name and, depending on location_style,
 * an offset or a line and column recounted from the start.
 */
#include "foundation/input_stream.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "foundation/error.h"
#include "foundation/open_file.h"
#include "foundation/text_codes.h"

namespace Stream
{
    // Tracks where the file's cursor is, so sequential segment reads skip fseeko; the value
    // unknown forces a seek next time.
    void Input::FileReader::operator()(Input &input, std::uint64_t offset, std::uint64_t size, std::uint8_t *dest)
    {
        constexpr std::uint64_t unknown = std::uint64_t(-1);
        if (offset != file_position)
        {
            // Set to unknown before seeking, so that a failed seek that raises leaves no stale
            // position behind.
            file_position = unknown;
            if (fseeko(file.get(), off_t(offset), SEEK_SET) != 0)
                Error(input.GetExceptionPrefix(), "Unable to seek in the file.");
            file_position = offset;
        }
        // One item of `size` bytes counts as read only when every byte arrived.
        if (std::fread(dest, size, 1, file.get()) != 1)
        {
            // A partial read moved the file's cursor somewhere in between: the next read must seek.
            file_position = unknown;
            int error_code = errno;
            bool at_eof = std::feof(file.get());
            std::clearerr(file.get());
            if (at_eof)
                Error(input.GetExceptionPrefix(), "Unable to read from the file: EOF was reported.");
            Error(input.GetExceptionPrefix(), "Unable to read from the file: ", std::strerror(error_code));
        }
        file_position = offset + size;
    }

    Input::Input(std::string name, std::uint64_t size, Reader reader, capacity_t capacity)
    {
        if (size > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            Error("Unable to create an input stream `", name, "`: the specified size is too large.");

        // Capacity is rounded down to a power of two, with a minimum of 1: 3000 becomes 2048, and
        // 0 becomes 1.
        this->capacity = std::bit_floor(std::max(std::uint64_t(capacity), std::uint64_t(1)));
        // Two segments of this size must fit in 64 bits.
        if (this->capacity > std::uint64_t(1) << 62)
            throw std::bad_alloc();
        // A single allocation holds both segments, the second starting `capacity` bytes in;
        // SegmentFor refills at buffer + index * capacity.
        buffer = std::make_unique<std::uint8_t[]>(this->capacity * 2);
        segments[0].bytes = buffer.get();
        segments[1].bytes = buffer.get() + this->capacity;
        this->reader = std::move(reader);
        this->size = size;
        this->name = std::move(name);
    }

    Input::Input(const std::string &file_name, capacity_t capacity)
    {
        FileHandle file(OpenFile(file_name.c_str(), "rb"));
        if (!file)
            Error("Unable to open `", file_name, "` for reading.");
        // The segments buffer the file.
        std::setbuf(file.get(), nullptr);

        auto attach_error = [&](const char *message)
        {
            Error("Unable to attach an input stream to `", file_name, "`:\n", message);
        };
        if (fseeko(file.get(), 0, SEEK_END) != 0)
            attach_error("Unable to seek in the file.");
        off_t file_size = ftello(file.get());
        if (file_size < 0)
            attach_error("Unable to get the size of the file.");
        if (fseeko(file.get(), 0, SEEK_SET) != 0)
            attach_error("Unable to seek in the file.");

        *this = Input(file_name, std::uint64_t(file_size), FileReader(std::shared_ptr<std::FILE>(std::move(file))), capacity);
    }

    Input::Input(ReadOnlyData data)
    {
        if (data.IsNull())
            Error("Attempt to bind an input stream to a null ReadOnlyData.");
        // One segment that covers every possible position: reads are served straight from the block.
        capacity = std::uint64_t(1) << 63;
        // The segment sits at offset 0 with a capacity of 2^63, which is above any size the other
        // constructor accepts.
        segments[0] = {data.Begin(), 0};
        size = data.Size();
        name = data.Name();
        this->data = std::move(data);
    }

    Input::Input(Input &&other) noexcept
    {
        swap(*this, other);
    }

    Input &Input::operator=(Input &&other) noexcept
    {
        // Moving into a temporary first means the old contents of *this are destroyed with `taken`
        // rather than left behind in `other`.
        Input taken(std::move(other));
        swap(*this, taken);
        return *this;
    }

    void swap(Input &a, Input &b) noexcept
    {
        std::swap(a.capacity, b.capacity);
        std::swap(a.buffer, b.buffer);
        std::swap(a.segments, b.segments);
        std::swap(a.last_used_segment, b.last_used_segment);
        std::swap(a.reader, b.reader);
        std::swap(a.position, b.position);
        std::swap(a.size, b.size);
        std::swap(a.location_style, b.location_style);
        std::swap(a.prefix_flags, b.prefix_flags);
        std::swap(a.name, b.name);
        std::swap(a.data, b.data);
        std::swap(a.locating, b.locating);
        std::swap(a.window, b.window);
        std::swap(a.window_begin, b.window_begin);
        std::swap(a.window_end, b.window_end);
    }

    const std::uint8_t *Input::SegmentFor(std::uint64_t aligned_offset)
    {
        // The last block may be short. With size 5000 and capacity 2048, the block at 4096 holds
        // 904 bytes.
        std::uint64_t length = std::min(capacity, size - aligned_offset);
        auto use = [&](std::uint8_t i)
        {
            last_used_segment = i;
            window = segments[i].bytes;
            window_begin = aligned_offset;
            window_end = aligned_offset + length;
            return segments[i].bytes;
        };
        for (std::uint8_t i : {0, 1})
        {
            if (segments[i].offset == aligned_offset)
                return use(i);
        }

        // The segment not used last is refilled, so the one just used survives. Reading back and
        // forth across a block boundary therefore keeps both blocks loaded.
        std::uint8_t refilled = 1 - last_used_segment;
        Segment &segment = segments[refilled];
        // Marked empty first, and out of the window: a throwing reader may have overwritten part of it.
        segment.offset = Segment::nothing;
        window_end = 0;
        reader(*this, aligned_offset, length, buffer.get() + refilled * capacity);
        segment.offset = aligned_offset;
        return use(refilled);
    }

    void Input::CursorOutOfBounds()
    {
        Error(GetExceptionPrefix(), "Cursor position is out of bounds.");
    }

    void Input::NeedBytes(std::uint64_t count)
    {
        // Written so that no huge count can wrap around.
        if (count > size - position)
            Error(GetExceptionPrefix(), "Unexpected end of input.");
    }

    char Input::PeekByteOutsideWindow()
    {
        NeedBytes(1);
        std::uint64_t aligned = AlignDown(position);
        return char(SegmentFor(aligned)[position - aligned]);
    }

    void Input::ReadBytes(void *dest, std::uint64_t count)
    {
        if (count == 0)
            return;
        auto out = static_cast<std::uint8_t *>(dest);
        if (InWindow(count))
        {
            std::memcpy(out, window + (position - window_begin), count);
            position += count;
            return;
        }
        NeedBytes(count);

        std::uint64_t first = AlignDown(position);
        std::uint64_t last = AlignDown(position + count - 1);
        if (first == last)
        {
            std::memcpy(out, SegmentFor(first) + (position - first), count);
        }
        else
        {
            // `head` is the rest of the first block. With position 3000 and capacity 2048, first
            // is 2048 and head is 1096.
            std::uint64_t head = first + capacity - position;
            std::memcpy(out, SegmentFor(first) + (position - first), head);
            // The middle goes straight from the reader to the caller, past the segments.
            if (last > first + capacity)
                reader(*this, first + capacity, last - (first + capacity), out + head);
            // `tail` is the part that lies in the last block. That part starts at the block's
            // beginning, so the copy reads from its offset 0.
            std::uint64_t tail = position + count - last;
            std::memcpy(out + (count - tail), SegmentFor(last), tail);
        }
        position += count;
    }

    std::uint32_t Input::ReadChar()
    {
        constexpr std::uint32_t replacement = 0xFFFD;
        auto is_continuation = [](char ch) {return (std::uint8_t(ch) & 0xC0) == 0x80;};

        std::uint8_t lead = std::uint8_t(PeekByte());
        position++;
        if (lead < 0x80)
            return lead;

        // The lead byte's high bits give the length: 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
        // 4. A stray continuation byte, or a lead of 0xF8 or above, is skipped along with any
        // continuations after it and read as U+FFFD.
        int length = 0;
        if ((lead & 0xE0) == 0xC0)
            length = 2;
        else if ((lead & 0xF0) == 0xE0)
            length = 3;
        else if ((lead & 0xF8) == 0xF0)
            length = 4;
        else
        {
            while (!AtEnd() && is_continuation(PeekByte()))
                position++;
            return replacement;
        }

        // The mask keeps the lead's payload bits. For length 3, 0x7F >> 3 is 0x0F, so a lead of
        // 0xE2 contributes 2.
        std::uint32_t value = lead & (0x7F >> length);
        for (int i = 1; i < length; i++)
        {
            // A cut-off sequence yields U+FFFD and leaves the cursor on the byte that broke it, so
            // that byte is read next.
            if (AtEnd())
                return replacement;
            char next = PeekByte();
            if (!is_continuation(next))
                return replacement;
            position++;
            value = value << 6 | (std::uint8_t(next) & 0x3F);
        }
        return value;
    }

    void Input::Expect(std::string_view bytes)
    {
        std::uint64_t start = position;
        for (char expected : bytes)
        {
            if (AtEnd() || PeekByte() != expected)
            {
                // The cursor returns to where Expect began, so the error's location points at the
                // start of the expected sequence.
                position = start;
                if (bytes.size() > 16)
                    Error(GetExceptionPrefix(), "Unexpected sequence of bytes.");
                std::string escaped;
                EscapeString(bytes, escaped);
                Error(GetExceptionPrefix(), "Expected \"", escaped, "\".");
            }
            position++;
        }
    }

    void Input::ExpectedCategory(Char::Category &category)
    {
        Error(GetExceptionPrefix(), "Expected ", category.Name(), ".");
    }

    void Input::ExpectEnd()
    {
        if (position < size)
            Error(GetExceptionPrefix(), "Unexpected junk at the end of input.");
    }

    std::string Input::CountLineAndColumn()
    {
        std::uint64_t target = position;
        // While `locating` is set, GetLocation returns empty, so an error raised during the
        // recount can't start another recount.
        locating = true;
        struct Restore
        {
            Input &input;
            std::uint64_t position;
            // Restores the cursor and clears `locating` on every exit, including the early return
            // from the catch.
            ~Restore() {input.position = position; input.locating = false;}
        } restore{*this, target};

        bool count_bytes = location_style == LocationStyle::line_column_bytes;
        TextCodes::LineColumnCounter counter;
        try
        {
            position = 0;
            while (position < target)
            {
                // line_column_bytes counts each byte as one unit; otherwise ReadChar decodes UTF-8
                // and advances the cursor itself.
                std::uint32_t unit = count_bytes ? std::uint8_t(PeekByte()) : ReadChar();
                if (count_bytes)
                    position++;
                counter.Count(unit);
            }
        }
        catch (const std::runtime_error &)
        {
            // The source changed underneath (a truncated file): the message goes out without a location.
            return "";
        }
        return Str(counter.line, ':', counter.column);
    }

    std::string Input::GetLocation()
    {
        switch (location_style.value_or(LocationStyle::none))
        {
          case LocationStyle::offset:
            return fmt::format("offset 0x{:X}", position);
          case LocationStyle::line_column:
          case LocationStyle::line_column_bytes:
            return locating ? "" : CountLineAndColumn();
          default:
            return "";
        }
    }

    std::string Input::GetExceptionPrefix()
    {
        std::string ret;
        // When prefix_flags is unset, both the name and the location are included.
        if (!prefix_flags || (*prefix_flags & PrefixFlags::name))
            ret = IsNull() ? "In a null input stream" : Str("In an input stream bound to `", name, "`");
        if (!prefix_flags || (*prefix_flags & PrefixFlags::location))
        {
            std::string location = GetLocation();
            if (!location.empty())
                ret += Str(ret.empty() ? "At " : ", at ", location);
        }
        // Produces, for example, "In an input stream bound to `a.txt`, at 3:7:\n", or "At offset
        // 0x1F:\n" when the name is left out.
        if (!ret.empty())
            ret += ":\n";
        return ret;
    }
}
