#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/logical_screen.h"
#include "game/world.h"
#include "graphics/font.h"
#include "graphics/font_atlas.h"
#include "graphics/font_file.h"
#include "graphics/texture_atlas.h"
#include "tests/game/player_hand.h"
#include "tests/game/queued_quads.h"
#include "tests/game/spelling_font.h"
#include "tests/game/text_map.h"
#include "tests/graphics/draw_target.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"

using QueuedQuads::Quad;

namespace
{
    // One frame of a hand-built world, read back from the renderer's queue.
    struct WorldDrawing : PlayerHand::DrawingFixture
    {
        World world;

        WorldDrawing()
        {
            // The world's own images at places of their own, in their real sizes; the buttons keep the test atlas's.
            AtlasImages &images = AtlasImages::Global();
            images.worm = {.pos = {600, 0}, .size = {48, 48}};
            images.tiles = {.pos = {600, 100}, .size = {84, 96}};
            images.bug = {.pos = {700, 0}, .size = {96, 48}};
            images.cursor = {.pos = {700, 100}, .size = {32, 16}};
            images.hint_arrow = {.pos = {700, 200}, .size = {12, 16}};
            images.vignette = {.pos = {0, 300}, .size = {480, 270}};
            images.panel = {.pos = {0, 96}, .size = {1, 30}};

            // Empty all round but for one wall, so the cells beyond the map draw nothing.
            TextMap::Draw(world.map, {".....", ".#...", "....."}, [](char, ivec2) {return Tiles::empty;});
            world.map.level_index = 2;
            world.camera = ivec2(30, 33);
            world.fade_in = 0.25f;
            world.tick_count = 150;
            world.map.points.hint_left = true;
            world.worm.segments = {{2, 2}, {3, 2}};
            world.worm.move_counter = 3;
            world.bugs.push_back({.pos = {3, 0}, .dir = {1, 0}});
            Particle particle;
            particle.position = fvec2(40, 20);
            particle.lifetime = 10;
            particle.keyframe1 = {4, 1, 0, 0, 1, 1};
            world.particles.push_back(particle);
            world.tool_selected = true;
            world.hovered_valid = true;
            world.hovered_tile = ivec2(2, 1);
            for (Gui::ButtonList *bar : ButtonBars())
                bar->Tick();
        }

        std::vector<Quad> Frame()
        {
            world.Render();
            return TakeQuads();
        }

        // What a quad draws: the atlas image its texture lies in, text, or the untextured layers by their colour.
        static std::string Layer(const Quad &quad)
        {
            if (quad.factors.x == 0 && quad.factors.y == 0)
            {
                if (quad.Size() == fvec2(480, 270))
                    return "fade";
                return quad.color == fvec4(0.8f, 1.0f, 0.5f, 0.15f) ? "tool frame" : "particle";
            }
            if (quad.factors.x == 0)
                return "text";
            std::string ret = "?";
            Refl::ForEachField(AtlasImages::Global(), [&](std::string_view name, const AtlasImages::ImageDesc &image)
            {
                fvec2 from = image.pos.to<float>(), to = (image.pos + image.size).to<float>();
                if (quad.tex_top_left.x >= from.x && quad.tex_top_left.y >= from.y && quad.tex_top_left.x < to.x && quad.tex_top_left.y < to.y)
                    ret = name;
            });
            return ret.starts_with("button") ? "bars" : ret;
        }

        // The layers in painting order, each named once however many quads it has.
        static std::vector<std::string> Layers(const std::vector<Quad> &quads)
        {
            std::vector<std::string> ret;
            for (const Quad &quad : quads)
            {
                if (std::string layer = Layer(quad); ret.empty() || ret.back() != layer)
                    ret.push_back(layer);
            }
            return ret;
        }

        static std::vector<Quad> OfLayer(const std::vector<Quad> &quads, const std::string &layer)
        {
            std::vector<Quad> ret;
            for (const Quad &quad : quads)
            {
                if (Layer(quad) == layer)
                    ret.push_back(quad);
            }
            return ret;
        }
    };
}

