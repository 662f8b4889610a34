// The game screen's seven buttons and their two bars: restart, game speed and play/pause on the left; create dirt,
// create bait, reverse and destroy object on the right. Each is built at its first use and lives until exit.
#pragma once

#include <vector>

#include "game/button.h"
#include "game/button_list.h"

namespace HudButtons
{
    // The frames of the atlas image `button_icons`, from the left; the checkboxes show the state they are in.
    enum Icon
    {
        restart_icon, paused_icon, running_icon, two_steps_icon, one_step_icon, destroy_icon, dirt_icon, reverse_icon,
        bait_icon,
    };

    // Latched: the level restarts.
    [[nodiscard]] Gui::StickyButton &Restart();
    // Checked: one simulation step per tick instead of two. Unchecked at first.
    [[nodiscard]] Gui::Checkbox &GameSpeed();
    // Checked: paused. Checked at first.
    [[nodiscard]] Gui::Checkbox &PlayPause();
    [[nodiscard]] Gui::RadioButton &CreateDirt();
    [[nodiscard]] Gui::RadioButton &CreateBait();
    [[nodiscard]] Gui::Button &Reverse();
    [[nodiscard]] Gui::RadioButton &DestroyObject();

    // The group of the three tools that act on the grid: create dirt, create bait, destroy object.
    [[nodiscard]] Gui::RadioButtonList &Tools();
}

// The left bar, then the right one, each holding its buttons in screen order.
[[nodiscard]] const std::vector<Gui::ButtonList *> &ButtonBars();
