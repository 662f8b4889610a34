/*
 * Uniform draws from the single static Mersenne twister that RandomGenerator returns.
 */
#include "foundation/random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

std::mt19937 &RandomGenerator()
{
    static std::mt19937 generator;
    return generator;
}

namespace Random
{
    float UniformFloat(float a, float b)
    {
        // Scaling by the width up to the next float above b lets b itself be drawn.
        float b_plus = std::nextafter(b, std::numeric_limits<float>::infinity());
        float u = float(RandomGenerator()() / 4294967296.0);
        // The double is below 1, yet rounding it to float can give exactly 1.
        if (u >= 1)
            u = std::nextafter(1.0f, 0.0f);
        return std::clamp(a + (b_plus - a) * u, a, b);
    }

    int UniformInt(int a, int b)
    {
        std::uint32_t range = std::uint32_t(std::int64_t(b) - a + 1);
        std::uint32_t q = 0xFFFFFFFFu / range;
        std::uint32_t output;
        do
            output = RandomGenerator()();
        while (std::uint64_t(output) >= std::uint64_t(range) * q);
        return int(std::int64_t(a) + output / q);
    }
}
