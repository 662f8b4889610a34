#include <gtest/gtest.h>

#include "game/atlas_images.h"
#include "game/bug.h"
#include "game/worm.h"
#include "interface/input_table.h"
#include "tests/game/queued_quads.h"

using QueuedQuads::Textured;

namespace
{
    // The sheets lie at known places of a made-up atlas; a worm cell (c, r) starts at (100 + 12c, 200 + 12r).
    struct CreatureDrawing : testing::Test
    {
        AtlasImages saved_images = AtlasImages::Global();
        Renderer::Data queue{256};

        CreatureDrawing()
        {
            AtlasImages::Global().worm = {.pos = {100, 200}, .size = {48, 48}};
            AtlasImages::Global().bug = {.pos = {300, 400}, .size = {96, 48}};
        }
        ~CreatureDrawing() override {AtlasImages::Global() = saved_images;}

        static fvec2 Cell(int column, int row) {return fvec2(100.0f + 12 * column, 200.0f + 12 * row);}

        std::vector<Textured> DrawWorm(const std::vector<ivec2> &segments, int move_counter, ivec2 camera = ivec2(0, 0), float alpha = 1)
        {
            Worm worm;
            worm.segments = segments;
            worm.move_counter = move_counter;
            queue.count = 0;
            worm.Render(&queue, camera);
            return QueuedQuads::ReadTextured(queue, alpha);
        }
    };

    Textured Plain(fvec2 pos, fvec2 tex) {return {pos, {12, 12}, tex};}
}

TEST_F(CreatureDrawing, WormCellsForHeadsTailsAndCorners)
{
    // Three segments at rest: tail, middle and head, each on its cell.
    struct Case {std::vector<ivec2> segments; fvec2 tail, middle, head;};
    for (const Case &c : {
        // Straight: right, left, down, up.
        Case{{{0, 0}, {1, 0}, {2, 0}}, Cell(2, 2), Cell(0, 0), Cell(1, 1)},
        Case{{{2, 0}, {1, 0}, {0, 0}}, Cell(3, 2), Cell(0, 0), Cell(0, 1)},
        Case{{{0, 0}, {0, 1}, {0, 2}}, Cell(3, 3), Cell(1, 0), Cell(0, 2)},
        Case{{{0, 2}, {0, 1}, {0, 0}}, Cell(2, 3), Cell(1, 0), Cell(1, 2)},
        // Every turn: the corner joins the side the body came from and the side it leaves by.
        Case{{{0, 0}, {1, 0}, {1, 1}}, Cell(2, 2), Cell(3, 0), Cell(0, 2)},  // from the left, down: left and bottom
        Case{{{0, 1}, {1, 1}, {1, 0}}, Cell(2, 2), Cell(3, 1), Cell(1, 2)},  // from the left, up: left and top
        Case{{{2, 0}, {1, 0}, {1, 1}}, Cell(3, 2), Cell(2, 0), Cell(0, 2)},  // from the right, down: right and bottom
        Case{{{2, 1}, {1, 1}, {1, 0}}, Cell(3, 2), Cell(2, 1), Cell(1, 2)},  // from the right, up: right and top
        Case{{{0, 0}, {0, 1}, {1, 1}}, Cell(3, 3), Cell(2, 1), Cell(1, 1)},  // from above, right: top and right
        Case{{{1, 0}, {1, 1}, {0, 1}}, Cell(3, 3), Cell(3, 1), Cell(0, 1)},  // from above, left: top and left
        Case{{{0, 1}, {0, 0}, {1, 0}}, Cell(2, 3), Cell(2, 0), Cell(1, 1)},  // from below, right: bottom and right
        Case{{{1, 1}, {1, 0}, {0, 0}}, Cell(2, 3), Cell(3, 0), Cell(0, 1)},  // from below, left: bottom and left
    })
    {
        SCOPED_TRACE(testing::Message() << c.segments[0] << c.segments[1] << c.segments[2]);
        auto at = [&](int i) {return (c.segments[std::size_t(i)] * 12).to<float>();};
        EXPECT_EQ(DrawWorm(c.segments, 0), (std::vector<Textured>{Plain(at(0), c.tail), Plain(at(1), c.middle), Plain(at(2), c.head)}));
    }
}

