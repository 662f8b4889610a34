// GlobalSetup: the program's engine objects (EngineStartup), built in static storage before `main` in their fixed
// order and destroyed at exit in the reverse order, then the random generator's seed. The game reaches the renderer,
// font, atlas and mouse record through `Engine`; the entry function reaches the viewport and the mouse record here.
#pragma once

class ProgramState;
struct Mouse;

namespace Graphics
{
    class AdaptiveViewport;
}

namespace GlobalSetup
{
    [[nodiscard]] Graphics::AdaptiveViewport &Viewport();
    [[nodiscard]] Mouse &MouseRecord();

    // What the entry function does before the first frame: `ProgramState::Init`, then the viewport fitted to the
    // window and the mouse matrix set from it. `program` works with `Viewport()` and `MouseRecord()`.
    void Prepare(ProgramState &program);
}
