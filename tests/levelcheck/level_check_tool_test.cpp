// The level-check tool, run as a designer runs it: from a folder holding the game's assets.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "foundation/readonly_data.h"
#include "graphics/image.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace
{
    const std::string level_7_report =
        "assets/levels/7.json: level 7, 32 x 13 cells\n"
        "  message: \"Bugs kill, and never cross dirt\"\n"
        "  worm: 4 segments on [0,6], heading right\n"
        "  exit: [31,6], entered moving right\n"
        "  bugs: 1: [16,4] heading down\n"
        "  charges: [1] dirt 1, [2] bait 0, [3] reverse 0, [4] destroy 0\n"
        "  hint arrows: none\n"
        "  picture: 7.png\n";

    struct LevelCheckTool : testing::Test
    {
        TestSupport::TempDir dir;

        // The game's images and font, which the tool draws with.
        LevelCheckTool()
        {
            namespace fs = std::filesystem;
            fs::create_directories(dir.Path() / "assets");
            fs::copy(DELVINGER_SOURCE_DIR "/assets/_images", dir.Path() / "assets/_images");
            fs::copy_file(DELVINGER_SOURCE_DIR "/assets/Murkle15.ttf", dir.Path() / "assets/Murkle15.ttf");
        }

        void CopyLevel(int number, const std::string &to) const
        {
            std::string name = std::to_string(number) + ".json";
            dir.Write(to + "/" + name, TestSupport::ReadWholeFile(std::string(DELVINGER_SOURCE_DIR "/assets/levels/") + name));
        }

        // Without the leak check: the OpenGL driver, unloaded at exit, leaves leaks that no suppression can name.
        TestSupport::ChildResult Run(const std::vector<std::string> &args) const
        {
            return TestSupport::RunProgram(DELVINGER_LEVEL_CHECK, args, {"ASAN_OPTIONS=halt_on_error=1:detect_leaks=0"}, {.working_directory = dir.Path().string()});
        }

        // A level file drawn as text: '.' empty, ':' dirt, '#' wall, 'x' spikes, 'S' the worm's start (heading right) and
        // 'E' the exit, with the start object's settings `start`, such as "len=3, dirt=1", and the exit's side.
        void WriteLevel(const std::string &path, const std::vector<std::string> &rows, const std::string &start, const std::string &exit_side = "left") const
        {
            std::string data;
            std::string objects;
            for (std::size_t y = 0; y < rows.size(); y++)
            for (std::size_t x = 0; x < rows[y].size(); x++)
            {
                const char c = rows[y][x];
                data += std::string(data.empty() ? "" : ",") + (c == ':' ? "1" : c == '#' ? "2" : c == 'x' ? "4" : "0");
                const std::string object = c == 'S' ? "Start{dir=right, " + start + "}" : c == 'E' ? "Exit{dir=" + exit_side + "}" : "";
                if (!object.empty())
                    objects += fmt::format("{}{{\"name\":\"{}\",\"point\":true,\"x\":{},\"y\":{}}}", objects.empty() ? "" : ",", object, x * 12 + 6, y * 12 + 6);
            }
            dir.Write(path, fmt::format(R"({{"layers":[{{"name":"mid","type":"tilelayer","width":{},"height":{},"data":[{}]}},)"
                R"({{"name":"obj","type":"objectgroup","objects":[{}]}}]}})", rows[0].size(), rows.size(), data, objects));
        }

        [[nodiscard]] Graphics::Image Picture(const std::string &name) const
        {
            return Graphics::Image(Stream::ReadOnlyData::File((dir.Path() / name).string()));
        }
    };
}

TEST_F(LevelCheckTool, ReportsWhatALevelHolds)
{
    CopyLevel(7, "assets/levels");
    TestSupport::ChildResult result = Run({"assets/levels/7.json"});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, level_7_report);
    EXPECT_EQ(result.err, "");

    // A level file outside the game's level folder loads under its own number all the same.
    CopyLevel(7, "drafts");
    result = Run({"drafts/7.json"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "drafts" + level_7_report.substr(level_7_report.find("/7.json")));
}

