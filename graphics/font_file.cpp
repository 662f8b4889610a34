/*
 * Wraps a FreeType face opened from bytes held in memory. The constructor starts the process-wide
 * library once, opens the face over the bytes it keeps and sets the pixel size, listing the face's
 * fixed sizes when that fails. The object owns the face, releases it on destruction and hands it
 * over on move. KerningFunc returns a function that holds its own reference to the face and the
 * bytes, so it can outlive the file. GetGlyph renders one character into white RGBA pixels whose
 * alpha is the coverage and wraps any error with the character and font name.
 */
#include "graphics/font_file.h"

#include <cstring>
#include <exception>
#include <memory>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "foundation/error.h"

namespace Graphics
{
    namespace
    {
        // One library object for the whole process, made by the first font file and never released.
        FT_Library library = nullptr;
        // Set only after FT_Init_FreeType succeeds, so a failed start is tried again by the next
        // font file.
        bool library_initialized = false;

        // A pixel of the bytes R, G, B, A in memory order.
        std::uint32_t WhitePixel(std::uint8_t alpha)
        {
            // Memory order is fixed by copying bytes rather than shifting, so the pixel is the
            // same on any endianness; the colour is white and alpha carries the coverage.
            const std::uint8_t bytes[4] = {255, 255, 255, alpha};
            std::uint32_t ret;
            std::memcpy(&ret, bytes, sizeof ret);
            return ret;
        }

        std::string SizeText(int width, int height)
        {
            // For example, 16 and 16 give "16", while 8 and 16 give "8x16".
            return width == height ? Str(width) : Str(width, "x", height);
        }
    }

    FontFile::FontFile(Stream::ReadOnlyData new_data, ivec2 pixel_size, int face_index)
    {
        if (!library_initialized)
        {
            if (FT_Init_FreeType(&library))
                Error("Unable to initialize FreeType.");
            library_initialized = true;
        }

        // FT_OPEN_MEMORY makes FreeType read from the given bytes for the life of the face, so
        // they are stored in the member before the face is opened over them.
        data = std::move(new_data);

        FT_Open_Args args{};
        args.flags = FT_OPEN_MEMORY;
        args.memory_base = data.Begin();
        args.memory_size = FT_Long(data.Size());
        if (FT_Open_Face(library, &args, face_index, &face))
        {
            face = nullptr;
            Error("Unable to load font `", data.Name(), "`.");
        }

        // This fails for bitmap faces whose fixed sizes don't include the requested one; the
        // message then lists what they have.
        if (FT_Set_Pixel_Sizes(face, pixel_size.x, pixel_size.y))
        {
            // FreeType reads a zero component as equal to the other one.
            ivec2 shown = pixel_size;
            // For example, a request of (0, 16) is shown as "16".
            if (shown.x == 0)
                shown.x = shown.y;
            if (shown.y == 0)
                shown.y = shown.x;

            std::string sizes;
            for (int i = 0; i < face->num_fixed_sizes; i++)
            {
                if (i > 0)
                    sizes += ", ";
                sizes += SizeText(face->available_sizes[i].width, face->available_sizes[i].height);
            }

            std::string message = Str("Bitmap font `", data.Name(), "`", face_index != 0 ? Str("[", face_index, "]") : "",
                " doesn't support size ", SizeText(shown.x, shown.y), ".", sizes.empty() ? "" : Str("\nAvailable sizes are: ", sizes, "."));
            // A constructor that throws never runs the destructor, so the face is closed here
            // before Error.
            FT_Done_Face(face);
            face = nullptr;
            Error(message);
        }
    }

    FontFile::FontFile(FontFile &&other) noexcept
        : face(std::exchange(other.face, nullptr)), data(std::move(other.data))
    {}

    FontFile &FontFile::operator=(FontFile other) noexcept
    {
        // other was taken by value, so its destructor then releases the face this object held
        // before.
        std::swap(face, other.face);
        std::swap(data, other.data);
        return *this;
    }

    FontFile::~FontFile()
    {
        if (face)
            FT_Done_Face(face);
    }

