/*
 * Checks the text layout code against a hand-made font whose metrics and kerning are all known.
 * The tests cover decoding UTF-8 bytes into lines of code points, copying glyph data from the
 * font, kerning between neighbouring characters, and per-line and total size statistics. The
 * fixture's kerning function records every pair it is asked about, so tests can check which pairs
 * the layout looks up as well as the values it applies. Decoded reduces a layout to its code
 * points per line, so a whole result is compared with one EXPECT_EQ.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "graphics/text_layout.h"

namespace
{
    using CodePoints = std::vector<std::vector<std::uint32_t>>; // Per line.

    // A font made by hand, so every metric is known: ascent 10, descent 3, gap 2.
    struct TextLayoutTest : testing::Test
    {
        // Set up afresh for every test by the fixture constructor, so a test may change line_skip
        // or kerning without affecting the others.
        Graphics::Font font;
        // Appended to by the font's kerning function in call order; a test clears it before a
        // layout whose calls it checks on their own.
        std::vector<std::pair<char16_t, char16_t>> kerning_calls;

        TextLayoutTest()
        {
            font.ascent = 10;
            font.descent = 3;
            // The line skip is ascent 10 + descent 3 + 2, which is where the gap of 2 in the glyph
            // and line metrics comes from; with 12 instead, an empty line's gap becomes 12 - 13 =
            // -1.
            font.line_skip = 15;
            font.glyphs['A'] = {.texture_pos = {1, 2}, .size = {7, 9}, .offset = {0, -9}, .advance = 8};
            font.glyphs['V'] = {.texture_pos = {10, 2}, .size = {6, 9}, .offset = {1, -9}, .advance = 7};
            font.glyphs['('] = {.texture_pos = {20, 2}, .size = {3, 12}, .offset = {0, -10}, .advance = 4};
            // The texture position lies outside the 16-bit range on purpose, so truncation shows
            // in the second line of GlyphsTakeTheFontsMetrics.
            font.glyphs['B'] = {.texture_pos = {70000, -40000}, .size = {5, 9}, .offset = {0, -9}, .advance = 6};
            // Stands in for any code point with no entry in glyphs, such as U+263A in these tests.
            font.default_glyph = {.texture_pos = {30, 2}, .size = {9, 11}, .offset = {1, -10}, .advance = 11};
            // Only three cases give a non-zero value; 70000 does not fit in 16 bits and is there
            // to show how the result is cut down.
            font.kerning = [this](char16_t left, char16_t right)
            {
                kerning_calls.emplace_back(left, right);
                if (left == 'A' && right == 'V')
                    return -1;
                if (left == 0x263A && right == 'A')
                    return -2;
                if (left == 0xF600)
                    return 70000;
                return 0;
            };
        }

        // Pushes one inner vector per line even when the line is empty, so an empty text compares
        // as {{}} and not as {}.
        static CodePoints Decoded(const TextLayout::Lines &lines)
        {
            CodePoints ret;
            for (const TextLayout::Line &line : lines.lines)
            {
                ret.emplace_back();
                for (const TextLayout::Glyph &glyph : line.glyphs)
                    ret.back().push_back(glyph.code_point);
            }
            return ret;
        }
    };
}

TEST_F(TextLayoutTest, DecodesUtf8IntoLines)
{
    struct Case {std::string bytes; bool nul_terminated; CodePoints expected;};
    // Each case is run either through Create with an explicit length, or through AppendText with a
    // C string, where the first NUL ends the text.
    for (const Case &c : {
        // An empty input still gives one empty line, and each line feed opens another, so "\n\n"
        // gives three lines. In the malformed cases each bad or cut-off sequence yields a single
        // 0xFFFD, and a byte that cannot continue it is read again as a new character. The last
        // three cases show forms that are overlong, surrogate or above U+10FFFF passing through as
        // the numbers they encode.
        Case{"", false, {{}}},
        Case{"", true, {{}}},
        Case{"AV", false, {{'A', 'V'}}},
        Case{"A\nB", false, {{'A'}, {'B'}}},
        Case{"A\n", false, {{'A'}, {}}},
        Case{"\n\n", true, {{}, {}, {}}},
        Case{"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", false, {{0xE9, 0x20AC, 0x1F600}}},
        Case{"\xC3\x28", false, {{0xFFFD, '('}}},
        Case{"\x80\x80\x41", false, {{0xFFFD, 'A'}}},
        Case{"\xF8\x80\x41", false, {{0xFFFD, 'A'}}},
        Case{"A\xE2\x82", false, {{'A', 0xFFFD}}},
        Case{"A\xE2\x82", true, {{'A', 0xFFFD}}},
        Case{"\xF0\x9F\x98", true, {{0xFFFD}}},
        Case{std::string("A\0B", 3), false, {{'A', 0, 'B'}}},
        Case{std::string("A\0B", 3), true, {{'A'}}},
        Case{"\xC0\x80", false, {{0}}},
        Case{"\xED\xA0\x80", false, {{0xD800}}},
        Case{"\xF4\x90\x80\x80", false, {{0x110000}}},
    })
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes) + (c.nul_terminated ? " without an end" : " with an end"));
        TextLayout::Lines lines;
        if (c.nul_terminated)
            TextLayout::AppendText(lines, font, c.bytes.c_str());
        else
            lines = TextLayout::Create(font, c.bytes);
        EXPECT_EQ(Decoded(lines), c.expected);
    }

    // Neither the null pointer nor the two-pointer call adds a glyph, so the result is a single
    // empty line.
    TextLayout::Lines lines;
    TextLayout::AppendText(lines, font, nullptr);
    TextLayout::AppendText(lines, font, "AB" + 1, "AB");
    EXPECT_EQ(Decoded(lines), CodePoints{{}});
}

TEST_F(TextLayoutTest, GlyphsTakeTheFontsMetrics)
{
    TextLayout::Lines lines = TextLayout::Create(font, "A\xE2\x98\xBA\nB");
    ASSERT_EQ(lines.lines.size(), 2u);

    const TextLayout::Line &first = lines.lines[0];
    // The first line's own metric fields stay at zero while the second line's carry the font's
    // values; every glyph carries the font's metrics itself.
    EXPECT_EQ(first.ascent, 0);
    EXPECT_EQ(first.descent, 0);
    EXPECT_EQ(first.gap, 0);
    ASSERT_EQ(first.glyphs.size(), 2u);
    const TextLayout::Glyph &a = first.glyphs[0];
    EXPECT_EQ(a.texture_pos, TextLayout::svec2(1, 2));
    EXPECT_EQ(a.offset, TextLayout::svec2(0, -9));
    EXPECT_EQ(a.size, TextLayout::svec2(7, 9));
    EXPECT_EQ(a.advance, 8);
    EXPECT_EQ(a.ascent, 10);
    EXPECT_EQ(a.descent, 3);
    EXPECT_EQ(a.gap, 2);

    // U+263A is not in the font: the default glyph's image and metrics, but its own code point.
    const TextLayout::Glyph &smiley = first.glyphs[1];
    EXPECT_EQ(smiley.code_point, 0x263Au);
    EXPECT_EQ(smiley.texture_pos, TextLayout::svec2(30, 2));
    EXPECT_EQ(smiley.size, TextLayout::svec2(9, 11));
    EXPECT_EQ(smiley.advance, 11);

    const TextLayout::Line &second = lines.lines[1];
    EXPECT_EQ(second.ascent, 10);
    EXPECT_EQ(second.descent, 3);
    EXPECT_EQ(second.gap, 2);
    ASSERT_EQ(second.glyphs.size(), 1u);
    // Positions beyond 16 bits are truncated.
    EXPECT_EQ(second.glyphs[0].texture_pos, TextLayout::svec2(70000 - 65536, -40000 + 65536));
}

TEST_F(TextLayoutTest, KerningBetweenNeighboursOfOneCall)
{
    // The second line starts with U+263A, so it also checks that a character missing from the font
    // is kerned under its own code point.
    TextLayout::Lines lines = TextLayout::Create(font, "AVA\n\xE2\x98\xBA""A");
    ASSERT_EQ(lines.lines.size(), 2u);
    // Kerning is stored on the left glyph of a pair: glyph 0 holds the A–V value of -1, and the
    // last glyph of a line keeps 0.
    EXPECT_EQ(lines.lines[0].glyphs[0].kerning, -1);
    EXPECT_EQ(lines.lines[0].glyphs[1].kerning, 0);
    EXPECT_EQ(lines.lines[0].glyphs[2].kerning, 0);
    // A missing character is kerned as itself, not as the default glyph's character.
    EXPECT_EQ(lines.lines[1].glyphs[0].kerning, -2);
    // Never across the line feed.
    using Calls = std::vector<std::pair<char16_t, char16_t>>;
    // Exactly three calls are made: the pairs inside each line, and none for the last glyph of a
    // line.
    EXPECT_EQ(kerning_calls, (Calls{{'A', 'V'}, {'V', 'A'}, {0x263A, 'A'}}));

    // Texts appended by separate calls are not kerned against each other.
    kerning_calls.clear();
    TextLayout::Lines split = TextLayout::Create(font, "A");
    TextLayout::AppendText(split, font, "V");
    // Glyph 0 would hold -1 if the two calls were kerned against each other.
    EXPECT_EQ(split.lines[0].glyphs[0].kerning, 0);
    EXPECT_TRUE(kerning_calls.empty());

    // Code points and the result are truncated to 16 bits.
    TextLayout::Lines wide = TextLayout::Create(font, "\xF0\x9F\x98\x80""A");
    // U+1F600 reaches the function as its low 16 bits, 0xF600, and the returned 70000 is stored as
    // 70000 - 65536 = 4464.
    EXPECT_EQ(kerning_calls.back(), std::make_pair(char16_t(0xF600), char16_t('A')));
    EXPECT_EQ(wide.lines[0].glyphs[0].kerning, std::int16_t(70000 - 65536));

    // With no kerning function every kerning value is 0, even for the A–V pair.
    font.kerning = nullptr;
    EXPECT_EQ(TextLayout::Create(font, "AV").lines[0].glyphs[0].kerning, 0);
}

TEST_F(TextLayoutTest, StatsOfLines)
{
    struct Case
    {
        std::string text;
        std::vector<TextLayout::LineStats> lines; // width, ascent, descent, gap
        int max_width, total_height;
    };
    for (const Case &c : {
        // Width is the sum of advances plus kerning: "AV" gives 8 - 1 + 7 = 14. Total height adds
        // ascent, descent and gap for each line but leaves out the gap of the last line, so "A\nB"
        // gives 15 + 13 = 28. An empty line after a line of text takes the font's metrics, while
        // an empty first line stays at zero and adds no height.
        Case{"", {{0, 0, 0, 0}}, 0, 0},
        Case{"AV", {{8 - 1 + 7, 10, 3, 2}}, 14, 13},
        Case{"A\nB", {{8, 10, 3, 2}, {6, 10, 3, 2}}, 8, (10 + 3 + 2) + (10 + 3)},
        Case{"A\n", {{8, 10, 3, 2}, {0, 10, 3, 2}}, 8, (10 + 3 + 2) + (10 + 3)},
        Case{"\n(((", {{0, 0, 0, 0}, {12, 10, 3, 2}}, 12, 13},
    })
    {
        SCOPED_TRACE(testing::PrintToString(c.text));
        TextLayout::Stats stats = TextLayout::GetStats(TextLayout::Create(font, c.text));
        // Asserted so that the loop below never indexes past the end of stats.lines.
        ASSERT_EQ(stats.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); i++)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(stats.lines[i].width, c.lines[i].width);
            EXPECT_EQ(stats.lines[i].ascent, c.lines[i].ascent);
            EXPECT_EQ(stats.lines[i].descent, c.lines[i].descent);
            EXPECT_EQ(stats.lines[i].gap, c.lines[i].gap);
        }
        EXPECT_EQ(stats.max_width, c.max_width);
        EXPECT_EQ(stats.total_height, c.total_height);
    }

    // A line skip smaller than ascent + descent: an empty line keeps its negative gap, a line of glyphs
    // never goes below 0.
    font.line_skip = 12;
    TextLayout::Stats stats = TextLayout::GetStats(TextLayout::Create(font, "A\n\nB"));
    EXPECT_EQ(stats.lines[0].gap, 0);
    EXPECT_EQ(stats.lines[1].gap, -1);
    EXPECT_EQ(stats.lines[2].gap, 0);
    EXPECT_EQ(stats.total_height, 13 + (13 - 1) + 13);
}
