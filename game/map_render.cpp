/*
 * Draws the visible cells tile by tile, picking each piece by the tile's sheet kind: a single
 * piece; dirt made whole or from quarters by its neighbours; or a wall chosen by a four-neighbour
 * mask. Cells outside the map read the nearest edge cell, so the edge repeats across the screen.
 */
#include <algorithm>
#include <array>

#include "game/atlas_images.h"
#include "game/grid.h"
#include "game/map.h"
#include "game/sprite.h"
#include "game/tile_sheet.h"

namespace
{
    // A quarter is 6 × 6 pixels.
    constexpr int quarter_size = tile_size / 2;
    constexpr std::array<ivec2, 8> neighbour_offsets = {{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

    void DrawPiece(Renderer::Data *queue, ivec2 pos, ivec2 tex_pos, int size)
    {
        DrawRegion(queue, pos, {.pos = tex_pos, .size = ivec2(size)});
    }
}

void Map::Render(Renderer::Data *queue, ivec2 camera, ivec2 screen_size) const
{
    // A map without cells has no edge to repeat.
    if (tiles.Size().prod() < 1)
        return;

    const ivec2 sheet = AtlasImages::Global().tiles.pos;
    const ivec2 half_screen = screen_size / 2;
    // For a camera at (0,0) and a 480 × 270 screen: half is (240,135), first = (-20,-12) and last
    // = (20,11), since -135/12 rounds down to -12.
    const ivec2 first = Math::Vector::div_floor(camera - half_screen, tile_size);
    const ivec2 last = Math::Vector::div_floor(camera + half_screen, tile_size);
    for (int y = first.y; y <= last.y; y++)
    for (int x = first.x; x <= last.x; x++)
    {
        // Cells beyond the map repeat its edge.
        const ivec2 cell(x, y);
        const int tile = tiles.AtClamped(cell);
        const TileInfo &info = TileInfoAt(cell);
        // Relative to the camera, so the camera's pixel lands at the screen's origin.
        const ivec2 pos = cell * tile_size - camera;
        auto connects = [&](ivec2 offset) {return TileSheet::Connects(tile, tiles.AtClamped(cell + offset));};

        if (info.variant < 0)
            continue;
        switch (info.sheet)
        {
          case 0:
            DrawPiece(queue, pos, sheet + TileSheet::SinglePiece(info.variant), tile_size);
            break;
          case 1:
            {
                const ivec2 block = sheet + TileSheet::DirtBlock(info.variant);
                // Dirt connecting on all eight sides takes a whole piece chosen by the cell's
                // random byte, which varies the look of large areas.
                if (std::all_of(neighbour_offsets.begin(), neighbour_offsets.end(), connects))
                {
                    DrawPiece(queue, pos, block + TileSheet::DirtWholePiece(CellRandom(cell)), tile_size);
                    break;
                }
                // Each quarter by the neighbours at its corner: the one beside it, the one above or below, and the
                // diagonal between them.
                for (int qx = 0; qx < 2; qx++)
                for (int qy = 0; qy < 2; qy++)
                {
                    // `toward` points to the quarter's corner: qx = qy = 0 gives (-1,-1) and
                    // offset (0,0); qx = qy = 1 gives (1,1) and offset (6,6).
                    ivec2 toward(2 * qx - 1, 2 * qy - 1), quarter = ivec2(qx, qy) * quarter_size;
                    ivec2 piece = TileSheet::DirtQuarterPiece(connects(ivec2(toward.x, 0)), connects(ivec2(0, toward.y)), connects(toward));
                    // The quarter offset is added both on screen and within the block, so each
                    // piece's quarters sit at the same offsets in the sheet.
                    DrawPiece(queue, pos + quarter, block + piece + quarter, quarter_size);
                }
            }
            break;
          case 2:
            {
                // Neighbours are given in the order right, down, left, up.
                int mask = TileSheet::WallMask(connects(ivec2(1, 0)), connects(ivec2(0, 1)), connects(ivec2(-1, 0)), connects(ivec2(0, -1)));
                DrawPiece(queue, pos, sheet + TileSheet::WallPiece(mask, info.variant), tile_size);
            }
            break;
          default:
            break;
        }
    }
}
