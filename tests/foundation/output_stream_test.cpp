/*
 * Exercises Stream::Output, a buffered writer that hands its bytes to a sink callable, a string or
 * a file. A RecordingSink logs the byte count and bytes of each sink call, so the tests see
 * exactly when the buffer is drained: when more bytes arrive for a full buffer, on Flush, and at
 * destruction. Further tests check that a failing sink keeps the buffered bytes for a retry, that
 * a null or moved-from output uses its own error prefix, and that SetPrefixFlags changes the
 * prefix. Others cover file save modes and failures to open or write.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "foundation/output_stream.h"
#include "tests/support/error_message.h"
#include "tests/support/temp_dir.h"

using TestSupport::ErrorMessageOf;

namespace
{
    // Records the size and bytes of every sink call, and can be told to fail.
    struct RecordingSink
    {
        // Byte count of each sink call, in order; tests compare the whole sequence to pin down
        // where blocks break.
        std::vector<std::uint64_t> calls;
        std::string bytes;
        bool fail = false;

        Stream::Output::Sink Sink()
        {
            return [this](Stream::Output &output, const std::uint8_t *data, std::uint64_t count)
            {
                // Checked before anything is recorded, so a failed call leaves both `calls` and
                // `bytes` unchanged. The message uses the stream's own prefix.
                if (fail)
                    throw std::runtime_error(output.GetExceptionPrefix() + "Sink failed.");
                calls.push_back(count);
                bytes.append(reinterpret_cast<const char *>(data), count);
            };
        }
    };

    // A run of `size` characters rising from `first` and wrapping back every 26 positions, so any
    // dropped or reordered byte shows up in the comparison.
    std::string Pattern(std::size_t size, char first = 'a')
    {
        std::string ret;
        for (std::size_t i = 0; i < size; i++)
            ret += char(first + i % 26);
        return ret;
    }
}

TEST(OutputStream, BuffersAndFlushesInWholeBlocks)
{
    // A negative write size writes that many bytes one at a time with WriteByte.
    struct Case {const char *name; std::uint64_t capacity; std::vector<int> writes; std::vector<std::uint64_t> calls_before_flush;};
    for (const Case &c : {
        // Trace of `overflow after some bytes`: 500 bytes are buffered. The 600-byte write tops
        // the buffer up with 12 and sends 512. The 588 left are more than the capacity, so they go
        // to the sink in one call, while the 88 left in `overflows by less than capacity` stay
        // buffered. A full buffer is sent only when another byte arrives, so `fills exactly` makes
        // no call before Flush.
        Case{"fits", 512, {100, 200}, {}},
        Case{"fills exactly", 512, {512}, {}},
        Case{"overflows by less than capacity", 512, {600}, {512}},
        Case{"overflows by more than capacity", 512, {2000}, {512, 1488}},
        Case{"overflow after some bytes", 512, {500, 600}, {512, 588}},
        Case{"tail kept after partial fill", 4, {3, 3}, {4}},
        Case{"bytes one at a time", 4, {-9}, {4, 4}},
        Case{"byte after full buffer", 4, {4, -1}, {4}},
        Case{"empty write", 4, {0}, {}},
        Case{"capacity one", 1, {-3, 2}, {1, 1, 1, 2}},
    })
    {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        std::string written;
        {
            // Scoped so the destructor runs before the final check, which shows it lost no bytes.
            Stream::Output output("test", sink.Sink(), Stream::capacity_t(c.capacity));
            for (int w : c.writes)
            {
                // Each write continues the pattern from where `written` ends, so the total is one
                // unbroken sequence.
                std::string bytes = Pattern(std::size_t(std::abs(w)), char('a' + written.size() % 26));
                if (w < 0)
                    for (char ch : bytes)
                        output.WriteByte(std::uint8_t(ch));
                else
                    output.WriteBytes(bytes.data(), bytes.size());
                written += bytes;
            }
            EXPECT_EQ(sink.calls, c.calls_before_flush);

            std::size_t calls = sink.calls.size();
            output.Flush();
            EXPECT_EQ(sink.bytes, written);
            // Flush makes at most one sink call, for whatever was still buffered.
            EXPECT_LE(sink.calls.size(), calls + 1);

            // Flushing with nothing buffered calls no sink; neither does the destructor.
            calls = sink.calls.size();
            output.Flush();
            EXPECT_EQ(sink.calls.size(), calls);
        }
        EXPECT_EQ(sink.bytes, written);
    }
}

TEST(OutputStream, FailedFlushKeepsTheBytesAndTheDestructorSwallowsIt)
{
    RecordingSink sink;
    {
        Stream::Output output("name.txt", sink.Sink(), Stream::capacity_t(8));
        output.WriteBytes("abc", 3);
        // The failing flush throws with the stream's prefix. The retry then delivers `abc`, so a
        // failure does not discard the buffer.
        sink.fail = true;
        EXPECT_EQ(ErrorMessageOf([&]{output.Flush();}), "In an output stream bound to `name.txt`:\nSink failed.");
        sink.fail = false;
        output.Flush();
        EXPECT_EQ(sink.bytes, "abc");

        output.WriteBytes("def", 3);
        // `def` is still buffered when the scope ends with the sink failing. No exception escapes
        // the destructor, and `abc` stays the only data received.
        sink.fail = true;
    }
    EXPECT_EQ(sink.bytes, "abc");
}

TEST(OutputStream, NullOutputAndErrorPrefix)
{
    Stream::Output null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(ErrorMessageOf([&]{null.Flush();}), "In a null output stream:\nAttempt to flush a null stream.");
    // WriteByte and WriteBytes on a null output fail with the same message as Flush.
    EXPECT_EQ(ErrorMessageOf([&]{null.WriteByte('x');}), "In a null output stream:\nAttempt to flush a null stream.");
    EXPECT_EQ(ErrorMessageOf([&]{null.WriteBytes("x", 1);}), "In a null output stream:\nAttempt to flush a null stream.");
    // An empty write on a null output throws nothing.
    null.WriteBytes("", 0);

    RecordingSink sink;
    Stream::Output output("out", sink.Sink(), Stream::capacity_t(4));
    EXPECT_EQ(output.GetExceptionPrefix(), "In an output stream bound to `out`:\n");
    // With flags 2 the prefix is empty; with 3 it is back.
    output.SetPrefixFlags(2);
    EXPECT_EQ(output.GetExceptionPrefix(), "");
    output.SetPrefixFlags(3);
    EXPECT_EQ(output.GetExceptionPrefix(), "In an output stream bound to `out`:\n");
    null.SetPrefixFlags(0);
    EXPECT_EQ(null.GetExceptionPrefix(), "");
}

TEST(OutputStream, MovingTakesOverAndLeavesTheSourceNull)
{
    RecordingSink sink;
    Stream::Output a("a", sink.Sink(), Stream::capacity_t(4));
    a.WriteBytes("xy", 2);
    // Moving carries over the buffered `xy` and the name: the target's prefix still names `a`, and
    // the source becomes null.
    Stream::Output b(std::move(a));
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(a.GetExceptionPrefix(), "In a null output stream:\n");
    EXPECT_EQ(b.GetExceptionPrefix(), "In an output stream bound to `a`:\n");
    b.WriteByte('z');

    // Assigning over an output finishes the old one first.
    RecordingSink other_sink;
    Stream::Output c("c", other_sink.Sink(), Stream::capacity_t(4));
    c.WriteByte('q');
    // `c`'s buffered `q` reaches its own sink before `c` takes over `b`.
    c = std::move(b);
    EXPECT_EQ(other_sink.bytes, "q");
    EXPECT_TRUE(b.IsNull());
    c.Flush();
    EXPECT_EQ(sink.bytes, "xyz");

    swap(a, c);
    EXPECT_TRUE(c.IsNull());
    EXPECT_FALSE(a.IsNull());
}

TEST(OutputStream, ContainerAppendsToTheString)
{
    std::string text = "old:";
    {
        // Appends after the existing `old:` instead of replacing it. The stream's name comes from
        // the string's address.
        auto output = Stream::Output::Container(text, Stream::capacity_t(512));
        EXPECT_EQ(output.GetExceptionPrefix(), fmt::format("In an output stream bound to `Container at {}`:\n", fmt::ptr(&text)));
        std::string big = Pattern(600);
        output.WriteBytes(big.data(), big.size());
        // Only the first full 512-byte block reaches the string inside the scope; the other 88
        // bytes arrive at destruction.
        EXPECT_EQ(text, "old:" + big.substr(0, 512));
    }
    EXPECT_EQ(text, "old:" + Pattern(600));
}

TEST(OutputStream, FileModes)
{
    TestSupport::TempDir dir;
    struct Case {Stream::SaveMode mode; std::string expected;};
    for (const Case &c : {
        // Each case starts from a file holding `old\n`. SaveMode(7), outside the named values,
        // acts like overwrite here.
        Case{Stream::SaveMode::overwrite, "new\n"},
        Case{Stream::SaveMode::append, "old\nnew\n"},
        Case{Stream::SaveMode::overwrite_text, "new\n"},
        Case{Stream::SaveMode::append_text, "old\nnew\n"},
        Case{Stream::SaveMode(7), "new\n"},
    })
    {
        SCOPED_TRACE(int(c.mode));
        auto path = dir.Write("file.txt", "old\n");
        {
            // With a 2-byte capacity the 4-byte text leaves the buffer in more than one piece, so
            // the mode must hold for later writes too.
            Stream::Output output(path.string(), c.mode, Stream::capacity_t(2));
            output.WriteBytes("new\n", 4);
        }
        EXPECT_EQ(TestSupport::ReadWholeFile(path), c.expected);
    }

    // A file that does not exist yet is created, also under a non-ASCII name.
    auto created = dir.Path() / "n\xC3\xA4me.bin";
    {
        Stream::Output output(created.string(), Stream::SaveMode::overwrite, Stream::capacity_t(512));
        output.WriteBytes("\0\1\2", 3);
    }
    EXPECT_EQ(TestSupport::ReadWholeFile(created), std::string("\0\1\2", 3));
}

TEST(OutputStream, FileErrors)
{
    TestSupport::TempDir dir;
    std::string missing = (dir.Path() / "no/such/folder.txt").string();
    // A failed open throws from the constructor, naming the path without a stream prefix.
    EXPECT_EQ(ErrorMessageOf([&]{Stream::Output(missing, Stream::SaveMode::overwrite, Stream::capacity_t(512));}),
        "Unable to open `" + missing + "` for writing.");

    // The device that is always full makes every write fail.
    Stream::Output full("/dev/full", Stream::SaveMode::overwrite, Stream::capacity_t(4));
    // Two bytes fit in the 4-byte buffer, so nothing reaches the device until Flush. The later
    // 6-byte write has to drain the buffer and fails the same way.
    full.WriteBytes("ab", 2);
    EXPECT_EQ(ErrorMessageOf([&]{full.Flush();}), "In an output stream bound to `/dev/full`:\nUnable to write to file.");
    EXPECT_EQ(ErrorMessageOf([&]{full.WriteBytes("cdefgh", 6);}), "In an output stream bound to `/dev/full`:\nUnable to write to file.");
}
