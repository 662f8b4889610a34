/*
 * Draws a tooltip as two queued items from one text layout: a translucent black box sized from the
 * layout's stats, then the same lines as white text. Both share one bottom edge, centred on x = 0.
 */
#include "game/tooltip.h"

#include <utility>

#include "game/atlas_images.h"
#include "game/engine.h"
#include "game/logical_screen.h"
#include "graphics/text_drawing.h"

namespace
{
    constexpr int bottom_above_panel = 4;
    constexpr int side_margin = 2;
    constexpr float box_alpha = 0.75f;
}

void DrawTooltip(std::string_view text)
{
    Renderer &renderer = Engine::GetRenderer();
    TextLayout::Lines lines = TextLayout::Create(Engine::GetFont(), text);
    TextLayout::Stats stats = TextLayout::GetStats(lines);
    const int width = stats.max_width;
    const int height = stats.total_height;
    // y grows downward here: the box's top is `bottom - height`, so taller text extends upward.
    const int bottom = logical_screen_half.y - AtlasImages::Global().panel.size.y - bottom_above_panel;

    Renderer::Quad(renderer.GetData()).Pos(ivec2(width / -2 - side_margin, bottom - height).to<float>())
        .Size(ivec2(width + 2 * side_margin, height).to<float>()).Color(fvec3(0, 0, 0)).Alpha(box_alpha);
    // The lines are moved in rather than laid out a second time.
    Renderer::Text(renderer, ivec2(0, bottom), std::move(lines)).Align(ivec2(0, 1)).Color(fvec3(1, 1, 1)).Alpha(1);
}
