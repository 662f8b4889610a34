/*
 * Each HUD button is a function-local static, built at its first call and shared by every caller,
 * so level start, outcome checks and the bars all see one state. The three grid tools join the
 * group that Tools() returns. ButtonBars fills the two bars once.
 */
#include "game/hud_buttons.h"

#include "game/logical_screen.h"

namespace HudButtons
{
    Gui::StickyButton &Restart()
    {
        static Gui::StickyButton button(restart_icon, "[R] Restart level");
        return button;
    }

    Gui::Checkbox &GameSpeed()
    {
        static Gui::Checkbox button(two_steps_icon, one_step_icon, "[Tab] Change game speed", false);
        return button;
    }

    Gui::Checkbox &PlayPause()
    {
        static Gui::Checkbox button(running_icon, paused_icon, "[Space] Play/pause", true);
        return button;
    }

    Gui::RadioButton &CreateDirt()
    {
        // Calling Tools() here builds the group before this button joins it, whichever function is
        // called first.
        static Gui::RadioButton button(dirt_icon, "[1] Create dirt", Tools());
        return button;
    }

    Gui::RadioButton &CreateBait()
    {
        static Gui::RadioButton button(bait_icon, "[2] Create bait", Tools());
        return button;
    }

    Gui::Button &Reverse()
    {
        static Gui::Button button(reverse_icon, "[3] Reverse");
        return button;
    }

    Gui::RadioButton &DestroyObject()
    {
        static Gui::RadioButton button(destroy_icon, "[4] Destroy object", Tools());
        return button;
    }

    Gui::RadioButtonList &Tools()
    {
        static Gui::RadioButtonList group;
        return group;
    }
}

const std::vector<Gui::ButtonList *> &ButtonBars()
{
    // The left bar is anchored at x = -240, the logical screen's left edge; the right bar is
    // anchored at 240.
    static Gui::ButtonList left(-logical_screen_half.x, -1);
    static Gui::ButtonList right(logical_screen_half.x, 1);
    // The lambda runs only at the first call, so later calls return the same two bars without
    // adding the buttons twice.
    static const std::vector<Gui::ButtonList *> bars = []
    {
        left.Add(HudButtons::Restart());
        left.Add(HudButtons::GameSpeed());
        left.Add(HudButtons::PlayPause());
        right.Add(HudButtons::CreateDirt());
        right.Add(HudButtons::CreateBait());
        right.Add(HudButtons::Reverse());
        right.Add(HudButtons::DestroyObject());
        return std::vector<Gui::ButtonList *>{&left, &right};
    }();
    return bars;
}