TEST_F(WorldDrawing, ThirteenLayersInPaintingOrder)
{
    input.SetMouseFocus(true);
    input.MoveMouse(ivec2(10, 20));
    std::vector<Quad> quads = Frame();
    EXPECT_EQ(Layers(quads), (std::vector<std::string>{"worm", "tiles", "bug", "particle", "tool frame", "cursor",
        "vignette", "hint_arrow", "fade", "panel", "bars", "text", "mouse_pointer"}));

    // The sliding worm: its tail 3 pixels into the head's cell, the head 3 pixels ahead; world pixels less the camera.
    std::vector<Quad> worm = OfLayer(quads, "worm");
    ASSERT_EQ(worm.size(), 2u);
    EXPECT_EQ(worm[0].top_left, fvec2(24 + 3 - 30, 24 - 33));
    EXPECT_EQ(worm[0].tex_top_left, fvec2(624, 24));
    EXPECT_EQ(worm[1].top_left, fvec2(36 + 3 - 30, 24 - 33));
    EXPECT_EQ(worm[1].tex_top_left, fvec2(612, 12));

    std::vector<Quad> wall = OfLayer(quads, "tiles");
    ASSERT_EQ(wall.size(), 1u);
    EXPECT_EQ(wall[0].top_left, fvec2(12 - 30, 12 - 33));
    EXPECT_EQ(wall[0].tex_top_left, fvec2(672, 124));

    std::vector<Quad> bug = OfLayer(quads, "bug");
    ASSERT_EQ(bug.size(), 1u);
    EXPECT_EQ(bug[0].top_left, fvec2(42 - 30 - 12, 6 - 33 - 12));
    EXPECT_EQ(bug[0].Size(), fvec2(24, 24));

    // The tool frame runs through the centres of the border cells of the 60 × 36 map.
    std::vector<Quad> frame = OfLayer(quads, "tool frame");
    ASSERT_EQ(frame.size(), 4u);
    const fvec2 camera(30, 33);
    EXPECT_EQ(frame[0].top_left + camera, fvec2(6, 6));
    EXPECT_EQ(frame[0].Size(), fvec2(48, 1));
    EXPECT_EQ(frame[1].top_left + camera, fvec2(6, 7));
    EXPECT_EQ(frame[1].Size(), fvec2(1, 22));
    EXPECT_EQ(frame[2].top_left + camera, fvec2(6, 29));
    EXPECT_EQ(frame[2].Size(), fvec2(48, 1));
    EXPECT_EQ(frame[3].top_left + camera, fvec2(53, 7));
    EXPECT_EQ(frame[3].Size(), fvec2(1, 22));

    // The cursor's second frame (the tile cannot be edited), centred on the tile's centre.
    std::vector<Quad> cursor = OfLayer(quads, "cursor");
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ(cursor[0].top_left, fvec2(30 - 30 - 8, 18 - 33 - 8));
    EXPECT_EQ(cursor[0].tex_top_left, fvec2(716, 100));
    EXPECT_EQ(cursor[0].Size(), fvec2(16, 16));

    std::vector<Quad> vignette = OfLayer(quads, "vignette");
    ASSERT_EQ(vignette.size(), 1u);
    EXPECT_EQ(vignette[0].top_left, fvec2(-240, -135));
    EXPECT_EQ(vignette[0].Size(), fvec2(480, 270));

    // At tick 150 the left arrow is at its peak, over the play/pause button, its bottom 8 pixels above the panel.
    std::vector<Quad> hint = OfLayer(quads, "hint_arrow");
    ASSERT_EQ(hint.size(), 1u);
    EXPECT_EQ(hint[0].top_left, fvec2(-198 - 6, 127 - 30 - 16));
    EXPECT_EQ(hint[0].Alpha(true), 0.5f);

    // The fade covers the screen with black at 3t² - 2t³ of t = 0.25.
    std::vector<Quad> fade = OfLayer(quads, "fade");
    ASSERT_EQ(fade.size(), 1u);
    EXPECT_EQ(fade[0].top_left, fvec2(-240, -135));
    EXPECT_EQ(fade[0].color, fvec4(0, 0, 0, 0.15625f));

    // The panel: its one column stretched across the screen's bottom, 30 pixels high.
    std::vector<Quad> panel = OfLayer(quads, "panel");
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel[0].top_left, fvec2(-240, 105));
    EXPECT_EQ(panel[0].bottom_right, fvec2(240, 135));
    EXPECT_EQ(panel[0].tex_top_left, AtlasImages::Global().panel.pos.to<float>());
    EXPECT_EQ(panel[0].TexSize(), AtlasImages::Global().panel.size.to<float>());

    // The title "#3" on the panel's middle line, faded with the screen.
    std::vector<Quad> title = OfLayer(quads, "text");
    ASSERT_EQ(title.size(), 2u);
    EXPECT_EQ(title[0].top_left, fvec2(-6, 120 - 6 + 1));
    EXPECT_EQ(title[1].top_left, fvec2(0, 120 - 6 + 1));
    EXPECT_EQ(title[0].color, fvec4(131 / 255.0f, 185 / 255.0f, 195 / 255.0f, 0));
    EXPECT_EQ(title[0].Alpha(true), 0.75f);

    EXPECT_EQ(OfLayer(quads, "mouse_pointer").size(), 1u);
}

