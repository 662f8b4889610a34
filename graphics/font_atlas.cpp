/*
 * Fills each entry's font with metrics and kerning, then renders every wanted glyph into a queue
 * that points at the glyph's slot in the font. All glyph sizes are packed together into the target
 * rectangle by RectPacker. The rectangle is then cleared, and each image is copied to its packed
 * place, which is also written back into its glyph. Places are known only after every glyph is
 * rendered and packed, so rendering and placement happen in two passes.
 */
#include "graphics/font_atlas.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "foundation/error.h"
#include "graphics/rect_packer.h"

namespace Graphics
{
    namespace
    {
        struct QueuedGlyph
        {
            FontFile::GlyphImage image;
            Font::Glyph *destination = nullptr; // Map entries keep their address when the map grows.
        };
    }

    void MakeFontAtlas(Image &image, ivec2 pos, ivec2 size, std::span<const FontAtlasEntry> entries, bool gaps)
    {
        // In 64 bits, so that a huge rectangle cannot wrap around and pass.
        if (pos.x < 0 || pos.y < 0 || size.x < 0 || size.y < 0 ||
            std::int64_t(pos.x) + size.x > image.size.x || std::int64_t(pos.y) + size.y > image.size.y)
            Error("Invalid target rectangle for a font atlas.");

        std::vector<QueuedGlyph> queue;
        for (const FontAtlasEntry &entry : entries)
        {
            Font &font = *entry.font;
            FT_Face face = entry.file->Face();

            const FT_Size_Metrics &metrics = face->size->metrics;
            // FreeType metrics are 26.6 fixed point, so shifting by 6 drops the fraction. The
            // descender is negative and is negated, so -320 becomes -5 and then 5.
            font.ascent = int(metrics.ascender >> 6);
            font.descent = int(-(metrics.descender >> 6));
            font.line_skip = entry.atlas_flags & FontAtlasEntry::line_skip_without_gap ? font.ascent + font.descent : int(metrics.height >> 6);
            font.kerning = FT_HAS_KERNING(face) ? entry.file->KerningFunc() : nullptr;

            auto add_glyph = [&](std::uint32_t ch)
            {
                // Characters the face doesn't map are left out and fall back to the default glyph,
                // but U+FFFD is always rendered, since GetGlyph gives it a picture even then.
                if (ch != replacement_character && FT_Get_Char_Index(face, ch) == 0)
                    return;
                FontFile::GlyphImage glyph_image = entry.file->GetGlyph(ch, entry.render_flags);
                // U+FFFD fills default_glyph rather than the map; operator[] makes the map entry
                // for every other character.
                Font::Glyph &destination = ch == replacement_character ? font.default_glyph : font.glyphs[ch];
                destination.size = glyph_image.size;
                destination.offset = glyph_image.offset;
                destination.advance = glyph_image.advance;
                queue.push_back({.image = std::move(glyph_image), .destination = &destination});
            };

            GlyphRanges &ranges = *entry.ranges;
            // U+FFFD that lies inside the ranges is added by the loop below, so it is added here
            // only when no range holds it. Normalize runs first so the check sees merged ranges.
            if (!(entry.atlas_flags & FontAtlasEntry::no_default_glyph))
            {
                ranges.Normalize();
                bool has_replacement = std::any_of(ranges.ranges.begin(), ranges.ranges.end(), [](const GlyphRanges::Range &range)
                {
                    return range.first <= replacement_character && replacement_character <= range.last;
                });
                if (!has_replacement)
                    add_glyph(replacement_character);
            }

            ranges.Normalize();
            for (const GlyphRanges::Range &range : ranges.ranges)
            {
                // 64 bits, so a range ending at the largest code point ends.
                for (std::uint64_t ch = range.first; ch <= range.last; ch++)
                    add_glyph(std::uint32_t(ch));
            }
        }

        std::vector<RectPacker::Item> items;
        items.reserve(queue.size());
        for (const QueuedGlyph &queued : queue)
            items.push_back({.size = queued.image.size, .pos = {}, .packed = false});
        // The items keep the queue's order; a nonzero result from Pack counts as not fitting.
        if (RectPacker::Pack(size, items.data(), int(items.size()), gaps ? 1 : 0, 0) != 0)
            Error("Unable to fit the font atlas for into ", size.x, "x", size.y, " rectangle.");

        // Clearing the whole rectangle first leaves the parts that no glyph covers empty.
        image.Clear(pos, size);
        for (std::size_t i = 0; i < queue.size(); i++)
        {
            // Index i pairs a packed item with its queued glyph, so the place lands in the right
            // Font::Glyph.
            queue[i].destination->texture_pos = pos + items[i].pos;
            image.CopyRows(queue[i].destination->texture_pos, queue[i].image.size, queue[i].image.pixels.data());
        }
    }
}
