/*
 * Checks the reflection layer's conversions of integers, bool, std::string and enums declared with
 * REFL_ENUM. Text reads run through CheckReads tables, where each input is paired with either the
 * expected value or the exact error message, and positions are given as one-based line:column.
 * Writing uses Refl::ToText. Binary forms are checked as hex byte strings through ToHex and
 * FromBinary, including where short or malformed input fails. The last test compares plain decimal
 * reads of every scalar type against std::strtol.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/reflection.h"
#include "tests/foundation/refl_test_util.h"

namespace TestEnums
{
    // Enumerators without explicit numbers take 0, 1, 2, 3 in order, so `up` is 3, which the
    // binary checks below expect as `03 00 00 00`.
    REFL_ENUM(Direction, right, down, left, up)
    REFL_ENUM_WITH_NUMBERS(Size, small = 1, large = 100, medium = 50)
}

namespace
{
    using namespace ReflTest;

    // Builds the expected message for a failed conversion. `column` is the position just past the
    // whole token: `2147483648` has ten characters, so its column is 11. The `: reason` part
    // appears only when `reason` is non-empty.
    std::string ConversionError(int column, const std::string &text, const std::string &type, const std::string &reason = "")
    {
        return Str("At 1:", column, ":\nUnable to convert `", text, "` to ", type, reason.empty() ? "" : ": ", reason, ".");
    }
}

TEST(ReflScalars, IntegersFromText)
{
    // Thirty-five ones are converted and fail only as out of range, while thirty-six are refused
    // as too long; both report the column one past the text.
    const std::string digits35(35, '1'), digits36(36, '1');
    // A leading `0` means octal (`010` is 8 and `08` fails), and `0x` or `0X` means hex; `0b` is
    // not accepted. Junk inside a token is reported at the column after the whole token. Input
    // that cannot start a number, whether empty or `=5`, reports column 1 with `Expected an
    // integer.`.
    CheckReads<int>({
        {"42", 42},
        {"+7", 7},
        {"-0x10", -16},
        {"1'000'000", 1000000},
        {"0x1'F", 31},
        {"0x7FFFFFFF", 2147483647},
        {"-2147483648", -2147483648},
        {"010", 8},
        {"0XfF", 255},
        {"1''0", {}, ConversionError(5, "1''0", "int", "incorrect separator usage")},
        {"'1", {}, ConversionError(3, "'1", "int", "incorrect separator usage")},
        {"1'", {}, ConversionError(3, "1'", "int", "incorrect separator usage")},
        {"0xF'F", {}, ConversionError(6, "0xF'F", "int", "incorrect separator usage")},
        {"2147483648", {}, ConversionError(11, "2147483648", "int")},
        {"-2147483649", {}, ConversionError(12, "-2147483649", "int")},
        {"99999999999999999999", {}, ConversionError(21, "99999999999999999999", "int")},
        {"08", {}, ConversionError(3, "08", "int")},
        {"0b1", {}, ConversionError(4, "0b1", "int")},
        {"-0B1", {}, ConversionError(5, "-0B1", "int")},
        {"0x", {}, ConversionError(3, "0x", "int")},
        {"1-2", {}, ConversionError(4, "1-2", "int")},
        {"+", {}, ConversionError(2, "+", "int")},
        {"x", {}, ConversionError(2, "x", "int")},
        {digits36, {}, ConversionError(37, digits36, "int", "too long")},
        {digits35, {}, ConversionError(36, digits35, "int")},
        {"", {}, "At 1:1:\nExpected an integer."},
        {"=5", {}, "At 1:1:\nExpected an integer."},
    });

    // For unsigned int, a leading minus wraps modulo 2^32 while the magnitude fits: `-1` reads as
    // 4294967295 and `-4294967295` as 1, but `-4294967296` is out of range. A sign followed by
    // another sign is refused.
    CheckReads<unsigned int>({
        {"4294967295", 4294967295u},
        {"-1", 4294967295u},
        {"-4294967295", 1u},
        {"0xFFFF'FFFF", {}, ConversionError(12, "0xFFFF'FFFF", "unsigned int", "incorrect separator usage")},
        {"4294967296", {}, ConversionError(11, "4294967296", "unsigned int")},
        {"-4294967296", {}, ConversionError(12, "-4294967296", "unsigned int")},
        {"+-1", {}, ConversionError(4, "+-1", "unsigned int")},
    });

    // Here a negative value is wrapped to 32 bits and then range-checked, as the last test also
    // expects. `-0` gives 0, while `-1` becomes 4294967295 and fails.
    CheckReads<unsigned short>({
        {"65535", 65535},
        {"-0", 0},
        {"65536", {}, ConversionError(6, "65536", "unsigned short")},
        {"-1", {}, ConversionError(3, "-1", "unsigned short")},
    });

    // Bool takes the case-sensitive words `true` and `false`, or an integer in any spelling whose
    // value is 0 or 1, such as `0x1`. `-1` fails because it wraps to 4294967295, and `1'1` fails
    // because its value is 11.
    CheckReads<bool>({
        {"true", true},
        {"false", false},
        {"1", true},
        {"0", false},
        {"0x1", true},
        {"True", {}, ConversionError(5, "True", "bool")},
        {"2", {}, ConversionError(2, "2", "bool")},
        {"-1", {}, ConversionError(3, "-1", "bool")},
        {"yes", {}, ConversionError(4, "yes", "bool")},
        {"1'1", {}, ConversionError(4, "1'1", "bool")},
    });
}

// Integers are written in plain decimal and bools as words, and the pretty option changes neither.
// Binary forms are the value's bytes, least significant first, at the type's width: four for int,
// two for unsigned short and one for bool.
TEST(ReflScalars, TextAndBinaryForms)
{
    // `-2147483647 - 1` spells the int minimum, since the literal `2147483648` alone is not an
    // int.
    EXPECT_EQ(Refl::ToText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(Refl::ToText(4294967295u), "4294967295");
    EXPECT_EQ(Refl::ToText((unsigned short)65535), "65535");
    EXPECT_EQ(Refl::ToText(true), "true");
    EXPECT_EQ(Refl::ToText(false, {.pretty = true}), "false");

    EXPECT_EQ(ToHex(-2), "FE FF FF FF");
    EXPECT_EQ(ToHex(0x12345678u), "78 56 34 12");
    EXPECT_EQ(ToHex((unsigned short)0x1234), "34 12");
    EXPECT_EQ(ToHex(true), "01");
    EXPECT_EQ(FromBinary<int>("FE FF FF FF"), -2);
    EXPECT_EQ(FromBinary<unsigned int>("78 56 34 12"), 0x12345678u);
    EXPECT_EQ(FromBinary<unsigned short>("34 12"), 0x1234);
    // Any nonzero byte reads back as true, as `02` shows.
    EXPECT_EQ(FromBinary<bool>("02"), true);
    EXPECT_EQ(FromBinary<bool>("00"), false);
    // Three bytes cannot hold an int, so the error points at offset 0, where the value starts.
    EXPECT_EQ(FromBinaryError<int>("01 02 03"), "At offset 0x0:\nUnexpected end of input.");
}

TEST(ReflText, WhitespaceCommentsAndTheWholeInput)
{
    CheckReads<int>({
        {" 42 // answer", 42},
        {"/* a */ /**/ 5", 5},
        {"// first\r7// last", 7},
        {"\t\n\v\f\r 3\n", 3},
        {"/* ** / */8/***/", 8},
        {"42 x", {}, "At 1:4:\nUnexpected junk at the end of input."},
        {"5 /", {}, "At 1:3:\nUnexpected junk at the end of input."},
        {"5 /x", {}, "At 1:3:\nUnexpected junk at the end of input."},
        {"/*/ 5", {}, "At 1:1:\nUnterminated comment."},
        {"1\n\n  /* x *", {}, "At 3:3:\nUnterminated comment."},
        {"/ 5", {}, "At 1:1:\nExpected an integer."},
    });

    // A text read through its own stream names that stream, and the line and column.
    std::string text = "\n  nine";
    // The expected stream name is taken from a memory reference over the same bytes rather than
    // written out.
    std::string name = Stream::ReadOnlyData::MemReference(text.data(), text.data() + text.size()).Name();
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)Refl::FromText<int>(text);}),
        "In an input stream bound to `" + name + "`, at 2:7:\nUnable to convert `nine` to int.");

    // The caller's location style is kept.
    Stream::Input input = LocatedStream("  x");
    // With the offset style, positions are hexadecimal byte offsets: `x` sits at offset 2, so the
    // error is at 0x3.
    input.SetLocationStyle(Stream::LocationStyle::offset);
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)Refl::FromText<int>(input);}),
        "At offset 0x3:\nUnable to convert `x` to int.");
}

