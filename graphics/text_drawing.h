// Renderer::Text: the draw builder of laid-out text, one textured quad per glyph, placed by alignment.
#pragma once

#include "foundation/matrix.h"
#include "foundation/vector.h"
#include "graphics/renderer.h"
#include "graphics/text_layout.h"

// Queued when the builder is destroyed (at the end of the statement), in the same batch as everything else.
// The glyph images supply only their alpha; the colour is the text's.
class Renderer::Text
{
    Renderer *renderer = nullptr;
    fvec2 pos;
    TextLayout::Lines lines;
    ivec2 align;             // Per axis -1 left or top, 0 centre, 1 right or bottom of the text at its position.
    bool box_align_given = false;
    int box_align_x = 0;     // Places the box of the widest line; the lines are aligned inside it by align.x.
    fvec3 color = fvec3(1, 1, 1);
    float alpha = 1;
    float beta = 1;
    bool has_matrix = false;
    fmat3 matrix;

  public:
    Text(Renderer &renderer, ivec2 pos, TextLayout::Lines lines);
    // Only the last holder draws.
    Text(Text &&other) noexcept;
    Text &operator=(Text &&) = delete;
    ~Text();

    Text &Align(ivec2 new_align);
    Text &BoxAlign(int x);
    Text &Color(fvec3 new_color);
    Text &Alpha(float value);
    Text &Beta(float value);
    // Turns and scales the text about its position; each glyph turns about its own top-left corner.
    Text &Matrix(const fmat3 &new_matrix);
};
