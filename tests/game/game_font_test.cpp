// The game's own font as the start-up renders it (pixel size 15, light hinting, the characters 0 to 127 and the
// stand-in for the rest): a pixel font whose every glyph lands on whole pixels, like the art beside it, and whose
// level title stands clear of the message line under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/readonly_data.h"
#include "game/world.h"
#include "graphics/font_atlas.h"
#include "graphics/font_file.h"
#include "graphics/image.h"
#include "tests/game/player_hand.h"
#include "tests/game/text_map.h"

using QueuedQuads::Quad;

namespace
{
    constexpr int start_up_rendering = 32;
    const fvec3 title_colour = fvec3(131, 185, 195) / 255.0f;

    struct GameFont : PlayerHand::DrawingFixture
    {
        Graphics::FontFile font_file{Stream::ReadOnlyData::File(DELVINGER_SOURCE_DIR "/assets/Murkle15.ttf"), ivec2(0, 15), 0};
        Graphics::Image glyph_area{ivec2(256, 128)};

        // Fills the fixture's font, which the world draws with, as the start-up fills the game's.
        GameFont()
        {
            Graphics::GlyphRanges ranges{.ranges = {{0, 127}}, .needs_normalizing = true};
            const Graphics::FontAtlasEntry entry{.font = &font, .file = &font_file, .ranges = &ranges, .render_flags = start_up_rendering};
            Graphics::MakeFontAtlas(glyph_area, ivec2(0, 0), glyph_area.size, {&entry, 1}, true);
        }

        // How many of the glyph's pixels are neither wholly lit nor wholly clear.
        [[nodiscard]] int PartlyLit(const Graphics::Font::Glyph &glyph) const
        {
            int count = 0;
            for (int y = 0; y < glyph.size.y; y++)
            for (int x = 0; x < glyph.size.x; x++)
            {
                const std::uint32_t alpha = glyph_area.pixels[std::size_t((glyph.texture_pos.y + y) * glyph_area.size.x + glyph.texture_pos.x + x)] >> 24;
                count += alpha != 0 && alpha != 255;
            }
            return count;
        }
    };
}

TEST_F(GameFont, EveryGlyphLandsOnWholePixels)
{
    // Every printable character, and the stand-in for the others, which is drawn too.
    for (std::uint32_t code = ' '; code <= '~'; code++)
    {
        ASSERT_TRUE(font.glyphs.contains(code)) << code;
        EXPECT_EQ(PartlyLit(font.glyphs.at(code)), 0) << "character " << code;
    }
    EXPECT_EQ(font.glyphs.size(), std::size_t('~' - ' ' + 1));
    EXPECT_GT(font.default_glyph.size.x * font.default_glyph.size.y, 0);
    EXPECT_EQ(PartlyLit(font.default_glyph), 0);
    // Glyphs touch neither the ones before nor after them in a line: one pixel of space on their right.
    for (const auto &[code, glyph] : font.glyphs)
    {
        if (code != ' ')
        {
            EXPECT_EQ(glyph.advance, glyph.offset.x + glyph.size.x + 1) << "character " << code;
        }
    }
}

TEST_F(GameFont, TheLevelTitleStandsClearOfItsMessage)
{
    World world;
    TextMap::Draw(world.map, {"###", "#.#", "###"}, [](char, ivec2) {return Tiles::empty;});
    world.fade_in = 0;
    // Every printable character under the title, the tallest among them.
    std::string message;
    for (char c = '!'; c <= '~'; c++)
        message += c;
    world.map.points.level_name = message;

    for (int level_index : {0, 9, 98})
    {
        world.map.level_index = level_index;
        const std::string title = "#" + std::to_string(level_index + 1);
        SCOPED_TRACE(title);
        world.Render();
        std::vector<Quad> text;
        for (const Quad &quad : TakeQuads())
        {
            if (fvec3(quad.color.x, quad.color.y, quad.color.z) == title_colour)
                text.push_back(quad);
        }
        ASSERT_EQ(text.size(), title.size() + message.size());

        // The title's lowest pixel row and the message's highest, on the logical screen, with at least one row of the
        // panel between them.
        float title_bottom = -1000;
        for (std::size_t i = 0; i < title.size(); i++)
            title_bottom = std::max(title_bottom, text[i].bottom_right.y);
        float message_top = 1000;
        for (std::size_t i = title.size(); i < text.size(); i++)
            message_top = std::min(message_top, text[i].top_left.y);
        EXPECT_GE(message_top - title_bottom, 1) << "the title ends above row " << title_bottom << ", the message starts at row " << message_top;
    }
}
