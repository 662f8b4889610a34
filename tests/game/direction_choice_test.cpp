/*
 * Checks how the worm, the bugs and the map's own PickDirection choose a heading on small maps
 * drawn as text. Draw turns the rows into a Map plus the mover's cell. Each case in the table then
 * sets the start cell or moves it out of reach, builds a worm body and a bug on the mover, and
 * compares both ChooseDirection answers with the expected ones. The later tests call PickDirection
 * directly with a forbidden-cell test that records its calls. They pin down the order in which
 * cells are scored, the left/right tie flags, the start-cell rule and the fallback for a zero
 * heading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bug.h"
#include "game/map.h"
#include "game/worm.h"
#include "tests/game/text_map.h"

namespace
{
    // A map drawn as text: '.' empty, 'd' dirt, '#' wall, 'b' bait, 'x' deadly, 'E' the exit (on a wall tile,
    // so that only the exit rule can make it attractive), '@' the mover on an empty tile, '&' the mover on bait.
    struct DrawnMap
    {
        Map map;
        // The cell of the '@' or '&'. Each map is expected to hold exactly one of them.
        ivec2 mover;
    };

    // `exit_dir` is stored only when the rows contain an 'E'. The zero default leaves the exit
    // without an opening direction.
    DrawnMap Draw(const std::vector<std::string> &rows, ivec2 exit_dir = {})
    {
        DrawnMap ret;
        TextMap::Draw(ret.map, rows, [&](char c, ivec2 cell)
        {
            switch (c)
            {
                case 'E':
                    ret.map.points.has_exit = true;
                    ret.map.points.exit_cell = cell;
                    ret.map.points.exit_dir = exit_dir;
                    return Tiles::wall;
                case '@': ret.mover = cell; return Tiles::empty;
                case '&': ret.mover = cell; return Tiles::bait;
                // Returning a tile after recording the failure still completes the map, so the
                // case runs on and reports its own mismatches too.
                default: ADD_FAILURE() << "bad map character"; return Tiles::empty;
            }
        });
        return ret;
    }

    // x grows to the right and y grows down with the row index, so a '@' in row 2, column 3 is
    // cell (3, 2). `stay` is the zero heading, and it is also the answer for a mover that cannot
    // or may not move.
    const ivec2 stay(0, 0), right(1, 0), down(0, 1), left(-1, 0), up(0, -1);
}

// Each row: a mover at '@' heading `heading`, asked once as the worm and once as a bug.
// The worm's body trails straight behind its head unless the row gives its segments.
TEST(DirectionChoice, WormAndBugOverSmallMaps)
{
    // `here` makes the mover's cell the level start, with the case's heading as the start
    // direction.
    enum class Start {elsewhere, here};
    struct Case
    {
        const char *name;
        std::vector<std::string> rows;
        ivec2 heading;
        // The expected answers. `worm` is the head's choice for the worm's body, and `bug` is the
        // choice for a bug on the same cell with the same heading.
        ivec2 worm;
        ivec2 bug;
        ivec2 exit_dir = {};
        Start start = Start::elsewhere;
        // Empty means the loop builds the body itself. A given list runs from tail to head, so its
        // last entry must be the mover's cell.
        std::vector<ivec2> segments = {};
    };
    const std::vector<Case> cases = {
        {"all open: ahead", {
            ".........",
            ".........",
            "...@.....",
            ".........",
            "........."}, right, right, right},
        {"dirt ahead, no bait: worm turns right, bug turns back", {
            ".........",
            ".........",
            "...@d....",
            ".........",
            "........."}, right, down, left},
        {"the nearer bait decides, not the first visited", {
            "b........",
            ".........",
            "...@d....",
            ".........",
            "....b...."}, right, down, down},
        {"equal bait distances: first in row order", {
            ".........",
            ".....b...",
            "...@d....",
            ".b.......",
            "........."}, right, up, up},
        {"baits straight ahead and behind are skipped", {
            ".........",
            ".........",
            "b..@d..b.",
            ".........",
            "........."}, right, down, left},
        {"heading down: bait behind skipped, bait to the left decides", {
            "b..b.....",
            ".........",
            "...@.....",
            "...d.....",
            "........."}, down, left, left},
        {"heading up, dirt ahead, no bait", {
            ".........",
            "...d.....",
            "...@.....",
            ".........",
            "........."}, up, right, down},
        {"wall ahead and right, dirt left: worm turns left, bug may not enter dirt", {
            ".........",
            "...d.....",
            "...@#....",
            "...#.....",
            "........."}, right, up, left},
        {"boxed in with the back open: worm stays, bug turns back", {
            ".........",
            "...#.....",
            "...@#....",
            "...#.....",
            "........."}, right, stay, left},
        {"boxed in on all four sides", {
            ".........",
            "...#.....",
            "..#@#....",
            "...#.....",
            "........."}, right, stay, stay},
        {"ahead wins its tie with a side", {
            ".........",
            "...d.....",
            "...@d....",
            "...#.....",
            "........."}, right, right, left},
        {"the higher side wins", {
            ".........",
            ".........",
            "...@d....",
            "...d.....",
            "........."}, right, up, up},
        {"bait on the mover's own cell gives no side", {
            ".........",
            ".........",
            "...&d....",
            ".........",
            "........."}, right, stay, stay},
        {"a cell beyond the edge reads like the edge cell", {
            ".........",
            ".........",
            "........@",
            ".........",
            "........."}, right, right, right},
        {"exit ahead entered through its opening scores 99 and wins the tie", {
            ".........",
            ".........",
            "...@E....",
            ".........",
            "........."}, right, right, left, left},
        {"exit ahead entered the wrong way scores its tile", {
            ".........",
            ".........",
            "...@E....",
            ".........",
            "........."}, right, down, left, right},
        {"turning into the exit scores 98: an open cell ahead wins", {
            ".........",
            "...E.....",
            "...@.....",
            "...#.....",
            "........."}, right, right, right, down},
        {"turning into the exit scores 98: it beats dirt ahead", {
            ".........",
            "...E.....",
            "...@d....",
            "...#.....",
            "........."}, right, up, left, down},
        {"level start: straight ahead into dirt though the sides are open", {
            ".........",
            ".........",
            "...@d....",
            ".........",
            "........."}, right, right, stay, {}, Start::here},
        {"level start: a wall ahead keeps everyone on the start cell", {
            ".........",
            ".........",
            "...@#....",
            ".........",
            "........."}, right, stay, stay, {}, Start::here},
        {"start cell with the worm's own tail ahead", {
            ".........",
            ".........",
            "...@.....",
            ".........",
            "........."}, right, stay, right, {}, Start::here,
            {{4, 2}, {4, 3}, {3, 3}, {2, 3}, {2, 2}, {3, 2}}},
        {"its own tail blocks the worm though the tail would move on", {
            ".........",
            ".........",
            "...@.....",
            ".........",
            "........."}, right, up, right, {}, Start::elsewhere,
            {{4, 2}, {4, 3}, {3, 3}, {2, 3}, {2, 2}, {3, 2}}},
        {"a worm of one segment never moves", {
            ".........",
            ".........",
            "...@.....",
            ".........",
            "........."}, right, stay, right, {}, Start::elsewhere, {{3, 2}}},
    };

    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        DrawnMap drawn = Draw(c.rows, c.exit_dir);
        if (c.start == Start::here)
        {
            // All three start points are set together. The start cell on its own would leave the
            // map without a start.
            drawn.map.points.has_start = true;
            drawn.map.points.start_cell = drawn.mover;
            drawn.map.points.start_dir = c.heading;
        }
        else
        {
            // Away from every mover, so that the start cell rule stays out of the way.
            drawn.map.points.start_cell = ivec2(-100, -100);
        }

        // Without given segments, a body at the start is four copies of the mover, as at a level's
        // start. Elsewhere the body trails behind the head: a mover at (3, 2) heading right gets
        // (1, 2), (2, 2), (3, 2).
        Worm worm;
        if (!c.segments.empty())
            worm.segments = c.segments;
        else if (c.start == Start::here)
            worm.segments.assign(4, drawn.mover);
        else
            worm.segments = {drawn.mover - c.heading * 2, drawn.mover - c.heading, drawn.mover};
        // The streamed label tells which of the two movers failed under the case's trace.
        EXPECT_EQ(worm.ChooseDirection(drawn.map), c.worm) << "worm";

        Bug bug;
        bug.pos = drawn.mover;
        bug.dir = c.heading;
        EXPECT_EQ(bug.ChooseDirection(drawn.map), c.bug) << "bug";
    }
}

// The flags decide a left/right tie without a usable bait, and the forbidden-cell test sees exactly the scored cells.
TEST(DirectionChoice, TieFlagsAndForbiddenTestCalls)
{
    DrawnMap drawn = Draw({
        ".....",
        ".....",
        "..@d.",
        ".....",
        "....."});
    // Only the start cell is moved out of reach. `has_start` keeps whatever Draw left, and for
    // this map Draw does not set it.
    drawn.map.points.start_cell = ivec2(-100, -100);

    // `tested` lists the cells handed to the forbidden-cell test, in the order PickDirection
    // scores them.
    struct Case {bool allow_back; bool prefer_left; ivec2 expected; std::vector<ivec2> tested;};
    // The mover sits at (2, 2) heading right. Ahead, at (3, 2), is dirt; the sides and the cell
    // behind are open.
    const ivec2 ahead(3, 2), to_left(2, 1), to_right(2, 3), behind(1, 2);
    for (const Case &c : {
        // With the back forbidden, the open sides beat the dirt ahead, and the flag settles the
        // tie between them. Right of a rightward heading is down, left is up. With the back
        // allowed, the cell behind is scored last and wins under either flag.
        Case{Map::back_forbidden, Map::right_preferred, down, {ahead, to_left, to_right}},
        Case{Map::back_forbidden, Map::left_preferred, up, {ahead, to_left, to_right}},
        Case{Map::back_allowed, Map::right_preferred, left, {ahead, to_left, to_right, behind}},
        Case{Map::back_allowed, Map::left_preferred, left, {ahead, to_left, to_right, behind}},
    })
    {
        SCOPED_TRACE(testing::Message() << "allow back " << c.allow_back << ", prefer left " << c.prefer_left);
        std::vector<ivec2> tested;
        // Returning false forbids no cell, so only the scoring and its order show in the result.
        auto record = [&](ivec2 cell) {tested.push_back(cell); return false;};
        EXPECT_EQ(drawn.map.PickDirection(drawn.mover, right, record, c.allow_back, c.prefer_left), c.expected);
        EXPECT_EQ(tested, c.tested);
    }

    // An empty test forbids nothing; at the start cell only the cell ahead is scored.
    EXPECT_EQ(drawn.map.PickDirection(drawn.mover, right, {}, Map::back_forbidden, Map::right_preferred), down);
    // With the start cell on the mover, only the cell ahead is scored. Right is returned although
    // that cell holds dirt.
    drawn.map.points.start_cell = drawn.mover;
    std::vector<ivec2> tested;
    auto record = [&](ivec2 cell) {tested.push_back(cell); return false;};
    EXPECT_EQ(drawn.map.PickDirection(drawn.mover, right, record, Map::back_allowed, Map::right_preferred), right);
    EXPECT_EQ(tested, std::vector<ivec2>{ahead});
}

// A zero heading takes the map's start direction.
TEST(DirectionChoice, ZeroHeadingUsesTheStartDirection)
{
    DrawnMap drawn = Draw({
        "...",
        ".@.",
        "..."});
    // This keeps the start-cell rule, which limits the choice to the cell ahead, from applying to
    // the mover.
    drawn.map.points.start_cell = ivec2(-100, -100);
    for (ivec2 start_dir : {right, down, left, up})
    {
        SCOPED_TRACE(testing::Message() << start_dir);
        drawn.map.points.start_dir = start_dir;
        // On a fully open 3 × 3 map with nothing forbidden, the zero heading is replaced by
        // `start_dir`, and that direction is returned unchanged.
        EXPECT_EQ(drawn.map.PickDirection(drawn.mover, stay, {}, Map::back_forbidden, Map::right_preferred), start_dir);
    }
}
