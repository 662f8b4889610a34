#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/grid.h"
#include "game/level_outcome.h"
#include "game/world.h"
#include "interface/keys.h"
#include "tests/audio/al_values.h"
#include "tests/game/player_hand.h"
#include "tests/game/text_map.h"

using Creatures::Played;

namespace
{
    // Scancodes of the HUD buttons' keys.
    namespace Keys = Interface::Keys;

    struct Worlds : PlayerHand::Fixture
    {
        Engine::ScopedObjects objects{{.mouse = &mouse}};

        // A level as text: as `TextMap` draws it, with 'D' a destroyable wall, 'X' the second kind of deadly tile, and
        // 'S' and 'E' the start and the exit on empty tiles. Every tool has 5 charges.
        static World Make(const std::vector<std::string> &rows)
        {
            World world;
            TextMap::Draw(world.map, rows, [&](char c, ivec2 cell)
            {
                switch (c)
                {
                    case 'D': return Tiles::destroyable_wall;
                    case 'X': return Tiles::deadly_second_kind;
                    case 'S':
                        world.map.points.has_start = true;
                        world.map.points.start_cell = cell;
                        world.map.points.start_dir = ivec2(1, 0);
                        return Tiles::empty;
                    case 'E':
                        world.map.points.has_exit = true;
                        world.map.points.exit_cell = cell;
                        world.map.points.exit_dir = ivec2(-1, 0);
                        return Tiles::empty;
                    default:
                        ADD_FAILURE() << "bad map character";
                        return Tiles::empty;
                }
            });
            LevelPoints &points = world.map.points;
            points.dirt_charges = points.bait_charges = points.destroy_charges = points.reverse_charges = 5;
            return world;
        }

        // One tick of the program: the tick's input, then the world's tick.
        void Tick(World &world, const std::function<void()> &input = {})
        {
            NextTick();
            if (input)
                input();
            world.Tick();
        }

        // Where the mouse is over the centre of a cell, on the logical screen.
        static ivec2 OnCell(const World &world, ivec2 cell)
        {
            return cell * tile_size + tile_size / 2 - world.camera;
        }

        static std::vector<std::string> Names(const std::vector<Played> &played)
        {
            std::vector<std::string> ret;
            for (const Played &p : played)
                ret.push_back(p.effect);
            return ret;
        }
    };
}

TEST_F(Worlds, FreshWorldAndItsKeys)
{
    World world;
    EXPECT_TRUE(world.worm.segments.empty());
    EXPECT_TRUE(world.bugs.empty());
    EXPECT_EQ(world.map.level_index, -1);
    EXPECT_TRUE(world.particles.empty());
    EXPECT_EQ(world.camera, ivec2(0, 0));
    EXPECT_EQ(world.fade_in, 1);
    EXPECT_EQ(world.fade_out, 0);
    EXPECT_EQ(world.hovered_tile, ivec2(0, 0));
    EXPECT_FALSE(world.hovered_valid || world.edit_allowed || world.tool_selected);
    EXPECT_EQ(world.tick_count, 0);

    const std::vector<std::pair<Gui::Button *, Interface::InputButton>> keys = {
        {&HudButtons::Restart(), Keys::r}, {&HudButtons::GameSpeed(), Keys::tab}, {&HudButtons::PlayPause(), Keys::space},
        {&HudButtons::CreateDirt(), Keys::digit_1}, {&HudButtons::CreateBait(), Keys::digit_2}, {&HudButtons::Reverse(), Keys::digit_3},
        {&HudButtons::DestroyObject(), Keys::digit_4}};
    for (auto [button, key] : keys)
        EXPECT_EQ(button->key, key) << button->tooltip;

    // The game speed chosen in one level holds in the next: a new world touches only the keys.
    HudButtons::GameSpeed().checked = true;
    HudButtons::PlayPause().checked = false;
    World next_level;
    EXPECT_TRUE(HudButtons::GameSpeed().checked);
    EXPECT_FALSE(HudButtons::PlayPause().checked);

    // A restart moves a new world over the old one, the particles included.
    World moved = Make({"###", "#.#", "###"});
    EmitParticles(moved.particles, ParticleKind::explosion, fvec2(18, 18), fvec2(12, 12), 3);
    moved.tick_count = 7;
    world = std::move(moved);
    EXPECT_EQ(world.particles.size(), 3u);
    EXPECT_EQ(world.map.tiles.Size(), lvec2(3, 3));
    EXPECT_EQ(world.tick_count, 7);
}