// Strings are written quoted with C-style escapes. Control bytes become `\t`, `\x01` and the like,
// while UTF-8 bytes are kept raw. raw_newlines changes only how `\n` is written, and both forms
// read back to the original value.
TEST(ReflStrings, TextForms)
{
    struct Case {std::string value; std::string text; std::string raw_newlines_text;};
    for (const Case &c : {
        Case{"a\nb", "\"a\\nb\"", "\"a\nb\""},
        Case{"say \"hi\"", "\"say \\\"hi\\\"\"", "\"say \\\"hi\\\"\""},
        Case{"back\\", "\"back\\\\\"", "\"back\\\\\""},
        Case{"it's \xC3\xA9\t\x01", "\"it's \xC3\xA9\\t\\x01\"", "\"it's \xC3\xA9\\t\\x01\""},
        Case{"", "\"\"", "\"\""},
    })
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Refl::ToText(c.value), c.text);
        EXPECT_EQ(Refl::ToText(c.value, {.raw_newlines = true}), c.raw_newlines_text);
        EXPECT_EQ(Read<std::string>(c.text), c.value);
        EXPECT_EQ(Read<std::string>(c.raw_newlines_text), c.value);
    }

    CheckReads<std::string>({
        {"\"a\r\nb\"", "a\nb"},
        {"\"\\x41B\\101\\u00e9\"", "AB" "A\xC3\xA9"},
        {" /* c */ \"x\" // c", "x"},
        {"abc", {}, "At 1:1:\nExpected `\"`."},
        {"\"abc", {}, "At 1:5:\nUnexpected end of input."},
        {"\"abc\\", {}, "At 1:6:\nUnexpected end of input."},
        {"\"a\\q\" ", {}, "At 1:6:\nInvalid escape sequence: `\\q`."},
        {"\"\\U00110000\"", {}, "At 1:13:\nUnicode codepoint specified in the escape sequence is too large."},
        {"\"a\"\"b\"", {}, "At 1:4:\nUnexpected junk at the end of input."},
    });
}

