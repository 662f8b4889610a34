// Bug: a hazard that walks the open cells of a level by the map's direction rule, eats bait and kills the worm.
#pragma once

#include <deque>
#include <vector>

#include "foundation/vector.h"
#include "graphics/renderer.h"

class Map;
class Worm;
struct Particle;

class Bug
{
  public:
    ivec2 pos;        // The cell the bug is leaving or standing on.
    ivec2 dir;        // The direction of the current or last move.
    int step = 0;     // The sub-step of the move in progress, 0 to 11; 0 when standing.
    bool dead = false;
    int age = 0;      // Simulation steps since death, counted from 1 in the step of death; 0 while alive.

    // The cell the bug counts as being in: the one it moves into from sub-step 6 on.
    [[nodiscard]] ivec2 CurrentCell() const;

    // One simulation step of a running level: walking on even map steps, eating bait, dying on deadly tiles.
    // Off an open border of the map the bug reads the nearest edge tile and changes nothing.
    void Tick(Map &map, std::deque<Particle> &particles);

    // The bug's next move: may turn back, never into solid tiles. (0,0) to stay.
    [[nodiscard]] ivec2 ChooseDirection(const Map &map) const;

    // Queues the bug's walk frame for its heading, between its cells by its sub-step, faded out after its death.
    // `camera` is the world pixel at the screen's centre.
    void Render(Renderer::Data *queue, ivec2 camera) const;
};

// The first live bug whose current cell is `cell`, or null.
[[nodiscard]] Bug *LiveBugAt(std::vector<Bug> &bugs, ivec2 cell);
// The first bug, alive or dead, whose current cell is `cell`, or null.
[[nodiscard]] Bug *BugAt(std::vector<Bug> &bugs, ivec2 cell);

// A live bug on a cell of the live worm kills it, with its explosion and death sound. The bug is not affected.
void CollideBugsWithWorm(std::vector<Bug> &bugs, Worm &worm);

// Removes the bugs dead for more than 19 steps, keeping the order of the others.
void RemoveDeadBugs(std::vector<Bug> &bugs);
