/*
 * Tests the solution text format through ParseSolution, SolutionText, KeyName and LoadSolution. A
 * line holds a tick, then either `key` with a HUD key name, or `click`/`rclick` with a cell's
 * column and row. `#` starts a comment and blank lines are skipped. Parsed moves keep their
 * 1-based source line. Writing moves back gives one single-spaced line per move, so canonical text
 * survives a parse-and-write round trip. Each rejected line is reported as "<name>, line N:
 * message", where the name is the one passed in, or the file path when loading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "levelcheck/solution.h"
#include "tests/support/error_message.h"
#include "tests/support/temp_dir.h"

using LevelCheck::HudKey;
using LevelCheck::Move;

TEST(Solution, ReadsKeysAndClicksByTick)
{
    LevelCheck::Solution solution = LevelCheck::ParseSolution(
        "# choose dirt and use it, all while paused\n"
        "0 key 1\n"
        "0   click 14 5   # under the gap\r\n"
        "\n"
        "1 key Space\n"
        "130 rclick 3 0\n"
        "130 key 3\n"
        "200 key R\n"
        "201 key Tab\n"
        "202 key 2\n"
        "202 key 4\n", "test");

    // The key names map as 1 to create_dirt, Space to play_pause, 3 to reverse, R to restart, Tab
    // to game_speed, 2 to create_bait and 4 to destroy_object.
    const std::vector<Move> expected = {
        {.tick = 0, .kind = Move::Kind::key, .key = HudKey::create_dirt, .line = 2},
        {.tick = 0, .kind = Move::Kind::left_click, .cell = {14, 5}, .line = 3},
        {.tick = 1, .kind = Move::Kind::key, .key = HudKey::play_pause, .line = 5},
        {.tick = 130, .kind = Move::Kind::right_click, .cell = {3, 0}, .line = 6},
        {.tick = 130, .kind = Move::Kind::key, .key = HudKey::reverse, .line = 7},
        {.tick = 200, .kind = Move::Kind::key, .key = HudKey::restart, .line = 8},
        {.tick = 201, .kind = Move::Kind::key, .key = HudKey::game_speed, .line = 9},
        {.tick = 202, .kind = Move::Kind::key, .key = HudKey::create_bait, .line = 10},
        {.tick = 202, .kind = Move::Kind::key, .key = HudKey::destroy_object, .line = 11},
    };
    ASSERT_EQ(solution.moves.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); i++)
    {
        SCOPED_TRACE(testing::Message() << "move " << i);
        EXPECT_EQ(solution.moves[i].tick, expected[i].tick);
        EXPECT_EQ(solution.moves[i].kind, expected[i].kind);
        EXPECT_EQ(solution.moves[i].line, expected[i].line);
        // Only the member that matters to the kind is compared; the other is left default in the
        // expected moves.
        if (expected[i].kind == Move::Kind::key)
            EXPECT_EQ(solution.moves[i].key, expected[i].key);
        else
            EXPECT_EQ(solution.moves[i].cell, expected[i].cell);
    }

    // Text with no move lines gives an empty solution rather than an error.
    EXPECT_TRUE(LevelCheck::ParseSolution("# nothing but a comment\n\n", "empty").moves.empty());
    // KeyName gives back the same spellings the parser accepts.
    EXPECT_EQ(LevelCheck::KeyName(HudKey::play_pause), "Space");
    EXPECT_EQ(LevelCheck::KeyName(HudKey::destroy_object), "4");
}

TEST(Solution, WritesTheTextItReads)
{
    const std::string text =
        "0 key Tab\n"
        "0 key Space\n"
        "12 key 1\n"
        "12 click 14 5\n"
        "13 rclick 0 19\n"
        "200 key 3\n"
        "200 key R\n"
        "201 key 2\n"
        "201 key 4\n";
    EXPECT_EQ(LevelCheck::SolutionText(LevelCheck::ParseSolution(text, "test")), text);
    // Leading space, extra spaces and comments are dropped, and the comment-only line yields no
    // move.
    EXPECT_EQ(LevelCheck::SolutionText(LevelCheck::ParseSolution("# a comment only\n 5   click 3 4 # under the bug\n", "test")), "5 click 3 4\n");
    EXPECT_EQ(LevelCheck::SolutionText({}), "");
}

TEST(Solution, EveryMistakeNamesItsLine)
{
    struct Case
    {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"key Space", "expected a tick, a whole number from 0 up, but found `key`."},
        {"-1 key Space", "expected a tick, a whole number from 0 up, but found `-1`."},
        {"99999999999 key Space", "expected a tick, a whole number from 0 up, but found `99999999999`."},
        {"12x key Space", "expected a tick, a whole number from 0 up, but found `12x`."},
        // A word is quoted cut short after 32 bytes, its control and non-ASCII bytes escaped.
        {std::string(40, '7') + "x key Space", "expected a tick, a whole number from 0 up, but found `" + std::string(32, '7') + "...`."},
        {"1\x1B[2J\x7F\xC3\xA9\\ key Space", "expected a tick, a whole number from 0 up, but found `1\\x1B[2J\\x7F\\xC3\\xA9\\\\`."},
        {std::string("1\0\x01", 3) + " key Space", "expected a tick, a whole number from 0 up, but found `1\\0\\x01`."},
        {"\x01\x02\x03\x04\x05\x06\x07\x08\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x80\x81\x82\x83\x84\x85\x86", "expected a tick, a whole number from 0 up, but found `"
            "\\x01\\x02\\x03\\x04\\x05\\x06\\a\\b\\x0E\\x0F\\x10\\x11\\x12\\x13\\x14\\x15\\x16\\x17\\x18\\x19\\x1A\\x1B\\x1C\\x1D\\x1E\\x1F\\x80\\x81\\x82\\x83\\x84\\x85...`."},
        {"5", "expected `key`, `click` or `rclick` after the tick."},
        {"5 press Space", "expected `key`, `click` or `rclick` after the tick."},
        {"5 key space", "expected a key, one of Space, Tab, R, 1, 2, 3 and 4."},
        {"5 key 5", "expected a key, one of Space, Tab, R, 1, 2, 3 and 4."},
        {"5 key", "expected a key, one of Space, Tab, R, 1, 2, 3 and 4."},
        {"5 key 1 2", "expected a key, one of Space, Tab, R, 1, 2, 3 and 4."},
        {"5 click 3", "expected the cell's column and row after `click`, whole numbers from 0 up."},
        {"5 rclick 3 -2", "expected the cell's column and row after `rclick`, whole numbers from 0 up."},
        {"5 click 3 4 5", "expected the cell's column and row after `click`, whole numbers from 0 up."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        // ErrorMessageOf gives the message of what the call throws.
        EXPECT_EQ(TestSupport::ErrorMessageOf([&] {(void)LevelCheck::ParseSolution("0 key Space\n" + c.text + "\n", "level.solution");}),
            "level.solution, line 2: " + c.message);
    }

    EXPECT_EQ(TestSupport::ErrorMessageOf([] {(void)LevelCheck::ParseSolution("10 key 1\n\n9 key 2\n", "s");}),
        "s, line 3: the tick 9 is lower than the tick 10 before it.");
    // The key between the two clicks does not matter: a left and a right click share the
    // one-click-per-tick limit.
    EXPECT_EQ(TestSupport::ErrorMessageOf([] {(void)LevelCheck::ParseSolution("4 click 1 1\n4 key 1\n4 rclick 2 2\n", "s");}),
        "s, line 3: a second click in the tick 4; the mouse clicks one cell a tick.");
}

TEST(Solution, LoadsAFile)
{
    TestSupport::TempDir dir;
    std::string path = dir.Write("3.solution", "0 key Space\n").string();
    EXPECT_EQ(LevelCheck::LoadSolution(path).moves.size(), 1u);

    // When loading, the file's path takes the place of the name in the message.
    std::string bad = dir.Write("4.solution", "0 key Enter\n").string();
    EXPECT_EQ(TestSupport::ErrorMessageOf([&] {(void)LevelCheck::LoadSolution(bad);}),
        bad + ", line 1: expected a key, one of Space, Tab, R, 1, 2, 3 and 4.");
    EXPECT_NE(TestSupport::ErrorMessageOf([&] {(void)LevelCheck::LoadSolution((dir.Path() / "none.solution").string());}), "(no error)");

    // A solution has a few hundred bytes: up to 1 MiB is read, a larger file is refused before it is read.
    std::string largest = dir.Write("largest.solution", "0 key Space\n" + std::string((1 << 20) - 12, ' ')).string();
    // 12 bytes of move plus 1048564 spaces make exactly 1048576 bytes; the spaces form a line with
    // no move.
    EXPECT_EQ(LevelCheck::LoadSolution(largest).moves.size(), 1u);
    // The file grows by one zero-filled byte. The size check must come before any reading, since
    // the message reports the size, not a parse error.
    std::filesystem::resize_file(largest, (1 << 20) + 1);
    EXPECT_EQ(TestSupport::ErrorMessageOf([&] {(void)LevelCheck::LoadSolution(largest);}),
        "The file `" + largest + "` has 1048577 bytes, but a solution file can have at most 1048576.");
}
