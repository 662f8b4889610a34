// Progress: the one number the game remembers between runs, the highest level started (counted from 1), kept in
// "progress.txt" in the working directory as the reflection text {level=N}.
#pragma once

#include "foundation/reflection.h"

namespace Progress
{
    inline constexpr const char *file_name = "progress.txt";

    struct Data
    {
        REFL_STRUCT(Data)
        REFL_FIELD(int, level) = 0; // 0 = no level started yet.
    };

    // The saved level, unchecked (a negative number comes back as it is); 0 when the file is missing, is longer
    // than 4096 bytes, or does not hold exactly one `Data` (a missing field reads as 0).
    [[nodiscard]] int Load();

    // Rewrites the file with the compact text form, without a line break. Silent: a failure leaves the old file as it
    // was, so a full disk or a read-only file never costs the player the progress saved before.
    void Save(const Data &data);

    // Saves the larger of `level` and the saved level, reading and saving as one step that no other game's raise
    // comes between, so that two games on one folder never move the progress back. Silent as `Save`; and should
    // another game hold the step for two seconds (stopped in the middle of its raise), this raise is dropped rather
    // than freezing the game.
    void RaiseTo(int level);
}
