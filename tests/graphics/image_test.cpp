/*
 * Checks Image construction, PNG saving and decoding, and their error messages, writing files into
 * a temporary directory. The helpers build PNG bytes by hand, so damaged or oversized files can be
 * made without an encoder. BigEndian32 gives the four bytes of a length or size, most significant
 * first. PngChunkHeader puts a chunk's length before its type, and PngStart adds the header chunk.
 * SavedPng round-trips a blank image of a given size through SaveToFile to get real encoder
 * output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "tests/support/child_process.h"
#include "tests/support/error_message.h"
#include "tests/support/rgba.h"
#include "tests/support/temp_dir.h"

namespace
{
    using TestSupport::Rgba;

    std::string BigEndian32(std::uint32_t value)
    {
        // 13 becomes the bytes 00 00 00 0d. Each char cast keeps the low eight bits of its shift.
        return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    }

    // A chunk's length and type; the data and checksum follow (the decoder does not check the checksum).
    std::string PngChunkHeader(std::uint32_t length, const std::string &type)
    {
        return BigEndian32(length) + type;
    }

    // The PNG signature and a header chunk for 8-bit RGBA pixels.
    std::string PngStart(std::uint32_t width, std::uint32_t height)
    {
        // 8 signature bytes, the 8-byte chunk header, 13 bytes of data (width, height and 5 format
        // bytes) and a 4-byte dummy checksum: 33 bytes in all.
        return "\x89PNG\r\n\x1a\n" + PngChunkHeader(13, "IHDR") + BigEndian32(width) + BigEndian32(height)
            + std::string("\x08\x06\x00\x00\x00", 5) + "CRC!";
    }

    std::string SavedPng(const TestSupport::TempDir &dir, ivec2 size)
    {
        std::string path = (dir.Path() / "saved.png").string();
        // A size-only Image holds zero pixels, so the file depends on the size alone.
        Graphics::Image(size).SaveToFile(path);
        return TestSupport::ReadWholeFile(path);
    }
}

TEST(Image, ConstructionFromASize)
{
    Graphics::Image blank(ivec2(3, 2));
    EXPECT_EQ(blank.size, ivec2(3, 2));
    EXPECT_EQ(blank.pixels, std::vector<std::uint32_t>(6, 0));

    // Bytes are taken four per pixel in R, G, B, A order, so 1, 2, 3, 4 make the first pixel.
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    Graphics::Image copied(ivec2(1, 2), bytes);
    EXPECT_EQ(copied.pixels, (std::vector<std::uint32_t>{Rgba(1, 2, 3, 4), Rgba(5, 6, 7, 8)}));

    Graphics::Image empty;
    EXPECT_EQ(empty.size, ivec2(0, 0));
    EXPECT_TRUE(empty.pixels.empty());
}

TEST(Image, SavedPngDecodesToTheSamePixels)
{
    TestSupport::TempDir dir;
    Graphics::Image image(ivec2(3, 2));
    // Straight alpha: a transparent pixel keeps its colour.
    image.pixels = {Rgba(255, 0, 0, 255), Rgba(0, 255, 0, 128), Rgba(0, 0, 255, 0),
                    Rgba(10, 20, 30, 40), Rgba(255, 255, 255, 255), Rgba(0, 0, 0, 1)};
    std::string path = (dir.Path() / "picture.png").string();
    image.SaveToFile(path);
    EXPECT_EQ(TestSupport::ReadWholeFile(path).substr(0, 8), "\x89PNG\r\n\x1A\n");

    // Decoding must give back exactly the words saved, including the colour of the fully
    // transparent pixel.
    Graphics::Image decoded{Stream::ReadOnlyData(path)};
    EXPECT_EQ(decoded.size, image.size);
    EXPECT_EQ(decoded.pixels, image.pixels);

    // Passing true flips the rows: in a 3×2 image, row 1 (pixels 3 to 5) comes first.
    Graphics::Image flipped(Stream::ReadOnlyData(path), true);
    EXPECT_EQ(flipped.size, image.size);
    EXPECT_EQ(flipped.pixels, (std::vector<std::uint32_t>{image.pixels[3], image.pixels[4], image.pixels[5],
                                                           image.pixels[0], image.pixels[1], image.pixels[2]}));
    // The flip applies to that one decoding only.
    EXPECT_EQ(Graphics::Image(Stream::ReadOnlyData(path)).pixels, image.pixels);
}

TEST(Image, Errors)
{
    TestSupport::TempDir dir;
    Graphics::Image small(ivec2(2, 2));
    std::string png = (dir.Path() / "small.png").string();
    small.SaveToFile(png);
    std::string png_bytes = TestSupport::ReadWholeFile(png);

    std::string text = dir.Write("notes.png", "just some text").string();
    // Half of a valid file: the signature and header survive but the pixel data is cut off.
    std::string cut = dir.Write("cut.png", png_bytes.substr(0, png_bytes.size() / 2)).string();
    std::string empty = dir.Write("empty.png", "").string();
    // A picture in a format other than PNG: only PNG files are decoded.
    std::string pnm = dir.Write("pixel.ppm", std::string("P6 1 1 255\n\xFF\x00\x00", 14)).string();
    std::string missing_folder = (dir.Path() / "no such folder" / "out.png").string();
    std::string empty_target = (dir.Path() / "nothing.png").string();

    struct Case {std::string name; std::function<void()> func; std::string message;};
    for (const Case &c : {
        Case{"text", [&]{Graphics::Image{Stream::ReadOnlyData(text)};}, "Unable to parse image: " + text},
        Case{"cut", [&]{Graphics::Image{Stream::ReadOnlyData(cut)};}, "Unable to parse image: " + cut},
        Case{"empty file", [&]{Graphics::Image{Stream::ReadOnlyData(empty)};}, "Unable to parse image: " + empty},
        Case{"other format", [&]{Graphics::Image{Stream::ReadOnlyData(pnm)};}, "Unable to parse image: " + pnm},
        Case{"null data", [&]{Graphics::Image{Stream::ReadOnlyData()};}, "Unable to parse image: "},
        Case{"empty image", [&]{Graphics::Image().SaveToFile(empty_target);}, "Attempt to save an empty image to a file."},
        Case{"unwritable", [&]{small.SaveToFile(missing_folder);}, "Unable to write image to file: " + missing_folder},
    })
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TestSupport::ErrorMessageOf(c.func), c.message);
    }
    // The failed save of an empty image must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(empty_target));
}

TEST(Image, SizeLimitAndChunkLengths)
{
    TestSupport::TempDir dir;
    const int limit = Graphics::Image::max_decoded_side;
    std::string small = SavedPng(dir, ivec2(2, 2));

    struct Case {std::string name; std::string bytes; ivec2 decoded_size;};
    for (const Case &c : {
        // One pixel past the limit on either axis is refused, and exactly the limit is accepted.
        // The tEXt chunk claims 100 bytes but only 5 follow. The extra header is inserted at
        // small.find("IDAT") - 4, the start of the real pixel chunk's length field, so an empty
        // pixel chunk comes first.
        Case{"one pixel wider than the limit", SavedPng(dir, ivec2(limit + 1, 1)), ivec2()},
        Case{"one pixel higher than the limit", SavedPng(dir, ivec2(1, limit + 1)), ivec2()},
        Case{"as wide as the limit", SavedPng(dir, ivec2(limit, 1)), ivec2(limit, 1)},
        Case{"as high as the limit", SavedPng(dir, ivec2(1, limit)), ivec2(1, limit)},
        Case{"an ancillary chunk running past the end", PngStart(2, 2) + PngChunkHeader(100, "tEXt") + "short", ivec2()},
        // Nothing after the end marker is read, whatever it claims.
        Case{"bytes after the end", small + PngChunkHeader(0xffffffff, "JUNK"), ivec2(2, 2)},
        Case{"an empty pixel-data chunk first", std::string(small).insert(small.find("IDAT") - 4, PngChunkHeader(0, "IDAT") + "CRC!"), ivec2(2, 2)},
    })
    {
        SCOPED_TRACE(c.name);
        std::string path = dir.Write("image.png", c.bytes).string();
        // A decoded size of ivec2() marks a case expected to fail with the parse message naming
        // the file.
        if (c.decoded_size == ivec2())
            EXPECT_EQ(TestSupport::ErrorMessageOf([&]{Graphics::Image{Stream::ReadOnlyData(path)};}), "Unable to parse image: " + path);
        else
            EXPECT_EQ(Graphics::Image(Stream::ReadOnlyData(path)).size, c.decoded_size);
    }
}

// Decoded in a child process whose allocations are capped at 64 MiB: a decoder that reserves what a damaged
// header claims ends it there.
TEST(Image, DamagedHeadersAreRefusedBeforeTheDecoderAllocates)
{
    TestSupport::TempDir dir;
    struct Case {std::string name; std::string bytes;};
    for (const Case &c : {
        // PngStart is 33 bytes, and a chunk header plus 8 data bytes make 49. The second file is
        // 33+8+39+4+8+4 = 96 bytes, yet 16 × 16,646,160 pixels at 4 bytes each would need
        // 1,065,354,240 bytes.
        Case{"a 49-byte file whose pixel data claims 1.38 GB",
            PngStart(1, 1) + PngChunkHeader(1'380'000'000, "IDAT") + std::string("\x78\x9c\x00\x00\x00\x00\x00\x00", 8)},
        Case{"a 96-byte file claiming 16 x 16,646,160 pixels",
            PngStart(16, 16'646'160) + PngChunkHeader(39, "IDAT") + std::string(39, '\x78') + "CRC!"
                + PngChunkHeader(0, "IEND") + "CRC!"},
    })
    {
        SCOPED_TRACE(c.name);
        // Keeps each file tiny compared with what it claims.
        ASSERT_LT(c.bytes.size(), 100u);
        std::string path = dir.Write("damaged.png", c.bytes).string();
        // The child decodes the file at TEST_IMAGE_PATH under options that end it on any
        // allocation over 64 MB. A zero status and the parse message show that the header was
        // refused before any such allocation.
        auto result = TestSupport::RunScenario("decode_image",
            {"TEST_IMAGE_PATH=" + path, "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:max_allocation_size_mb=64"});
        ASSERT_FALSE(result.timed_out);
        EXPECT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "Unable to parse image: " + path);
    }
}
