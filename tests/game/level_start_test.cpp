#include <gtest/gtest.h>

#include "game/level_start.h"
#include "game/world.h"
#include "tests/game/player_hand.h"
#include "tests/game/text_map.h"

namespace
{
    struct LevelStart : PlayerHand::Fixture
    {
        Engine::ScopedObjects objects{{.mouse = &mouse}};
    };
}

TEST_F(LevelStart, StartsPausedWithAFreshWorldTickedOnce)
{
    Map level;
    TextMap::Draw(level, {"######", "#....#", "#....#", "######"}, [](char, ivec2) {return Tiles::empty;});
    level.level_index = 4;
    level.points.has_start = true;
    level.points.start_cell = ivec2(1, 1);
    level.points.start_dir = ivec2(1, 0);
    level.points.worm_length = 5;
    level.points.bugs = {{.cell = {4, 2}, .dir = {-1, 0}}, {.cell = {3, 1}, .dir = {0, 1}}};
    level.points.dirt_charges = 2;
    level.points.destroy_charges = 3;

    // What a level left behind: running, restart latched, a tool chosen, and a world with its own state. The tool
    // has charges in the new level, so only the start can put it down (one without would deselect itself).
    HudButtons::PlayPause().checked = false;
    HudButtons::GameSpeed().checked = true;
    HudButtons::Restart().latched = true;
    HudButtons::CreateDirt().selected = true;
    World world;
    world.fade_out = 0.5f;
    world.tick_count = 300;
    world.particles.resize(7);
    world.worm.dead = true;

    NextTick();
    StartLevel(world, level);

    EXPECT_TRUE(HudButtons::PlayPause().checked);
    EXPECT_TRUE(HudButtons::GameSpeed().checked) << "the player's speed carries over";
    EXPECT_FALSE(HudButtons::Restart().latched);
    for (const Gui::RadioButton &tool : HudButtons::Tools().con.Members())
    {
        EXPECT_FALSE(tool.selected);
        EXPECT_TRUE(tool.show_uses);
    }
    // The world's tick showed the level's charges.
    EXPECT_EQ(HudButtons::CreateDirt().uses_left, 2);
    EXPECT_EQ(HudButtons::CreateBait().uses_left, 0);
    EXPECT_EQ(HudButtons::DestroyObject().uses_left, 3);

    EXPECT_EQ(world.map.level_index, 4);
    EXPECT_EQ(world.map.steps, 1u) << "one tick at one step a tick";
    EXPECT_EQ(world.worm.segments, std::vector<ivec2>(5, ivec2(1, 1)));
    EXPECT_FALSE(world.worm.dead);
    ASSERT_EQ(world.bugs.size(), 2u);
    EXPECT_EQ(world.bugs[0].pos, ivec2(4, 2));
    EXPECT_EQ(world.bugs[0].dir, ivec2(-1, 0));
    EXPECT_EQ(world.bugs[1].pos, ivec2(3, 1));
    EXPECT_EQ(world.bugs[1].step, 0);
    EXPECT_TRUE(world.particles.empty());
    EXPECT_EQ(world.tick_count, 1);
    EXPECT_EQ(world.fade_out, 0.0f);
    EXPECT_EQ(world.camera, ivec2(36, 24 + 15)) << "the map's centre, above the test panel of 30";
}
