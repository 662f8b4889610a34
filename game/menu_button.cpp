/*
 * Lays out the text at each SetText and tests the mouse against the text's box, which comes from
 * the position, size and alignment. IsClicked and Render both go through IsHovered, which updates
 * the mouse position on every call.
 */
#include "game/menu_button.h"

#include "game/engine.h"
#include "graphics/text_drawing.h"
#include "interface/mouse.h"

namespace
{
    constexpr int hover_margin = 4;

    const fvec3 idle_color(0.95f, 0.95f, 0.95f);
    const fvec3 hovered_color(247 / 255.0f, 251 / 255.0f, 14 / 255.0f);
    const fvec3 held_color(109 / 255.0f, 212 / 255.0f, 12 / 255.0f);
}

MenuButton::MenuButton(ivec2 position, fvec2 alignment, std::string_view text) : position(position), alignment(alignment)
{
    SetText(text);
}

void MenuButton::SetText(std::string_view text)
{
    lines = TextLayout::Create(Engine::GetFont(), text);
    TextLayout::Stats stats = TextLayout::GetStats(lines);
    size = ivec2(stats.max_width, stats.total_height);
}

bool MenuButton::IsHovered() const
{
    Mouse &mouse = Engine::GetMouse();
    UpdateMousePosition(mouse);
    fvec2 m = mouse.rounded_position.to<float>();
    // With alignment -1 the left edge is at position.x, and with 0 it is at position.x - size.x /
    // 2. A width of 60 centred at 100 gives a left edge of 70 and a hover range of 66 up to, but
    // not including, 134.
    float left = float(position.x - size.x * (alignment.x * 0.5 + 0.5));
    float top = float(position.y - size.y * (alignment.y * 0.5 + 0.5));
    return left - hover_margin <= m.x && m.x < left + float(size.x + hover_margin)
        && top - hover_margin <= m.y && m.y < top + float(size.y + hover_margin);
}

bool MenuButton::IsClicked() const
{
    // A release over the button counts as a click even when the press began elsewhere.
    return KeyReleased(Engine::GetMouse().left) && IsHovered();
}

void MenuButton::Render() const
{
    fvec3 color = idle_color;
    if (IsHovered())
        color = KeyDown(Engine::GetMouse().left) ? held_color : hovered_color;
    Renderer::Text(Engine::GetRenderer(), position, lines).Align(alignment.to<int>()).Color(color);
}
