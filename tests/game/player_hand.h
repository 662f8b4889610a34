// The player's hand for game tests: keys and the mouse played tick by tick through an input table, the mouse record
// they map to, the game's images at the sizes of the test atlas, the HUD buttons put back as built, and the sounds
// read back from the audio layer.
#pragma once

#include "game/atlas_images.h"
#include "game/engine.h"
#include "game/hud_buttons.h"
#include "interface/input_table.h"
#include "interface/mouse.h"
#include "tests/game/creatures.h"
#include "tests/game/test_atlas.h"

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
}
