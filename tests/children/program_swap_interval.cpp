// Scenarios of the program's loop on a driver that grants adaptive vsync (late swap tearing). The drivers the tests
// run on refuse it, Mesa's offscreen EGL and Xvfb's GLX alike, so this helper stands in for one that grants it: its
// own SDL_GL_SetSwapInterval, which the window calls instead of SDL's, accepts the adaptive interval once a scenario
// asks it to and passes every other call on to SDL.
#include <dlfcn.h>

#include <iostream>

#include <SDL2/SDL_video.h>

#include "graphics/adaptive_viewport.h"
#include "graphics/dummy_vertex_array.h"
#include "interface/mouse.h"
#include "interface/window.h"
#include "program/program_state.h"
#include "tests/children/scenario.h"
#include "tests/support/test_window.h"

namespace SwapIntervalChild
{
    bool grant_late_swap_tearing = false;
    constexpr int late_swap_tearing_interval = -1;
}

extern "C" int SDL_GL_SetSwapInterval(int interval)
{
    if (SwapIntervalChild::grant_late_swap_tearing && interval == SwapIntervalChild::late_swap_tearing_interval)
        return 0;
    using SetSwapInterval = int (*)(int);
    static const auto sdl_own = reinterpret_cast<SetSwapInterval>(dlsym(RTLD_NEXT, "SDL_GL_SetSwapInterval"));
    return sdl_own(interval);
}

TEST_CHILD_SCENARIO(adaptive_vsync_granted)
{
    SwapIntervalChild::grant_late_swap_tearing = true;
    Interface::Window window("DELVINGER", ivec2(960, 540), Interface::FullscreenMode::windowed, TestSupport::ProgramWindowSettings());
    Graphics::DummyVertexArray vertex_array;
    Graphics::ShaderConfig shader_config(150);
    Graphics::AdaptiveViewport viewport(shader_config, ivec2(480, 270));
    Mouse mouse;
    ProgramState program(viewport, mouse);
    std::cout << "swap mode " << window.GetVSyncMode() << ", frame rate cap " << program.GetFrameRateCap() << "\n";
}
