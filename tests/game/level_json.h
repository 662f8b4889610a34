// Level files for tests, written as the tile-map editor saves them: the tile layer "mid" and the point layer "obj".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/grid.h"

namespace LevelJson
{
    struct Object
    {
        std::string name; // The level object's text.
        std::string x, y; // JSON numbers, as written in the file.
    };

    inline std::string QuotedString(const std::string &text)
    {
        std::string ret = "\"";
        for (char ch : text)
        {
            if (ch == '"' || ch == '\\')
                ret += '\\';
            ret += ch;
        }
        return ret + "\"";
    }

    inline std::string Make(int width, int height, const std::vector<int> &tiles, const std::vector<Object> &objects = {})
    {
        std::string data;
        for (int tile : tiles)
            data += (data.empty() ? "" : ",") + std::to_string(tile);
        std::string object_list;
        for (const Object &object : objects)
        {
            object_list += object_list.empty() ? "" : ",";
            object_list += "{\"name\":" + QuotedString(object.name) + ",\"point\":true,\"x\":" + object.x + ",\"y\":" + object.y + "}";
        }
        return "{\"layers\":["
            "{\"name\":\"mid\",\"type\":\"tilelayer\",\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
            ",\"data\":[" + data + "]},"
            "{\"name\":\"obj\",\"type\":\"objectgroup\",\"objects\":[" + object_list + "]}]}";
    }

    // A level drawn one character per cell, as the level drawings are: '.' empty, ':' dirt, '#' wall, 'x' deadly,
    // '*' bait; a letter of `objects` places that object at its cell's centre on an empty cell.
    inline std::string Drawn(const std::vector<std::string> &rows, const std::map<char, std::string> &objects)
    {
        const std::map<char, int> tile_values = {{'.', 0}, {':', 1}, {'#', 2}, {'x', 4}, {'*', 5}};
        std::vector<int> tiles;
        std::vector<Object> placed;
        for (std::size_t y = 0; y < rows.size(); y++)
        for (std::size_t x = 0; x < rows[y].size(); x++)
        {
            const char ch = rows[y][x];
            if (auto object = objects.find(ch); object != objects.end())
            {
                const auto centre = [](std::size_t cell) {return std::to_string(int(cell) * tile_size + tile_size / 2);};
                placed.push_back({object->second, centre(x), centre(y)});
                tiles.push_back(0);
            }
            else
                tiles.push_back(tile_values.at(ch));
        }
        return Make(int(rows.at(0).size()), int(rows.size()), tiles, placed);
    }
}
