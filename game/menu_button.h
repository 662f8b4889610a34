// MenuButton: one line of the menu's text that the mouse hovers and clicks.
#pragma once

#include <string_view>

#include "foundation/vector.h"
#include "graphics/text_layout.h"

class MenuButton
{
    TextLayout::Lines lines;
    ivec2 position;
    ivec2 size;       // The widest line's width and the total height.
    fvec2 alignment;  // Per axis: -1 puts the text's left (top) edge at the position, 0 centres it there.

  public:
    // Lays the text out with the engine's font.
    MenuButton(ivec2 position, fvec2 alignment, std::string_view text);

    void SetText(std::string_view text);

    // Whether the mouse's rounded logical position lies within 4 pixels of the text's box; the mouse is updated.
    [[nodiscard]] bool IsHovered() const;
    // The left mouse button was released over it in this tick.
    [[nodiscard]] bool IsClicked() const;

    // Idle, hovered, or hovered with the left mouse button held: each has its colour.
    void Render() const;
};
