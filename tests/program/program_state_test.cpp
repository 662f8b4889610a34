#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <AL/al.h>
#include <SDL2/SDL.h>

#include "audio/buffer.h"
#include "audio/context.h"
#include "audio/playing_sources.h"
#include "audio/sound.h"
#include "foundation/reflection.h"
#include "foundation/str.h"
#include "graphics/adaptive_viewport.h"
#include "graphics/binding_cache.h"
#include "graphics/dummy_vertex_array.h"
#include "graphics/mouse_matrix.h"
#include "interface/mouse.h"
#include "interface/window.h"
#include "program/program_state.h"
#include "tests/support/child_process.h"
#include "tests/support/error_message.h"
#include "tests/support/test_window.h"

namespace LoopTest
{
    using GameUtils::State::NextStateRequest;

    std::vector<std::string> log;

    // Logs what the loop does with it, and what the window and viewport looked like when it ticked.
    struct Watched : GameUtils::State::BasicState
    {
        Watched() {log.push_back(Str("built in tick ", Interface::Window::Get().GetTickCounter()));}
        ~Watched() override {log.push_back("destroyed");}
        void Init(const std::string &params) override {log.push_back("Init(" + params + ")");}
        void Tick(NextStateRequest &next) override
        {
            log.push_back(Str("Tick ", Interface::Window::Get().GetTickCounter()));
            if (next_name)
                next.Set(next_name, "");
        }
        void Render() override {log.push_back("Render");}

        static inline const char *next_name = nullptr; // What the next Tick asks for.
    };
}
REFL_REGISTER_POLYMORPHIC(GameUtils::State::BasicState, LoopTest::Watched)

namespace
{
    using Interface::FullscreenMode;
    using Interface::VSync;

    void PushKey(int scancode, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_Scancode(scancode);
        SDL_PushEvent(&event);
    }

    constexpr int left_alt = 226, right_alt = 230, enter = 40;

    // The program's window (960x540, resizable), with the objects the loop works with.
    class Loop : public testing::Test
    {
      protected:
        Interface::Window window{"DELVINGER", ivec2(960, 540), FullscreenMode::windowed, TestSupport::ProgramWindowSettings()};
        bool cache_reset = (Graphics::BindingCache::Current() = {}, true);
        Graphics::DummyVertexArray vertex_array;
        Graphics::ShaderConfig shader_config{150};
        Graphics::AdaptiveViewport viewport{shader_config, ivec2(480, 270)};
        Mouse mouse;
        ProgramState program{viewport, mouse};

        void SetUp() override
        {
            LoopTest::log.clear();
            LoopTest::Watched::next_name = nullptr;
        }
    };
}

TEST_F(Loop, TheFirstTickSizesViewportMouseAndOpenGLBeforeTheStateTicks)
{
    // Desktop fullscreen on the offscreen driver makes the window 1024x768; SDL reports it as an event.
    window.SetFullscreenMode(FullscreenMode::desktop);
    program.NextState().Set("Watched", "first");
    program.Tick();

    EXPECT_EQ(window.GetSize(), ivec2(1024, 768));
    const Graphics::AdaptiveViewport::Data &data = viewport.GetData();
    EXPECT_EQ(data.window_size, ivec2(1024, 768));
    EXPECT_EQ(data.final_size, ivec2(1024, 576));
    EXPECT_EQ(data.offset, ivec2(0, 96));

    GLint gl_viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, gl_viewport);
    EXPECT_EQ(ivec4(gl_viewport[0], gl_viewport[1], gl_viewport[2], gl_viewport[3]), ivec4(0, 0, 1024, 768));

    // The mouse maps the window's centre to the logical screen's centre.
    Mouse expected;
    SetMouseMatrix(expected, viewport);
    EXPECT_EQ(mouse.matrix, expected.matrix);
    EXPECT_NE(mouse.matrix, Mouse().matrix);

    // The request was applied after the pump (tick 2 is the first), then the new state ticked in the same tick.
    EXPECT_EQ(LoopTest::log, (std::vector<std::string>{"built in tick 2", "Init(first)", "Tick 2"}));
    EXPECT_FALSE(program.NextState().pending);
}

