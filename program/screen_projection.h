// ScreenProjection: the renderer's matrix for a logical screen, its origin at the centre, x to the right, y downward.
#pragma once

#include "foundation/matrix.h"
#include "foundation/vector.h"

// The orthographic projection of the logical pixels -(w/2) .. w - w/2 and -(h/2) .. h - h/2 (integer halves) onto
// OpenGL's clip square; for 480x270 a point (x, y) lands at (x / 240, -y / 135).
[[nodiscard]] fmat4 ScreenProjection(ivec2 logical_size);
