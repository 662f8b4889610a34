// A font for drawing tests whose queue spells what was drawn: every printable character has a 5x7 glyph of its own
// at texture x = its code, 6 pixels of advance, ascent 10, descent 3 and 15 between baselines.
#pragma once

#include <string>
#include <vector>

#include "graphics/font.h"
#include "tests/game/queued_quads.h"

namespace SpellingFont
{
    inline Graphics::Font Make()
    {
        Graphics::Font font;
        font.ascent = 10;
        font.descent = 3;
        font.line_skip = 15;
        for (char32_t ch = 32; ch < 127; ch++)
            font.glyphs[ch] = {.texture_pos = {int(ch), 0}, .size = {5, 7}, .offset = {0, -7}, .advance = 6};
        return font;
    }

    // Glyphs are the quads textured with a 5x7 piece at texture y 0, with the texture's colour mixed out (mix 0).
    [[nodiscard]] inline bool IsGlyph(const QueuedQuads::Quad &quad)
    {
        return quad.TexSize() == fvec2(5, 7) && quad.tex_top_left.y == 0 && quad.factors.x == 0;
    }

    // The characters of the glyph quads, in the order they were queued.
    [[nodiscard]] inline std::string Spell(const std::vector<QueuedQuads::Quad> &quads)
    {
        std::string ret;
        for (const QueuedQuads::Quad &quad : quads)
        {
            if (IsGlyph(quad))
                ret += char(quad.tex_top_left.x);
        }
        return ret;
    }
}
