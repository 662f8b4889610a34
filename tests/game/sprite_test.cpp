#include <gtest/gtest.h>

#include "game/sprite.h"
#include "tests/game/queued_quads.h"

using QueuedQuads::Textured;

namespace
{
    SpriteRegions Regions(bool whole)
    {
        return {
            .main = {.pos = ivec2(100, 200), .size = ivec2(12, 12)},
            .plus_fill = SpriteRegions::Region{.pos = ivec2(300, 400), .size = ivec2(12, 12)},
            .minus_fill = SpriteRegions::Region{.pos = ivec2(500, 600), .size = ivec2(12, 12)},
            .whole = whole,
        };
    }
}

TEST(DrawSprite, ShiftsWithinTheCellAndFillsTheOpenStrip)
{
    const ivec2 cell(-30, 50);
    struct Case {ivec2 offset; bool whole; std::vector<Textured> quads;};
    for (const Case &c : {
        // At rest: the main region alone, on the cell.
        Case{{0, 0}, false, {{{-30, 50}, {12, 12}, {100, 200}}}},
        Case{{0, 0}, true, {{{-30, 50}, {12, 12}, {100, 200}}}},
        // Right by 3: the first 9 columns from x + 3 on (clipped) or all 12 from there (whole); the strip [x, x + 3)
        // shows the last 3 columns of the plus-fill.
        Case{{3, 0}, false, {{{-27, 50}, {9, 12}, {100, 200}}, {{-30, 50}, {3, 12}, {309, 400}}}},
        Case{{3, 0}, true, {{{-27, 50}, {12, 12}, {100, 200}}, {{-30, 50}, {3, 12}, {309, 400}}}},
        // Left by 8: columns 8 to 11 at x (clipped) or all from x - 8 (whole); the strip [x + 4, x + 12) shows the
        // first 8 columns of the minus-fill.
        Case{{-8, 0}, false, {{{-30, 50}, {4, 12}, {108, 200}}, {{-26, 50}, {8, 12}, {500, 600}}}},
        Case{{-8, 0}, true, {{{-38, 50}, {12, 12}, {100, 200}}, {{-26, 50}, {8, 12}, {500, 600}}}},
        // Down is a plus side, up a minus side.
        Case{{0, 2}, false, {{{-30, 52}, {12, 10}, {100, 200}}, {{-30, 50}, {12, 2}, {300, 410}}}},
        Case{{0, -5}, false, {{{-30, 50}, {12, 7}, {100, 205}}, {{-30, 57}, {12, 5}, {500, 600}}}},
        Case{{0, -1}, true, {{{-30, 49}, {12, 12}, {100, 200}}, {{-30, 61}, {12, 1}, {500, 600}}}},
    })
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << (c.whole ? " whole" : " clipped"));
        Renderer::Data queue(16);
        DrawSprite(&queue, cell, Regions(c.whole), c.offset, 0.25f, 0.5f);
        EXPECT_EQ(QueuedQuads::ReadTextured(queue, 0.25f, 0.5f), c.quads);
    }
}

TEST(DrawSprite, AnAbsentFillLeavesTheStripOpen)
{
    SpriteRegions only_minus = Regions(true);
    only_minus.plus_fill.reset();
    Renderer::Data queue(16);
    DrawSprite(&queue, ivec2(0, 0), only_minus, ivec2(4, 0), 1, 1);
    EXPECT_EQ(QueuedQuads::ReadTextured(queue), (std::vector<Textured>{{{4, 0}, {12, 12}, {100, 200}}}));

    Renderer::Data other_side(16);
    DrawSprite(&other_side, ivec2(0, 0), only_minus, ivec2(0, -4), 1, 1);
    EXPECT_EQ(QueuedQuads::ReadTextured(other_side), (std::vector<Textured>{{{0, -4}, {12, 12}, {100, 200}}, {{0, 8}, {12, 4}, {500, 600}}}));
}

TEST(DrawSprite, ANullQueueDrawsNothing)
{
    DrawSprite(nullptr, ivec2(0, 0), Regions(false), ivec2(3, 0), 1, 1);
}
