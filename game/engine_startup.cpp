#include "game/engine_startup.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "foundation/readonly_data.h"
#include "game/logical_screen.h"
#include "graphics/font_atlas.h"
#include "interface/visible_display.h"
#include "program/screen_projection.h"

namespace
{
    Interface::WindowSettings GameWindowSettings()
    {
        Interface::WindowSettings settings;
        settings.position = ivec2(Interface::WindowSettings::position_centered);
        settings.min_size = logical_screen_size;
        settings.gl_major = 3;
        settings.gl_minor = 2;
        settings.gl_profile = Interface::GlProfile::core;
        settings.vsync = Interface::VSync::adaptive;
        return settings;
    }

    // Stops at once when the window would be seen by nobody: a player without a display gets the reason instead of a
    // game running unseen.
    Interface::Window OpenGameWindow()
    {
        Interface::Window window("DELVINGER", ivec2(960, 540), Interface::FullscreenMode::windowed, GameWindowSettings());
        Interface::RequireVisibleDisplay();
        return window;
    }

    Audio::Context MakeAudioContext()
    {
        Audio::Context::Attributes no_attributes;
        return Audio::Context(no_attributes);
    }

    // The packed images, loaded from the cache or packed anew when an image is newer (Graphics::TextureAtlas), with
    // the glyphs of characters 0-127 (those the font maps, and U+FFFD) drawn where "font_storage.png" keeps room for
    // them; they fill `font`. A cache whose room is missing or too small for them is rebuilt like a stale one.
    Graphics::TextureAtlas MakeGameAtlas(const EngineStartup::Settings &settings, Graphics::Font &font, const Graphics::FontFile &font_file)
    {
        auto draw_glyphs = [&](Graphics::TextureAtlas &atlas)
        {
            const Graphics::TextureAtlas::ImageDesc &storage = atlas.Get("font_storage.png");
            Graphics::GlyphRanges ranges{.ranges = {{0, 127}}, .needs_normalizing = true};
            constexpr int light_rendering = 32;
            const Graphics::FontAtlasEntry entries[] = {{.font = &font, .file = &font_file, .ranges = &ranges, .render_flags = light_rendering, .atlas_flags = 0}};
            Graphics::MakeFontAtlas(atlas.GetImage(), storage.pos, storage.size, entries, true);
        };
        return Graphics::TextureAtlas(ivec2(1024, 1024), settings.assets + "/_images", settings.atlas_cache + "/atlas.png",
            settings.atlas_cache + "/atlas.refl", true, draw_glyphs);
    }

    Graphics::Texture MakeMainTexture(const Graphics::Image &image)
    {
        Graphics::Texture texture;
        texture.SetWrap(GL_CLAMP_TO_EDGE);
        texture.SetFilter(GL_NEAREST);
        texture.SetImage(image);
        return texture;
    }

    Renderer MakeRenderer(int triangles, const Graphics::ShaderConfig &config, const Graphics::Texture &texture)
    {
        Renderer renderer(triangles, config);
        renderer.SetTexture(texture);
        renderer.SetMatrix(ScreenProjection(logical_screen_size));
        return renderer;
    }
}

EngineStartup::EngineStartup() : EngineStartup(Settings{}) {}

// A block is taken from the heap's top and given back at once: with the game's allocator policy (app/global_setup.cpp:
// large blocks from the heap, never trimmed) its pages stay the heap's untouched top, which the allocations that follow
// fill. Elsewhere (another policy, a sanitizer's allocator) the block is a mapping of its own that goes with it, and
// nothing changes. Advice the system refuses changes nothing either.
EngineStartup::HugePageHeap::HugePageHeap()
{
    constexpr std::size_t reserved_bytes = 24 * 1024 * 1024; // The start-up's own work needs about 15 MB.
    constexpr std::uintptr_t huge_page_bytes = 2 * 1024 * 1024;
    void *block = std::malloc(reserved_bytes);
    if (!block)
        return;
    std::uintptr_t begin = (std::uintptr_t(block) + huge_page_bytes - 1) & ~(huge_page_bytes - 1);
    std::uintptr_t end = (std::uintptr_t(block) + reserved_bytes) & ~(huge_page_bytes - 1);
    if (begin < end)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    std::free(block);
}

EngineStartup::PreparedAssets EngineStartup::PrepareAssets(const Settings &settings)
{
    PreparedAssets ret;
    ret.font_file = Graphics::FontFile(Stream::ReadOnlyData::File(settings.assets + "/Murkle15.ttf"), ivec2(0, 15), 0);
    ret.atlas = MakeGameAtlas(settings, ret.font, ret.font_file);
    return ret;
}

// The handler makes sure that the steps already built are destroyed when a later one fails, even where nothing else
// catches the error: in the game's static initialiser an uncaught error would go straight to the terminate handler.
// They are destroyed on the way into the handler, and the error then passes on by itself.
EngineStartup::EngineStartup(const Settings &settings) try
    : window(OpenGameWindow()),
    preparing(std::async(std::launch::async, PrepareAssets, settings)),
    audio_context(MakeAudioContext()),
    shader_config(150),
    prepared(preparing.get()),
    font_file(std::move(prepared.font_file)),
    font(std::move(prepared.font)),
    atlas(std::move(prepared.atlas)),
    main_texture(MakeMainTexture(atlas.GetImage())),
    viewport(shader_config, logical_screen_size),
    renderer(MakeRenderer(settings.renderer_triangles, shader_config, main_texture)),
    provided({.renderer = &renderer, .font = &font, .atlas = &atlas, .mouse = &mouse})
{
}
catch (...)
{
    throw;
}
