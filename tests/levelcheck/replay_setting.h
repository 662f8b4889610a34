// What replays need in tests: the test atlas's images (its panel is as high as the game's) and the HUD buttons as the
// program builds them, put back as they were when the test ends.
#pragma once

#include "game/atlas_images.h"
#include "tests/game/player_hand.h"
#include "tests/game/test_atlas.h"

namespace ReplaySetting
{
    class Images
    {
        AtlasImages saved = AtlasImages::Global();

      public:
        Images()
        {
            AtlasImages::Global() = TestAtlas::Loaded();
            PlayerHand::ResetHudButtons();
        }
        Images(const Images &) = delete;
        Images &operator=(const Images &) = delete;
        ~Images()
        {
            PlayerHand::ResetHudButtons();
            AtlasImages::Global() = saved;
        }
    };
}
