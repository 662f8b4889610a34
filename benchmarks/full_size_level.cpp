/*
 * Builds a small level as JSON from a grid of characters, and gives it a temporary working folder
 * laid out as the game's loader expects. FullSizeLevel maps each character to a tile number in row
 * order and places point objects at cell centres. LevelFolder records the current directory first,
 * because `old_path` is declared before `folder`. Its constructor writes the level and then
 * changes into the folder, and it calls ForgetLevelCount both there and in the destructor. The
 * destructor restores the old directory in its body, which runs before `folder` is destroyed.
 */
#include "benchmarks/full_size_level.h"

#include <fstream>
#include <vector>

#include <fmt/format.h>

#include "game/level_files.h"

namespace Bench
{
    namespace
    {
        // Matches the tilewidth and tileheight of 12 written into the JSON.
        constexpr int cell_pixels = 12;

        // '#' wall, 'd' dirt, '.' empty, 'b' bait; the start, the exit and the bugs stand on empty cells.
        const std::vector<std::string> rows = {
            "########################################",
            "#.dddddddddddddddddddddddd#............#",
            "#dddddddddddddddddddddddddd#...........#",
            "#dddddddddddddddddddddddddd#...........#",
            "#dddddddddddddddddddddddddd#...........#",
            "#dddddddddddddddddddddddddd#...........#",
            "#dddddddddddddddddddddddddd#...........#",
            "#dddddddddddddddddddddddddd#...........#",
            "#dddddddddddddddddddddddddd#...........#",
            "#dddddddddddddddddddddddddd#...........#",
            "########################################",
            "#........b.............................#",
            "########################################",
            "#...................b..................#",
            "########################################",
            "#............................b.........#",
            "########################################",
            "#......................................#",
            "########################################",
            "########################################",
        };

        // Points lie at cell centres: cell (38, 9) gives x = 38 × 12 + 6 = 462 and y = 9 × 12 + 6
        // = 114.
        std::string Object(const std::string &name, int x, int y)
        {
            return fmt::format(R"({{"name":"{}","point":true,"x":{},"y":{}}})", name, x * cell_pixels + cell_pixels / 2,
                y * cell_pixels + cell_pixels / 2);
        }
    }

    std::string FullSizeLevel()
    {
        // The width comes from the first row, which gives 40 × 20. Every row must be as long as
        // the first for the data to line up.
        const int width = int(rows[0].size()), height = int(rows.size());
        std::string data;
        for (const std::string &row : rows)
        {
            // Cells are written row by row, with '#' as 2, 'd' as 1, 'b' as 5 and anything else as
            // 0, and a comma before every value but the first. A row starting "#.d" yields 2,0,1.
            for (char c : row)
                fmt::format_to(std::back_inserter(data), "{}{}", data.empty() ? "" : ",", c == '#' ? 2 : c == 'd' ? 1 : c == 'b' ? 5 : 0);
        }
        std::string objects = Object("Start{len=20, dir=right, dirt=3, bait=2, rev=1}", 1, 1) + "," + Object("Exit{dir=left}", 38, 9);
        // Three bugs in each of the two upper corridors, two in each of the lower ones, heading both ways.
        const int bug_rows[] = {11, 11, 11, 13, 13, 13, 15, 15, 17, 17};
        // Bug i stands in column 3 + 3i, covering columns 3 to 30. Even bugs head right and odd
        // ones head left, on the row that `bug_rows` gives.
        for (int i = 0; i < 10; i++)
            objects += "," + Object(i % 2 ? "Bug{dir=left}" : "Bug{dir=right}", 3 + i * 3, bug_rows[i]);
        // Placeholder {0} is the width, {1} the height, {2} the tile data and {3} the objects.
        return fmt::format(R"({{"height":{1},"layers":[{{"data":[{2}],"height":{1},"name":"mid","type":"tilelayer","width":{0}}},)"
            R"({{"name":"obj","objects":[{3}],"type":"objectgroup"}}],"tileheight":12,"tilewidth":12,"width":{0}}})",
            width, height, data, objects);
    }

    LevelFolder::LevelFolder()
    {
        std::filesystem::create_directories(folder.Path() / "assets/levels");
        std::ofstream(folder.Path() / "assets/levels/1.json") << FullSizeLevel();
        // The directory changes only after the file is written, so relative paths opened later
        // resolve inside the folder.
        std::filesystem::current_path(folder.Path());
        ForgetLevelCount();
    }

    LevelFolder::~LevelFolder()
    {
        ForgetLevelCount();
        // Restored in the destructor body, before `folder`'s own destructor runs.
        std::filesystem::current_path(old_path);
    }
}