TEST_F(WorldDrawing, TitleMessageHintsAndCursorPulse)
{
    // With a message the title moves 6 pixels up and the message sits 6 below the panel's middle.
    world.map.points.level_name = "Go";
    std::vector<Quad> text = OfLayer(Frame(), "text");
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text[0].top_left.y, 114 - 5);
    EXPECT_EQ(text[2].top_left.y, 126 - 5);

    // The title fades out with the screen and is gone when the fade is complete.
    world.fade_out = 0.999f;
    EXPECT_EQ(OfLayer(Frame(), "text").size(), 4u);
    world.fade_out = 1;
    EXPECT_EQ(OfLayer(Frame(), "text").size(), 0u);
    world.fade_out = 0;

    // The hint arrows show during ticks 61 to 239 of the world's life, both when both are asked for.
    world.map.points.hint_right = true;
    struct HintCase {int tick; std::size_t arrows; float alpha;};
    for (const HintCase &c : {HintCase{60, 0, 0}, HintCase{61, 2, 0}, HintCase{105, 2, 0.25f}, HintCase{195, 2, 0.25f},
        HintCase{239, 2, 0}, HintCase{240, 0, 0}, HintCase{1000, 0, 0}})
    {
        world.tick_count = c.tick;
        std::vector<Quad> arrows = OfLayer(Frame(), "hint_arrow");
        ASSERT_EQ(arrows.size(), c.arrows) << "tick " << c.tick;
        if (c.arrows == 0)
            continue;
        EXPECT_EQ(arrows[0].top_left.x, -204);
        EXPECT_EQ(arrows[1].top_left.x, 178);
        EXPECT_NEAR(arrows[0].Alpha(true), c.alpha, 0.0002f) << "tick " << c.tick;
        EXPECT_GT(arrows[0].Alpha(true), 0) << "tick " << c.tick;
    }

    // The cursor pulses with the window's ticks, whatever the world's: 0.9 rising to 1.0, falling to 0.8, every
    // 120 ticks; the first frame while the tile can be edited.
    world.edit_allowed = true;
    struct PulseCase {int window_tick; float alpha;};
    for (const PulseCase &c : {PulseCase{120, 0.9f}, PulseCase{150, 1.0f}, PulseCase{180, 0.9f}, PulseCase{210, 0.8f}, PulseCase{240, 0.9f}})
    {
        while (input.GetTickCounter() < std::uint64_t(c.window_tick))
            NextTick();
        std::vector<Quad> cursor = OfLayer(Frame(), "cursor");
        ASSERT_EQ(cursor.size(), 1u);
        EXPECT_EQ(cursor[0].tex_top_left, fvec2(700, 100));
        EXPECT_NEAR(cursor[0].Alpha(true), c.alpha, 1e-6f) << "tick " << c.window_tick;
    }

    // Without a selected tool and a hovered tile, neither the frame nor the cursor; without focus no pointer; once
    // faded in, no fade.
    world.fade_in = 0;
    world.tool_selected = false;
    world.hovered_valid = false;
    EXPECT_EQ(Layers(Frame()), (std::vector<std::string>{"worm", "tiles", "bug", "particle", "vignette", "panel", "bars", "text"}));
}