TEST_F(Loop, ARequestMadeInATickIsAppliedAtTheStartOfTheNext)
{
    program.NextState().Set("Watched", "");
    program.Tick();
    LoopTest::Watched::next_name = "Watched";
    program.Tick();
    LoopTest::Watched::next_name = nullptr;
    EXPECT_TRUE(program.NextState().pending);
    program.Render();
    program.Tick();
    EXPECT_EQ(LoopTest::log, (std::vector<std::string>{
        "built in tick 2", "Init()", "Tick 2",
        "Tick 3", // Asks for the next state and finishes its tick...
        "Render", // ...and is drawn once more.
        "built in tick 4", "Init()", "destroyed", "Tick 4"}));
}

TEST_F(Loop, AltEnterSwitchesBetweenWindowedAndDesktopFullscreen)
{
    struct Step
    {
        std::vector<std::pair<int, bool>> keys; // Pushed before the tick, in order.
        FullscreenMode before;
        FullscreenMode after;
    };
    const Step steps[] = {
        {{{enter, true}, {enter, false}}, FullscreenMode::windowed, FullscreenMode::windowed}, // Enter alone.
        {{{left_alt, true}}, FullscreenMode::windowed, FullscreenMode::windowed},               // Alt alone.
        {{{enter, true}}, FullscreenMode::windowed, FullscreenMode::desktop},                   // Enter while Alt is held.
        {{}, FullscreenMode::desktop, FullscreenMode::desktop},                                 // Both held: once per press.
        {{{enter, false}, {enter, true}}, FullscreenMode::desktop, FullscreenMode::windowed},
        {{{left_alt, false}, {enter, false}, {right_alt, true}, {enter, true}}, FullscreenMode::windowed, FullscreenMode::desktop},
        {{{right_alt, false}, {enter, false}}, FullscreenMode::desktop, FullscreenMode::desktop},
        {{{enter, true}}, FullscreenMode::desktop, FullscreenMode::desktop},                    // Alt was released.
    };
    program.Tick(); // The first tick's resize.
    for (std::size_t i = 0; i < std::size(steps); i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(window.GetFullscreenMode(), steps[i].before);
        for (auto [key, down] : steps[i].keys)
            PushKey(key, down);
        program.Tick();
        EXPECT_EQ(window.GetFullscreenMode(), steps[i].after);
    }

    // From exclusive fullscreen it goes to windowed.
    window.SetFullscreenMode(FullscreenMode::fullscreen);
    ASSERT_EQ(window.GetFullscreenMode(), FullscreenMode::fullscreen);
    PushKey(left_alt, true);
    PushKey(enter, false);
    PushKey(enter, true);
    program.Tick();
    EXPECT_EQ(window.GetFullscreenMode(), FullscreenMode::windowed);
}

TEST_F(Loop, RenderDrawsTheStateThenReportsAPendingOpenGLError)
{
    viewport.Update(); // As the entry function does before the first frame.
    program.Render(); // Without a state: nothing but the viewport's passes.
    program.NextState().Set("Watched", "");
    program.Tick();
    std::uint64_t frames = window.GetFrameCounter();
    program.Render();
    EXPECT_EQ(window.GetFrameCounter(), frames + 1);

    glEnable(0xFFFF); // Not a capability: GL_INVALID_ENUM.
    EXPECT_EQ(TestSupport::ErrorMessageOf([&] {program.Render();}), "OpenGL error: Invalid enum.");
    EXPECT_EQ(LoopTest::log.back(), "Render");
    // The check read the error: the next frame is clean again.
    EXPECT_EQ(TestSupport::ErrorMessageOf([&] {program.Render();}), "(no error)");
}

