/*
 * Checks Stream::ReadOnlyData, which holds either a whole file read into memory or a reference to
 * the caller's memory. It also checks OpenFile, which opens a file by its UTF-8 name and returns
 * null on failure. The data tests compare contents, names and sizes, and compare pointers to see
 * when CString and NulTerminatedCopy reuse bytes that a 0 already follows and when they copy. The
 * FIFO test puts a named pipe where a file is expected, and each way of opening it must fail with
 * its own message instead of waiting.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "foundation/input_stream.h"
#include "foundation/open_file.h"
#include "foundation/output_stream.h"
#include "foundation/readonly_data.h"
#include "tests/support/error_message.h"
#include "tests/support/fifo.h"
#include "tests/support/temp_dir.h"

namespace
{
    // Builds the string with an explicit size, so embedded NUL bytes are kept.
    std::string TextOf(const Stream::ReadOnlyData &data)
    {
        return std::string(reinterpret_cast<const char *>(data.Begin()), data.Size());
    }

    // The message thrown when `path` is read as a whole file.
    std::string FileError(const std::string &path)
    {
        return TestSupport::ErrorMessageOf([&]{(void)Stream::ReadOnlyData::File(path);});
    }
}

TEST(ReadOnlyData, ReadsWholeFilesFollowedByNul)
{
    TestSupport::TempDir dir;
    // An empty file, a single byte, embedded NUL and CR LF bytes, and 100000 bytes.
    for (const std::string &contents : {std::string(), std::string("x"), std::string("a\0b\r\n", 5), std::string(100000, 'z')})
    {
        SCOPED_TRACE(contents.size());
        std::string path = dir.Write("file.bin", contents).string();
        Stream::ReadOnlyData data = Stream::ReadOnlyData::File(path);
        ASSERT_FALSE(data.IsNull());
        EXPECT_EQ(data.Name(), path);
        EXPECT_EQ(data.Size(), contents.size());
        EXPECT_EQ(TextOf(data), contents);
        // File data has a 0 byte just past End, which lets CString and NulTerminatedCopy return
        // the same bytes.
        EXPECT_EQ(*data.End(), 0);
        // Already terminated: neither call makes a copy.
        const std::uint8_t *begin = data.Begin();
        EXPECT_EQ(static_cast<const void *>(data.CString()), begin);
        EXPECT_EQ(data.NulTerminatedCopy().Begin(), begin);
    }

    // The constructors from a name read the file the same way.
    std::string path = dir.Write("n\xC3\xA4me.txt", "text").string();
    EXPECT_EQ(TextOf(Stream::ReadOnlyData(path)), "text");
    EXPECT_EQ(TextOf(Stream::ReadOnlyData(path.c_str())), "text");
}

TEST(ReadOnlyData, FileErrors)
{
    TestSupport::TempDir dir;
    std::string missing = (dir.Path() / "missing.txt").string();
    std::string folder = dir.Path().string();
    EXPECT_EQ(FileError(missing), "Unable to open file `" + missing + "`.");
    // A folder opens like a file but is refused before its bogus size is allocated.
    EXPECT_EQ(FileError(folder), "Unable to read from file `" + folder + "`.");
}

TEST(ReadOnlyData, MemoryReferencesAndTerminatedCopies)
{
    const char text[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '\0'};
    // The reference spans all ten bytes, including the final 0, so Size counts it and CString can
    // use `text` itself.
    auto terminated = Stream::ReadOnlyData::MemReference(text, text + 10);
    EXPECT_EQ(terminated.Name(), fmt::format("Reference to 10 bytes at {}", fmt::ptr(text)));
    EXPECT_EQ(terminated.Size(), 10u);
    EXPECT_EQ(static_cast<const void *>(terminated.Begin()), text);
    // The last byte is 0: the text is used in place.
    EXPECT_EQ(terminated.CString(), text);

    // Without a terminator, CString must copy the first four bytes. The copy stays with `open`, so
    // a second call returns the same pointer, while `shared`, copied from `open` beforehand, still
    // points at `text`.
    auto open = Stream::ReadOnlyData::MemReference(text, text + 4);
    Stream::ReadOnlyData shared = open;
    const char *copy = open.CString();
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, "0123");
    EXPECT_EQ(open.Name(), shared.Name());
    EXPECT_EQ(open.CString(), copy);
    // The other handle still refers to the original memory.
    EXPECT_EQ(static_cast<const void *>(shared.Begin()), text);

    // A new buffer with a 0 written at End, unlike the referenced bytes.
    auto copied = shared.NulTerminatedCopy();
    EXPECT_NE(static_cast<const void *>(copied.Begin()), text);
    EXPECT_EQ(TextOf(copied), "0123");
    EXPECT_EQ(*copied.End(), 0);

    // An empty reference is still not null, and its CString is an empty string.
    auto empty = Stream::ReadOnlyData::MemReference(text, text);
    EXPECT_STREQ(empty.CString(), "");
    EXPECT_FALSE(empty.IsNull());
}

TEST(ReadOnlyData, NullData)
{
    Stream::ReadOnlyData null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.Begin(), nullptr);
    EXPECT_EQ(null.End(), nullptr);
    EXPECT_EQ(null.Size(), 0u);
    EXPECT_EQ(null.Name(), "");
    // Null data still yields an empty string, not nullptr.
    EXPECT_STREQ(null.CString(), "");
    EXPECT_TRUE(null.NulTerminatedCopy().IsNull());
}

TEST(OpenFile, OpensUtf8NamesAndReturnsNullOnFailure)
{
    TestSupport::TempDir dir;
    // The name is made only of non-ASCII UTF-8 bytes.
    auto path = dir.Write("\xE6\x97\xA5\xE6\x9C\xAC.txt", "content");
    FileHandle file(OpenFile(path.string().c_str(), "rb"));
    ASSERT_TRUE(file);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, 7, file.get()), 7u);
    EXPECT_STREQ(buffer, "content");
    EXPECT_EQ(OpenFile((dir.Path() / "missing").string().c_str(), "rb"), nullptr);
}

TEST(OpenFile, ModesReadCreateTruncateAndAppend)
{
    TestSupport::TempDir dir;
    struct Case
    {
        const char *mode;
        std::optional<std::string> old; // None: no file before.
        std::string written;
        std::optional<std::string> after; // None: the open fails.
    };
    for (const Case &c : {
        // The `w` and `a` text modes behave like `wb` and `ab` here. Mode `x` fails even though
        // the file exists.
        Case{"rb", "old", "", "old"},
        Case{"rb", std::nullopt, "", std::nullopt},
        Case{"wb", "old contents", "new", "new"},
        Case{"wb", std::nullopt, "new", "new"},
        Case{"w", "old", "new", "new"},
        Case{"ab", "old", "+new", "old+new"},
        Case{"ab", std::nullopt, "new", "new"},
        Case{"a", "old", "+new", "old+new"},
        Case{"x", "old", "", std::nullopt},
    })
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.old.value_or("(none)"));
        const std::string path = (dir.Path() / "file.txt").string();
        // Removed first, so each case starts either with no file or with exactly `old`.
        std::filesystem::remove(path);
        if (c.old)
            dir.Write("file.txt", *c.old);
        FileHandle file(OpenFile(path.c_str(), c.mode));
        ASSERT_EQ(bool(file), bool(c.after));
        if (!file)
            continue;
        if (!c.written.empty())
        {
            EXPECT_EQ(std::fwrite(c.written.data(), 1, c.written.size(), file.get()), c.written.size());
        }
        // The handle is released before the read-back, so the written bytes are in the file.
        file.reset();
        EXPECT_EQ(TestSupport::ReadWholeFile(path), *c.after);
    }
}

TEST(OpenFile, AFifoInPlaceOfAFileFailsInsteadOfWaitingForItsOtherEnd)
{
    // Nobody is at the other end, as with a FIFO someone left where the game keeps a file.
    TestSupport::TempDir dir;
    const std::string path = (dir.Path() / "fifo").string();
    struct Case
    {
        const char *what;
        std::function<void()> open;
        std::string message;
    };
    // Each way of opening fails at a different step: reading the whole file fails to read, the
    // input stream fails to seek, and the output stream fails to open.
    const Case cases[] = {
        {"whole file", [&] {(void)Stream::ReadOnlyData::File(path);}, "Unable to read from file `" + path + "`."},
        {"input stream", [&] {Stream::Input input(path, Stream::capacity_t(512));},
            "Unable to attach an input stream to `" + path + "`:\nUnable to seek in the file."},
        {"output stream", [&] {Stream::Output output(path, Stream::SaveMode::overwrite, Stream::capacity_t(512));},
            "Unable to open `" + path + "` for writing."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        // The FIFO is created fresh at the same path for each case.
        TestSupport::Fifo fifo(path);
        EXPECT_EQ(TestSupport::ErrorMessageOf(c.open), c.message);
        // HeldUp reports whether the open blocked waiting for a writer or reader on the other end.
        EXPECT_FALSE(fifo.HeldUp()) << "the open waited for the FIFO's other end";
    }
}
