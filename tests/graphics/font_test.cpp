/*
 * Tests font loading, glyph rendering, kerning, code point ranges and atlas packing, using a
 * scalable pixel font from the assets and a tiny bitmap font written to a temporary directory.
 * FontFile opens a face at a size, renders white glyph images whose shape is in the alpha channel,
 * and yields a kerning function. MakeFontAtlas renders the glyphs of the listed ranges into a
 * rectangle of an image and fills a Font, which TextLayout then measures. Errors are compared as
 * message text, with "(no error)" on success.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "graphics/font_atlas.h"
#include "graphics/text_layout.h"
#include "tests/support/error_message.h"
#include "tests/support/temp_dir.h"

namespace
{
    const std::string font_path = DELVINGER_SOURCE_DIR "/assets/Murkle15.ttf";
    constexpr int light_hinting = 32;
    constexpr std::uint32_t opaque_white = 0xFFFFFFFF;

    // A bitmap font with one 5x8 strike, the glyphs 'A' and '?', and no U+FFFD.
    const std::string bitmap_font = R"(STARTFONT 2.1
FONT -test-tiny-medium-r-normal--8-80-75-75-c-80-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 8 8 0 -1
STARTPROPERTIES 4
FONT_ASCENT 7
FONT_DESCENT 1
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 2
STARTCHAR A
ENCODING 65
SWIDTH 500 0
DWIDTH 8 0
BBX 8 8 0 -1
BITMAP
18
24
42
7E
42
42
81
00
ENDCHAR
STARTCHAR question
ENCODING 63
SWIDTH 500 0
DWIDTH 6 0
BBX 4 3 1 2
BITMAP
F0
10
60
ENDCHAR
ENDFONT
)";

    // Pixels hold the bytes R, G, B, A in memory order, so alpha is the fourth byte on any host.
    std::uint8_t Alpha(std::uint32_t pixel)
    {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &pixel, 4);
        return bytes[3];
    }

    // Every pixel white, so only the alpha carries the shape.
    bool AllWhite(const std::vector<std::uint32_t> &pixels)
    {
        for (std::uint32_t pixel : pixels)
        {
            std::uint8_t bytes[4];
            std::memcpy(bytes, &pixel, 4);
            if (bytes[0] != 255 || bytes[1] != 255 || bytes[2] != 255)
                return false;
        }
        return true;
    }

    // The shape as text: '#' for opaque, '.' for transparent, '+' for partial coverage.
    std::string Shape(ivec2 size, const std::uint32_t *pixels, int stride)
    {
        std::string ret;
        for (int y = 0; y < size.y; y++)
        {
            for (int x = 0; x < size.x; x++)
            {
                std::uint8_t alpha = Alpha(pixels[y * stride + x]);
                ret += alpha == 255 ? '#' : alpha == 0 ? '.' : '+';
            }
            ret += '\n';
        }
        return ret;
    }

    // Expected both from FontFile and from the atlas, so the two paths must render bitmap bits
    // alike.
    const std::string bitmap_a_shape =
        "...##...\n"
        "..#..#..\n"
        ".#....#.\n"
        ".######.\n"
        ".#....#.\n"
        ".#....#.\n"
        "#......#\n"
        "........\n";
}

TEST(FontFile, OpeningErrors)
{
    TestSupport::TempDir dir;
    std::string bdf = dir.Write("tiny.bdf", bitmap_font).string();
    std::string text = dir.Write("text.ttf", "no font here").string();

    struct Case {std::string name; std::string path; ivec2 size; int face; std::string message;};
    for (const Case &c : {
        // A size of {0, 15} gives only a height, and when one component is zero the message shows
        // just the other. Face 3 is absent from the scalable font and fails like a file that isn't
        // a font.
        Case{"not a font", text, {0, 15}, 0, "Unable to load font `" + text + "`."},
        Case{"no such face", font_path, {0, 15}, 3, "Unable to load font `" + font_path + "`."},
        Case{"bitmap size, height only", bdf, {0, 15}, 0, "Bitmap font `" + bdf + "` doesn't support size 15.\nAvailable sizes are: 5x8."},
        Case{"bitmap size, width only", bdf, {12, 0}, 0, "Bitmap font `" + bdf + "` doesn't support size 12.\nAvailable sizes are: 5x8."},
        Case{"bitmap size, both", bdf, {10, 15}, 0, "Bitmap font `" + bdf + "` doesn't support size 10x15.\nAvailable sizes are: 5x8."},
        Case{"bitmap size that exists", bdf, {0, 8}, 0, "(no error)"},
        Case{"scalable", font_path, {0, 15}, 0, "(no error)"},
    })
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TestSupport::ErrorMessageOf([&]{Graphics::FontFile(Stream::ReadOnlyData(c.path), c.size, c.face);}), c.message);
    }
}

TEST(FontFile, GlyphImages)
{
    Graphics::FontFile font(Stream::ReadOnlyData(font_path), {0, 15}, 0);

    // The game's pixel font: a capital is 5 pixels wide and 8 high, standing on the baseline, and one pixel of space.
    Graphics::FontFile::GlyphImage a = font.GetGlyph('A', light_hinting);
    EXPECT_EQ(a.size, ivec2(5, 8));
    // The offset runs from the pen on the baseline to the glyph's top left, so a capital 8 high
    // standing on the baseline has y = -8.
    EXPECT_EQ(a.offset, ivec2(0, -8));
    EXPECT_EQ(a.advance, 6);
    ASSERT_EQ(a.pixels.size(), 5u * 8u);
    EXPECT_TRUE(AllWhite(a.pixels));
    EXPECT_EQ(Shape(a.size, a.pixels.data(), a.size.x),
        ".###.\n"
        "#...#\n"
        "#...#\n"
        "#...#\n"
        "#####\n"
        "#...#\n"
        "#...#\n"
        "#...#\n");

    // At another size its squares' edges fall between pixels: anti-aliased rendering covers those partly, monochrome
    // rendering only wholly or not at all.
    Graphics::FontFile scaled(Stream::ReadOnlyData(font_path), {0, 16}, 0);
    std::set<std::uint8_t> alphas;
    for (std::uint32_t pixel : scaled.GetGlyph('A', light_hinting).pixels)
        alphas.insert(Alpha(pixel));
    EXPECT_TRUE(alphas.contains(0));
    EXPECT_GT(alphas.size(), 2u) << "anti-aliased rendering has partial coverage";
    // Or-ing 1 into the flags selects monochrome rendering, so every pixel must be white with
    // alpha exactly 0 or 255.
    Graphics::FontFile::GlyphImage mono = scaled.GetGlyph('A', light_hinting | 1);
    for (std::uint32_t pixel : mono.pixels)
        EXPECT_TRUE(pixel == opaque_white || pixel == 0x00FFFFFF);

    Graphics::FontFile::GlyphImage space = font.GetGlyph(' ', light_hinting);
    EXPECT_EQ(space.size, ivec2(0, 0));
    EXPECT_EQ(space.advance, 4);

    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)font.GetGlyph(1, light_hinting);}),
        "Unable to render glyph 1 for font `" + font_path + "`:\nNo such glyph.");
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)font.GetGlyph(0x10FFFF, 0);}),
        "Unable to render glyph 1114111 for font `" + font_path + "`:\nNo such glyph.");

    // A monochrome bitmap font, bits taken most significant first.
    TestSupport::TempDir dir;
    Graphics::FontFile bitmap(Stream::ReadOnlyData(dir.Write("tiny.bdf", bitmap_font).string()), {0, 8}, 0);
    Graphics::FontFile::GlyphImage bitmap_a = bitmap.GetGlyph('A', 0);
    // The strike's box starts 1 below the baseline and is 8 high, so its top is 7 above and the
    // offset y is -7.
    EXPECT_EQ(bitmap_a.offset, ivec2(0, -7));
    EXPECT_EQ(bitmap_a.advance, 8);
    EXPECT_TRUE(AllWhite(bitmap_a.pixels));
    EXPECT_EQ(Shape(bitmap_a.size, bitmap_a.pixels.data(), bitmap_a.size.x), bitmap_a_shape);
    // The font lacks U+FFFD: it gets the face's missing-glyph shape instead of an error.
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)bitmap.GetGlyph(0xFFFD, 0);}), "(no error)");
}

TEST(FontFile, KerningRoundsToWholePixelsAndOutlivesTheFile)
{
    Graphics::Font::KerningFunction kerning;
    {
        Graphics::FontFile font(Stream::ReadOnlyData(font_path), {0, 15}, 0);
        // The file is destroyed before any call below, so the function must hold everything it
        // needs itself.
        kerning = font.KerningFunc();
    }
    // The face's values at 15 pixels: T-o and L-T are -64 (one pixel), A-V and A-A have none.
    EXPECT_EQ(kerning('T', 'o'), -1);
    EXPECT_EQ(kerning('L', 'T'), -1);
    EXPECT_EQ(kerning('A', 'V'), 0);
    EXPECT_EQ(kerning('A', 'A'), 0);
    // A code point with no glyph kerns to 0 instead of failing.
    EXPECT_EQ(kerning(1, 'A'), 0);
}

TEST(GlyphRanges, Normalize)
{
    using Ranges = std::vector<Graphics::GlyphRanges::Range>;
    struct Case {Ranges ranges; bool flag; Ranges expected;};
    for (const Case &c : {
        // Ranges are inclusive: {60, 66} overlaps {65, 70} and 71 follows 70, so all three merge;
        // {10, 12} and {14, 15} stay apart because 13 is missing, while {10, 13} and {14, 15} join
        // after sorting. With the flag false the list stays as given.
        Case{{{65, 70}, {60, 66}, {71, 80}}, true, {{60, 80}}},
        Case{{{10, 12}, {14, 15}}, true, {{10, 12}, {14, 15}}},
        Case{{{14, 15}, {10, 13}}, true, {{10, 15}}},
        Case{{{5, 100}, {10, 20}}, true, {{5, 100}}},
        Case{{{0xFFFFFFF0, 0xFFFFFFFF}, {3, 4}}, true, {{3, 4}, {0xFFFFFFF0, 0xFFFFFFFF}}},
        Case{{{14, 15}, {10, 13}}, false, {{14, 15}, {10, 13}}},
        Case{{}, true, {}},
    })
    {
        SCOPED_TRACE(testing::PrintToString(c.ranges.size()));
        Graphics::GlyphRanges ranges{.ranges = c.ranges, .needs_normalizing = c.flag};
        ranges.Normalize();
        EXPECT_EQ(ranges.ranges, c.expected);
        // A second call must change nothing, and Normalize leaves the flag as it was set.
        ranges.Normalize();
        EXPECT_EQ(ranges.ranges, c.expected);
        EXPECT_EQ(ranges.needs_normalizing, c.flag);
    }
}

struct FontAtlasTest : testing::Test
{
    Graphics::FontFile file{Stream::ReadOnlyData(font_path), {0, 15}, 0};
    // 0 to 127 includes control characters and DEL, which the face lacks, so only the 95 printable
    // ones reach the map.
    Graphics::GlyphRanges ranges{.ranges = {{0, 127}}, .needs_normalizing = true};
    Graphics::Font font;
    Graphics::Image image{ivec2(300, 200)};

    FontAtlasTest()
    {
        // Opaque white marks what the atlas must leave alone outside its rectangle.
        std::fill(image.pixels.begin(), image.pixels.end(), opaque_white);
    }

    std::string Make(ivec2 pos, ivec2 size, int atlas_flags = 0)
    {
        // Built on each call, so every call reads the fixture's current file, ranges and flags and
        // writes into the same font.
        Graphics::FontAtlasEntry entry{.font = &font, .file = &file, .ranges = &ranges, .render_flags = light_hinting, .atlas_flags = atlas_flags};
        return TestSupport::ErrorMessageOf([&]{Graphics::MakeFontAtlas(image, pos, size, {&entry, 1}, true);});
    }
};

TEST_F(FontAtlasTest, RendersTheMappedCharactersIntoTheRectangle)
{
    const ivec2 pos(10, 20), size(256, 128);
    ASSERT_EQ(Make(pos, size), "(no error)");

    EXPECT_EQ(font.ascent, 11);
    EXPECT_EQ(font.descent, 3);
    // 15 is ascent 11 + descent 3 + a one-pixel line gap; the Flags test drops the gap and gets
    // 14.
    EXPECT_EQ(font.line_skip, 15);
    ASSERT_TRUE(font.kerning);
    EXPECT_EQ(font.kerning('T', 'o'), -1);

    // Control characters and DEL are not in the face: only the printable ones are in the map.
    std::set<std::uint32_t> codes;
    for (const auto &[code, glyph] : font.glyphs)
        codes.insert(code);
    std::set<std::uint32_t> printable;
    for (std::uint32_t code = 32; code < 127; code++)
        printable.insert(code);
    EXPECT_EQ(codes, printable);

    std::vector<std::pair<std::uint32_t, const Graphics::Font::Glyph *>> placed{{0xFFFD, &font.default_glyph}};
    for (const auto &[code, glyph] : font.glyphs)
        placed.emplace_back(code, &glyph);

    // The default glyph is the face's own U+FFFD.
    EXPECT_EQ(font.default_glyph.size, file.GetGlyph(0xFFFD, light_hinting).size);
    EXPECT_GT(font.default_glyph.size.x, 0);

    for (std::size_t i = 0; i < placed.size(); i++)
    {
        const auto &[code, glyph] = placed[i];
        SCOPED_TRACE(code);
        Graphics::FontFile::GlyphImage rendered = file.GetGlyph(code, light_hinting);
        EXPECT_EQ(glyph->size, rendered.size);
        EXPECT_EQ(glyph->offset, rendered.offset);
        EXPECT_EQ(glyph->advance, rendered.advance);
        EXPECT_GE(glyph->texture_pos.x, pos.x);
        EXPECT_GE(glyph->texture_pos.y, pos.y);
        EXPECT_LE(glyph->texture_pos.x + glyph->size.x, pos.x + size.x);
        EXPECT_LE(glyph->texture_pos.y + glyph->size.y, pos.y + size.y);
        const std::uint32_t *at = &image.pixels[glyph->texture_pos.y * image.size.x + glyph->texture_pos.x];
        EXPECT_EQ(Shape(glyph->size, at, image.size.x), Shape(rendered.size, rendered.pixels.data(), rendered.size.x));
        // Strict comparisons count rectangles that only share an edge as touching, so any two
        // glyphs need an empty row or column between them. Glyphs with no pixels, such as the
        // space, take no area and are skipped.
        for (std::size_t j = 0; j < i; j++)
        {
            const Graphics::Font::Glyph &other = *placed[j].second;
            if (glyph->size.x == 0 || glyph->size.y == 0 || other.size.x == 0 || other.size.y == 0)
                continue;
            bool apart = glyph->texture_pos.x + glyph->size.x < other.texture_pos.x || other.texture_pos.x + other.size.x < glyph->texture_pos.x ||
                glyph->texture_pos.y + glyph->size.y < other.texture_pos.y || other.texture_pos.y + other.size.y < glyph->texture_pos.y;
            EXPECT_TRUE(apart) << "touches " << placed[j].first;
        }
    }

    // Outside the rectangle nothing changed; inside, what no glyph covers is cleared.
    for (int y = 0; y < image.size.y; y++)
    {
        for (int x = 0; x < image.size.x; x++)
        {
            bool inside = x >= pos.x && y >= pos.y && x < pos.x + size.x && y < pos.y + size.y;
            if (!inside)
            {
                ASSERT_EQ(image.pixels[y * image.size.x + x], opaque_white) << x << "," << y;
            }
        }
    }
    // The rectangle's bottom-right pixel, which no glyph covers, must be cleared to transparent
    // black.
    EXPECT_EQ(image.pixels[(pos.y + size.y - 1) * image.size.x + pos.x + size.x - 1], 0u);

    // Laid out with this font, "To" is kerned by one pixel; the first line's gap is the face's line gap.
    TextLayout::Stats stats = TextLayout::GetStats(TextLayout::Create(font, "To\n\x01"));
    EXPECT_EQ(stats.lines[0].width, font.glyphs['T'].advance - 1 + font.glyphs['o'].advance);
    EXPECT_EQ(stats.lines[1].width, font.default_glyph.advance);
    EXPECT_EQ(stats.total_height, (11 + 3 + 1) + (11 + 3));
}

TEST_F(FontAtlasTest, Flags)
{
    ASSERT_EQ(Make({0, 0}, {256, 128}, Graphics::FontAtlasEntry::line_skip_without_gap), "(no error)");
    EXPECT_EQ(font.line_skip, 14);

    Graphics::Font fresh;
    // Reset so the counts below see only this call's glyphs.
    font = fresh;
    ranges.ranges = {{'A', 'A'}};
    ASSERT_EQ(Make({0, 0}, {256, 128}, Graphics::FontAtlasEntry::no_default_glyph), "(no error)");
    EXPECT_EQ(font.glyphs.size(), 1u);
    EXPECT_EQ(font.default_glyph.size, ivec2(0, 0));
    EXPECT_EQ(font.default_glyph.advance, 0);

    // A font without kerning gets an empty function, and a bitmap face renders its bits.
    TestSupport::TempDir dir;
    // Only 'A' and '?' fall in 0 to 127 for this font, so 32x32 is room enough.
    file = Graphics::FontFile(Stream::ReadOnlyData(dir.Write("tiny.bdf", bitmap_font).string()), {0, 8}, 0);
    ranges.ranges = {{0, 127}};
    ASSERT_EQ(Make({0, 0}, {32, 32}), "(no error)");
    EXPECT_FALSE(font.kerning);
    EXPECT_EQ(font.glyphs.size(), 2u);
    const Graphics::Font::Glyph &a = font.glyphs['A'];
    EXPECT_EQ(Shape(a.size, &image.pixels[a.texture_pos.y * image.size.x + a.texture_pos.x], image.size.x), bitmap_a_shape);
}

TEST_F(FontAtlasTest, RectangleAndFitErrors)
{
    struct Case {ivec2 pos, size; std::string message;};
    const std::string invalid = "Invalid target rectangle for a font atlas.";
    for (const Case &c : {
        // The image is 300x200, so the full rectangle fits exactly, and shifting it one pixel
        // right or down runs past the edge.
        Case{{0, 0}, {300, 200}, "(no error)"},
        Case{{1, 0}, {300, 200}, invalid},
        Case{{0, 1}, {300, 200}, invalid},
        Case{{-1, 0}, {10, 10}, invalid},
        Case{{0, 0}, {-1, 10}, invalid},
        // Sums that wrap around in 32 bits.
        Case{{INT_MAX, 0}, {INT_MAX, 10}, invalid},
        Case{{0, 100}, {10, INT_MAX}, invalid},
        Case{{0, 0}, {0, 0}, "Unable to fit the font atlas for into 0x0 rectangle."},
        Case{{0, 0}, {64, 32}, "Unable to fit the font atlas for into 64x32 rectangle."},
    })
    {
        SCOPED_TRACE(testing::PrintToString(c.pos) + " " + testing::PrintToString(c.size));
        EXPECT_EQ(Make(c.pos, c.size), c.message);
    }
}
