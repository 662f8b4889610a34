#include "game/level_files.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "foundation/filesystem.h"
#include "foundation/reflection.h"

namespace
{
    const std::string levels_folder = "assets/levels/";

    std::optional<int> &LevelCountCache()
    {
        static std::optional<int> count;
        return count;
    }

    [[nodiscard]] bool IsDecimalDigits(const std::string &text)
    {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {return ch >= '0' && ch <= '9';});
    }
}

std::string LevelFilePath(int index)
{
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
            std::filesystem::path path(entry);
            if (path.extension() != ".json")
                continue;
            std::string stem = path.stem().string();
            if (!IsDecimalDigits(stem))
                continue;
            // Read like any number of the reflection format, so a leading 0 means octal.
            count = std::max<int>(count, Refl::FromText<unsigned short>(stem));
        }
        cache = count;
    }
    return *cache;
}

void ForgetLevelCount()
{
    LevelCountCache().reset();
}
