#include <cstdint>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/random.h"

namespace
{
    // The generator's tempering of a state word, undone.
    std::uint32_t Untemper(std::uint32_t y)
    {
        y ^= y >> 18;
        y ^= (y << 15) & 0xEFC60000u;
        std::uint32_t x = y;
        for (int i = 0; i < 5; i++)
            x = y ^ ((x << 7) & 0x9D2C5680u);
        y = x;
        for (int i = 0; i < 3; i++)
            x = y ^ (x >> 11);
        return x;
    }

    // A generator whose next output is `output`. Its text form is its 624 state words; the next output is the
    // tempered word 397 when words 0 and 1 are zero. The library also keeps its index among the words (624:
    // all used up), which follows them.
    std::mt19937 GeneratorWhoseNextOutputIs(std::uint32_t output)
    {
        std::stringstream state;
        for (int i = 0; i < 624; i++)
            state << (i == 397 ? Untemper(output) : 0) << ' ';
        state << 624;
        std::mt19937 generator;
        state >> generator;
        return generator;
    }
}

TEST(Random, UniformFloatReachesBothEndsOfItsRange)
{
    struct Case {std::uint32_t output; float a, b, expected;};
    for (const Case &c : {
        Case{0, -0.2f, 0.2f, -0.2f},
        Case{0, -0.03f, 0.03f, -0.03f},
        // 2^32 - 1 rounds to a quotient of 1, which becomes the largest float below 1.
        Case{0xFFFFFFFFu, -0.2f, 0.2f, 0.2f},
        Case{0xFFFFFFFFu, -0.5f, 0.5f, 0.49999994f},
    })
    {
        SCOPED_TRACE(testing::Message() << c.output << " in [" << c.a << ", " << c.b << "]");
        RandomGenerator() = GeneratorWhoseNextOutputIs(c.output);
        ASSERT_EQ(GeneratorWhoseNextOutputIs(c.output)(), c.output);
        EXPECT_EQ(Random::UniformFloat(c.a, c.b), c.expected);
    }
}
