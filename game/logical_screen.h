// The logical screen every screen draws on: 480 × 270 pixels with the origin at its centre and y pointing down, which
// the adaptive viewport scales to the window.
#pragma once

#include "foundation/vector.h"

inline constexpr ivec2 logical_screen_size(480, 270);
// The largest coordinates of the screen's edges: it spans -240..240 by -135..135.
inline constexpr ivec2 logical_screen_half = logical_screen_size / 2;