TEST_F(Loop, TheFrameRateIsCappedUnlessVsyncIsKnownToBeOn)
{
    // Adaptive vsync is refused here and falls back to plain vsync: the display paces the frames.
    EXPECT_EQ(window.GetVSyncMode(), int(VSync::enabled));
    EXPECT_EQ(program.GetFrameRateCap(), 0);
    struct Case {VSync requested; int obtained; int cap;};
    for (const Case &c : {
        Case{VSync::disabled, int(VSync::disabled), 60},
        Case{VSync::adaptive, int(VSync::enabled), 0},
        // No swap interval obtained, as on an X server that refuses them all: nothing is known to pace the frames.
        Case{VSync(7), Interface::vsync_unknown, 60},
        Case{VSync::enabled, int(VSync::enabled), 0},
    })
    {
        SCOPED_TRACE(int(c.requested));
        window.SetVSync(c.requested);
        ASSERT_EQ(window.GetVSyncMode(), c.obtained);
        EXPECT_EQ(program.GetFrameRateCap(), c.cap);
    }

    EXPECT_EQ(program.GetBusyWaitMargin(), 1);
    EXPECT_EQ(program.GetTickStabilizer()->tick_count, 0u);
}

TEST(LoopPacing, WithoutAWindowTheFrameRateIsCapped)
{
    // Nothing paces the swaps of a window that is gone: an uncapped loop would keep a core busy.
    Mouse mouse;
    std::optional<ProgramState> program;
    {
        Interface::Window window{"DELVINGER", ivec2(960, 540), FullscreenMode::windowed, TestSupport::ProgramWindowSettings()};
        Graphics::BindingCache::Current() = {};
        Graphics::DummyVertexArray vertex_array;
        Graphics::ShaderConfig shader_config{150};
        Graphics::AdaptiveViewport viewport{shader_config, ivec2(480, 270)};
        program.emplace(viewport, mouse);
        ASSERT_EQ(program->GetFrameRateCap(), 0);
    }
    // The program state still refers to the viewport, gone with its window; the cap reads neither.
    ASSERT_FALSE(Interface::Window::Exists());
    EXPECT_EQ(program->GetFrameRateCap(), 60);
}

TEST(LoopPacing, AdaptiveVsyncObtainedLeavesThePacingToTheDisplay)
{
    // No driver here grants adaptive vsync: the helper stands in for one that does.
    TestSupport::ChildResult result = TestSupport::RunScenario("adaptive_vsync_granted");
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, Str("swap mode ", int(VSync::adaptive), ", frame rate cap 0\n"));
    EXPECT_EQ(result.err, "");
}

TEST_F(Loop, EveryTickReleasesTheSoundsThatHaveFinished)
{
    // Without this, long play would use up the device's sources and the effects would fall silent.
    Audio::Context::Attributes no_attributes;
    Audio::Context context{no_attributes};
    Audio::Sound sound;
    sound.pcm.assign(2205, 0x80);
    sound.sample_rate = 22050;
    Audio::Buffer buffer(sound);
    PlayingSources &playing = GlobalPlayingSources();
    playing.clear();

    std::shared_ptr<Audio::Source> looping = CreateSource(playing, buffer);
    looping->SetLooping(true);
    looping->Play();
    std::weak_ptr<Audio::Source> finished = CreateSource(playing, buffer);
    finished.lock()->Play();
    alSourceStop(finished.lock()->Name());
    std::shared_ptr<Audio::Source> paused = CreateSource(playing, buffer);
    paused->Play();
    paused->Pause();
    ASSERT_EQ(playing.size(), 3u);

    program.Tick();
    EXPECT_EQ(playing, (PlayingSources{looping, paused}));
    EXPECT_TRUE(finished.expired());

    alSourceStop(looping->Name());
    program.Tick();
    EXPECT_EQ(playing, PlayingSources{paused});

    // The sources go before their buffer, and all of them before the device.
    playing.clear();
    looping.reset();
    paused.reset();
}

TEST(LoopExit, AQuitEventEndsTheProcessWithStatusZeroBeforeAnyStateIsBuilt)
{
    TestSupport::ChildResult result = TestSupport::RunScenario("quit_event_ends_the_loop_before_the_state");
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}
