// TextLayout: UTF-8 text broken into lines of placed glyphs of a font, with kerning, and measured.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/vector.h"
#include "graphics/font.h"

namespace TextLayout
{
    using svec2 = Math::Vector::vec<2, std::int16_t>;

    struct Glyph
    {
        std::uint32_t code_point = 0; // As decoded, also when the font's default glyph stands for it.
        svec2 texture_pos;            // Top-left of the glyph image in the atlas texture.
        svec2 offset;                 // From the pen position on the baseline to the image's top-left corner.
        svec2 size;
        std::int16_t advance = 0;
        std::int16_t kerning = 0;     // Between this glyph and the next one on its line; 0 for the last.
        std::int16_t ascent = 0;
        std::int16_t descent = 0;
        std::int16_t gap = 0;         // The font's line skip minus ascent and descent.
    };

    struct Line
    {
        std::vector<Glyph> glyphs;
        // The font's metrics for a line started by a line feed; 0 for the first line of a layout.
        int ascent = 0;
        int descent = 0;
        int gap = 0;
    };

    // Never fewer than one line: a new layout holds one empty line.
    struct Lines
    {
        std::vector<Line> lines = std::vector<Line>(1);
    };

    struct LineStats
    {
        int width = 0;
        int ascent = 0;
        int descent = 0;
        int gap = 0;
    };

    struct Stats
    {
        std::vector<LineStats> lines;
        int max_width = 0;
        int total_height = 0; // Every line's ascent, descent and gap, without the last line's gap.
    };

    // A line feed starts a new line; any other code point is placed with its glyph (or the default one).
    void AppendGlyph(Lines &lines, const Graphics::Font &font, std::uint32_t code_point);

    // Decodes UTF-8 from `begin` and appends each code point. Without `end` the text ends at a code point 0;
    // with it, zero bytes are ordinary characters. Kerning is worked out between the code points of this call only.
    void AppendText(Lines &lines, const Graphics::Font &font, const char *begin, const char *end = nullptr);

    [[nodiscard]] Lines Create(const Graphics::Font &font, const char *begin, const char *end);
    [[nodiscard]] Lines Create(const Graphics::Font &font, std::string_view text);

    [[nodiscard]] Stats GetStats(const Lines &lines);
}
