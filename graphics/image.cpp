#include "graphics/image.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "foundation/error.h"

namespace Graphics
{
    Image::Image(ivec2 size, const void *bytes)
        : size(size), pixels(std::size_t(size.x) * std::size_t(size.y))
    {
        if (bytes)
            std::memcpy(pixels.data(), bytes, pixels.size() * sizeof(std::uint32_t));
    }

    namespace
    {
        // The decoder reserves room for what a PNG chunk's length claims before it reads the chunk, so a damaged
        // file of a few dozen bytes could make it allocate gigabytes. Walks the chunks up to the end marker and
        // tells whether each one's data lies inside the file; data that is no PNG is left to the decoder.
        bool PngChunksFitInside(const unsigned char *data, std::size_t size)
        {
            constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
            constexpr std::size_t length_and_type_size = 8, checksum_size = 4;
            if (size < sizeof signature || std::memcmp(data, signature, sizeof signature) != 0)
                return true;

            std::size_t pos = sizeof signature;
            while (size - pos >= length_and_type_size)
            {
                const unsigned char *header = data + pos;
                std::size_t length = std::size_t(header[0]) << 24 | std::size_t(header[1]) << 16 | std::size_t(header[2]) << 8 | header[3];
                if (length > size - pos - length_and_type_size)
                    return false;
                if (std::memcmp(header + 4, "IEND", 4) == 0)
                    break;
                pos += length_and_type_size + length;
                pos += std::min(checksum_size, size - pos);
            }
            return true;
        }
    }

    Image::Image(const Stream::ReadOnlyData &data, bool flip_y)
    {
        stbi_set_flip_vertically_on_load(flip_y);

        ivec2 decoded_size;
        int channels_in_file = 0;
        std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> decoded(nullptr, &stbi_image_free);
        // The decoder takes an int length: a larger block is no image it could read anyway.
        if (data.Size() <= INT_MAX && PngChunksFitInside(data.Begin(), data.Size()))
            decoded.reset(stbi_load_from_memory(data.Begin(), int(data.Size()), &decoded_size.x, &decoded_size.y, &channels_in_file, 4));
        if (!decoded)
            Error("Unable to parse image: ", data.Name());

        *this = Image(decoded_size, decoded.get());
    }

    void Image::SaveToFile(const std::string &path) const
    {
        if (pixels.empty())
            Error("Attempt to save an empty image to a file.");
        // Rows are written unfiltered: choosing a filter for every row took longer than compressing the whole
        // picture, and the game's pixel art, mostly runs of one colour, compresses about as small without. Set at the
        // first save, which may come before the static initialisers of this library have run.
        [[maybe_unused]] static const bool rows_unfiltered = (stbi_write_force_png_filter = 0, true);
        if (!stbi_write_png(path.c_str(), size.x, size.y, 4, pixels.data(), 0))
            Error("Unable to write image to file: ", path);
    }

    namespace
    {
        std::uint32_t *PixelAt(Image &image, ivec2 pos)
        {
            return image.pixels.data() + std::size_t(pos.y) * std::size_t(image.size.x) + std::size_t(pos.x);
        }
    }

    void Image::CopyRows(ivec2 pos, ivec2 source_size, const std::uint32_t *source)
    {
        for (int y = 0; y < source_size.y; y++)
            std::copy_n(source + std::size_t(y) * std::size_t(source_size.x), source_size.x, PixelAt(*this, ivec2(pos.x, pos.y + y)));
    }

    void Image::Clear(ivec2 pos, ivec2 rect_size)
    {
        for (int y = 0; y < rect_size.y; y++)
            std::fill_n(PixelAt(*this, ivec2(pos.x, pos.y + y)), rect_size.x, 0u);
    }
}
