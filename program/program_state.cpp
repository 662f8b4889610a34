#include "program/program_state.h"

#include "audio/playing_sources.h"
#include "audio/sound_effects.h"
#include "foundation/error.h"
#include "graphics/adaptive_viewport.h"
#include "graphics/gl_errors.h"
#include "graphics/gl_state.h"
#include "graphics/mouse_matrix.h"
#include "interface/fps_counter.h"
#include "interface/keys.h"
#include "interface/window.h"
#include "program/tick_rate.h"

namespace
{
    // The picture changes once a tick, so frames beyond the tick rate would only draw it again.
    constexpr int capped_frame_rate = Program::ticks_per_second;
}

void ProgramState::Init()
{
    LoadSounds("assets/sounds/", 1, Audio::Format::wav);
    Graphics::EnablePremultipliedBlending();
    Interface::Window window = Interface::Window::Get();
    window.HideCursor(true);
    window.SetFullscreenMode(Interface::FullscreenMode::desktop);
    next_state.Set("Menu", "");
}

void ProgramState::EndFrame()
{
    GlobalFpsCounter().Update();
}

void ProgramState::Tick()
{
    Interface::Window window = Interface::Window::Get();
    window.ProcessEvents({});

    if (window.Resized())
    {
        viewport.Update();
        SetMouseMatrix(mouse, viewport);
        Graphics::SetWindowViewport(window.GetSize());
    }

    if (window.ExitRequested())
        ExitProgram(0);

    using namespace Interface::Keys;
    if ((KeyDown(left_alt) || KeyDown(right_alt)) && KeyPressed(enter))
    {
        bool windowed = window.GetFullscreenMode() == Interface::FullscreenMode::windowed;
        window.SetFullscreenMode(windowed ? Interface::FullscreenMode::desktop : Interface::FullscreenMode::windowed);
    }

    GameUtils::State::ApplyStateRequest(state, next_state);
    if (state)
        state->Tick(next_state);

    CleanupSources(GlobalPlayingSources());
}

void ProgramState::Render()
{
    viewport.BeginFrame();
    if (state)
        state->Render();
    viewport.FinishFrame();
    Graphics::CheckGlErrors();
    Interface::Window::Get().SwapBuffers();
}

int ProgramState::GetFrameRateCap()
{
    // Only a display that is known to pace the swaps may do so; otherwise (vsync off, or refused outright as on
    // some drivers and X servers) an uncapped loop would draw as fast as it can and keep a core busy.
    const bool paced_by_display = Interface::Window::Exists() &&
        (Interface::Window::Get().GetVSyncMode() == int(Interface::VSync::enabled) ||
        Interface::Window::Get().GetVSyncMode() == int(Interface::VSync::adaptive));
    return paced_by_display ? 0 : capped_frame_rate;
}
