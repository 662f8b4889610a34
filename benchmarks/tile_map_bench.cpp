// The tile and point layers read from a parsed large map, and a whole level through the game's loader, against
// nlohmann/json's DOM read by a plain loop with the same checks.
#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "benchmarks/comparison.h"
#include "benchmarks/documents.h"
#include "benchmarks/full_size_level.h"
#include "foundation/json.h"
#include "foundation/json_view.h"
#include "foundation/tile_map.h"
#include "game/map.h"

namespace
{
    // 1024 × 1024 = 1,048,576 tiles. It is the item count for each layers iteration, so throughput
    // is given in tiles even though the point layer is read too.
    constexpr std::int64_t tiles_per_layer = 1024 * 1024;

    // The peer's reading of the same layers: every check the game's reader makes, without paths in the messages.
    namespace Peer
    {
        // Scans every layer instead of stopping at the first match, so that a second layer with
        // the same name is reported. at() throws when "layers" or a layer's "name" is absent, and
        // get_ref throws when the name is not a string.
        const nlohmann::json &GetLayer(const nlohmann::json &map, const std::string &name)
        {
            const nlohmann::json *ret = nullptr;
            for (const nlohmann::json &layer : map.at("layers"))
            {
                if (layer.at("name").get_ref<const std::string &>() != name)
                    continue;
                if (ret)
                    throw std::runtime_error("More than one layer has the name.");
                ret = &layer;
            }
            if (!ret)
                throw std::runtime_error("The layer is missing.");
            return *ret;
        }

        // Floats are rejected even when they are whole, because nlohmann/json stores 1.0 as a
        // float. For example, 3,000,000,000 becomes 2,147,483,647, and -5,000,000,000 becomes the
        // int32 minimum.
        std::int32_t Integer(const nlohmann::json &value)
        {
            if (!value.is_number_integer())
                throw std::runtime_error("Expected an integer.");
            // Saturated to 32 bits, as the game's parser stores numbers.
            return std::int32_t(std::clamp<std::int64_t>(value.get<std::int64_t>(), std::numeric_limits<std::int32_t>::min(),
                std::numeric_limits<std::int32_t>::max()));
        }

        void ExpectType(const nlohmann::json &layer, const char *type)
        {
            if (layer.at("type").get_ref<const std::string &>() != type)
                throw std::runtime_error("The layer has another type.");
        }

        TileMap::TileLayer LoadTileLayer(const nlohmann::json &layer)
        {
            ExpectType(layer, "tilelayer");
            TileMap::TileLayer ret;
            ret.size = lvec2(Integer(layer.at("width")), Integer(layer.at("height")));
            const nlohmann::json &data = layer.at("data");
            if (!data.is_array())
                throw std::runtime_error("Expected an array.");
            // Negative sizes are rejected first, so the cast of the product to unsigned cannot
            // turn a negative count into a huge one. For example, 1024 × 1024 needs exactly
            // 1,048,576 entries.
            if (ret.size.x < 0 || ret.size.y < 0 || std::uint64_t(ret.size.prod()) != data.size())
                throw std::runtime_error("The layer's size does not match its data.");
            // The vector is sized once, so the loop writes each tile in place without growing it.
            ret.tiles.resize(data.size());
            for (std::size_t i = 0; i < data.size(); i++)
                ret.tiles[i] = Integer(data[i]);
            return ret;
        }

        TileMap::PointLayer LoadPointLayer(const nlohmann::json &layer)
        {
            ExpectType(layer, "objectgroup");
            TileMap::PointLayer ret;
            for (const nlohmann::json &object : layer.at("objects"))
            {
                if (!object.is_object())
                    throw std::runtime_error("Expected an object.");
                // Uses find rather than at, so a missing "point" gets the same message as a false
                // one. get<bool> throws when the member is not a boolean.
                auto point = object.find("point");
                if (point == object.end() || !point->get<bool>())
                    throw std::runtime_error("Expected a point.");
                const std::string &name = object.at("name").get_ref<const std::string &>();
                const nlohmann::json &x = object.at("x"), &y = object.at("y");
                // is_number accepts both integers and floats, and both are converted to float.
                if (!x.is_number() || !y.is_number())
                    throw std::runtime_error("Expected a real number.");
                ret.emplace(name, fvec2(x.get<float>(), y.get<float>()));
            }
            return ret;
        }
    }

    void LayersDelvinger(benchmark::State &state)
    {
        std::string missing;
        // The map is parsed once, outside the timing; only finding the two layers and reading them
        // is measured.
        Json::Value map = Json::Parse(Bench::TileMapDocument(missing).c_str(), Bench::document_nesting_limit);
        Json::View root(map);
        Bench::TimeSteadyState(state, [&]
        {
            // DoNotOptimize keeps each loaded layer from being optimised away, since neither
            // result is otherwise used.
            benchmark::DoNotOptimize(TileMap::LoadTileLayer(TileMap::GetLayer(root, "mid")));
            benchmark::DoNotOptimize(TileMap::LoadPointLayer(TileMap::GetLayer(root, "obj")));
        });
        state.SetItemsProcessed(std::int64_t(state.iterations()) * tiles_per_layer);
    }

