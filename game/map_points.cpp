/*
 * Each object writes its fields into LevelPoints at its cell. A second Start or Exit raises an
 * error, while bugs accumulate in the order they are applied.
 */
#include "game/map_points.h"

#include "foundation/error.h"

namespace MapPoints
{
    void Start::Apply(LevelPoints &points, ivec2 cell) const
    {
        if (points.has_start)
            Error("More than one worm.");
        points.has_start = true;
        points.level_name = name;
        points.start_cell = cell;
        points.start_dir = DirectionVector(dir);
        points.worm_length = len;
        points.dirt_charges = dirt;
        points.bait_charges = bait;
        // The field `bombs` sets the destroy tool's charges.
        points.destroy_charges = bombs;
        points.reverse_charges = rev;
        points.hint_left = hint_l;
        points.hint_right = hint_r;
    }

    void Exit::Apply(LevelPoints &points, ivec2 cell) const
    {
        if (points.has_exit)
            Error("More than one exit.");
        points.has_exit = true;
        points.exit_cell = cell;
        points.exit_dir = DirectionVector(dir);
    }

    void Bug::Apply(LevelPoints &points, ivec2 cell) const
    {
        // The direction is stored as a unit vector, as for the start and the exit.
        points.bugs.push_back({cell, DirectionVector(dir)});
    }
}
