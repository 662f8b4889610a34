#include <cstdint>
#include <cstdlib>
#include <optional>

#include "game/map.h"

namespace
{
    template <typename T>
    [[nodiscard]] int Sign(T value)
    {
        return (value > 0) - (value < 0);
    }
}

ivec2 Map::PickDirection(ivec2 pos, ivec2 heading, const ForbiddenCellTest &forbidden, bool allow_back, bool prefer_left) const
{
    if (heading == ivec2())
        heading = points.start_dir;

    const ivec2 ahead = heading;
    const ivec2 left(heading.y, -heading.x);
    const ivec2 right(-heading.y, heading.x);
    const ivec2 back = -heading;

    auto score = [&](ivec2 move) -> int
    {
        ivec2 cell = pos + move;
        if (forbidden && forbidden(cell))
            return 0;
        // Entering the exit through its opening; a map without an exit has a zero exit direction, which no move matches.
        if (cell == points.exit_cell && move == -points.exit_dir)
            return open_attraction - (move != heading);
        return TileInfoAt(cell).attraction;
    };

    const int score_ahead = score(ahead);

    // The worm leaves its start cell straight ahead and never turns there.
    if (pos == points.start_cell)
        return score_ahead > 0 ? ahead : ivec2();

    const int score_left = score(left);
    const int score_right = score(right);
    const int score_back = allow_back ? score(back) : 0;

    if (std::max({score_ahead, score_left, score_right}) <= 0)
        return score_back > 0 ? back : ivec2();

    if (score_ahead >= score_left && score_ahead >= score_right)
        return ahead;

    if (score_left != score_right)
        return score_left > score_right ? left : right;

    // Left and right tie above ahead: turn toward the nearest bait off the heading's line, first in row order on equal distances.
    // Offsets and distances are computed in 64 bits so that far cells cannot overflow.
    std::optional<lvec2> nearest_bait;
    std::int64_t nearest_distance = 0;
    const lvec2 size = tiles.Size();
    for (int y = 0; y < size.y; y++)
    for (int x = 0; x < size.x; x++)
    {
        if (tiles.At(ivec2(x, y)) != Tiles::bait)
            continue;
        lvec2 offset = lvec2(x, y) - pos.to<std::int64_t>();
        if (std::abs(Sign(offset.x)) == std::abs(heading.x) && std::abs(Sign(offset.y)) == std::abs(heading.y))
            continue;
        std::int64_t distance = offset.len_sq();
        if (!nearest_bait || distance < nearest_distance)
        {
            nearest_bait = offset;
            nearest_distance = distance;
        }
    }
    if (nearest_bait)
        return ivec2(Sign(nearest_bait->x * std::abs(heading.y)), Sign(nearest_bait->y * std::abs(heading.x)));

    if (allow_back)
        return back;
    return prefer_left ? left : right;
}
