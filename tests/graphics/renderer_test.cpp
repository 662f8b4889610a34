/*
 * Checks the triangles that the Renderer::Quad and Renderer::Triangle builders write into a
 * Renderer::Data queue. A builder is set up through chained setters and queues its vertices when
 * it is destroyed, so each test reads the queue after the builder's block or full expression ends.
 * A quad becomes two triangles, or six vertices, and the queue's count and capacity are in
 * triangles: Data(4) takes one quad with room to spare, while Data(3) overflows on the second
 * quad. Moving a builder hands the queuing over, and a full queue is drawn and emptied before more
 * is written.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "graphics/renderer.h"

namespace
{
    // What one corner of a quad should get.
    struct Corner
    {
        fvec2 pos;
        fvec2 texcoord;
        fvec4 color;
        // As the cases expect it: an untextured corner carries its alpha in color.w and has
        // factors (0, 0, beta), while a textured one has color.w 0 and factors (mix, alpha, beta).
        fvec3 factors;
    };

    // EXPECT rather than ASSERT, so every mismatching field of a vertex is reported, not just the
    // first.
    void ExpectVertex(const Renderer::Vertex &vertex, const Corner &expected)
    {
        EXPECT_EQ(vertex.pos, expected.pos);
        EXPECT_EQ(vertex.texcoord, expected.texcoord);
        EXPECT_EQ(vertex.color, expected.color);
        EXPECT_EQ(vertex.factors, expected.factors);
    }

    const fvec4 no_color(0, 0, 0, 0);
    const fvec3 texture_unchanged(1, 1, 1);

    // Fills the top two rows of a 2D affine transform, x' = m00*x + m01*y + m02 and y' = m10*x +
    // m11*y + m12; the third row is left as fmat3 constructs it.
    fmat3 Affine(float m00, float m01, float m02, float m10, float m11, float m12)
    {
        fmat3 ret;
        ret(0, 0) = m00; ret(0, 1) = m01; ret(0, 2) = m02;
        ret(1, 0) = m10; ret(1, 1) = m11; ret(1, 2) = m12;
        return ret;
    }
}

TEST(RendererQuad, QueuedCorners)
{
    using Q = Renderer::Quad;
    struct Case
    {
        const char *name;
        std::function<void(Q &)> options;
        std::array<Corner, 4> corners; // Top-left, top-right, bottom-right, bottom-left.
    };
    const fvec4 black_75(0, 0, 0, 0.75f);
    const fvec3 untextured(0, 0, 1);
    // Worked numbers: FlipX mirrors the centre (2, 0) across the 8-wide quad to (6, 0), so the
    // left edge is 100 - 6 = 94 and the texture x range is swapped. PixelCenter({4, 4}) is scaled
    // by size 16 over texture size 8 to 8, giving 50 - 8 = 42. Center() set before Size() still
    // takes half of the final 4x2.
    for (const Case &c : {
        // In the matrix case the top-left corner sits at (-2, -1) from the centre, which the turn
        // maps to (1 + 5, -2 + 6) = (6, 4) before 100 is added, giving (106, 104).
        Case{"coloured, with alpha", [](Q &q) {q.Pos({10, 20}).Size({4, 2}).Color({0, 0, 0}).Alpha(0.75f);},
            {{{{10, 20}, {0, 0}, black_75, untextured}, {{14, 20}, {0, 0}, black_75, untextured},
              {{14, 22}, {0, 0}, black_75, untextured}, {{10, 22}, {0, 0}, black_75, untextured}}}},
        Case{"coloured, mix ignored", [](Q &q) {q.Size({1, 1}).Color({1, 0.5f, 0.25f}).Mix(0.3f).Beta(0);},
            {{{{0, 0}, {0, 0}, {1, 0.5f, 0.25f, 1}, {0, 0, 0}}, {{1, 0}, {0, 0}, {1, 0.5f, 0.25f, 1}, {0, 0, 0}},
              {{1, 1}, {0, 0}, {1, 0.5f, 0.25f, 1}, {0, 0, 0}}, {{0, 1}, {0, 0}, {1, 0.5f, 0.25f, 1}, {0, 0, 0}}}}},
        Case{"textured with defaults", [](Q &q) {q.Pos({1, 2}).Size({8, 8}).Tex({16, 0}, {8, 8});},
            {{{{1, 2}, {16, 0}, no_color, texture_unchanged}, {{9, 2}, {24, 0}, no_color, texture_unchanged},
              {{9, 10}, {24, 8}, no_color, texture_unchanged}, {{1, 10}, {16, 8}, no_color, texture_unchanged}}}},
        Case{"textured, tinted and additive", [](Q &q) {q.Size({2, 2}).Tex({0, 0}, {1, 1}).Color({1, 0, 0}).Mix(0.25f).Alpha(0.5f).Beta(0);},
            {{{{0, 0}, {0, 0}, {1, 0, 0, 0}, {0.25f, 0.5f, 0}}, {{2, 0}, {1, 0}, {1, 0, 0, 0}, {0.25f, 0.5f, 0}},
              {{2, 2}, {1, 1}, {1, 0, 0, 0}, {0.25f, 0.5f, 0}}, {{0, 2}, {0, 1}, {1, 0, 0, 0}, {0.25f, 0.5f, 0}}}}},
        Case{"flipped in x about a centre", [](Q &q) {q.Pos({100, 100}).Size({8, 8}).Tex({16, 0}, {8, 8}).Center({2, 0}).FlipX();},
            {{{{94, 100}, {24, 0}, no_color, texture_unchanged}, {{102, 100}, {16, 0}, no_color, texture_unchanged},
              {{102, 108}, {16, 8}, no_color, texture_unchanged}, {{94, 108}, {24, 8}, no_color, texture_unchanged}}}},
        Case{"flipped in y without a centre", [](Q &q) {q.Size({4, 4}).Tex({0, 4}, {4, 4}).FlipY();},
            {{{{0, 0}, {0, 8}, no_color, texture_unchanged}, {{4, 0}, {4, 8}, no_color, texture_unchanged},
              {{4, 4}, {4, 4}, no_color, texture_unchanged}, {{0, 4}, {0, 4}, no_color, texture_unchanged}}}},
        Case{"centre in texture pixels", [](Q &q) {q.Pos({50, 50}).Size({16, 16}).Tex({0, 0}, {8, 8}).PixelCenter({4, 4});},
            {{{{42, 42}, {0, 0}, no_color, texture_unchanged}, {{58, 42}, {8, 0}, no_color, texture_unchanged},
              {{58, 58}, {8, 8}, no_color, texture_unchanged}, {{42, 58}, {0, 8}, no_color, texture_unchanged}}}},
        Case{"half-size centre, set before the size", [](Q &q) {q.Center().Pos({10, 10}).Size({4, 2});},
            {{{{8, 9}, {0, 0}, {0, 0, 0, 1}, untextured}, {{12, 9}, {0, 0}, {0, 0, 0, 1}, untextured},
              {{12, 11}, {0, 0}, {0, 0, 0, 1}, untextured}, {{8, 11}, {0, 0}, {0, 0, 0, 1}, untextured}}}},
        // Without a texture there is nothing to scale by: half the size, as for Center().
        Case{"half-size centre in texture pixels, untextured", [](Q &q) {q.PixelCenter().Pos({10, 10}).Size({4, 2});},
            {{{{8, 9}, {0, 0}, {0, 0, 0, 1}, untextured}, {{12, 9}, {0, 0}, {0, 0, 0, 1}, untextured},
              {{12, 11}, {0, 0}, {0, 0, 0, 1}, untextured}, {{8, 11}, {0, 0}, {0, 0, 0, 1}, untextured}}}},
        Case{"half-size centre in texture pixels, textured", [](Q &q) {q.PixelCenter().Pos({10, 10}).Size({4, 2}).Tex({0, 0}, {8, 8});},
            {{{{8, 9}, {0, 0}, no_color, texture_unchanged}, {{12, 9}, {8, 0}, no_color, texture_unchanged},
              {{12, 11}, {8, 8}, no_color, texture_unchanged}, {{8, 11}, {0, 8}, no_color, texture_unchanged}}}},
        Case{"corners", [](Q &q) {q.Corners({2, 3}, {10, 7}).TexCorners({1, 1}, {5, 3});},
            {{{{2, 3}, {1, 1}, no_color, texture_unchanged}, {{10, 3}, {5, 1}, no_color, texture_unchanged},
              {{10, 7}, {5, 3}, no_color, texture_unchanged}, {{2, 7}, {1, 3}, no_color, texture_unchanged}}}},
        // A quarter turn with a translation: x' = -y + 5, y' = x + 6, then the position is added.
        Case{"turned by a matrix about its centre", [](Q &q) {q.Pos({100, 100}).Size({4, 2}).Center().Matrix(Affine(0, -1, 5, 1, 0, 6));},
            {{{{106, 104}, {0, 0}, {0, 0, 0, 1}, untextured}, {{106, 108}, {0, 0}, {0, 0, 0, 1}, untextured},
              {{104, 108}, {0, 0}, {0, 0, 0, 1}, untextured}, {{104, 104}, {0, 0}, {0, 0, 0, 1}, untextured}}}},
        // The second matrix acts first: scale by 2 in x, then translate by (1, 0).
        Case{"two matrices", [](Q &q) {q.Size({1, 1}).Matrix(Affine(1, 0, 1, 0, 1, 0)).Matrix(Affine(2, 0, 0, 0, 1, 0));},
            {{{{1, 0}, {0, 0}, {0, 0, 0, 1}, untextured}, {{3, 0}, {0, 0}, {0, 0, 0, 1}, untextured},
              {{3, 1}, {0, 0}, {0, 0, 0, 1}, untextured}, {{1, 1}, {0, 0}, {0, 0, 0, 1}, untextured}}}},
    })
    {
        SCOPED_TRACE(c.name);
        // Room for four triangles, so one quad fits without the queue being drawn and emptied.
        Renderer::Data queue(4);
        {
            // The quad is queued when this inner block destroys it, which is why the count is read
            // only after the block.
            Q quad(&queue);
            c.options(quad);
        }
        // ASSERT stops the case before it reads vertices that were never written.
        ASSERT_EQ(queue.count, 2);
        // Two triangles: (0, 1, 3) and (3, 1, 2).
        const int order[6] = {0, 1, 3, 3, 1, 2};
        for (int i = 0; i < 6; i++)
        {
            SCOPED_TRACE(i);
            // order maps each of the six vertices to its corner, so the shared corners 1 and 3 are
            // checked in both triangles.
            ExpectVertex(queue.vertices[i], c.corners[order[i]]);
        }
    }
}

// Destroying a builder made with a null queue touches nothing, and after a move only one of the
// two builders queues the quad: two triangles, not four.
TEST(RendererQuad, OnlyTheLastHolderDraws)
{
    Renderer::Data queue(4);
    {
        Renderer::Quad nowhere(nullptr);
        nowhere.Size({1, 1});
    }
    EXPECT_EQ(queue.count, 0);
    {
        Renderer::Quad first(&queue);
        first.Size({1, 1});
        Renderer::Quad second(std::move(first));
    }
    EXPECT_EQ(queue.count, 2);
}

TEST(RendererTriangle, QueuedVertices)
{
    Renderer::Data queue(2);
    // The temporary queues its triangle at the end of this statement; each setter takes one value
    // per vertex, and Beta(0) zeroes the untextured factors.
    Renderer::Triangle(&queue).Pos({1, 2}, {3, 4}, {5, 6}).Color({1, 0, 0}, {0, 1, 0}, {0, 0, 1}).Alpha(0.5f, 0.25f, 1).Beta(0);
    ExpectVertex(queue.vertices[0], {{1, 2}, {0, 0}, {1, 0, 0, 0.5f}, {0, 0, 0}});
    ExpectVertex(queue.vertices[1], {{3, 4}, {0, 0}, {0, 1, 0, 0.25f}, {0, 0, 0}});
    ExpectVertex(queue.vertices[2], {{5, 6}, {0, 0}, {0, 0, 1, 1}, {0, 0, 0}});

    // A matrix moves the points themselves; there is no position to add.
    Renderer::Triangle(&queue).Pos({1, 0}, {0, 1}, {0, 0}).Tex({8, 8}, {9, 8}, {8, 9}).Mix(0.5f).Matrix(Affine(0, -1, 10, 1, 0, 20));
    ASSERT_EQ(queue.count, 2);
    // The matrix maps (1, 0) to (-0 + 10, 1 + 20) = (10, 21); with a texture and Mix(0.5), the
    // colour is zero and the factors are (0.5, 1, 1).
    ExpectVertex(queue.vertices[3], {{10, 21}, {8, 8}, {0, 0, 0, 0}, {0.5f, 1, 1}});
    ExpectVertex(queue.vertices[4], {{9, 20}, {9, 8}, {0, 0, 0, 0}, {0.5f, 1, 1}});
    ExpectVertex(queue.vertices[5], {{10, 20}, {8, 9}, {0, 0, 0, 0}, {0.5f, 1, 1}});
}

TEST(RendererQueue, FullQueueIsDrawnBeforeMore)
{
    // Room for three triangles: the first quad takes two, and the second quad's first triangle
    // fills the queue.
    Renderer::Data queue(3);
    Renderer::Quad(&queue).Pos({1, 1}).Size({1, 1});
    Renderer::Quad(&queue).Pos({2, 2}).Size({1, 1});
    // The fourth triangle found the queue full: the first three were drawn, and it starts the queue again.
    EXPECT_EQ(queue.count, 1);
    // It is the second quad's second triangle: bottom-left, top-right, bottom-right.
    EXPECT_EQ(queue.vertices[0].pos, fvec2(2, 3));
    EXPECT_EQ(queue.vertices[1].pos, fvec2(3, 2));
    EXPECT_EQ(queue.vertices[2].pos, fvec2(3, 3));

    // A queue without room draws nothing rather than writing past its end.
    Renderer::Data empty(0);
    Renderer::Quad(&empty).Size({1, 1});
    EXPECT_EQ(empty.count, 0);
}
