// EngineStartup: the engine objects the game runs on, built in one fixed order in which each may use those before
// it, and destroyed in the reverse order: the window (refused when SDL fell back, unasked, to a video driver that
// shows nothing), the dummy vertex array, the audio context, the playing sources, the shader settings, the font file,
// the font, the texture atlas with the font's glyphs drawn into it, the main texture, the viewport, the renderer and
// the mouse record. The game builds one in static storage before `main` (app/global_setup.cpp); level-check and the
// benchmarks build the same sequence as a local object.
//
// Once the audio device stands, the game's own work begins: the driver's shader compilation, textures and first
// draw allocate about 15 MB on the main thread, and on virtual machines each fresh 4 KB page costs a slow page fault.
// So the heap's next stretch is asked to be backed by transparent huge pages where the system offers them (one fault
// per 2 MB); the window and the audio device, which a bare program makes too, keep the system's default.
//
// The font file, the font and the atlas call neither SDL nor OpenGL nor OpenAL: they are read, decoded (or packed
// anew) and drawn on a thread of their own while the audio device is created, and taken over when the sequence
// reaches them. The thread starts only once the window exists: SDL's start may fork (D-Bus starts its session bus
// that way when none is running), and a child forked while the thread holds a lock, such as the allocator's, would
// wait for it for ever and never start what it was forked for. A failure among them surfaces there, after the steps before them succeeded, as if they
// had run in their place; a failure of an earlier step surfaces first, and what the thread made is dropped.
#pragma once

#include <future>
#include <string>

#include "audio/context.h"
#include "audio/playing_sources.h"
#include "game/engine.h"
#include "graphics/adaptive_viewport.h"
#include "graphics/dummy_vertex_array.h"
#include "graphics/font.h"
#include "graphics/font_file.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "graphics/texture.h"
#include "graphics/texture_atlas.h"
#include "interface/mouse.h"
#include "interface/window.h"

class EngineStartup
{
  public:
    // Where the game's files are, and how much the renderer queues before it draws.
    struct Settings
    {
        // Holds the font file "Murkle15.ttf" and the atlas's source images, "_images".
        std::string assets = "assets";
        // Where the packed atlas is cached, as "atlas.png" and "atlas.refl".
        std::string atlas_cache = "assets";
        int renderer_triangles = 8192;
    };

  private:
    // Empties the program's list of playing sources when the start-up's objects go, while the audio context still
    // lives: OpenAL deletes a source only within its context.
    class PlayingSourcesRelease
    {
        PlayingSources &list = GlobalPlayingSources();

      public:
        PlayingSourcesRelease() = default;
        PlayingSourcesRelease(const PlayingSourcesRelease &) = delete;
        PlayingSourcesRelease &operator=(const PlayingSourcesRelease &) = delete;
        ~PlayingSourcesRelease() {list.clear();}
    };

    // What the thread makes.
    struct PreparedAssets
    {
        Graphics::FontFile font_file;
        Graphics::Font font;
        Graphics::TextureAtlas atlas;
    };
    static PreparedAssets PrepareAssets(const Settings &settings);

  public:
    Interface::Window window;

  private:
    // Started once the window exists; its result is taken once, when the font file's turn comes.
    std::future<PreparedAssets> preparing;

  public:
    Graphics::DummyVertexArray dummy_vertex_array;
    Audio::Context audio_context;
    PlayingSourcesRelease playing_sources;

  private:
    // Not a resource: made only for what its making does to the heap (see `HugePageHeap` in the source).
    struct HugePageHeap
    {
        HugePageHeap();
    };
    HugePageHeap huge_page_heap;

  public:
    Graphics::ShaderConfig shader_config;

  private:
    PreparedAssets prepared; // Moved into the three members below.

  public:
    Graphics::FontFile font_file;
    Graphics::Font font;
    Graphics::TextureAtlas atlas;
    Graphics::Texture main_texture;
    Graphics::AdaptiveViewport viewport;
    Renderer renderer;
    Mouse mouse;

  private:
    // The renderer, font, atlas and mouse record are provided to the game (`Engine::`) while these objects live.
    Engine::ScopedObjects provided;

  public:
    // Raises the first step's failure, with the steps before it undone.
    explicit EngineStartup(const Settings &settings);
    // With the game's own settings.
    EngineStartup();
    EngineStartup(const EngineStartup &) = delete;
    EngineStartup &operator=(const EngineStartup &) = delete;
};
