#include "game/map.h"

#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "foundation/json.h"
#include "foundation/json_view.h"
#include "foundation/random.h"
#include "foundation/readonly_data.h"
#include "foundation/reflection.h"
#include "foundation/tile_map.h"
#include "game/grid.h"
#include "game/level_files.h"
#include "game/map_points.h"

namespace
{
    constexpr int json_nesting_limit = 32;

    // The cell of a point object: its position rounded to whole pixels (halves away from zero), then divided into cells
    // rounding down. A position that is not finite or does not fit an `int` is refused, since converting it is undefined.
    [[nodiscard]] ivec2 ObjectCell(const std::string &text, fvec2 position)
    {
        ivec2 pixel;
        for (int i = 0; i < 2; i++)
        {
            double rounded = std::round(double(position[i]));
            if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
                Error("The position [", position.x, ",", position.y, "] of the object `", text, "` is not finite or too large.");
            pixel[i] = int(rounded);
        }
        return Math::Vector::div_floor(pixel, tile_size);
    }
}

Map::Map(int index) : level_index(index)
{
    try
    {
        if (int count = CountLevels(); index < 0 || index >= count)
            Error("Map index is out of range.");

        Stream::ReadOnlyData file = Stream::ReadOnlyData::File(LevelFilePath(index));
        Json::Value json = Json::Parse(file.CString(), json_nesting_limit);
        Json::View root(json);

        TileMap::TileLayer layer = TileMap::LoadTileLayer(TileMap::GetLayer(root, "mid"));
        // The clamped and wrapped reads of the game rules need at least one cell.
        if (layer.size.x < 1 || layer.size.y < 1)
            Error("The layer `mid` has the size ", layer.size, ", but a map needs at least one cell.");
        tiles = Multiarray<int>(layer.size);
        random_bytes = Multiarray<std::uint8_t>(layer.size);
        for (int y = 0; y < layer.size.y; y++)
        for (int x = 0; x < layer.size.x; x++)
        {
            ivec2 cell(x, y);
            int value = layer.tiles[std::size_t(x + y * layer.size.x)];
            if (value < 0 || value >= Tiles::count)
                Error("Tile index ", value, " at position ", cell, " is out of range.");
            tiles.At(cell) = value;
            // Keeps the first 32-bit draw up to 0xFFFFFEFF and divides it by 0xFFFFFF: every byte equally likely.
            random_bytes.At(cell) = std::uint8_t(Random::UniformInt(0, 255));
        }

        // In ascending order of the objects' texts, equal texts in file order.
        for (const auto &[text, position] : TileMap::LoadPointLayer(TileMap::GetLayer(root, "obj")))
        {
            // The empty object "0" places nothing, wherever it stands.
            if (auto object = Refl::FromText<Poly::Storage<MapPoints::Base>>(text))
                object->Apply(points, ObjectCell(text, position));
        }

        // The worm is built with this many segments on the start cell, so a length must be usable.
        if (std::int64_t cell_count = tiles.Size().prod(); points.has_start && (points.worm_length < 1 || points.worm_length > cell_count))
            Error("The worm length ", points.worm_length, " is out of range: it must be from 1 to ", cell_count, ", the number of cells in the map.");
    }
    catch (const std::exception &e)
    {
        Error(fmt::format("While loading map #{}:\n{}", std::int64_t(index) + 1, e.what()));
    }
}

Map::Map(Map &&other) noexcept
{
    *this = std::move(other);
}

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
