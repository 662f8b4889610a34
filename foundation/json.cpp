#include "foundation/json.h"

#include <charconv>
#include <cstdlib>
#include <exception>
#include <limits>

#include "foundation/error.h"
#include "foundation/text_codes.h"

namespace Json
{
    namespace
    {
        bool IsDigit(char ch)
        {
            return ch >= '0' && ch <= '9';
        }

        // Compares byte by byte, so a word cut short by the terminating NUL is never read past.
        bool SkipWord(const char *&cursor, std::string_view word)
        {
            for (std::size_t i = 0; i < word.size(); i++)
            {
                if (cursor[i] != word[i])
                    return false;
            }
            cursor += word.size();
            return true;
        }

        void SkipDigits(const char *&cursor)
        {
            while (IsDigit(*cursor))
                cursor++;
        }

        Value ParseNumber(const char *&cursor)
        {
            const char *begin = cursor;
            if (*cursor == '-')
                cursor++;
            SkipDigits(cursor);
            if (cursor == begin)
                Error("Unknown entity.");

            bool is_real = false;
            if (*cursor == '.')
            {
                is_real = true;
                cursor++;
                if (!IsDigit(*cursor))
                    Error("Expected a digit after decimal point.");
                SkipDigits(cursor);
            }
            if (*cursor == 'e' || *cursor == 'E')
            {
                is_real = true;
                cursor++;
                if (*cursor == '+' || *cursor == '-')
                    cursor++;
                if (!IsDigit(*cursor))
                    Error("Expected a digit after `e`, possibly after a sign.");
                SkipDigits(cursor);
            }

            // A copy, so that the conversion cannot read beyond what was collected.
            const std::string number(begin, cursor);
            if (is_real)
            {
                char *end = nullptr;
                double ret = std::strtod(number.c_str(), &end);
                if (end == number.c_str())
                    Error("Unable to parse a number.");
                return ret;
            }

            std::int32_t ret = 0;
            auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), ret);
            if (end == number.data())
                Error("Unable to parse a number.");
            if (error == std::errc::result_out_of_range)
                ret = number[0] == '-' ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
            return ret;
        }

        // Decodes the body of a string literal from `cursor` (after the opening quote) to `end` (the closing quote).
        // The cursor moves only on failure, to the backslash of the faulty escape.
        std::string DecodeString(const char *&cursor, const char *end)
        {
            std::string ret;
            ret.reserve(std::size_t(end - cursor));
            for (const char *ptr = cursor; ptr < end; ptr++)
            {
                if (*ptr != '\\')
                {
                    ret += *ptr;
                    continue;
                }
                const char *escape = ptr;
                ptr++;
                switch (*ptr)
                {
                  case '"':
                  case '/':
                  case '\\':
                    ret += *ptr;
                    break;
                  case 'b': ret += '\b'; break;
                  case 'f': ret += '\f'; break;
                  case 'n': ret += '\n'; break;
                  case 'r': ret += '\r'; break;
                  case 't': ret += '\t'; break;
                  case 'u':
                    {
                        unsigned code = 0;
                        for (int i = 0; i < 4; i++)
                        {
                            int digit = ptr + 1 < end ? TextCodes::HexDigitValue(ptr[1]) : -1;
                            if (digit < 0)
                            {
                                cursor = escape;
                                Error("Expected four hex digits after `\\u`.");
                            }
                            code = code << 4 | unsigned(digit);
                            ptr++;
                        }
                        TextCodes::AppendUtf8(ret, code);
                    }
                    break;
                  default:
                    // Unknown escapes are dropped together with their backslash.
                    break;
                }
            }
            return ret;
        }

        // Reads the elements of an array or the members of an object, the cursor just after the opening bracket.
        template <typename F>
        void ParseContainer(const char *&cursor, char closing, const char *unterminated_message, F &&parse_element)
        {
            const char *opening = cursor - 1;
            bool first = true;
            while (true)
            {
                SkipWhitespace(cursor);
                if (*cursor == closing)
                    break;
                if (!first)
                {
                    if (*cursor != ',')
                        Error("Expected `,`.");
                    cursor++;
                    SkipWhitespace(cursor);
                    if (*cursor == closing)
                        break;
                }
                if (*cursor == '\0')
                {
                    cursor = opening;
                    Error(unterminated_message);
                }
                parse_element();
                first = false;
            }
            cursor++;
        }
    }

    Value Parse(const char *text, int nesting_limit)
    {
        const char *cursor = text;
        try
        {
            Value ret = ParseValue(cursor, nesting_limit);
            SkipWhitespace(cursor);
            if (*cursor != '\0')
                Error("Unexpected data after JSON.");
            return ret;
        }
        catch (const std::exception &e)
        {
            LineAndColumn pos = TextPosition(text, cursor, true);
            Error("JSON parsing failed, at ", pos.line, ":", pos.column, ": ", e.what());
        }
    }

    Value ParseValue(const char *&cursor, int nesting_limit)
    {
        if (nesting_limit < 0)
            Error("Too many nested elements.");

        SkipWhitespace(cursor);
        switch (*cursor)
        {
          case '"':
            return ParseString(cursor);
          case '[':
            {
                Array ret;
                cursor++;
                ParseContainer(cursor, ']', "This array lacks a terminating `]` character.", [&]
                {
                    ret.push_back(ParseValue(cursor, nesting_limit - 1));
                });
                return ret;
            }
          case '{':
            {
                Object ret;
                cursor++;
                ParseContainer(cursor, '}', "This object lacks a terminating `}` character.", [&]
                {
                    std::string key = ParseString(cursor);
                    SkipWhitespace(cursor);
                    if (*cursor != ':')
                        Error("Expected `:`.");
                    cursor++;
                    Value value = ParseValue(cursor, nesting_limit - 1);
                    // Of repeated keys the first one stays.
                    ret.try_emplace(std::move(key), std::move(value));
                });
                return ret;
            }
          case 'n':
            if (!SkipWord(cursor, "null"))
                Error("Unknown entity.");
            return {};
          case 't':
            if (!SkipWord(cursor, "true"))
                Error("Unknown entity.");
            return true;
          case 'f':
            if (!SkipWord(cursor, "false"))
                Error("Unknown entity.");
            return false;
          default:
            return ParseNumber(cursor);
        }
    }

    std::string ParseString(const char *&cursor)
    {
        SkipWhitespace(cursor);
        if (*cursor != '"')
            Error("Expected `\"`.");
        cursor++;

        const char *end = cursor;
        while (*end != '"')
        {
            if (*end == '\0')
                Error("This string lacks a terminating `\"` character.");
            if ((unsigned char)*end < 0x20)
            {
                cursor = end;
                Error(fmt::format("Invalid character in a string: 0x{:02x}.", (unsigned char)*end));
            }
            // A backslash escapes the next byte, unless that byte is a control byte or the terminating NUL:
            // those are left to the checks above.
            if (*end == '\\' && (unsigned char)end[1] >= 0x20)
                end++;
            end++;
        }

        std::string ret = DecodeString(cursor, end);
        cursor = end + 1;
        return ret;
    }

    void SkipWhitespace(const char *&cursor)
    {
        while (*cursor >= 0x01 && *cursor <= 0x20)
            cursor++;
    }

    LineAndColumn TextPosition(const char *start, const char *position, bool count_code_points)
    {
        TextCodes::LineColumnCounter counter;
        const char *ptr = start;
        while (ptr < position)
        {
            unsigned char ch = (unsigned char)*ptr++;
            counter.Count(ch);
            if (!count_code_points)
                continue;
            // A lead byte takes the continuation bytes it announces; a malformed or truncated sequence counts once.
            int continuation = ch >= 0xf0 && ch < 0xf8 ? 3 : ch >= 0xe0 && ch < 0xf0 ? 2 : ch >= 0xc0 && ch < 0xe0 ? 1 : 0;
            while (continuation-- > 0 && ptr < position && ((unsigned char)*ptr & 0xc0) == 0x80)
                ptr++;
        }
        return {std::size_t(counter.line), std::size_t(counter.column)};
    }
}
