// World: the running level (the worm, the bugs, a working copy of the map, the particles) and its tick, which steps
// the simulation, feeds the HUD buttons and applies the player's four tools.
#pragma once

#include <deque>
#include <vector>

#include "foundation/vector.h"
#include "game/bug.h"
#include "game/map.h"
#include "game/particle.h"
#include "game/worm.h"

class World
{
  public:
    Worm worm;
    std::vector<Bug> bugs; // In the order of the level's bug list.
    Map map;               // The working copy that the worm and the tools change.
    std::deque<Particle> particles;
    ivec2 camera;          // The world pixel at the centre of the logical screen; set by every tick.
    float fade_in = 1;     // Falls to 0 over the first ticks.
    float fade_out = 0;    // Rises to 1 once a level change is pending; the screen switches levels there.
    ivec2 hovered_tile;    // The cell under the mouse while a tool is selected; (0, 0) when none.
    bool hovered_valid = false;
    bool edit_allowed = false;  // The selected tool can act on the hovered tile.
    bool tool_selected = false; // One of the three tools that act on the grid is selected.
    int tick_count = 0;    // Ticks since the world was built, at most 1000.

    // An empty level; sets the keys of the HUD buttons.
    World();

    // One tick: one simulation step, or two at the faster game speed (also while paused, when only the worm's
    // death effects and the step count go on), then the listener, the particles, the buttons, the tools and
    // the fades. Reads input through `Interface::CurrentInput()` and the engine's mouse record.
    void Tick();

    // Draws the level, then the screen's furniture over it: the worm, the tiles, the bugs and the particles; the tool
    // frame, the hovered-tile cursor, the vignette and the hint arrows; the fade; the panel, the button bars, the
    // level's title and message; last the mouse pointer. Queues everything on the engine's renderer.
    void Render() const;

    // The whole worm has been pulled into the exit: its tail is on the exit cell. Never for a worm without
    // segments or a level without an exit.
    [[nodiscard]] bool WormInsideExit() const;

    // The level will end: restart latched, the worm out of the map, dead for more than 60 steps, or inside the exit.
    [[nodiscard]] bool LevelChangePending() const;

  private:
    void SimulationStep(bool running);
    // Sets the hovered tile from the mouse's rounded position on the logical screen.
    void UpdateHoveredTile(ivec2 mouse);
    // The selected grid tool decides whether it can act on the hovered tile, and acts when `clicked`.
    void ApplyTool(bool clicked);
    void DestroyObject(ivec2 cell, bool clicked);
    void Reverse();
};
