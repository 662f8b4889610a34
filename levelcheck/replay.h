// Replay: a solution played on a level through the input seam, with the game's own level start and world tick, and
// the outcome the game screen draws from it. Needs no window and no sound; the game's images must be in
// `AtlasImages::Global()` (the panel's height places the map on the screen, and so the clicked cells).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/engine.h"
#include "game/level_outcome.h"
#include "game/map.h"
#include "game/world.h"
#include "interface/input_source.h"
#include "interface/input_table.h"
#include "interface/mouse.h"
#include "levelcheck/solution.h"

namespace LevelCheck
{
    struct ReplayResult
    {
        // By the game screen's own rule: won leads to the next level, the others play it again.
        using Outcome = LevelOutcome;

        Outcome outcome = Outcome::running;
        // The tick in which the level's end became due (the worm's tail inside the exit, the worm dead long enough,
        // its head out of the map, or R pressed); for a level still running, the number of ticks played.
        int tick = 0;
        // The first tick that left a tool's charges below zero, and that tool's key.
        std::optional<int> negative_charges_tick;
        HudKey negative_charges_tool = HudKey::create_dirt;
    };

    // "won at tick 430", "died at tick 212", "left the map at tick 99", "restarted at tick 60" or
    // "still running after 3600 ticks", followed by the first negative charges when there were any.
    [[nodiscard]] std::string Describe(const ReplayResult &result);

    class Replay
    {
        Interface::InputTable input;
        Interface::ScopedInputSource input_scope{input};
        Mouse mouse; // Its identity matrix makes the table's window pixels logical pixels.
        EngineObjects previous_objects;
        World world;
        Solution solution;
        std::size_t next_move = 0;
        int tick = 0;
        std::vector<Interface::InputButton> held; // Pressed in the last tick, released in this one.
        bool end_due = false; // Since the tick in `result`.
        bool ended = false;
        ReplayResult result;

      public:
        // Starts `level` as the game does, at the normal game speed, with the mouse over the window; the replay is
        // the engine's mouse record and the current input until it is destroyed.
        Replay(const Map &level, Solution solution);
        Replay(const Replay &) = delete;
        Replay &operator=(const Replay &) = delete;
        ~Replay();

        // One tick of the game: the solution's moves of this tick, the world's tick, then the game screen's rule for
        // the end of the level (`OutcomeOf`), which comes once the screen has faded out.
        void Tick();

        // Ticks until the level ends, or until `tick_limit` ticks have passed without its end becoming due: an end
        // due before the limit is played out through the fade that follows it, as the game plays it.
        const ReplayResult &Run(int tick_limit);

        [[nodiscard]] bool Ended() const {return ended;}
        [[nodiscard]] const ReplayResult &Result() const {return result;}
        [[nodiscard]] const World &GetWorld() const {return world;}
    };
}
