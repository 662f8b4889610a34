#include "game/map.h"

#include <utility>

Map::Map(Map &&other) noexcept
    : steps(std::exchange(other.steps, 0)), tiles(std::move(other.tiles)), level_index(std::exchange(other.level_index, -1)),
    random_bytes(std::move(other.random_bytes)), points(std::exchange(other.points, {}))
{}

Map &Map::operator=(Map &&other) noexcept
{
    steps = std::exchange(other.steps, 0);
    tiles = std::move(other.tiles);
    level_index = std::exchange(other.level_index, -1);
    random_bytes = std::move(other.random_bytes);
    points = std::exchange(other.points, {});
    return *this;
}

std::uint8_t Map::CellRandom(ivec2 cell) const
{
    return random_bytes.AtWrapped(cell);
}

const TileInfo &Map::TileInfoAt(ivec2 cell) const
{
    return TileInfoTable[std::size_t(tiles.AtClamped(cell))];
}
