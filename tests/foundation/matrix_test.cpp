/*
 * Checks fmat3 and fmat4. Elements are given column by column, operator() takes (row, column),
 * default construction gives the identity, and a * b maps a point through b first, then through a.
 */
#include <gtest/gtest.h>

#include "foundation/matrix.h"

TEST(Matrix, ColumnMajorProductsAndPoints)
{
    // Columns: (1, 4, 0), (2, 5, 0), (3, 6, 1): x' = x + 2y + 3, y' = 4x + 5y + 6.
    fmat3 affine({1, 4, 0, 2, 5, 0, 3, 6, 1});
    EXPECT_EQ(affine(0, 2), 3.0f);
    EXPECT_EQ(affine(1, 0), 4.0f);
    // (10, 100) gives x' = 10 + 200 + 3 = 213 and y' = 40 + 500 + 6 = 546.
    EXPECT_EQ(affine.TransformPoint(fvec2(10, 100)), fvec2(213, 546));

    EXPECT_EQ(fmat3() * affine, affine);
    EXPECT_EQ(affine * fmat3(), affine);
    EXPECT_EQ(fmat4().elems, (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    // a * b applies b first.
    fmat3 scale({2, 0, 0, 0, 3, 0, 0, 0, 1});
    EXPECT_EQ((affine * scale).TransformPoint(fvec2(1, 1)), affine.TransformPoint(scale.TransformPoint(fvec2(1, 1))));
    EXPECT_EQ((affine * scale).TransformPoint(fvec2(1, 1)), fvec2(2 + 6 + 3, 8 + 15 + 6));
    // The affine map sends (1, 1) to (6, 15); scaling by (2, 3) then gives (12, 45).
    EXPECT_EQ((scale * affine).TransformPoint(fvec2(1, 1)), fvec2(12, 45));
}
