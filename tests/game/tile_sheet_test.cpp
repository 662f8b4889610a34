#include <gtest/gtest.h>

#include "game/tile_info.h"
#include "game/tile_sheet.h"

TEST(TileSheet, ConnectionRules)
{
    // Row: the tile drawn; column: the neighbour's value 0..6; 1 where it counts as alike.
    const char *table[Tiles::count] = {
        "1000000", // empty (not drawn by neighbours; only alike to itself)
        "0101000", // dirt joins dirt and destroyable walls
        "0010000", // wall
        "0001000", // destroyable wall, not dirt: its rim stays
        "0111001", // deadly: what holds it, not itself, empty or bait
        "0000010", // bait
        "0111101", // deadly, second kind: also deadly tiles of both kinds
    };
    for (int tile = 0; tile < Tiles::count; tile++)
    for (int neighbour = 0; neighbour < Tiles::count; neighbour++)
        EXPECT_EQ(TileSheet::Connects(tile, neighbour), table[tile][neighbour] == '1') << "tile " << tile << ", neighbour " << neighbour;
}

TEST(TileSheet, WallPieceForEachNeighbourMask)
{
    struct Case {bool right, below, left, above; ivec2 piece_of_variant_1;};
    for (const Case &c : {
        Case{false, false, false, false, {72, 24}},
        Case{false, false, false, true,  {24, 36}},
        Case{false, false, true,  false, {36, 24}},
        Case{false, false, true,  true,  {60, 36}},
        Case{false, true,  false, false, {24, 24}},
        Case{false, true,  false, true,  {12, 36}},
        Case{false, true,  true,  false, {60, 24}},
        Case{false, true,  true,  true,  {72, 24}},
        Case{true,  false, false, false, {36, 36}},
        Case{true,  false, false, true,  {48, 36}},
        Case{true,  false, true,  false, {12, 24}},
        Case{true,  false, true,  true,  {72, 24}},
        Case{true,  true,  false, false, {48, 24}},
        Case{true,  true,  false, true,  {72, 24}},
        Case{true,  true,  true,  false, {72, 24}},
        Case{true,  true,  true,  true,  {72, 24}},
    })
    {
        int mask = TileSheet::WallMask(c.right, c.below, c.left, c.above);
        EXPECT_EQ(mask, 8 * c.right + 4 * c.below + 2 * c.left + c.above);
        EXPECT_EQ(TileSheet::WallPiece(mask, 1), c.piece_of_variant_1) << "mask " << mask;
        // Each variant has its own pair of rows.
        EXPECT_EQ(TileSheet::WallPiece(mask, 3), c.piece_of_variant_1 + ivec2(0, 48)) << "mask " << mask;
    }
}

TEST(TileSheet, DirtPieces)
{
    EXPECT_EQ(TileSheet::DirtBlock(0), ivec2(12, 0));
    EXPECT_EQ(TileSheet::DirtBlock(1), ivec2(12, 24));
    EXPECT_EQ(TileSheet::SinglePiece(0), ivec2(0, 0));
    EXPECT_EQ(TileSheet::SinglePiece(2), ivec2(0, 24));

    // Whole pieces by the random byte modulo 10: 0-4 the first, 5-7 the second, 8 the third, 9 the fourth.
    const ivec2 whole[10] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {12, 0}, {12, 0}, {12, 0}, {0, 12}, {12, 12}};
    for (int byte = 0; byte < 256; byte++)
        EXPECT_EQ(TileSheet::DirtWholePiece(std::uint8_t(byte)), whole[byte % 10]) << "byte " << byte;

    struct Case {bool side, vertical, diagonal; ivec2 piece;};
    for (const Case &c : {
        Case{true,  true,  true,  {0, 0}},   // inside
        Case{true,  true,  false, {36, 0}},  // only the diagonal open: an inner corner
        Case{true,  false, true,  {24, 0}},  // a rim above or below
        Case{true,  false, false, {24, 0}},
        Case{false, true,  true,  {24, 12}}, // a rim at the side
        Case{false, true,  false, {24, 12}},
        Case{false, false, true,  {36, 12}}, // an outer corner
        Case{false, false, false, {36, 12}},
    })
        EXPECT_EQ(TileSheet::DirtQuarterPiece(c.side, c.vertical, c.diagonal), c.piece) << c.side << c.vertical << c.diagonal;
}
