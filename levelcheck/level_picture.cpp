#include "levelcheck/level_picture.h"

#include <cstdint>
#include <cstdlib>

#include "foundation/readonly_data.h"
#include "game/atlas_images.h"
#include "game/engine.h"
#include "game/game_atlas.h"
#include "game/level_start.h"
#include "game/logical_screen.h"
#include "game/world.h"
#include "graphics/adaptive_viewport.h"
#include "graphics/dummy_vertex_array.h"
#include "graphics/font.h"
#include "graphics/font_file.h"
#include "graphics/gl_state.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "graphics/texture.h"
#include "graphics/texture_atlas.h"
#include "interface/input_source.h"
#include "interface/input_table.h"
#include "interface/mouse.h"
#include "interface/window.h"
#include "program/screen_projection.h"

namespace LevelCheck
{
    namespace
    {
        // The tick of a level's start at which its hint arrows show brightest; the level has faded in long before.
        constexpr int hint_arrows_brightest = 150;

        // The game's window settings but for the vsync, which an offscreen window never waits for.
        Interface::WindowSettings OffscreenWindowSettings()
        {
            Interface::WindowSettings settings;
            settings.gl_major = 3;
            settings.gl_minor = 2;
            settings.gl_profile = Interface::GlProfile::core;
            settings.vsync = Interface::VSync::disabled;
            return settings;
        }

        Interface::Window OpenOffscreenWindow()
        {
            // Never shown, so it needs no display; set before the video subsystem starts with the window.
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            return Interface::Window("level-check", logical_screen_size, Interface::FullscreenMode::windowed, OffscreenWindowSettings());
        }
    }

    // In the order the game builds them; destroyed in reverse.
    struct LevelPicture::Drawing
    {
        Interface::Window window = OpenOffscreenWindow();
        Graphics::DummyVertexArray dummy_vertex_array;
        Graphics::ShaderConfig shader_config{150};
        Graphics::FontFile font_file{Stream::ReadOnlyData::File("assets/Murkle15.ttf"), ivec2(0, 15), 0};
        Graphics::Font font;
        Graphics::TextureAtlas atlas = MakeGameAtlas(font, font_file);
        Graphics::Texture texture;
        Graphics::AdaptiveViewport viewport{shader_config, logical_screen_size};
        Renderer renderer{8192, shader_config};
        Mouse mouse;

        Drawing()
        {
            texture.SetWrap(GL_CLAMP_TO_EDGE);
            texture.SetFilter(GL_NEAREST);
            texture.SetImage(atlas.GetImage());
            renderer.SetTexture(texture);
            renderer.SetMatrix(ScreenProjection(logical_screen_size));
            Graphics::EnablePremultipliedBlending();
            AtlasImages::Global().Load(atlas, ".png");
        }
    };

    LevelPicture::LevelPicture() : drawing(std::make_unique<Drawing>()) {}

    LevelPicture::~LevelPicture() = default;

    void LevelPicture::Save(const Map &level, const std::string &path) const
    {
        // No mouse over the window: no pointer, no hovered tile.
        Interface::InputTable input;
        Interface::ScopedInputSource input_scope(input);
        Engine::ScopedObjects objects({.renderer = &drawing->renderer, .font = &drawing->font, .atlas = &drawing->atlas, .mouse = &drawing->mouse});

        World world;
        StartLevel(world, level);
        while (world.tick_count < hint_arrows_brightest)
        {
            input.NextTick();
            world.Tick();
        }

        drawing->viewport.BeginFrame();
        Graphics::ClearToBlack();
        drawing->renderer.BindShader();
        world.Render();
        drawing->renderer.Finish();
        Graphics::Image picture = drawing->viewport.GetData().logical_framebuffer.ReadPixels(logical_screen_size);
        // The screen is opaque, whatever alpha the blending left.
        for (std::uint32_t &pixel : picture.pixels)
            pixel |= 0xFF000000;
        picture.SaveToFile(path);
    }
}
