// Fuzzes a level file through the level loader, which reads "assets/levels/<n>.json" from the working directory:
// a bad file must raise the loader's error, and a loaded map must have cells, known tiles and a usable worm length.

#include <cstdint>
#include <filesystem>

#include "fuzz/harness.h"
#include "game/level_files.h"
#include "game/map.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::InTemporaryFolder here;
    std::filesystem::create_directories("assets/levels");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fuzz::InTemporaryFolder here;
    Fuzz::WriteFile(LevelFilePath(0), data, size);
    Fuzz::Succeeds([&]
    {
        Map map(0);
        lvec2 size_in_cells = map.tiles.Size();
        if (size_in_cells.x < 1 || size_in_cells.y < 1)
            Fuzz::Fail("A level was loaded without cells.");
        for (int y = 0; y < size_in_cells.y; y++)
        for (int x = 0; x < size_in_cells.x; x++)
        {
            if (int tile = map.tiles.At(ivec2(x, y)); tile < 0 || tile >= Tiles::count)
                Fuzz::Fail("A level was loaded with an unknown tile.");
        }
        if (map.points.has_start && (map.points.worm_length < 1 || map.points.worm_length > size_in_cells.prod()))
            Fuzz::Fail("A level was loaded with an unusable worm length.");
    });
    return 0;
}
