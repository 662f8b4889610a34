// MakeGameAtlas: the game's texture atlas as the game builds it at its start: the images of "assets/_images" packed
// into "assets/atlas.png", with the glyphs of the game's font drawn into the area that "font_storage.png" reserves.
#pragma once

#include "graphics/font.h"
#include "graphics/font_file.h"
#include "graphics/texture_atlas.h"

// Loads the packed atlas, or packs it anew when an image is newer (Graphics::TextureAtlas), then renders the glyphs of
// characters 0-127 (those the font maps, and U+FFFD) into it; they fill `font`. Needs no OpenGL.
[[nodiscard]] Graphics::TextureAtlas MakeGameAtlas(Graphics::Font &font, const Graphics::FontFile &font_file);
