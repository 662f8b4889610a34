// BranchingPlay: a level played as a replay plays it (the game's level start and world tick, the player's moves
// through the input seam), whose state can be kept at the end of any tick and gone back to, so that a search tries
// many continuations of one run without playing it again from the start.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "game/engine.h"
#include "game/world.h"
#include "interface/input_source.h"
#include "interface/input_table.h"
#include "interface/mouse.h"
#include "levelcheck/solution.h"

class Map;

namespace LevelCheck
{
    // What a level's future depends on at the end of a tick: the world and the HUD buttons its tick reads. The
    // particles are left out: they only show.
    struct PlayState
    {
        World world;
        bool paused = true;
        bool one_step = false;         // The slower game speed.
        bool restart_latched = false;
        std::array<bool, 3> tools_selected{}; // Create dirt, create bait, destroy object.

        [[nodiscard]] bool Selected(HudKey tool) const;
    };

    // Whether two states go on alike as long as nobody touches them: everything the rules read is equal, but which
    // tool is chosen, which matters only to a later click. `any_tick` compares states of different ticks, whose
    // step counts then need only share the parity that tells the worm's steps from the bugs'.
    enum class TickMatch {same_tick, any_tick};
    [[nodiscard]] bool SameCourse(const PlayState &a, const PlayState &b, TickMatch ticks = TickMatch::same_tick);

    class BranchingPlay
    {
        Interface::InputTable input;
        Interface::ScopedInputSource input_scope{input};
        Mouse mouse; // Its identity matrix makes the table's window pixels logical pixels.
        Engine::ScopedObjects engine_objects;
        World world;
        std::vector<Interface::InputButton> held; // Pressed in the last tick, released in this one.

      public:
        // Starts `level` as the game does, at the normal game speed, with the mouse over the window; the play is the
        // engine's mouse record and the current input until it is destroyed.
        explicit BranchingPlay(const Map &level);
        BranchingPlay(const BranchingPlay &) = delete;
        BranchingPlay &operator=(const BranchingPlay &) = delete;

        // One tick of the game with `moves` made in it, as a replay makes a solution's moves of one tick.
        void Tick(std::span<const Move> moves = {});

        [[nodiscard]] PlayState Keep() const;
        // Goes back to a kept state; the next tick starts with no key held.
        void GoBack(const PlayState &state);

        [[nodiscard]] const World &GetWorld() const {return world;}
    };
}
