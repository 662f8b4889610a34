// Scenarios of the program's loop that end the process.
#include <iostream>

#include <SDL2/SDL.h>

#include "foundation/reflection.h"
#include "graphics/adaptive_viewport.h"
#include "graphics/dummy_vertex_array.h"
#include "interface/mouse.h"
#include "interface/window.h"
#include "program/program_state.h"
#include "tests/children/scenario.h"
#include "tests/support/test_window.h"

namespace LoopChild
{
    // Says on the standard output what happens to it.
    struct Talking : GameUtils::State::BasicState
    {
        // Each step prints a line, so the output shows whether the state was ever built or ticked.
        Talking() {std::cout << "built\n";}
        void Init(const std::string &) override {}
        void Tick(GameUtils::State::NextStateRequest &) override {std::cout << "ticked\n";}
        void Render() override {}
    };
}
// Lets the state be requested by name, as NextState().Set does below.
REFL_REGISTER_POLYMORPHIC(GameUtils::State::BasicState, LoopChild::Talking)

TEST_CHILD_SCENARIO(quit_event_ends_the_loop_before_the_state)
{
    static Interface::Window window("DELVINGER", ivec2(960, 540), Interface::FullscreenMode::windowed, TestSupport::ProgramWindowSettings());
    static Graphics::DummyVertexArray vertex_array;
    static Graphics::ShaderConfig shader_config(150);
    static Graphics::AdaptiveViewport viewport(shader_config, ivec2(480, 270));
    static Mouse mouse;
    ProgramState program(viewport, mouse);
    program.NextState().Set("Talking", "");

    // The quit event is queued before the first Tick while the change to Talking is already
    // pending, so the output shows which of the two the loop handles first.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    program.Tick();
    // Printed only if Tick returns instead of ending the process.
    std::cout << "survived\n";
}
