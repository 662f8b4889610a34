// RectPacker: places rectangles into a target rectangle without overlap, through stb_rect_pack.
#pragma once

#include "foundation/vector.h"

namespace RectPacker
{
    struct Item
    {
        ivec2 size;          // In: width and height in pixels.
        ivec2 pos;           // Out: top-left position in the target; left unchanged when not packed.
        bool packed = false; // Out: whether the rectangle was placed.
    };

    // Places the `count` items, keeping `margin` free pixels between neighbours and a free frame of `border`
    // pixels on every side of the target. Returns the number of items that were not placed (0 = all placed).
    int Pack(ivec2 target, Item *items, int count, int margin, int border);
}
