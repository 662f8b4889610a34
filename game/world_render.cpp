#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "game/atlas_images.h"
#include "game/easing.h"
#include "game/engine.h"
#include "game/grid.h"
#include "game/hud_buttons.h"
#include "game/logical_screen.h"
#include "game/mouse_pointer.h"
#include "game/screen_frame.h"
#include "game/world.h"
#include "graphics/text_drawing.h"
#include "interface/input_source.h"

namespace
{
    // The tool frame: a faint line through the centres of the map's border cells, around what the tools can reach.
    constexpr fvec3 tool_frame_colour(0.8f, 1.0f, 0.5f);
    constexpr float tool_frame_alpha = 0.15f;

    // The hovered-tile cursor pulses between 0.8 and 1.0 with this period.
    constexpr int cursor_pulse_ticks = 120;

    // The hint arrows fade in and out around this tick of a world's life.
    constexpr int hint_peak_tick = 150;
    constexpr float hint_half_duration = 90;
    constexpr float hint_peak_alpha = 0.5f;
    constexpr int hint_bottom = 127;     // Less the panel's height: 8 pixels above the panel.
    constexpr int left_hint_x = -198;    // Over the play/pause button.
    constexpr int right_hint_x = 184;    // Over the first button of the right bar.

    constexpr fvec3 title_colour = fvec3(131, 185, 195) / 255.0f;
    constexpr int title_line_gap = 6;    // The title and the message sit this far above and below the panel's middle.

    void DrawToolFrame(Renderer::Data *queue, const World &world)
    {
        const ivec2 map_size = world.map.tiles.Size().to<int>() * tile_size;
        const int half = tile_size / 2;
        auto line = [&](ivec2 pos, ivec2 size)
        {
            Renderer::Quad(queue).Pos((pos - world.camera).to<float>()).Size(size.to<float>()).Color(tool_frame_colour).Alpha(tool_frame_alpha);
        };
        line(ivec2(half, half), ivec2(map_size.x - 2 * half, 1));
        line(ivec2(half, half + 1), ivec2(1, map_size.y - 2 * half - 2));
        line(ivec2(half, map_size.y - half - 1), ivec2(map_size.x - 2 * half, 1));
        line(ivec2(map_size.x - half - 1, half + 1), ivec2(1, map_size.y - 2 * half - 2));
    }

    void DrawCentred(Renderer::Data *queue, ivec2 centre, const AtlasImages::ImageDesc &image, float alpha = 1)
    {
        Renderer::Quad(queue).Pos(centre.to<float>()).Size(image.size.to<float>()).Center().Tex(image.pos.to<float>(), image.size.to<float>()).Alpha(alpha);
    }

    void DrawHoveredTileCursor(Renderer::Data *queue, const World &world)
    {
        const AtlasImages::ImageDesc &image = AtlasImages::Global().cursor;
        const int side = image.size.y;
        // Frame 0: the selected tool can act on the tile; frame 1: it cannot.
        const AtlasImages::ImageDesc frame{.pos = image.pos + ivec2(world.edit_allowed ? 0 : side, 0), .size = ivec2(side)};
        // Worked in single precision as far as the sine, which takes a double.
        float phase = float(Interface::CurrentInput().GetTickCounter() % cursor_pulse_ticks) / float(cursor_pulse_ticks);
        phase = phase + phase;
        phase = phase * 3.14159274f;
        const float pulse = float(std::sin(double(phase)) * 0.1 + 0.9);
        DrawCentred(queue, world.hovered_tile * tile_size + tile_size / 2 - world.camera, frame, pulse);
    }

    void DrawHintArrows(Renderer::Data *queue, const World &world)
    {
        const float a = 1 - float(std::min(std::abs(world.tick_count - hint_peak_tick), int(hint_half_duration))) / hint_half_duration;
        if (a <= 0.001f)
            return;
        const AtlasImages &images = AtlasImages::Global();
        const int y = hint_bottom - (images.hint_arrow.size.y / 2 + images.panel.size.y);
        const float alpha = SmoothStep(a) * hint_peak_alpha;
        if (world.map.points.hint_left)
            DrawCentred(queue, ivec2(left_hint_x, y), images.hint_arrow, alpha);
        if (world.map.points.hint_right)
            DrawCentred(queue, ivec2(right_hint_x, y), images.hint_arrow, alpha);
    }

    void DrawPanel(Renderer::Data *queue)
    {
        // One column stretched across the screen, its bottom on the screen's bottom edge.
        const AtlasImages::ImageDesc &panel = AtlasImages::Global().panel;
        const float height = float(panel.size.y);
        Renderer::Quad(queue).Pos(fvec2(0, float(logical_screen_half.y))).Size(fvec2(float(logical_screen_size.x), height))
            .Tex(panel.pos.to<float>(), panel.size.to<float>()).PixelCenter(fvec2(0.5f, height));
    }

    void DrawTitle(const World &world, float fade)
    {
        Renderer &renderer = Engine::GetRenderer();
        const Graphics::Font &font = Engine::GetFont();
        const int middle = logical_screen_half.y - AtlasImages::Global().panel.size.y / 2;
        const std::string &message = world.map.points.level_name;
        auto line = [&](int y, std::string_view text)
        {
            Renderer::Text(renderer, ivec2(0, y), TextLayout::Create(font, text)).Color(title_colour).Alpha(1 - fade);
        };
        line(message.empty() ? middle : middle - title_line_gap, fmt::format("#{}", world.map.level_index + 1));
        if (!message.empty())
            line(middle + title_line_gap, message);
    }
}

void World::Render() const
{
    Renderer::Data *queue = Engine::GetRenderer().GetData();
    const AtlasImages &images = AtlasImages::Global();

    // The worm first: the tiles cover what of it reaches into dirt.
    worm.Render(queue, camera);
    map.Render(queue, camera, logical_screen_size);
    for (const Bug &bug : bugs)
        bug.Render(queue, camera);
    for (const Particle &particle : particles)
        particle.Render(queue, camera, logical_screen_size);

    if (tool_selected)
        DrawToolFrame(queue, *this);
    if (hovered_valid)
        DrawHoveredTileCursor(queue, *this);
    DrawCentred(queue, ivec2(0, 0), images.vignette);
    DrawHintArrows(queue, *this);

    // The fade darkens the level; the panel, the bars and the pointer stay lit over it.
    const float fade = std::max(fade_out, fade_in);
    DrawFadeToBlack(fade);
    DrawPanel(queue);
    for (const Gui::ButtonList *bar : ButtonBars())
        bar->Render();
    if (1 - fade > 0)
        DrawTitle(*this, fade);

    DrawMousePointer();
}
