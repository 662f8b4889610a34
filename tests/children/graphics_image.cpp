// Scenario for decoding a damaged image with a cap on the size of one allocation (set by the test through the
// sanitizer's options), so that a decoder reserving what a header claims ends the process.
#include <cstdlib>
#include <iostream>

#include "graphics/image.h"
#include "tests/children/scenario.h"

// Decodes the file named by TEST_IMAGE_PATH; prints its size, or the error.
TEST_CHILD_SCENARIO(decode_image)
{
    try
    {
        Graphics::Image image{Stream::ReadOnlyData(std::getenv("TEST_IMAGE_PATH"))};
        std::cout << image.size.x << "x" << image.size.y;
    }
    catch (const std::exception &e)
    {
        std::cout << e.what();
    }
}
