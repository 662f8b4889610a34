// The parts of OpenGL's global state the program sets outside its objects: blending, the window's viewport and
// clearing the screen.
#pragma once

#include "foundation/vector.h"

namespace Graphics
{
    // Blends premultiplied colours: the source as it is, over the destination scaled by one minus the source alpha.
    void EnablePremultipliedBlending();
    // Draws into the whole window of `size` pixels.
    void SetWindowViewport(ivec2 size);
    // Clears the colour of the bound target to opaque black.
    void ClearToBlack();
}
