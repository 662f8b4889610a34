// Fuzzes the tile-map layer readers over any JSON document: finding layers by name, tile layers, point layers and
// string properties. Bad documents must raise the readers' errors; a tile layer read must hold one tile per cell.

#include <cstdint>

#include "foundation/json.h"
#include "foundation/tile_map.h"
#include "fuzz/harness.h"

namespace
{
    // Reads the layer as each kind of layer.
    void ReadLayer(const Json::View &layer)
    {
        Fuzz::Succeeds([&]
        {
            TileMap::TileLayer tiles = TileMap::LoadTileLayer(layer);
            if (tiles.size.x < 0 || tiles.size.y < 0 || tiles.tiles.size() != std::uint64_t(tiles.size.prod()))
                Fuzz::Fail("A tile layer was read with a size that does not match its tiles.");
        });
        Fuzz::Succeeds([&] {(void)TileMap::LoadPointLayer(layer);});
        Fuzz::Succeeds([&] {(void)TileMap::LoadStringProperties(layer);});
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Json::Value value;
    if (!Fuzz::Succeeds([&] {value = Json::Parse(Fuzz::TerminatedText(data, size).get(), Fuzz::json_nesting_limit);}))
        return 0;
    Json::View map(value);
    Fuzz::Succeeds([&] {(void)TileMap::LoadStringProperties(map);});
    // The level loader's two layers by name, then every layer by position.
    for (const char *name : {"mid", "obj"})
    {
        Json::View layer;
        if (Fuzz::Succeeds([&] {layer = TileMap::GetLayer(map, name);}))
            ReadLayer(layer);
    }
    Fuzz::Succeeds([&]
    {
        const Json::Array &layers = map.Member("layers").GetArray();
        for (std::size_t i = 0; i < layers.size(); i++)
            ReadLayer(map.Member("layers").Element(std::int32_t(i)));
    });
    return 0;
}
