// MapPoints::Direction: the four headings a level object can be given, and their unit vectors.
#pragma once

#include "foundation/refl_enum.h"
#include "foundation/vector.h"

namespace MapPoints
{
    // Level files name directions; numbers are not accepted.
    REFL_ENUM(Direction, right, down, left, up)

    // x grows to the right and y downward. Only the two low bits count, so any value maps to a heading.
    [[nodiscard]] constexpr ivec2 DirectionVector(Direction direction)
    {
        switch (int(direction) & 3)
        {
            case 0: return ivec2(1, 0);
            case 1: return ivec2(0, 1);
            case 2: return ivec2(-1, 0);
            default: return ivec2(0, -1);
        }
    }
}
