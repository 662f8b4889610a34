/*
 * Sets the drawing order shared by all screens: clear, shader, the screen's own queue, the
 * overlay, then Finish. Also provides an eased full-screen fade and the keys common to every tick.
 */
#include "game/screen_frame.h"

#include "audio/music.h"
#include "game/easing.h"
#include "game/engine.h"
#include "game/logical_screen.h"
#include "game/performance_overlay.h"
#include "graphics/gl_state.h"
#include "graphics/renderer.h"

void DrawScreenFrame(const std::function<void()> &draw)
{
    Renderer &renderer = Engine::GetRenderer();
    Graphics::ClearToBlack();
    renderer.BindShader();
    draw();
    DrawPerformanceOverlay();
    renderer.Finish();
}

void DrawFadeToBlack(float fade)
{
    if (fade <= 0)
        return;
    // Covers the whole logical screen around the origin; SmoothStep eases the darkening, so fade 1
    // is fully black.
    Renderer::Quad(Engine::GetRenderer().GetData()).Pos(fvec2(0, 0)).Size(logical_screen_size.to<float>())
        .Center(logical_screen_half.to<float>()).Color(fvec3(0, 0, 0)).Alpha(SmoothStep(fade));
}

void HandleScreenKeys()
{
    HandleMusicKey();
    TogglePerformanceOverlay();
}