TEST_F(WorldDrawing, TheToolFrameShowsWhileAToolIsChosenTheCursorOnlyOverAHoveredCell)
{
    // With a tool chosen, the pointer over the button bars or out of the window hovers no cell (the world's tick
    // decides that): the frame stays, only the cursor goes.
    struct Case
    {
        const char *name;
        bool tool_selected;
        bool hovered_valid;
        std::size_t frame_lines;
        std::size_t cursors;
    };
    for (const Case &c : {
        Case{"over a cell", true, true, 4, 1},
        Case{"over the bars or out of the window", true, false, 4, 0},
        Case{"no tool", false, false, 0, 0},
    })
    {
        SCOPED_TRACE(c.name);
        world.tool_selected = c.tool_selected;
        world.hovered_valid = c.hovered_valid;
        const std::vector<Quad> quads = Frame();
        EXPECT_EQ(OfLayer(quads, "tool frame").size(), c.frame_lines);
        EXPECT_EQ(OfLayer(quads, "cursor").size(), c.cursors);
    }
}

TEST_F(WorldDrawing, TheTitleNamesTheLevelCountedFromOne)
{
    font = SpellingFont::Make();
    struct Case
    {
        int level_index;
        std::string message;
        std::string spelt;
    };
    for (const Case &c : {Case{0, "", "#1"}, Case{2, "", "#3"}, Case{24, "Dig!", "#25" "Dig!"}})
    {
        SCOPED_TRACE(c.spelt);
        world.map.level_index = c.level_index;
        world.map.points.level_name = c.message;
        EXPECT_EQ(SpellingFont::Spell(OfLayer(Frame(), "text")), c.spelt);
    }
}

namespace
{
    // A real frame: the committed images packed into an atlas with the game's font, drawn through the renderer into
    // a logical screen of 480 × 270 pixels and read back.
    struct WorldFrame : PlayerHand::Fixture
    {
        TestSupport::GlContext gl;
        TestSupport::TempDir folder;
        Graphics::FontFile font_file{Stream::ReadOnlyData::File(DELVINGER_SOURCE_DIR "/assets/Murkle15.ttf"), ivec2(0, 15)};
        Graphics::Font font;
        Graphics::TextureAtlas atlas{ivec2(1024, 1024), DELVINGER_SOURCE_DIR "/assets/_images",
            (folder.Path() / "atlas.png").string(), (folder.Path() / "atlas.refl").string(), true};
        Graphics::Texture texture;
        Graphics::ShaderConfig config{150};
        Renderer renderer{8192, config};
        Engine::ScopedObjects objects{{.renderer = &renderer, .font = &font, .atlas = &atlas, .mouse = &mouse}};
        TestSupport::DrawTarget target{logical_screen_size};

        WorldFrame()
        {
            const Graphics::TextureAtlas::ImageDesc &storage = atlas.Get("font_storage.png");
            Graphics::GlyphRanges ranges{.ranges = {{0, 127}}, .needs_normalizing = true};
            const Graphics::FontAtlasEntry entry{.font = &font, .file = &font_file, .ranges = &ranges, .render_flags = 32};
            Graphics::MakeFontAtlas(atlas.GetImage(), storage.pos, storage.size, {&entry, 1}, true);
            texture.SetWrap(GL_CLAMP_TO_EDGE);
            texture.SetFilter(GL_NEAREST);
            texture.SetImage(atlas.GetImage());
            renderer.SetTexture(texture);
            // The logical screen with its origin at the centre, y downward.
            fmat4 projection;
            projection(0, 0) = 2.0f / float(logical_screen_size.x);
            projection(1, 1) = -2.0f / float(logical_screen_size.y);
            projection(2, 2) = -1;
            renderer.SetMatrix(projection);
            AtlasImages::Global().Load(atlas, ".png");
        }

