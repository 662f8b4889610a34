// The performance overlay: the ticks and frames per second in the top-left corner, over everything else, shown and
// hidden with F1. Hidden at start; whether it shows is kept across screens and levels.
#pragma once

// Whether the overlay shows.
[[nodiscard]] bool &PerformanceOverlayShown();

// Shows or hides the overlay when F1 was pressed in this tick; every screen's tick calls it once.
void TogglePerformanceOverlay();

// Queues the overlay's text when it shows; every screen's drawing calls it last.
void DrawPerformanceOverlay();
