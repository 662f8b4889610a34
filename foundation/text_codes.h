// Small text helpers shared by the parsers: hexadecimal digit values, UTF-8 encoding, and line and column counting.
#pragma once

#include <cstdint>
#include <string>

namespace TextCodes
{
    // The value of a hexadecimal digit, or -1 when `ch` is not one.
    [[nodiscard]] constexpr int HexDigitValue(char ch)
    {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return -1;
    }

    // Appends the UTF-8 form of a code point (up to 0x1FFFFF, which four bytes can hold).
    inline void AppendUtf8(std::string &output, std::uint32_t code)
    {
        if (code < 0x80)
        {
            output += char(code);
        }
        else if (code < 0x800)
        {
            output += char(0xC0 | code >> 6);
            output += char(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            output += char(0xE0 | code >> 12);
            output += char(0x80 | ((code >> 6) & 0x3F));
            output += char(0x80 | (code & 0x3F));
        }
        else
        {
            output += char(0xF0 | code >> 18);
            output += char(0x80 | ((code >> 12) & 0x3F));
            output += char(0x80 | ((code >> 6) & 0x3F));
            output += char(0x80 | (code & 0x3F));
        }
    }

    // The line and column (both from 1) reached after counting characters one by one. CR LF and LF CR are one line
    // break, CR CR and LF LF two.
    struct LineColumnCounter
    {
        std::uint64_t line = 1;
        std::uint64_t column = 1;
        std::uint32_t pending_break = 0; // The line-break character just counted, or 0.

        void Count(std::uint32_t ch)
        {
            if (ch != '\n' && ch != '\r')
            {
                column++;
                pending_break = 0;
            }
            else if (pending_break != 0 && pending_break != ch)
            {
                // The second half of CR LF or LF CR.
                pending_break = 0;
            }
            else
            {
                line++;
                column = 1;
                pending_break = ch;
            }
        }
    };
}
