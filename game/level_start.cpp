/*
 * The HUD is reset before the world's first tick, which then sets the tools' charges from the new
 * level.
 */
#include "game/level_start.h"

#include "game/hud_buttons.h"
#include "game/map.h"
#include "game/world.h"

void StartLevel(World &world, const Map &level)
{
    HudButtons::PlayPause().checked = true;
    HudButtons::Restart().latched = false;
    for (Gui::RadioButton &tool : HudButtons::Tools().con.Members())
    {
        tool.selected = false;
        tool.uses_left = 0;
        tool.show_uses = true;
    }

    // A fresh World drops all state of the previous attempt, steps included.
    world = World();
    world.map = level;
    // The map loader has checked this length to lie between 1 and the map's cell count whenever a
    // start exists.
    world.worm.segments.assign(std::size_t(level.points.worm_length), level.points.start_cell);
    for (const LevelPoints::BugStart &bug : level.points.bugs)
        world.bugs.push_back({.pos = bug.cell, .dir = bug.dir});
    world.Tick();
}
