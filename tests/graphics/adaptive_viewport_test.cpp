/*
 * Checks a viewport that draws a fixed 480x270 logical picture into windows of any size. Resize
 * derives a fractional scale, a whole scale of at least 1, and a final size and offset that centre
 * the picture between bars. BeginFrame and FinishFrame bracket drawing and copy the result to the
 * window or to a given framebuffer. A mouse matrix built from the viewport maps SDL window pixels
 * to logical coordinates centred on the picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "graphics/adaptive_viewport.h"
#include "graphics/gl_errors.h"
#include "graphics/mouse_matrix.h"
#include "tests/support/error_message.h"
#include "tests/support/gl_context.h"

namespace
{
    using TestSupport::ErrorMessageOf;

    const ivec2 logical(480, 270);

    // The colour at a window pixel counted from the top left, as "r,g,b".
    std::string ColorAt(ivec2 window_size, ivec2 pixel)
    {
        // GL reads rows from the bottom, so the row is flipped: in a 700-high window, row 0 from
        // the top is read at GL row 699.
        auto rgba = TestSupport::GlContext::ReadPixels(ivec2(pixel.x, window_size.y - 1 - pixel.y), ivec2(1, 1));
        return Str(int(rgba[0]), ",", int(rgba[1]), ",", int(rgba[2]));
    }

    // Paints the logical picture's top-left quadrant red and the rest blue.
    void PaintLogicalPicture(Graphics::AdaptiveViewport &viewport)
    {
        viewport.BeginFrame();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // Scissor coordinates start at the bottom left, so starting at row 135 with height 135
        // covers the upper half, and width 240 covers the left half.
        glScissor(0, logical.y / 2, logical.x / 2, logical.y / 2);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        // The probes below expect the bars in black.
        glClearColor(0, 0, 0, 1);
    }
}

TEST(AdaptiveViewport, FitsThePictureToAnyWindow)
{
    TestSupport::GlContext context;
    Graphics::AdaptiveViewport viewport(Graphics::ShaderConfig(150), logical);
    const auto &data = viewport.GetData();
    EXPECT_EQ(data.logical_size, logical);
    EXPECT_EQ(data.scale, 1);
    EXPECT_EQ(data.integer_scale, 1);
    EXPECT_EQ(data.final_size, ivec2(0));

    struct Case {ivec2 window; float scale; int integer_scale; ivec2 scaled, final_size, offset;};
    // For 1000x700 the scale is the smaller of 1000/480 and 700/270, the whole scale 2 gives
    // 960x540, and 270 × 1000/480 = 562.5 becomes 563 rows with offset (700 - 563) / 2 = 68.5, or
    // 68; a 2000x540 window centres 960 columns at (2000 - 960) / 2 = 520, and the whole scale
    // stays 1 even for tiny or zero-wide windows.
    for (const Case &c : {
        Case{ivec2(1920, 1080), 4, 4, ivec2(1920, 1080), ivec2(1920, 1080), ivec2(0, 0)},
        Case{ivec2(1000, 700), 1000.f / 480, 2, ivec2(960, 540), ivec2(1000, 563), ivec2(0, 68)},
        Case{ivec2(480, 270), 1, 1, ivec2(480, 270), ivec2(480, 270), ivec2(0, 0)},
        Case{ivec2(959, 540), 959.f / 480, 1, ivec2(480, 270), ivec2(959, 539), ivec2(0, 0)},
        Case{ivec2(240, 270), 0.5f, 1, ivec2(480, 270), ivec2(240, 135), ivec2(0, 67)},
        Case{ivec2(2000, 540), 2, 2, ivec2(960, 540), ivec2(960, 540), ivec2(520, 0)},
        Case{ivec2(0, 270), 0, 1, ivec2(480, 270), ivec2(0, 0), ivec2(0, 135)},
    })
    {
        SCOPED_TRACE(Str(c.window));
        viewport.Resize(c.window);
        EXPECT_EQ(data.window_size, c.window);
        EXPECT_FLOAT_EQ(data.scale, c.scale);
        EXPECT_EQ(data.integer_scale, c.integer_scale);
        EXPECT_EQ(data.scaled_size, c.scaled);
        EXPECT_EQ(data.final_size, c.final_size);
        EXPECT_EQ(data.offset, c.offset);
    }

    // Update takes the window's size.
    viewport.Update();
    EXPECT_EQ(data.window_size, context.window.GetSize());
    EXPECT_EQ(ErrorMessageOf(Graphics::CheckGlErrors), "(no error)");
}

TEST(AdaptiveViewport, ScalesThePictureIntoTheWindowWithBars)
{
    const ivec2 window_size(1000, 700);
    TestSupport::GlContext context(window_size);
    ASSERT_EQ(context.window.GetSize(), window_size);
    Graphics::AdaptiveViewport viewport(Graphics::ShaderConfig(150), logical);
    viewport.Update();

    PaintLogicalPicture(viewport);
    viewport.FinishFrame();
    // With no target, the default framebuffer 0 stays bound for drawing.
    EXPECT_EQ(Graphics::BindingCache::Current().draw_framebuffer, 0u);

    // The picture fills 1000x563 from 68 rows below the top (bars of 68 and 69 rows), top-left quadrant red.
    const std::string red = "255,0,0", blue = "0,0,255", black = "0,0,0";
    struct Probe {ivec2 pixel; const std::string &color;};
    for (const Probe &p : {
        // The picture spans rows 68 to 68 + 563 - 1 = 630, so row 67 ends the top bar and rows 632
        // and 699 lie in the 69-row bottom bar.
        Probe{ivec2(500, 30), black}, Probe{ivec2(500, 67), black},
        Probe{ivec2(10, 75), red}, Probe{ivec2(480, 340), red},
        Probe{ivec2(520, 75), blue}, Probe{ivec2(10, 360), blue}, Probe{ivec2(990, 620), blue},
        Probe{ivec2(500, 632), black}, Probe{ivec2(500, 699), black},
    })
        EXPECT_EQ(ColorAt(window_size, p.pixel), p.color) << "at " << p.pixel;

    // Into a framebuffer of our own instead of the window.
    Graphics::Texture target_texture;
    target_texture.SetImage(Graphics::Image(window_size));
    Graphics::FrameBuffer target;
    target.AttachTexture(target_texture.GetName());
    PaintLogicalPicture(viewport);
    viewport.FinishFrame(&target);
    EXPECT_EQ(Graphics::BindingCache::Current().draw_framebuffer, target.GetName());
    // ColorAt reads from whichever framebuffer is bound for reading, so the target is bound first
    // and the window restored after.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.GetName());
    EXPECT_EQ(ColorAt(window_size, ivec2(10, 75)), red);
    EXPECT_EQ(ColorAt(window_size, ivec2(500, 30)), black);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    EXPECT_EQ(ErrorMessageOf(Graphics::CheckGlErrors), "(no error)");
}

TEST(AdaptiveViewport, MouseMapsWindowPixelsToTheLogicalScreen)
{
    TestSupport::GlContext context;
    Graphics::AdaptiveViewport viewport(Graphics::ShaderConfig(150), logical);
    Mouse mouse;

    // A point given in window pixels from the top left, as SDL reports it.
    auto map = [&](ivec2 pixel)
    {
        // The synthetic motion goes through the window's own event processing, as a real one
        // would, before the mouse reads it.
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = pixel.x;
        motion.motion.y = pixel.y;
        SDL_PushEvent(&motion);
        context.window.ProcessEvents({});
        UpdateMousePosition(mouse);
        return mouse.position;
    };

    struct Case {ivec2 window; ivec2 pixel; fvec2 logical_position;};
    for (const Case &c : {
        // At 1920x1080 the scale is 4, so pixel (0, 0) lies 960/4 = 240 and 540/4 = 135 units left
        // of and above the centre; at 1000x700 the centre row is 68 + 281 = 349, and row 68 lies
        // 281 / (1000/480) ≈ 134.9 units above it.
        Case{ivec2(1920, 1080), ivec2(960, 540), fvec2(0, 0)},
        Case{ivec2(1920, 1080), ivec2(0, 0), fvec2(-240, -135)},
        Case{ivec2(1920, 1080), ivec2(1920, 1080), fvec2(240, 135)},
        Case{ivec2(480, 270), ivec2(100, 200), fvec2(-140, 65)},
        // 1000x700: scale 1000/480, final 1000x563 at offset (0, 68).
        Case{ivec2(1000, 700), ivec2(500, 349), fvec2(0, 0)},
        Case{ivec2(1000, 700), ivec2(0, 68), fvec2(-240, -281 / (1000.f / 480))},
    })
    {
        SCOPED_TRACE(Str(c.window, " ", c.pixel));
        viewport.Resize(c.window);
        // A new matrix is set after each Resize; setting it marks the next update as the first,
        // which the motion below then clears.
        SetMouseMatrix(mouse, viewport);
        EXPECT_TRUE(mouse.first_update);
        fvec2 position = map(c.pixel);
        EXPECT_NEAR(position.x, c.logical_position.x, 1e-3);
        EXPECT_NEAR(position.y, c.logical_position.y, 1e-3);
        EXPECT_FALSE(mouse.first_update);
    }
}
