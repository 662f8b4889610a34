/*
 * Packs the images of the image folder into one atlas texture. It then draws the font's glyphs for
 * characters 0 to 127 into the rectangle that the image "font_storage.png" holds in that atlas, so
 * the text and the sprites share one texture.
 */
#include "game/game_atlas.h"

#include "graphics/font_atlas.h"

Graphics::TextureAtlas MakeGameAtlas(Graphics::Font &font, const Graphics::FontFile &font_file)
{
    Graphics::TextureAtlas atlas(ivec2(1024, 1024), "assets/_images", "assets/atlas.png", "assets/atlas.refl", true);
    // The glyphs are drawn over this image's packed position and size.
    const Graphics::TextureAtlas::ImageDesc &storage = atlas.Get("font_storage.png");
    Graphics::GlyphRanges ranges{.ranges = {{0, 127}}, .needs_normalizing = true};
    constexpr int light_rendering = 32;
    const Graphics::FontAtlasEntry entries[] = {{.font = &font, .file = &font_file, .ranges = &ranges, .render_flags = light_rendering, .atlas_flags = 0}};
    Graphics::MakeFontAtlas(atlas.GetImage(), storage.pos, storage.size, entries, true);
    return atlas;
}
