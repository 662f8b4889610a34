// Gui::Button and its variants: the square icon buttons of the game screen, clicked with their key or the left mouse
// button, with a count of uses, a hover counter that shows the tooltip, and their drawing from the atlas.
#pragma once

#include <string>
#include <utility>

#include "foundation/vector.h"
#include "game/sig.h"
#include "interface/input.h"

namespace Gui
{
    // Sizes from the atlas image `button`: square frames of its height, after a cap strip of its width modulo that.
    [[nodiscard]] int ButtonSize();
    [[nodiscard]] int ButtonCapWidth();

    class Button
    {
      public:
        Sig::Endpoint<Button> bar_endpoint; // In its `ButtonList`.
        int icon = 0;                       // The frame of the atlas image `button_icons`.
        std::string tooltip;
        int hover_ticks = 0;                // Consecutive ticks hovered, at most 1000.
        bool disabled = false;              // Set from outside.
        int uses_left = 0;
        bool show_uses = false;             // Shows the uses, and 0 or fewer disable the button.
        Interface::InputButton key;         // 0: none.
        ivec2 pos;                          // Top-left corner on the logical screen, set by the bar's layout.

        Button(int icon, std::string tooltip) : icon(icon), tooltip(std::move(tooltip)) {}
        Button(const Button &) = delete;
        Button &operator=(const Button &) = delete;
        virtual ~Button() = default;

        [[nodiscard]] virtual bool IsDisabled() const;
        [[nodiscard]] virtual int GetIcon() const;
        // Enabled, with the mouse (rounded to whole logical pixels) inside the square.
        [[nodiscard]] virtual bool IsHovered() const;
        // Enabled, and its key pressed in this tick or the left mouse button released over it in this tick.
        [[nodiscard]] virtual bool IsClicked() const;
        // Clicks it when clicked, then counts the hovered ticks.
        virtual void Tick();
        // Plays "click" at the mouse.
        virtual void OnClick();
        // 0 idle, 1 hovered, 2 hovered with the left mouse button held: the frame of the atlas image `button`.
        [[nodiscard]] virtual int GetVisualState() const;
        // Queues the frame, the icon, the uses and the disabled overlay, and the tooltip once hovered for half a second.
        virtual void Render() const;
    };

    // Latches when clicked; neither hovered nor clicked again until cleared from outside.
    class StickyButton : public Button
    {
      public:
        bool latched = false;

        using Button::Button;

        [[nodiscard]] bool IsHovered() const override;
        [[nodiscard]] bool IsClicked() const override;
        void OnClick() override;
    };

    // Toggles between two icons.
    class Checkbox : public Button
    {
      public:
        int second_icon = 0; // Shown while checked.
        bool checked = false;

        Checkbox(int icon, int second_icon, std::string tooltip, bool checked)
            : Button(icon, std::move(tooltip)), second_icon(second_icon), checked(checked) {}

        [[nodiscard]] int GetIcon() const override;
        void OnClick() override;
    };

    class RadioButton;

    // A group of radio buttons of which at most one is selected.
    class RadioButtonList
    {
      public:
        Sig::List<RadioButton> con;

        // Every member deselected.
        void DeselectAll();
    };

    class RadioButton : public Button
    {
      public:
        Sig::Endpoint<RadioButton> group_endpoint; // In its `RadioButtonList`.
        bool selected = false;

        RadioButton(int icon, std::string tooltip, RadioButtonList &group);

        // A disabled radio button deselects itself first.
        void Tick() override;
        // Clicking the selected one deselects it; clicking another selects it alone.
        void OnClick() override;
        // As a button's, 3 more while selected.
        [[nodiscard]] int GetVisualState() const override;
    };
}
