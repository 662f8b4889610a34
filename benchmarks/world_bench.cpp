// A full-size level's world, ticked and drawn with the game's engine objects: one tick against its budget of 1% of a
// 60 Hz frame, and one frame's drawing queued on the renderer against 10% of it. The window is an offscreen one
// (llvmpipe) and the sound device the null one (benchmarks/headless.h).
#include <memory>
#include <stdexcept>
#include <string>

#include "audio/playing_sources.h"
#include "audio/sound_effects.h"
#include "benchmarks/comparison.h"
#include "benchmarks/full_size_level.h"
#include "benchmarks/headless.h"
#include "benchmarks/temp_folder.h"
#include "foundation/random.h"
#include "game/atlas_images.h"
#include "game/engine_startup.h"
#include "game/hud_buttons.h"
#include "game/level_start.h"
#include "game/world.h"
#include "graphics/gl_state.h"
#include "interface/input_table.h"
#include "program/tick_rate.h"

namespace
{
    // A frame at the tick rate.
    constexpr double frame_seconds = 1.0 / Program::ticks_per_second;
    // A level's first 20 seconds, then it starts again.
    constexpr int ticks_per_level = 20 * Program::ticks_per_second;
    // Room for a whole frame, so that queueing one never draws part of it on the way.
    constexpr int queue_triangles = 1 << 16;

    const std::string assets = DELVINGER_SOURCE_DIR "/assets";

    // The engine objects as the program's start-up builds them, the input and mouse a tick reads, and the level.
    struct Scene
    {
        bool drivers_chosen = [] {Bench::ChooseHeadlessDrivers(); return true;}();
        Bench::TempFolder cache; // For the atlas's cache files, so that the game's own stay as they are.
        EngineStartup engine{{.assets = assets, .atlas_cache = cache.Path().string(), .renderer_triangles = queue_triangles}};
        Interface::InputTable input;
        Interface::ScopedInputSource input_scope{input};
        Map level = [] {Bench::LevelFolder folder; return Map(0);}();

        Scene()
        {
            // Frames are drawn as fast as they come, on any driver.
            engine.window.SetVSync(Interface::VSync::disabled);
            Graphics::EnablePremultipliedBlending();
            AtlasImages::Global().Load(engine.atlas, ".png");
            LoadSounds(assets + "/sounds/", 1, Audio::Format::wav);
            RandomGenerator().seed(1);
        }

        // The level as the game screen starts it, then let go at the faster of the two speeds.
        void Start(World &world) const
        {
            StartLevel(world, level);
            HudButtons::PlayPause().checked = false;
            HudButtons::GameSpeed().checked = false;
        }

        // One tick of the program's game screen: the tick's input, the world, then the finished sounds released.
        void Tick(World &world)
        {
            input.NextTick();
            world.Tick();
            CleanupSources(GlobalPlayingSources());
        }
    };

    // Built at the first use and kept for the run; when it cannot be built, the benchmark is skipped with the error
    // and the result is null.
    Scene *SceneFor(benchmark::State &state)
    {
        static std::string error;
        static const std::unique_ptr<Scene> scene = []() -> std::unique_ptr<Scene>
        {
            try
            {
                return std::make_unique<Scene>();
            }
            catch (const std::exception &e)
            {
                error = e.what();
                return nullptr;
            }
        }();
        if (!scene)
            state.SkipWithError(error.c_str());
        return scene.get();
    }

    // Ticks a world through its level, starting it again after `ticks_per_level` or when it would change levels.
    class LevelRun
    {
        Scene &scene;
        int ticks = 0;

      public:
        World world;

        explicit LevelRun(Scene &scene) : scene(scene) {scene.Start(world);}

        // Returns whether the level started again before the tick.
        bool Tick()
        {
            bool restart = ticks == ticks_per_level || world.LevelChangePending();
            if (restart)
            {
                scene.Start(world);
                ticks = 0;
            }
            scene.Tick(world);
            ticks++;
            return restart;
        }
    };

    void WorldTick(benchmark::State &state)
    {
        Scene *scene = SceneFor(state);
        if (!scene)
            return;
        LevelRun run(*scene);
        std::uint64_t steps = 0;
        std::size_t particles = 0;
        for (auto _ : state)
        {
            std::uint64_t before = run.world.map.steps;
            if (run.Tick())
                before = 0;
            steps += run.world.map.steps - before;
            particles += run.world.particles.size();
        }
        state.SetItemsProcessed(std::int64_t(steps));
        state.counters["particles"] = double(particles) / double(state.iterations());
    }

    // A frame of a level some seconds in, so that the worm has dug, the bugs walk and particles fly.
    void WorldFrame(benchmark::State &state, bool draw)
    {
        Scene *scene = SceneFor(state);
        if (!scene)
            return;
        LevelRun run(*scene);
        for (int tick = 0; tick < 300; tick++)
            run.Tick();
        Renderer::Data &queue = *scene->engine.renderer.GetData();
        queue.count = 0;
        int triangles = 0;
        for (auto _ : state)
        {
            run.world.Render();
            triangles = queue.count;
            if (draw)
            {
                scene->engine.renderer.Finish();
                scene->engine.window.SwapBuffers();
            }
            else
            {
                // Queue only: what was queued is dropped.
                benchmark::DoNotOptimize(queue.vertices.data());
                queue.count = 0;
            }
        }
        state.counters["triangles"] = triangles;
    }

    BENCHMARK(WorldTick)->Name("world/tick")->Unit(benchmark::kMicrosecond);
    BENCHMARK_CAPTURE(WorldFrame, queued, false)->Name("world/frame_queued")->Unit(benchmark::kMicrosecond);
    BENCHMARK_CAPTURE(WorldFrame, drawn, true)->Name("world/frame_drawn")->Unit(benchmark::kMicrosecond);

    [[maybe_unused]] const bool compared = []
    {
        Bench::Compare({
            .title = "A full-size level's world tick: 40×20 cells, a worm of 20, ten bugs, particles (simulation steps)",
            .subject = "world/tick",
            .references = {{"1% of a 60 Hz frame:", "", frame_seconds / 100}},
            .target = 1,
        });
        Bench::Compare({
            .title = "One frame of that level queued on the renderer",
            .subject = "world/frame_queued",
            .references = {{"10% of a 60 Hz frame:", "", frame_seconds / 10}},
            .target = 1,
        });
        Bench::Compare({
            .title = "The same frame queued and drawn on the offscreen context (llvmpipe), swap included",
            .subject = "world/frame_drawn",
            .references = {{"10% of a 60 Hz frame:", "", frame_seconds / 10}},
        });
        return true;
    }();
}
