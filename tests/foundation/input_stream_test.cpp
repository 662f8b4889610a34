/*
 * Tests Stream::Input, a buffered reader that fetches power-of-two sized, aligned segments from a
 * callback, a file or ReadOnlyData. It reports errors with a prefix naming the stream and, once a
 * location style is set, the cursor position. RecordingSource logs each (offset, size) request the
 * stream makes, so the tests can check exactly which segments are fetched and which are served
 * from the cache. TextStream serves a string with a 4-byte capacity. The cases cover caching and
 * eviction, seek modes and bounds, location and prefix text, UTF-8 decoding, scanning helpers,
 * failing files, moved and null streams, and InputRef.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/input_ref.h"
#include "foundation/input_stream.h"
#include "tests/support/error_message.h"
#include "tests/support/temp_dir.h"

namespace
{
    using TestSupport::ErrorMessageOf;
    using Request = std::pair<std::uint64_t, std::uint64_t>; // offset, size

    // A source of `size` bytes, byte i being i % 251, that records every request.
    struct RecordingSource
    {
        // Every (offset, count) the stream asked for, in order; tests compare it with an exact
        // expected list, or clear it to watch only later refills.
        std::vector<Request> requests;
        int failures_left = 0; // The next requests that throw instead.

        // The callback captures `this`, so the source must outlive the stream it makes; the
        // capacity is passed as given and rounded by the stream itself.
        Stream::Input MakeStream(std::uint64_t size, std::uint64_t capacity)
        {
            return Stream::Input("recorded", size, [this](Stream::Input &, std::uint64_t offset, std::uint64_t count, std::uint8_t *dest)
            {
                requests.emplace_back(offset, count);
                // A failing request first writes 0xEE over the destination, so a stream that kept
                // that segment after the throw would later return 0xEE instead of asking again.
                if (failures_left > 0)
                {
                    failures_left--;
                    for (std::uint64_t i = 0; i < count; i++)
                        dest[i] = 0xEE; // A partly overwritten segment.
                    throw std::runtime_error("source failed");
                }
                // Content depends only on the absolute offset, so every byte can be checked as
                // offset % 251 whichever request delivered it.
                for (std::uint64_t i = 0; i < count; i++)
                    dest[i] = std::uint8_t((offset + i) % 251);
            }, Stream::capacity_t(capacity));
        }
    };

    // Reads `text` from memory with a name that does not depend on addresses.
    Stream::Input TextStream(const std::string &text)
    {
        std::string name = "text";
        // The lambda holds its own copy of `text`, so the stream stays usable after the caller's
        // string is gone; capacity 4 makes short texts span several segments.
        return Stream::Input(name, text.size(), [text](Stream::Input &, std::uint64_t offset, std::uint64_t count, std::uint8_t *dest)
        {
            std::copy_n(text.data() + offset, count, dest);
        }, Stream::capacity_t(4));
    }
}

// The first PeekByte fetches one segment at offset 0, whose length reveals the effective capacity:
// 0 and 1 give 1, while 513 and 1000 drop to 512.
TEST(InputStream, CapacityIsRoundedDownToAPowerOfTwo)
{
    struct Case {std::uint64_t argument, capacity;};
    for (const Case &c : {Case{0, 1}, Case{1, 1}, Case{512, 512}, Case{513, 512}, Case{1000, 512}})
    {
        SCOPED_TRACE(c.argument);
        RecordingSource source;
        Stream::Input input = source.MakeStream(100000, c.argument);
        (void)input.PeekByte();
        EXPECT_EQ(source.requests, (std::vector<Request>{{0, c.capacity}}));
    }
}

TEST(InputStream, ReadsThroughTwoSegmentsAndPassesLongMiddlesStraightThrough)
{
    struct Case {std::uint64_t position, count; std::vector<Request> requests;};
    for (const Case &c : {
        // With capacity 512 and size 4100: 500..519 needs the segments at 0 and 512. For
        // 500..2499, the segments at 0 and 2048 are cached, and the middle 512..2047 is fetched as
        // one 1536-byte request. Position 3000 lies in the segment at 5 * 512 = 2560. 4090..4097
        // spans 3584 and a last segment of only 4100 - 4096 = 4 bytes.
        Case{500, 20, {{0, 512}, {512, 512}}},
        Case{500, 2000, {{0, 512}, {512, 1536}, {2048, 512}}},
        Case{3000, 50, {{2560, 512}}},
        Case{4090, 8, {{3584, 512}, {4096, 4}}}, // The last segment is short.
    })
    {
        SCOPED_TRACE(c.position);
        RecordingSource source;
        Stream::Input input = source.MakeStream(4100, 512);
        input.Seek(c.position);
        std::vector<std::uint8_t> bytes(c.count);
        input.ReadBytes(bytes.data(), c.count);
        EXPECT_EQ(source.requests, c.requests);
        // The cursor ends just past the read, and every byte matches offset % 251 whichever path
        // delivered it.
        EXPECT_EQ(input.Position(), c.position + c.count);
        for (std::uint64_t i = 0; i < c.count; i++)
            ASSERT_EQ(bytes[i], (c.position + i) % 251) << i;
    }

    // Afterwards the two segments hold the read's first and last segments, and the older one is replaced first.
    RecordingSource source;
    Stream::Input input = source.MakeStream(4100, 512);
    std::vector<std::uint8_t> bytes(2000);
    input.Seek(500);
    input.ReadBytes(bytes.data(), 2000);
    // Clearing the log limits the checks below to refills caused by the later seeks.
    source.requests.clear();
    input.Seek(10);
    EXPECT_EQ(input.PeekByte(), char(10));
    input.Seek(2100);
    EXPECT_EQ(input.PeekByte(), char(2100 % 251));
    // Positions 10 and 2100 fall in the cached segments at 0 and 2048, so nothing is fetched;
    // using them in that order makes 0 the less recently used.
    EXPECT_TRUE(source.requests.empty());
    input.Seek(1000);
    (void)input.PeekByte(); // Replaces the segment at 0, used before the one at 2048.
    input.Seek(2049);
    (void)input.PeekByte();
    // By now 512 was last used at 1000 and 2048 at 2049, so fetching 0 again evicts 512, which
    // gives the logged order 512 then 0.
    input.Seek(0);
    (void)input.PeekByte();
    EXPECT_EQ(source.requests, (std::vector<Request>{{512, 512}, {0, 512}}));
}

// A refill that throws must not leave its 0xEE-filled segment marked valid. The cursor stays at 0,
// and the next PeekByte asks the source for the same 16 bytes again and returns the real byte 0.
TEST(InputStream, AFailedRefillLeavesNoStaleSegment)
{
    RecordingSource source;
    Stream::Input input = source.MakeStream(100, 16);
    source.failures_left = 1;
    EXPECT_EQ(ErrorMessageOf([&]{(void)input.PeekByte();}), "source failed");
    EXPECT_EQ(input.Position(), 0u);
    EXPECT_EQ(input.PeekByte(), char(0));
    EXPECT_EQ(source.requests, (std::vector<Request>{{0, 16}, {0, 16}}));
}

TEST(InputStream, SeekAndBounds)
{
    const std::string prefix = "In an input stream bound to `text`:\n";
    // Offsets are passed as uint64, so negative offsets arrive as their two's-complement values; a
    // seek out of range throws and leaves the cursor unchanged. With 10 bytes: absolute 10 (the
    // end) is allowed and 11 is not; 3 + 7 = 10 and 3 - 3 = 0 pass, 0 - 1 fails; from_end -4 gives
    // 6 and +1 would give 11.
    struct Case {std::uint64_t start; std::int64_t offset; Stream::Input::SeekMode mode; std::string error; std::uint64_t position;};
    using enum Stream::Input::SeekMode;
    for (const Case &c : {
        Case{3, 10, absolute, "", 10},
        Case{3, 11, absolute, "Cursor position is out of bounds.", 3},
        Case{3, 7, relative, "", 10},
        Case{3, -3, relative, "", 0},
        Case{0, -1, relative, "Cursor position is out of bounds.", 0},
        Case{3, -4, from_end, "", 6},
        Case{3, 1, from_end, "Cursor position is out of bounds.", 3},
        Case{3, 2, Stream::Input::SeekMode(7), "", 2}, // Unknown modes count from the start.
    })
    {
        SCOPED_TRACE(testing::Message() << c.offset << " mode " << int(c.mode));
        Stream::Input input = TextStream("0123456789");
        input.Seek(c.start);
        std::string error = ErrorMessageOf([&]{input.Seek(std::uint64_t(c.offset), c.mode);});
        EXPECT_EQ(error, c.error.empty() ? "(no error)" : prefix + c.error);
        EXPECT_EQ(input.Position(), c.position);
    }

    Stream::Input input = TextStream("0123456789");
    input.Seek(5);
    // A count of uint64(-3) must fail rather than wrap around when added to position 5; with 5
    // bytes left, 5 passes and 6 fails.
    EXPECT_EQ(ErrorMessageOf([&]{input.NeedBytes(std::uint64_t(-3));}), prefix + "Unexpected end of input.");
    EXPECT_EQ(ErrorMessageOf([&]{input.NeedBytes(5);}), "(no error)");
    EXPECT_EQ(ErrorMessageOf([&]{input.NeedBytes(6);}), prefix + "Unexpected end of input.");
    char bytes[6];
    // A read that would run past the end throws before moving the cursor, which stays at 5.
    EXPECT_EQ(ErrorMessageOf([&]{input.ReadBytes(bytes, 6);}), prefix + "Unexpected end of input.");
    EXPECT_EQ(input.Position(), 5u);
    EXPECT_EQ(ErrorMessageOf([&]{input.ExpectEnd();}), prefix + "Unexpected junk at the end of input.");
    // Seeking 0 from the end puts the cursor at the end, where ExpectEnd passes.
    input.Seek(0, Stream::Input::SeekMode::from_end);
    input.ExpectEnd();
}

TEST(InputStream, LocationStyles)
{
    // The location is that of the cursor at `position`: CR LF and LF CR are each one break, while
    // two LFs or two CRs are two. line_column counts code points, so the two-byte sequence before
    // `y` is one column (2:2), and line_column_bytes makes it two (2:3). offset prints hex, 44
    // being 0x2C, and none prints nothing.
    struct Case {std::string text; std::uint64_t position; Stream::LocationStyle style; std::string location;};
    using enum Stream::LocationStyle;
    for (const Case &c : {
        Case{"ab\r\ncd", 5, line_column, "2:2"},
        Case{"ab\n\rcd", 5, line_column, "2:2"},
        Case{"ab\n\ncd", 5, line_column, "3:2"},
        Case{"ab\r\rcd", 5, line_column, "3:2"},
        Case{"a\r\n\r\nb", 5, line_column, "3:1"},
        Case{"x\n\xC3\xA9y", 4, line_column, "2:2"},
        Case{"x\n\xC3\xA9y", 4, line_column_bytes, "2:3"},
        Case{"\xF0\x9F\x98\x80!", 5, line_column, "1:3"},
        Case{"", 0, line_column, "1:1"},
        Case{std::string(50, 'z'), 44, offset, "offset 0x2C"},
        Case{"abc", 0, offset, "offset 0x0"},
        Case{"abc", 2, none, ""},
    })
    {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" at " << c.position);
        Stream::Input input = TextStream(c.text);
        EXPECT_EQ(input.GetLocation(), ""); // No style until one is set.
        input.SetLocationStyle(c.style);
        input.Seek(c.position);
        EXPECT_EQ(input.GetLocation(), c.location);
        EXPECT_EQ(input.Position(), c.position);
    }
}

TEST(InputStream, ExceptionPrefixParts)
{
    using enum Stream::LocationStyle;
    using Stream::PrefixFlags;
    // With default flags the prefix names the stream, and adds the location only once a style is
    // set. The location flag alone gives the location without the name, or nothing when no style
    // is set. name alone drops the location even with a style. Empty flags drop the prefix.
    // Position 3 of "ab\ncd" is the `c`, at 2:1 or offset 0x3.
    struct Case {std::optional<PrefixFlags> flags; std::optional<Stream::LocationStyle> style; std::string prefix;};
    for (const Case &c : {
        Case{{}, {}, "In an input stream bound to `text`:\n"},
        Case{{}, line_column, "In an input stream bound to `text`, at 2:1:\n"},
        Case{PrefixFlags::location, {}, ""},
        Case{PrefixFlags::location, offset, "At offset 0x3:\n"},
        Case{PrefixFlags::name, offset, "In an input stream bound to `text`:\n"},
        Case{PrefixFlags::name | PrefixFlags::location, offset, "In an input stream bound to `text`, at offset 0x3:\n"},
        Case{PrefixFlags{}, offset, ""},
    })
    {
        SCOPED_TRACE(c.prefix);
        Stream::Input input = TextStream("ab\ncd");
        if (c.flags)
            input.SetPrefixFlags(*c.flags);
        if (c.style)
            input.SetLocationStyle(*c.style);
        input.Seek(3);
        EXPECT_EQ(input.GetExceptionPrefix(), c.prefix);
        EXPECT_EQ(ErrorMessageOf([&]{input.ExpectEnd();}), c.prefix + "Unexpected junk at the end of input.");
    }
}

TEST(InputStream, ReadCharDecodesUtf8AndReplacesMalformedInput)
{
    // Each case gives the code point returned and the cursor after it. A broken sequence yields
    // U+FFFD and consumes its lead byte with the continuation bytes that follow it (2 for E2 82
    // before `A`). Stray continuation bytes are consumed together, and a lone lead byte at the end
    // consumes only itself.
    struct Case {std::string bytes; std::uint32_t code_point; std::uint64_t position_after;};
    for (const Case &c : {
        Case{"A", 'A', 1},
        Case{"\xC3\xA9!", 0xE9, 2},
        Case{"\xE2\x82\xAC", 0x20AC, 3},
        Case{"\xF0\x9F\x98\x80", 0x1F600, 4},
        Case{"\xE2\x82" "A", 0xFFFD, 2},
        Case{"\x80\x80" "A", 0xFFFD, 2},
        Case{"\xC3", 0xFFFD, 1},
        Case{"\xF8\x80\x80", 0xFFFD, 3},
        // F8 to FF never start a sequence, even followed by three continuation bytes; those are skipped with them.
        Case{"\xF8\x88\x80\x80" "A", 0xFFFD, 4},
        Case{"\xFF\xBF\xBF\xBF", 0xFFFD, 4},
        Case{"\xE2", 0xFFFD, 1},
        Case{"\xC0\x80", 0, 2},             // Overlong forms are returned as decoded.
        Case{"\xED\xA0\x80", 0xD800, 3},    // So are surrogates,
        Case{"\xF7\xBF\xBF\xBF", 0x1FFFFF, 4}, // and values above U+10FFFF.
    })
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Stream::Input input = TextStream(c.bytes);
        EXPECT_EQ(input.ReadChar(), c.code_point);
        EXPECT_EQ(input.Position(), c.position_after);
    }

    Stream::Input empty = TextStream("");
    // ReadChar at the end throws the end-of-input error rather than returning U+FFFD.
    EXPECT_EQ(ErrorMessageOf([&]{(void)empty.ReadChar();}), "In an input stream bound to `text`:\nUnexpected end of input.");
}

TEST(InputStream, ScanningOperations)
{
    const std::string prefix = "In an input stream bound to `text`:\n";
    // Each step below starts where the previous one left the cursor.
    Stream::Input input = TextStream("ab\tcd_9a+ 12345678901234567");

    // A failed Expect leaves the cursor at 0 even though the first three bytes matched; its
    // message shows the expected text with escapes.
    EXPECT_EQ(ErrorMessageOf([&]{input.Expect("ab\tx");}), prefix + "Expected \"ab\\tx\".");
    EXPECT_EQ(input.Position(), 0u);
    input.Expect("ab\t");
    // An empty Expect succeeds without moving.
    input.Expect("");
    EXPECT_EQ(input.Position(), 3u);

    std::string output = "kept:";
    // Extract needs at least one matching byte and throws when the `c` at position 3 is not
    // whitespace. On success it returns the count consumed and appends to the output, keeping what
    // was there.
    EXPECT_EQ(ErrorMessageOf([&]{input.Extract(Stream::Char::IsWhitespace{});}), prefix + "Expected a whitespace.");
    EXPECT_EQ(input.Extract(Stream::Char::SeqIdentifier{}, &output), 5u);
    EXPECT_EQ(output, "kept:cd_9a");
    // SkipOne returns true when the single byte matches, and otherwise throws naming the expected
    // character, with control characters escaped as in `\n`.
    EXPECT_EQ(ErrorMessageOf([&]{input.SkipOne(Stream::Char::EqualTo('-'));}), prefix + "Expected `-`.");
    EXPECT_TRUE(input.SkipOne(Stream::Char::EqualTo('+')));
    EXPECT_TRUE(input.SkipOne(Stream::Char::IsWhitespace{}));
    EXPECT_EQ(ErrorMessageOf([&]{input.Extract(Stream::Char::SeqIdentifier{});}), prefix + "Expected an identifier.");
    EXPECT_EQ(ErrorMessageOf([&]{input.SkipOne(Stream::Char::EqualTo('\n'));}), prefix + "Expected `\\n`.");

    std::uint64_t digits_start = input.Position();
    // For these long literals the message is the generic one, whether the mismatch is on the last
    // byte, in the middle, or past the end of input; the cursor stays at the start of the digits.
    EXPECT_EQ(ErrorMessageOf([&]{input.Expect("12345678901234568");}), prefix + "Unexpected sequence of bytes.");
    EXPECT_EQ(input.Position(), digits_start);
    EXPECT_EQ(ErrorMessageOf([&]{input.Expect("123456789012345678");}), prefix + "Unexpected sequence of bytes."); // Runs out.
    EXPECT_EQ(ErrorMessageOf([&]{input.Expect("1234567890123456x");}), prefix + "Unexpected sequence of bytes.");
    EXPECT_EQ(input.Position(), digits_start);

    // Is wraps a byte predicate together with the description used in its error message.
    auto digit = Stream::Char::Is([](char ch) {return ch >= '0' && ch <= '9';}, "a digit");
    // All 17 remaining bytes are digits, so Extract runs to the end and the next SkipOne finds
    // nothing.
    EXPECT_EQ(input.Extract(digit), 17u);
    EXPECT_EQ(ErrorMessageOf([&]{input.SkipOne(digit);}), prefix + "Expected a digit.");
    input.ExpectEnd();
}

TEST(InputStream, FilesAndTheirErrors)
{
    TestSupport::TempDir dir;
    std::string missing = (dir.Path() / "missing.txt").string();
    // Opening a missing file fails in the constructor, with a message that has no stream prefix.
    EXPECT_EQ(ErrorMessageOf([&]{Stream::Input(missing, Stream::capacity_t(512));}), "Unable to open `" + missing + "` for reading.");

    std::string empty = dir.Write("empty.txt", "").string();
    // An empty file has size 0, takes the path as its name and is already at its end; any PeekByte
    // throws.
    Stream::Input empty_input(empty, Stream::capacity_t(512));
    EXPECT_EQ(empty_input.Size(), 0u);
    EXPECT_EQ(empty_input.Name(), empty);
    empty_input.ExpectEnd();
    EXPECT_EQ(ErrorMessageOf([&]{(void)empty_input.PeekByte();}), "In an input stream bound to `" + empty + "`:\nUnexpected end of input.");

    std::string contents;
    for (int i = 0; i < 300; i++)
        contents += char('a' + i % 26);
    std::string path = dir.Write("letters.txt", contents).string();
    // With capacity 16, reading 200 bytes from 7 crosses many segment boundaries, and going back
    // to 0 must refetch evicted data; both reads land side by side in `read`.
    Stream::Input input(std::string_view(path), Stream::capacity_t(16));
    EXPECT_EQ(input.Size(), 300u);
    std::string read(300, '\0');
    input.Seek(7);
    input.ReadBytes(read.data(), 200);
    input.Seek(0);
    input.ReadBytes(read.data() + 200, 100);
    EXPECT_EQ(read, contents.substr(7, 200) + contents.substr(0, 100));
}

TEST(InputStream, AFileTruncatedUnderneathFailsWithOrWithoutALocation)
{
    // The location counts from the start of the file; when that read fails too, the message goes without it.
    struct Case {std::uint64_t position; std::string location;};
    // Capacity 64 and the first PeekByte cache bytes 0..63 before the file shrinks to 10 bytes. At
    // 64, every byte before the cursor is cached, so 1:65 can be built. At 70, building it would
    // need bytes 64..69.
    for (const Case &c : {Case{64, ", at 1:65"}, Case{70, ""}})
    {
        SCOPED_TRACE(c.position);
        TestSupport::TempDir dir;
        std::string path = dir.Write("data.txt", std::string(100, 'x')).string();
        Stream::Input input(path, Stream::capacity_t(64));
        input.SetLocationStyle(Stream::LocationStyle::line_column);
        EXPECT_EQ(input.PeekByte(), 'x'); // Caches the bytes 0 to 63.
        std::filesystem::resize_file(path, 10);
        input.Seek(c.position);
        EXPECT_EQ(ErrorMessageOf([&]{(void)input.PeekByte();}),
            "In an input stream bound to `" + path + "`" + c.location + ":\nUnable to read from the file: EOF was reported.");
        EXPECT_EQ(input.Position(), c.position);
    }
}

TEST(InputStream, AFileReadAgainAfterAPartialReadSeeksFirst)
{
    std::string contents;
    for (int i = 0; i < 200; i++)
        contents += char('!' + i % 90);
    TestSupport::TempDir dir;
    std::string path = dir.Write("data.txt", contents).string();
    // The first PeekByte caches 0..63; cutting the file to 80 bytes makes the segment at 64 return
    // 16 bytes and then EOF.
    Stream::Input input(path, Stream::capacity_t(64));
    EXPECT_EQ(input.PeekByte(), contents[0]);

    // The failed read stops in the middle of the segment at 64; once the file is whole again, the same
    // segment must be read from its own start.
    std::filesystem::resize_file(path, 80);
    input.Seek(70);
    EXPECT_THROW((void)input.PeekByte(), std::runtime_error);
    // With all 200 bytes restored, the next PeekByte must give contents[70], and the 130 bytes
    // after it must follow in order.
    dir.Write("data.txt", contents);
    EXPECT_EQ(input.PeekByte(), contents[70]);
    std::string rest(130, '\0');
    input.ReadBytes(rest.data(), rest.size());
    EXPECT_EQ(rest, contents.substr(70));
}

TEST(InputStream, MemoryNullAndMovedStreams)
{
    // A default ReadOnlyData is refused, and so is a declared size of 2^63, even though the
    // callback is empty and nothing is read.
    EXPECT_EQ(ErrorMessageOf([]{Stream::Input{Stream::ReadOnlyData()};}), "Attempt to bind an input stream to a null ReadOnlyData.");
    EXPECT_EQ(ErrorMessageOf([]{Stream::Input("huge", std::uint64_t(1) << 63, {}, Stream::capacity_t(512));}),
        "Unable to create an input stream `huge`: the specified size is too large.");

    std::string text = "x\nyz";
    Stream::ReadOnlyData data = Stream::ReadOnlyData::MemReference(text.data(), text.data() + text.size());
    // The stream takes the data's name; reading `y` at 2 leaves the cursor at 3, which line_column
    // shows as 2:2.
    Stream::Input input(data);
    EXPECT_EQ(input.Name(), data.Name());
    EXPECT_EQ(input.Size(), 4u);
    input.Seek(2);
    EXPECT_EQ(input.ReadChar(), 'y');
    input.SetLocationStyle(Stream::LocationStyle::line_column);
    EXPECT_EQ(input.GetLocation(), "2:2");

    // The moved-from stream becomes null; it still answers queries with its own prefix, and any
    // read throws end-of-input, while the target keeps position 3.
    Stream::Input moved(std::move(input));
    EXPECT_TRUE(input.IsNull());
    EXPECT_EQ(moved.Position(), 3u);
    EXPECT_EQ(moved.PeekByte(), 'z');
    EXPECT_EQ(input.GetExceptionPrefix(), "In a null input stream:\n");
    EXPECT_EQ(ErrorMessageOf([&]{(void)input.PeekByte();}), "In a null input stream:\nUnexpected end of input.");
    char byte;
    EXPECT_EQ(ErrorMessageOf([&]{input.ReadBytes(&byte, 1);}), "In a null input stream:\nUnexpected end of input.");

    Stream::Input other = TextStream("abc");
    // Move assignment replaces a live stream and carries over the name, the position and the
    // location style.
    other = std::move(moved);
    EXPECT_TRUE(moved.IsNull());
    EXPECT_EQ(other.Name(), data.Name());
    EXPECT_EQ(other.GetLocation(), "2:2");

    std::string empty_text;
    // A zero-length MemReference gives a valid empty stream, not a null one, so its error names
    // it.
    Stream::Input empty(Stream::ReadOnlyData::MemReference(empty_text.data(), empty_text.data()));
    empty.ExpectEnd();
    EXPECT_EQ(ErrorMessageOf([&]{(void)empty.PeekByte();}), "In an input stream bound to `" + empty.Name() + "`:\nUnexpected end of input.");
}

TEST(InputStream, InputRefReadsATextInPlaceOrTheCallersStream)
{
    std::string text = "abc";
    // Built from a string, InputRef owns a stream over the string's bytes, named like a
    // MemReference of the same range. Built from a stream, it refers to that very object and sees
    // the caller's cursor at 1.
    Stream::InputRef ref(text);
    EXPECT_TRUE(ref.IsOwned());
    EXPECT_EQ(ref->Name(), Stream::ReadOnlyData::MemReference(text.data(), text.data() + 3).Name());
    EXPECT_EQ(ref->PeekByte(), 'a');

    Stream::Input input = TextStream("xyz");
    input.Seek(1);
    Stream::InputRef caller(input);
    EXPECT_FALSE(caller.IsOwned());
    EXPECT_EQ(&*caller, &input);
    EXPECT_EQ(caller->PeekByte(), 'y');
}
