/*
 * Maps the current source's mouse position from window pixels to logical coordinates through the
 * record's matrix, and stores the position, deltas and movement. It remembers the tick it last ran
 * in, so later calls in the same tick return at once.
 */
#include "interface/mouse.h"

#include <cmath>

#include "interface/input_source.h"

void UpdateMousePosition(Mouse &mouse)
{
    const Interface::InputSource &input = Interface::CurrentInput();
    if (mouse.last_update_tick == input.GetTickCounter())
        return;

    const std::array<float, 9> &m = mouse.matrix;
    fvec2 p = input.GetMousePos().to<float>();
    // Column-major affine transform: x' = m0·x + m3·y + m6 and y' = m1·x + m4·y + m7; the identity
    // default leaves the point as it is.
    fvec2 position(m[0] * p.x + m[3] * p.y + m[6], m[1] * p.x + m[4] * p.y + m[7]);
    ivec2 rounded(int(std::round(position.x)), int(std::round(position.y)));

    mouse.movement = input.GetMouseMovement();
    if (mouse.first_update)
    {
        mouse.first_update = false;
    }
    else
    {
        mouse.position_delta = position - mouse.position;
        mouse.rounded_delta = rounded - mouse.rounded_position;
    }
    mouse.position = position;
    mouse.rounded_position = rounded;
    mouse.last_update_tick = input.GetTickCounter();
}