TEST_F(Worlds, StepsPerTickByTheGameSpeed)
{
    World world = Make({
        "##########",
        "#S.......#",
        "#........#",
        "##########",
    });
    world.worm.segments.assign(3, ivec2(1, 1));
    world.bugs.push_back({.pos = {5, 2}, .dir = {1, 0}});
    auto steps_of_tick = [&](const std::function<void()> &input = {}) {
        std::uint64_t before = world.map.steps;
        Tick(world, input);
        return world.map.steps - before;
    };

    // Paused at first: two steps per tick all the same, with the creatures still.
    for (int tick = 0; tick < 20; tick++)
        ASSERT_EQ(steps_of_tick(), 2u);
    EXPECT_EQ(world.worm.segments, (std::vector<ivec2>(3, ivec2(1, 1))));
    EXPECT_EQ(world.bugs[0].pos, ivec2(5, 2));
    EXPECT_EQ(world.bugs[0].step, 0);

    // Tab in a tick takes effect from the next one: the steps of a tick come before the buttons.
    EXPECT_EQ(steps_of_tick([&] {Tap(Keys::tab);}), 2u);
    EXPECT_TRUE(HudButtons::GameSpeed().checked);
    EXPECT_EQ(steps_of_tick(), 1u);
    EXPECT_EQ(steps_of_tick([&] {Tap(Keys::tab);}), 1u);
    EXPECT_EQ(steps_of_tick(), 2u);

    // Space starts the level: the creatures move.
    EXPECT_EQ(steps_of_tick([&] {Tap(Keys::space);}), 2u);
    EXPECT_FALSE(HudButtons::PlayPause().checked);
    for (int tick = 0; tick < 30; tick++)
        steps_of_tick();
    EXPECT_NE(world.worm.segments.back(), ivec2(1, 1));
    EXPECT_NE(world.bugs[0].pos, ivec2(5, 2));

    // The listener follows the camera: the map's centre, half the panel lower.
    EXPECT_EQ(world.camera, ivec2(60, 24 + 15));
    EXPECT_EQ(AlValues::ListenerPosition(), fvec3(60, 39, -960));
}

