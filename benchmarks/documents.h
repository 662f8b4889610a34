// The JSON documents the benchmarks read and write, made once per run on first use.
#pragma once

#include <string>
#include <vector>

namespace Bench
{
    struct Document
    {
        const char *key;   // In benchmark names.
        const char *title; // In the comparison table.
        // Returns the text; empty with `missing` set when the document cannot be had on this machine.
        const std::string &(*text)(std::string &missing);
    };

    // A tile map of 1024×1024 cells in four tile layers and a point layer, as the tile-map editor saves a level:
    // about 9 MB, mostly arrays of small integers.
    [[nodiscard]] const std::string &TileMapDocument(std::string &missing);
    // A real document of strings and objects: the Node.js API reference (Debian's nodejs-doc), about 5.6 MB.
    [[nodiscard]] const std::string &ApiDocument(std::string &missing);
    // About 4 MB of objects and arrays nested 200 deep, with escapes in every string.
    [[nodiscard]] const std::string &NestedDocument(std::string &missing);

    // A map whose point layer "obj" holds 10,000 objects, each as the tile-map editor saves it.
    [[nodiscard]] const std::string &PointLayerDocument();
    constexpr int point_layer_objects = 10'000;

    // The three parsed and written, in the order of the table.
    [[nodiscard]] const std::vector<Document> &Documents();

    // Deep enough for every document above.
    constexpr int document_nesting_limit = 1000;
}
