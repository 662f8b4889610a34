// The real game left alone on its menu under an X server of its own, which refuses every swap interval: with nothing
// known to pace its frames, the loop must pace them itself instead of drawing as fast as it can. Its processor time
// is read from the system, which counts it the same on a busy machine and a quiet one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>


#include "tests/support/child_process.h"
#include "tests/support/process_stat.h"
#include "tests/support/repository.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_server.h"

namespace
{
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;

    using TestSupport::repository;

    // Whether a screenshot shows some of the menu's green title.
    bool ShowsTheMenuTitle(const std::string &screenshot)
    {
        int green = 0;
        for (std::size_t i = 0; i + 2 < screenshot.size(); i += 3)
        {
            const int r = std::uint8_t(screenshot[i]), g = std::uint8_t(screenshot[i + 1]), b = std::uint8_t(screenshot[i + 2]);
            green += std::abs(r - 109) <= 24 && std::abs(g - 212) <= 24 && std::abs(b - 12) <= 24;
        }
        return green > 20;
    }
}

TEST(PlayedGame, TheIdleMenuPacesItsFramesWhenVsyncIsRefused)
{
    // The game's smallest window: each frame costs little, so a paced loop leaves its core mostly idle.
    TestSupport::XServer x(ivec2(480, 270));
    TestSupport::TempDir dir;
    fs::copy(repository / "assets", dir.Path() / "assets", fs::copy_options::recursive);
    TestSupport::RunningProgram game(DELVINGER_GAME, {},
        // llvmpipe draws in the game's own thread: a loop that never waits then keeps exactly one core busy.
        {x.DisplayVariable(), "SDL_VIDEODRIVER=x11", "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0", "LP_NUM_THREADS=0"},
        dir.Path() / "game", dir.Path().string());
    (void)x.FindWindow("DELVINGER", 90s, &game);

    // The start-up, which may build the atlas, is over once the menu shows.
    const Clock::time_point deadline = Clock::now() + 90s;
    while (!ShowsTheMenuTitle(x.Screenshot()))
    {
        ASSERT_LT(Clock::now(), deadline) << "the menu did not show: " << game.Err();
        std::this_thread::sleep_for(200ms);
    }
    // The first frames after the start-up cost more (the driver compiles its shaders as they are first used), and
    // on a busy machine a stretch may be longer or shorter than the rest: the middle one of a few stretches is the
    // menu at rest.
    std::this_thread::sleep_for(2s);
    constexpr int stretch_count = 9;
    std::vector<double> stretches;
    for (int stretch = 0; stretch < stretch_count; stretch++)
    {
        const auto processor_before = TestSupport::ReadProcessStat(game.Pid()).value().processor_time;
        const Clock::time_point wall_before = Clock::now();
        std::this_thread::sleep_for(2s);
        const auto processor_after = TestSupport::ReadProcessStat(game.Pid()).value().processor_time;
        const std::chrono::duration<double> wall = Clock::now() - wall_before;
        stretches.push_back((processor_after - processor_before) / wall);
    }
    const auto middle = stretches.begin() + stretch_count / 2;
    std::nth_element(stretches.begin(), middle, stretches.end());
    const double cores = *middle;
    // Drawing as fast as it can, the sanitized build kept its one core busy: 0.93 to 0.95 in the middle stretch, its
    // stretches from 0.76 to 1.02. Paced to 60 frames a second: 0.47 in the middle, its stretches from 0.32 to
    // 0.71. Both with load averages of 20 to 35 on 8 cores.
    EXPECT_LT(cores, 0.75) << "cores in use by the menu at rest";

    game.Signal(SIGTERM);
    const std::optional<TestSupport::ProgramEnd> end = game.WaitForEnd(30s);
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->exited);
    EXPECT_EQ(end->status, 0);
}