TEST_F(Worlds, HoveredTileWithAToolSelected)
{
    struct Case
    {
        const char *name;
        ivec2 map_size;
        ivec2 mouse;
        bool focus;
        bool tool;
        bool valid;
        ivec2 tile;
    };
    // 20 × 15: the camera at (120, 105), the map from -120 to 120 and -105 to 75 on the screen.
    // 44 × 25: the camera at (264, 165), the map wider and taller than the play area.
    const ivec2 small(20, 15), large(44, 25);
    for (const Case &c : {
        Case{"centre", small, {0, 0}, true, true, true, {10, 8}},
        Case{"without focus", small, {0, 0}, false, true, false, {0, 0}},
        Case{"without a tool", small, {0, 0}, true, false, false, {0, 0}},
        Case{"first inner column", small, {-108, 0}, true, true, true, {1, 8}},
        Case{"left border", small, {-109, 0}, true, true, false, {0, 0}},
        Case{"left of the map", small, {-125, 0}, true, true, false, {0, 0}},
        Case{"last inner column", small, {107, 0}, true, true, true, {18, 8}},
        Case{"right border", small, {108, 0}, true, true, false, {0, 0}},
        Case{"top border", small, {0, -94}, true, true, false, {0, 0}},
        Case{"first inner row", small, {0, -93}, true, true, true, {10, 1}},
        Case{"last inner row", small, {0, 62}, true, true, true, {10, 13}},
        Case{"bottom border", small, {0, 63}, true, true, false, {0, 0}},
        Case{"screen's left edge", large, {-240, 0}, true, true, false, {0, 0}},
        Case{"inside the left edge", large, {-239, 0}, true, true, true, {2, 13}},
        Case{"inside the right edge", large, {239, 0}, true, true, true, {41, 13}},
        Case{"screen's right edge", large, {240, 0}, true, true, false, {0, 0}},
        Case{"screen's top edge", large, {0, -135}, true, true, false, {0, 0}},
        Case{"inside the top edge", large, {0, -134}, true, true, true, {22, 2}},
        Case{"panel's top edge", large, {0, 105}, true, true, true, {22, 22}},
        Case{"over the panel", large, {0, 106}, true, true, false, {0, 0}},
    })
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows(std::size_t(c.map_size.y), std::string(std::size_t(c.map_size.x), '.'));
        World world = Make(rows);
        HudButtons::Tools().DeselectAll();
        HudButtons::DestroyObject().selected = c.tool;
        input.SetMouseFocus(c.focus);
        Tick(world, [&] {MoveMouse(c.mouse);});
        EXPECT_EQ(world.tool_selected, c.tool);
        EXPECT_EQ(world.hovered_valid, c.valid);
        EXPECT_EQ(world.hovered_tile, c.tile);
        EXPECT_FALSE(world.edit_allowed) << "an empty tile holds nothing to destroy";
    }
}

