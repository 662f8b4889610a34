// States::Menu: the first screen, with the title, "New game", "Quit" and, once progress is saved, a line to continue
// from any level reached so far. Choosing a level fades to black and starts the game screen with it.
#pragma once

#include <optional>
#include <string>

#include "foundation/reflection.h"
#include "game/menu_button.h"
#include "program/state_switching.h"

namespace States
{
    class Menu : public GameUtils::State::BasicState
    {
        // "Continue from level #N" with "<" and ">" beside it to choose N.
        struct ContinueGroup
        {
            MenuButton line, previous, next;
        };

        std::optional<ContinueGroup> continue_group; // Only with saved progress.
        MenuButton new_game;
        MenuButton quit;
        int highest_level = 0;      // The saved progress, at most the number of levels.
        int level_shown = -1;       // Offered by the continue line, counted from 1.
        float fade = 0;             // To black, once a level was chosen.
        std::optional<int> chosen_level; // Counted from 0.

        // The lines, the texts, the pointer and the fade, in painting order.
        void Draw() const;

      public:
        Menu();

        void Init(const std::string &params) override;
        void Tick(GameUtils::State::NextStateRequest &next) override;
        void Render() override;

        [[nodiscard]] bool HasContinueLine() const {return continue_group.has_value();}
        [[nodiscard]] int LevelShown() const {return level_shown;}
        [[nodiscard]] float Fade() const {return fade;}
        [[nodiscard]] std::optional<int> ChosenLevel() const {return chosen_level;}
    };
}
REFL_REGISTER_POLYMORPHIC(GameUtils::State::BasicState, States::Menu)
