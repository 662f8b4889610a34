#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/font_atlas.h"
#include "graphics/text_drawing.h"
#include "tests/graphics/draw_target.h"
#include "tests/support/gl_context.h"

struct TextDrawingTest : testing::Test
{
    TestSupport::GlContext gl;
    Graphics::ShaderConfig config{150};
    Renderer renderer{256, config};
    // Ascent 10, descent 3, gap 2; "A" and "V" kern by -1.
    Graphics::Font font;

    TextDrawingTest()
    {
        font.ascent = 10;
        font.descent = 3;
        font.line_skip = 15;
        font.glyphs['A'] = {.texture_pos = {1, 2}, .size = {7, 9}, .offset = {0, -9}, .advance = 8};
        font.glyphs['V'] = {.texture_pos = {10, 2}, .size = {6, 9}, .offset = {1, -9}, .advance = 7};
        font.glyphs['W'] = {.texture_pos = {20, 2}, .size = {7, 9}, .offset = {0, -9}, .advance = 7};
        font.kerning = [](char16_t left, char16_t right) {return left == 'A' && right == 'V' ? -1 : 0;};
    }

    // The top-left corner of every glyph quad queued so far (its first vertex).
    std::vector<fvec2> Corners()
    {
        std::vector<fvec2> ret;
        const Renderer::Data &data = *renderer.GetData();
        for (int i = 0; i < data.count; i += 2)
            ret.push_back(data.vertices[std::size_t(i) * 3].pos);
        return ret;
    }
};

TEST_F(TextDrawingTest, GlyphsPlacedByAlignment)
{
    struct Case
    {
        const char *name;
        std::string text;
        ivec2 align;
        int box_align; // 2 = none.
        std::vector<fvec2> corners;
    };
    for (const Case &c : {
        // One line "A": width 8, height 13. The first line's top-left corner is the position.
        Case{"top left", "A", {-1, -1}, 2, {{100, 51}}},
        Case{"centred", "A", {0, 0}, 2, {{96, 45}}},
        Case{"bottom right", "A", {1, 1}, 2, {{92, 38}}},
        // Kerned, then the next line one ascent, descent and gap lower.
        Case{"two lines", "AV\nA", {-1, -1}, 2, {{100, 51}, {108, 51}, {100, 66}}},
        Case{"centred lines", "AV\nA", {0, 0}, 2, {{93, 37}, {101, 37}, {96, 52}}},
        // An odd width leaves the extra pixel on the right.
        Case{"odd width centred", "W", {0, -1}, 2, {{97, 51}}},
        // The box of the widest line starts at the position; the lines are right-aligned inside it.
        Case{"box", "AA\nA", {1, -1}, -1, {{100, 51}, {108, 51}, {108, 66}}},
        Case{"box centred", "AA\nA", {-1, -1}, 0, {{92, 51}, {100, 51}, {92, 66}}},
    })
    {
        SCOPED_TRACE(c.name);
        {
            Renderer::Text text(renderer, {100, 50}, TextLayout::Create(font, c.text));
            text.Align(c.align);
            if (c.box_align != 2)
                text.BoxAlign(c.box_align);
        }
        EXPECT_EQ(Corners(), c.corners);
        renderer.Finish();
    }
}

