// The game's own levels in "assets/levels/": each loads through the game's loader, holds a worm and an exit, fits on
// the screen with a closed border, and is a document the tile-map editor opens (its map fields, a tileset of 12-pixel
// tiles, objects at cell centres).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "foundation/json.h"
#include "foundation/json_view.h"
#include "foundation/readonly_data.h"
#include "foundation/tile_map.h"
#include "game/grid.h"
#include "game/level_files.h"
#include "game/map.h"

namespace
{
    constexpr int max_width = 40;  // The logical screen is 480 pixels wide.
    constexpr int max_height = 18; // 216 of the screen's 270 pixels, leaving room for the bottom panel.
    constexpr int max_charges = 10; // The tool buttons show at most 10 uses.

    // Runs each test in the repository root, where the game finds its assets, with the level count forgotten.
    class ShippedLevels : public testing::Test
    {
      protected:
        std::filesystem::path old_working_directory = std::filesystem::current_path();

        void SetUp() override
        {
            std::filesystem::current_path(DELVINGER_SOURCE_DIR);
            ForgetLevelCount();
        }
        void TearDown() override
        {
            ForgetLevelCount();
            std::filesystem::current_path(old_working_directory);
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
