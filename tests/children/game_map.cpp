// Scenarios for the fatal out-of-range access of map arrays.
#include <cstdint>

#include "game/map.h"
#include "tests/children/scenario.h"

TEST_CHILD_SCENARIO(multiarray_out_of_range)
{
    // 12 is beyond the width of 10, the out-of-range case on the first axis.
    Multiarray<int> array(lvec2(10, 8));
    (void)array.At(ivec2(12, 3));
}

TEST_CHILD_SCENARIO(multiarray_negative_index)
{
    const Multiarray<int> array(lvec2(10, 8));
    (void)array.At(ivec2(0, -1));
}

TEST_CHILD_SCENARIO(multiarray_empty_clamped)
{
    // A default-built array is empty, so clamping leaves no cell to land on.
    const Multiarray<int> array;
    (void)array.AtClamped(ivec2(5, 5));
}

TEST_CHILD_SCENARIO(map_empty_cell_random)
{
    (void)Map().CellRandom(ivec2(-1, 0));
}
