/*
 * Checks the tile-map readers against small JSON documents. It covers finding a layer by name,
 * loading a tile layer as a size and a flat list of tiles, loading point objects ordered by name,
 * and collecting string properties. Each failure case compares the whole message; most messages
 * name the faulty JSON element by its path from the root, such as `layers[1].name`.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/tile_map.h"
#include "tests/support/error_message.h"

namespace
{
    // Runs `func` on the root view of the parsed `text`, returning its error message.
    std::string ErrorOn(const std::string &text, const std::function<void(const Json::View &)> &func)
    {
        // The document is local, so the view handed to `func` is valid only during the call and
        // must not be kept.
        Json::Value doc = Json::Parse(text.c_str(), 32);
        return TestSupport::ErrorMessageOf([&]{func(Json::View(doc));});
    }
}

// The lookup scans the whole `layers` array: a name found twice is an error, and duplicates of
// other names are not.
TEST(TileMapLayers, FindByName)
{
    Json::Value doc = Json::Parse(R"({"layers": [
        {"name": "tiles", "type": "tilelayer"}, {"name": "twice"}, {"name": "objects"}, {"name": "twice"}]})", 32);
    Json::View root(doc);
    // A found layer's path is its place in the array: "objects" is the third entry, so
    // "layers[2]", even though "twice" repeats around it.
    EXPECT_EQ(TileMap::FindLayer(root, "objects").Path(), "layers[2]");
    EXPECT_EQ(TileMap::GetLayer(root, "tiles").Member("type").GetString(), "tilelayer");
    // A missing layer gives a null view with an empty path, while GetLayer below turns the same
    // absence into an error.
    Json::View none = TileMap::FindLayer(root, "none");
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(none.Path(), "");
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)TileMap::GetLayer(root, "none");}), "Layer `none` is missing.");
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)TileMap::FindLayer(root, "twice");}), "More than one layer is named `twice`.");
    // Names are compared over their whole length.
    EXPECT_TRUE(TileMap::FindLayer(root, "tile").IsNull());

    // Each case has an entry named "a" at layers[0] and a faulty entry after it, so the scan goes
    // on past a match and checks every entry.
    struct Case {std::string text; std::string message;};
    for (const Case &c : {
        Case{R"({"layers": [{"name": "a"}, {"type": "tilelayer"}]})", "Attempt to access nonexistent element `name` of JSON object `layers[1]`."},
        Case{R"({"layers": [{"name": "a"}, {"name": 3}]})", "Expected JSON element `layers[1].name` to be a string."},
        Case{R"({"layers": [{"name": "a"}, []]})", "Expected JSON element `layers[1]` to be an object."},
        Case{R"({"layers": {}})", "Expected JSON element `layers` to be an array."},
        Case{R"({"Layers": []})", "Attempt to access nonexistent element `layers` of JSON object ``."},
        Case{R"([])", "Expected JSON element `` to be an object."},
    })
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ErrorOn(c.text, [](const Json::View &root){(void)TileMap::FindLayer(root, "a");}), c.message);
    }
}

// The tile list keeps the file's order and its signs, -5 included.
TEST(TileMapLayers, TileLayer)
{
    Json::Value doc = Json::Parse(R"({"layers": [
        {"name": "t", "type": "tilelayer", "width": 3, "height": 2, "data": [0, 1, 2, 3, 4, -5]},
        {"name": "empty", "type": "tilelayer", "width": 0, "height": 7, "data": []}]})", 32);
    // Width 3 and height 2 become `size` (3,2), and the six data values match 3*2.
    TileMap::TileLayer layer = TileMap::LoadTileLayer(TileMap::GetLayer(Json::View(doc), "t"));
    EXPECT_EQ(layer.size, lvec2(3, 2));
    EXPECT_EQ(layer.tiles, (std::vector<std::int32_t>{0, 1, 2, 3, 4, -5}));
    // Width 0 with height 7 is accepted because 0*7 = 0 matches the empty data.
    TileMap::TileLayer empty = TileMap::LoadTileLayer(TileMap::GetLayer(Json::View(doc), "empty"));
    EXPECT_EQ(empty.size, lvec2(0, 7));
    EXPECT_TRUE(empty.tiles.empty());

    // A default-constructed view is null and is rejected before any member is read.
    EXPECT_EQ(TestSupport::ErrorMessageOf([]{(void)TileMap::LoadTileLayer(Json::View());}), "Can't load a null layer.");

    struct Case {std::string layer; std::string message;};
    for (const Case &c : {
        // The type check names the layer by its "name" value, here `L`.
        Case{R"("type": "objectgroup", "width": 1, "height": 1, "data": [1])", "Expected `L` to be a tile layer."},
        Case{R"("type": "tilelayer", "width": 3.0, "height": 1, "data": [1, 2, 3])", "Expected JSON element `layers[0].width` to be an integer."},
        Case{R"("type": "tilelayer", "width": 1, "data": [1])", "Attempt to access nonexistent element `height` of JSON object `layers[0]`."},
        Case{R"("type": "tilelayer", "width": 1, "height": 1, "data": {})", "Expected JSON element `layers[0].data` to be an array."},
        Case{R"("type": "tilelayer", "width": 3, "height": 2, "data": [1, 2, 3, 4, 5])", "Expected the layer of size [3,2] to have exactly 6 tiles."},
        Case{R"("type": "tilelayer", "width": 2, "height": 2, "data": [1, 2, 3, "4"])", "Expected JSON element `layers[0].data[3]` to be an integer."},
        Case{R"("type": "tilelayer", "width": 2, "height": 1, "data": [1, 2.5])", "Expected JSON element `layers[0].data[1]` to be an integer."},
        // The size is checked for its sign and in 64 bits, so no file can claim more tiles than it holds.
        Case{R"("type": "tilelayer", "width": -1, "height": 0, "data": [])", "Expected the layer of size [-1,0] to have a non-negative width and height."},
        Case{R"("type": "tilelayer", "width": -2, "height": -3, "data": [1, 2, 3, 4, 5, 6])", "Expected the layer of size [-2,-3] to have a non-negative width and height."},
        Case{R"("type": "tilelayer", "width": 65536, "height": 65536, "data": [])", "Expected the layer of size [65536,65536] to have exactly 4294967296 tiles."},
        Case{R"("type": "tilelayer", "width": 2147483647, "height": 2147483647, "data": [1])", "Expected the layer of size [2147483647,2147483647] to have exactly 4611686014132420609 tiles."},
    })
    {
        SCOPED_TRACE(c.layer);
        // Every case is the only layer, named L, so paths start at `layers[0]`. A 32-bit product
        // of 65536 and 65536 would wrap to 0 and match the empty data; the expected 4294967296
        // shows the product is taken in 64 bits.
        EXPECT_EQ(ErrorOn(R"({"layers": [{"name": "L", )" + c.layer + "}]}",
            [](const Json::View &root){(void)TileMap::LoadTileLayer(TileMap::GetLayer(root, "L"));}), c.message);
    }
}

// A layer longer than the runs the reader copies tiles in: every value lands at its index, and a tile that is not an
// integer is named wherever it stands, at the edges of a run too.
TEST(TileMapLayers, LongTileLayer)
{
    // 600 tiles in all, so the last index is 599.
    constexpr int width = 30, height = 20;
    // Tile k is k*7-1000, running from -1000 at k=0 to 3193 at k=599, so each value is distinct
    // and a misplaced one shows. `bad_index` replaces that tile with `true`; -1 matches no index
    // and leaves every tile an integer.
    auto text = [&](int bad_index)
    {
        std::string data;
        for (int k = 0; k < width * height; k++)
            data += (k ? "," : "") + (k == bad_index ? std::string("true") : std::to_string(k * 7 - 1000));
        return R"({"layers": [{"name": "L", "type": "tilelayer", "width": 30, "height": 20, "data": [)" + data + "]}]}";
    };
    Json::Value doc = Json::Parse(text(-1).c_str(), 32);
    TileMap::TileLayer layer = TileMap::LoadTileLayer(TileMap::GetLayer(Json::View(doc), "L"));
    // ASSERT stops the test before the loop below could index past a short list.
    ASSERT_EQ(layer.tiles.size(), std::size_t(width * height));
    for (int k = 0; k < width * height; k++)
        ASSERT_EQ(layer.tiles[std::size_t(k)], k * 7 - 1000) << k;

    // The indices sit on both sides of 256 and 512, plus the first and the last tile.
    for (int bad_index : {0, 255, 256, 511, 512, width * height - 1})
    {
        EXPECT_EQ(ErrorOn(text(bad_index), [](const Json::View &root){(void)TileMap::LoadTileLayer(TileMap::GetLayer(root, "L"));}),
            "Expected JSON element `layers[0].data[" + std::to_string(bad_index) + "]` to be an integer.");
    }
}

TEST(TileMapLayers, PointLayer)
{
    // Two objects share the name "bug" and come before "start" in the file, to show both ordering
    // and duplicates.
    Json::Value doc = Json::Parse(R"({"layers": [{"name": "o", "type": "objectgroup", "objects": [
        {"name": "bug", "point": true, "x": 3, "y": 4.5},
        {"name": "start", "point": true, "x": -1.25, "y": 0},
        {"name": "bug", "point": true, "x": 1, "y": 2}]},
        {"name": "none", "type": "objectgroup", "objects": []}]})", 32);
    TileMap::PointLayer layer = TileMap::LoadPointLayer(TileMap::GetLayer(Json::View(doc), "o"));
    // Points come ordered by name, with both "bug" entries kept. `y` 4.5 and `x` -1.25 show that
    // coordinates stay fractional.
    EXPECT_EQ(layer, (TileMap::PointLayer{{"bug", fvec2(3, 4.5f)}, {"bug", fvec2(1, 2)}, {"start", fvec2(-1.25f, 0)}}));
    // The second element is the later "bug" at (1,2), so points with equal names keep their file
    // order.
    EXPECT_EQ(std::next(layer.begin())->second, fvec2(1, 2));
    EXPECT_TRUE(TileMap::LoadPointLayer(TileMap::GetLayer(Json::View(doc), "none")).empty());

    // A null view fails the same way as with tile layers.
    EXPECT_EQ(TestSupport::ErrorMessageOf([]{(void)TileMap::LoadPointLayer(Json::View());}), "Can't load a null layer.");

    struct Case {std::string layer; std::string message;};
    for (const Case &c : {
        // A missing `point` and `point: false` give the same message, while a non-boolean `point`
        // is a type error.
        Case{R"("type": "tilelayer", "objects": [])", "Expected `L` to be an object layer."},
        Case{R"("type": "objectgroup", "objects": {})", "Expected JSON element `layers[0].objects` to be an array."},
        Case{R"("type": "objectgroup", "objects": [3])", "Expected JSON element `layers[0].objects[0]` to be an object."},
        Case{R"("type": "objectgroup", "objects": [{"name": "a", "x": 1, "y": 2}])", "Expected every object on layer `L` to be a point."},
        Case{R"("type": "objectgroup", "objects": [{"name": "a", "point": false, "x": 1, "y": 2}])", "Expected every object on layer `L` to be a point."},
        Case{R"("type": "objectgroup", "objects": [{"name": "a", "point": 1, "x": 1, "y": 2}])", "Expected JSON element `layers[0].objects[0].point` to be a boolean."},
        Case{R"("type": "objectgroup", "objects": [{"point": true}])", "Attempt to access nonexistent element `name` of JSON object `layers[0].objects[0]`."},
        Case{R"("type": "objectgroup", "objects": [{"point": true, "name": "a", "x": "1", "y": 2}])", "Expected JSON element `layers[0].objects[0].x` to be a real number."},
        Case{R"("type": "objectgroup", "objects": [{"point": true, "name": "a", "x": 1}])", "Attempt to access nonexistent element `y` of JSON object `layers[0].objects[0]`."},
    })
    {
        SCOPED_TRACE(c.layer);
        EXPECT_EQ(ErrorOn(R"({"layers": [{"name": "L", )" + c.layer + "}]}",
            [](const Json::View &root){(void)TileMap::LoadPointLayer(TileMap::GetLayer(root, "L"));}), c.message);
    }

    // A fault further in names its layer's and its object's places.
    std::string objects = R"([{"name": "a", "point": true, "x": 1, "y": 2}, {"name": "b", "point": true, "x": 3, "y": 4}, )";
    for (const Case &c : {
        Case{objects + R"({"name": "c", "point": true, "x": 5, "y": null}])", "Expected JSON element `layers[1].objects[2].y` to be a real number."},
        Case{objects + R"({"name": "c", "point": "yes", "x": 5, "y": 6}])", "Expected JSON element `layers[1].objects[2].point` to be a boolean."},
        Case{objects + R"({"name": ["c"], "point": true, "x": 5, "y": 6}])", "Expected JSON element `layers[1].objects[2].name` to be a string."},
    })
    {
        SCOPED_TRACE(c.layer);
        // The tile layer T before it makes the object layer `layers[1]`. Two good objects first
        // put the fault at `objects[2]`, so the path shows both places.
        EXPECT_EQ(ErrorOn(R"({"layers": [{"name": "T", "type": "tilelayer"}, {"name": "L", "type": "objectgroup", "objects": )" + c.layer + "}]}",
            [](const Json::View &root){(void)TileMap::LoadPointLayer(TileMap::GetLayer(root, "L"));}), c.message);
    }
}

TEST(TileMapLayers, StringProperties)
{
    // Only entries of type "string" are collected. The "int" entry and the bare "bool" entry,
    // which has no name or value, are skipped without error.
    Json::Value doc = Json::Parse(R"({"properties": [
        {"type": "string", "name": "b", "value": "first"},
        {"type": "int", "name": "skipped", "value": 3},
        {"type": "bool"},
        {"type": "string", "name": "a", "value": ""},
        {"type": "string", "name": "b", "value": "second"}]})", 32);
    // "b" keeps "first": when a name repeats, the earlier entry wins. An empty value is kept as it
    // is.
    EXPECT_EQ(TileMap::LoadStringProperties(Json::View(doc)),
        (std::map<std::string, std::string>{{"a", ""}, {"b", "first"}}));

    struct Case {std::string text; std::string message;};
    for (const Case &c : {
        // Every entry's `type` is read, so one without it fails. A string entry whose value is not
        // a string is an error rather than being skipped.
        Case{R"({})", "Attempt to access nonexistent element `properties` of JSON object ``."},
        Case{R"({"properties": {}})", "Expected JSON element `properties` to be an array."},
        Case{R"({"properties": [{"name": "a"}]})", "Attempt to access nonexistent element `type` of JSON object `properties[0]`."},
        Case{R"({"properties": [{"type": "string", "name": "a", "value": 1}]})", "Expected JSON element `properties[0].value` to be a string."},
    })
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ErrorOn(c.text, [](const Json::View &root){(void)TileMap::LoadStringProperties(root);}), c.message);
    }
}
