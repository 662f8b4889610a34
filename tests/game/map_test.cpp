/*
 * Tests the Multiarray grid behind a Map's tiles and random bytes: its clamped and wrapped reads,
 * and fatal access out of range. It also tests Map's wrapped CellRandom, the move operations of
 * Map, the tile info table and the direction vectors. The fatal cases run in a child process,
 * because the error ends the program; the test checks the exit status and the printed text.
 */
#include <gtest/gtest.h>

#include "game/direction.h"
#include "game/map.h"
#include "tests/support/child_process.h"

namespace
{
    // A 10 x 8 array whose cell (x, y) holds x + 100 * y.
    Multiarray<int> Numbered()
    {
        Multiarray<int> array(lvec2(10, 8));
        for (int y = 0; y < 8; y++)
        for (int x = 0; x < 10; x++)
            array.At(ivec2(x, y)) = x + 100 * y;
        return array;
    }
}

TEST(Multiarray, ClampedAndWrappedReads)
{
    const Multiarray<int> array = Numbered();
    struct Case {ivec2 pos; int clamped; int wrapped;};
    // Clamping pulls x into 0..9 and y into 0..7. Wrapping takes each coordinate modulo the size
    // with a result that is never negative: (25, 3) becomes (5, 3) = 305, and (3, -17) becomes (3,
    // 7) = 703, since -17 = -3 × 8 + 7. At the int limits, x mod 10 is 2 and y mod 8 is 7, giving
    // 702, while clamping gives (0, 7) = 700.
    for (const Case &c : {
        Case{{0, 0}, 0, 0},
        Case{{9, 7}, 709, 709},
        Case{{4, 2}, 204, 204},
        Case{{-1, 0}, 0, 9},
        Case{{10, 8}, 709, 0},
        Case{{-11, -9}, 0, 709},
        Case{{25, 3}, 309, 305},
        Case{{3, -17}, 3, 703},
        Case{{-2147483647 - 1, 2147483647}, 700, 702},
    })
    {
        SCOPED_TRACE(testing::Message() << c.pos);
        EXPECT_EQ(array.AtClamped(c.pos), c.clamped);
        EXPECT_EQ(array.AtWrapped(c.pos), c.wrapped);
    }
    EXPECT_EQ(array.At(ivec2(9, 0)), 9);
    EXPECT_EQ(array.Size(), lvec2(10, 8));
}

TEST(Map, CellRandomWrapsIntoTheMap)
{
    Map map;
    map.random_bytes = Multiarray<std::uint8_t>(lvec2(10, 8));
    map.random_bytes.At(ivec2(9, 0)) = 17;
    map.random_bytes.At(ivec2(0, 0)) = 42;
    map.random_bytes.At(ivec2(9, 7)) = 255;
    // (-1, 0) wraps to (9, 0) and (-1, -1) to (9, 7).
    EXPECT_EQ(map.CellRandom(ivec2(-1, 0)), 17);
    EXPECT_EQ(map.CellRandom(ivec2(10, 8)), 42);
    EXPECT_EQ(map.CellRandom(ivec2(-1, -1)), 255);
}

TEST(Map, MoveLeavesTheSourceInTheDefaultState)
{
    auto filled = []
    {
        Map map;
        map.steps = 5;
        map.tiles = Multiarray<int>(lvec2(3, 2));
        map.level_index = 7;
        map.random_bytes = Multiarray<std::uint8_t>(lvec2(3, 2));
        map.points.has_exit = true;
        map.points.worm_length = 9;
        map.points.bugs.push_back({{1, 1}, {0, 1}});
        return map;
    };
    // A moved-from Map must equal a default one, which has level_index -1, worm_length 4 and empty
    // arrays.
    auto expect_moved = [](const Map &to, const Map &from)
    {
        EXPECT_EQ(to.steps, 5u);
        EXPECT_EQ(to.tiles.Size(), lvec2(3, 2));
        EXPECT_EQ(to.level_index, 7);
        EXPECT_EQ(to.random_bytes.Size(), lvec2(3, 2));
        EXPECT_TRUE(to.points.has_exit);
        EXPECT_EQ(to.points.worm_length, 9);
        EXPECT_EQ(to.points.bugs.size(), 1u);

        EXPECT_EQ(from.steps, 0u);
        EXPECT_EQ(from.tiles.Size(), lvec2(0, 0));
        EXPECT_EQ(from.level_index, -1);
        EXPECT_EQ(from.random_bytes.Size(), lvec2(0, 0));
        EXPECT_FALSE(from.points.has_exit);
        EXPECT_EQ(from.points.worm_length, 4);
        EXPECT_TRUE(from.points.bugs.empty());
    };

    Map constructed_from = filled();
    Map constructed(std::move(constructed_from));
    expect_moved(constructed, constructed_from);

    Map assigned_from = filled();
    Map assigned = filled();
    // The target already holds tiles of its own, so the assignment must replace them.
    assigned.tiles = Multiarray<int>(lvec2(1, 1));
    assigned = std::move(assigned_from);
    expect_moved(assigned, assigned_from);
}

