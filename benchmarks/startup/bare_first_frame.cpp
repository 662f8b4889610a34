// The bare program the game's start-up is measured against: SDL with a window and an OpenGL 3.2 core context as the
// game asks for them, and the default OpenAL device; it clears and presents one frame, says "presented" on the
// standard output and ends.
#include <cstdio>

#include "audio/context.h"
#include "graphics/gl_state.h"
#include "interface/window.h"
#include "tests/support/test_window.h"

int main(int, char **)
{
    Interface::Window window("Bare", ivec2(960, 540), Interface::FullscreenMode::windowed, TestSupport::ProgramWindowSettings());
    Audio::Context::Attributes no_attributes;
    Audio::Context audio_context(no_attributes);
    Graphics::ClearToBlack();
    window.SwapBuffers();
    std::puts("presented");
    std::fflush(stdout);
    return 0;
}
