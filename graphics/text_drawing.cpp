/*
 * Renderer::Text collects a position, laid-out lines and drawing settings through chained setters.
 * It does all its drawing in its destructor, which measures the lines, works out the alignment
 * offsets and emits one quad per glyph. The move constructor clears the source's renderer, so a
 * moved-from builder draws nothing.
 */
#include "graphics/text_drawing.h"

#include <utility>

Renderer::Text::Text(Renderer &renderer, ivec2 pos, TextLayout::Lines lines)
    : renderer(&renderer), pos(pos.to<float>()), lines(std::move(lines))
{}

Renderer::Text::Text(Text &&other) noexcept
    : renderer(std::exchange(other.renderer, nullptr)), pos(other.pos), lines(std::move(other.lines)), align(other.align),
    box_align_given(other.box_align_given), box_align_x(other.box_align_x), color(other.color), alpha(other.alpha),
    beta(other.beta), has_matrix(other.has_matrix), matrix(other.matrix)
{}

Renderer::Text::~Text()
{
    if (!renderer)
        return;

    // Integer halves truncate toward zero, so an odd width leaves its extra pixel on the right.
    const TextLayout::Stats stats = TextLayout::GetStats(lines);
    const int width = stats.max_width;
    const int height = stats.total_height;
    const int box_x = box_align_given ? box_align_x : align.x;
    // With width 100 and a line of width 60: alignment 0 with box 0 gives base_x 0, so x is -30;
    // alignment 0 with box -1 gives base_x 50, so x is 20 (centred within a box starting at 0);
    // alignment 1 with box 1 gives base_x 0, so x is -60.
    const float base_x = float((align.x + 1) * width / 2) + float((-box_x - 1) * width / 2);
    // The top of the text lies at 0, at -height / 2 or at -height for align.y -1, 0 or 1.
    float y = float((-align.y - 1) * height / 2);

    // Only the 2x2 part is copied, because the corner has already been moved by the full matrix.
    fmat3 glyph_matrix;
    glyph_matrix(0, 0) = matrix(0, 0);
    glyph_matrix(1, 0) = matrix(1, 0);
    glyph_matrix(0, 1) = matrix(0, 1);
    glyph_matrix(1, 1) = matrix(1, 1);

    for (std::size_t i = 0; i < lines.lines.size(); i++)
    {
        const TextLayout::LineStats &line_stats = stats.lines[i];
        const float baseline = y + float(line_stats.ascent);
        float x = base_x - float((align.x + 1) * line_stats.width / 2);

        for (const TextLayout::Glyph &glyph : lines.lines[i].glyphs)
        {
            fvec2 corner(float(glyph.offset.x) + x, float(glyph.offset.y) + baseline);
            corner = (has_matrix ? matrix.TransformPoint(corner) : corner) + pos;

            Quad quad(renderer->GetData());
            quad.Pos(corner).Size(glyph.size.to<float>()).Tex(glyph.texture_pos.to<float>(), glyph.size.to<float>())
                .Color(color).Mix(0).Alpha(alpha).Beta(beta);
            if (has_matrix)
                quad.Matrix(glyph_matrix).Center(fvec2(0, 0));

            // A glyph's kerning applies to the gap between it and the next glyph.
            x += float(glyph.advance + glyph.kerning);
        }
        y = baseline + float(line_stats.descent + line_stats.gap);
    }
}

Renderer::Text &Renderer::Text::Align(ivec2 new_align)
{
    align = new_align;
    return *this;
}

Renderer::Text &Renderer::Text::BoxAlign(int x)
{
    box_align_given = true;
    box_align_x = x;
    return *this;
}

Renderer::Text &Renderer::Text::Color(fvec3 new_color)
{
    color = new_color;
    return *this;
}

Renderer::Text &Renderer::Text::Alpha(float value)
{
    alpha = value;
    return *this;
}

Renderer::Text &Renderer::Text::Beta(float value)
{
    beta = value;
    return *this;
}

Renderer::Text &Renderer::Text::Matrix(const fmat3 &new_matrix)
{
    has_matrix = true;
    matrix = new_matrix;
    return *this;
}
