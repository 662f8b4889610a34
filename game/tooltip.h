// DrawTooltip: the hint box of a hovered button, centred at the bottom of the play area just above the panel.
#pragma once

#include <string_view>

// Queues the text in white on a black box at three quarters opacity, with the engine's renderer and font. The box
// is 2 pixels wider than the text on each side; its bottom lies 4 pixels above the panel, so more lines grow upward.
void DrawTooltip(std::string_view text);