// Strings, whitespace and numbers are scanned over the bytes at hand: read through segments of 16 bytes, wherever the
// segments' edges fall, a text reads as it does from memory, and running out inside a string names the end.
TEST(ReflText, TokensAcrossSegmentEdges)
{
    const std::string long_string = R"(a string longer than a segment, \"quoted\", with\\escapes\n at many places)";
    const std::vector<std::string> expected = {"a string longer than a segment, \"quoted\", with\\escapes\n at many places", "", "x"};
    // Twenty shifts cover every offset modulo 16. Each long part of the text (the string with its
    // escapes, the run of spaces and the block comment) is therefore cut by a segment edge at
    // every possible place.
    for (std::size_t shift = 0; shift < 20; shift++)
    {
        SCOPED_TRACE(shift);
        // The trailing blanks shrink as the shift grows, so the end of input also lands at
        // different places within a segment.
        std::string text = std::string(shift, ' ') + "[\"" + long_string + "\",\n" + std::string(shift + 17, ' ') +
            "\"\", /* a comment longer than a segment */ \"x\"" + std::string(shift, '\t') + "]" + std::string(19 - shift, ' ');
        EXPECT_EQ(Read<std::vector<std::string>>(text), expected);
        // The same text read through Refl::FromText from a string_view must give the same list.
        EXPECT_EQ(Refl::FromText<std::vector<std::string>>(std::string_view(text)), expected);

        std::string unterminated = std::string(shift, ' ') + "\"" + long_string;
        // The unterminated string runs to the end of input, so the column is one past its last
        // character.
        EXPECT_EQ(ReadError<std::string>(unterminated), Str("At 1:", unterminated.size() + 1, ":\nUnexpected end of input."));
        // `-123456789` follows shift+20 spaces, so for some shifts a segment edge falls among its
        // digits.
        EXPECT_EQ(Read<std::vector<int>>(std::string(shift, ' ') + "[1,\n" + std::string(shift + 20, ' ') + "-123456789]"),
            (std::vector<int>{1, -123456789}));
    }
}

