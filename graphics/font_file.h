// Graphics::FontFile: one FreeType face opened from a file held in memory, rendering glyph images.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/readonly_data.h"
#include "foundation/vector.h"
#include "graphics/font.h"

struct FT_FaceRec_;

namespace Graphics
{
    class FontFile
    {
        FT_FaceRec_ *face = nullptr;
        Stream::ReadOnlyData data; // The face reads these bytes for its whole life.

      public:
        // Render flags: bit 1 monochrome rendering, then the load flags no bitmap (2), no hinting (4),
        // forced autohinting (8), no autohinting (16), and the load targets light (32) and mono (64).
        struct GlyphImage
        {
            ivec2 size;
            std::vector<std::uint32_t> pixels; // White RGBA with the coverage in alpha, rows top first.
            ivec2 offset;                      // From the pen position on the baseline to the top-left corner.
            int advance = 0;
        };

        FontFile() = default;
        FontFile(Stream::ReadOnlyData data, ivec2 pixel_size, int face_index = 0);
        FontFile(FontFile &&other) noexcept;
        FontFile &operator=(FontFile other) noexcept;
        ~FontFile();

        [[nodiscard]] FT_FaceRec_ *Face() const {return face;}
        [[nodiscard]] const std::string &Name() const {return data.Name();}

        // Kerning that keeps the face alive by itself: (26.6 value + 32) >> 6, or 0 when FreeType fails.
        [[nodiscard]] Font::KerningFunction KerningFunc() const;

        [[nodiscard]] GlyphImage GetGlyph(std::uint32_t ch, int render_flags) const;
    };
}
