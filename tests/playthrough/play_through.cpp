// The whole game in one process, played as a player would: the real start-up and loop, "New game" clicked on the
// menu, each level let go with Space, then the closing screen until it ends the program. The input is pushed into
// SDL's event queue, so it takes the window's own road. The menu's first frame and a frame of the first level a
// second into it are saved as "menu_frame.png" and "level_frame.png" in the folder given as the only argument. It
// prints each screen as it meets it.
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/global_setup.h"
#include "game/hud_buttons.h"
#include "game/logical_screen.h"
#include "game/screens.h"
#include "graphics/adaptive_viewport.h"
#include "graphics/image.h"
#include "program/program_state.h"
#include "tests/support/gl_context.h"

namespace
{
    // The window pixel that shows the centre of a logical pixel.
    SDL_Point WindowPixel(ivec2 logical)
    {
        const Graphics::AdaptiveViewport::Data &view = GlobalSetup::Viewport().GetData();
        const int top = view.window_size.y - view.offset.y - view.final_size.y; // The offset is from the bottom.
        const fvec2 scale = view.final_size.to<float>() / logical_screen_size.to<float>();
        const fvec2 from_corner = (logical + logical_screen_half).to<float>() + 0.5f;
        return {view.offset.x + int(from_corner.x * scale.x), top + int(from_corner.y * scale.y)};
    }

    void Push(SDL_Event event)
    {
        if (SDL_PushEvent(&event) != 1)
            throw std::runtime_error(std::string("SDL_PushEvent failed: ") + SDL_GetError());
    }

    void ClickAt(ivec2 logical)
    {
        const SDL_Point pixel = WindowPixel(logical);
        SDL_Event event{};
        event.motion.type = SDL_MOUSEMOTION;
        event.motion.x = pixel.x;
        event.motion.y = pixel.y;
        Push(event);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            event = {};
            event.button.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = Uint8(type == SDL_MOUSEBUTTONDOWN);
            event.button.clicks = 1;
            event.button.x = pixel.x;
            event.button.y = pixel.y;
            Push(event);
        }
    }

    void TapKey(SDL_Scancode scancode)
    {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
        {
            SDL_Event event{};
            event.key.type = type;
            event.key.state = Uint8(type == SDL_KEYDOWN);
            event.key.keysym.scancode = scancode;
            Push(event);
        }
    }

    // Draws the current screen once more into the logical picture, as the loop does, and saves it. (The offscreen
    // driver's window keeps its first size whatever SDL reports after going fullscreen, so the scaled picture in
    // the window would be cut.)
    void SaveFrame(ProgramState &program, const std::string &path)
    {
        const Graphics::AdaptiveViewport::Data &view = GlobalSetup::Viewport().GetData();
        GlobalSetup::Viewport().BeginFrame();
        program.CurrentState()->Render();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, view.logical_framebuffer.GetName());
        const ivec2 size = view.logical_size;
        std::vector<unsigned char> bytes = TestSupport::GlContext::ReadPixels(ivec2(0, 0), size);
        std::vector<std::uint32_t> pixels(std::size_t(size.x) * std::size_t(size.y));
        for (int y = 0; y < size.y; y++) // OpenGL's rows start at the bottom.
            std::memcpy(&pixels[std::size_t(y) * std::size_t(size.x)], &bytes[std::size_t(size.y - 1 - y) * std::size_t(size.x) * 4], std::size_t(size.x) * 4);
        for (std::uint32_t &pixel : pixels) // The screen is opaque.
            pixel |= 0xFF000000;
        Graphics::Image(size, pixels.data()).SaveToFile(path);
    }

    // What the player has done so far.
    struct Player
    {
        std::string frame_folder;
        bool new_game_clicked = false;
        int level_let_go = -1;
        static constexpr int level_frame_tick = 60;
        bool level_frame_saved = false;
        bool closing_screen_seen = false;

        void Act(ProgramState &program)
        {
            GameUtils::State::BasicState *state = program.CurrentState();
            if (dynamic_cast<States::Menu *>(state) && !new_game_clicked)
            {
                std::cout << "menu" << std::endl;
                SaveFrame(program, frame_folder + "/menu_frame.png");
                ClickAt(ivec2(0, 36)); // "New game".
                new_game_clicked = true;
            }
            else if (auto *game = dynamic_cast<States::Game *>(state))
            {
                const int level = game->GetWorld().map.level_index;
                if (level != level_let_go && HudButtons::PlayPause().checked)
                {
                    std::cout << "level " << level + 1 << std::endl;
                    TapKey(SDL_SCANCODE_SPACE);
                    level_let_go = level;
                }
                // Once the level has faded in and the worm is on its way.
                if (level == 0 && !level_frame_saved && game->GetWorld().tick_count >= level_frame_tick)
                {
                    SaveFrame(program, frame_folder + "/level_frame.png");
                    level_frame_saved = true;
                }
            }
            else if (dynamic_cast<States::Final *>(state) && !closing_screen_seen)
            {
                std::cout << "closing screen" << std::endl;
                closing_screen_seen = true;
            }
        }
    };
}

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: test_play_through FRAME_FOLDER\n";
        return 2;
    }
    ProgramState program(GlobalSetup::Viewport(), GlobalSetup::MouseRecord());
    GlobalSetup::Prepare(program);
    Player player{.frame_folder = argv[1]};
    while (program.RunFrame())
        player.Act(program);
    return 0;
}
