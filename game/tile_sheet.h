// The tile sheet: which piece of the atlas image "tiles" draws a tile, chosen by the tile's neighbours and its
// random byte. Offsets are in pixels from the image's top-left corner; pieces are 12 × 12, dirt quarters 6 × 6.
#pragma once

#include <cstdint>

#include "foundation/vector.h"

namespace TileSheet
{
    // Whether `neighbour` counts as alike for the drawing of `tile`: walls join only their own kind, dirt also
    // destroyable walls; deadly tiles join what holds them, the second kind also each other.
    [[nodiscard]] bool Connects(int tile, int neighbour);

    // A single-image tile (bait) of row `variant`.
    [[nodiscard]] ivec2 SinglePiece(int variant);

    // The 48 × 24 block of the dirt style of `variant`.
    [[nodiscard]] ivec2 DirtBlock(int variant);
    // Within the dirt block: the whole piece of a cell whose eight neighbours all connect, varied by its random byte
    // (the plain pieces five and three times in ten, the other two once each).
    [[nodiscard]] ivec2 DirtWholePiece(std::uint8_t random_byte);
    // Within the dirt block: the piece a 6 × 6 quarter is cut from, by whether its side neighbour, its vertical
    // neighbour and the diagonal cell between them connect. The quarter takes the same corner of that piece.
    [[nodiscard]] ivec2 DirtQuarterPiece(bool side, bool vertical, bool diagonal);

    // The neighbour mask of a wall-style tile: 8 for the right neighbour, 4 below, 2 left, 1 above.
    [[nodiscard]] int WallMask(bool right, bool below, bool left, bool above);
    // The piece of a wall-style tile of `variant` (a pair of rows) for its neighbour mask.
    [[nodiscard]] ivec2 WallPiece(int mask, int variant);
}
