#include "graphics/font.h"

#include <algorithm>

namespace Graphics
{
    void GlyphRanges::Normalize()
    {
        if (!needs_normalizing || ranges.empty())
            return;

        std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) {return a.first < b.first;});

        std::size_t kept = 0;
        for (std::size_t i = 1; i < ranges.size(); i++)
        {
            Range &previous = ranges[kept];
            // 64 bits, so a range ending at the largest code point does not wrap to 0.
            if (std::uint64_t(ranges[i].first) <= std::uint64_t(previous.last) + 1)
                previous.last = std::max(previous.last, ranges[i].last);
            else
                ranges[++kept] = ranges[i];
        }
        ranges.resize(kept + 1);
    }
}
