#include "game/bug.h"

#include "game/map.h"

ivec2 Bug::ChooseDirection(const Map &map) const
{
    // Bugs walk on empty and bait tiles and into deadly ones; the worm and other bugs do not stop them.
    auto solid = [&map](ivec2 cell) {return map.TileInfoAt(cell).IsSolid();};
    return map.PickDirection(pos, dir, solid, true, true);
}