TEST_F(Worlds, ToolsOnEveryKindOfCell)
{
    enum Tool {dirt, bait, destroy};
    struct Case
    {
        const char *name;
        Tool tool;
        ivec2 cell;
        bool allowed;
        int tile_after;                  // -1: unchanged.
        std::vector<std::string> sounds; // All at the cell's centre.
        std::size_t particles;
        std::size_t segments_after;      // Of 6.
        bool quiet_death;
        std::size_t bugs_after;          // Of 3.
    };
    // The worm lies along row 1, tail (2, 1) to head (7, 1); a live bug on (2, 4), a dead one on (4, 4), a live one
    // standing on the bait at (4, 2). The level is paused, so nothing else moves.
    const std::vector<std::string> rows = {
        "##########",
        "#........#",
        "#.d.b.#D.#",
        "#.x.X....#",
        "#........#",
        "##########",
    };
    const std::vector<std::string> explosion = {"explosion"};
    for (const Case &c : {
        Case{"dirt on empty", dirt, {5, 4}, true, Tiles::dirt, {"dirt_placed"}, 6, 6, false, 3},
        Case{"dirt under a live bug", dirt, {2, 4}, true, Tiles::dirt, {"dirt_placed"}, 6, 6, false, 3},
        Case{"dirt under a dead bug", dirt, {4, 4}, true, Tiles::dirt, {"dirt_placed"}, 6, 6, false, 3},
        Case{"dirt on a segment", dirt, {4, 1}, false, -1, {}, 0, 6, false, 3},
        Case{"dirt on dirt", dirt, {2, 2}, false, -1, {}, 0, 6, false, 3},
        Case{"dirt on bait", dirt, {4, 2}, false, -1, {}, 0, 6, false, 3},
        Case{"dirt on a wall", dirt, {6, 2}, false, -1, {}, 0, 6, false, 3},
        Case{"dirt on a deadly tile", dirt, {2, 3}, false, -1, {}, 0, 6, false, 3},
        Case{"bait on empty", bait, {5, 4}, true, Tiles::bait, {"bait"}, 10, 6, false, 3},
        Case{"bait on the head", bait, {7, 1}, false, -1, {}, 0, 6, false, 3},
        Case{"bait on a destroyable wall", bait, {7, 2}, false, -1, {}, 0, 6, false, 3},
        Case{"destroy empty", destroy, {5, 4}, false, -1, {}, 0, 6, false, 3},
        Case{"destroy a wall", destroy, {6, 2}, false, -1, {}, 0, 6, false, 3},
        Case{"destroy dirt", destroy, {2, 2}, true, Tiles::empty, explosion, 20, 6, false, 3},
        Case{"destroy a destroyable wall", destroy, {7, 2}, true, Tiles::empty, explosion, 20, 6, false, 3},
        Case{"destroy a deadly tile", destroy, {2, 3}, true, Tiles::empty, explosion, 20, 6, false, 3},
        Case{"destroy the second deadly kind", destroy, {4, 3}, true, Tiles::empty, explosion, 20, 6, false, 3},
        Case{"destroy bait: the tile, not the bug on it", destroy, {4, 2}, true, Tiles::empty, explosion, 20, 6, false, 3},
        Case{"destroy a live bug", destroy, {2, 4}, true, -1, {"bug_dies", "explosion"}, 20, 6, false, 2},
        Case{"destroy a dead bug", destroy, {4, 4}, true, -1, {"bug_dies", "explosion"}, 20, 6, false, 2},
        Case{"destroy the tail", destroy, {2, 1}, true, -1, explosion, 5 + 20, 5, false, 3},
        Case{"destroy the third segment", destroy, {4, 1}, true, -1, explosion, 15 + 20, 3, false, 3},
        Case{"destroy the segment before the head", destroy, {6, 1}, true, -1, explosion, 20, 6, true, 3},
        Case{"destroy the head", destroy, {7, 1}, true, -1, explosion, 20, 6, true, 3},
    })
    {
        SCOPED_TRACE(c.name);
        PlayerHand::ResetHudButtons();
        World world = Make(rows);
        for (int x = 2; x <= 7; x++)
            world.worm.segments.push_back({x, 1});
        world.bugs = {{.pos = {2, 4}, .dir = {1, 0}}, {.pos = {4, 4}, .dir = {1, 0}, .dead = true, .age = 3}, {.pos = {4, 2}, .dir = {0, 1}}};
        const Interface::InputButton key = c.tool == dirt ? Keys::digit_1 : c.tool == bait ? Keys::digit_2 : Keys::digit_4;
        int &charges = c.tool == dirt ? world.map.points.dirt_charges : c.tool == bait ? world.map.points.bait_charges : world.map.points.destroy_charges;
        input.SetMouseFocus(true);
        Tick(world, [&] {MoveMouse({0, -134});}); // The camera is set, the mouse over the border.
        Tick(world, [&] {Tap(key);});
        ASSERT_TRUE(world.tool_selected);
        TakePlayed();

        // Hovering shows what the tool would do, without doing it.
        const int tile_before = world.map.tiles.At(c.cell);
        Tick(world, [&] {MoveMouse(OnCell(world, c.cell));});
        EXPECT_TRUE(world.hovered_valid);
        EXPECT_EQ(world.hovered_tile, c.cell);
        EXPECT_EQ(world.edit_allowed, c.allowed);
        EXPECT_EQ(charges, 5);

        Tick(world, [&] {Press(mouse.left);});
        EXPECT_EQ(world.map.tiles.At(c.cell), c.tile_after < 0 ? tile_before : c.tile_after);
        EXPECT_EQ(charges, c.allowed ? 4 : 5);
        std::vector<Played> expected;
        for (const std::string &sound : c.sounds)
            expected.push_back({sound, CellCentre(c.cell), 1.0f, false});
        EXPECT_EQ(TakePlayed(), expected);
        EXPECT_EQ(world.particles.size(), c.particles);
        EXPECT_EQ(world.worm.segments.size(), c.segments_after);
        EXPECT_EQ(world.worm.segments.back(), ivec2(7, 1));
        EXPECT_EQ(world.worm.dead, c.quiet_death);
        EXPECT_EQ(world.worm.quiet_death, c.quiet_death);
        EXPECT_EQ(world.bugs.size(), c.bugs_after);
        EXPECT_TRUE(c.tool == dirt ? HudButtons::CreateDirt().selected : c.tool == bait ? HudButtons::CreateBait().selected : HudButtons::DestroyObject().selected)
            << "the tool stays selected";

        if (c.quiet_death)
        {
            // The death effects follow in the next tick, without the cry.
            Release(mouse.left);
            Tick(world);
            EXPECT_TRUE(TakePlayed().empty());
            EXPECT_EQ(world.particles.size(), 20u + 6u * 5u);
        }
    }
}

