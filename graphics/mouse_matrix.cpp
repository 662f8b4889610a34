/*
 * Builds the matrix that scales window pixels by one over the viewport's scale and measures them
 * from the middle of the final picture, shifted by its offset, then flags the mouse's next update.
 */
#include "graphics/mouse_matrix.h"

void SetMouseMatrix(Mouse &mouse, const Graphics::AdaptiveViewport &viewport)
{
    const Graphics::AdaptiveViewport::Data &data = viewport.GetData();
    float k = 1 / data.scale;
    // The halves are integer divisions, truncating toward zero.
    float tx = float(-(data.final_size.x / 2 + data.offset.x));
    float ty = float(-(data.final_size.y / 2 + data.offset.y));
    mouse.matrix = {k, 0, 0, 0, k, 0, k * tx, k * ty, 1};
    mouse.first_update = true;
}