    Font::KerningFunction FontFile::KerningFunc() const
    {
        // The function takes a reference of its own to the face and to the bytes it reads.
        struct HeldFace
        {
            FT_Face face = nullptr;
            Stream::ReadOnlyData data;
            HeldFace() = default;
            HeldFace(const HeldFace &) = delete;
            HeldFace &operator=(const HeldFace &) = delete;
            ~HeldFace() {if (face) FT_Done_Face(face);}
        };
        // The shared pointer makes every copy of the returned function share one reference.
        // FT_Reference_Face adds a count, so the face lives until this file and the last copy have
        // both called FT_Done_Face.
        auto held = std::make_shared<HeldFace>();
        held->data = data;
        if (face && FT_Reference_Face(face) == 0)
            held->face = face;

        return [held](char16_t left, char16_t right) -> int
        {
            FT_Vector kerning;
            if (FT_Get_Kerning(held->face, FT_Get_Char_Index(held->face, left), FT_Get_Char_Index(held->face, right), FT_KERNING_DEFAULT, &kerning))
                return 0;
            return int((kerning.x + 32) >> 6); // 26.6 rounded to whole pixels, halves up.
        };
    }

    FontFile::GlyphImage FontFile::GetGlyph(std::uint32_t ch, int render_flags) const
    {
        try
        {
            // An unmapped character would load glyph 0, the face's missing-glyph picture, so it is
            // rejected here; only U+FFFD gets through.
            if (ch != replacement_character && FT_Get_Char_Index(face, ch) == 0)
                Error("No such glyph.");

            FT_Int32 load_flags = FT_LOAD_DEFAULT;
            // Render flag bits map to FreeType load flags: 2 no bitmap, 4 no hinting, 8 force
            // autohint, 16 no autohint, 32 light target, 64 mono target. Bit 1 selects mono
            // rendering.
            if (render_flags & 2) load_flags |= FT_LOAD_NO_BITMAP;
            if (render_flags & 4) load_flags |= FT_LOAD_NO_HINTING;
            if (render_flags & 8) load_flags |= FT_LOAD_FORCE_AUTOHINT;
            if (render_flags & 16) load_flags |= FT_LOAD_NO_AUTOHINT;
            if (render_flags & 32) load_flags |= FT_LOAD_TARGET_LIGHT;
            if (render_flags & 64) load_flags |= FT_LOAD_TARGET_MONO;
            FT_Render_Mode render_mode = render_flags & 1 ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;

            if (FT_Load_Char(face, ch, load_flags) || FT_Render_Glyph(face->glyph, render_mode))
            {
                // Only U+FFFD recovers. '?' is mapped when checked, so the retry doesn't loop, and
                // an empty image has zero size and no pixels.
                if (ch != replacement_character)
                    Error("Unknown error.");
                // The replacement character must always have some picture: '?' when there is one, else nothing.
                if (FT_Get_Char_Index(face, '?'))
                    return GetGlyph('?', render_flags);
                return {};
            }

            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap &bitmap = slot->bitmap;
            // Only 1-bit and 8-bit grey bitmaps are converted below.
            if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
                Error("Bitmap format ", int(bitmap.pixel_mode), " is not supported.");

            GlyphImage ret;
            ret.size = ivec2(int(bitmap.width), int(bitmap.rows));
            // bitmap_top counts up from the baseline, so it is negated for the downward y of
            // Font::Glyph.
            ret.offset = ivec2(slot->bitmap_left, -slot->bitmap_top);
            // The advance is rounded from 26.6 like kerning: 96 becomes (96 + 32) >> 6 = 2.
            ret.advance = int((slot->advance.x + 32) >> 6);
            ret.pixels.reserve(std::size_t(bitmap.width) * bitmap.rows);
            for (unsigned int y = 0; y < bitmap.rows; y++)
            {
                // Rows are a pitch apart, which can exceed the width or be negative, so the signed
                // product gives each row's start.
                const unsigned char *row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
                for (unsigned int x = 0; x < bitmap.width; x++)
                {
                    // Mono bitmaps pack 8 pixels per byte, highest bit first: x = 10 reads byte 1,
                    // bit 7 - 2 = 5.
                    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                        ret.pixels.push_back(WhitePixel(row[x]));
                    else
                        ret.pixels.push_back(WhitePixel(row[x / 8] >> (7 - x % 8) & 1 ? 255 : 0));
                }
            }
            return ret;
        }
        catch (const std::exception &e)
        {
            // Every error above, including "No such glyph.", comes out with the character and font
            // name in front.
            Error("Unable to render glyph ", ch, " for font `", data.Name(), "`:\n", e.what());
        }
    }
}
