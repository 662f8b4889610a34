// RandomGenerator: the program's one Mersenne twister, and the uniform draws built on its 32-bit outputs.
#pragma once

#include <random>

// The process-wide generator. Start-up seeds it from the system's random device; tests may seed it themselves.
[[nodiscard]] std::mt19937 &RandomGenerator();

namespace Random
{
    // A uniform float in the closed range [a, b], from one 32-bit output.
    [[nodiscard]] float UniformFloat(float a, float b);
    // A uniform integer in the closed range [a, b], by rejection so every value is equally likely.
    [[nodiscard]] int UniformInt(int a, int b);
}
