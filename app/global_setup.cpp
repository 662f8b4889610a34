#include "app/global_setup.h"

#include <malloc.h>

#include <climits>
#include <cstdint>
#include <random>

#include "foundation/error.h"
#include "foundation/random.h"
#include "game/engine_startup.h"
#include "graphics/mouse_matrix.h"
#include "program/program_state.h"

// Hybrid-graphics drivers look these up in the executable and then run it on the high-performance card.
extern "C"
{
    [[gnu::visibility("default")]] std::int32_t NvOptimusEnablement = 1;
    [[gnu::visibility("default")]] std::int32_t AmdPowerXpressRequestHighPerformance = 1;
}

namespace
{
    // The allocator's policy, set before the start-up makes its first thread: one heap for every thread, large
    // blocks from it too, and freed memory kept. The memory the start-up's thread frees after decoding the atlas is
    // then reused by the driver's shader compilation and texture upload on the main thread instead of fresh pages,
    // each of which costs a page fault (slow on virtual machines). A game's heap peaks at its start anyway.
    [[maybe_unused]] const bool allocator_policy = []
    {
        constexpr int one_heap = 1;
        constexpr int largest_threshold = 32 * 1024 * 1024; // The highest glibc accepts on 64-bit systems.
        mallopt(M_ARENA_MAX, one_heap);
        mallopt(M_MMAP_THRESHOLD, largest_threshold);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
        return true;
    }();

    // Its destructor is registered to run at exit once it is built, and it destroys its objects in the reverse order
    // of their construction. An error in any step reaches the terminate handler, which reports it and exits; the
    // steps built by then are destroyed first.
    EngineStartup engine;

    // The last step: the random generator's seed.
    [[maybe_unused]] const bool seeded = []
    {
        RandomGenerator().seed(std::random_device("default")());
        return true;
    }();
}

namespace GlobalSetup
{
    Graphics::AdaptiveViewport &Viewport() {return engine.viewport;}
    Mouse &MouseRecord() {return engine.mouse;}

    void Prepare(ProgramState &program)
    {
        program.Init();
        engine.viewport.Update();
        SetMouseMatrix(engine.mouse, engine.viewport);
    }
}
