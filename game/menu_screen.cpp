/*
 * Runs the title menu. The constructor reads the saved progress, capped at the number of levels,
 * and builds the continue group only when that is above 0. Each tick either handles clicks and
 * wheel turns on the buttons or, once a level is chosen, steps the fade and, when it is full, asks
 * the state switch for "Game" with the 0-based level as text. Render wraps Draw in the shared
 * screen frame. Quit exits at once, without a fade.
 */
#include "game/menu_screen.h"

#include <algorithm>

#include <fmt/format.h>

#include "audio/listener.h"
#include "audio/sound_effects.h"
#include "game/atlas_images.h"
#include "game/engine.h"
#include "game/level_files.h"
#include "game/logical_screen.h"
#include "game/mouse_pointer.h"
#include "game/progress.h"
#include "game/screen_frame.h"
#include "graphics/text_drawing.h"
#include "interface/mouse.h"

namespace States
{
    namespace
    {
        constexpr int continue_line_y = 12, new_game_y = 36, quit_y = 60;
        constexpr int previous_offset = 16, next_offset = 32; // From the right end of the widest continue line.
        constexpr int widest_level_number = 42;               // Sets where "<" and ">" stand, whatever N is.
        constexpr double fade_step = 0.025;                   // Black after 41 ticks.
        constexpr const char *credits = "Press [M] at any time to mute music.\nMade with care by the DELVINGER team";
        constexpr const char *version = "v1.2";
        constexpr const char *title = "D E L V I N G E R";
        const ivec2 title_position(0, -56);
        // The top-right corner, 2 pixels in from the right edge; the version text is aligned to it
        // with Align(1, -1).
        const ivec2 version_position(logical_screen_half.x - 2, -logical_screen_half.y);
        const fvec3 title_color(109 / 255.0f, 212 / 255.0f, 12 / 255.0f);
        constexpr float faint_text_alpha = 0.3f;

        std::string ContinueText(int level)
        {
            return fmt::format("Continue from level #{}", level);
        }

        // Updates the mouse position before playing, so the click sounds from where the pointer is
        // now, relative to the listener the constructor puts at the origin.
        void PlayClickAtMouse()
        {
            Mouse &mouse = Engine::GetMouse();
            UpdateMousePosition(mouse);
            PlayClick(mouse.rounded_position.to<float>(), 1.0f, 0);
        }
    }

    Menu::Menu()
        : new_game(ivec2(0, new_game_y), fvec2(0, 0), "New game"), quit(ivec2(0, quit_y), fvec2(0, 0), "Quit")
    {
        SetListener(ivec2(0, 0));
        AtlasImages::LoadOnce();
        // A larger save is capped here: with 5 levels, a saved 7 offers levels 1 to 5. A saved 0
        // or a negative number leaves level_shown below 1, so there is no continue line.
        highest_level = std::min(Progress::Load(), CountLevels());
        level_shown = highest_level;

        // Measured once with the widest number, so "<" and ">" keep their place as N changes. The
        // line starts at -w/2, so its widest text would end at w/2, where the offsets are counted
        // from.
        const int w = TextLayout::GetStats(TextLayout::Create(Engine::GetFont(), ContinueText(widest_level_number))).max_width;
        if (level_shown > 0)
        {
            continue_group.emplace(ContinueGroup{
                .line = MenuButton(ivec2(-(w / 2), continue_line_y), fvec2(-1, 0), ContinueText(level_shown)),
                .previous = MenuButton(ivec2(w / 2 + previous_offset, continue_line_y), fvec2(0, 0), "<"),
                .next = MenuButton(ivec2(w / 2 + next_offset, continue_line_y), fvec2(0, 0), ">"),
            });
        }
    }

    void Menu::Init(const std::string &) {}

    void Menu::Tick(GameUtils::State::NextStateRequest &next)
    {
        if (chosen_level)
        {
            // Checked before the step, so the switch is asked for on the tick after fade reaches
            // 1.
            if (fade >= 1)
                next.Set("Game", Refl::ToText(*chosen_level));
            // Clamped at 1; the steps of 0.025 add up in double before each conversion to float.
            fade = float(std::min(double(fade) + fade_step, 1.0));
        }
        else
        {
            if (continue_group)
            {
                const Mouse &mouse = Engine::GetMouse();
                if (continue_group->line.IsClicked())
                {
                    // The line counts levels from 1 and the game counts them from 0, so "#3"
                    // starts level 2.
                    chosen_level = level_shown - 1;
                    PlayClickAtMouse();
                }
                // The lower bound keeps level_shown at 1 or more, however often the wheel turns
                // down.
                if ((continue_group->previous.IsClicked() || KeyPressed(mouse.wheel_down)) && level_shown >= 2)
                {
                    level_shown--;
                    continue_group->line.SetText(ContinueText(level_shown));
                    PlayClickAtMouse();
                }
                // The upper bound stops at the saved progress, so only levels already reached can
                // be offered.
                if ((continue_group->next.IsClicked() || KeyPressed(mouse.wheel_up)) && level_shown < highest_level)
                {
                    level_shown++;
                    continue_group->line.SetText(ContinueText(level_shown));
                    PlayClickAtMouse();
                }
            }
            if (new_game.IsClicked())
            {
                chosen_level = 0;
                PlayClickAtMouse();
            }
            if (quit.IsClicked())
                ExitProgram(0);
        }

        // Outside both branches, so M and F1 still work while the screen fades.
        HandleScreenKeys();
    }

    void Menu::Render()
    {
        DrawScreenFrame([this] {Draw();});
    }

    void Menu::Draw() const
    {
        Renderer &renderer = Engine::GetRenderer();
        const Graphics::Font &font = Engine::GetFont();
        if (continue_group)
        {
            continue_group->line.Render();
            continue_group->next.Render();
            continue_group->previous.Render();
        }
        new_game.Render();
        quit.Render();

        // The credits hang from the bottom edge, centred; the version sits in the top-right
        // corner.
        Renderer::Text(renderer, ivec2(0, logical_screen_half.y), TextLayout::Create(font, credits))
            .Align(ivec2(0, 1)).Color(fvec3(1, 1, 1)).Alpha(faint_text_alpha);
        Renderer::Text(renderer, version_position, TextLayout::Create(font, version))
            .Align(ivec2(1, -1)).Color(fvec3(1, 1, 1)).Alpha(faint_text_alpha);
        Renderer::Text(renderer, title_position, TextLayout::Create(font, title)).Align(ivec2(0, 0)).Color(title_color);

        // The pointer is queued before the fade, so the fade darkens it too. The screen frame
        // queues the performance overlay after Draw, so the overlay stays above the black.
        DrawMousePointer();
        DrawFadeToBlack(fade);
    }
}
