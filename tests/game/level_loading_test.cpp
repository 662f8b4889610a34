/*
 * Tests how levels are loaded from assets/levels/: the path of each level, the tiles and one
 * random byte per cell that a Map reads, the error message for each kind of failure, how levels
 * are counted and cached, and how the point objects of the "obj" layer become the start, the exit
 * and the bugs. The LevelFiles fixture moves into a temporary directory, so each test writes only
 * its own level files. It forgets the cached level count on entry and on exit, so no count carries
 * from one test to another. Failures are compared as text through LoadError, which builds a Map
 * and masks addresses so that the expected strings stay fixed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/random.h"
#include "game/level_files.h"
#include "game/map.h"
#include "tests/game/level_json.h"
#include "tests/support/error_message.h"
#include "tests/support/temp_dir.h"

namespace
{
    // Runs each test in a fresh working directory, with the level count forgotten before and after.
    class LevelFiles : public testing::Test
    {
      protected:
        TestSupport::TempDir dir;
        // Captured when the fixture is built, before SetUp changes directory; TearDown returns
        // here, so the temporary directory is left before the fixture destroys it.
        std::filesystem::path old_working_directory = std::filesystem::current_path();

        void SetUp() override
        {
            // The relative paths in LevelFilePath and WriteLevel resolve inside the temporary
            // directory only after this change.
            std::filesystem::current_path(dir.Path());
            // A count cached by an earlier test would describe another folder and would be reused
            // without this.
            ForgetLevelCount();
        }
        void TearDown() override
        {
            // Done before leaving, so a count of this test's files never reaches the next test.
            ForgetLevelCount();
            std::filesystem::current_path(old_working_directory);
        }

        void WriteLevel(const std::string &file_name, const std::string &contents) const
        {
            // LevelFilePath(i) names the file i + 1 in this folder, so index 0 reads 1.json.
            dir.Write("assets/levels/" + file_name, contents);
        }

        // The message of the error that loading `index` raises, or "(no error)", its addresses masked.
        static std::string LoadError(int index)
        {
            // Constructing the Map loads the level. Object parse errors name a stream of the form
            // "Reference to N bytes at 0x…", and the address in it changes from run to run, so it
            // is masked.
            return TestSupport::WithAddressesMasked(TestSupport::ErrorMessageOf([&] {Map map(index);}));
        }
    };
}

TEST_F(LevelFiles, PathOfALevel)
{
    // Indices count from zero and file names from one, so index 41 reads 42.json.
    EXPECT_EQ(LevelFilePath(0), "assets/levels/1.json");
    EXPECT_EQ(LevelFilePath(41), "assets/levels/42.json");
}

TEST_F(LevelFiles, LoadsTilesAndDrawsOneRandomBytePerCell)
{
    // 1.json is written only so that the level count reaches two; otherwise index 1 would be out
    // of range.
    WriteLevel("1.json", LevelJson::Make(1, 1, {0}));
    WriteLevel("2.json", LevelJson::Make(3, 2, {2, 2, 2, 5, 0, 1}));

    // The same seed is set again before the replay below, so the expected values match only if the
    // loader draws nothing else before or between the cells.
    RandomGenerator().seed(1234);
    Map map(1);
    EXPECT_EQ(map.level_index, 1);
    EXPECT_EQ(map.steps, 0u);
    // ASSERT rather than EXPECT, because the loop below reads every cell and would go out of range
    // on a wrong size.
    ASSERT_EQ(map.tiles.Size(), lvec2(3, 2));
    ASSERT_EQ(map.random_bytes.Size(), lvec2(3, 2));

    // Row by row; each byte is the first 32-bit draw not above 0xFFFFFEFF, divided by 0xFFFFFF.
    RandomGenerator().seed(1234);
    const int expected_tiles[] = {2, 2, 2, 5, 0, 1};
    for (int i = 0; i < 6; i++)
    {
        // Cell i lies at (i % 3, i / 3) in row order; for example, i = 4 is (1, 1), which holds 0.
        ivec2 cell(i % 3, i / 3);
        SCOPED_TRACE(testing::Message() << cell);
        std::uint32_t draw;
        // Draws above 0xFFFFFEFF are rejected, so the 0xFFFFFF00 values that are kept split evenly
        // into 256 bytes; 0xFFFFFEFF / 0xFFFFFF gives 255.
        do
            draw = RandomGenerator()();
        while (draw > 0xFFFFFEFFu);
        EXPECT_EQ(map.tiles.At(cell), expected_tiles[i]);
        EXPECT_EQ(map.random_bytes.At(cell), draw / 0xFFFFFFu);
    }

    // A level without objects keeps the default points.
    EXPECT_FALSE(map.points.has_start);
    EXPECT_FALSE(map.points.has_exit);
    // Without a Start object, the worm length keeps its default of 4.
    EXPECT_EQ(map.points.worm_length, 4);
    EXPECT_TRUE(map.points.bugs.empty());
}

TEST_F(LevelFiles, EveryFailureNamesTheLevel)
{
    struct Case
    {
        const char *name;
        std::string contents; // Of the file of level 2.
        // Messages count maps from one, so index 2 prints #3 and index -1 prints #0.
        int index;
        std::string message;
    };
    // Written by hand because Make always adds the "obj" layer.
    const std::string mid_only = "{\"layers\":[{\"name\":\"mid\",\"type\":\"tilelayer\",\"width\":1,\"height\":1,\"data\":[0]}]}";
    // Every tile is 0, so only the size can make such a map fail.
    const auto empty_map = [](int width, int height) {return LevelJson::Make(width, height, std::vector<int>(std::size_t(width * height), 0));};
    // A level file of exactly `size` bytes: a small level followed by blanks.
    const auto padded = [](std::size_t size)
    {
        std::string level = LevelJson::Make(2, 1, {0, 0});
        // The blanks are JSON whitespace, so the two padded files differ only in byte count; both
        // sizes asked for are far above this small level's length.
        return level + std::string(size - level.size(), ' ');
    };
    for (const Case &c : {
        // 2.json holds level index 1, the last of the two files, so index 1 loads and index 2
        // equals the count. The bad tile 7 is the fifteenth value, which in a 5-wide map sits at
        // [14 % 5, 14 / 5] = [4,2]. In the case after it, -1 is the tenth value ([4,1]) and comes
        // before the 9, so only the first bad tile in row order is reported. The huge map carries
        // a single tile, so its message shows that the size is checked before the tile count. 1 <<
        // 20 is 1048576 bytes.
        Case{"the last level loads", LevelJson::Make(2, 1, {0, 0}), 1, "(no error)"},
        Case{"an index at the count", LevelJson::Make(2, 1, {0, 0}), 2, "While loading map #3:\nMap index is out of range."},
        Case{"a negative index", LevelJson::Make(2, 1, {0, 0}), -1, "While loading map #0:\nMap index is out of range."},
        Case{"the first bad tile in row order", LevelJson::Make(5, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}), 1,
            "While loading map #2:\nTile index 7 at position [4,2] is out of range."},
        Case{"a negative tile value", LevelJson::Make(5, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 9}), 1,
            "While loading map #2:\nTile index -1 at position [4,1] is out of range."},
        Case{"a map without columns", LevelJson::Make(0, 3, {}), 1,
            "While loading map #2:\nThe layer `mid` has the size [0,3], but a map needs at least one cell."},
        Case{"a map without rows", LevelJson::Make(4, 0, {}), 1,
            "While loading map #2:\nThe layer `mid` has the size [4,0], but a map needs at least one cell."},
        Case{"a missing object layer", mid_only, 1, "While loading map #2:\nLayer `obj` is missing."},
        Case{"a tile layer of the wrong size", LevelJson::Make(2, 2, {0, 0, 0}), 1,
            "While loading map #2:\nExpected the layer of size [2,2] to have exactly 4 tiles."},
        Case{"broken JSON", "{\"layers\":[", 1, "While loading map #2:\nJSON parsing failed, at 1:11: This array lacks a terminating `]` character."},
        // A map is at most what the screen shows above the button bars.
        Case{"the largest map", empty_map(40, 20), 1, "(no error)"},
        Case{"a map a column too wide", empty_map(41, 20), 1,
            "While loading map #2:\nThe layer `mid` has the size [41,20], but a map can be at most 40 cells wide and 20 high."},
        Case{"a map a row too high", empty_map(40, 21), 1,
            "While loading map #2:\nThe layer `mid` has the size [40,21], but a map can be at most 40 cells wide and 20 high."},
        Case{"a huge map, refused before its tiles are read", LevelJson::Make(100000, 100000, {0}), 1,
            "While loading map #2:\nThe layer `mid` has the size [100000,100000], but a map can be at most 40 cells wide and 20 high."},
        Case{"the longest file", padded(1 << 20), 1, "(no error)"},
        Case{"a file a byte too long, refused unread", padded((1 << 20) + 1), 1,
            "While loading map #2:\nThe file `assets/levels/2.json` has 1048577 bytes, but a level file can have at most 1048576."},
    })
    {
        SCOPED_TRACE(c.name);
        // Both files are rewritten in every case, so the level count stays two whatever the
        // earlier cases wrote.
        WriteLevel("1.json", LevelJson::Make(1, 1, {0}));
        WriteLevel("2.json", c.contents);
        EXPECT_EQ(LoadError(c.index), c.message);
    }
}

TEST_F(LevelFiles, CountIgnoresOddNamesAndIsCached)
{
    // Without the folder the count fails, and so does every load; a failed count is not cached.
    EXPECT_THROW((void)CountLevels(), std::runtime_error);
    // A missing folder is reported through the same per-level prefix as any other load failure.
    EXPECT_EQ(LoadError(0), "While loading map #1:\nUnable to access directory `assets/levels/`.");

    // Only 1.json and 2.json are plain numbers; the others differ by a prefix, a suffix, the case
    // of the extension, or the extension itself.
    for (const char *name : {"1.json", "2.json", "level2.json", "3.JSON", "4.json.bak", ".json", "5.txt", "x6.json", "7a.json"})
        WriteLevel(name, LevelJson::Make(1, 1, {0}));
    EXPECT_EQ(CountLevels(), 2);

    // The count is kept: a new file counts only once it is forgotten.
    WriteLevel("8.json", LevelJson::Make(1, 1, {0}));
    // Still 2 although 8.json exists, because the cached count is returned.
    EXPECT_EQ(CountLevels(), 2);
    ForgetLevelCount();
    // The count is the highest level number found, 8, not the three valid files.
    EXPECT_EQ(CountLevels(), 8);

    // Gaps are not detected: the missing file fails only when its level is loaded.
    EXPECT_EQ(LoadError(1), "(no error)");
    // Index 1 reads 2.json, which exists; index 3 reads 4.json, which was never written.
    EXPECT_EQ(LoadError(3), "While loading map #4:\nUnable to open file `assets/levels/4.json`.");
}

TEST_F(LevelFiles, OnlyPlainLevelNumbersUpToSixteenBitsCount)
{
    // A level file is named as the game names it: its number in decimal, without a leading zero. A stray file with
    // another number in its name is no level of the game and stops nothing.
    struct Case
    {
        const char *name;
        int count; // With "1.json" beside it.
    };
    // Each case starts with an empty folder holding 1.json and the named file. The count is the
    // file's number only when that number is written in plain decimal from 1 to 65535; otherwise
    // the file is ignored and the count stays 1.
    for (const Case &c : {
        Case{"65535.json", 65535},
        Case{"12.json", 12},
        Case{"08.json", 1},
        Case{"09.json", 1},
        Case{"010.json", 1},
        Case{"026.json", 1},
        Case{"0.json", 1},
        Case{"00.json", 1},
        Case{"65536.json", 1},
        Case{"4294967297.json", 1},
        Case{"99999999999999999999999.json", 1},
        Case{"+5.json", 1},
        Case{"-5.json", 1},
        Case{" 5.json", 1},
    })
    {
        SCOPED_TRACE(c.name);
        // The previous case's file would otherwise stay and raise the count.
        std::filesystem::remove_all(dir.Path() / "assets/levels");
        WriteLevel("1.json", LevelJson::Make(1, 1, {0}));
        WriteLevel(c.name, LevelJson::Make(1, 1, {0}));
        // Needed because the count from the previous case is cached.
        ForgetLevelCount();
        EXPECT_EQ(CountLevels(), c.count);
        // Even with a count of 65535 and files 2 to 65534 missing, level 0 still loads.
        EXPECT_EQ(LoadError(0), "(no error)");
    }
}

TEST_F(LevelFiles, ObjectsAreAppliedInTextOrderAtTheirCells)
{
    // The objects are listed out of sorted order, with comments and blanks in their text. The two
    // "0" objects parse to an empty holder and add nothing; the one at 1e39 loads, so an empty
    // object's position does not fail the level. Positions may lie outside the 4 × 3 map.
    WriteLevel("1.json", LevelJson::Make(4, 3, std::vector<int>(12, 0), {
        {"Bug{dir=up}", "30", "30"},
        {"Start{name=\"Deep \\\"end\\\"\",len=5,dir=down,dirt=3,bait=1,bombs=2,rev=4,hint_l=true,hint_r=true}", "17.5", "30.4"},
        {"Bug{dir=left}", "-0.4", "5.9"},
        {"0", "1e39", "0"},
        {"Exit {dir = left} // the way out", "-0.6", "0"},
        {"Bug{dir=up}", "-12", "-13"},
        {" 0 /* nothing */", "5", "5"},
    }));
    Map map(0);
    const LevelPoints &points = map.points;

    EXPECT_TRUE(points.has_start);
    // The name is escaped twice, once in the object text and again by QuotedString for JSON, and
    // both layers are undone.
    EXPECT_EQ(points.level_name, "Deep \"end\"");
    // (17.5, 30.4) rounds to the pixel (18, 30), which lies in the 12-pixel cell (1, 2).
    EXPECT_EQ(points.start_cell, ivec2(1, 2));
    EXPECT_EQ(points.start_dir, ivec2(0, 1));
    EXPECT_EQ(points.worm_length, 5);
    EXPECT_EQ(points.dirt_charges, 3);
    EXPECT_EQ(points.bait_charges, 1);
    EXPECT_EQ(points.destroy_charges, 2);
    EXPECT_EQ(points.reverse_charges, 4);
    EXPECT_TRUE(points.hint_left);
    EXPECT_TRUE(points.hint_right);

    EXPECT_TRUE(points.has_exit);
    // -0.6 rounds to pixel -1, which falls in cell -1.
    EXPECT_EQ(points.exit_cell, ivec2(-1, 0));
    EXPECT_EQ(points.exit_dir, ivec2(-1, 0));

    // Ascending text: Bug{dir=left} before the two Bug{dir=up}, which keep their file order.
    ASSERT_EQ(points.bugs.size(), 3u);
    // (-0.4, 5.9) rounds to the pixel (0, 6), in cell (0, 0).
    EXPECT_EQ(points.bugs[0].cell, ivec2(0, 0));
    EXPECT_EQ(points.bugs[0].dir, ivec2(-1, 0));
    EXPECT_EQ(points.bugs[1].cell, ivec2(2, 2));
    EXPECT_EQ(points.bugs[1].dir, ivec2(0, -1));
    // (-12, -13) lies in cell (-1, -2), because division floors toward negative infinity.
    EXPECT_EQ(points.bugs[2].cell, ivec2(-1, -2));
    EXPECT_EQ(points.bugs[2].dir, ivec2(0, -1));
}

