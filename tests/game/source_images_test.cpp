// The committed source images of the atlas: every region the drawing rules read is there and drawn, in the sizes
// the layouts need.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "foundation/filesystem.h"
#include "graphics/font.h"
#include "graphics/font_atlas.h"
#include "graphics/font_file.h"
#include "graphics/image.h"
#include "game/grid.h"
#include "game/tile_info.h"
#include "game/tile_sheet.h"

namespace
{
    const std::string folder = DELVINGER_SOURCE_DIR "/assets/_images/";

    Graphics::Image Load(const std::string &name)
    {
        return Graphics::Image(Stream::ReadOnlyData::File(folder + name));
    }

    int Alpha(const Graphics::Image &image, ivec2 pixel)
    {
        return int(image.pixels.at(std::size_t(pixel.y * image.size.x + pixel.x)) >> 24);
    }

    // Whether the rectangle lies inside the image and holds a pixel that is not fully transparent.
    bool Drawn(const Graphics::Image &image, ivec2 pos, ivec2 size)
    {
        if (pos.x < 0 || pos.y < 0 || pos.x + size.x > image.size.x || pos.y + size.y > image.size.y)
            return false;
        for (int y = 0; y < size.y; y++)
        for (int x = 0; x < size.x; x++)
        {
            if (Alpha(image, pos + ivec2(x, y)) > 0)
                return true;
        }
        return false;
    }

    // Which pixels of a cell's edge are covered, from one end to the other: the outline a neighbour must continue.
    std::string Edge(const Graphics::Image &image, ivec2 cell_pos, ivec2 side)
    {
        std::string ret;
        for (int i = 0; i < tile_size; i++)
        {
            ivec2 pixel = side.x != 0 ? ivec2(side.x > 0 ? tile_size - 1 : 0, i) : ivec2(i, side.y > 0 ? tile_size - 1 : 0);
            ret += Alpha(image, cell_pos + pixel) > 0 ? '#' : '.';
        }
        return ret;
    }
}

TEST(SourceImages, TheFolderHoldsTheTwelveImagesTheGameReads)
{
    std::vector<std::string> names = Filesystem::ListDirectory(folder);
    std::erase_if(names, [](const std::string &name) {return name == "." || name == "..";});
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bug.png", "button.png", "button_icons.png", "button_subscripts.png",
        "cursor.png", "font_storage.png", "hint_arrow.png", "mouse_pointer.png", "panel.png", "tiles.png",
        "vignette.png", "worm.png"}));
}

TEST(SourceImages, CreaturesHaveEveryCellAndFrame)
{
    Graphics::Image worm = Load("worm.png");
    EXPECT_EQ(worm.size, ivec2(48, 48));
    // Every cell but the two that no rule picks: (0, 3) and (1, 3).
    for (int row = 0; row < 4; row++)
    for (int col = 0; col < 4; col++)
    {
        bool used = row < 3 || col >= 2;
        EXPECT_EQ(Drawn(worm, ivec2(col, row) * tile_size, ivec2(tile_size)), used) << "worm cell " << ivec2(col, row);
    }

    // The body's outline runs on through every side a piece opens to: straight pieces into themselves (a sliding body
    // fills its gap from the other end of the piece), heads, tails and corners into straight pieces.
    const std::string across = Edge(worm, ivec2(0, 0), ivec2(1, 0));
    EXPECT_EQ(across, "..########..");
    struct Opening {ivec2 cell, side;};
    for (const Opening &o : {
        Opening{{0, 0}, {-1, 0}}, Opening{{0, 0}, {1, 0}}, Opening{{1, 0}, {0, -1}}, Opening{{1, 0}, {0, 1}},
        Opening{{2, 0}, {1, 0}}, Opening{{2, 0}, {0, 1}}, Opening{{3, 0}, {-1, 0}}, Opening{{3, 0}, {0, 1}},
        Opening{{2, 1}, {1, 0}}, Opening{{2, 1}, {0, -1}}, Opening{{3, 1}, {-1, 0}}, Opening{{3, 1}, {0, -1}},
        Opening{{0, 1}, {1, 0}}, Opening{{1, 1}, {-1, 0}}, Opening{{0, 2}, {0, -1}}, Opening{{1, 2}, {0, 1}},
        Opening{{2, 2}, {1, 0}}, Opening{{3, 2}, {-1, 0}}, Opening{{2, 3}, {0, -1}}, Opening{{3, 3}, {0, 1}},
    })
        EXPECT_EQ(Edge(worm, o.cell * tile_size, o.side), across) << "worm cell " << o.cell << " towards " << o.side;

    Graphics::Image bug = Load("bug.png");
    EXPECT_EQ(bug.size, ivec2(96, 48));
    for (int row = 0; row < 2; row++)
    for (int col = 0; col < 4; col++)
        EXPECT_TRUE(Drawn(bug, ivec2(col, row) * 24, ivec2(24))) << "bug frame " << ivec2(col, row);
}

