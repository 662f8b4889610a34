/*
 * Provides the benchmark documents, each built or read once inside a function-local static and
 * returned by reference after that. Two documents are generated from mt19937 engines with fixed
 * seeds, so every run sees the same bytes, and the third is decompressed from a gzip file on the
 * system. All three accessors share one signature, because Documents() stores them as function
 * pointers that take a `missing` out-parameter. The generators ignore that parameter, and only the
 * file reader can fail and fill it in. PointLayerDocument sits outside that list and takes no
 * parameter.
 */
#include "benchmarks/documents.h"

#include <random>

#include <fmt/format.h>
#include <zlib.h>

namespace Bench
{
    namespace
    {
        // A fixed system path. When the file is absent, its benchmarks are skipped with the reason
        // rather than measured.
        constexpr const char *api_document_path = "/usr/share/doc/nodejs/api/all.json.gz";

        // The objects of a point layer, some named with the level objects' texts.
        void AppendPointObjects(std::string &out, int count, int map_size, std::mt19937 &random)
        {
            // Object ids start at 6. Objects 0 and 1 get their own names, and later ones alternate
            // between two names by parity. x is an integer pixel in [0, map_size × 12), which for
            // a size of 1024 is 0 to 12287, and y gets a ".5" suffix.
            for (int i = 0; i < count; i++)
            {
                const char *name = i == 0 ? "Start{len=12, dir=right, dirt=3}" : i == 1 ? "Exit{dir=left}" : i % 2 ? "Bug{dir=up}" : "Bug";
                out += fmt::format(R"({}{{"height":0,"id":{},"name":"{}","point":true,"rotation":0,"type":"","visible":true,)"
                    R"("width":0,"x":{},"y":{}.5}})", i ? "," : "", i + 6, name, random() % (map_size * 12), random() % (map_size * 12));
            }
        }

        std::string GenerateTileMap()
        {
            // 1024 × 1024 gives 1,048,576 cells per layer, over four layers.
            constexpr int size = 1024;
            // A fixed seed makes the map identical in every run; the other generators use seeds 2
            // and 3.
            std::mt19937 random(1);
            std::string ret = fmt::format(R"({{"compressionlevel":-1,"height":{0},"infinite":false,"layers":[)", size);
            const char *layer_names[] = {"back", "mid", "front", "decor"};
            for (int layer = 0; layer < 4; layer++)
            {
                ret += fmt::format(R"({{"data":[)");
                for (int i = 0; i < size * size; i++)
                {
                    // Mostly the seven tile kinds, some larger tile-set indices.
                    unsigned draw = random() % 100;
                    // Ninety draws out of a hundred give tile 0 to 6. The rest take a second draw
                    // for 10 to 309: a first draw of 93 leads to 10 + random() % 300.
                    int tile = draw < 90 ? int(draw % 7) : int(10 + random() % 300);
                    if (i > 0)
                        ret += ',';
                    // Formatting straight into `ret` avoids building a temporary string for each
                    // of the four million numbers.
                    fmt::format_to(std::back_inserter(ret), "{}", tile);
                }
                // Every tile layer ends with a comma, because the object layer always follows.
                ret += fmt::format(R"(],"height":{0},"id":{1},"name":"{2}","opacity":1,"type":"tilelayer","visible":true,)"
                    R"("width":{0},"x":0,"y":0}},)", size, layer + 1, layer_names[layer]);
            }
            ret += R"({"draworder":"topdown","id":5,"name":"obj","objects":[)";
            // 500 objects take ids 6 to 505, which matches "nextobjectid":506 below.
            AppendPointObjects(ret, 500, size, random);
            ret += fmt::format(R"(],"opacity":1,"type":"objectgroup","visible":true,"x":0,"y":0}}],"nextlayerid":6,)"
                R"("nextobjectid":506,"orientation":"orthogonal","renderorder":"right-down","tiledversion":"1.8.2",)"
                R"("tileheight":12,"tilesets":[{{"firstgid":1,"source":"tiles.tsx"}}],"tilewidth":12,"type":"map",)"
                R"("version":"1.8","width":{}}})", size);
            return ret;
        }

        std::string GeneratePointLayerMap()
        {
            constexpr int size = 1024;
            std::mt19937 random(3);
            std::string ret = fmt::format(R"({{"height":{0},"layers":[{{"draworder":"topdown","id":1,"name":"obj","objects":[)", size);
            // Object ids run from 6 to point_layer_objects + 5, so the next free id is
            // point_layer_objects + 6.
            AppendPointObjects(ret, point_layer_objects, size, random);
            ret += fmt::format(R"(],"opacity":1,"type":"objectgroup","visible":true,"x":0,"y":0}}],"nextlayerid":2,)"
                R"("nextobjectid":{},"orientation":"orthogonal","tileheight":12,"tilewidth":12,"type":"map","width":{}}})",
                point_layer_objects + 6, size);
            return ret;
        }

