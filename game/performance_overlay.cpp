/*
 * Keeps one shared flag, toggled by F1 in each tick, and while the flag is set queues the FPS
 * counter's ticks and frames per second as faint white text anchored at the logical screen's
 * top-left corner.
 */
#include "game/performance_overlay.h"

#include <fmt/format.h>

#include "game/engine.h"
#include "game/logical_screen.h"
#include "graphics/text_drawing.h"
#include "interface/fps_counter.h"
#include "interface/input.h"
#include "interface/keys.h"

namespace
{
    constexpr float text_alpha = 0.5f;
}

bool &PerformanceOverlayShown()
{
    // A function-local static, so every screen reads and flips the same flag, starting hidden.
    static bool shown = false;
    return shown;
}

void TogglePerformanceOverlay()
{
    if (KeyPressed(Interface::Keys::f1))
        PerformanceOverlayShown() = !PerformanceOverlayShown();
}

void DrawPerformanceOverlay()
{
    if (!PerformanceOverlayShown())
        return;
    const FpsCounter &counter = GlobalFpsCounter();
    std::string text = fmt::format("TPS: {}\nFPS: {}\nPress [F1] to hide this", counter.ticks_per_second, counter.frames_per_second);
    Renderer::Text(Engine::GetRenderer(), -logical_screen_half, TextLayout::Create(Engine::GetFont(), text))
        .Align(ivec2(-1, -1)).Color(fvec3(1, 1, 1)).Alpha(text_alpha);
}
