/*
 * Checks EscapeString and UnescapeString against tables of inputs and flags. It also checks the
 * error text and the partial output left by bad escapes, and a random round trip under several
 * flag sets. Escaping is checked in two forms, appending to a string and writing through an output
 * stream with a three-byte buffer, and the two must agree byte for byte.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/escape.h"
#include "foundation/output_stream.h"
#include "tests/support/error_message.h"

using namespace std::string_literals;

namespace
{
    // Both helpers start from an empty string, so the result holds only what one call appends.
    std::string Escaped(std::string_view input, int flags)
    {
        std::string ret;
        EscapeString(input, ret, flags);
        return ret;
    }

    std::string Unescaped(std::string_view input, int flags = 0)
    {
        std::string ret;
        UnescapeString(input, ret, flags);
        return ret;
    }
}

TEST(EscapeString, Table)
{
    using namespace EscapeFlags;
    struct Case {std::string input; int flags; std::string expected;};
    for (const Case &c : {
        // Without escape_non_ascii, bytes from 0x80 up pass through while 0x7F is still escaped;
        // skip_cr drops carriage returns and keep_newline writes a real newline. Byte 0 before '7'
        // needs \000 because 7 is an octal digit, but before '8' \0 is enough. With skip_cr,
        // dropping the \r puts the zero right before '5', so the long form comes back.
        Case{"", 0, ""},
        Case{"\x00\x07" "A\x7F\xC3"s, 0, R"(\0\aA\x7F)" "\xC3"},
        Case{"\x00\x07" "A\x7F\xC3"s, escape_non_ascii, R"(\0\aA\x7F\xC3)"},
        Case{"\x01\x08\x09\x0A\x0B\x0C\x0D\x1B\x1F", 0, R"(\x01\b\t\n\v\f\r\x1B\x1F)"},
        Case{"\r\n", 0, R"(\r\n)"},
        Case{"\r\n", skip_cr | keep_newline, "\n"},
        Case{"a\r\rb", skip_cr, "ab"},
        Case{"\n", keep_newline, "\n"},
        Case{R"(it's "q" \)", 0, R"(it's "q" \\)"},
        Case{R"(it's "q" \)", escape_quote, R"(it's \"q\" \\)"},
        Case{R"(it's "q" \)", escape_apostrophe, R"(it\'s "q" \\)"},
        Case{"\xFF\x80", escape_non_ascii, R"(\xFF\x80)"},
        // Byte 0 before an octal digit takes the three-digit form; before anything else the short one.
        Case{"\x00" "1"s, 0, R"(\0001)"},
        Case{"\x00" "7\x00" "8\x00\x00" "0"s, 0, R"(\0007\08\0\0000)"},
        Case{"\x00\r" "5"s, skip_cr, R"(\0005)"},
        Case{"\x00\r" "5"s, 0, R"(\0\r5)"},
    })
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Escaped(c.input, c.flags), c.expected);

        // The stream form writes the same bytes, flushing through a small buffer.
        std::string streamed;
        {
            // A capacity of 3 makes longer escapes pass through several flushes; the inner scope
            // ends the stream before the comparison.
            auto output = Stream::Output::Container(streamed, Stream::capacity_t(3));
            EscapeString(c.input, output, c.flags);
        }
        EXPECT_EQ(streamed, c.expected);
    }

    // The output is appended to, not replaced.
    std::string out = "kept:";
    EscapeString("\t", out);
    EXPECT_EQ(out, R"(kept:\t)");
}

TEST(UnescapeString, Table)
{
    struct Case {std::string input; int flags; std::string expected;};
    for (const Case &c : {
        Case{"", 0, ""},
        Case{"plain", 0, "plain"},
        Case{R"(\"\'\\)", 0, R"("'\)"},
        Case{R"(\a\b\f\n\r\t\v)", 0, "\a\b\f\n\r\t\v"},
        Case{R"(\x41B)", 0, "AB"},
        Case{R"(\x4G)", 0, "\x04G"},
        Case{R"(\xfF)", 0, "\xFF"},
        Case{R"(\101)", 0, "A"},
        Case{R"(\0)", 0, "\0"s},
        Case{R"(\01234)", 0, "\x0A" "34"},
        Case{R"(\0001)", 0, "\x00" "1"s},
        Case{R"(\377)", 0, "\xFF"},
        Case{R"(\u00e9)", 0, "\xC3\xA9"},
        Case{R"(\u0041\u07FF\uFFFF)", 0, "A\xDF\xBF\xEF\xBF\xBF"},
        Case{R"(\uD800)", 0, "\xED\xA0\x80"},
        Case{R"(\U0001F600)", 0, "\xF0\x9F\x98\x80"},
        Case{R"(\U0010FFFF)", 0, "\xF4\x8F\xBF\xBF"},
        Case{"a\r\nb", 0, "a\r\nb"},
        Case{"a\r\nb", EscapeFlags::skip_cr, "a\nb"},
        Case{R"(\r)", EscapeFlags::skip_cr, "\r"},
    })
    {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Unescaped(c.input, c.flags), c.expected);
    }
}

TEST(UnescapeString, Errors)
{
    struct Case {std::string input; std::string message; std::string decoded_before;};
    for (const Case &c : {
        // decoded_before is what stays in the output from before the bad escape; 0x110000 is one
        // past the largest code point 0x10FFFF, and \400 is octal 256.
        Case{R"(\)", "Unfinished escape sequence at the end of string.", ""},
        Case{R"(ab\)", "Unfinished escape sequence at the end of string.", "ab"},
        Case{R"(\x)", "Expected at least one hex digit after `\\x`", ""},
        Case{R"(\xG)", "Expected at least one hex digit after `\\x`", ""},
        Case{R"(\u12)", "Expected 4 hex digits after `\\u`", ""},
        Case{R"(\u12G4)", "Expected 4 hex digits after `\\u`", ""},
        Case{R"(\U0001F60)", "Expected 8 hex digits after `\\U`", ""},
        Case{R"(\U00110000)", "Unicode codepoint specified in the escape sequence is too large.", ""},
        Case{R"(\UFFFFFFFF)", "Unicode codepoint specified in the escape sequence is too large.", ""},
        Case{R"(A\400)", "Octal escape sequence with a value larger than 255.", "A"},
        Case{R"(\8)", "Invalid escape sequence: `\\8`.", ""},
        Case{R"(x\q)", "Invalid escape sequence: `\\q`.", "x"},
    })
    {
        SCOPED_TRACE(c.input);
        std::string output;
        EXPECT_EQ(TestSupport::ErrorMessageOf([&]{UnescapeString(c.input, output);}), c.message);
        EXPECT_EQ(output, c.decoded_before);
    }
}

TEST(EscapeString, EveryByteStringRoundTrips)
{
    using namespace EscapeFlags;
    std::mt19937 generator(12345);
    // Digits and zeros are frequent so that zeros before digits come up often.
    const std::string frequent = "\0\0\0001234567890\\\"'\r\nx"s;
    for (int flags : std::initializer_list<int>{0, escape_non_ascii, keep_newline, escape_apostrophe | escape_quote, escape_non_ascii | keep_newline | escape_quote})
    {
        for (int round = 0; round < 300; round++)
        {
            std::string input;
            // Lengths run from 0 to 11, and each byte has an even chance of coming from the
            // frequent set or being any of the 256 values.
            int length = int(generator() % 12);
            for (int i = 0; i < length; i++)
                input += generator() % 2 ? frequent[generator() % frequent.size()] : char(generator() % 256);
            SCOPED_TRACE(testing::PrintToString(input) + " with flags " + std::to_string(flags));
            // Unescaping uses no flags, so the default unescape must restore the input whatever
            // flags the escape used.
            ASSERT_EQ(Unescaped(Escaped(input, flags)), input);
        }
    }
}
