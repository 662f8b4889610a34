/*
 * Wraps zlib's one-shot compress and uncompress around begin/end pointer ranges and raises an
 * Error whenever zlib reports failure. In the bare pair, the caller must know the uncompressed
 * size. The headed pair stores that size as 8 little-endian bytes ahead of the stream.
 * ReadDecompressedSize can then tell a caller how large a buffer to hand to DecompressWithHeader.
 * Size is the one place a pointer range becomes zlib's length type.
 */
#include "foundation/compression.h"

#include <cstddef>

#include <zlib.h>

#include "foundation/error.h"

namespace Compression
{
    // zlib's length type holds every size here, so no size needs a range check before the calls.
    static_assert(sizeof(uLong) >= sizeof(std::size_t));

    namespace
    {
        constexpr std::size_t header_size = 8;

        uLong Size(const std::uint8_t *begin, const std::uint8_t *end)
        {
            return uLong(end - begin);
        }

        // Decompresses into exactly `size` bytes at `dest`.
        void Uncompress(const std::uint8_t *begin, const std::uint8_t *end, std::uint8_t *dest, uLong size)
        {
            // zlib reads `produced` as the room at `dest` and overwrites it with the bytes
            // written. A stream that decodes to fewer bytes than `size` still returns Z_OK, so the
            // count is checked as well.
            uLongf produced = size;
            if (uncompress(dest, &produced, begin, Size(begin, end)) != Z_OK || produced != size)
                Error("Uncompression failure.");
        }
    }

    std::uint64_t MaxCompressedSize(const std::uint8_t *begin, const std::uint8_t *end)
    {
        return compressBound(Size(begin, end));
    }

    std::uint8_t *Compress(const std::uint8_t *begin, const std::uint8_t *end, std::uint8_t *dest_begin, std::uint8_t *dest_end)
    {
        // `written` goes in as the destination's room and comes back as the compressed length. Too
        // little room makes compress fail instead of truncating.
        uLongf written = Size(dest_begin, dest_end);
        if (compress(dest_begin, &written, begin, Size(begin, end)) != Z_OK)
            Error("Compression failure.");
        return dest_begin + written;
    }

    void Decompress(const std::uint8_t *begin, const std::uint8_t *end, std::uint8_t *dest_begin, std::uint8_t *dest_end)
    {
        Uncompress(begin, end, dest_begin, Size(dest_begin, dest_end));
    }

    std::uint64_t MaxCompressedSizeWithHeader(const std::uint8_t *begin, const std::uint8_t *end)
    {
        return MaxCompressedSize(begin, end) + header_size;
    }

    std::uint8_t *CompressWithHeader(const std::uint8_t *begin, const std::uint8_t *end, std::uint8_t *dest_begin, std::uint8_t *dest_end)
    {
        if (Size(dest_begin, dest_end) < header_size)
            Error("Compression failure.");
        std::uint64_t size = Size(begin, end);
        // Byte i holds bits 8i to 8i+7, so a size of 0x0102 is stored as 02 01 00 00 00 00 00 00.
        for (std::size_t i = 0; i < header_size; i++)
            dest_begin[i] = std::uint8_t(size >> (8 * i));
        return Compress(begin, end, dest_begin + header_size, dest_end);
    }

    std::uint64_t ReadDecompressedSize(const std::uint8_t *begin, const std::uint8_t *end)
    {
        if (Size(begin, end) < header_size)
            Error("Uncompression failure.");
        std::uint64_t ret = 0;
        for (std::size_t i = 0; i < header_size; i++)
            ret |= std::uint64_t(begin[i]) << (8 * i);
        return ret;
    }

    void DecompressWithHeader(const std::uint8_t *begin, const std::uint8_t *end, std::uint8_t *dest_begin)
    {
        std::uint64_t size = ReadDecompressedSize(begin, end);
        // The recorded size becomes the exact output length that Uncompress insists on.
        Uncompress(begin + header_size, end, dest_begin, uLong(size));
    }
}
