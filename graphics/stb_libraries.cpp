// The one compiled copy of the stb code the graphics layer calls: PNG decoding and writing, rectangle packing.
// Only the PNG decoder is built: the game's pictures are all PNG files, and every other decoder would only
// widen what a damaged file in the image folder can reach.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
// The decoder refuses larger dimensions before it reserves room for the pixels.
#define STBI_MAX_DIMENSIONS Graphics::Image::max_decoded_side
#define STB_IMAGE_WRITE_IMPLEMENTATION
// PNG data is compressed by zlib, several times faster than the writer's own compressor for the same size.
#define STBIW_ZLIB_COMPRESS CompressWithZlib
#define STB_RECT_PACK_IMPLEMENTATION

#include <zlib.h>

#include <cstdlib>

#include "graphics/image.h"

namespace
{
    // The writer's compression hook: a block from malloc, which the writer frees, or null on failure.
    unsigned char *CompressWithZlib(unsigned char *data, int length, int *compressed_length, int)
    {
        uLongf size = compressBound(uLong(length));
        auto *ret = static_cast<unsigned char *>(std::malloc(size));
        if (!ret)
            return nullptr;
        if (compress2(ret, &size, data, uLong(length), Z_DEFAULT_COMPRESSION) != Z_OK)
        {
            std::free(ret);
            return nullptr;
        }
        *compressed_length = int(size);
        return ret;
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
#pragma GCC diagnostic pop

