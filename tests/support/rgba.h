// Rgba: a pixel as OpenGL and the image code lay it out in memory (red first), for comparing pictures in tests.
#pragma once

#include <cstdint>
#include <cstring>

namespace TestSupport
{
    inline std::uint32_t Rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
    {
        const std::uint8_t bytes[4] = {r, g, b, a};
        std::uint32_t ret;
        std::memcpy(&ret, bytes, 4);
        return ret;
    }
}