TEST_F(Worlds, CutPiecesBurstTailFirstAtTheirCells)
{
    World world = Make({
        "##########",
        "#........#",
        "#........#",
        "##########",
    });
    world.worm.segments = {{1, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}};
    input.SetMouseFocus(true);
    HudButtons::DestroyObject().selected = true;
    Tick(world);
    Tick(world, [&] {MoveMouse(OnCell(world, {2, 1})); Press(mouse.left);});
    ASSERT_EQ(world.particles.size(), 3u * 5u + 20u);
    // Particles have moved once, less than 2 pixels, from points within 6 of their cell's centre.
    const std::vector<ivec2> cut = {{1, 2}, {1, 1}, {2, 1}};
    for (std::size_t i = 0; i < world.particles.size(); i++)
    {
        const fvec2 centre = CellCentre(i < 15 ? cut[i / 5] : ivec2(2, 1));
        EXPECT_LE(std::abs(world.particles[i].position.x - centre.x), 8) << i;
        EXPECT_LE(std::abs(world.particles[i].position.y - centre.y), 8) << i;
    }
    EXPECT_EQ(world.worm.segments, (std::vector<ivec2>{{3, 1}, {4, 1}, {5, 1}, {6, 1}}));
}

TEST_F(Worlds, RightClickCancelsTheTool)
{
    World world = Make({
        "#######",
        "#.....#",
        "#######",
    });
    input.SetMouseFocus(true);
    Tick(world);
    Tick(world, [&] {Tap(Keys::digit_1); MoveMouse(OnCell(world, {3, 1}));});
    EXPECT_TRUE(world.hovered_valid);
    TakePlayed();

    // One click at the mouse; the hovered tile hides in the same tick, and a left press there does nothing.
    Tick(world, [&] {Tap(mouse.right); Press(mouse.left);});
    EXPECT_FALSE(HudButtons::CreateDirt().selected);
    EXPECT_FALSE(world.tool_selected);
    EXPECT_FALSE(world.hovered_valid);
    EXPECT_EQ(world.hovered_tile, ivec2(0, 0));
    EXPECT_EQ(world.map.tiles.At({3, 1}), Tiles::empty);
    EXPECT_EQ(TakePlayed(), (std::vector<Played>{{"click", OnCell(world, {3, 1}).to<float>(), 1.0f, false}}));

    // Nothing selected: a right click is silent.
    Release(mouse.left);
    Tick(world, [&] {Tap(mouse.right);});
    EXPECT_TRUE(TakePlayed().empty());
}

