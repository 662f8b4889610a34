#include "game/map.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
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

    // The largest map: the cells the screen shows above the button bars, 480 × 240 logical pixels. A larger one
    // could never be seen whole, and the level drawings are held to it too.
    constexpr ivec2 largest_map_size(40, 20);
    // A full-size level file of the tile-map editor takes a few kilobytes; this leaves room for many objects and
    // properties. Parsed, JSON takes some thirty times its size (a 200 MB file of tiles came to 6.4 GiB), so a
    // larger file is refused unread.
    constexpr std::uintmax_t largest_level_file_size = 1 << 20;

    void CheckFileSize(const std::string &path)
    {
        std::error_code error;
        // A file whose size can't be read is left to the reading, which reports it.
        if (std::uintmax_t size = std::filesystem::file_size(path, error); !error && size > largest_level_file_size)
            Error("The file `", path, "` has ", size, " bytes, but a level file can have at most ", largest_level_file_size, ".");
    }

    // Refuses a tile layer larger than the largest map before its tiles are read. Any other fault of the layer is
    // left to the tile-map reader, which reports it.
    void CheckMapSize(const Json::View &layer)
    {
        if (layer.Member("type").GetString() != "tilelayer")
            return;
        const ivec2 size(layer.Member("width").GetInteger(), layer.Member("height").GetInteger());
        if (size.x > largest_map_size.x || size.y > largest_map_size.y)
        {
            Error("The layer `mid` has the size ", size, ", but a map can be at most ", largest_map_size.x, " cells wide and ",
                largest_map_size.y, " high.");
        }
    }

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

        const std::string path = LevelFilePath(index);
        CheckFileSize(path);
        Stream::ReadOnlyData file = Stream::ReadOnlyData::File(path);
        Json::Value json = Json::Parse(file.CString(), json_nesting_limit);
        Json::View root(json);

        Json::View mid = TileMap::GetLayer(root, "mid");
        CheckMapSize(mid);
        TileMap::TileLayer layer = TileMap::LoadTileLayer(mid);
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
