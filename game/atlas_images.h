// AtlasImages: the game's own images in the texture atlas, looked up once by name so the screens draw by field.
#pragma once

#include <string_view>

#include "foundation/reflection.h"
#include "graphics/texture_atlas.h"

struct AtlasImages
{
    using ImageDesc = Graphics::TextureAtlas::ImageDesc;

    REFL_STRUCT(AtlasImages)
    // Each is stored in the atlas under its field name followed by ".png".
    REFL_FIELD(ImageDesc, worm);
    REFL_FIELD(ImageDesc, tiles);
    REFL_FIELD(ImageDesc, vignette);
    REFL_FIELD(ImageDesc, panel);
    REFL_FIELD(ImageDesc, button); // A cap strip of width (width mod height), then square state frames.
    REFL_FIELD(ImageDesc, button_icons);
    REFL_FIELD(ImageDesc, button_subscripts); // The digits 0 to 10 as square frames.
    REFL_FIELD(ImageDesc, cursor);
    REFL_FIELD(ImageDesc, mouse_pointer);
    REFL_FIELD(ImageDesc, bug);
    REFL_FIELD(ImageDesc, hint_arrow);

    // Looks every field up in `atlas` by its name followed by `suffix`, in order. The first image that the atlas
    // lacks raises the atlas's error, and one with a width or height below 1 raises an error naming it (the button
    // layout divides by the height); the fields before it keep their new values.
    void Load(const Graphics::TextureAtlas &atlas, std::string_view suffix);

    // The images every screen draws with: filled by `LoadOnce`, or by hand where there is no atlas (tests, replays).
    [[nodiscard]] static AtlasImages &Global();

    // Loads `Global` from the engine's atlas with the suffix ".png", at the first call only: the process is marked
    // loaded before the look-up, so a failed look-up is not retried.
    static void LoadOnce();
};