TEST_F(Worlds, Reverse)
{
    const std::vector<std::string> rows = {
        "##########",
        "#S......E#",
        "#........#",
        "##########",
    };
    const std::vector<ivec2> body = {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}; // Tail first, heading right.

    World world = Make(rows);
    world.worm.segments = body;
    world.worm.move_counter = -5;
    HudButtons::CreateBait().selected = true;
    Tick(world);
    TakePlayed();
    Tick(world, [&] {Tap(Keys::digit_3);});
    EXPECT_EQ(world.worm.segments, (std::vector<ivec2>(body.rbegin(), body.rend())));
    EXPECT_EQ(world.worm.move_counter, 0);
    EXPECT_EQ(world.map.points.reverse_charges, 4);
    EXPECT_FALSE(HudButtons::CreateBait().selected) << "every tool deselected";
    // The reverse sound at the old middle segment, the key's click at the mouse before it.
    EXPECT_EQ(TakePlayed(), (std::vector<Played>{{"click", {0, 0}, 1.0f, false}, {"reverse", CellCentre({4, 2}), 1.0f, false}}));

    // Running, the reversed worm heads left; its first move comes at the fourth odd step.
    HudButtons::PlayPause().checked = false;
    HudButtons::GameSpeed().checked = true;
    std::uint64_t moved_at = 0;
    for (int tick = 0; tick < 20 && moved_at == 0; tick++)
    {
        Tick(world);
        if (world.worm.segments.back() != ivec2(2, 2))
            moved_at = world.map.steps;
    }
    EXPECT_EQ(world.worm.segments.back(), ivec2(1, 2));
    // Reversed after step 4: steps 5, 7 and 9 count up, step 11 moves, so the map has counted 12.
    EXPECT_EQ(moved_at, 12u);

    // Refused: on the start cell, on the exit cell, dead, out of the map, without segments, without charges.
    struct Case
    {
        const char *name;
        std::function<void(World &)> setup;
    };
    for (const Case &c : {
        Case{"a segment on the start", [](World &w) {w.worm.segments[0] = ivec2(1, 1);}},
        Case{"the head on the exit", [](World &w) {w.worm.segments = {{6, 1}, {7, 1}, {8, 1}};}},
        Case{"dead", [](World &w) {w.worm.dead = true;}},
        Case{"out of the map", [](World &w) {w.worm.left_map = true;}},
        Case{"no segments", [](World &w) {w.worm.segments.clear();}},
        Case{"no charges", [](World &w) {w.map.points.reverse_charges = 0;}},
    })
    {
        SCOPED_TRACE(c.name);
        World refused = Make(rows);
        refused.worm.segments = body;
        c.setup(refused);
        const std::vector<ivec2> before = refused.worm.segments;
        const int charges = refused.map.points.reverse_charges;
        Tick(refused);
        EXPECT_TRUE(HudButtons::Reverse().IsDisabled());
        Tick(refused, [&] {Tap(Keys::digit_3);});
        EXPECT_EQ(refused.worm.segments, before);
        EXPECT_EQ(refused.map.points.reverse_charges, charges);
        EXPECT_TRUE(TakePlayed().empty());
    }
}

TEST_F(Worlds, LevelChangeFadesAndOutcome)
{
    const std::vector<std::string> rows = {
        "#######",
        "#S...E#",
        "#######",
    };
    using enum LevelOutcome;
    const auto in_exit = [](World &w) {w.worm.segments.assign(3, ivec2(5, 1));};
    struct Case
    {
        const char *name;
        std::function<void(World &)> setup;
        bool pending;
        LevelOutcome outcome; // Once the fade out is complete; `running` before.
    };
    for (const Case &c : {
        Case{"nothing", [](World &) {}, false, running},
        Case{"restart latched", [](World &) {HudButtons::Restart().latched = true;}, true, restarted},
        Case{"out of the map", [](World &w) {w.worm.left_map = true;}, true, left_map},
        Case{"dead 60 steps", [](World &w) {w.worm.dead = true; w.worm.death_timer = 58;}, false, running},
        Case{"dead 61 steps", [](World &w) {w.worm.dead = true; w.worm.death_timer = 59;}, true, died},
        Case{"tail in the exit", in_exit, true, won},
        Case{"head in the exit only", [](World &w) {w.worm.segments = {{3, 1}, {4, 1}, {5, 1}};}, false, running},
        // Whatever else holds, a dead worm, one out of the map or the restart button plays the level again.
        Case{"dead in the exit", [&](World &w) {in_exit(w); w.worm.dead = true;}, true, died},
        Case{"restart latched in the exit", [&](World &w) {in_exit(w); HudButtons::Restart().latched = true;}, true, restarted},
        Case{"out of the map, restart latched", [](World &w) {w.worm.left_map = true; HudButtons::Restart().latched = true;}, true, left_map},
        Case{"dead out of the map", [](World &w) {w.worm.left_map = true; w.worm.dead = true;}, true, died},
        // Without a worm, or without an exit, nothing is inside the exit; the exit cell would read as (0, 0).
        Case{"no segments", [](World &w) {w.worm.segments.clear(); w.worm.dead = true;}, false, running},
        Case{"no exit", [](World &w) {w.map.points.has_exit = false; w.map.points.exit_cell = ivec2(0, 0); w.worm.segments.assign(2, ivec2(0, 0));}, false, running},
    })
    {
        SCOPED_TRACE(c.name);
        PlayerHand::ResetHudButtons();
        World world = Make(rows);
        world.worm.segments.assign(3, ivec2(1, 1));
        c.setup(world);
        // Paused, two death steps pass per tick.
        Tick(world);
        EXPECT_EQ(world.LevelChangePending(), c.pending);
        EXPECT_FLOAT_EQ(world.fade_out, c.pending ? 0.055f : 0);
        EXPECT_FLOAT_EQ(world.fade_in, 1 - 0.055f);
        EXPECT_EQ(OutcomeOf(world), running);
        for (int tick = 2; tick <= 19; tick++)
        {
            Tick(world);
            ASSERT_EQ(world.fade_out == 1, c.pending && tick >= 19) << tick;
            ASSERT_EQ(world.fade_in == 0, tick >= 19) << tick;
            ASSERT_EQ(OutcomeOf(world), tick >= 19 ? c.outcome : running) << tick;
        }
    }

    // R latches in step 6, and the fade out starts in the same tick: it is full in the 19th tick counting that one.
    PlayerHand::ResetHudButtons();
    World world = Make(rows);
    world.worm.segments.assign(3, ivec2(1, 1));
    Tick(world, [&] {Tap(Keys::r);});
    EXPECT_TRUE(HudButtons::Restart().latched);
    EXPECT_FLOAT_EQ(world.fade_out, 0.055f);
    for (int tick = 2; tick <= 18; tick++)
        Tick(world);
    EXPECT_LT(world.fade_out, 1);
    Tick(world);
    EXPECT_EQ(world.fade_out, 1);

    // The tick count stops at 1000.
    for (int tick = 20; tick <= 1005; tick++)
        Tick(world);
    EXPECT_EQ(world.tick_count, 1000);
}

