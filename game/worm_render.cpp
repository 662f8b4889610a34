#include <algorithm>

#include "game/atlas_images.h"
#include "game/grid.h"
#include "game/sprite.h"
#include "game/worm.h"

namespace
{
    constexpr float worm_death_fade_steps = 30;

    // The cells of the worm sheet, in cells of 12 × 12 pixels.
    constexpr ivec2 horizontal_cell(0, 0), vertical_cell(1, 0);

    [[nodiscard]] ivec2 StraightCell(ivec2 dir)
    {
        return dir.x != 0 ? horizontal_cell : vertical_cell;
    }

    [[nodiscard]] ivec2 HeadCell(ivec2 moving)
    {
        if (moving == ivec2(-1, 0)) return ivec2(0, 1);
        if (moving == ivec2(1, 0)) return ivec2(1, 1);
        if (moving == ivec2(0, 1)) return ivec2(0, 2);
        return ivec2(1, 2);
    }

    [[nodiscard]] ivec2 TailCell(ivec2 towards_next)
    {
        if (towards_next == ivec2(1, 0)) return ivec2(2, 2);
        if (towards_next == ivec2(-1, 0)) return ivec2(3, 2);
        if (towards_next == ivec2(0, -1)) return ivec2(2, 3);
        return ivec2(3, 3);
    }

    // The corner a body turning from `incoming` to `outgoing` bends around, keyed by one of the two sides it joins.
    [[nodiscard]] ivec2 CornerCell(ivec2 incoming, ivec2 outgoing)
    {
        bool turns_clockwise = outgoing == ivec2(-incoming.y, incoming.x);
        ivec2 key = turns_clockwise ? incoming : -outgoing;
        if (key == ivec2(0, -1)) return ivec2(2, 0);
        if (key == ivec2(1, 0)) return ivec2(3, 0);
        if (key == ivec2(-1, 0)) return ivec2(2, 1);
        return ivec2(3, 1);
    }

    // Right and down are the positive directions: the offset along them opens a strip on the plus side.
    [[nodiscard]] bool IsPositive(ivec2 dir)
    {
        return dir.x > 0 || dir.y > 0;
    }
}

void Worm::Render(Renderer::Data *queue, ivec2 camera) const
{
    // A dead worm fades out over its first death steps.
    const float alpha = std::max(0.0f, 1 - float(death_timer) / worm_death_fade_steps);
    if (alpha <= 0)
        return;

    const AtlasImages::ImageDesc &sheet = AtlasImages::Global().worm;
    auto region = [&sheet](ivec2 cell) {return SpriteRegions::Region{.pos = sheet.pos + cell * tile_size, .size = ivec2(tile_size)};};

    const int count = int(segments.size());
    const ivec2 fall(0, int(fall_offset));
    for (int i = 0; i < count; i++)
    {
        const ivec2 pos = segments[std::size_t(i)] * tile_size - camera + fall;
        const ivec2 incoming = i > 0 ? segments[std::size_t(i)] - segments[std::size_t(i - 1)] : ivec2(0, 0);
        const ivec2 outgoing = i < count - 1 ? segments[std::size_t(i + 1)] - segments[std::size_t(i)] : incoming;
        // A segment that shares its cell with a neighbour is hidden under it.
        if ((i > 0 && incoming == ivec2(0, 0)) || (i < count - 1 && outgoing == ivec2(0, 0)))
            continue;

        if (count == 1)
        {
            DrawRegion(queue, pos, region(horizontal_cell), alpha);
            continue;
        }

        SpriteRegions regions;
        ivec2 dir;
        if (i == 0)
        {
            // The tail trails the body: when it lags behind, the strip it leaves towards the next segment shows body.
            dir = outgoing;
            regions.main = region(TailCell(dir));
            regions.whole = true;
            (IsPositive(dir) ? regions.minus_fill : regions.plus_fill) = region(StraightCell(dir));
        }
        else if (i == count - 1)
        {
            // The head leads; behind it the body, unless the segment behind is the tail, which covers that strip.
            dir = incoming;
            regions.main = region(HeadCell(dir));
            regions.whole = true;
            if (count > 2)
                (IsPositive(dir) ? regions.plus_fill : regions.minus_fill) = region(StraightCell(dir));
        }
        else if (incoming == outgoing)
        {
            // Straight body slides through its cell; next to the tail and the head those lead the strips instead.
            dir = incoming;
            regions.main = region(StraightCell(dir));
            auto &previous_side = IsPositive(dir) ? regions.plus_fill : regions.minus_fill;
            auto &next_side = IsPositive(dir) ? regions.minus_fill : regions.plus_fill;
            if (i != 1)
                previous_side = regions.main;
            if (i != count - 2)
                next_side = regions.main;
        }
        else
        {
            DrawRegion(queue, pos, region(CornerCell(incoming, outgoing)), alpha);
            continue;
        }
        DrawSprite(queue, pos, regions, dir * move_counter, alpha, 1);
    }
}
