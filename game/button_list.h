// Gui::ButtonList: a bar of buttons side by side along the bottom edge of the screen, anchored at one x with an
// alignment, drawn between two end caps.
#pragma once

#include "game/button.h"
#include "game/sig.h"

namespace Gui
{
    class ButtonList
    {
      public:
        int x = 0;           // The anchor on the logical screen.
        float alignment = 0; // -1: the bar starts at x; +1: it ends at x; 0: centred on x.
        Sig::List<Button> con; // Its buttons, in bar order.

        ButtonList(int x, float alignment) : x(x), alignment(alignment) {}

        // Appends `button` to the bar, taking it out of any other.
        void Add(Button &button) {con.Connect(button.bar_endpoint, button);}

        // The left edge of the first button.
        [[nodiscard]] int FirstX() const;

        // Lays the buttons out in bar order, their bottom on the screen's bottom edge, then ticks each.
        void Tick();

        // Queues the two caps, then every button where the last layout put it.
        void Render() const;
    };
}
