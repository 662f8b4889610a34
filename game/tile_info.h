// TileInfo and TileInfoTable: the seven tile kinds a map cell can hold, and what each means to the game rules.
#pragma once

#include <array>

// The attraction of the open tiles (empty and bait). Every tile attracting less that is not deadly is solid, and the
// direction choice scores entering the exit through its opening like an open tile ahead, one less turning into it.
inline constexpr int open_attraction = 99;

struct TileInfo
{
    int sheet = 0;          // How the tile is drawn: 0 a single image, 1 the dirt style, 2 the wall style.
    int variant = 0;        // The row of the tile images; negative draws nothing.
    bool breaks = false;    // The worm's head breaks it (it becomes empty).
    int attraction = 0;     // The score the direction choice gives a cell of this kind.
    bool deadly = false;    // A worm segment or a bug on it dies.
    bool destroyable = false; // The destroy-object tool clears it.

    // Solid tiles hold the worm up and bugs never walk into them.
    [[nodiscard]] constexpr bool IsSolid() const {return attraction < open_attraction && !deadly;}
};

// Tile values, the indices of `TileInfoTable`.
namespace Tiles
{
    constexpr int empty = 0;
    constexpr int dirt = 1;
    constexpr int wall = 2;
    constexpr int destroyable_wall = 3;
    constexpr int deadly = 4;
    constexpr int bait = 5;
    constexpr int deadly_second_kind = 6; // Drawn like `deadly`, but not joined with it.
    constexpr int count = 7;
}

inline constexpr std::array<TileInfo, Tiles::count> TileInfoTable = {{
    // sheet, variant, breaks, attraction,     deadly, destroyable
    {0, -1, false, open_attraction, false, false}, // empty
    {1,  0, true,  9,               false, true }, // dirt
    {2,  1, false, 0,               false, false}, // wall
    {2,  2, false, 0,               false, true }, // destroyable wall
    {2,  3, false, 9,               true,  true }, // deadly tile
    {0,  0, true,  open_attraction, false, true }, // bait
    {2,  3, false, 9,               true,  true }, // deadly tile, second kind
}};
