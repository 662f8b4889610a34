// LevelPoints: what a level's objects set: the worm's start, the exit, the bugs and the level's settings.
#pragma once

#include <string>
#include <vector>

#include "foundation/vector.h"

struct LevelPoints
{
    struct BugStart
    {
        ivec2 cell;
        ivec2 dir;
    };

    bool has_start = false;
    ivec2 start_cell;
    ivec2 start_dir; // A unit vector once set.
    int worm_length = 4;
    std::string level_name;

    bool has_exit = false;
    ivec2 exit_cell;
    ivec2 exit_dir; // The side the exit opens to; the worm enters it moving the opposite way.

    std::vector<BugStart> bugs; // In the order the objects were applied.

    int dirt_charges = 0;
    int bait_charges = 0;
    int destroy_charges = 0;
    int reverse_charges = 0;

    bool hint_left = false;
    bool hint_right = false;
};