TEST_F(LevelFiles, PositionsRoundToPixelsThenCellsRoundDown)
{
    struct Case {const char *x, *y; ivec2 cell;};
    for (const Case &c : {
        // Each coordinate rounds to the nearest pixel, halves away from zero, and is then divided
        // by the 12-pixel cell size with flooring. So -0.5 becomes -1 and cell -1, 0.5 becomes 1
        // and cell 0, 11.5 becomes 12 and cell 1, and 11.49 becomes 11 and cell 0. The last case
        // floors -2147483648 / 12 to -178956971 and divides 2147483520 / 12 exactly to 178956960.
        Case{"17.5", "30.4", {1, 2}},
        Case{"-0.4", "5.9", {0, 0}},
        Case{"-0.6", "0", {-1, 0}},
        Case{"-0.5", "0.5", {-1, 0}},
        Case{"11.5", "11.49", {1, 0}},
        Case{"-12", "-13", {-1, -2}},
        Case{"-2147483648", "2147483520", {-178956971, 178956960}},
    })
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // A 1 × 1 map is enough, because a bug's cell is not required to lie inside the map.
        WriteLevel("1.json", LevelJson::Make(1, 1, {0}, {{"Bug{dir=right}", c.x, c.y}}));
        Map map(0);
        ASSERT_EQ(map.points.bugs.size(), 1u);
        EXPECT_EQ(map.points.bugs[0].cell, c.cell);
    }
}

