// The player's hand for game tests: keys and the mouse played tick by tick through an input table, the mouse record
// they map to, the game's images at the sizes of the test atlas, the HUD buttons put back as built, and the sounds
// read back from the audio layer.
#pragma once

#include <vector>

#include "game/atlas_images.h"
#include "game/engine.h"
#include "game/hud_buttons.h"
#include "graphics/font.h"
#include "graphics/renderer.h"
#include "interface/input_table.h"
#include "interface/mouse.h"
#include "tests/game/creatures.h"
#include "tests/game/queued_quads.h"
#include "tests/game/test_atlas.h"
#include "tests/support/gl_context.h"

namespace PlayerHand
{
    // The seven buttons live for the whole test program: each test starts them as the program builds them.
    inline void ResetHudButtons()
    {
        for (Gui::ButtonList *bar : ButtonBars())
        {
            for (Gui::Button &button : bar->con.Members())
            {
                button.hover_ticks = 0;
                button.disabled = false;
                button.uses_left = 0;
                button.show_uses = false;
                button.key = 0;
                button.pos = ivec2(0, 0);
            }
        }
        HudButtons::Restart().latched = false;
        HudButtons::GameSpeed().checked = false;
        HudButtons::PlayPause().checked = true;
        HudButtons::Tools().DeselectAll();
    }

    // The mouse record maps window pixels one to one onto the logical screen, so tests give logical positions.
    struct Fixture : Creatures::WithSounds
    {
        Interface::InputTable input;
        Interface::ScopedInputSource input_scope{input};
        Mouse mouse;
        AtlasImages saved_images = AtlasImages::Global();

        // Buttons of 20 pixels with caps of 4, a panel 30 high, subscript digits of 8.
        Fixture()
        {
            AtlasImages::Global() = TestAtlas::Loaded();
            ResetHudButtons();
        }
        ~Fixture() override
        {
            ResetHudButtons();
            AtlasImages::Global() = saved_images;
        }

        void NextTick() {input.NextTick();}
        void MoveMouse(ivec2 pos) {input.MoveMouse(pos);}
        void Press(Interface::InputButton button) {input.Press(button);}
        void Release(Interface::InputButton button) {input.Release(button);}
        // A press and release of a key in the current tick.
        void Tap(Interface::InputButton button) {Press(button); Release(button);}
    };

    // With a real renderer to draw on and a font whose every character is 6 pixels wide: drawing tests read back
    // the quads queued on it.
    struct DrawingFixture : Fixture
    {
        TestSupport::GlContext gl;
        Graphics::ShaderConfig config{150};
        Renderer renderer{8192, config};
        Graphics::Font font;
        Engine::ScopedObjects objects{{.renderer = &renderer, .font = &font, .mouse = &mouse}};

        DrawingFixture()
        {
            font.ascent = 10;
            font.descent = 3;
            font.line_skip = 15;
            font.default_glyph = {.texture_pos = {1, 2}, .size = {5, 9}, .offset = {0, -9}, .advance = 6};
        }

        // The quads queued since the last call; the queue is left empty.
        std::vector<QueuedQuads::Quad> TakeQuads()
        {
            std::vector<QueuedQuads::Quad> ret = QueuedQuads::Read(*renderer.GetData());
            renderer.GetData()->count = 0;
            return ret;
        }
    };
}
