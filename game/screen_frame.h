// The screen frame: what every screen's drawing and tick share. The picture goes between a screen cleared to black
// and the performance overlay drawn over it; screens fade in and out under black; each tick ends with the keys that
// work on every screen.
#pragma once

#include <functional>

// Clears the screen to black and binds the renderer's shader, calls `draw` to queue the screen's own picture, then
// queues the performance overlay over it and draws the queue.
void DrawScreenFrame(const std::function<void()> &draw);

// Covers the logical screen in black whose alpha is the smooth step of `fade`; nothing while `fade` is 0 or less.
void DrawFadeToBlack(float fade);

// The keys of every screen, at the end of its tick: M mutes or unmutes the music, F1 shows or hides the overlay.
void HandleScreenKeys();
