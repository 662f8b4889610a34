/*
 * Fills the scale and offset terms of an orthographic matrix for a logical screen centred on the
 * origin; an odd size puts its extra pixel on the right or bottom.
 */
#include "program/screen_projection.h"

fmat4 ScreenProjection(ivec2 logical_size)
{
    float left = float(-(logical_size.x / 2));
    float right = float(logical_size.x - logical_size.x / 2);
    float top = float(-(logical_size.y / 2));
    float bottom = float(logical_size.y - logical_size.y / 2);

    fmat4 ret;
    ret(0, 0) = 2 / (right - left);
    // Negative, because top lies above bottom in clip space while being the smaller number; this
    // is what makes y grow downward.
    ret(1, 1) = 2 / (top - bottom);
    ret(2, 2) = -1;
    ret(0, 3) = (left + right) / (left - right);
    ret(1, 3) = (top + bottom) / (bottom - top);
    return ret;
}
