// GlobalSetup: the program's engine objects, built before `main` in a fixed order (each one may use those before
// it) and destroyed at exit in the reverse order. The game reaches the renderer, font, atlas and mouse record
// through `Engine`, which the setup provides them to once all are built; the entry function reaches the rest here.
//
// In order: the window, the dummy vertex array, the audio context, the playing sources, the shader settings, the
// font file, the font, the texture atlas (with the font's glyphs drawn into it), the main texture, the viewport,
// the renderer, the mouse record and the random generator's seed.
#pragma once

struct Mouse;

namespace Graphics
{
    class AdaptiveViewport;
}

namespace GlobalSetup
{
    [[nodiscard]] Graphics::AdaptiveViewport &Viewport();
    [[nodiscard]] Mouse &MouseRecord();
}
