#include "foundation/json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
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

        // The bytes that end a run of plain string bytes: the quote, the backslash and the control bytes with NUL.
        constexpr auto string_stops = []
        {
            std::array<bool, 256> ret{};
            for (int i = 0; i < 0x20; i++)
                ret[std::size_t(i)] = true;
            ret['"'] = ret['\\'] = true;
            return ret;
        }();

        bool IsStringStop(char ch)
        {
            return string_stops[(unsigned char)ch];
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

        // The C library's conversion of the collected text.
        double ConvertRealSlowly(const char *begin, const char *end)
        {
            // A copy, so that the conversion cannot read beyond what was collected.
            const std::string number(begin, end);
            char *number_end = nullptr;
            double ret = std::strtod(number.c_str(), &number_end);
            if (number_end == number.c_str())
                Error("Unable to parse a number.");
            return ret;
        }

        void ParseNumber(const char *&cursor, Value &out)
        {
            const char *begin = cursor;
            bool negative = *cursor == '-';
            if (negative)
                cursor++;
            const char *digits = cursor;
            // Saturates: once past 32 bits the magnitude stays there, whatever digits follow.
            std::uint64_t magnitude = 0;
            for (; IsDigit(*cursor); cursor++)
            {
                if (magnitude <= std::numeric_limits<std::uint32_t>::max())
                    magnitude = magnitude * 10 + std::uint64_t(*cursor - '0');
            }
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

            if (is_real)
            {
                // Both conversions round to the nearest double; the quick one leaves results out of range (infinity, or
                // zero after underflow) and refused texts to the C library, which handles them as it always did.
                double real = 0;
                auto [end, error] = std::from_chars(begin, cursor, real);
                out.variant.emplace<double>(error == std::errc() && end == cursor ? real : ConvertRealSlowly(begin, cursor));
                return;
            }
            if (cursor == digits)
                Error("Unable to parse a number.");
            constexpr std::uint64_t max = std::numeric_limits<std::int32_t>::max();
            if (negative)
                out.variant.emplace<std::int32_t>(magnitude > max ? std::numeric_limits<std::int32_t>::min() : -std::int32_t(magnitude));
            else
                out.variant.emplace<std::int32_t>(std::int32_t(std::min(magnitude, max)));
        }

        // The first stop byte at or after `ptr`. Unrolled, yet never reads past a stop, so never past the NUL.
        const char *SkipPlainStringBytes(const char *ptr)
        {
            while (true)
            {
                if (IsStringStop(ptr[0]))
                    return ptr;
                if (IsStringStop(ptr[1]))
                    return ptr + 1;
                if (IsStringStop(ptr[2]))
                    return ptr + 2;
                if (IsStringStop(ptr[3]))
                    return ptr + 3;
                ptr += 4;
            }
        }

        // The number of elements of the array whose first element is at `cursor` when all of them are numbers and
        // literals (tile layers are long arrays of small numbers), or none when the array holds anything else or is
        // malformed. Such an array is read in place into a vector of that size; others are gathered on the parser's
        // stack first. Looking ahead over numbers costs far less than growing the vector, which copies and frees
        // every value again, while looking ahead over strings would read them twice.
        std::size_t ScalarElementCount(const char *cursor)
        {
            std::size_t count = 0;
            while (true)
            {
                SkipWhitespace(cursor);
                if (*cursor == ']' && count == 0)
                    return 0;
                const char *start = cursor;
                while (*cursor > ' ' && *cursor != ',' && *cursor != ']' && *cursor != '[' && *cursor != '{' && *cursor != '"')
                    cursor++;
                if (cursor == start)
                    return 0;
                count++;
                SkipWhitespace(cursor);
                if (*cursor == ',')
                {
                    cursor++;
                    SkipWhitespace(cursor);
                }
                if (*cursor == ']')
                    return count;
            }
        }

        // Reads values with one pass over the text; holds what can be reused from one value to the next.
        class Parser
        {
            // Strings with escapes are decoded here first, so that each result is allocated once, at its size.
            std::string decoded;
            // The elements and members read so far of every array and object still open, innermost last: each
            // container is then allocated once, at its size, when it closes.
            std::vector<Value> elements;
            std::vector<Object::value_type> members;

            // Reads a string literal's body, the cursor just after the opening quote, decoding its escapes; moves the
            // cursor past the closing quote. A bad or missing closing quote or a control byte is reported before a
            // malformed escape, wherever they stand.
            void StringBody(const char *&cursor, std::string &out)
            {
                const char *ptr = cursor;
                const char *bad_escape = nullptr;
                bool escaped = false;
                while (true)
                {
                    const char *run = ptr;
                    ptr = SkipPlainStringBytes(ptr);
                    if (escaped)
                        decoded.append(run, std::size_t(ptr - run));

                    if (*ptr == '"')
                        break;
                    if (*ptr == '\0')
                        Error("This string lacks a terminating `\"` character.");
                    if (*ptr != '\\')
                    {
                        cursor = ptr;
                        Error(fmt::format("Invalid character in a string: 0x{:02x}.", (unsigned char)*ptr));
                    }

                    if (!escaped)
                    {
                        escaped = true;
                        decoded.assign(cursor, std::size_t(ptr - cursor));
                    }
                    const char *escape = ptr;
                    char ch = ptr[1];
                    // A control byte or the terminating NUL after a backslash is left to the checks above.
                    if ((unsigned char)ch < 0x20)
                    {
                        ptr++;
                        continue;
                    }
                    ptr += 2;
                    switch (ch)
                    {
                      case '"':
                      case '/':
                      case '\\':
                        decoded += ch;
                        break;
                      case 'b': decoded += '\b'; break;
                      case 'f': decoded += '\f'; break;
                      case 'n': decoded += '\n'; break;
                      case 'r': decoded += '\r'; break;
                      case 't': decoded += '\t'; break;
                      case 'u':
                        {
                            // Hex digits are plain bytes, so four of them never run into the closing quote or the NUL.
                            unsigned code = 0;
                            int i = 0;
                            for (; i < 4 && TextCodes::HexDigitValue(ptr[i]) >= 0; i++)
                                code = code << 4 | unsigned(TextCodes::HexDigitValue(ptr[i]));
                            if (i < 4)
                            {
                                if (!bad_escape)
                                    bad_escape = escape;
                                break;
                            }
                            TextCodes::AppendUtf8(decoded, code);
                            ptr += 4;
                        }
                        break;
                      default:
                        // Unknown escapes are dropped together with their backslash.
                        break;
                    }
                }

                if (bad_escape)
                {
                    cursor = bad_escape;
                    Error("Expected four hex digits after `\\u`.");
                }
                if (escaped)
                    out.assign(decoded);
                else
                    out.assign(cursor, std::size_t(ptr - cursor));
                cursor = ptr + 1;
            }

            // Reads the elements of an array or the members of an object, the cursor just after the opening bracket.
            template <typename F>
            static void Container(const char *&cursor, char closing, const char *unterminated_message, F &&parse_element)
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

            void ArrayBody(const char *&cursor, int nesting_limit, Array &out)
            {
                const char *unterminated = "This array lacks a terminating `]` character.";
                if (std::size_t count = ScalarElementCount(cursor))
                {
                    // Read in place: a value is never moved once read.
                    out.reserve(count);
                    Container(cursor, ']', unterminated, [&] {Read(cursor, nesting_limit - 1, out.emplace_back());});
                    return;
                }
                std::size_t first = elements.size();
                Container(cursor, ']', unterminated, [&]
                {
                    // Read aside: reading it may add to the stack.
                    Value element;
                    Read(cursor, nesting_limit - 1, element);
                    elements.push_back(std::move(element));
                });
                out.assign(std::make_move_iterator(elements.begin() + std::ptrdiff_t(first)), std::make_move_iterator(elements.end()));
                elements.resize(first);
            }

            void ObjectBody(const char *&cursor, int nesting_limit, Object &out)
            {
                std::size_t first = members.size();
                Container(cursor, '}', "This object lacks a terminating `}` character.", [&]
                {
                    Object::value_type member;
                    String(cursor, member.first);
                    SkipWhitespace(cursor);
                    if (*cursor != ':')
                        Error("Expected `:`.");
                    cursor++;
                    // Of repeated keys the first one stays: a repeated key's value is read, then dropped with it.
                    Read(cursor, nesting_limit - 1, member.second);
                    members.push_back(std::move(member));
                });
                out = Object(std::vector<Object::value_type>(std::make_move_iterator(members.begin() + std::ptrdiff_t(first)),
                    std::make_move_iterator(members.end())));
                members.resize(first);
            }

          public:
            // Reads a string literal after optional whitespace.
            void String(const char *&cursor, std::string &out)
            {
                SkipWhitespace(cursor);
                if (*cursor != '"')
                    Error("Expected `\"`.");
                cursor++;
                StringBody(cursor, out);
            }

            // Reads one value after optional whitespace into `out`, which is null.
            void Read(const char *&cursor, int nesting_limit, Value &out)
            {
                if (nesting_limit < 0)
                    Error("Too many nested elements.");

                SkipWhitespace(cursor);
                switch (*cursor)
                {
                  case '"':
                    cursor++;
                    StringBody(cursor, out.variant.emplace<std::string>());
                    break;
                  case '[':
                    cursor++;
                    ArrayBody(cursor, nesting_limit, out.variant.emplace<Array>());
                    break;
                  case '{':
                    cursor++;
                    ObjectBody(cursor, nesting_limit, out.variant.emplace<Object>());
                    break;
                  case 'n':
                    if (!SkipWord(cursor, "null"))
                        Error("Unknown entity.");
                    break;
                  case 't':
                    if (!SkipWord(cursor, "true"))
                        Error("Unknown entity.");
                    out.variant.emplace<bool>(true);
                    break;
                  case 'f':
                    if (!SkipWord(cursor, "false"))
                        Error("Unknown entity.");
                    out.variant.emplace<bool>(false);
                    break;
                  default:
                    ParseNumber(cursor, out);
                    break;
                }
            }
        };
    }

    namespace
    {
        bool KeyLess(const Object::value_type &a, const Object::value_type &b)
        {
            return a.first < b.first;
        }

        // Stable, and without the buffer that std::stable_sort asks for: objects are mostly small.
        template <typename It>
        void InsertionSort(It first, It last)
        {
            for (It it = first; it != last; ++it)
            {
                for (It place = it; place != first && KeyLess(*place, *std::prev(place)); --place)
                    std::iter_swap(place, std::prev(place));
            }
        }

        // Up to this many members are sorted by insertion and searched in order.
        constexpr std::size_t small_object = 16;
    }

    Object::Object(std::vector<value_type> members) : members(std::move(members))
    {
        auto &own = this->members;
        // Documents mostly list their keys in order already.
        if (std::adjacent_find(own.begin(), own.end(), [](const value_type &a, const value_type &b) {return !KeyLess(a, b);}) == own.end())
            return;
        if (own.size() <= small_object)
            InsertionSort(own.begin(), own.end());
        else
            std::stable_sort(own.begin(), own.end(), KeyLess);
        own.erase(std::unique(own.begin(), own.end(), [](const value_type &a, const value_type &b) {return a.first == b.first;}), own.end());
    }

    Object::Object(std::initializer_list<value_type> members) : Object(std::vector<value_type>(members)) {}

    // Written out rather than defaulted: clang (16 and older) crashes synthesising a defaulted comparison through the
    // members' pairs, whose values hold objects in turn.
    bool operator==(const Object &a, const Object &b)
    {
        return a.members == b.members;
    }

    Object::const_iterator Object::find(std::string_view key) const
    {
        if (members.size() > small_object)
        {
            auto it = std::lower_bound(members.begin(), members.end(), key, [](const value_type &member, std::string_view wanted)
            {
                return std::string_view(member.first) < wanted;
            });
            return it != members.end() && it->first == key ? it : members.end();
        }
        // A small object is searched in order, by the keys' lengths and first bytes before anything else: most keys
        // differ there.
        return std::find_if(members.begin(), members.end(), [&](const value_type &member)
        {
            const std::string &candidate = member.first;
            return candidate.size() == key.size() && (key.empty() || (candidate[0] == key[0] &&
                std::memcmp(candidate.data() + 1, key.data() + 1, key.size() - 1) == 0));
        });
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
        Value ret;
        Parser().Read(cursor, nesting_limit, ret);
        return ret;
    }

    std::string ParseString(const char *&cursor)
    {
        std::string ret;
        Parser().String(cursor, ret);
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
