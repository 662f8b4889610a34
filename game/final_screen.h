// States::Final: the closing screen after the last level. A worm crawls across, two lines fade in, and the program
// ends by itself about 13 seconds later.
#pragma once

#include <string>

#include "foundation/reflection.h"
#include "program/state_switching.h"

namespace States
{
    class Final : public GameUtils::State::BasicState
    {
        int tick_count = 0;
        int worm_length = 8; // Body segments between the head and the tail.

        // The worm and the two texts.
        void Draw() const;

      public:
        // The program ends in the first tick that begins with a larger count: the screen's 802nd.
        static constexpr int last_tick = 800;

        Final();

        void Init(const std::string &params) override;
        void Tick(GameUtils::State::NextStateRequest &next) override;
        void Render() override;

        [[nodiscard]] int TickCount() const {return tick_count;}
    };

    // How far one of the closing texts has faded in at `tick`: 0 until `start_second`, then a smooth rise to 1 over
    // one second.
    [[nodiscard]] float ClosingTextAlpha(int tick, float start_second);
}
REFL_REGISTER_POLYMORPHIC(GameUtils::State::BasicState, States::Final)