        // The colour of a pixel of a committed image, as bytes R, G, B, A in one word.
        static std::uint32_t ArtPixel(const std::string &image, ivec2 pixel)
        {
            Graphics::Image art(Stream::ReadOnlyData::File(DELVINGER_SOURCE_DIR "/assets/_images/" + image));
            return art.pixels.at(std::size_t(pixel.y * art.size.x + pixel.x));
        }
    };
}

TEST_F(WorldFrame, ASmallLevelReachesThePixels)
{
    // 'r' destroyable walls, 'X' the second kind of deadly tile; the exit's cell on the right border is empty, so the
    // row beyond the map's edge is empty too.
    World world;
    TextMap::Draw(world.map, {
        "######################",
        "#dddddddddddddddddddd#",
        "#dd.....ddddd.......d#",
        "#dd..........b.......E",
        "#ddddd...ddrrrddd....#",
        "#ddddd.....ddd...xx..#",
        "#dddddddddddddddddddd#",
        "######################",
    }, [](char c, ivec2) {return c == 'r' ? Tiles::destroyable_wall : Tiles::empty;});
    world.map.level_index = 0;
    LevelPoints &points = world.map.points;
    points.level_name = "Dig to the exit";
    points.dirt_charges = 3;
    points.bait_charges = 1;
    points.destroy_charges = 2;
    points.reverse_charges = 0;
    points.hint_right = true;
    world.worm.segments = {{3, 3}, {4, 3}, {5, 3}, {6, 3}, {6, 2}, {7, 2}};
    world.bugs.push_back({.pos = {8, 5}, .dir = {1, 0}, .step = 4});
    // One tick sets the camera and lays the button bars out; then the frame as it stands a while into the level.
    world.Tick();
    world.worm.move_counter = 2;
    world.fade_in = 0;
    world.tick_count = 150;
    world.tool_selected = true;
    world.hovered_valid = true;
    world.hovered_tile = ivec2(10, 2);
    HudButtons::CreateDirt().selected = true;
    ASSERT_EQ(world.camera, ivec2(22 * 6, 8 * 6 + 15));

    renderer.BindShader();
    world.Render();
    renderer.Finish();
    std::vector<std::uint32_t> pixels = target.Read();
    // Saved for a person to look at, beside the test programs in the build folder; the screen is opaque.
    for (std::uint32_t &pixel : pixels)
        pixel |= 0xFF000000;
    Graphics::Image(target.size, pixels.data()).SaveToFile("world_frame.png");

    auto at = [&](ivec2 logical) {return pixels.at(std::size_t((logical.y + 135) * 480 + logical.x + 240));};
    auto cell_pixel = [&](ivec2 cell, ivec2 offset) {return at(cell * 12 + offset - world.camera);};
    struct Check {const char *what; std::uint32_t frame, art;};
    for (const Check &c : {
        // A wall in the bottom row: a block with walls left, right and (beyond the map) below.
        Check{"wall", cell_pixel({11, 7}, {6, 6}), ArtPixel("tiles.png", {72 + 6, 24 + 6})},
        Check{"wall rim", cell_pixel({11, 7}, {3, 1}), ArtPixel("tiles.png", {72 + 3, 24 + 1})},
        // Dirt with dirt all round, its random byte 0: the plain whole piece.
        Check{"dirt", cell_pixel({3, 5}, {4, 7}), ArtPixel("tiles.png", {12 + 4, 7})},
        Check{"black beyond the exit", cell_pixel({23, 3}, {6, 6}), TestSupport::Rgba(0, 0, 0, 255)},
        // The panel, between the title and the right bar.
        Check{"panel", at({100, 115}), ArtPixel("panel.png", {0, 10})},
    })
        EXPECT_TRUE(TestSupport::NearPixel(c.frame, c.art)) << c.what << ": " << TestSupport::PixelText(c.frame) << " instead of " << TestSupport::PixelText(c.art);
}
