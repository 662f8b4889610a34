// Small test maps drawn as text, one character per cell.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/map.h"

namespace TextMap
{
    // Sizes the map's tiles and random bytes to the drawing and fills the tiles: '.' empty, 'd' dirt, '#' wall,
    // 'b' bait, 'x' deadly; any other character goes to `other` with its cell, which returns the tile to put there
    // (and may note the cell, in the map's points for example).
    inline void Draw(Map &map, const std::vector<std::string> &rows, const std::function<int(char, ivec2)> &other)
    {
        lvec2 size(std::int64_t(rows.at(0).size()), std::int64_t(rows.size()));
        map.tiles = Multiarray<int>(size);
        map.random_bytes = Multiarray<std::uint8_t>(size);
        for (int y = 0; y < size.y; y++)
        for (int x = 0; x < size.x; x++)
        {
            int &tile = map.tiles.At(ivec2(x, y));
            switch (char c = rows[std::size_t(y)].at(std::size_t(x)))
            {
                case '.': tile = Tiles::empty; break;
                case 'd': tile = Tiles::dirt; break;
                case '#': tile = Tiles::wall; break;
                case 'b': tile = Tiles::bait; break;
                case 'x': tile = Tiles::deadly; break;
                default: tile = other(c, ivec2(x, y)); break;
            }
        }
    }
}
