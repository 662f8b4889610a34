#include "levelcheck/level_picture.h"

#include <cstdint>
#include <cstdlib>

#include "game/atlas_images.h"
#include "game/engine_startup.h"
#include "game/level_start.h"
#include "game/logical_screen.h"
#include "game/world.h"
#include "graphics/gl_state.h"
#include "interface/input_source.h"
#include "interface/input_table.h"

namespace LevelCheck
{
    namespace
    {
        // The tick of a level's start at which its hint arrows show brightest; the level has faded in long before.
        constexpr int hint_arrows_brightest = 150;

        // Nothing is shown or heard: the window goes to SDL's offscreen driver and the sound to OpenAL's silent
        // device, so the tool needs neither a display nor a sound card. Set before SDL and OpenAL start.
        bool ChooseHeadlessDrivers()
        {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            return true;
        }
    }

    // The game's engine objects, as the game builds them at its start.
    struct LevelPicture::Drawing
    {
        bool drivers_chosen = ChooseHeadlessDrivers();
        EngineStartup engine;

        Drawing()
        {
            Graphics::EnablePremultipliedBlending();
            AtlasImages::Global().Load(engine.atlas, ".png");
        }
    };

    LevelPicture::LevelPicture() : drawing(std::make_unique<Drawing>()) {}

    LevelPicture::~LevelPicture() = default;

    void LevelPicture::Save(const Map &level, const std::string &path) const
    {
        // No mouse over the window: no pointer, no hovered tile.
        Interface::InputTable input;
        Interface::ScopedInputSource input_scope(input);

        World world;
        StartLevel(world, level);
        while (world.tick_count < hint_arrows_brightest)
        {
            input.NextTick();
            world.Tick();
        }

        drawing->engine.viewport.BeginFrame();
        Graphics::ClearToBlack();
        drawing->engine.renderer.BindShader();
        world.Render();
        drawing->engine.renderer.Finish();
        Graphics::Image picture = drawing->engine.viewport.GetData().logical_framebuffer.ReadPixels(logical_screen_size);
        // The screen is opaque, whatever alpha the blending left.
        for (std::uint32_t &pixel : picture.pixels)
            pixel |= 0xFF000000;
        picture.SaveToFile(path);
    }
}
