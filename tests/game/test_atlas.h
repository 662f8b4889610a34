// Texture atlases made in memory for game tests: the game's images at known places, with a blank picture.
#pragma once

#include <map>
#include <string>

#include "game/atlas_images.h"
#include "graphics/texture_atlas.h"

namespace TestAtlas
{
    using ImageDesc = Graphics::TextureAtlas::ImageDesc;

    // The eleven images as "<field>.png", each at a position of its own so a test can tell them apart.
    inline std::map<std::string, ImageDesc> GameImages()
    {
        return {
            {"worm.png", {{0, 0}, {48, 12}}},
            {"tiles.png", {{0, 12}, {96, 48}}},
            {"vignette.png", {{0, 60}, {64, 36}}},
            {"panel.png", {{0, 96}, {480, 30}}},
            // A cap strip of 4 pixels, then six square frames of 20.
            {"button.png", {{0, 126}, {124, 20}}},
            {"button_icons.png", {{0, 146}, {180, 20}}},
            {"button_subscripts.png", {{0, 166}, {88, 8}}},
            {"cursor.png", {{0, 174}, {12, 12}}},
            {"mouse_pointer.png", {{12, 174}, {9, 9}}},
            {"bug.png", {{21, 174}, {48, 12}}},
            {"hint_arrow.png", {{69, 174}, {16, 16}}},
        };
    }

    inline Graphics::TextureAtlas Make(std::map<std::string, ImageDesc> images)
    {
        return Graphics::TextureAtlas(Graphics::Image(ivec2(512, 256)), {.images = std::move(images)});
    }

    // The images of `GameImages`, as `AtlasImages::Load` finds them.
    inline AtlasImages Loaded()
    {
        AtlasImages ret;
        ret.Load(Make(GameImages()), ".png");
        return ret;
    }
}
