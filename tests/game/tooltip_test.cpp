#include <gtest/gtest.h>

#include "game/atlas_images.h"
#include "game/engine.h"
#include "game/tooltip.h"
#include "graphics/font.h"
#include "tests/game/queued_quads.h"
#include "tests/support/gl_context.h"

namespace
{
    struct Tooltip : testing::Test
    {
        TestSupport::GlContext gl;
        Graphics::ShaderConfig config{150};
        Renderer renderer{256, config};
        // Ascent 10, descent 3, gap 2: a line is 13 high, and each further one 15 more.
        Graphics::Font font;
        AtlasImages saved_images = AtlasImages::Global();
        Engine::ScopedObjects objects{{.renderer = &renderer, .font = &font}};

        Tooltip()
        {
            font.ascent = 10;
            font.descent = 3;
            font.line_skip = 15;
            font.glyphs['A'] = {.texture_pos = {1, 2}, .size = {7, 9}, .offset = {0, -9}, .advance = 8};
            font.glyphs['V'] = {.texture_pos = {10, 2}, .size = {6, 9}, .offset = {1, -9}, .advance = 7};
            AtlasImages::Global().panel.size = {480, 30};
        }
        ~Tooltip() override {AtlasImages::Global() = saved_images;}
    };
}

TEST_F(Tooltip, BoxAndTextCentredAbovePanel)
{
    struct Case
    {
        const char *text;
        fvec2 box_top_left, box_bottom_right; // Its bottom 4 pixels above the panel's top at 135 - 30.
        std::vector<fvec2> glyph_corners;
    };
    for (const Case &c : {
        // Width 15 ("AV" with 8 + 7): the box starts at 15 / -2 - 2, truncated toward zero; the text's odd pixel
        // lies on the right.
        Case{"AV", {-9, 88}, {10, 101}, {{-7, 89}, {2, 89}}},
        Case{"A", {-6, 88}, {6, 101}, {{-4, 89}}},
        // Two lines grow upward; the bottom stays.
        Case{"A\nAV", {-9, 73}, {10, 101}, {{-4, 74}, {-7, 89}, {2, 89}}},
    })
    {
        SCOPED_TRACE(c.text);
        DrawTooltip(c.text);
        std::vector<QueuedQuads::Quad> quads = QueuedQuads::Read(*renderer.GetData());
        ASSERT_EQ(quads.size(), c.glyph_corners.size() + 1);
        EXPECT_EQ(quads[0].top_left, c.box_top_left);
        EXPECT_EQ(quads[0].bottom_right, c.box_bottom_right);
        EXPECT_EQ(quads[0].color, fvec4(0, 0, 0, 0.75f));
        for (std::size_t i = 0; i < c.glyph_corners.size(); i++)
        {
            EXPECT_EQ(quads[i + 1].top_left, c.glyph_corners[i]);
            EXPECT_EQ(quads[i + 1].color, fvec4(1, 1, 1, 0));
            EXPECT_EQ(quads[i + 1].factors, fvec3(0, 1, 1)) << "white text from the glyphs' alpha";
        }
        renderer.GetData()->count = 0;
    }
}
