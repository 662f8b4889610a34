// Fuzzes the image loader with the PNG decoder under it: bad files must raise the loader's error, and a picture
// decoded must have one pixel per cell of its size.

#include <cstdint>

#include "fuzz/harness.h"
#include "graphics/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fuzz::Succeeds([&]
    {
        Graphics::Image image(Stream::ReadOnlyData::MemReference(data, data + size));
        if (image.size.x < 1 || image.size.y < 1 || image.pixels.size() != std::size_t(image.size.x) * std::size_t(image.size.y))
            Fuzz::Fail("An image was decoded with an impossible size.");
    });
    return 0;
}
