// SetMouseMatrix: makes the mouse map window pixels to the adaptive viewport's logical screen.
#pragma once

#include "graphics/adaptive_viewport.h"
#include "interface/mouse.h"

// Maps a window pixel to logical pixels from the centre of the viewport's picture, x to the right and y downward,
// as the renderer measures them; the next update then leaves the deltas alone. Called after start-up and every resize.
void SetMouseMatrix(Mouse &mouse, const Graphics::AdaptiveViewport &viewport);
