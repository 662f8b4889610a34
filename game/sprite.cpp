/*
 * Queues one sprite in its cell. The main region is drawn either whole at the offset or clipped to
 * the part that stays inside the cell. Then the strip the shift leaves open is filled from the
 * plus or minus fill region, using the end of that region that meets the sprite.
 */
#include "game/sprite.h"

#include <algorithm>
#include <cstdlib>

namespace
{
    // The remainder that takes the divisor's sign: Mod(-3, 12) is 9.
    [[nodiscard]] int Mod(int a, int b)
    {
        return (a % b + b) % b;
    }
}

void DrawRegion(Renderer::Data *queue, ivec2 pos, const SpriteRegions::Region &region, float alpha, float beta)
{
    Renderer::Quad(queue).Pos(pos.to<float>()).Size(region.size.to<float>()).Tex(region.pos.to<float>(), region.size.to<float>())
        .Alpha(alpha).Beta(beta);
}

void DrawSprite(Renderer::Data *queue, ivec2 cell_pos, const SpriteRegions &regions, ivec2 offset, float alpha, float beta)
{
    const ivec2 size = regions.main.size;
    if (regions.whole)
    {
        DrawRegion(queue, cell_pos + offset, regions.main, alpha, beta);
    }
    else
    {
        // With size 16 and offset (5, 0), the clipped main part is drawn 5 pixels right at size
        // (11, 16); with offset (-5, 0) it is drawn at the cell's corner from texel column 5 on.
        ivec2 shown(std::max(offset.x, 0), std::max(offset.y, 0));
        ivec2 hidden(std::max(-offset.x, 0), std::max(-offset.y, 0));
        DrawRegion(queue, cell_pos + shown, {.pos = regions.main.pos + hidden, .size = size - shown - hidden}, alpha, beta);
    }

    if (offset == ivec2(0, 0))
        return;
    bool plus_side = offset.x > 0 || (offset.x == 0 && offset.y > 0);
    const std::optional<SpriteRegions::Region> &fill = plus_side ? regions.plus_fill : regions.minus_fill;
    if (!fill)
        return;

    // The strip the main sprite left open in the cell, textured from the end of the fill region that meets it.
    ivec2 strip_pos(Mod(std::min(offset.x, 0), size.x), Mod(std::min(offset.y, 0), size.y));
    ivec2 strip_size(offset.x != 0 ? std::abs(offset.x) : size.x, offset.y != 0 ? std::abs(offset.y) : size.y);
    // For offset (5, 0): a 5 by 16 strip at column 0, textured from column 11 of the plus-fill.
    // For offset (-5, 0): a strip at column 11, textured from column 0 of the minus-fill.
    ivec2 tex_start(Mod(-std::max(offset.x, 0), size.x), Mod(-std::max(offset.y, 0), size.y));
    DrawRegion(queue, cell_pos + strip_pos, {.pos = fill->pos + tex_start, .size = strip_size}, alpha, beta);
}