    // What no reader of these values can beat: one byte of every value of the layer read, nothing else done. A value is
    // 56 bytes, so a 1024×1024 layer is 56 MB of memory to stream.
    void LayersMemoryFloor(benchmark::State &state)
    {
        std::string missing;
        Json::Value map = Json::Parse(Bench::TileMapDocument(missing).c_str(), Bench::document_nesting_limit);
        // The data array is found once, so the loop does no lookups at all.
        const Json::Array &data = TileMap::GetLayer(Json::View(map), "mid").Member("data").GetArray();
        for (auto _ : state)
        {
            std::size_t sum = 0;
            for (const Json::Value &value : data)
                sum += value.variant.index();
            benchmark::DoNotOptimize(sum);
        }
        // The same tile count as the other two layers benchmarks, so all three rates can be
        // compared directly.
        state.SetItemsProcessed(std::int64_t(state.iterations()) * tiles_per_layer);
    }

    void LayersNlohmann(benchmark::State &state)
    {
        std::string missing;
        // Parsing into the DOM is also kept outside the timing, matching the game's reader.
        nlohmann::json map = nlohmann::json::parse(Bench::TileMapDocument(missing));
        Bench::TimeSteadyState(state, [&]
        {
            benchmark::DoNotOptimize(Peer::LoadTileLayer(Peer::GetLayer(map, "mid")));
            benchmark::DoNotOptimize(Peer::LoadPointLayer(Peer::GetLayer(map, "obj")));
        });
        state.SetItemsProcessed(std::int64_t(state.iterations()) * tiles_per_layer);
    }

    // A point layer alone, of many objects: every object's members looked up by name.
    void PointLayerDelvinger(benchmark::State &state)
    {
        Json::Value map = Json::Parse(Bench::PointLayerDocument().c_str(), Bench::document_nesting_limit);
        Json::View root(map);
        Bench::TimeSteadyState(state, [&] {return TileMap::LoadPointLayer(TileMap::GetLayer(root, "obj"));});
        // Throughput here is per object, using the document's object count.
        state.SetItemsProcessed(std::int64_t(state.iterations()) * Bench::point_layer_objects);
    }

    void PointLayerNlohmann(benchmark::State &state)
    {
        nlohmann::json map = nlohmann::json::parse(Bench::PointLayerDocument());
        Bench::TimeSteadyState(state, [&] {return Peer::LoadPointLayer(Peer::GetLayer(map, "obj"));});
        state.SetItemsProcessed(std::int64_t(state.iterations()) * Bench::point_layer_objects);
    }

    void LevelDelvinger(benchmark::State &state)
    {
        // The folder object lives for the whole loop, so the game's loader, and the peer's
        // relative path assets/levels/1.json, can use the level files in every iteration.
        Bench::LevelFolder folder;
        for (auto _ : state)
            benchmark::DoNotOptimize(Map(0));
        state.SetItemsProcessed(std::int64_t(state.iterations()));
    }

    void LevelNlohmann(benchmark::State &state)
    {
        Bench::LevelFolder folder;
        for (auto _ : state)
        {
            std::ostringstream text;
            // Streaming rdbuf() into the ostringstream reads the whole file. Binary mode keeps
            // line endings unchanged. Reading, parsing and both layers are all timed, matching the
            // game's loader.
            text << std::ifstream("assets/levels/1.json", std::ios::binary).rdbuf();
            nlohmann::json map = nlohmann::json::parse(text.str());
            benchmark::DoNotOptimize(Peer::LoadTileLayer(Peer::GetLayer(map, "mid")));
            benchmark::DoNotOptimize(Peer::LoadPointLayer(Peer::GetLayer(map, "obj")));
        }
        state.SetItemsProcessed(std::int64_t(state.iterations()));
    }

    BENCHMARK(LayersDelvinger)->Name("tile_layers/delvinger")->Unit(benchmark::kMillisecond);
    BENCHMARK(LayersMemoryFloor)->Name("tile_layers/memory_floor")->Unit(benchmark::kMillisecond);
    BENCHMARK(LayersNlohmann)->Name("tile_layers/nlohmann")->Unit(benchmark::kMillisecond);
    // The smaller point-layer and level workloads are reported in microseconds; the full layers
    // above are in milliseconds.
    BENCHMARK(PointLayerDelvinger)->Name("point_layer/delvinger")->Unit(benchmark::kMicrosecond);
    BENCHMARK(PointLayerNlohmann)->Name("point_layer/nlohmann")->Unit(benchmark::kMicrosecond);
    BENCHMARK(LevelDelvinger)->Name("level_load/delvinger")->Unit(benchmark::kMicrosecond);
    BENCHMARK(LevelNlohmann)->Name("level_load/nlohmann")->Unit(benchmark::kMicrosecond);

    // Registers the comparisons during static initialisation, by the benchmark names given above.
    [[maybe_unused]] const bool compared = []
    {
        // Two references are given: the nlohmann/json loop, and the memory floor, which no reader
        // can beat.
        Bench::Compare({
            .title = "Tile and point layers of a parsed 1024×1024 map (tiles)",
            .subject = "tile_layers/delvinger",
            .references = {{"nlohmann/json, a plain loop over its DOM", "tile_layers/nlohmann"},
                {"one byte of every value read, nothing else done: the memory's floor", "tile_layers/memory_floor"}},
            .target = 2,
        });
        Bench::Compare({
            .title = "A point layer of 10,000 objects in a parsed map (objects)",
            .subject = "point_layer/delvinger",
            .references = {{"nlohmann/json, a plain loop over its DOM", "point_layer/nlohmann"}},
            .target = 1,
        });
        Bench::Compare({
            .title = "A full-size level through the game's loader (levels)",
            .subject = "level_load/delvinger",
            .references = {{"nlohmann/json: the file read, parsed, both layers read", "level_load/nlohmann"}},
        });
        return true;
    }();
}
