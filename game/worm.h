// Worm: the level's protagonist, a chain of segments that crawls by the map's direction rule.
#pragma once

#include <deque>
#include <vector>

#include "foundation/vector.h"
#include "graphics/renderer.h"

class Map;
struct Particle;

class Worm
{
  public:
    std::vector<ivec2> segments; // Element 0 is the tail, the last element the head.
    // Paces the moves; between -8 and 3 while moving. The worm is drawn shifted along its body by it, in pixels.
    int move_counter = 0;
    float fall_offset = 0; // Pixels fallen since the last whole cell, 0 to 12.
    float fall_speed = 0;  // Pixels per simulation step, 0 to 1.
    bool dead = false;
    bool explosion_pending = false; // The death effects are still to be emitted.
    bool quiet_death = false;       // The death effects play no sound.
    int death_timer = 0;            // Simulation steps since death, at most 1000.
    bool left_map = false;          // The head has been outside the map.

    // One simulation step, also while the level is paused (`running` false): death, falling, moving, digging.
    // A worm without segments has no head: it counts as dead.
    void Tick(Map &map, std::deque<Particle> &particles, bool running);

    // The worm's next move: never back, never onto its own body (the tail's cell included). (0,0) to stay.
    [[nodiscard]] ivec2 ChooseDirection(const Map &map) const;

    // Queues the worm's sprites, each segment shifted along the body by the move counter so the worm glides
    // between cells, faded out over the first steps after its death. `camera` is the world pixel at the screen's
    // centre. Segments that share a cell with a neighbour are not drawn.
    void Render(Renderer::Data *queue, ivec2 camera) const;

  private:
    // Whether something holds the worm up; `supported` receives one flag per segment.
    [[nodiscard]] bool TestSupport(const Map &map, std::vector<bool> &supported) const;
    void Move(Map &map, std::deque<Particle> &particles);
};
