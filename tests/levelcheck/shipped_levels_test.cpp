// The game's own levels in "assets/levels/": each loads through the game's loader, holds a worm and an exit, fits on
// the screen with a closed border, is a document the tile-map editor opens (its map fields, a tileset of 12-pixel
// tiles, objects at cell centres), and is won by its solution in "levels/", replayed with the game's own tick; none
// from the third on is won by letting the worm go without a tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "foundation/json.h"
#include "foundation/json_view.h"
#include "foundation/readonly_data.h"
#include "foundation/tile_map.h"
#include "game/grid.h"
#include "game/level_files.h"
#include "game/logical_screen.h"
#include "game/map.h"
#include "graphics/font.h"
#include "graphics/font_atlas.h"
#include "graphics/font_file.h"
#include "graphics/image.h"
#include "graphics/text_layout.h"
#include "levelcheck/replay.h"
#include "levelcheck/solution.h"
#include "program/tick_rate.h"
#include "tests/levelcheck/in_repository_root.h"
#include "tests/levelcheck/replay_setting.h"

namespace
{
    constexpr int max_width = 40;  // The logical screen is 480 pixels wide.
    constexpr int max_height = 20; // What fits above the bottom panel, 30 of the screen's 270 pixels high.
    constexpr int max_charges = 10; // The tool buttons show at most 10 uses.
    // Every level is won within a minute of play: its end is due by this tick of its solution.
    constexpr int tick_bound = 60 * Program::ticks_per_second;

    class ShippedLevels : public InRepositoryRoot {};

    class ShippedSolutions : public ShippedLevels
    {
      protected:
        ReplaySetting::Images images;

        static LevelCheck::Solution SolutionOf(int index)
        {
            return LevelCheck::LoadSolution("levels/" + std::to_string(index + 1) + ".solution");
        }

        static LevelCheck::ReplayResult Play(int index, LevelCheck::Solution solution)
        {
            LevelCheck::Replay replay(Map(index), std::move(solution));
            return replay.Run(tick_bound);
        }
    };
}

TEST_F(ShippedLevels, EveryLevelLoadsAndIsPlayable)
{
    int count = CountLevels();
    ASSERT_GE(count, 1);
    for (int index = 0; index < count; index++)
    {
        SCOPED_TRACE(testing::Message() << "level " << index + 1);
        Map map;
        ASSERT_NO_THROW(map = Map(index));

        lvec2 size = map.tiles.Size();
        EXPECT_LE(size.x, max_width);
        EXPECT_LE(size.y, max_height);

        const LevelPoints &points = map.points;
        ASSERT_TRUE(points.has_start);
        ASSERT_TRUE(points.has_exit);
        EXPECT_NE(points.start_cell, points.exit_cell);
        EXPECT_EQ(map.tiles.At(points.start_cell), Tiles::empty);
        EXPECT_EQ(map.tiles.At(points.exit_cell), Tiles::empty);
        EXPECT_GE(points.worm_length, 2) << "a shorter worm never moves";
        for (int charges : {points.dirt_charges, points.bait_charges, points.destroy_charges, points.reverse_charges})
        {
            EXPECT_GE(charges, 0);
            EXPECT_LE(charges, max_charges);
        }
        for (const LevelPoints::BugStart &bug : points.bugs)
            EXPECT_EQ(map.tiles.At(bug.cell), Tiles::empty) << "bug at " << bug.cell;

        // Only the worm's way in and its way out open the border.
        for (int y = 0; y < size.y; y++)
        for (int x = 0; x < size.x; x++)
        {
            ivec2 cell(x, y);
            bool border = x == 0 || y == 0 || x == size.x - 1 || y == size.y - 1;
            if (border && cell != points.start_cell && cell != points.exit_cell)
            {
                EXPECT_TRUE(map.TileInfoAt(cell).IsSolid() || map.TileInfoAt(cell).deadly) << "open border at " << cell;
            }
        }
    }
}

