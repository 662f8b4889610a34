// Graphics::Image: a picture in memory, 8-bit RGBA pixels, decoded from a file's bytes or saved as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/readonly_data.h"
#include "foundation/vector.h"

namespace Graphics
{
    struct Image
    {
        // The largest width or height a decoded file may have. The game's pictures are at most as large as the
        // atlas (1024 pixels a side); the limit keeps a damaged header from making the decoder ask for gigabytes.
        static constexpr int max_decoded_side = 4096;

        ivec2 size;
        // One word per pixel, rows top first without padding: pixel (x, y) is word y * width + x. Each word holds
        // the bytes R, G, B, A in memory order, straight (not premultiplied) alpha.
        std::vector<std::uint32_t> pixels;

        // The empty image: size (0, 0), no pixels.
        Image() = default;
        // Copies width * height * 4 bytes from `bytes` in the layout above, or makes every pixel 0 without them.
        explicit Image(ivec2 size, const void *bytes = nullptr);
        // Decodes an image file held in memory; with `flip_y` the file's last row becomes row 0. A file wider or
        // higher than `max_decoded_side`, or a PNG chunk whose length runs past the end of the data, is refused.
        explicit Image(const Stream::ReadOnlyData &data, bool flip_y = false);

        void SaveToFile(const std::string &path) const;

        // Copies a picture of `source_size` row by row to `pos`, without blending or clipping: the caller makes sure
        // the rectangle lies inside this image.
        void CopyRows(ivec2 pos, ivec2 source_size, const std::uint32_t *source);
        // Sets every pixel of the rectangle at `pos` of `rect_size` to 0; the rectangle lies inside this image.
        void Clear(ivec2 pos, ivec2 rect_size);
    };
}
