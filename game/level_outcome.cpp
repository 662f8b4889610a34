/*
 * The checks run in a fixed order, so a dead worm counts as died even when it has reached the
 * exit.
 */
#include "game/level_outcome.h"

#include "game/hud_buttons.h"
#include "game/world.h"

LevelOutcome OutcomeOf(const World &world)
{
    if (!world.LevelChangePending() || world.fade_out < 1)
        return LevelOutcome::running;
    if (world.worm.dead)
        return LevelOutcome::died;
    if (world.worm.left_map)
        return LevelOutcome::left_map;
    if (HudButtons::Restart().latched)
        return LevelOutcome::restarted;
    return LevelOutcome::won;
}
