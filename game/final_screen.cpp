/*
 * Runs the closing screen. The constructor loads the atlas and starts the music, and each Tick
 * advances the count and ends the program once the count passes last_tick. Draw, called inside the
 * screen frame, places the worm and the two texts from that count alone.
 */
#include "game/final_screen.h"

#include "audio/music.h"
#include "game/atlas_images.h"
#include "game/easing.h"
#include "game/engine.h"
#include "game/grid.h"
#include "game/screen_frame.h"
#include "graphics/text_drawing.h"
#include "program/tick_rate.h"

namespace States
{
    namespace
    {
        constexpr float worm_y = 12;
        constexpr float head_start_x = -300;   // Off the screen's left edge at first; one pixel to the right per tick.
        constexpr float first_text_second = 10.0f / 3;
        constexpr float second_text_second = 16.0f / 3;
        const ivec2 first_text_position(0, -20), second_text_position(0, 44);
    }

    float ClosingTextAlpha(int tick, float start_second)
    {
        // The count is turned into seconds, less the start: with first_text_second at 10/3, the
        // first line stays at 0 before 10/3 s, reaches 0.5 at 10/3 + 0.5 s and is full from 13/3
        // s.
        return SmoothStep(float(tick) * (1.0f / float(Program::ticks_per_second)) - start_second);
    }

    Final::Final()
    {
        AtlasImages::LoadOnce();
        StartMusic();
    }

    void Final::Init(const std::string &) {}

    void Final::Tick(GameUtils::State::NextStateRequest &)
    {
        if (tick_count > last_tick)
            ExitProgram(0);
        tick_count++;
        HandleScreenKeys();
    }

    void Final::Render()
    {
        DrawScreenFrame([this] {Draw();});
    }

    void Final::Draw() const
    {
        Renderer &renderer = Engine::GetRenderer();

        // The worm image's cells: the body at (0, 0), the head facing right at (1, 1), the tail at (2, 2).
        const fvec2 worm = AtlasImages::Global().worm.pos.to<float>();
        const float cell = float(tile_size);
        const float t = float(tick_count);
        // Center() makes x the middle of the cell, so pieces one cell apart touch edge to edge.
        auto piece = [&](float x, fvec2 texture_cell)
        {
            Renderer::Quad(renderer.GetData()).Pos(fvec2(x, worm_y)).Size(fvec2(cell, cell))
                .Tex(worm + texture_cell * cell, fvec2(cell, cell)).Center();
        };
        piece(t + head_start_x, fvec2(1, 1));
        for (int i = 0; i < worm_length; i++)
            piece(t + head_start_x - cell - cell * float(i), fvec2(0, 0));
        // The pieces trail leftward from the head: with worm_length 8 the tail's centre sits 9
        // cells behind the head's. All of them move right one pixel per tick, because t is the
        // tick count.
        piece(t + head_start_x - cell - cell * float(worm_length), fvec2(2, 2));

        const Graphics::Font &font = Engine::GetFont();
        Renderer::Text(renderer, first_text_position, TextLayout::Create(font, "That's all!"))
            .Align(ivec2(0, 0)).Color(fvec3(1, 1, 1)).Alpha(ClosingTextAlpha(tick_count, first_text_second));
        Renderer::Text(renderer, second_text_position, TextLayout::Create(font, "Thanks for playing my game"))
            .Align(ivec2(0, 0)).Color(fvec3(1, 1, 1)).Alpha(ClosingTextAlpha(tick_count, second_text_second));
    }
}
