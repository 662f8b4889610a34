#include "game/worm.h"

#include <algorithm>

#include "game/map.h"

ivec2 Worm::ChooseDirection(const Map &map) const
{
    if (segments.size() < 2)
        return ivec2();

    // At a level start every segment lies on the start cell, so the heading is zero and the map uses the start direction.
    ivec2 head = segments.back();
    ivec2 heading = head - segments[segments.size() - 2];

    auto on_body = [this](ivec2 cell) {return std::find(segments.begin(), segments.end(), cell) != segments.end();};
    return map.PickDirection(head, heading, on_body, false, false);
}
