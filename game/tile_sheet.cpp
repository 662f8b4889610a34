/*
 * Turns a tile and its neighbours into pixel offsets of pieces in the tile atlas. `Connects`
 * decides which neighbours count as alike for drawing. `WallMask` builds the index that
 * `WallPiece` looks up. The dirt offsets from `DirtWholePiece` and `DirtQuarterPiece` are relative
 * to the block that `DirtBlock` returns.
 */
#include "game/tile_sheet.h"

#include <array>

#include "game/grid.h"
#include "game/tile_info.h"

namespace TileSheet
{
    bool Connects(int tile, int neighbour)
    {
        using namespace Tiles;
        switch (tile)
        {
          case deadly:
            // Anything but empty, bait and plain deadly joins, so deadly beside dirt or beside the
            // second kind connects, while two plain deadly tiles do not.
            return neighbour != empty && neighbour != deadly && neighbour != bait;
          case deadly_second_kind:
            return neighbour != empty && neighbour != bait;
          default:
            // This is one-sided: dirt joins a destroyable wall, but a destroyable wall beside dirt
            // does not join it.
            return neighbour == tile || (tile == dirt && neighbour == destroyable_wall);
        }
    }

    ivec2 SinglePiece(int variant)
    {
        return ivec2(0, tile_size * variant);
    }

    ivec2 DirtBlock(int variant)
    {
        // Each dirt variant spans two tile rows in the column to the right of the single pieces,
        // so variant 1 starts at y = 2 * tile_size.
        return ivec2(tile_size, 2 * tile_size * variant);
    }

    ivec2 DirtWholePiece(std::uint8_t random_byte)
    {
        static constexpr std::array<int, 10> piece_of_tenth = {0, 0, 0, 0, 0, 1, 1, 1, 2, 3};
        int k = piece_of_tenth[random_byte % 10];
        // Bit 0 of k picks the column and bit 1 the row of a 2 × 2 grid, so k = 3 gives
        // (tile_size, tile_size).
        return ivec2(tile_size * (k & 1), tile_size * ((k / 2) & 1));
    }

    ivec2 DirtQuarterPiece(bool side, bool vertical, bool diagonal)
    {
        if (side && vertical)
            return diagonal ? ivec2(0, 0) : ivec2(36, 0);
        if (side)
            return ivec2(24, 0);
        if (vertical)
            return ivec2(24, 12);
        return ivec2(36, 12);
    }

    int WallMask(bool right, bool below, bool left, bool above)
    {
        return 8 * right + 4 * below + 2 * left + above;
    }

    ivec2 WallPiece(int mask, int variant)
    {
        // By mask: the piece's column in pixels and its row within the variant's pair. No joined side, and three or
        // four of them, share the piece of a block standing on its own.
        static constexpr ivec2 standalone(72, 0);
        static constexpr std::array<ivec2, 16> pieces = {{
            standalone, {24, 1}, {36, 0}, {60, 1}, {24, 0}, {12, 1}, {60, 0}, standalone,
            {36, 1}, {48, 1}, {12, 0}, standalone, {48, 0}, standalone, standalone, standalone,
        }};
        // Masking to four bits keeps the index in 0 to 15.
        ivec2 piece = pieces[std::size_t(mask & 15)];
        // Each variant owns two rows. For example, mask 5 (below and above) on variant 1 gives
        // piece (12, 1): x 12, y = 3 * tile_size.
        return ivec2(piece.x, tile_size * (2 * variant + piece.y));
    }
}
