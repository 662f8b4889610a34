#include "foundation/tile_map.h"

#include <algorithm>
#include <array>

#include "foundation/error.h"

namespace TileMap
{
    namespace
    {
        std::int32_t ElementCount(const Json::View &array)
        {
            return std::int32_t(array.GetArray().size());
        }

        // Checks that the layer is not null and has the given type; `description` names the kind in the error.
        void ExpectLayerType(const Json::View &layer, const std::string &type, const char *description)
        {
            if (layer.IsNull())
                Error("Can't load a null layer.");
            if (layer.Member("type").GetString() != type)
                Error("Expected `", layer.Member("name").GetString(), "` to be ", description, ".");
        }
    }

    Json::View FindLayer(const Json::View &map, const std::string &name)
    {
        Json::View ret;
        Json::View layers = map.Member("layers");
        std::int32_t count = ElementCount(layers);
        // Every layer is checked, so a broken one is reported wherever the wanted layer stands.
        for (std::int32_t i = 0; i < count; i++)
        {
            Json::View layer = layers.Element(i);
            if (layer.Member("name").GetString() != name)
                continue;
            if (!ret.IsNull())
                Error("More than one layer is named `", name, "`.");
            ret = layer;
        }
        return ret;
    }

    Json::View GetLayer(const Json::View &map, const std::string &name)
    {
        Json::View ret = FindLayer(map, name);
        if (ret.IsNull())
            Error("Layer `", name, "` is missing.");
        return ret;
    }

    TileLayer LoadTileLayer(const Json::View &layer)
    {
        ExpectLayerType(layer, "tilelayer", "a tile layer");

        TileLayer ret;
        ret.size = lvec2(layer.Member("width").GetInteger(), layer.Member("height").GetInteger());
        Json::View data = layer.Member("data");
        std::size_t data_count = data.GetArray().size();

        // In 64 bits and checked against the data, so that a small file can't ask for a huge or negative layer.
        if (ret.size.x < 0 || ret.size.y < 0)
            Error("Expected the layer of size ", ret.size, " to have a non-negative width and height.");
        std::int64_t tile_count = ret.size.prod();
        if (std::uint64_t(tile_count) != data_count)
            Error("Expected the layer of size ", ret.size, " to have exactly ", tile_count, " tiles.");

        // Read straight from the array: an element's view, with its path, is made only to report a tile that is not
        // an integer. The tiles are appended in runs from a small buffer: appended one by one, each tile waited for
        // the vector's end to be stored and read back, in a loop otherwise bound by reading the values.
        ret.tiles.reserve(data_count);
        const Json::Value *values = data.GetArray().data();
        constexpr std::size_t run_length = 256;
        std::array<std::int32_t, run_length> run;
        for (std::size_t first = 0; first < data_count; first += run_length)
        {
            std::size_t count = std::min(run_length, data_count - first);
            for (std::size_t i = 0; i < count; i++)
            {
                const std::int32_t *tile = std::get_if<std::int32_t>(&values[first + i].variant);
                run[i] = tile ? *tile : data.Element(std::int32_t(first + i)).GetInteger();
            }
            ret.tiles.insert(ret.tiles.end(), run.begin(), run.begin() + std::ptrdiff_t(count));
        }
        return ret;
    }

    PointLayer LoadPointLayer(const Json::View &layer)
    {
        ExpectLayerType(layer, "objectgroup", "an object layer");

        PointLayer ret;
        Json::View objects = layer.Member("objects");
        std::int32_t count = ElementCount(objects);
        for (std::int32_t i = 0; i < count; i++)
        {
            Json::View object = objects.Element(i);
            Json::View point = object.FindMember("point");
            if (point.IsNull() || !point.GetBool())
                Error("Expected every object on layer `", layer.Member("name").GetString(), "` to be a point.");
            std::string name = object.Member("name").GetString();
            float x = float(object.Member("x").GetReal());
            float y = float(object.Member("y").GetReal());
            ret.emplace(std::move(name), fvec2(x, y));
        }
        return ret;
    }

    std::map<std::string, std::string> LoadStringProperties(const Json::View &view)
    {
        std::map<std::string, std::string> ret;
        Json::View properties = view.Member("properties");
        std::int32_t count = ElementCount(properties);
        for (std::int32_t i = 0; i < count; i++)
        {
            Json::View property = properties.Element(i);
            if (property.Member("type").GetString() != "string")
                continue;
            std::string name = property.Member("name").GetString();
            ret.try_emplace(std::move(name), property.Member("value").GetString());
        }
        return ret;
    }
}
