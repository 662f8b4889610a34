// Graphics::MakeFontAtlas: renders the glyphs of fonts and packs them into a rectangle of an image.
#pragma once

#include <span>

#include "foundation/vector.h"
#include "graphics/font.h"
#include "graphics/font_file.h"
#include "graphics/image.h"

namespace Graphics
{
    struct FontAtlasEntry
    {
        // Atlas flags.
        static constexpr int no_default_glyph = 1;        // Don't add U+FFFD by itself.
        static constexpr int line_skip_without_gap = 2; // Line skip = ascent + descent instead of the face's.

        Font *font = nullptr;            // Filled with the glyphs' places, metrics and kerning.
        const FontFile *file = nullptr;
        GlyphRanges *ranges = nullptr;   // Normalised in place.
        int render_flags = 0;            // As for `FontFile::GetGlyph`.
        int atlas_flags = 0;
    };

    // Renders every code point of every entry's ranges that its face maps (and U+FFFD as the default glyph),
    // packs them into the rectangle at `pos` of `size` of `image`, with one-pixel gaps when asked, and clears the
    // rest of the rectangle.
    void MakeFontAtlas(Image &image, ivec2 pos, ivec2 size, std::span<const FontAtlasEntry> entries, bool gaps);
}
