// States::Game: the screen that plays the levels. It keeps the level as loaded for restarts, moves on to the next
// level when one is won, records the progress, and asks for the closing screen after the last level.
#pragma once

#include <string>

#include "foundation/reflection.h"
#include "game/map.h"
#include "game/world.h"
#include "program/state_switching.h"

namespace States
{
    class Game : public GameUtils::State::BasicState
    {
        World world;
        Map pristine_map; // The level as loaded; every start of the level copies it. Index -1 before the first load.

      public:
        // The last level, for `LoadLevel`.
        static constexpr int last_level = -1;

        Game();

        // `params` is the level to play, counted from 0, as reflection text; empty plays the first level.
        void Init(const std::string &params) override;
        void Tick(GameUtils::State::NextStateRequest &next) override;
        void Render() override;

        // Plays the level `index` (counted from 0, or `last_level`): reads its file only when it is not the level
        // loaded already, then raises the saved progress to it, and starts it.
        void LoadLevel(int index);
        // Starts the loaded level afresh, without reading its file again.
        void RestartLevel();

        [[nodiscard]] const World &GetWorld() const {return world;}
        [[nodiscard]] const Map &PristineMap() const {return pristine_map;}
    };
}
REFL_REGISTER_POLYMORPHIC(GameUtils::State::BasicState, States::Game)
