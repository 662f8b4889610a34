/*
 * Plays a level without a window so that a search can branch from any point. BranchingPlay presses
 * moves into its own InputTable, ticks the world, and clears particles after each tick. Keep saves
 * the world together with the HUD button states kept outside it, and GoBack restores both.
 * SameCourse compares two saved states field by field, so a search can recognise positions it has
 * already reached.
 */
#include "levelcheck/branching_play.h"

#include <algorithm>
#include <cstddef>

#include "audio/playing_sources.h"
#include "game/hud_buttons.h"
#include "game/level_start.h"
#include "levelcheck/move_input.h"

namespace LevelCheck
{
    namespace
    {
        [[nodiscard]] Gui::RadioButton &ToolButton(std::size_t index)
        {
            // The index must be 0 to 2: dirt, bait, destroy, the same order that Selected uses for
            // tools_selected.
            Gui::RadioButton *const tools[] = {&HudButtons::CreateDirt(), &HudButtons::CreateBait(), &HudButtons::DestroyObject()};
            return *tools[index];
        }

        // The engine's objects as they are, with `mouse` as the mouse record.
        [[nodiscard]] EngineObjects WithMouse(Mouse &mouse)
        {
            EngineObjects objects = Engine::Provide({});
            Engine::Provide(objects);
            objects.mouse = &mouse;
            return objects;
        }

        [[nodiscard]] bool SameWorm(const Worm &a, const Worm &b)
        {
            return a.segments == b.segments && a.move_counter == b.move_counter && a.fall_offset == b.fall_offset &&
                a.fall_speed == b.fall_speed && a.dead == b.dead && a.explosion_pending == b.explosion_pending &&
                a.quiet_death == b.quiet_death && a.death_timer == b.death_timer && a.left_map == b.left_map;
        }

        [[nodiscard]] bool SameBugs(const std::vector<Bug> &a, const std::vector<Bug> &b)
        {
            // The four-iterator std::equal also compares lengths, so lists with different numbers
            // of bugs are never the same.
            return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Bug &x, const Bug &y)
            {
                return x.pos == y.pos && x.dir == y.dir && x.step == y.step && x.dead == y.dead && x.age == y.age;
            });
        }
    }

    bool PlayState::Selected(HudKey tool) const
    {
        switch (tool)
        {
            case HudKey::create_dirt: return tools_selected[0];
            case HudKey::create_bait: return tools_selected[1];
            case HudKey::destroy_object: return tools_selected[2];
            default: return false;
        }
    }

    bool SameCourse(const PlayState &a, const PlayState &b, TickMatch ticks)
    {
        const Map &map_a = a.world.map;
        const Map &map_b = b.world.map;
        // Otherwise only the parity of the step counts must match: 4 and 6 agree, 4 and 5 do not.
        const bool same_time = ticks == TickMatch::same_tick ? map_a.steps == map_b.steps : map_a.steps % 2 == map_b.steps % 2;
        const LevelPoints &points_a = map_a.points;
        const LevelPoints &points_b = map_b.points;
        // The cheap comparisons first: a search compares many states that part in the worm or the bugs.
        return same_time && SameWorm(a.world.worm, b.world.worm) && SameBugs(a.world.bugs, b.world.bugs) &&
            a.paused == b.paused && a.one_step == b.one_step && a.restart_latched == b.restart_latched &&
            a.world.fade_out == b.world.fade_out &&
            points_a.dirt_charges == points_b.dirt_charges && points_a.bait_charges == points_b.bait_charges &&
            points_a.destroy_charges == points_b.destroy_charges && points_a.reverse_charges == points_b.reverse_charges &&
            map_a.tiles == map_b.tiles;
    }

    BranchingPlay::BranchingPlay(const Map &level) : engine_objects(WithMouse(mouse))
    {
        // The table starts without mouse focus, so focus is given here as a player's window would
        // have it.
        input.SetMouseFocus(true);
        // A solution is played from the game's first speed; the game keeps the player's choice between levels.
        HudButtons::GameSpeed().checked = false;
        StartLevel(world, level);
        // Also cleared after every tick, so the states that Keep copies carry no particles.
        world.particles.clear();
    }

    void BranchingPlay::Tick(std::span<const Move> moves)
    {
        // The moves are pressed before the world ticks, so this tick's update is played with them.
        PressMoves(input, held, moves, mouse, world.camera);
        world.Tick();
        world.particles.clear();
        CleanupSources(GlobalPlayingSources());
    }

    PlayState BranchingPlay::Keep() const
    {
        // The HUD button states live outside the world, so they are saved beside it.
        PlayState state{.world = world, .paused = HudButtons::PlayPause().checked, .one_step = HudButtons::GameSpeed().checked,
            .restart_latched = HudButtons::Restart().latched};
        for (std::size_t i = 0; i < state.tools_selected.size(); i++)
            state.tools_selected[i] = ToolButton(i).selected;
        return state;
    }

    void BranchingPlay::GoBack(const PlayState &state)
    {
        world = state.world;
        HudButtons::PlayPause().checked = state.paused;
        HudButtons::GameSpeed().checked = state.one_step;
        HudButtons::Restart().latched = state.restart_latched;
        // Tool selections are restored one by one, in the same index order that Keep read them.
        for (std::size_t i = 0; i < state.tools_selected.size(); i++)
            ToolButton(i).selected = state.tools_selected[i];
        // A tick of its own releases what the last one held, so no release lands in the next tick as a click.
        PressMoves(input, held, {}, mouse, world.camera);
    }
}