// A string is written as a four-byte little-endian length followed by its raw bytes, with no
// terminator, and zero bytes inside it are kept. A read replaces the old contents, here `old`.
TEST(ReflStrings, BinaryForms)
{
    EXPECT_EQ(ToHex(std::string("ab")), "02 00 00 00 61 62");
    EXPECT_EQ(ToHex(std::string()), "00 00 00 00");
    EXPECT_EQ(FromBinary<std::string>("03 00 00 00 61 00 62", "old"), std::string("a\0b", 3));
    EXPECT_EQ(FromBinary<std::string>("00 00 00 00", "old"), "");
    // A length beyond the bytes left fails before anything is reserved for it.
    EXPECT_EQ(FromBinaryError<std::string>("FF FF FF FF 61 62", {.reserve_limit = 16}), "At offset 0x4:\nUnexpected end of input.");
    // Without options the same forged length fails at offset 4, where the missing bytes begin.
    EXPECT_EQ(FromBinaryError<std::string>("FF FF FF FF 61 62"), "At offset 0x4:\nUnexpected end of input.");
    // A length of 3 with only two bytes present fails in the same way.
    EXPECT_EQ(FromBinaryError<std::string>("03 00 00 00 61 62"), "At offset 0x4:\nUnexpected end of input.");
    // Announces 0x1000 bytes with only two present; the capacity check shows that the announced
    // length was not reserved before the failure.
    Stream::Input input = LocatedStream(FromHex("00 10 00 00 61 62"));
    std::string read;
    EXPECT_THROW(Refl::Interface<std::string>().FromBinary(read, input, {}, {}), std::runtime_error);
    EXPECT_LT(read.capacity(), 0x1000u);
}

// Enum names are read as identifiers and matched case-sensitively, and a leading digit or empty
// input is not an identifier. Writing a value that has no enumerator fails both in text and in
// binary.
TEST(ReflEnums, NamesOnly)
{
    using TestEnums::Direction;
    CheckReads<Direction>({
        {"up", Direction::up},
        {" right ", Direction::right},
        {"Up", {}, "At 1:3:\nUnknown enumerator: `Up`."},
        {"up2", {}, "At 1:4:\nUnknown enumerator: `up2`."},
        {"2", {}, "At 1:1:\nExpected an identifier."},
        {"", {}, "At 1:1:\nExpected an identifier."},
    });
    EXPECT_EQ(Refl::ToText(Direction::left), "left");
    // Direction has no enumerator for 7, so writing it fails rather than producing a number.
    EXPECT_EQ(WriteError(Direction(7)), "In an output stream bound to `out`:\nUnable to serialize enum: Invalid value: 7.");

    // The binary form is the enumerator's value in four little-endian bytes. On reading it must be
    // a declared value, and the error is reported at offset 4, after the value.
    EXPECT_EQ(ToHex(Direction::up), "03 00 00 00");
    EXPECT_EQ(FromBinary<Direction>("01 00 00 00"), Direction::down);
    EXPECT_EQ(FromBinaryError<Direction>("07 00 00 00"), "At offset 0x4:\nInvalid enum value: 7.");
    std::string bytes;
    Stream::Output output = NamedOutput(bytes);
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{Refl::Interface<Direction>().ToBinary(Direction(4), output, {}, {});}),
        "In an output stream bound to `out`:\nUnable to serialize enum: Invalid value: 4.");
}

