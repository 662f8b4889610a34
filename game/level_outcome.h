// LevelOutcome: how a level being played ends. One rule for the game screen, which moves on or plays the level again
// by it, and for replayed solutions, which report it: so what a replay proves is what the game plays.
#pragma once

class World;

enum class LevelOutcome {running, won, died, left_map, restarted};

// `running` until the level's end is due (`World::LevelChangePending`) and the world has faded out completely; then
// what ended it, the first that holds of: a dead worm (even one whose tail lies inside the exit), a worm out of the
// map, the restart button; otherwise the whole worm is inside the exit and the level is won.
[[nodiscard]] LevelOutcome OutcomeOf(const World &world);
