#include <gtest/gtest.h>

#include "program/screen_projection.h"

namespace
{
    // Where the projection puts a logical point in OpenGL's clip square.
    fvec2 Clip(const fmat4 &m, fvec2 p)
    {
        return fvec2(m(0, 0) * p.x + m(0, 1) * p.y + m(0, 3), m(1, 0) * p.x + m(1, 1) * p.y + m(1, 3));
    }
}

TEST(ScreenProjection, PutsTheOriginInTheCentreWithYDownward)
{
    fmat4 m = ScreenProjection(ivec2(480, 270));
    EXPECT_EQ(Clip(m, fvec2(0, 0)), fvec2(0, 0));
    EXPECT_EQ(Clip(m, fvec2(-240, -135)), fvec2(-1, 1));   // Top left.
    EXPECT_EQ(Clip(m, fvec2(240, 135)), fvec2(1, -1));     // Bottom right.
    EXPECT_EQ(Clip(m, fvec2(120, 27)), fvec2(0.5f, -0.2f));
    EXPECT_EQ(m(2, 2), -1);
    EXPECT_EQ(m(3, 3), 1);
    EXPECT_EQ(m(2, 3), 0);

    // An odd size puts the extra pixel on the right and at the bottom.
    fmat4 odd = ScreenProjection(ivec2(5, 3));
    EXPECT_EQ(Clip(odd, fvec2(-2, -1)), fvec2(-1, 1));
    EXPECT_EQ(Clip(odd, fvec2(3, 2)), fvec2(1, -1));
}
