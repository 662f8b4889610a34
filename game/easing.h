// Easing: the smooth step that the fades and the fading texts follow, starting and ending gently.
#pragma once

#include <algorithm>

// 3t² - 2t³ of `t` held to [0, 1]: 0 up to 0, 1 from 1 on, flat at both ends.
[[nodiscard]] constexpr float SmoothStep(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return (3 - 2 * t) * t * t;
}