TEST_F(Worlds, WhileALevelChangeIsPending)
{
    World world = Make({
        "#########",
        "#S......#",
        "#.......#",
        "#########",
    });
    world.worm.segments = {{2, 2}, {3, 2}, {4, 2}};
    world.map.points.dirt_charges = 1;
    input.SetMouseFocus(true);
    Tick(world, [&] {Tap(Keys::digit_1);});
    ASSERT_TRUE(HudButtons::CreateDirt().selected);
    world.worm.left_map = true;
    Tick(world);
    ASSERT_TRUE(world.LevelChangePending());
    TakePlayed();

    // The buttons are not ticked: no keys, no hover count, and the spent tool stays selected.
    const int hover_before = HudButtons::Restart().hover_ticks;
    Tick(world, [&] {Tap(Keys::tab); MoveMouse(HudButtons::Restart().pos + 2);});
    EXPECT_FALSE(HudButtons::GameSpeed().checked);
    EXPECT_EQ(HudButtons::Restart().hover_ticks, hover_before);
    for (int x : {5, 6})
    {
        Tick(world, [&] {MoveMouse(OnCell(world, {x, 1})); Press(mouse.left);});
        Release(mouse.left);
        EXPECT_EQ(world.map.tiles.At({x, 1}), Tiles::dirt);
    }
    EXPECT_EQ(world.map.points.dirt_charges, -1) << "charges taken below 0";
    EXPECT_TRUE(HudButtons::CreateDirt().selected);

    // The reverse button still acts through its own test, unless it is disabled: here the worm is out of the map.
    Tick(world, [&] {Tap(Keys::digit_3);});
    EXPECT_EQ(world.worm.segments.back(), ivec2(4, 2));
    world.worm.left_map = false;
    HudButtons::Restart().latched = true;
    Tick(world, [&] {Tap(Keys::digit_3);});
    EXPECT_EQ(world.worm.segments.back(), ivec2(2, 2));
    EXPECT_EQ(world.map.points.reverse_charges, 4);
}