        // Reads in 64 KiB chunks until gzread returns 0 at the end or a negative value on error.
        // Either failure sets `missing` and returns an empty string, which callers take to mean
        // unavailable.
        std::string ReadGzip(const char *path, std::string &missing)
        {
            std::string ret;
            gzFile file = gzopen(path, "rb");
            if (!file)
            {
                missing = fmt::format("`{}` is missing (Debian's nodejs-doc)", path);
                return ret;
            }
            char buffer[1 << 16];
            int count;
            while ((count = gzread(file, buffer, sizeof buffer)) > 0)
                ret.append(buffer, std::size_t(count));
            if (count < 0)
            {
                missing = fmt::format("`{}` could not be read", path);
                // Partial text is dropped, so a truncated document is never parsed as if it were
                // whole.
                ret.clear();
            }
            // The file is closed on both the success path and the read-error path once it has been
            // opened.
            gzclose(file);
            return ret;
        }

        // Text with every kind of escape the parsers decode: quotes, backslashes, control characters, \u.
        std::string EscapedText(std::mt19937 &random)
        {
            // The pieces are already escaped as JSON in the C++ source, and each ends with a
            // space, so any sequence of them forms valid string contents.
            static const char *pieces[] = {
                "plain words ", "\\\"quoted\\\" ", "back\\\\slash ", "line\\nbreak ", "tab\\there ", "caf\\u00e9 ",
                "euro \\u20ac ", "slash\\/ ", "utf-8 caf\xc3\xa9 ", "ctrl\\r\\f\\b ",
            };
            std::string ret;
            // Three to eight pieces are drawn with replacement.
            int count = 3 + int(random() % 6);
            for (int i = 0; i < count; i++)
                ret += pieces[random() % std::size(pieces)];
            return ret;
        }

        // Objects and arrays alternating down to `depth`, a string and a number at every level.
        void AppendNested(std::string &out, int depth, std::mt19937 &random)
        {
            if (depth == 0)
            {
                out += fmt::format(R"("{}")", EscapedText(random));
                return;
            }
            // Odd depths produce objects and even depths produce arrays. The root depth of 200 is
            // even, so each tree starts as an array and has 201 levels counting the string leaf.
            // Object numbers fall in -50000 to 49999. Array numbers join two draws of 0 to 999
            // with a point, and the fraction is not zero-padded: 7 and 42 give 7.42.
            if (depth % 2)
            {
                out += fmt::format(R"({{"text":"{}","number":{},"child":)", EscapedText(random), int(random() % 100000) - 50000);
                AppendNested(out, depth - 1, random);
                out += '}';
            }
            else
            {
                out += fmt::format(R"(["{}",{}.{},)", EscapedText(random), random() % 1000, random() % 1000);
                AppendNested(out, depth - 1, random);
                out += ']';
            }
        }

        std::string GenerateNested()
        {
            // 4 << 20 is 4,194,304 bytes. Whole trees are appended until the text passes this
            // size, so the result is slightly larger.
            constexpr std::size_t wanted_size = 4 << 20;
            std::mt19937 random(2);
            std::string ret = "[";
            while (ret.size() < wanted_size)
            {
                // After the opening "[" the size is 1, so only the first tree gets no leading
                // comma.
                if (ret.size() > 1)
                    ret += ',';
                AppendNested(ret, 200, random);
            }
            return ret + "]";
        }
    }

    const std::string &TileMapDocument(std::string &)
    {
        static const std::string ret = GenerateTileMap();
        return ret;
    }

    const std::string &ApiDocument(std::string &missing)
    {
        // The reason is kept in a static because `ret` is initialised only once. Copying it on
        // every call gives later callers the same reason as the first.
        static std::string why_missing;
        static const std::string ret = ReadGzip(api_document_path, why_missing);
        missing = why_missing;
        return ret;
    }

    const std::string &NestedDocument(std::string &)
    {
        static const std::string ret = GenerateNested();
        return ret;
    }

    // Not part of Documents(); it is generated, so it cannot be missing.
    const std::string &PointLayerDocument()
    {
        static const std::string ret = GeneratePointLayerMap();
        return ret;
    }

    const std::vector<Document> &Documents()
    {
        static const std::vector<Document> ret = {
            {"tile_map", "tile-map document, 9 MB", TileMapDocument},
            {"api", "Node.js API reference, 5.6 MB", ApiDocument},
            {"nested", "nested 200 deep with escapes, 4 MB", NestedDocument},
        };
        return ret;
    }
}
