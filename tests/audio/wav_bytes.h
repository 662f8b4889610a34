// WavBytes: WAV files put together byte by byte, for the tests of the decoder and the loader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace WavBytes
{
    inline std::string U16(std::uint16_t v) {return {char(v & 0xFF), char(v >> 8)};}
    inline std::string U32(std::uint32_t v) {return U16(std::uint16_t(v)) + U16(std::uint16_t(v >> 16));}

    // A chunk with its length field (the body's length unless given) and, after an odd body, its padding byte.
    inline std::string Chunk(const std::string &id, const std::string &body, std::optional<std::uint32_t> length = {})
    {
        return id + U32(length.value_or(std::uint32_t(body.size()))) + body + (body.size() % 2 ? std::string(1, '\0') : "");
    }

    // A format chunk; `extra` follows the 16 standard bytes.
    inline std::string Fmt(std::uint16_t channels, std::int32_t rate, std::uint16_t bits, std::uint16_t tag = 1, const std::string &extra = "")
    {
        std::uint16_t block = std::uint16_t(channels * bits / 8);
        return Chunk("fmt ", U16(tag) + U16(channels) + U32(std::uint32_t(rate)) + U32(std::uint32_t(rate) * block) + U16(block) + U16(bits) + extra);
    }

    // "RIFF", the size of what follows it (unless given), "WAVE" and the chunks.
    inline std::string Riff(const std::string &chunks, std::optional<std::uint32_t> size = {})
    {
        return "RIFF" + U32(size.value_or(std::uint32_t(4 + chunks.size()))) + "WAVE" + chunks;
    }
}
