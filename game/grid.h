// The grid in world pixels: a cell is 12 × 12 pixels with its top-left corner at 12 × cell.
#pragma once

#include "foundation/vector.h"

inline constexpr int tile_size = 12;

// Where effects of a cell are emitted and played.
[[nodiscard]] constexpr fvec2 CellCentre(ivec2 cell)
{
    return (cell * tile_size + tile_size / 2).to<float>();
}
