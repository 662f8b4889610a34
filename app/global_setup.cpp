#include "app/global_setup.h"

#include <cstdint>
#include <random>
#include <utility>

#include "audio/context.h"
#include "audio/playing_sources.h"
#include "foundation/error.h"
#include "foundation/random.h"
#include "foundation/readonly_data.h"
#include "game/engine.h"
#include "game/game_atlas.h"
#include "game/logical_screen.h"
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
#include "program/screen_projection.h"

// Hybrid-graphics drivers look these up in the executable and then run it on the high-performance card.
extern "C"
{
    [[gnu::visibility("default")]] std::int32_t NvOptimusEnablement = 1;
    [[gnu::visibility("default")]] std::int32_t AmdPowerXpressRequestHighPerformance = 1;
}

namespace
{
    Interface::WindowSettings ProgramWindowSettings()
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

    Audio::Context MakeAudioContext()
    {
        Audio::Context::Attributes no_attributes;
        return Audio::Context(no_attributes);
    }

    Graphics::Texture MakeMainTexture(const Graphics::Image &image)
    {
        Graphics::Texture texture;
        texture.SetWrap(GL_CLAMP_TO_EDGE);
        texture.SetFilter(GL_NEAREST);
        texture.SetImage(image);
        return texture;
    }

    Renderer MakeRenderer(const Graphics::ShaderConfig &config, const Graphics::Texture &texture)
    {
        Renderer renderer(8192, config);
        renderer.SetTexture(texture);
        renderer.SetMatrix(ScreenProjection(logical_screen_size));
        return renderer;
    }

    // Namespace-scope objects of one file are built in the order they are defined, and each one's destructor is
    // registered to run at exit as soon as it is built: exactly the order of construction and destruction wanted.
    // An error in any constructor reaches the terminate handler, which reports it and exits; what was built by
    // then is destroyed.
    Interface::Window window("DELVINGER", ivec2(960, 540), Interface::FullscreenMode::windowed, ProgramWindowSettings());
    Graphics::DummyVertexArray dummy_vertex_array;
    Audio::Context audio_context = MakeAudioContext();
    // Built right after the context, so at exit its sources are released while the context still lives.
    PlayingSources &playing_sources = GlobalPlayingSources();
    Graphics::ShaderConfig shader_config(150);
    Graphics::FontFile font_file(Stream::ReadOnlyData::File("assets/Murkle15.ttf"), ivec2(0, 15), 0);
    Graphics::Font font;
    Graphics::TextureAtlas atlas = MakeGameAtlas(font, font_file);
    Graphics::Texture main_texture = MakeMainTexture(atlas.GetImage());
    Graphics::AdaptiveViewport viewport(shader_config, logical_screen_size);
    Renderer renderer = MakeRenderer(shader_config, main_texture);
    Mouse mouse;

    // The last step: the random generator's seed, then the objects handed to the game.
    [[maybe_unused]] const bool setup_finished = []
    {
        RandomGenerator().seed(std::random_device("default")());
        Engine::Provide({.renderer = &renderer, .font = &font, .atlas = &atlas, .mouse = &mouse});
        return true;
    }();
}

namespace GlobalSetup
{
    Graphics::AdaptiveViewport &Viewport() {return viewport;}
    Mouse &MouseRecord() {return mouse;}
}
