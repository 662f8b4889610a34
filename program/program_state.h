// ProgramState: the program's frame loop with its screens. Each tick pumps the window's events, handles the
// window-level keys and requests, switches and ticks the current screen; each frame draws it through the adaptive
// viewport and checks OpenGL for errors.
#pragma once

#include "foundation/poly_storage.h"
#include "program/basic_state.h"
#include "program/state_switching.h"
#include "program/tick_stabilizer.h"

struct Mouse;

namespace Graphics
{
    class AdaptiveViewport;
}

class ProgramState final : public Program::DefaultBasicState
{
    Graphics::AdaptiveViewport &viewport;
    Mouse &mouse;

    Poly::Storage<GameUtils::State::BasicState> state; // Empty until the first tick applies the first request.
    GameUtils::State::NextStateRequest next_state;
    Program::TickStabilizer stabilizer;

  public:
    // Works with the window and the given viewport and mouse record, which must outlive it.
    ProgramState(Graphics::AdaptiveViewport &viewport, Mouse &mouse) : viewport(viewport), mouse(mouse) {}

    // Before the first frame: loads the sound effects, turns on premultiplied blending, hides the system cursor
    // (the screens draw their own pointer), goes desktop fullscreen and asks for the menu.
    void Init();

    void BeginFrame() override {}
    // Recounts the ticks and frames per second.
    void EndFrame() override;
    void Tick() override;
    void Render() override;
    Program::TickStabilizer *GetTickStabilizer() override {return &stabilizer;}
    // 0 when vsync is known to be on, so the display paces the frames; otherwise 60, paced by the loop.
    int GetFrameRateCap() override;
    int GetBusyWaitMargin() override {return 1;}

    [[nodiscard]] GameUtils::State::BasicState *CurrentState() const {return state.Get();}
    [[nodiscard]] GameUtils::State::NextStateRequest &NextState() {return next_state;}
};
