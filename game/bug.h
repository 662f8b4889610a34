// Bug: a hazard that walks the open cells of a level by the map's direction rule.
#pragma once

#include "foundation/vector.h"

class Map;

class Bug
{
  public:
    ivec2 pos; // The cell the bug is leaving or standing on.
    ivec2 dir; // The direction of the current or last move.

    // The bug's next move: may turn back, never into solid tiles. (0,0) to stay.
    [[nodiscard]] ivec2 ChooseDirection(const Map &map) const;
};
