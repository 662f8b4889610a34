// DrawSprite: one sprite in its cell, shifted by an offset, with the strip it leaves open filled from a neighbouring
// piece, so that a body can glide through its cells without gaps.
#pragma once

#include <optional>

#include "foundation/vector.h"
#include "graphics/renderer.h"
#include "graphics/texture_atlas.h"

// Atlas rectangles, in atlas pixels.
struct SpriteRegions
{
    using Region = Graphics::TextureAtlas::ImageDesc;

    Region main;
    // Shown in the open strip as if it lay right next to the main region on the strip's side: the plus-fill when the
    // offset points right (or, without a horizontal part, down), the minus-fill otherwise. Absent: the strip stays open.
    std::optional<Region> plus_fill;
    std::optional<Region> minus_fill;
    // The whole main region moves by the offset; otherwise it is clipped to the cell it was shifted within.
    bool whole = false;
};

// Queues the atlas rectangle `region` with its top-left corner at `pos`, one texel per pixel.
void DrawRegion(Renderer::Data *queue, ivec2 pos, const SpriteRegions::Region &region, float alpha = 1, float beta = 1);

// Queues the sprite whose cell has its top-left corner at `cell_pos` (logical pixels): one or two textured quads,
// each texel on one pixel, with `alpha` and `beta` on every corner.
void DrawSprite(Renderer::Data *queue, ivec2 cell_pos, const SpriteRegions &regions, ivec2 offset, float alpha, float beta);