// The message is centred in the bottom panel, between the button bars, and must not run under them.
TEST_F(ShippedLevels, EveryMessageFitsBetweenTheButtonBars)
{
    // The game's font rendered as the game renders it, for the glyphs' advances.
    constexpr int light_rendering = 32;
    Graphics::FontFile font_file(Stream::ReadOnlyData::File("assets/Murkle15.ttf"), ivec2(0, 15), 0);
    Graphics::Font font;
    Graphics::Image glyphs(ivec2(256, 256));
    Graphics::GlyphRanges ranges{.ranges = {{0, 127}}, .needs_normalizing = true};
    const Graphics::FontAtlasEntry entries[] = {{.font = &font, .file = &font_file, .ranges = &ranges, .render_flags = light_rendering}};
    Graphics::MakeFontAtlas(glyphs, ivec2(0, 0), glyphs.size, entries, true);

    // The wider bar holds the four tools, squares of the button image's height; beside each bar a button's width
    // stays free.
    const int button_size = Graphics::Image(Stream::ReadOnlyData::File("assets/_images/button.png")).size.y;
    const int room = logical_screen_size.x - 2 * (4 + 1) * button_size;

    int count = CountLevels();
    for (int index = 0; index < count; index++)
    {
        const std::string message = Map(index).points.level_name;
        const int width = TextLayout::GetStats(TextLayout::Create(font, message)).max_width;
        EXPECT_LE(width, room) << "level " << index + 1 << ": \"" << message << "\" is " << width << " pixels wide";
    }
}

TEST_F(ShippedLevels, EveryLevelIsAnEditorDocument)
{
    int count = CountLevels();
    for (int index = 0; index < count; index++)
    {
        SCOPED_TRACE(testing::Message() << "level " << index + 1);
        Stream::ReadOnlyData file = Stream::ReadOnlyData::File(LevelFilePath(index));
        Json::Value json = Json::Parse(file.CString(), 32);
        Json::View root(json);

        EXPECT_EQ(root.Member("type").GetString(), "map");
        EXPECT_EQ(root.Member("orientation").GetString(), "orthogonal");
        EXPECT_FALSE(root.Member("infinite").GetBool());
        EXPECT_EQ(root.Member("tilewidth").GetInteger(), tile_size);
        EXPECT_EQ(root.Member("tileheight").GetInteger(), tile_size);

        TileMap::TileLayer tiles = TileMap::LoadTileLayer(TileMap::GetLayer(root, "mid"));
        EXPECT_EQ(tiles.size, lvec2(root.Member("width").GetInteger(), root.Member("height").GetInteger()));

        // The editor's tile numbers count from the tileset's first one; with 1 they are the game's tile values.
        Json::View tileset = root.Member("tilesets").Element(0);
        EXPECT_EQ(tileset.Member("firstgid").GetInteger(), 1);
        EXPECT_EQ(tileset.Member("tilewidth").GetInteger(), tile_size);
        EXPECT_EQ(tileset.Member("tileheight").GetInteger(), tile_size);
        EXPECT_EQ(tileset.Member("tilecount").GetInteger(), Tiles::count - 1);
        EXPECT_TRUE(std::filesystem::is_regular_file("assets/levels/" + tileset.Member("image").GetString()));

        for (const auto &[name, position] : TileMap::LoadPointLayer(TileMap::GetLayer(root, "obj")))
        {
            EXPECT_EQ(position.x, std::floor(position.x / tile_size) * tile_size + tile_size / 2) << name;
            EXPECT_EQ(position.y, std::floor(position.y / tile_size) * tile_size + tile_size / 2) << name;
        }
    }
}

TEST_F(ShippedSolutions, EveryLevelIsWonByItsSolution)
{
    int count = CountLevels();
    for (int index = 0; index < count; index++)
    {
        LevelCheck::ReplayResult result = Play(index, SolutionOf(index));
        EXPECT_TRUE(result.outcome == LevelCheck::ReplayResult::Outcome::won && !result.negative_charges_tick)
            << "level " << index + 1 << ": " << LevelCheck::Describe(result);
    }
}

TEST_F(ShippedSolutions, NoLevelFromTheThirdOnIsWonWithoutTools)
{
    LevelCheck::Solution only_space = LevelCheck::ParseSolution("0 key Space\n", "Space only");
    int count = CountLevels();
    for (int index = 2; index < count; index++)
    {
        LevelCheck::ReplayResult result = Play(index, only_space);
        EXPECT_NE(result.outcome, LevelCheck::ReplayResult::Outcome::won) << "level " << index + 1 << " without tools: " << LevelCheck::Describe(result);
    }
}

// So that a person, or a test driving the real window, can play them without timing.
TEST_F(ShippedSolutions, TheFirstTwoLevelsAreSolvedBeforeTheyRun)
{
    for (int index = 0; index < 2; index++)
    {
        const std::vector<LevelCheck::Move> moves = SolutionOf(index).moves;
        auto space = std::find_if(moves.begin(), moves.end(), [](const LevelCheck::Move &move) {
            return move.kind == LevelCheck::Move::Kind::key && move.key == LevelCheck::HudKey::play_pause;});
        ASSERT_NE(space, moves.end()) << "level " << index + 1;
        for (const LevelCheck::Move &move : moves)
            EXPECT_LE(move.tick, space->tick) << "level " << index + 1 << ", line " << move.line;
    }
}
