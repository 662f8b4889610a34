// Reading the layers of a tile map saved as JSON by a tile-map editor (the level files).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/json_view.h"
#include "foundation/vector.h"

namespace TileMap
{
    struct TileLayer
    {
        lvec2 size;
        // Row-major: column x of row y is at y * size.x + x, the editor's first row first.
        std::vector<std::int32_t> tiles;
    };

    // Point objects by name (equal names in file order), at their positions in the editor's pixels.
    using PointLayer = std::multimap<std::string, fvec2>;

    // The one layer named `name` of a map's root object, or a null view when there is none.
    // Every layer must have a string "name", and two layers named `name` are an error.
    [[nodiscard]] Json::View FindLayer(const Json::View &map, const std::string &name);
    // As `FindLayer`, but a missing layer is an error.
    [[nodiscard]] Json::View GetLayer(const Json::View &map, const std::string &name);

    [[nodiscard]] TileLayer LoadTileLayer(const Json::View &layer);
    // A layer whose objects are all points.
    [[nodiscard]] PointLayer LoadPointLayer(const Json::View &layer);
    // The properties of type "string" of the map's root or of a layer; of repeated names the first one stays.
    [[nodiscard]] std::map<std::string, std::string> LoadStringProperties(const Json::View &view);
}
