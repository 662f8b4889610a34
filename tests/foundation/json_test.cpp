/*
 * Tests the JSON reader and writer. Json::Parse turns NUL-terminated text into a Json::Value of
 * nulls, booleans, integers saturated to 32 bits, doubles, strings, arrays and objects.
 * Json::Write prints a Value or a View back as compact text with keys in byte order. ParseError
 * turns a thrown failure into its message. The cases fix the accepted leniencies, exact error
 * positions, the nesting limit, escape handling, round trips, long inputs and a conformance
 * corpus.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>

#include "foundation/error.h"
#include "foundation/json.h"
#include "foundation/json_view.h"
#include "tests/support/error_message.h"
#include "tests/support/temp_dir.h"

namespace
{
    // Parses a heap block holding exactly the text and its NUL, so that AddressSanitizer reports any read past the end.
    Json::Value ParseExact(std::string_view text, int nesting_limit = 32)
    {
        auto buffer = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(buffer.get(), text.data(), text.size());
        buffer[text.size()] = '\0';
        return Json::Parse(buffer.get(), nesting_limit);
    }

    // Returns the thrown message, or the helper's "(no error)" text when parsing succeeded, which
    // the corpus test relies on.
    std::string ParseError(std::string_view text, int nesting_limit = 32)
    {
        return TestSupport::ErrorMessageOf([&]{(void)ParseExact(text, nesting_limit);});
    }

    std::string WriteToString(const Json::Value &value)
    {
        std::ostringstream stream;
        Json::Write(value, stream);
        return stream.str();
    }

    // For example, Nested(2, "1") is "[[1]]".
    std::string Nested(int depth, std::string_view inner = "")
    {
        return std::string(std::size_t(depth), '[') + std::string(inner) + std::string(std::size_t(depth), ']');
    }
}

TEST(JsonParse, TextToValue)
{
    using Json::Value, Json::Array, Json::Object;
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {std::string text; Value expected;};
    for (const Case &c : {
        Case{"null", Value()},
        Case{"\x01\x1f\t\r\n true \n", true},
        Case{"false", false},
        Case{"[1,2,]", Array{1, 2}},
        Case{"{\"a\":1,}", Object{{"a", 1}}},
        Case{"{\"a\":1,\"a\":2}", Object{{"a", 1}}},
        Case{"{ \"b\" : [true, false, null], \"a\" : {} }", Object{{"a", Object{}}, {"b", Array{true, false, Value()}}}},
        Case{"[]", Array{}},
        Case{"2147483647", 2147483647},
        Case{"2147483648", 2147483647},
        Case{"-2147483648", std::int32_t(-2147483648LL)},
        Case{"-99999999999999999999", std::int32_t(-2147483648LL)},
        Case{"-0", 0},
        Case{"007", 7},
        Case{"1.0", 1.0},
        Case{"-12.5e-1", -1.25},
        Case{"1E+2", 100.0},
        Case{"3e0", 3.0},
        Case{"1e400", inf},
        Case{"-1e400", -inf},
        Case{"\"\\u00e9\\u20ac\\u0041\"", "\xc3\xa9\xe2\x82\xac" "A"},
        Case{"\"\\uD834\\uDD1E\"", "\xed\xa0\xb4\xed\xb4\x9e"},
        Case{"\"\\u0000\"", std::string(1, '\0')},
        Case{"\"a\\qb\"", "ab"},
        Case{"\"\\\"\\/\\\\\\b\\f\\n\\r\\t\"", "\"/\\\b\f\n\r\t"},
        Case{"\"\xff\xfe\x7f\"", "\xff\xfe\x7f"},
        Case{std::string("[1]\0[", 5), Array{1}},
    })
    {
        SCOPED_TRACE(c.text);
        Json::Value value = ParseExact(c.text);
        // Checking the alternative on its own makes "3e0" have to be a double and "-0" an integer,
        // not just equal values.
        EXPECT_EQ(value.variant.index(), c.expected.variant.index());
        EXPECT_TRUE(value == c.expected) << WriteToString(value);
    }
}

TEST(JsonParse, TextToExactMessage)
{
    struct Case {std::string text; std::string message;};
    for (const Case &c : {
        Case{"[,1]", "1:2: Unknown entity."},
        Case{"[1 2]", "1:4: Expected `,`."},
        Case{"[1,", "1:1: This array lacks a terminating `]` character."},
        Case{"  [", "1:3: This array lacks a terminating `]` character."},
        Case{"[1,2", "1:5: Expected `,`."},
        Case{"null null", "1:6: Unexpected data after JSON."},
        Case{"nullx", "1:5: Unexpected data after JSON."},
        Case{"{", "1:1: This object lacks a terminating `}` character."},
        Case{"{\"a\":1,", "1:1: This object lacks a terminating `}` character."},
        Case{"{\"a\":1", "1:7: Expected `,`."},
        Case{"{\"a\" 1}", "1:6: Expected `:`."},
        Case{"{\"a\"", "1:5: Expected `:`."},
        Case{"{\"a\":", "1:6: Unknown entity."},
        Case{"{1:2}", "1:2: Expected `\"`."},
        Case{"\"abc", "1:2: This string lacks a terminating `\"` character."},
        Case{"\"abc\\", "1:2: This string lacks a terminating `\"` character."},
        Case{"[\"\\\"]", "1:3: This string lacks a terminating `\"` character."},
        Case{"\"a\tb\"", "1:3: Invalid character in a string: 0x09."},
        Case{"\"\x1f\"", "1:2: Invalid character in a string: 0x1f."},
        Case{"\"a\\\tb\"", "1:4: Invalid character in a string: 0x09."},
        Case{"\"\\\x01\"", "1:3: Invalid character in a string: 0x01."},
        Case{"\"ab\\u12\"", "1:4: Expected four hex digits after `\\u`."},
        Case{"\"\\u12g4\"", "1:2: Expected four hex digits after `\\u`."},
        Case{"\"\\u", "1:2: This string lacks a terminating `\"` character."},
        Case{"1.", "1:3: Expected a digit after decimal point."},
        Case{"1.e5", "1:3: Expected a digit after decimal point."},
        Case{"1e", "1:3: Expected a digit after `e`, possibly after a sign."},
        Case{"1e+", "1:4: Expected a digit after `e`, possibly after a sign."},
        Case{"-", "1:2: Unable to parse a number."},
        Case{"-e5", "1:4: Unable to parse a number."},
        Case{"+1", "1:1: Unknown entity."},
        Case{".5", "1:1: Unknown entity."},
        Case{"", "1:1: Unknown entity."},
        Case{"n", "1:1: Unknown entity."},
        Case{"nu", "1:1: Unknown entity."},
        Case{"tru", "1:1: Unknown entity."},
        Case{"fals", "1:1: Unknown entity."},
        Case{"[true, nul", "1:8: Unknown entity."},
        // Lines and columns: CR LF is one break, CR CR two; columns count code points, not bytes.
        Case{"[\r\n\r\n x]", "3:2: Unknown entity."},
        Case{"[\r\r\n x]", "3:2: Unknown entity."},
        Case{"[\n\r\n\r x]", "3:2: Unknown entity."},
        Case{"[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\", x]", "1:9: Unknown entity."},
        Case{"[\"\xc3\", x]", "1:7: Unknown entity."},
    })
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseError(c.text), "JSON parsing failed, at " + c.message);
    }
}

// With limit 32, 33 nested arrays parse, but a 34th level fails at column 34, whether it is an
// array or a scalar. A negative limit rejects even a top-level number. A million brackets fail at
// the same column, as do a million 5-byte `{"a":` prefixes (33 * 5 + 1 = 166).
TEST(JsonParse, NestingLimit)
{
    EXPECT_TRUE(ParseExact(Nested(33)).variant.index() == 5);
    EXPECT_EQ(ParseError(Nested(34)), "JSON parsing failed, at 1:34: Too many nested elements.");
    EXPECT_EQ(ParseError(Nested(33, "1")), "JSON parsing failed, at 1:34: Too many nested elements.");
    EXPECT_EQ(ParseError("1", -1), "JSON parsing failed, at 1:1: Too many nested elements.");
    EXPECT_EQ(ParseError(Nested(1'000'000)), "JSON parsing failed, at 1:34: Too many nested elements.");

    std::string objects;
    for (int i = 0; i < 1'000'000; i++)
        objects += "{\"a\":";
    EXPECT_EQ(ParseError(objects), "JSON parsing failed, at 1:166: Too many nested elements.");
    EXPECT_EQ(ParseError(std::string(1'000'000, '[')), "JSON parsing failed, at 1:34: Too many nested elements.");
}

TEST(JsonParse, TextPositionCountsCodePointsOrBytes)
{
    struct Case {std::string text; bool code_points; std::size_t line, column;};
    for (const Case &c : {
        Case{"", true, 1, 1},
        Case{"\n\xc3\xa9x", true, 2, 3},
        Case{"\n\xc3\xa9x", false, 2, 4},
        Case{"\xe2\x82\xac\xf0\x9f\x98\x80", true, 1, 3},
        Case{"\xe2\x82", true, 1, 2},           // Truncated: one character.
        Case{"\xc3x", true, 1, 3},              // Malformed: the lead byte alone.
        Case{"\x80\x80", true, 1, 3},           // Stray continuation bytes.
        Case{"a\r\nb\n\rc", true, 3, 2},
        Case{"a\r\n\r\n", true, 3, 1},
        Case{"\r\r\n\n", true, 4, 1},
    })
    {
        SCOPED_TRACE(c.text);
        Json::LineAndColumn pos = Json::TextPosition(c.text.data(), c.text.data() + c.text.size(), c.code_points);
        EXPECT_EQ(pos.line, c.line);
        EXPECT_EQ(pos.column, c.column);
    }
}

TEST(JsonParse, PiecesMoveTheCursor)
{
    // ParseString skips leading whitespace and stops just past the closing quote (2 spaces + 6
    // bytes = text + 8). ParseValue stops right after `12` at text + 13 without skipping the next
    // space.
    const char *text = "  \"a\\nb\" , 12 ]";
    const char *cursor = text;
    EXPECT_EQ(Json::ParseString(cursor), "a\nb");
    EXPECT_EQ(cursor, text + 8);
    Json::SkipWhitespace(cursor);
    EXPECT_EQ(*cursor, ',');
    cursor++;
    EXPECT_TRUE(Json::ParseValue(cursor, 0) == Json::Value(12));
    EXPECT_EQ(cursor, text + 13);
}

TEST(JsonWrite, CompactTextThatReadsBackEqual)
{
    using Json::Value, Json::Array, Json::Object;
    struct Case {Value value; std::string text;};
    for (const Case &c : {
        Case{Value(), "null"},
        Case{true, "true"},
        Case{-7, "-7"},
        Case{1.0, "1.0"},
        Case{-0.0, "-0.0"},
        Case{0.1, "0.1"},
        Case{1e300, "1e+300"},
        Case{123456789012345680000.0, "1.2345678901234568e+20"},
        Case{"q\"b\\s\n\x01\x7f\xc3\xa9", "\"q\\\"b\\\\s\\n\\u0001\x7f\xc3\xa9\""},
        Case{Array{1, Array{}, Object{}}, "[1,[],{}]"},
        Case{Object{{"b", 2}, {"a\"", Value()}, {"", false}}, "{\"\":false,\"a\\\"\":null,\"b\":2}"},
        // Keys are ordered byte-wise, bytes above 0x7f after ASCII.
        Case{Object{{"\xc3\xa9", 1}, {"z", 2}}, "{\"z\":2,\"\xc3\xa9\":1}"},
    })
    {
        SCOPED_TRACE(c.text);
        std::string text = WriteToString(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(ParseExact(text) == c.value) << text;
    }

    // These reals cover shortest round-trip output, extremes and signed zero; the sign bit is
    // checked separately because -0.0 == 0.0.
    for (double real : {std::numbers::pi, 0.1 + 0.2, 1e22, 1e16, std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), -0.0, -4096.0})
    {
        SCOPED_TRACE(real);
        Json::Value back = ParseExact(WriteToString(real));
        ASSERT_TRUE(std::holds_alternative<double>(back.variant));
        EXPECT_EQ(std::get<double>(back.variant), real);
        EXPECT_EQ(std::signbit(std::get<double>(back.variant)), std::signbit(real));
    }

    EXPECT_EQ(WriteToString(Json::Value()), "null");
    std::ostringstream null_view;
    // A default View is written as null too.
    Json::Write(Json::View(), null_view);
    EXPECT_EQ(null_view.str(), "null");
}

TEST(JsonWrite, RefusesNonFiniteReals)
{
    struct Case {double real; std::string message;};
    // Non-finite reals have no JSON form, so Write throws even when the number is nested in an
    // array; the message spells the value inf, -inf or nan.
    for (const Case &c : {
        Case{std::numeric_limits<double>::infinity(), "Unable to write the non-finite number inf as JSON."},
        Case{-std::numeric_limits<double>::infinity(), "Unable to write the non-finite number -inf as JSON."},
        Case{std::numeric_limits<double>::quiet_NaN(), "Unable to write the non-finite number nan as JSON."},
    })
    {
        std::ostringstream stream;
        try
        {
            Json::Write(Json::Value(Json::Array{1, c.real}), stream);
            // Reached only when Write returned without throwing.
            ADD_FAILURE() << "written: " << stream.str();
        }
        catch (const std::runtime_error &e)
        {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// Every file of a public conformance corpus: valid ones parse and round-trip through the writer; the others
// parse or fail with a parse error, never reading past the end.
TEST(JsonParse, ConformanceCorpus)
{
    std::filesystem::path folder = std::filesystem::path(DELVINGER_SOURCE_DIR) / "tests/data/json_test_suite/test_parsing";
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
    {
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::string text = TestSupport::ReadWholeFile(entry.path());
        files++;
        if (name.starts_with("y_"))
        {
            Json::Value value = ParseExact(text);
            EXPECT_TRUE(ParseExact(WriteToString(value)) == value);
        }
        else
        {
            std::string error = ParseError(text);
            // Any message not from the parser, such as one from another exception, fails here.
            EXPECT_TRUE(error == "(no error)" || error.starts_with("JSON parsing failed, at ")) << error;
        }
    }
    // A fixed file count fails the test when the folder is missing files or the loop saw none.
    EXPECT_EQ(files, 316);
}

// A malformed \u escape is reported only when the string is otherwise sound: a control byte or a missing closing
// quote anywhere in it comes first, and of several malformed escapes the first one is named.
TEST(JsonParse, EscapeErrorsComeAfterTheStringsOtherErrors)
{
    struct Case {std::string text; std::string message;};
    for (const Case &c : {
        // Here the control byte at column 6 is reported although the bad escape at column 2 comes
        // first; without a closing quote, the unterminated-string error wins instead.
        Case{"\"\\uZZ\x01\"", "1:6: Invalid character in a string: 0x01."},
        Case{"\"\\uZZ", "1:2: This string lacks a terminating `\"` character."},
        Case{"\"ok\\u12\\u0041\"", "1:4: Expected four hex digits after `\\u`."},
        Case{"\"\\u0041\\uzzzz\\u12\"", "1:8: Expected four hex digits after `\\u`."},
        Case{"{\"\\u12\":1}", "1:3: Expected four hex digits after `\\u`."},
    })
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseError(c.text), "JSON parsing failed, at " + c.message);
    }
}

// Strings are scanned several bytes at a time and arrays are sized by looking ahead: every place of an escape, a
// stop byte or an element must give the same result as a byte-by-byte reading.
TEST(JsonParse, EveryPlaceInLongStringsAndArrays)
{
    // Every insertion place in strings shorter than 12 bytes is tried; the tab's column is place +
    // 2, since the opening quote is column 1.
    for (std::size_t length = 0; length < 12; length++)
    {
        for (std::size_t place = 0; place <= length; place++)
        {
            SCOPED_TRACE(Str(length, " ", place));
            std::string plain(length, 'a');
            std::string escaped = plain;
            escaped.insert(place, "\\n");
            std::string decoded = plain;
            decoded.insert(place, "\n");
            EXPECT_TRUE(ParseExact("\"" + escaped + "\"") == Json::Value(decoded));

            std::string broken = plain;
            broken.insert(place, "\t");
            EXPECT_EQ(ParseError("\"" + broken + "\""), Str("JSON parsing failed, at 1:", place + 2, ": Invalid character in a string: 0x09."));
            EXPECT_EQ(ParseError("\"" + plain), "JSON parsing failed, at 1:2: This string lacks a terminating `\"` character.");
        }

        // Arrays of 0 to 11 integers with spaces around the commas; a trailing comma is added only
        // when there is an element before it.
        Json::Array numbers;
        std::string text = "[";
        for (std::size_t i = 0; i < length; i++)
        {
            numbers.push_back(std::int32_t(i));
            text += Str(i > 0 ? " , " : "", i);
        }
        EXPECT_TRUE(ParseExact(text + "]") == Json::Value(numbers)) << text;
        if (length > 0)
        {
            EXPECT_TRUE(ParseExact(text + ",]") == Json::Value(numbers)) << text;
        }
    }

    using Json::Value, Json::Array, Json::Object;
    struct Case {std::string text; Value expected;};
    for (const Case &c : {
        // Strings holding `,`, `]` and escaped quotes, along with nested containers, sit among the
        // elements, so sizing an array ahead must skip over them.
        Case{"[\"a,]\\\"\",1,[2],{\"b\":3},true,null,-1.5e3,\"]\"]", Array{"a,]\"", 1, Array{2}, Object{{"b", 3}}, true, Value(), -1500.0, "]"}},
        Case{"[[],[[]],{}]", Array{Array{}, Array{Array{}}, Object{}}},
        Case{"[1,2,3,{\"a\":[4,5]},6,7]", Array{1, 2, 3, Object{{"a", Array{4, 5}}}, 6, 7}},
    })
    {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(ParseExact(c.text) == c.expected) << WriteToString(ParseExact(c.text));
    }
    // A missing comma still names the `3` at column 6, and an unterminated string inside an array
    // points past its quote.
    EXPECT_EQ(ParseError("[1,2 3]"), "JSON parsing failed, at 1:6: Expected `,`.");
    EXPECT_EQ(ParseError("[1,\"2"), "JSON parsing failed, at 1:5: This string lacks a terminating `\"` character.");
}

// The writer fills blocks of its own before handing them to the stream: text longer than many blocks comes out whole.
TEST(JsonWrite, LongTextComesOutWhole)
{
    // Every seventh character, starting with the first, is a newline, so the output mixes escapes
    // and plain runs. The 100,000 characters and the 50,000 numbers from -250,000,000 to
    // 248,640,027 make several hundred kilobytes of text.
    std::string long_string, long_string_text = "\"";
    for (int i = 0; i < 100'000; i++)
    {
        long_string += i % 7 ? 'x' : '\n';
        long_string_text += i % 7 ? "x" : "\\n";
    }
    long_string_text += "\"";
    Json::Array numbers;
    std::string numbers_text = "[";
    for (std::int32_t i = 0; i < 50'000; i++)
    {
        numbers.push_back(i * 9973 - 250'000'000);
        numbers_text += Str(i > 0 ? "," : "", i * 9973 - 250'000'000);
    }
    numbers_text += "]";

    // "numbers" sorts before "string", so the expected text lists them in the order built.
    Json::Value value = Json::Object{{"numbers", numbers}, {"string", long_string}};
    std::string text = WriteToString(value);
    EXPECT_EQ(text, "{\"numbers\":" + numbers_text + ",\"string\":" + long_string_text + "}");
    EXPECT_TRUE(ParseExact(text) == value);
}

// An object's members are kept sorted by key in one block: whatever order the text gives them in, and however many
// there are, they come out in key order with the first of repeated keys, and each is found by its whole key.
TEST(JsonParse, ObjectMembersInAnyOrder)
{
    for (int count : {3, 16, 17, 40})
    {
        SCOPED_TRACE(count);
        // Keys in descending order, each given twice, the second time with another value.
        std::string text = "{";
        for (int pass = 0; pass < 2; pass++)
        {
            for (int i = count - 1; i >= 0; i--)
                text += Str(text.size() > 1 ? "," : "", "\"k", i, "\":", pass * 1000 + i);
        }
        text += "}";
        Json::Value value = ParseExact(text);
        const Json::Object &object = std::get<Json::Object>(value.variant);
        ASSERT_EQ(object.size(), std::size_t(count));
        EXPECT_TRUE(std::is_sorted(object.begin(), object.end(), [](const auto &a, const auto &b) {return a.first < b.first;}));
        Json::View root(value);
        for (int i = 0; i < count; i++)
            EXPECT_EQ(root.Member(Str("k", i)).GetInteger(), i);
        // Near misses must all be absent: a bare prefix, a suffix of -1, one past the last index,
        // the empty key, a different case and a zero-padded number.
        for (const std::string &missing : {std::string("k"), std::string("k-1"), Str("k", count), std::string(), std::string("K0"), std::string("k00")})
            EXPECT_FALSE(object.contains(missing)) << missing;
    }

    // Keys alike in their length or their first byte, and the empty key.
    Json::Value value = ParseExact(R"({"ba": 1, "ab": 2, "": 3, "b": 4, "aab": 5, "abc": 6, "a": 7})");
    Json::View root(value);
    struct Case {std::string key; std::int32_t expected;};
    for (const Case &c : {Case{"ab", 2}, Case{"ba", 1}, Case{"", 3}, Case{"b", 4}, Case{"aab", 5}, Case{"abc", 6}, Case{"a", 7}})
        EXPECT_EQ(root.Member(c.key).GetInteger(), c.expected) << c.key;
    for (const char *missing : {"aa", "bb", "c", "abd", "ac"})
        EXPECT_TRUE(root.FindMember(missing).IsNull()) << missing;
    // Byte-wise order puts "" first and each key before its longer extensions, e.g. "a" < "aab" <
    // "ab" < "abc".
    EXPECT_EQ(WriteToString(value), R"({"":3,"a":7,"aab":5,"ab":2,"abc":6,"b":4,"ba":1})");
}
