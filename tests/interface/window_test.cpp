/*
 * Tests Window, of which only one may exist at a time. Copies share it, and the last one to go
 * destroys the window and quits SDL, after which a new window may be made. The tests also cover
 * the core OpenGL context and loaded functions, the vsync and fullscreen fallbacks,
 * WindowSettings::Describe, and failure paths. Failures run as scenarios in child processes
 * through RunScenario, since some of them end the process, and the child's output and exit status
 * are compared.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include <SDL2/SDL.h>

#include "interface/cglbind.h"
#include "interface/window.h"
#include "tests/support/child_process.h"
#include "tests/support/error_message.h"
#include "tests/support/test_window.h"

namespace
{
    using Interface::FullscreenMode;
    using Interface::VSync;
    using Interface::Window;
    using Interface::WindowSettings;
    using TestSupport::ErrorMessageOf;

    // advice follows the settings description in both creation failure messages.
    const std::string advice =
        "\nIf you have several video cards, change your video driver settings\n"
        "to make it use the best available video card for this application.\n"
        "If it doesn't help, try updating your video card driver.\n"
        "If it doesn't help as well, your video card is probably too old to run this application.";
}

TEST(Window, CreatesOneWindowWithACoreContextAndLoadedFunctions)
{
    // Before any window exists, the static accessors give false and null, and Get raises an error.
    EXPECT_FALSE(Window::Exists());
    EXPECT_EQ(Window::GetHandleOrNull(), nullptr);
    EXPECT_EQ(ErrorMessageOf([] {(void)Window::Get();}), "Attempt to use the window before it was created.");

    std::optional<Window> window;
    window.emplace("DELVINGER", ivec2(960, 540), FullscreenMode::windowed, TestSupport::ProgramWindowSettings());
    ASSERT_TRUE(Window::Exists());
    EXPECT_NE(window->GetHandle(), nullptr);
    EXPECT_NE(window->GetContext(), nullptr);
    EXPECT_EQ(Window::GetHandleOrNull(), window->GetHandle());
    EXPECT_EQ(Window::Get().GetHandle(), window->GetHandle());
    EXPECT_EQ(window->GetTitle(), "DELVINGER");
    EXPECT_EQ(window->GetSize(), ivec2(960, 540));
    EXPECT_TRUE(window->IsResizable());
    EXPECT_EQ(window->GetFullscreenMode(), FullscreenMode::windowed);
    // Adaptive vsync is refused here; plain vsync is the first fallback.
    EXPECT_EQ(window->GetVSyncMode(), int(VSync::enabled));

    // The function table works: the context is a 3.2 core one or newer.
    std::string version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    EXPECT_NE(version.find("Core Profile"), std::string::npos) << version;
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // major * 10 + minor turns 3.2 into 32 and 4.6 into 46, so a single comparison checks the
    // version.
    EXPECT_GE(major * 10 + minor, 32);

    // The frame counter starts at 1, and each SwapBuffers adds 1.
    EXPECT_EQ(window->GetFrameCounter(), 1u);
    window->SwapBuffers();
    EXPECT_EQ(window->GetFrameCounter(), 2u);

    window->SetTitle("Renamed");
    EXPECT_EQ(window->GetTitle(), "Renamed");
    EXPECT_STREQ(SDL_GetWindowTitle(window->GetHandle()), "Renamed");

    // A second window is refused and the first stays as it was.
    SDL_Window *handle = window->GetHandle();
    // The second Window is a temporary whose constructor throws, so it never replaces the first.
    EXPECT_EQ(ErrorMessageOf([] {Window("Second", ivec2(100, 100), FullscreenMode::windowed, TestSupport::ProgramWindowSettings());}),
        "Attempt to create multiple windows.");
    EXPECT_EQ(Window::GetHandleOrNull(), handle);
    EXPECT_EQ(window->GetTitle(), "Renamed");

    // A copy shares the window; the last share destroys it and quits SDL.
    std::optional<Window> copy = *window;
    // Dropping the original leaves the copy, and the window is still there.
    window.reset();
    EXPECT_TRUE(Window::Exists());
    copy.reset();
    EXPECT_FALSE(Window::Exists());
    EXPECT_EQ(Window::GetHandleOrNull(), nullptr);
    // SDL_WasInit(0) returns the mask of started subsystems, so 0 shows SDL was quit with the last
    // share.
    EXPECT_EQ(SDL_WasInit(0), 0u);

    // After that, a new window may be created.
    Window again("Again", ivec2(640, 360), FullscreenMode::windowed, TestSupport::ProgramWindowSettings());
    EXPECT_EQ(again.GetSize(), ivec2(640, 360));
}

TEST(Window, SwapModeFallsBackToWhatTheDriverAccepts)
{
    Window window("Swap", ivec2(320, 200), FullscreenMode::windowed, TestSupport::ProgramWindowSettings());
    // The offscreen driver accepts the intervals 1 and 0 and refuses -1.
    struct Case {VSync requested; int stored;};
    // VSync(7) is no known mode and is stored as vsync_unknown, while adaptive falls back to
    // enabled.
    for (const Case &c : {
        Case{VSync::disabled, int(VSync::disabled)},
        Case{VSync::enabled, int(VSync::enabled)},
        Case{VSync::adaptive, int(VSync::enabled)},
        Case{VSync(7), Interface::vsync_unknown},
    })
    {
        SCOPED_TRACE(int(c.requested));
        window.SetVSync(c.requested);
        EXPECT_EQ(window.GetVSyncMode(), c.stored);
    }
}

TEST(Window, FullscreenModes)
{
    struct Case {bool fixed_size; FullscreenMode requested; FullscreenMode stored; Uint32 sdl_flag;};
    for (const Case &c : {
        Case{false, FullscreenMode::desktop, FullscreenMode::desktop, SDL_WINDOW_FULLSCREEN_DESKTOP},
        Case{false, FullscreenMode::fullscreen, FullscreenMode::fullscreen, SDL_WINDOW_FULLSCREEN},
        // A window that is not resizable never uses desktop fullscreen.
        Case{true, FullscreenMode::desktop, FullscreenMode::fullscreen, SDL_WINDOW_FULLSCREEN},
    })
    {
        SCOPED_TRACE(testing::Message() << "fixed " << c.fixed_size << ", mode " << int(c.requested));
        WindowSettings settings = TestSupport::ProgramWindowSettings();
        settings.fixed_size = c.fixed_size;
        {
            Window window("Modes", ivec2(800, 600), FullscreenMode::windowed, settings);
            EXPECT_EQ(window.IsResizable(), !c.fixed_size);
            window.SetFullscreenMode(c.requested);
            EXPECT_EQ(window.GetFullscreenMode(), c.stored);
            // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so masking
            // with it gives the whole flag for desktop mode and only SDL_WINDOW_FULLSCREEN for
            // exclusive mode.
            EXPECT_EQ(SDL_GetWindowFlags(window.GetHandle()) & SDL_WINDOW_FULLSCREEN_DESKTOP, c.sdl_flag);
            window.SetFullscreenMode(FullscreenMode::windowed);
            EXPECT_EQ(window.GetFullscreenMode(), FullscreenMode::windowed);
            EXPECT_EQ(SDL_GetWindowFlags(window.GetHandle()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
        }
        {
            // Created in the mode: the size is read back after the switch.
            Window window("Modes", ivec2(800, 600), c.requested, settings);
            EXPECT_EQ(window.GetFullscreenMode(), c.stored);
            int w = 0, h = 0;
            SDL_GetWindowSize(window.GetHandle(), &w, &h);
            // After switching at creation, GetSize agrees with the size SDL reports, not with the
            // 800 by 600 that was asked for.
            EXPECT_EQ(window.GetSize(), ivec2(w, h));
        }
    }
}

TEST(Window, DescribesTheRequestedContext)
{
    // Describe names only the fields that were changed, so msaa 1 adds nothing while 4 adds "4x
    // MSAA". Only the bit depths that were set are listed, as in "g=6 stencil=1".
    struct Case {std::string expected; void (*change)(WindowSettings &);};
    for (const Case &c : {
        Case{"Any OpenGL version (core)", [](WindowSettings &) {}},
        Case{"OpenGL 3.2 (core)", [](WindowSettings &s) {s.gl_major = 3; s.gl_minor = 2;}},
        Case{"OpenGL 0.1 (compatibility)", [](WindowSettings &s) {s.gl_minor = 1; s.gl_profile = Interface::GlProfile::compatibility;}},
        Case{"OpenGL 2.0 ES, debug mode, forward compatibility enabled, hardware acceleration enabled, 4x MSAA",
            [](WindowSettings &s) {s.gl_major = 2; s.gl_profile = Interface::GlProfile::es; s.gl_debug = true;
                s.forward_compatibility = true; s.hw_accelerated = Interface::HwAcceleration::enabled; s.msaa = 4;}},
        Case{"Any OpenGL version (core), hardware acceleration disabled",
            [](WindowSettings &s) {s.hw_accelerated = Interface::HwAcceleration::disabled; s.msaa = 1;}},
        Case{"Any OpenGL version (core), bits per pixel: r=8 g=8 b=8 a=8 depth=24 stencil=8",
            [](WindowSettings &s) {s.color_bits_r = s.color_bits_g = s.color_bits_b = s.color_bits_a = 8; s.depth_bits = 24; s.stencil_bits = 8;}},
        Case{"Any OpenGL version (core), bits per pixel: g=6 stencil=1",
            [](WindowSettings &s) {s.color_bits_g = 6; s.stencil_bits = 1;}},
    })
    {
        // Plain default settings are used, so each case shows only its own changes.
        WindowSettings settings;
        c.change(settings);
        EXPECT_EQ(settings.Describe(), c.expected);
    }
}

TEST(Window, CreationFailuresExplainAndUndoEverything)
{
    struct Case {const char *scenario; std::string out;};
    // Each child prints the window state after the failure, and all zeros show that everything was
    // undone. In the context case the child then creates a window successfully, and functions
    // reads 1 again.
    for (const Case &c : {
        Case{"window_without_opengl_driver",
            "Unable to create a window with following properties:\nOpenGL 3.2 (core)" + advice + "\n"
            "exists 0, handle 0, SDL 0, functions 0\n"},
        Case{"window_with_unavailable_context",
            "Unable to create an OpenGL context with following properties:\nOpenGL 9.9 (core)" + advice + "\n"
            "exists 0, handle 0, SDL 0, functions 0\n"
            "then created, functions 1\n"},
    })
    {
        SCOPED_TRACE(c.scenario);
        auto result = TestSupport::RunScenario(c.scenario);
        ASSERT_FALSE(result.timed_out);
        EXPECT_TRUE(result.exited);
        // Status 0 means the child caught the failure and finished normally.
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
    }
}

TEST(Window, IsTheParentOfTheFatalErrorBox)
{
    auto result = TestSupport::RunScenario("hard_error_with_window");
    ASSERT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    // The child exits with status 1. The message box cannot open here, so its text is printed to
    // the error stream.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Unable to show a message box! Printing the content instead:\n### Error ###\nError: Lost the worm.\n");
}

TEST(GlLoader, DebugCheckByDefaultPrintsAndTerminates)
{
    auto result = TestSupport::RunScenario("gl_debug_check_defaults");
    ASSERT_FALSE(result.timed_out);
    const std::string rule(50, '#');
    EXPECT_EQ(result.out, "\n" + rule + "\nOPENGL ERROR: invalid operation\n" + rule + "\n");
    // The child either did not exit normally or exited with a nonzero status; both count as
    // terminating.
    EXPECT_FALSE(result.exited && result.status == 0);
}