// An enum declared with numbers also accepts any integer, keeps it even without a matching
// enumerator, and writes unmatched values as numbers. The number is read as unsigned int, so `-1`
// wraps and is written back as 4294967295. Empty input reports end of input instead of a missing
// identifier.
TEST(ReflEnums, NamesAndNumbers)
{
    using TestEnums::Size;
    CheckReads<Size>({
        {"medium", Size::medium},
        {"100", Size::large},
        {"7", Size(7)},
        {"-1", Size(-1)},
        {"+0x2", Size(2)},
        {"huge", {}, "At 1:5:\nUnknown enumerator: `huge`."},
        {"", {}, "At 1:1:\nUnexpected end of input."},
        {"1x", {}, "At 1:3:\nUnable to convert `1x` to unsigned int."},
    });
    EXPECT_EQ(Refl::ToText(Size::small), "small");
    EXPECT_EQ(Refl::ToText(Size(7)), "7");
    EXPECT_EQ(Refl::ToText(Size(-1)), "4294967295");
    EXPECT_EQ(ToHex(Size(7)), "07 00 00 00");
    EXPECT_EQ(FromBinary<Size>("07 00 00 00"), Size(7));
}

// Plain decimal numbers are converted without the C library; every scalar type must read them as it would.
TEST(ReflScalars, PlainDecimalsReadAsTheCLibraryReadsThem)
{
    // Under base 0, `09` stops at `9` and is not consumed whole, so every type must refuse it;
    // `-012` is octal.
    for (std::string text : {"0", "-0", "7", "-7", "123456789", "-123456789", "999999999", "-999999999", "1000000000",
        "2147483647", "-2147483648", "65535", "65536", "4294967295", "09", "-012"})
    {
        SCOPED_TRACE(text);
        char *end = nullptr;
        // Base 0 applies the prefix rules that the reader is expected to share: `0x` for hex and a
        // leading `0` for octal.
        long expected = std::strtol(text.c_str(), &end, 0);
        bool whole = *end == '\0';
        // Reads `text` as T and widens the result to long, or gives nullopt if the read throws;
        // the argument only selects T.
        auto read = [&]<typename T>(T) -> std::optional<long>
        {
            try
            {
                return long(Refl::FromText<T>(text));
            }
            catch (const std::runtime_error &)
            {
                return std::nullopt;
            }
        };
        bool fits_int = whole && expected >= INT32_MIN && expected <= INT32_MAX;
        EXPECT_EQ(read(int()), fits_int ? std::optional<long>(expected) : std::nullopt);
        // Wraps through uint64_t to 32 bits, as the unsigned readers are expected to: -7 becomes
        // 4294967289.
        std::uint32_t as_unsigned = std::uint32_t(std::uint64_t(expected));
        bool fits_unsigned = whole && expected >= -long(UINT32_MAX) && expected <= long(UINT32_MAX);
        EXPECT_EQ(read(0u), fits_unsigned ? std::optional<long>(as_unsigned) : std::nullopt);
        // unsigned short and bool are judged after that wrap, so `-0` fits both while `-7` fits
        // neither.
        bool fits_short = fits_unsigned && as_unsigned <= 0xFFFF;
        EXPECT_EQ(read((unsigned short)0), fits_short ? std::optional<long>(as_unsigned) : std::nullopt);
        bool fits_bool = fits_unsigned && as_unsigned <= 1;
        EXPECT_EQ(read(false), fits_bool ? std::optional<long>(as_unsigned) : std::nullopt);
    }
}
