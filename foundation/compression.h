// One-shot zlib compression of a byte range into a caller's buffer and back, bare or behind a size header.
#pragma once

#include <cstdint>

// Ranges are a begin and an end pointer (one past the last byte). Failures raise "Compression failure." or
// "Uncompression failure."; a failed compression may leave partial output behind.
namespace Compression
{
    // The destination size that always suffices for `Compress`.
    [[nodiscard]] std::uint64_t MaxCompressedSize(const std::uint8_t *begin, const std::uint8_t *end);
    // Writes a zlib stream at the default level; returns the end of the written bytes.
    std::uint8_t *Compress(const std::uint8_t *begin, const std::uint8_t *end, std::uint8_t *dest_begin, std::uint8_t *dest_end);
    // The destination must be filled exactly: its size is the uncompressed size, which the caller knows.
    void Decompress(const std::uint8_t *begin, const std::uint8_t *end, std::uint8_t *dest_begin, std::uint8_t *dest_end);

    // The headed form: the uncompressed size as 8 bytes little-endian, then the zlib stream.
    [[nodiscard]] std::uint64_t MaxCompressedSizeWithHeader(const std::uint8_t *begin, const std::uint8_t *end);
    std::uint8_t *CompressWithHeader(const std::uint8_t *begin, const std::uint8_t *end, std::uint8_t *dest_begin, std::uint8_t *dest_end);
    // The uncompressed size recorded in a headed block.
    [[nodiscard]] std::uint64_t ReadDecompressedSize(const std::uint8_t *begin, const std::uint8_t *end);
    // The destination must have room for the recorded size.
    void DecompressWithHeader(const std::uint8_t *begin, const std::uint8_t *end, std::uint8_t *dest_begin);
}