TEST_F(CreatureDrawing, WormGlidesByItsMoveCounter)
{
    const std::vector<ivec2> right = {{0, 0}, {1, 0}, {2, 0}};
    // Ahead by 3: the tail leads into the body, which shows its first 9 columns; behind the head a 3-pixel strip of
    // body from the end of the straight piece.
    EXPECT_EQ(DrawWorm(right, 3), (std::vector<Textured>{
        Plain({3, 0}, Cell(2, 2)),
        {{15, 0}, {9, 12}, Cell(0, 0)},
        Plain({27, 0}, Cell(1, 1)), {{24, 0}, {3, 12}, Cell(0, 0) + fvec2(9, 0)},
    }));
    // Behind by 8: the tail trails 8 pixels into the cell before it and the body's start fills its own cell's rest;
    // the segment before the head shows its last 4 columns, then the head.
    EXPECT_EQ(DrawWorm(right, -8), (std::vector<Textured>{
        Plain({-8, 0}, Cell(2, 2)), {{4, 0}, {8, 12}, Cell(0, 0)},
        {{12, 0}, {4, 12}, Cell(0, 0) + fvec2(8, 0)},
        Plain({16, 0}, Cell(1, 1)),
    }));

    // Moving left, turning down, then straight down by 2: the tail and corner stay put on their own sides; the body
    // between corner and head gets the strip on its corner side, the head its strip of body behind it.
    EXPECT_EQ(DrawWorm({{3, 0}, {2, 0}, {2, 1}, {2, 2}}, 2), (std::vector<Textured>{
        Plain({34, 0}, Cell(3, 2)),
        Plain({24, 0}, Cell(2, 0)),
        {{24, 14}, {12, 10}, Cell(1, 0)}, {{24, 12}, {12, 2}, Cell(1, 0) + fvec2(0, 10)},
        Plain({24, 26}, Cell(0, 2)), {{24, 24}, {12, 2}, Cell(1, 0) + fvec2(0, 10)},
    }));

    // In a longer body the segments away from head and tail fill the strip towards the head from the straight piece.
    std::vector<Textured> long_worm = DrawWorm({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, -5);
    ASSERT_EQ(long_worm.size(), 8u);
    EXPECT_EQ(long_worm[4], (Textured{{24, 0}, {7, 12}, Cell(0, 0) + fvec2(5, 0)}));
    EXPECT_EQ(long_worm[5], (Textured{{31, 0}, {5, 12}, Cell(0, 0)}));
}

TEST_F(CreatureDrawing, WormEdgeCases)
{
    // At a level's start every segment shares the start cell: nothing shows. After the first move only the head.
    EXPECT_TRUE(DrawWorm({{5, 5}, {5, 5}, {5, 5}}, 0).empty());
    EXPECT_EQ(DrawWorm({{5, 5}, {5, 5}, {6, 5}}, -8), (std::vector<Textured>{Plain({64, 60}, Cell(1, 1))}));
    // A worm of one segment is one horizontal piece, whatever its counter.
    EXPECT_EQ(DrawWorm({{5, 5}}, 3), (std::vector<Textured>{Plain({60, 60}, Cell(0, 0))}));
    // Two segments: no strip behind the head; the shifted tail covers it.
    EXPECT_EQ(DrawWorm({{0, 0}, {1, 0}}, 3), (std::vector<Textured>{Plain({3, 0}, Cell(2, 2)), Plain({15, 0}, Cell(1, 1))}));
    // World pixels less the camera, lowered by the whole pixels fallen.
    Worm falling;
    falling.segments = {{1, 1}};
    falling.fall_offset = 5.9f;
    queue.count = 0;
    falling.Render(&queue, ivec2(20, -30));
    EXPECT_EQ(QueuedQuads::ReadTextured(queue), (std::vector<Textured>{Plain({-8, 47}, Cell(0, 0))}));
}

TEST_F(CreatureDrawing, DeadWormFadesOutOver30Steps)
{
    struct Case {int death_timer; float alpha;};
    for (const Case &c : {Case{1, 29.0f / 30}, Case{15, 0.5f}, Case{29, 1 - 29.0f / 30}, Case{30, 0}, Case{1000, 0}})
    {
        SCOPED_TRACE(c.death_timer);
        Worm worm;
        worm.segments = {{0, 0}, {1, 0}};
        worm.dead = true;
        worm.death_timer = c.death_timer;
        queue.count = 0;
        worm.Render(&queue, ivec2(0, 0));
        if (c.alpha == 0)
            EXPECT_EQ(queue.count, 0);
        else
            EXPECT_EQ(QueuedQuads::ReadTextured(queue, c.alpha).size(), 2u);
    }
}

TEST_F(CreatureDrawing, BugFramesByHeadingAndTick)
{
    Interface::InputTable input;
    Interface::ScopedInputSource source(input);
    struct Case {ivec2 heading; int step; int ticks; fvec2 centre; fvec2 frame;};
    for (const Case &c : {
        // Ticks 0-19 of every 40 show the lower row, 20-39 the upper one; the counter starts at 1.
        Case{{1, 0}, 0, 1, {66, 42}, {300, 424}},
        Case{{1, 0}, 7, 19, {73, 42}, {300, 424}},
        Case{{0, 1}, 3, 20, {66, 45}, {324, 400}},
        Case{{-1, 0}, 11, 39, {55, 42}, {348, 400}},
        Case{{0, -1}, 6, 40, {66, 36}, {372, 424}},
        Case{{0, 0}, 0, 61, {66, 42}, {372, 400}},
    })
    {
        SCOPED_TRACE(testing::Message() << c.heading << " at tick " << c.ticks);
        while (input.GetTickCounter() < std::uint64_t(c.ticks))
            input.NextTick();
        Bug bug{.pos = {5, 4}, .dir = c.heading, .step = c.step};
        queue.count = 0;
        bug.Render(&queue, ivec2(0, 12));
        EXPECT_EQ(QueuedQuads::ReadTextured(queue), (std::vector<Textured>{{c.centre - 12, {24, 24}, c.frame}}));
    }

    // A dead bug fades out over 20 steps of age.
    for (auto [age, alpha] : {std::pair{1, 0.95f}, {10, 0.5f}, {20, 0.0f}, {25, 0.0f}})
    {
        Bug dead{.pos = {0, 0}, .dir = {1, 0}, .dead = true, .age = age};
        queue.count = 0;
        dead.Render(&queue, ivec2(0, 0));
        EXPECT_EQ(QueuedQuads::ReadTextured(queue, alpha).size(), 1u) << "age " << age;
    }
}
