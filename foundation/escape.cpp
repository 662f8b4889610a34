/*
 * Converts between raw bytes and C-style escaped text. A single Escape template walks the input
 * and passes each output byte to a callback, so the string and stream overloads of EscapeString
 * differ only in where those bytes go. UnescapeString appends runs of plain bytes in one step and
 * decodes each backslash sequence between them. It raises an Error on a malformed sequence,
 * keeping whatever it already appended. EscapeFlags bits shape both directions.
 */
#include "foundation/escape.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "foundation/error.h"
#include "foundation/output_stream.h"
#include "foundation/text_codes.h"

namespace
{
    bool IsOctalDigit(char ch)
    {
        return ch >= '0' && ch <= '7';
    }

    // Calls `write` with every byte of the escaped form.
    template <typename F>
    void Escape(std::string_view input, int flags, F &&write)
    {
        auto write_text = [&](const char *text)
        {
            while (*text)
                write(*text++);
        };
        auto write_hex = [&](unsigned char byte)
        {
            char buffer[5];
            // Five bytes hold the backslash, the x, two hex digits and the terminator; any
            // unsigned char fits in %02X.
            std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
            write_text(buffer);
        };
        bool skip_cr = flags & EscapeFlags::skip_cr;

        for (std::size_t i = 0; i < input.size(); i++)
        {
            unsigned char byte = input[i];
            if (skip_cr && byte == '\r')
                continue;

            // Control bytes get their C letter escape where one exists and \xHH otherwise; a line
            // feed stays raw under keep_newline.
            if (byte < 0x20)
            {
                switch (byte)
                {
                  case 0x00:
                    {
                        // A short \0 before an octal digit would be read back as one longer octal escape.
                        std::size_t next = i + 1;
                        // Skipped carriage returns never reach the output, so the check looks at
                        // the byte that will actually follow the \0. For the input NUL, CR, '7'
                        // under skip_cr, that byte is '7', so \000 is written.
                        while (skip_cr && next < input.size() && input[next] == '\r')
                            next++;
                        write_text(next < input.size() && IsOctalDigit(input[next]) ? "\\000" : "\\0");
                    }
                    break;
                  case '\a': write_text("\\a"); break;
                  case '\b': write_text("\\b"); break;
                  case '\t': write_text("\\t"); break;
                  case '\n':
                    if (flags & EscapeFlags::keep_newline)
                        write('\n');
                    else
                        write_text("\\n");
                    break;
                  case '\v': write_text("\\v"); break;
                  case '\f': write_text("\\f"); break;
                  case '\r': write_text("\\r"); break;
                  default: write_hex(byte); break;
                }
            }
            else if (byte == 0x7F || (byte >= 0x80 && (flags & EscapeFlags::escape_non_ascii)))
            {
                // DEL is always written in hex. Bytes from 0x80 are written in hex only under
                // escape_non_ascii and are otherwise passed through unchanged.
                write_hex(byte);
            }
            else if ((byte == '\'' && (flags & EscapeFlags::escape_apostrophe)) || (byte == '"' && (flags & EscapeFlags::escape_quote)))
            {
                write('\\');
                write(char(byte));
            }
            else if (byte == '\\')
            {
                // A backslash is always doubled, so on reading back it can never start a sequence.
                write_text("\\\\");
            }
            else
            {
                write(char(byte));
            }
        }
    }
}

void EscapeString(std::string_view input, std::string &output, int flags)
{
    Escape(input, flags, [&](char ch){output += ch;});
}

void EscapeString(std::string_view input, Stream::Output &output, int flags)
{
    Escape(input, flags, [&](char ch){output.WriteByte(std::uint8_t(ch));});
}

void UnescapeString(std::string_view input, std::string &output, int flags)
{
    std::size_t pos = 0;

    // Reads up to `max_digits` hexadecimal digits at `pos`; returns how many there were.
    auto read_hex = [&](int max_digits, std::uint32_t &value)
    {
        int count = 0;
        value = 0;
        // Reading stops at the digit limit, at the end of input or at the first non-hex byte. For
        // the text 4G, the value is 4 and the count is 1.
        while (count < max_digits && pos < input.size() && TextCodes::HexDigitValue(input[pos]) >= 0)
        {
            value = value * 16 + std::uint32_t(TextCodes::HexDigitValue(input[pos++]));
            count++;
        }
        return count;
    };

    // Under skip_cr, a raw carriage return also ends a plain run so that it can be dropped below;
    // only a backslash starts an escape.
    const char *plain_stops = flags & EscapeFlags::skip_cr ? "\\\r" : "\\";
    while (pos < input.size())
    {
        // Plain bytes are appended in runs.
        std::size_t stop = std::min(input.find_first_of(plain_stops, pos), input.size());
        output.append(input.substr(pos, stop - pos));
        pos = stop;
        if (pos == input.size())
            break;
        char ch = input[pos++];
        if (ch != '\\')
            continue; // A carriage return that is skipped.

        if (pos == input.size())
            Error("Unfinished escape sequence at the end of string.");

        char c = input[pos++];
        std::uint32_t value = 0;
        switch (c)
        {
          case '"': case '\'': case '\\':
            output += c;
            break;
          case 'a': output += '\a'; break;
          case 'b': output += '\b'; break;
          case 'f': output += '\f'; break;
          case 'n': output += '\n'; break;
          case 'r': output += '\r'; break;
          case 't': output += '\t'; break;
          case 'v': output += '\v'; break;
          case 'x':
            // \x takes one or two hex digits: \x41 gives 'A', and \x4 followed by a non-hex byte
            // gives byte 4.
            if (read_hex(2, value) == 0)
                Error("Expected at least one hex digit after `\\x`");
            output += char(value);
            break;
          case 'u':
            if (read_hex(4, value) != 4)
                Error("Expected 4 hex digits after `\\u`");
            TextCodes::AppendUtf8(output, value);
            break;
          case 'U':
            if (read_hex(8, value) != 8)
                Error("Expected 8 hex digits after `\\U`");
            if (value >= 0x110000)
                Error("Unicode codepoint specified in the escape sequence is too large.");
            TextCodes::AppendUtf8(output, value);
            break;
          default:
            // An octal escape takes up to three digits, starting with this one. \101 is 65 ('A'),
            // while \777 is 511 and is rejected.
            if (!IsOctalDigit(c))
                Error("Invalid escape sequence: `\\", c, "`.");
            value = std::uint32_t(c - '0');
            for (int digits = 1; digits < 3 && pos < input.size() && IsOctalDigit(input[pos]); digits++)
                value = value * 8 + std::uint32_t(input[pos++] - '0');
            if (value > 255)
                Error("Octal escape sequence with a value larger than 255.");
            output += char(value);
            break;
        }
    }
}
