/*
 * Checks the compression helpers on round trips over empty, one-byte, repetitive and random input,
 * and checks the error raised for each misuse. The helpers cover two forms: bare zlib streams, and
 * headed blocks that put an 8-byte little-endian decompressed size before the same stream. A local
 * helper compresses into a buffer sized by the matching bound and trims it to what was written, so
 * every check works on exact streams.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "foundation/compression.h"
#include "tests/support/error_message.h"

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // Sizes the buffer with the bound that matches the chosen form, checks that the returned end
    // pointer stays inside it, then shrinks the vector to that end.
    Bytes Compressed(const Bytes &source, bool with_header)
    {
        const std::uint8_t *begin = source.data(), *end = begin + source.size();
        Bytes ret(with_header ? Compression::MaxCompressedSizeWithHeader(begin, end) : Compression::MaxCompressedSize(begin, end));
        std::uint8_t *written = with_header
            ? Compression::CompressWithHeader(begin, end, ret.data(), ret.data() + ret.size())
            : Compression::Compress(begin, end, ret.data(), ret.data() + ret.size());
        EXPECT_LE(written, ret.data() + ret.size());
        ret.resize(std::size_t(written - ret.data()));
        return ret;
    }

    // The fixed seed 7 gives the same random bytes on every run; the other form repeats the 8
    // characters of "delving ", so index 9 gives 'e'.
    Bytes Samples(std::size_t count, bool random)
    {
        std::mt19937 generator(7);
        Bytes ret(count);
        for (std::size_t i = 0; i < count; i++)
            ret[i] = random ? std::uint8_t(generator()) : std::uint8_t("delving "[i % 8]);
        return ret;
    }
}

TEST(Compression, RoundTrips)
{
    // Empty input, a single byte, 100,000 highly repetitive bytes and 65,536 random ones that
    // barely compress.
    for (const Bytes &source : {Bytes{}, Bytes{42}, Samples(100'000, false), Samples(65'536, true)})
    {
        SCOPED_TRACE(source.size());
        Bytes bare = Compressed(source, false);
        ASSERT_GE(bare.size(), 2u);
        EXPECT_EQ(bare[0], 0x78);  // A zlib header with the default window.
        Bytes back(source.size());
        Compression::Decompress(bare.data(), bare.data() + bare.size(), back.data(), back.data() + back.size());
        EXPECT_EQ(back, source);

        Bytes headed = Compressed(source, true);
        // The headed form is the bare stream behind 8 size bytes, so dropping the first 8 must
        // leave exactly the bare stream.
        EXPECT_EQ(Bytes(headed.begin() + 8, headed.end()), bare);
        std::uint64_t size = source.size();
        // Byte i holds bits 8i to 8i+7 of the size, least significant first; for 100,000 (0x186A0)
        // the header starts A0 86 01 00.
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(headed[std::size_t(i)], std::uint8_t(size >> (8 * i)));
        EXPECT_EQ(Compression::ReadDecompressedSize(headed.data(), headed.data() + headed.size()), size);
        Bytes back_headed(size);
        Compression::DecompressWithHeader(headed.data(), headed.data() + headed.size(), back_headed.data());
        EXPECT_EQ(back_headed, source);
    }
    // The 8-byte pattern repeated over 100,000 bytes must shrink to under 1000.
    EXPECT_LT(Compressed(Samples(100'000, false), false).size(), 1000u);
}

TEST(Compression, Failures)
{
    const Bytes source = Samples(1000, false);
    const std::uint8_t *begin = source.data(), *end = begin + source.size();
    const Bytes bare = Compressed(source, false);
    const Bytes headed = Compressed(source, true);

    // A headed block whose header claims `size` bytes.
    auto with_size = [&](std::uint64_t size)
    {
        Bytes ret = headed;
        for (int i = 0; i < 8; i++)
            ret[std::size_t(i)] = std::uint8_t(size >> (8 * i));
        return ret;
    };
    auto decompress_bare = [&](Bytes data, std::size_t size)
    {
        Bytes dest(size);
        Compression::Decompress(data.data(), data.data() + data.size(), dest.data(), dest.data() + dest.size());
    };
    auto decompress_headed = [&](Bytes data)
    {
        Bytes dest(source.size() + 1);
        Compression::DecompressWithHeader(data.data(), data.data() + data.size(), dest.data());
    };
    Bytes corrupt = bare;
    // Flipping bits in the middle byte damages the stream without changing its length.
    corrupt[bare.size() / 2] ^= 0x55;

    struct Case {const char *name; std::function<void()> func; std::string message;};
    for (const Case &c : {
        // The first three destinations are too small for the stream, 9 bytes leaving one after the
        // 8-byte header. Decompression fails with one byte of room too many as well as one too
        // few. 7 bytes cannot hold the size header, and a header off by one from the true size
        // fails too.
        Case{"one-byte destination", [&]{Bytes d(1); (void)Compression::Compress(begin, end, d.data(), d.data() + 1);}, "Compression failure."},
        Case{"empty destination", [&]{(void)Compression::Compress(begin, end, nullptr, nullptr);}, "Compression failure."},
        Case{"headed into 9 bytes", [&]{Bytes d(9); (void)Compression::CompressWithHeader(begin, end, d.data(), d.data() + 9);}, "Compression failure."},
        Case{"one byte more room", [&]{decompress_bare(bare, source.size() + 1);}, "Uncompression failure."},
        Case{"one byte less room", [&]{decompress_bare(bare, source.size() - 1);}, "Uncompression failure."},
        Case{"corrupt stream", [&]{decompress_bare(corrupt, source.size());}, "Uncompression failure."},
        Case{"cut stream", [&]{decompress_bare(Bytes(bare.begin(), bare.end() - 1), source.size());}, "Uncompression failure."},
        Case{"empty stream", [&]{decompress_bare({}, source.size());}, "Uncompression failure."},
        Case{"size of 7 bytes", [&]{(void)Compression::ReadDecompressedSize(headed.data(), headed.data() + 7);}, "Uncompression failure."},
        Case{"headed 7 bytes", [&]{decompress_headed(Bytes(headed.begin(), headed.begin() + 7));}, "Uncompression failure."},
        Case{"header says more", [&]{decompress_headed(with_size(source.size() + 1));}, "Uncompression failure."},
        Case{"header says fewer", [&]{decompress_headed(with_size(source.size() - 1));}, "Uncompression failure."},
    })
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TestSupport::ErrorMessageOf(c.func), c.message);
    }

    // A destination too small for the header is refused before anything is written.
    Bytes small(7, 0xee);
    // Every byte is preset to 0xee so the next check can see whether anything was written.
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)Compression::CompressWithHeader(begin, end, small.data(), small.data() + 7);}),
        "Compression failure.");
    EXPECT_EQ(small, Bytes(7, 0xee));
}
