// Scenarios for the window's creation failures, the loader's debug defaults and fatal errors with a window.
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include <SDL2/SDL.h>

#include "foundation/error.h"
#include "interface/cglbind.h"
#include "interface/window.h"
#include "tests/children/scenario.h"
#include "tests/support/test_window.h"

namespace
{
    // Tries to create a window that must fail, then prints the error and what is left of it.
    void CreateFailingWindow(const Interface::WindowSettings &settings)
    {
        try
        {
            Interface::Window window("Failing", ivec2(960, 540), Interface::FullscreenMode::windowed, settings);
            std::cout << "created\n";
        }
        catch (const std::runtime_error &e)
        {
            std::cout << e.what() << "\n";
        }
        std::cout << "exists " << Interface::Window::Exists()
            << ", handle " << (Interface::Window::GetHandleOrNull() != nullptr)
            << ", SDL " << (SDL_WasInit(0) != 0)
            << ", functions " << (cglbind::DefaultFunctionTable()->Get(glGetError) != nullptr) << "\n";
    }
}

TEST_CHILD_SCENARIO(window_without_opengl_driver)
{
    // The dummy video driver has no OpenGL, so the window itself cannot be made.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    CreateFailingWindow(TestSupport::ProgramWindowSettings());
}

TEST_CHILD_SCENARIO(window_with_unavailable_context)
{
    Interface::WindowSettings settings = TestSupport::ProgramWindowSettings();
    settings.gl_major = 9;
    settings.gl_minor = 9;
    CreateFailingWindow(settings);

    // Nothing of the failed window stays in the way of the next one.
    Interface::Window window("Second", ivec2(960, 540), Interface::FullscreenMode::windowed, TestSupport::ProgramWindowSettings());
    std::cout << "then created, functions " << (cglbind::DefaultFunctionTable()->Get(glGetError) != nullptr) << "\n";
}

TEST_CHILD_SCENARIO(gl_debug_check_defaults)
{
    // A fake glGetError with one pending error, then none.
    static int calls = 0;
    cglbind::DefaultFunctionTable()->Set(glGetError, []() -> GLenum {return calls++ == 0 ? GL_INVALID_OPERATION : GL_NO_ERROR;});
    cglbind::debug::CheckErrors();
    std::cout << "survived\n";
}

TEST_CHILD_SCENARIO(hard_error_with_window)
{
    // The window becomes the message box's parent; without a display the text still reaches the error stream.
    static Interface::Window window("Parent", ivec2(320, 200), Interface::FullscreenMode::windowed, TestSupport::ProgramWindowSettings());
    HardError("Lost the ", "worm.");
}
