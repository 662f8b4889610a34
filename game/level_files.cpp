/*
 * Maps level indices to file names and counts the levels by the highest number found in the levels
 * folder. The count is cached until ForgetLevelCount clears it. LevelNumber accepts only names
 * that LevelFilePath writes, so the count and the loader agree.
 */
#include "game/level_files.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "foundation/filesystem.h"

namespace
{
    const std::string levels_folder = "assets/levels/";

    std::optional<int> &LevelCountCache()
    {
        static std::optional<int> count;
        return count;
    }

    // Level numbers are 16-bit.
    constexpr unsigned largest_level_number = std::numeric_limits<std::uint16_t>::max();
}

std::optional<int> LevelNumber(const std::string &file_name)
{
    const std::filesystem::path path(file_name);
    const std::string stem = path.stem().string();
    // A first character of '0' refuses leading zeros such as "08" and also "0.json", since
    // numbering starts at 1.
    if (path.extension() != ".json" || stem.empty() || stem.front() == '0')
        return std::nullopt;
    unsigned number = 0;
    // Parsing into an unsigned rejects a sign, and values beyond its range fail with an error.
    auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), number);
    // `end` must reach the stem's end, so "7a.json" is refused; the 65535 bound keeps the
    // conversion to int exact.
    if (error != std::errc() || end != stem.data() + stem.size() || number > largest_level_number)
        return std::nullopt;
    return int(number);
}

std::string LevelFilePath(int index)
{
    // Widened so that index + 1 can't overflow: index 6 gives "assets/levels/7.json".
    return fmt::format("{}{}.json", levels_folder, std::int64_t(index) + 1);
}

int CountLevels()
{
    std::optional<int> &cache = LevelCountCache();
    if (!cache)
    {
        int count = 0;
        for (const std::string &entry : Filesystem::ListDirectory(levels_folder))
        {
            if (std::optional<int> number = LevelNumber(entry))
                count = std::max(count, *number);
        }
        // A folder without level files caches 0.
        cache = count;
    }
    return *cache;
}

void ForgetLevelCount()
{
    LevelCountCache().reset();
}
