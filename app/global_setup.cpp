#include "app/global_setup.h"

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
