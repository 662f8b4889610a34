/*
 * Decodes UTF-8 into code points and appends one glyph per code point to the last line, while a
 * line feed starts a new line. Each glyph's kerning is set against the glyph that follows it, once
 * that glyph has been appended. Lines are measured afterwards by GetStats.
 */
#include "graphics/text_layout.h"

#include <algorithm>

namespace TextLayout
{
    namespace
    {
        bool IsContinuation(unsigned char byte)
        {
            // UTF-8 continuation bytes have the form 10xxxxxx.
            return (byte & 0xC0) == 0x80;
        }

        // Decodes one code point at `p` (before `end` when it is given) and moves `p` past what it consumed.
        // Malformed sequences give U+FFFD; overlong forms, surrogates and values above U+10FFFF are let through.
        std::uint32_t DecodeUtf8(const unsigned char *&p, const unsigned char *end)
        {
            unsigned char lead = *p;
            if (lead < 0x80)
            {
                p++;
                return lead;
            }

            // The lead byte gives the length: 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4.
            int length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
            if (length == 0)
            {
                // A stray continuation byte or 0xF8..0xFF: skip it together with the continuation bytes after it.
                p++;
                while ((!end || p < end) && IsContinuation(*p))
                    p++;
                return Graphics::replacement_character;
            }

            // When a sequence is cut off by end, the rest of the input is consumed.
            if (end && end - p < length)
            {
                p = end;
                return Graphics::replacement_character;
            }

            // For length 2 the mask is 0x1F, so the bytes C3 A9 give 0x03 << 6 | 0x29 = 0xE9.
            std::uint32_t ret = lead & (0xFF >> (length + 1));
            for (int i = 1; i < length; i++)
            {
                // When no end is given, a terminating zero byte fails this test, so reading stops
                // there.
                if (!IsContinuation(p[i]))
                {
                    p += i; // Resume at the byte that broke the sequence.
                    return Graphics::replacement_character;
                }
                ret = ret << 6 | (p[i] & 0x3F);
            }
            p += length;
            return ret;
        }
    }

    void AppendGlyph(Lines &lines, const Graphics::Font &font, std::uint32_t code_point)
    {
        int gap = font.line_skip - font.ascent - font.descent;
        if (code_point == '\n')
        {
            // The new line stores the font's metrics, so an empty line still has height.
            lines.lines.push_back({.glyphs = {}, .ascent = font.ascent, .descent = font.descent, .gap = gap});
            return;
        }

        const Graphics::Font::Glyph &glyph = font.GetGlyph(code_point);
        // Relies on Lines holding at least one line, which a new layout does.
        lines.lines.back().glyphs.push_back({
            .code_point = code_point,
            .texture_pos = glyph.texture_pos.to<std::int16_t>(),
            .offset = glyph.offset.to<std::int16_t>(),
            .size = glyph.size.to<std::int16_t>(),
            .advance = std::int16_t(glyph.advance),
            .kerning = 0,
            .ascent = std::int16_t(font.ascent),
            .descent = std::int16_t(font.descent),
            .gap = std::int16_t(gap),
        });
    }

    void AppendText(Lines &lines, const Graphics::Font &font, const char *begin, const char *end)
    {
        if (!begin || (end && begin >= end))
            return;

        auto p = reinterpret_cast<const unsigned char *>(begin);
        auto stop = reinterpret_cast<const unsigned char *>(end);
        bool first = true;
        while (!stop || p < stop)
        {
            std::uint32_t code_point = DecodeUtf8(p, stop);
            // Code point 0 ends the text only in null-terminated mode.
            if (!stop && code_point == 0)
                break;
            AppendGlyph(lines, font, code_point);

            // The first code point of a call is never kerned against glyphs appended by an earlier
            // call.
            if (!first)
            {
                std::vector<Glyph> &glyphs = lines.lines.back().glyphs;
                // After a line feed the new line holds a single glyph, so no pair forms across
                // lines.
                if (glyphs.size() > 1)
                {
                    Glyph &left = glyphs[glyphs.size() - 2];
                    const Glyph &right = glyphs.back();
                    left.kerning = font.kerning ? std::int16_t(font.kerning(char16_t(left.code_point), char16_t(right.code_point))) : 0;
                }
            }
            first = false;
        }
    }

    Lines Create(const Graphics::Font &font, const char *begin, const char *end)
    {
        Lines ret;
        AppendText(ret, font, begin, end);
        return ret;
    }

    Lines Create(const Graphics::Font &font, std::string_view text)
    {
        return Create(font, text.data(), text.data() + text.size());
    }

    Stats GetStats(const Lines &lines)
    {
        Stats ret;
        for (const Line &line : lines.lines)
        {
            LineStats &stats = ret.lines.emplace_back();
            if (line.glyphs.empty())
            {
                // Only an empty line uses the line's own metrics; a non-empty line takes the
                // largest metrics among its glyphs.
                stats = {.width = 0, .ascent = line.ascent, .descent = line.descent, .gap = line.gap};
            }
            else
            {
                for (const Glyph &glyph : line.glyphs)
                {
                    stats.width += glyph.advance + glyph.kerning;
                    stats.ascent = std::max<int>(stats.ascent, glyph.ascent);
                    stats.descent = std::max<int>(stats.descent, glyph.descent);
                    stats.gap = std::max<int>(stats.gap, glyph.gap);
                }
            }
            ret.max_width = std::max(ret.max_width, stats.width);
            ret.total_height += stats.ascent + stats.descent + stats.gap;
        }
        if (!ret.lines.empty())
            ret.total_height -= ret.lines.back().gap;
        return ret;
    }
}
