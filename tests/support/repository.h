// The repository's root, where the game's assets and levels are, for tests that copy them or start the game there.
#pragma once

#include <filesystem>

namespace TestSupport
{
    inline const std::filesystem::path repository = DELVINGER_SOURCE_DIR;
}
