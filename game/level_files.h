// Where the level files are and how many there are.
#pragma once

#include <string>

// The file of the level with `index` (counted from 0): "assets/levels/" followed by index + 1 and ".json".
[[nodiscard]] std::string LevelFilePath(int index);

// The largest number among the files "assets/levels/<number>.json", the number written in decimal without a leading
// zero, from 1 to 65535; other names are not level files and are ignored. Gaps are not detected.
// The result is cached for the whole run after the first success.
[[nodiscard]] int CountLevels();

// Empties the cache of `CountLevels`, so that the next call lists the folder again.
void ForgetLevelCount();
