/*
 * Tests the performance overlay that F1 shows and hides, how that overlay is drawn, and the mouse
 * pointer. Drawing uses a real renderer, the spelling font and the test atlas, and tests read back
 * the queued quads. The fixture replaces the global atlas and keeps copies of the atlas and the
 * FPS counter, restoring both when the test ends. It also hides the overlay on both setup and
 * teardown, because the shown flag is global and would otherwise carry over between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/atlas_images.h"
#include "game/engine.h"
#include "game/mouse_pointer.h"
#include "game/performance_overlay.h"
#include "interface/fps_counter.h"
#include "interface/input_table.h"
#include "interface/mouse.h"
#include "tests/game/queued_quads.h"
#include "tests/game/spelling_font.h"
#include "tests/game/test_atlas.h"
#include "tests/support/gl_context.h"

namespace
{
    // The key code passed to the input table to act as F1.
    constexpr int f1_key = 58;

    struct PointerAndOverlay : testing::Test
    {
        TestSupport::GlContext gl;
        Graphics::ShaderConfig config{150};
        Renderer renderer{256, config};
        Graphics::Font font = SpellingFont::Make();
        Mouse mouse;
        Interface::InputTable input;
        Interface::ScopedInputSource input_scope{input};
        AtlasImages saved_images = AtlasImages::Global();
        FpsCounter saved_counter = GlobalFpsCounter();
        Engine::ScopedObjects objects{{.renderer = &renderer, .font = &font, .mouse = &mouse}};

        PointerAndOverlay()
        {
            AtlasImages::Global() = TestAtlas::Loaded();
            // Every test starts with the overlay hidden, whatever earlier tests left behind.
            PerformanceOverlayShown() = false;
        }
        ~PointerAndOverlay() override
        {
            AtlasImages::Global() = saved_images;
            GlobalFpsCounter() = saved_counter;
            PerformanceOverlayShown() = false;
        }

        // Setting `count` to 0 empties the queue, so the next call returns only what was drawn
        // since this one.
        std::vector<QueuedQuads::Quad> TakeQuads()
        {
            std::vector<QueuedQuads::Quad> ret = QueuedQuads::Read(*renderer.GetData());
            renderer.GetData()->count = 0;
            return ret;
        }
    };
}

TEST_F(PointerAndOverlay, F1FlipsTheOverlayOncePerPress)
{
    struct Step
    {
        bool press, release;
        bool shown;
    };
    // Each tick with a press flips the overlay once, even if the key is released in that same
    // tick. Holding or releasing the key never flips it.
    const Step steps[] = {
        {false, false, false},
        {true, false, true},   // Pressed: shown.
        {false, false, true},  // Held: the press counted once.
        {false, true, true},   // Released.
        {true, true, false},   // Tapped within one tick: hidden.
        {true, true, true},    // Tapped again in the next tick: shown again, for one tick only...
        {true, true, false},
    };
    for (std::size_t i = 0; i < std::size(steps); i++)
    {
        SCOPED_TRACE(i);
        input.NextTick();
        if (steps[i].press)
            input.Press(f1_key);
        if (steps[i].release)
            input.Release(f1_key);
        // Called once per tick, after that tick's input has been set.
        TogglePerformanceOverlay();
        EXPECT_EQ(PerformanceOverlayShown(), steps[i].shown);
    }
}

TEST_F(PointerAndOverlay, TheOverlayShowsTheRatesInTheTopLeftCornerAtHalfAlpha)
{
    GlobalFpsCounter().ticks_per_second = 60;
    GlobalFpsCounter().frames_per_second = 144;
    DrawPerformanceOverlay();
    EXPECT_TRUE(TakeQuads().empty()) << "hidden at start";

    PerformanceOverlayShown() = true;
    DrawPerformanceOverlay();
    std::vector<QueuedQuads::Quad> quads = TakeQuads();
    for (const QueuedQuads::Quad &quad : quads)
    {
        EXPECT_EQ(quad.color, fvec4(1, 1, 1, 0));
        // Factors (0, 0.5, 1) make the colour white, take alpha from the glyph and halve it.
        EXPECT_EQ(quad.factors, fvec3(0, 0.5f, 1)) << "white from the glyphs' alpha, at half of it";
    }
    EXPECT_EQ(SpellingFont::Spell(quads), "TPS: 60" "FPS: 144" "Press [F1] to hide this");

    // Three lines from the screen's top-left corner: the first glyph's top lies at the ascent less its height.
    ASSERT_EQ(quads.size(), 7u + 8u + 23u);
    // The ascent is 10 and the glyph is 7 high, so the top sits at −135 + 3 = −132. Each later
    // line starts 15 lower, the font's line skip.
    EXPECT_EQ(quads[0].top_left, fvec2(-240, -135 + 10 - 7));
    EXPECT_EQ(quads[7].top_left, fvec2(-240, -135 + 10 - 7 + 15));
    EXPECT_EQ(quads[15].top_left, fvec2(-240, -135 + 10 - 7 + 30));
    // The second glyph is 6 to the right of the first, one advance.
    EXPECT_EQ(quads[1].top_left, fvec2(-234, -132));
}

TEST_F(PointerAndOverlay, ThePointerIsCentredOnTheMouseOnlyWithMouseFocus)
{
    input.NextTick();
    input.MoveMouse(ivec2(100, -20)); // The mouse record maps window pixels one to one here.
    DrawMousePointer();
    EXPECT_TRUE(TakeQuads().empty()) << "no focus: no pointer";

    input.SetMouseFocus(true);
    DrawMousePointer();
    std::vector<QueuedQuads::Quad> quads = TakeQuads();
    ASSERT_EQ(quads.size(), 1u);
    // The 9x9 "mouse_pointer.png" at (12, 174) of the test atlas, its centre on the mouse.
    EXPECT_EQ(quads[0].top_left, fvec2(95.5f, -24.5f));
    EXPECT_EQ(quads[0].bottom_right, fvec2(104.5f, -15.5f));
    EXPECT_EQ(quads[0].tex_top_left, fvec2(12, 174));
    EXPECT_EQ(quads[0].tex_bottom_right, fvec2(21, 183));
    EXPECT_EQ(quads[0].factors, fvec3(1, 1, 1)) << "the image's own colours";

    // The position is read once per tick: a move within the tick shows in the next.
    input.MoveMouse(ivec2(0, 0));
    DrawMousePointer();
    EXPECT_EQ(TakeQuads().at(0).top_left, fvec2(95.5f, -24.5f));
    input.NextTick();
    DrawMousePointer();
    // After `NextTick` the move to (0, 0) shows, and the pointer's corner moves to (−4.5, −4.5).
    EXPECT_EQ(TakeQuads().at(0).top_left, fvec2(-4.5f, -4.5f));
}