TEST_F(LevelCheckTool, DrawsTheLevelAndReplaysASolution)
{
    CopyLevel(7, "assets/levels");
    dir.Write("7.solution", TestSupport::ReadWholeFile(DELVINGER_SOURCE_DIR "/levels/7.solution"));
    TestSupport::ChildResult result = Run({"assets/levels/7.json", "7.solution"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, level_7_report + "7.solution: won at tick 400\n");

    // The whole logical screen, opaque: the map, the bug, the panel and the message in many colours.
    Graphics::Image picture = Picture("7.png");
    EXPECT_EQ(picture.size, ivec2(480, 270));
    std::set<std::uint32_t> colours;
    for (std::uint32_t pixel : picture.pixels)
    {
        EXPECT_EQ(pixel >> 24, 0xFFu);
        colours.insert(pixel);
    }
    EXPECT_GT(colours.size(), 100u);

    // A solution that loses is told apart by the status; the picture is drawn all the same.
    dir.Write("7.solution", "0 key Space\n");
    result = Run({"assets/levels/7.json", "7.solution"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, level_7_report + "7.solution: died at tick 240\n");
    EXPECT_EQ(Picture("7.png").pixels, picture.pixels);
}

TEST_F(LevelCheckTool, PassesTheLoadersErrorsOnVerbatim)
{
    dir.Write("assets/levels/1.json", R"({"layers":[]})");
    TestSupport::ChildResult result = Run({"assets/levels/1.json"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "While loading map #1:\nLayer `mid` is missing.\n");

    dir.Write("draft.json", R"({"layers":[{"name":"mid","type":"tilelayer","width":1,"height":1,"data":[9]}]})");
    result = Run({"draft.json"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "While loading map #1:\nTile index 9 at position [0,0] is out of range.\n");

    result = Run({"missing.json"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "There is no level file `missing.json`.\n");

    CopyLevel(7, "assets/levels");
    dir.Write("7.solution", "0 key Space\n0 jump\n");
    result = Run({"assets/levels/7.json", "7.solution"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "7.solution, line 2: expected `key`, `click` or `rclick` after the tick.\n");

    result = Run({});
    EXPECT_EQ(result.status, 1);
    const std::string usage = "Usage: level-check [--search [--processes N]] LEVEL_FILE [SOLUTION_FILE]\n";
    EXPECT_EQ(result.err, usage);
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{{"--search"}, {"--processes", "0", "--search", "7.json"},
        {"--search", "--processes", "2x", "7.json"}, {"--search", "--processes"}, {"--find", "7.json"}, {"1.json", "1.solution", "2.solution"},
        {"--share", "3/2", "7.json"}, {"--share", "0/2", "7.json"}, {"--share", "2", "7.json"}, {"--share", "1/2", "--search", "7.json"}, {"--share", "1/2", "7.json", "7.solution"}})
    {
        result = Run(args);
        EXPECT_EQ(result.status, 1) << args[0];
        EXPECT_EQ(result.err, usage) << args[0];
    }
}

TEST_F(LevelCheckTool, SearchesForShortcutsAndPrintsThemAsSolutions)
{
    // The worm comes to a fork: down, its way when nothing decides, ends in spikes. A clod of dirt there is enough
    // of the two uses given.
    WriteLevel("fork.json", {
        "#########",
        "####....E",
        "S....####",
        "####.####",
        "####x####",
        "#########",
    }, "len=3, dirt=1, bait=1");
    TestSupport::ChildResult result = Run({"--search", "fork.json"});
    EXPECT_EQ(result.status, 3) << result.err;
    const std::string dirt_shortcut =
        "# Shortcut: 1 of 2 uses, [1] on [4,3], at slow speed: won at tick 248\n"
        "# It wins alike when made at the ticks 0-103.\n"
        "0 key Tab\n"
        "0 key Space\n"
        "0 key 1\n"
        "0 click 4 3\n";
    EXPECT_NE(result.out.find("search: 2 uses given; let go, the worm died at tick 95 at normal speed, died at tick 189 at slow speed; "), std::string::npos) << result.out;
    ASSERT_NE(result.out.find(dirt_shortcut), std::string::npos) << result.out;

    // Each shortcut is a solution file as it stands, which wins the level.
    dir.Write("dirt.solution", dirt_shortcut);
    EXPECT_EQ(Run({"fork.json", "dirt.solution"}).status, 0);

    // Shared out to processes, the search finds the same.
    TestSupport::ChildResult shared = Run({"--search", "--processes", "3", "fork.json"});
    EXPECT_EQ(shared.status, 3) << shared.err;
    EXPECT_EQ(shared.out, result.out);

    // Two forks need both clods of dirt: no shortcut, and the level's solution is replayed first.
    WriteLevel("forks.json", {
        "#########",
        "E......x#",
        "####.####",
        "S....####",
        "####.####",
        "####x####",
        "#########",
    }, "len=3, dirt=2", "right");
    dir.Write("forks.solution", "0 key 1\n0 click 4 4\n1 click 5 1\n2 key Space\n");
    result = Run({"--search", "forks.json", "forks.solution"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("forks.solution: won at tick "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  no shortcut found\n"), std::string::npos) << result.out;
}
