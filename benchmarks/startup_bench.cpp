// Whole-process start-up, in real time: from starting the game's executable to its first presented menu frame, with
// the atlas cache missing (cold) and present (warm), against a bare program that only opens SDL, a window with an
// OpenGL 3.2 core context and an OpenAL device and presents one frame. Each runs in a temporary folder that holds
// the game's assets, under the headless drivers.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "benchmarks/comparison.h"
#include "benchmarks/headless.h"
#include "benchmarks/temp_folder.h"

extern char **environ;

namespace
{
    constexpr const char *presented = "presented\n";

    // A temporary folder whose "assets" links to everything in the game's assets but the atlas cache.
    class GameFolder
    {
        Bench::TempFolder folder;
        std::filesystem::path path = folder.Path();

      public:
        GameFolder()
        {
            std::filesystem::create_directory(path / "assets");
            for (const auto &entry : std::filesystem::directory_iterator(DELVINGER_SOURCE_DIR "/assets"))
            {
                std::string file = entry.path().filename().string();
                if (file != "atlas.png" && file != "atlas.refl")
                    std::filesystem::create_symlink(entry.path(), path / "assets" / file);
            }
        }
        [[nodiscard]] std::string Path() const {return path.string();}
        void RemoveAtlasCache() const
        {
            std::filesystem::remove(path / "assets/atlas.png");
            std::filesystem::remove(path / "assets/atlas.refl");
        }
    };

    // Starts `program` in `folder` and returns the seconds until it says it presented its frame, then waits for its
    // end. A program that ends without saying so is an error.
    double SecondsToFirstFrame(const char *program, const std::string &folder)
    {
        int pipe_ends[2];
        if (pipe2(pipe_ends, O_CLOEXEC) != 0)
            throw std::runtime_error("Unable to make a pipe.");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        char *argv[] = {const_cast<char *>(program), nullptr};

        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int spawn_error = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipe_ends[1]);
        std::string said;
        char buffer[64];
        ssize_t count = 0;
        while (!spawn_error && said.find('\n') == std::string::npos && (count = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
            said.append(buffer, std::size_t(count));
        auto end = std::chrono::steady_clock::now();
        close(pipe_ends[0]);

        if (spawn_error)
            throw std::runtime_error(fmt::format("Unable to start {}.", program));
        int status = 0;
        waitpid(pid, &status, 0);
        if (said != presented)
            throw std::runtime_error(fmt::format("{} ended without presenting a frame (wait status {}).", program, status));
        return std::chrono::duration<double>(end - start).count();
    }

    enum class Cache {kept, removed};

    void Startup(benchmark::State &state, const char *program, Cache cache)
    {
        Bench::ChooseHeadlessDrivers();
        try
        {
            GameFolder folder;
            // The first start leaves the cache that the warm starts find.
            SecondsToFirstFrame(program, folder.Path());
            for (auto _ : state)
            {
                if (cache == Cache::removed)
                    folder.RemoveAtlasCache();
                state.SetIterationTime(SecondsToFirstFrame(program, folder.Path()));
            }
        }
        catch (const std::exception &e)
        {
            state.SkipWithError(e.what());
        }
    }

    constexpr int starts_per_repetition = 3;

    BENCHMARK_CAPTURE(Startup, bare, BARE_FIRST_FRAME, Cache::kept)->Name("startup/bare")
        ->UseManualTime()->Iterations(starts_per_repetition)->Unit(benchmark::kMillisecond);
    BENCHMARK_CAPTURE(Startup, warm, GAME_FIRST_FRAME, Cache::kept)->Name("startup/game_warm")
        ->UseManualTime()->Iterations(starts_per_repetition)->Unit(benchmark::kMillisecond);
    BENCHMARK_CAPTURE(Startup, cold, GAME_FIRST_FRAME, Cache::removed)->Name("startup/game_cold")
        ->UseManualTime()->Iterations(starts_per_repetition)->Unit(benchmark::kMillisecond);

    [[maybe_unused]] const bool compared = []
    {
        Bench::Compare({
            .title = "Start-up to the first menu frame, warm (real time)",
            .subject = "startup/game_warm",
            .references = {{"a bare SDL, OpenGL 3.2 core and OpenAL program, one frame", "startup/bare"}},
            .target = 1 / 1.5,
        });
        Bench::Compare({
            .title = "Start-up to the first menu frame, cold: no atlas cache (real time)",
            .subject = "startup/game_cold",
            .references = {{"the same bare program", "startup/bare"}},
            .target = 1 / 2.0,
        });
        return true;
    }();
}