TEST_F(TextDrawingTest, GlyphQuads)
{
    Renderer::Text(renderer, {100, 50}, TextLayout::Create(font, "V")).Align({-1, -1}).Color({1, 0.5f, 0.25f}).Alpha(0.75f).Beta(0);
    const Renderer::Data &data = *renderer.GetData();
    ASSERT_EQ(data.count, 2);
    // The glyph's texture rectangle, the text's colour without texture colour (mix 0), its alpha and beta.
    const fvec2 corners[6] = {{101, 51}, {107, 51}, {101, 60}, {101, 60}, {107, 51}, {107, 60}};
    const fvec2 texcoords[6] = {{10, 2}, {16, 2}, {10, 11}, {10, 11}, {16, 2}, {16, 11}};
    for (int i = 0; i < 6; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(data.vertices[i].pos, corners[i]);
        EXPECT_EQ(data.vertices[i].texcoord, texcoords[i]);
        EXPECT_EQ(data.vertices[i].color, fvec4(1, 0.5f, 0.25f, 0));
        EXPECT_EQ(data.vertices[i].factors, fvec3(0, 0.75f, 0));
    }
    renderer.Finish();

    // Scaled by 2 about the position: each glyph twice as large, its corner at twice its offset.
    fmat3 scale;
    scale(0, 0) = 2;
    scale(1, 1) = 2;
    Renderer::Text(renderer, {100, 50}, TextLayout::Create(font, "AV")).Align({-1, -1}).Matrix(scale);
    ASSERT_EQ(data.count, 4);
    EXPECT_EQ(data.vertices[0].pos, fvec2(100, 52));
    EXPECT_EQ(data.vertices[5].pos, fvec2(114, 70));
    EXPECT_EQ(data.vertices[6].pos, fvec2(116, 52));
    EXPECT_EQ(data.vertices[11].pos, fvec2(128, 70));
    renderer.Finish();

    // An empty text draws nothing; a moved-from builder neither.
    Renderer::Text(renderer, {0, 0}, TextLayout::Create(font, ""));
    {
        Renderer::Text first(renderer, {0, 0}, TextLayout::Create(font, "A"));
        Renderer::Text second(std::move(first));
    }
    EXPECT_EQ(data.count, 2);
}

TEST_F(TextDrawingTest, TextReachesThePixels)
{
    // The game's font rendered into an atlas texture, and the text drawn white from it.
    Graphics::FontFile file(Stream::ReadOnlyData(DELVINGER_SOURCE_DIR "/assets/Murkle15.ttf"), {0, 15}, 0);
    Graphics::GlyphRanges ranges{.ranges = {{0, 127}}, .needs_normalizing = true};
    Graphics::Font real_font;
    Graphics::Image image(ivec2(128, 128));
    Graphics::FontAtlasEntry entry{.font = &real_font, .file = &file, .ranges = &ranges, .render_flags = 32, .atlas_flags = 0};
    Graphics::MakeFontAtlas(image, {0, 0}, {128, 128}, {&entry, 1}, true);
    Graphics::Texture texture;
    texture.SetFilter(GL_NEAREST);
    texture.SetImage(image);

    TestSupport::DrawTarget target(ivec2(40, 24));
    renderer.SetTexture(texture);
    renderer.SetMatrix(target.Projection());
    renderer.BindShader();
    const ivec2 pos(3, 2);
    Renderer::Text(renderer, pos, TextLayout::Create(real_font, "Ag")).Align({-1, -1});
    renderer.Finish();

    // Each pixel is white premultiplied by the glyph's coverage, where the layout puts the glyph; where two glyph
    // boxes overlap, the second is blended over the first.
    std::vector<float> coverage(std::size_t(target.size.x * target.size.y), 0);
    int x = 0;
    for (char ch : std::string("Ag"))
    {
        const Graphics::Font::Glyph &glyph = real_font.glyphs.at(std::uint32_t(ch));
        ivec2 corner = pos + ivec2(x, real_font.ascent) + glyph.offset;
        for (int gy = 0; gy < glyph.size.y; gy++)
        {
            for (int gx = 0; gx < glyph.size.x; gx++)
            {
                std::uint32_t texel = image.pixels[std::size_t((glyph.texture_pos.y + gy) * image.size.x + glyph.texture_pos.x + gx)];
                float alpha = float(texel >> 24) / 255;
                float &covered = coverage[std::size_t((corner.y + gy) * target.size.x + corner.x + gx)];
                covered = alpha + covered * (1 - alpha);
            }
        }
        x += glyph.advance + real_font.kerning('A', 'g') * (ch == 'A');
    }
    std::vector<std::uint32_t> pixels = target.Read();
    int lit = 0;
    for (std::size_t i = 0; i < pixels.size(); i++)
    {
        std::uint8_t byte = std::uint8_t(std::lround(coverage[i] * 255));
        std::uint32_t expected = TestSupport::Rgba(byte, byte, byte, byte);
        EXPECT_TRUE(TestSupport::NearPixel(pixels[i], expected)) << "at " << i % std::size_t(target.size.x) << ","
            << i / std::size_t(target.size.x) << ": " << TestSupport::PixelText(pixels[i]) << " instead of " << TestSupport::PixelText(expected);
        lit += pixels[i] != 0;
    }
    EXPECT_GT(lit, 20);
}
