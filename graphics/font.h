// Graphics::Font: rendered glyphs placed in the atlas texture, with the metrics and kerning that layout reads.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "foundation/vector.h"

namespace Graphics
{
    // U+FFFD: what undecodable text becomes, and the character whose glyph stands for every missing one.
    inline constexpr std::uint32_t replacement_character = 0xFFFD;

    struct Font
    {
        // Kerning in pixels between two characters.
        using KerningFunction = std::function<int(char16_t left, char16_t right)>;

        struct Glyph
        {
            ivec2 texture_pos; // Top-left corner in the atlas image.
            ivec2 size;
            ivec2 offset;      // From the pen position on the baseline to the image's top-left corner, y downward.
            int advance = 0;
        };

        int ascent = 0;    // Pixels above the baseline.
        int descent = 0;   // Pixels below the baseline, positive.
        int line_skip = 0; // Distance between baselines.
        KerningFunction kerning; // Empty when the face has no kerning.
        std::unordered_map<std::uint32_t, Glyph> glyphs;
        Glyph default_glyph; // The glyph of U+FFFD, standing for every character that is not in the map.

        Font() {glyphs.max_load_factor(1.0f);}

        // The glyph of `ch`, or the default glyph when the font lacks it.
        [[nodiscard]] const Glyph &GetGlyph(std::uint32_t ch) const
        {
            auto it = glyphs.find(ch);
            return it == glyphs.end() ? default_glyph : it->second;
        }
    };

    // Inclusive ranges of code points to render into a font atlas.
    struct GlyphRanges
    {
        struct Range
        {
            std::uint32_t first = 0;
            std::uint32_t last = 0;
            friend bool operator==(const Range &, const Range &) = default;
        };

        std::vector<Range> ranges;
        bool needs_normalizing = false;

        // When the flag is set: sorts the ranges and merges the overlapping and adjacent ones.
        void Normalize();
    };
}