TEST(TileInfoTable, TheSevenKinds)
{
    struct Row {int sheet, variant; bool breaks; int attraction; bool deadly, destroyable, solid;};
    // One row per tile value, in table order. solid is what IsSolid reports, so a deadly row can
    // still be passable.
    const Row rows[Tiles::count] = {
        {0, -1, false, 99, false, false, false},
        {1, 0, true, 9, false, true, true},
        {2, 1, false, 0, false, false, true},
        {2, 2, false, 0, false, true, true},
        {2, 3, false, 9, true, true, false},
        {0, 0, true, 99, false, true, false},
        {2, 3, false, 9, true, true, false},
    };
    for (int i = 0; i < Tiles::count; i++)
    {
        SCOPED_TRACE(i);
        const TileInfo &info = TileInfoTable[std::size_t(i)];
        EXPECT_EQ(info.sheet, rows[i].sheet);
        EXPECT_EQ(info.variant, rows[i].variant);
        EXPECT_EQ(info.breaks, rows[i].breaks);
        EXPECT_EQ(info.attraction, rows[i].attraction);
        EXPECT_EQ(info.deadly, rows[i].deadly);
        EXPECT_EQ(info.destroyable, rows[i].destroyable);
        EXPECT_EQ(info.IsSolid(), rows[i].solid);
    }
}

TEST(MapPointsDirection, VectorsUseTheTwoLowBits)
{
    using MapPoints::Direction;
    EXPECT_EQ(MapPoints::DirectionVector(Direction::right), ivec2(1, 0));
    EXPECT_EQ(MapPoints::DirectionVector(Direction::down), ivec2(0, 1));
    EXPECT_EQ(MapPoints::DirectionVector(Direction::left), ivec2(-1, 0));
    EXPECT_EQ(MapPoints::DirectionVector(Direction::up), ivec2(0, -1));
    // 6 & 3 is 2, which gives the same vector as left.
    EXPECT_EQ(MapPoints::DirectionVector(Direction(6)), ivec2(-1, 0));
}

TEST(Multiarray, OutOfRangeAccessIsFatal)
{
    struct Case {const char *scenario; std::string message;};
    for (const Case &c : {
        Case{"multiarray_out_of_range", "Multiarray index [12,3] is out of range. The array size is [10,8]."},
        Case{"multiarray_negative_index", "Multiarray index [0,-1] is out of range. The array size is [10,8]."},
        Case{"multiarray_empty_clamped", "Multiarray index [5,5] is out of range. The array size is [0,0]."},
        Case{"map_empty_cell_random", "Multiarray index [-1,0] is out of range. The array size is [0,0]."},
    })
    {
        SCOPED_TRACE(c.scenario);
        // Out-of-range access ends the program, so each scenario runs in a child process.
        auto result = TestSupport::RunScenario(c.scenario);
        ASSERT_FALSE(result.timed_out);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 1);
        // The message box cannot be shown there, so the error is printed to standard error and the
        // process exits with status 1.
        EXPECT_EQ(result.err, "Unable to show a message box! Printing the content instead:\n### Error ###\nError: " + c.message + "\n");
    }
}
