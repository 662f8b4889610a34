/*
 * Plays a solution on a level by pressing each tick's moves through an input table, ticking the
 * world and reading the outcome after every tick. While a `Replay` lives, the engine's objects
 * carry its own mouse; the constructor installs them and the destructor restores the ones it
 * replaced. `Run` drives `Tick` until the level ends, and `Describe` turns the result into a line
 * of text.
 */
#include "levelcheck/replay.h"

#include <fmt/format.h>

#include "audio/playing_sources.h"
#include "game/hud_buttons.h"
#include "game/level_start.h"
#include "levelcheck/move_input.h"

namespace LevelCheck
{
    std::string Describe(const ReplayResult &result)
    {
        std::string ret;
        switch (result.outcome)
        {
            case ReplayResult::Outcome::running: ret = fmt::format("still running after {} ticks", result.tick); break;
            case ReplayResult::Outcome::won: ret = fmt::format("won at tick {}", result.tick); break;
            case ReplayResult::Outcome::died: ret = fmt::format("died at tick {}", result.tick); break;
            case ReplayResult::Outcome::left_map: ret = fmt::format("left the map at tick {}", result.tick); break;
            case ReplayResult::Outcome::restarted: ret = fmt::format("restarted at tick {}", result.tick); break;
        }
        if (result.negative_charges_tick)
            ret += fmt::format(", with the charges of [{}] below zero from tick {}", KeyName(result.negative_charges_tool), *result.negative_charges_tick);
        return ret;
    }

    Replay::Replay(const Map &level, Solution solution) : solution(std::move(solution))
    {
        // The objects in place before are kept here for the destructor to hand back.
        previous_objects = Engine::Provide({});
        EngineObjects objects = previous_objects;
        objects.mouse = &mouse;
        Engine::Provide(objects);

        input.SetMouseFocus(true);
        // A solution is played from the game's first speed; the game keeps the player's choice between levels.
        HudButtons::GameSpeed().checked = false;
        StartLevel(world, level);
    }

    Replay::~Replay()
    {
        Engine::Provide(previous_objects);
    }

    void Replay::Tick()
    {
        if (ended)
            return;

        // This relies on the moves being ordered by tick. With moves at ticks 0, 0 and 5, it
        // presses two at tick 0, none through tick 4, and the last at tick 5.
        const std::size_t first_move = next_move;
        while (next_move < solution.moves.size() && solution.moves[next_move].tick == tick)
            next_move++;
        PressMoves(input, held, std::span(solution.moves).subspan(first_move, next_move - first_move), mouse, world.camera);

        world.Tick();
        // As the program does every tick; without a sound device the sources never play.
        CleanupSources(GlobalPlayingSources());

        const LevelPoints &points = world.map.points;
        const std::pair<int, HudKey> charges[] = {{points.dirt_charges, HudKey::create_dirt},
            {points.bait_charges, HudKey::create_bait}, {points.reverse_charges, HudKey::reverse},
            {points.destroy_charges, HudKey::destroy_object}};
        for (auto [count, tool] : charges)
        {
            // Only the first negative tool is kept. When two go negative in the same tick, the one
            // listed earlier here wins.
            if (count < 0 && !result.negative_charges_tick)
            {
                result.negative_charges_tick = tick;
                result.negative_charges_tool = tool;
            }
        }

        // `result.tick` freezes at the tick the level change became due, for example 99, while
        // ticks go on through the fade. Otherwise it counts the ticks played so far.
        if (world.LevelChangePending() && !end_due)
        {
            end_due = true;
            result.tick = tick;
        }
        result.outcome = OutcomeOf(world);
        ended = result.outcome != LevelOutcome::running;
        tick++;
        if (!end_due)
            result.tick = tick;
    }

    const ReplayResult &Replay::Run(int tick_limit)
    {
        // A level change that is pending keeps the run going past the limit until the outcome is
        // decided.
        while (!ended && (tick < tick_limit || world.LevelChangePending()))
            Tick();
        return result;
    }
}
