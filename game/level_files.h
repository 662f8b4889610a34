// Where the level files are and how many there are.
#pragma once

#include <optional>
#include <string>

// The file of the level with `index` (counted from 0): "assets/levels/" followed by index + 1 and ".json".
[[nodiscard]] std::string LevelFilePath(int index);

// The number of the level that a file named `file_name` (such as "7.json") holds: the name as `LevelFilePath` writes
// it, ".json" after the number in decimal without a leading zero, from 1 to 65535. Empty for any other name (08.json,
// 70000.json, 7.txt), which names no level the game would load.
[[nodiscard]] std::optional<int> LevelNumber(const std::string &file_name);

// The largest number among the files "assets/levels/<number>.json" that `LevelNumber` reads; other names are not level
// files and are ignored. Gaps are not detected.
// The result is cached for the whole run after the first success.
[[nodiscard]] int CountLevels();

// Empties the cache of `CountLevels`, so that the next call lists the folder again.
void ForgetLevelCount();
