// Fuzzes the texture-atlas description through the atlas loader, as the game loads a shipped atlas (no source folder):
// a bad description must raise the loader's error, and every image of a loaded one must lie inside the picture.

#include <cstdint>

#include "fuzz/harness.h"
#include "graphics/texture_atlas.h"

namespace
{
    const ivec2 picture_size(64, 32);
    const char *const picture_path = "atlas.png";
    const char *const description_path = "atlas.refl";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::InTemporaryFolder here;
    Graphics::Image(picture_size).SaveToFile(picture_path);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fuzz::InTemporaryFolder here;
    Fuzz::WriteFile(description_path, data, size);
    Fuzz::Succeeds([&]
    {
        Graphics::TextureAtlas atlas(picture_size, "", picture_path, description_path, false);
        for (const auto &[name, rect] : atlas.GetDesc().images)
        {
            ivec2 end = rect.pos + rect.size;
            if (rect.pos.x < 0 || rect.pos.y < 0 || rect.size.x < 1 || rect.size.y < 1 || end.x > picture_size.x || end.y > picture_size.y)
                Fuzz::Fail("A loaded atlas places an image outside its picture: " + name);
            if (&atlas.Get(name) != &rect)
                Fuzz::Fail("A loaded atlas does not find its own image: " + name);
        }
    });
    return 0;
}
