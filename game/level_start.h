// The start of a level, as the game screen makes it at every load and restart: the HUD buttons as a level starts,
// a fresh world filled from the untouched level, and the world's first tick. Replayed solutions start levels the same
// way, so what they prove holds for the game.
#pragma once

class Map;
class World;

// Pauses the level, clears the restart latch, deselects the tools and shows their (for now zero) uses; then replaces
// `world` with a fresh one holding a copy of `level`, the worm's segments all on the start cell and the level's bugs,
// and ticks it once, so its camera and the tools' charges are set before the first frame.
void StartLevel(World &world, const Map &level);
