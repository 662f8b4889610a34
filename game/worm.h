// Worm: the level's protagonist, a chain of segments that crawls by the map's direction rule.
#pragma once

#include <vector>

#include "foundation/vector.h"

class Map;

class Worm
{
  public:
    std::vector<ivec2> segments; // Element 0 is the tail, the last element the head.

    // The worm's next move: never back, never onto its own body (the tail's cell included). (0,0) to stay.
    [[nodiscard]] ivec2 ChooseDirection(const Map &map) const;
};
