#include "game/game_screen.h"

#include <utility>

#include "audio/music.h"
#include "game/atlas_images.h"
#include "game/level_files.h"
#include "game/level_outcome.h"
#include "game/level_start.h"
#include "game/progress.h"
#include "game/screen_frame.h"

namespace States
{
    Game::Game()
    {
        AtlasImages::LoadOnce();
        StartMusic();
    }

    void Game::Init(const std::string &params)
    {
        LoadLevel(params.empty() ? 0 : Refl::FromText<int>(params));
    }

    void Game::LoadLevel(int index)
    {
        if (index == last_level)
            index = CountLevels() - 1;
        // A negative index names no level file: the loader refuses it with the level error. Without that check,
        // -1 with no levels would match the never-loaded map and play it.
        if (index < 0 || index != pristine_map.level_index)
        {
            pristine_map = Map(index);
            Progress::RaiseTo(index + 1);
        }
        RestartLevel();
    }

    void Game::RestartLevel()
    {
        StartLevel(world, pristine_map);
    }

    void Game::Tick(GameUtils::State::NextStateRequest &next)
    {
        world.Tick();

        // Once a tool was picked, the hint pointing at the tools has done its job for the restarts of this level.
        if (world.tool_selected)
            pristine_map.points.hint_right = false;

        // The level changes once its end is due and the world has faded out: a won level leads to the next one,
        // every other end plays it again.
        const LevelOutcome outcome = OutcomeOf(world);
        if (outcome != LevelOutcome::running)
        {
            const int next_index = world.map.level_index + (outcome == LevelOutcome::won ? 1 : 0);
            if (next_index < CountLevels())
                LoadLevel(next_index);
            else
                next.Set("Final", "");
        }

        HandleScreenKeys();
    }

    void Game::Render()
    {
        DrawScreenFrame([this] {world.Render();});
    }
}
