#include "graphics/rect_packer.h"

#include <memory>
#include <vector>

#include <stb/stb_rect_pack.h>

namespace RectPacker
{
    int Pack(ivec2 target, Item *items, int count, int margin, int border)
    {
        // A negative count fails here with the standard length error of a vector.
        std::vector<stbrp_rect> rects(count);
        if (count == 0)
            return 0;

        for (int i = 0; i < count; i++)
        {
            rects[i].id = 0;
            rects[i].w = items[i].size.x + margin;
            rects[i].h = items[i].size.y + margin;
        }

        // The margin is added to the target too, so a rectangle may end exactly at the right or bottom edge
        // while its own margin lies outside.
        ivec2 packing = target - 2 * border + margin;

        // The library needs at least one node (a zero width would divide by zero in it): nothing fits there.
        if (packing.x == 0)
        {
            for (int i = 0; i < count; i++)
                items[i].packed = false;
            return count;
        }

        // One node per column; a negative width fails here with the standard allocation error.
        auto nodes = std::make_unique<stbrp_node[]>(packing.x);
        stbrp_context context;
        stbrp_init_target(&context, packing.x, packing.y, nodes.get(), packing.x);

        int unplaced = 0;
        if (!stbrp_pack_rects(&context, rects.data(), count))
        {
            for (const stbrp_rect &rect : rects)
                unplaced += !rect.was_packed;
        }

        for (int i = 0; i < count; i++)
        {
            items[i].packed = rects[i].was_packed != 0;
            // The library marks an unplaced rectangle with the largest int as its position: leave pos alone.
            if (items[i].packed)
                items[i].pos = ivec2(border + rects[i].x, border + rects[i].y);
        }
        return unplaced;
    }
}
