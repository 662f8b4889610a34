/*
 * Draws and polls the game's icon buttons against the engine's mouse and each button's key, with
 * sizes and frames read from the global atlas images, which must be filled before any of these
 * run. Each tick a button first acts on a click, then counts how long it has been hovered;
 * rendering picks a frame by visual state and adds the icon, a uses digit, a grey overlay and the
 * tooltip. Sticky, check and radio buttons change hover, click, icon or state on top of this, and
 * radio buttons share a signal list so a click clears their group.
 */
#include "game/button.h"

#include <algorithm>

#include "audio/sound_effects.h"
#include "game/atlas_images.h"
#include "game/engine.h"
#include "game/tooltip.h"
#include "graphics/renderer.h"
#include "interface/mouse.h"
#include "program/tick_rate.h"

namespace Gui
{
    namespace
    {
        // Caps the hover count so it cannot overflow while the pointer rests; being above the
        // tooltip threshold, the cap keeps the tooltip shown.
        constexpr int max_hover_ticks = 1000;
        // The tooltip shows once the pointer has rested on the button for half a second.
        constexpr int tooltip_from_hover_tick = Program::ticks_per_second / 2 + 1;
        constexpr int max_subscript = 10;           // The last frame of `button_subscripts`.
        constexpr float held_icon_alpha = 0.75f;
        constexpr float disabled_overlay_alpha = 0.5f;

        // Frame offsets in the button strip; a selected radio button adds 3, so a held selected
        // one uses frame 5.
        enum VisualState {idle, hovered, held, selected_offset};

        void PlayClickAtMouse()
        {
            PlayClick(Engine::ReadMouse().rounded_position.to<float>(), 1.0f, 0);
        }

        void Deselect(const Sig::List<RadioButton> &group)
        {
            for (RadioButton &button : group.Members())
                button.selected = false;
        }
    }

    int ButtonSize()
    {
        return AtlasImages::Global().button.size.y;
    }

    int ButtonCapWidth()
    {
        const ivec2 size = AtlasImages::Global().button.size;
        // The width left over after whole square frames is the cap: an image 100 wide and 24 high
        // gives a cap of 4, with frames starting at 4, 28, 52 and so on.
        return size.x % size.y;
    }

    bool Button::IsDisabled() const
    {
        return disabled || (show_uses && uses_left <= 0);
    }

    int Button::GetIcon() const
    {
        return icon;
    }

    bool Button::IsHovered() const
    {
        if (IsDisabled())
            return false;
        const ivec2 mouse = Engine::ReadMouse().rounded_position;
        const int size = ButtonSize();
        // A half-open square, so a pointer at `pos.x + size` is already outside.
        return mouse.x >= pos.x && mouse.x < pos.x + size && mouse.y >= pos.y && mouse.y < pos.y + size;
    }

    bool Button::IsClicked() const
    {
        if (IsDisabled())
            return false;
        // A mouse click completes on the left button's release over the button, while the key
        // fires on its press.
        return KeyPressed(key) || (KeyReleased(Engine::ReadMouse().left) && IsHovered());
    }

    void Button::Tick()
    {
        // The click is handled before the hover count, so a sticky button latched by this click
        // resets its count in the same tick.
        if (IsClicked())
            OnClick();
        hover_ticks = IsHovered() ? std::min(hover_ticks + 1, max_hover_ticks) : 0;
    }

    void Button::OnClick()
    {
        PlayClickAtMouse();
    }

    int Button::GetVisualState() const
    {
        if (!IsHovered())
            return idle;
        return KeyDown(Engine::ReadMouse().left) ? held : hovered;
    }

    void Button::Render() const
    {
        const AtlasImages &images = AtlasImages::Global();
        Renderer::Data *queue = Engine::GetRenderer().GetData();
        const fvec2 corner = pos.to<float>();
        const int size = ButtonSize();
        const fvec2 square = ivec2(size).to<float>();
        const int state = GetVisualState();

        Renderer::Quad(queue).Pos(corner).Size(square)
            .Tex((images.button.pos + ivec2(ButtonCapWidth() + state * size, 0)).to<float>(), square);
        Renderer::Quad(queue).Pos(corner).Size(square)
            .Tex((images.button_icons.pos + ivec2(GetIcon() * size, 0)).to<float>(), square)
            .Alpha(state == held ? held_icon_alpha : 1.0f);

        if (show_uses)
        {
            const int digit_size = images.button_subscripts.size.y;
            const fvec2 digit_square = ivec2(digit_size).to<float>();
            // Counts above 10 show 10, and negative ones show 0.
            const int digit = std::clamp(uses_left, 0, max_subscript);
            Renderer::Quad(queue).Pos((pos + size - digit_size).to<float>()).Size(digit_square)
                .Tex((images.button_subscripts.pos + ivec2(digit * digit_size, 0)).to<float>(), digit_square);

            if (IsDisabled())
            {
                // Greyed over in the colour of the button image's bottom-right texel.
                const fvec2 texel = (images.button.pos + ivec2(images.button.size.x, size)).to<float>() - 0.5f;
                // The sample point is that texel's centre, and the zero texture size stretches it
                // over the whole square.
                Renderer::Quad(queue).Pos(corner).Size(square).Tex(texel, fvec2(0, 0)).Alpha(disabled_overlay_alpha);
            }
        }

        if (hover_ticks >= tooltip_from_hover_tick)
            DrawTooltip(tooltip);
    }

    bool StickyButton::IsHovered() const
    {
        return !latched && Button::IsHovered();
    }

    bool StickyButton::IsClicked() const
    {
        return !latched && Button::IsClicked();
    }

    void StickyButton::OnClick()
    {
        Button::OnClick();
        // Until `latched` is cleared, the button neither hovers nor clicks.
        latched = true;
    }

    int Checkbox::GetIcon() const
    {
        return checked ? second_icon : icon;
    }

    void Checkbox::OnClick()
    {
        Button::OnClick();
        checked = !checked;
    }

    void RadioButtonList::DeselectAll()
    {
        Deselect(con);
    }

    RadioButton::RadioButton(int icon, std::string tooltip, RadioButtonList &group)
        : Button(icon, std::move(tooltip))
    {
        group.con.Connect(group_endpoint, *this);
    }

    void RadioButton::Tick()
    {
        // A disabled button cannot stay its group's choice.
        if (IsDisabled())
            selected = false;
        Button::Tick();
    }

    void RadioButton::OnClick()
    {
        // Read before the group is cleared, since the group includes this button; clicking a
        // selected button thus leaves the whole group unselected.
        const bool was_selected = selected;
        // A button not connected to any list just toggles itself.
        if (const Sig::List<RadioButton> *group = group_endpoint.GetList())
            Deselect(*group);
        selected = !was_selected;
        Button::OnClick();
    }

    int RadioButton::GetVisualState() const
    {
        return Button::GetVisualState() + (selected ? selected_offset : 0);
    }
}