TEST_F(LevelFiles, ObjectsWithDefaultsAndRepeatedBugs)
{
    // A trailing comma is accepted, and len and dir are the only Start fields needed; the length
    // of 4 matches the default only by chance.
    WriteLevel("1.json", LevelJson::Make(2, 2, {0, 0, 0, 0}, {
        {"Start{len=4,dir=down,}", "0", "0"},
        {"Bug{dir=right}", "12", "12"},
        {"Bug{dir=right}", "12", "12"},
    }));
    Map map(0);
    EXPECT_TRUE(map.points.has_start);
    EXPECT_EQ(map.points.level_name, "");
    EXPECT_EQ(map.points.worm_length, 4);
    // Charges that are left out are zero.
    EXPECT_EQ(map.points.dirt_charges + map.points.bait_charges + map.points.destroy_charges + map.points.reverse_charges, 0);
    EXPECT_FALSE(map.points.hint_left || map.points.hint_right);
    EXPECT_FALSE(map.points.has_exit);
    // Two identical bugs on the same cell are both kept.
    EXPECT_EQ(map.points.bugs.size(), 2u);
}

TEST_F(LevelFiles, BadObjectsFailTheLevel)
{
    struct Case
    {
        const char *name;
        std::vector<LevelJson::Object> objects; // On a 3 x 2 map.
        std::string message;              // After "While loading map #1:\n".
    };
    // Parse errors name the object's text as a stream of its length, e.g. 13 bytes for
    // "Start{dir=up}"; the other failures are checks made after parsing.
    const std::string prefix = "In an input stream bound to `Reference to ";
    auto length_message = [](const std::string &length)
    {
        // 6 is the 3 × 2 cells of the map these cases use.
        return "The worm length " + length + " is out of range: it must be from 1 to 6, the number of cells in the map.";
    };
    for (const Case &c : {
        Case{"a start without len", {{"Start{dir=up}", "0", "0"}}, prefix + "13 bytes at 0x…`, at 1:14:\nField `len` is missing."},
        Case{"a start without dir", {{"Start{len=3}", "0", "0"}}, prefix + "12 bytes at 0x…`, at 1:13:\nField `dir` is missing."},
        Case{"a direction by number", {{"Exit{dir=2}", "0", "0"}}, prefix + "11 bytes at 0x…`, at 1:10:\nExpected an identifier."},
        Case{"an unknown class", {{"Worm{len=3}", "0", "0"}}, prefix + "11 bytes at 0x…`, at 1:5:\nUnknown polymorphic class name: `Worm`."},
        Case{"a section of the base class", {{"Exit{Base{}}", "0", "0"}}, prefix + "12 bytes at 0x…`, at 1:10:\nEmpty base class is mentioned: `Base`."},
        Case{"junk after the object", {{"Bug{dir=up} Bug{dir=up}", "0", "0"}}, prefix + "23 bytes at 0x…`, at 1:13:\nUnexpected junk at the end of input."},
        Case{"two exits", {{"Exit{dir=up}", "0", "0"}, {"Exit{dir=down}", "12", "0"}}, "More than one exit."},
        Case{"two starts", {{"Start{len=2,dir=up}", "0", "0"}, {"Start{len=3,dir=up}", "12", "0"}}, "More than one worm."},
        Case{"a worm of no segments", {{"Start{len=0,dir=up}", "0", "0"}}, length_message("0")},
        Case{"a negative length", {{"Start{len=-1,dir=up}", "0", "0"}}, length_message("-1")},
        Case{"a length beyond the cells", {{"Start{len=7,dir=up}", "0", "0"}}, length_message("7")},
        Case{"a huge length", {{"Start{len=2000000000,dir=up}", "0", "0"}}, length_message("2000000000")},
        Case{"an infinite position", {{"Bug{dir=up}", "1e39", "0"}},
            "The position [inf,0] of the object `Bug{dir=up}` is not finite or too large."},
        Case{"a position beyond int", {{"Bug{dir=up}", "0", "2147483648"}},
            "The position [0,2147483600] of the object `Bug{dir=up}` is not finite or too large."},
    })
    {
        SCOPED_TRACE(c.name);
        WriteLevel("1.json", LevelJson::Make(3, 2, std::vector<int>(6, 0), c.objects));
        EXPECT_EQ(LoadError(0), "While loading map #1:\n" + c.message);
    }

    // The longest worm fills the map.
    WriteLevel("1.json", LevelJson::Make(3, 2, std::vector<int>(6, 0), {{"Start{len=6,dir=up}", "0", "0"}}));
    EXPECT_EQ(LoadError(0), "(no error)");
}