TEST(SourceImages, TilesHaveEveryPieceTheRulesPick)
{
    Graphics::Image tiles = Load("tiles.png");
    EXPECT_GE(tiles.size.x, 84);
    EXPECT_GE(tiles.size.y, 96);
    for (const TileInfo &info : TileInfoTable)
    {
        if (info.sheet == 0 && info.variant >= 0)
        {
            EXPECT_TRUE(Drawn(tiles, TileSheet::SinglePiece(info.variant), ivec2(tile_size))) << "single piece " << info.variant;
        }
        if (info.sheet == 1 && info.variant >= 0)
        {
            ivec2 block = TileSheet::DirtBlock(info.variant);
            for (int byte = 0; byte < 10; byte++)
                EXPECT_TRUE(Drawn(tiles, block + TileSheet::DirtWholePiece(std::uint8_t(byte)), ivec2(tile_size))) << "whole dirt " << byte;
            for (int bits = 0; bits < 8; bits++)
            {
                ivec2 piece = block + TileSheet::DirtQuarterPiece(bits & 1, bits & 2, bits & 4);
                for (ivec2 quarter : {ivec2(0, 0), ivec2(6, 0), ivec2(0, 6), ivec2(6, 6)})
                    EXPECT_TRUE(Drawn(tiles, piece + quarter, ivec2(6))) << "dirt quarter " << piece + quarter;
            }
        }
        if (info.sheet == 2)
        {
            for (int mask = 0; mask < 16; mask++)
                EXPECT_TRUE(Drawn(tiles, TileSheet::WallPiece(mask, info.variant), ivec2(tile_size))) << "variant " << info.variant << " mask " << mask;
        }
    }
}

TEST(SourceImages, ScreenImagesFitTheLayout)
{
    Graphics::Image panel = Load("panel.png");
    EXPECT_EQ(panel.size.x, 1); // Stretched to the screen's width.
    for (int y = 0; y < panel.size.y; y++)
        EXPECT_EQ(Alpha(panel, ivec2(0, y)), 255) << "the panel hides what lies under it, row " << y;
    EXPECT_EQ(Load("vignette.png").size, ivec2(480, 270));

    // Button frames: a cap of width (width mod height), then the six states; its last pixel greys a disabled
    // button over, so it must cover.
    Graphics::Image button = Load("button.png");
    const int size = button.size.y, cap = button.size.x % size;
    EXPECT_GT(cap, 0);
    EXPECT_EQ(button.size.x, cap + 6 * size);
    EXPECT_EQ(Alpha(button, button.size - 1), 255);
    Graphics::Image icons = Load("button_icons.png");
    EXPECT_EQ(icons.size.y, size);
    for (int icon = 0; icon < 9; icon++)
        EXPECT_TRUE(Drawn(icons, ivec2(icon * size, 0), ivec2(size))) << "icon " << icon;
    Graphics::Image subscripts = Load("button_subscripts.png");
    const int digit = subscripts.size.y;
    EXPECT_LE(digit, size);
    for (int uses = 0; uses <= 10; uses++)
        EXPECT_TRUE(Drawn(subscripts, ivec2(uses * digit, 0), ivec2(digit))) << "uses " << uses;

    // The hint arrows, centred at x = -198 and 184, point at the play/pause button (third in the left bar, which
    // starts at -240) and at the first button of the right bar of four (which ends at 240).
    EXPECT_TRUE(-240 + 2 * size <= -198 && -198 < -240 + 3 * size);
    EXPECT_TRUE(240 - 4 * size <= 184 && 184 < 240 - 3 * size);

    // Images drawn centred on a point have even sizes, so their corners land on whole pixels.
    Graphics::Image cursor = Load("cursor.png");
    EXPECT_EQ(cursor.size.y % 2, 0);
    EXPECT_TRUE(Drawn(cursor, ivec2(0, 0), ivec2(cursor.size.y)));
    EXPECT_TRUE(Drawn(cursor, ivec2(cursor.size.y, 0), ivec2(cursor.size.y)));
    for (const char *name : {"mouse_pointer.png", "hint_arrow.png"})
    {
        Graphics::Image image = Load(name);
        EXPECT_EQ(image.size.x % 2, 0) << name;
        EXPECT_EQ(image.size.y % 2, 0) << name;
    }
}

TEST(SourceImages, TheGlyphAreaHoldsTheGamesFont)
{
    Graphics::Image storage = Load("font_storage.png");
    Graphics::FontFile file(Stream::ReadOnlyData::File(DELVINGER_SOURCE_DIR "/assets/Murkle15.ttf"), ivec2(0, 15));
    Graphics::GlyphRanges ranges{.ranges = {{0, 127}}, .needs_normalizing = true};
    Graphics::Font font;
    Graphics::FontAtlasEntry entry{.font = &font, .file = &file, .ranges = &ranges};
    Graphics::MakeFontAtlas(storage, ivec2(0, 0), storage.size, {&entry, 1}, true);
    EXPECT_TRUE(font.glyphs.contains('A'));
}
