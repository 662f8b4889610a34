// The grid in world pixels: a cell is 12 × 12 pixels with its top-left corner at 12 × cell.
#pragma once

#include <cstdint>

#include "foundation/vector.h"

inline constexpr int tile_size = 12;

// The pace the worm and the bugs share: a move from one cell to the next takes this many units of the worm's move
// counter or of a bug's steps, one per pixel the creature glides.
inline constexpr int move_length = tile_size;

// Where effects of a cell are emitted and played. In 64 bits: a level may place objects on cells whose pixels
// lie just below the smallest int.
[[nodiscard]] constexpr fvec2 CellCentre(ivec2 cell)
{
    return (cell.to<std::int64_t>() * tile_size + tile_size / 2).to<float>();
}
