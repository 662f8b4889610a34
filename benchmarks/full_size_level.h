// A full-size level as the tile-map editor saves it, and a working folder that holds it where the game's loader
// looks for its first level.
#pragma once

#include <filesystem>
#include <string>

#include "benchmarks/temp_folder.h"

namespace Bench
{
    // 40×20 cells: a dirt field for a worm of 20 segments to dig through, and below it four corridors with ten bugs
    // walking them and some bait to eat; the exit lies out of the worm's way, so a level runs on for a long time.
    [[nodiscard]] std::string FullSizeLevel();

    // A temporary working folder holding `FullSizeLevel` as "assets/levels/1.json" while the object lives.
    class LevelFolder
    {
        std::filesystem::path old_path = std::filesystem::current_path();
        TempFolder folder;

      public:
        LevelFolder();
        LevelFolder(const LevelFolder &) = delete;
        LevelFolder &operator=(const LevelFolder &) = delete;
        ~LevelFolder();
    };
}
