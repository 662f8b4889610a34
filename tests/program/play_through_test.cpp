// The whole game played through in one process: start-up, menu, two levels, closing screen, exit.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "graphics/image.h"
#include "tests/game/level_json.h"
#include "tests/support/child_process.h"
#include "tests/support/repository.h"
#include "tests/support/temp_dir.h"

namespace
{
    namespace fs = std::filesystem;

    // Pixels of one colour, bytes R, G, B.
    int CountPixels(const Graphics::Image &image, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        int ret = 0;
        for (std::uint32_t pixel : image.pixels)
            ret += (pixel & 0xFFFFFF) == (std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16);
        return ret;
    }
}

TEST(PlayThrough, NewGameTwoLevelsAndTheClosingScreenEndWithStatusZeroAndTheProgressSaved)
{
    using TestSupport::repository;
    TestSupport::TempDir dir;
    fs::create_directories(dir.Path() / "assets");
    for (const char *asset : {"Murkle15.ttf", "theme.ogg"})
        fs::copy_file(repository / "assets" / asset, dir.Path() / "assets" / asset);
    for (const char *folder : {"sounds", "_images"})
        fs::copy(repository / "assets" / folder, dir.Path() / "assets" / folder, fs::copy_options::recursive);
    // Two levels won by letting the worm go: it crawls straight into the exit.
    dir.Write("assets/levels/1.json", LevelJson::Drawn({
        "##########",
        "#S......E#",
        "##########",
    }, {{'S', "Start{name=\"Straight on\",len=3,dir=right}"}, {'E', "Exit{dir=left}"}}));
    dir.Write("assets/levels/2.json", LevelJson::Drawn({
        "########",
        "#E....S#",
        "########",
    }, {{'S', "Start{name=\"Back again\",len=2,dir=left}"}, {'E', "Exit{dir=right}"}}));

    // The frames are left beside the test programs, in the build folder, for a person to look at.
    const fs::path frames = fs::current_path();
    fs::remove(frames / "menu_frame.png");
    fs::remove(frames / "level_frame.png");
    TestSupport::ChildResult result = TestSupport::RunProgram(DELVINGER_PLAY_THROUGH, {frames.string()},
        {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"},
        {.working_directory = dir.Path().string(), .timeout_seconds = 240});
    ASSERT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "menu\nlevel 1\nlevel 2\nclosing screen\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(TestSupport::ReadWholeFile(dir.Path() / "progress.txt"), "{level=2}");

    // The menu's title is green; a level shows more than black.
    const Graphics::Image menu(Stream::ReadOnlyData::File((frames / "menu_frame.png").string()));
    EXPECT_GT(CountPixels(menu, 109, 212, 12), 50);
    const Graphics::Image level(Stream::ReadOnlyData::File((frames / "level_frame.png").string()));
    EXPECT_LT(CountPixels(level, 0, 0, 0), int(level.pixels.size()) * 9 / 10);
}
