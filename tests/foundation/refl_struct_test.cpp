/*
 * Tests reading and writing reflected structs, tuples and standard containers in compact text,
 * pretty text and binary. Named structs use `{field=value,...}`; tuple structs, math vectors and
 * pairs use `(a,b)`; vectors, sets and maps use `[...]`. Text cases run through CheckReads tables
 * of input, expected value or exact error, and optional read options such as partial. Binary cases
 * check byte layouts and round trips. They also check that an element count greater than the bytes
 * left is refused, and that reserve_limit caps how much is reserved before the elements are read.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/reflection.h"
#include "tests/foundation/refl_test_util.h"

namespace TestTypes
{
    REFL_ENUM(Direction, right, down, left, up)

    struct Base : Meta::with_virtual_destructor<Base>
    {
        // Base has no fields, so naming it inside a derived struct's braces is an error. Its
        // operator== lets the derived structs default theirs, because a defaulted comparison also
        // compares the base.
        REFL_STRUCT(Base)
        bool operator==(const Base &) const {return true;}
    };

    struct Exit : Base
    {
        REFL_STRUCT(Exit, Base)
        REFL_FIELD(Direction, dir) = Direction::right;
        bool operator==(const Exit &) const = default;
    };

    struct Start : Base
    {
        REFL_STRUCT(Start, Base)
        REFL_OPTIONAL_FIELD(std::string, name);
        REFL_FIELD(int, len) = 0;
        REFL_FIELD(Direction, dir) = Direction::right;
        REFL_OPTIONAL_FIELD(int, dirt) = 0;
        REFL_OPTIONAL_FIELD(bool, hint) = false;
        bool operator==(const Start &) const = default;
    };

    // A tuple struct is read and written positionally in parentheses, without field names.
    struct ImageDesc
    {
        REFL_TUPLE(ImageDesc)
        REFL_FIELD(ivec2, pos);
        REFL_FIELD(ivec2, size);
        bool operator==(const ImageDesc &) const = default;
    };

    struct Atlas
    {
        // The map is written as a list of `(key, value)` pairs in key order.
        REFL_STRUCT(Atlas)
        REFL_FIELD(std::map<std::string, ImageDesc>, images);
        bool operator==(const Atlas &) const = default;
    };

    struct Nothing
    {
        // An empty tuple, written as `()` and taking no bytes in binary.
        REFL_TUPLE(Nothing)
        bool operator==(const Nothing &) const = default;
    };
}

namespace
{
    using namespace ReflTest;
    using namespace TestTypes;

    // Exit has no constructor taking a direction, so tests build one here.
    Exit ExitTo(Direction dir)
    {
        Exit ret;
        ret.dir = dir;
        return ret;
    }
}

TEST(ReflStructs, NamedFromText)
{
    // Trailing commas and comments between tokens are allowed. Each required field must appear
    // exactly once, except that a partial read accepts `{}` and leaves `dir` at its initial value.
    // A missing field is reported past the closing brace, and a base class is named as `Name(...)`
    // or `Name{}`.
    CheckReads<Exit>({
        {"{dir=left,}", ExitTo(Direction::left)},
        {" { dir = left } ", ExitTo(Direction::left)},
        {"{ /* c */ dir /* c */ = // c\n up , }", ExitTo(Direction::up)},
        {"{}", ExitTo(Direction::right), "", {.partial = true}},
        {"{}", {}, "At 1:3:\nField `dir` is missing."},
        {"{dir=left,dir=up}", {}, "At 1:15:\nField mentioned more than once: `dir`."},
        {"{Dir=left}", {}, "At 1:6:\nUnknown field: `Dir`."},
        {"{Base{}}", {}, "At 1:6:\nEmpty base class is mentioned: `Base`."},
        {"{Base ()}", {}, "At 1:7:\nEmpty base class is mentioned: `Base`."},
        {"{Other(),dir=left}", {}, "At 1:7:\nUnknown base class: `Other`."},
        {"{dir=left,,}", {}, "At 1:11:\nExpected an identifier."},
        {"{dir left}", {}, "At 1:6:\nExpected `=`."},
        {"{dir=left dir=up}", {}, "At 1:11:\nExpected `}`."},
        {"{dir=left", {}, "At 1:10:\nExpected `}`."},
        {"{dir=2}", {}, "At 1:6:\nExpected an identifier."},
        {"dir=left", {}, "At 1:1:\nExpected `{`."},
        {"{dir=left}}", {}, "At 1:11:\nUnexpected junk at the end of input."},
    });

    Start start;
    start.len = 5;
    // Optional fields may be omitted. A bad value inside a field is reported at the column after
    // that value.
    CheckReads<Start>({
        {"{len=5,dir=right}", start},
        {"{dir=up}", {}, "At 1:9:\nField `len` is missing."},
        {"{len=3}", {}, "At 1:8:\nField `dir` is missing."},
        {"{}", {}, "At 1:3:\nField `len` is missing."},
        {"{len=5,dir=right,hint=yes}", {}, "At 1:26:\nUnable to convert `yes` to bool."},
    });

    // Fields read before a failure stay changed; optional fields not given keep what the object had.
    Stream::Input input = LocatedStream("{dirt=7,hint=true,len=1,dir=left}");
    // `name` is optional and absent from the text, so it keeps `kept`, while the other fields take
    // the text's values.
    Start kept;
    kept.name = "kept";
    Refl::Interface<Start>().FromString(kept, input, {}, {});
    EXPECT_EQ(kept.name, "kept");
    EXPECT_EQ(kept.dirt, 7);
    EXPECT_TRUE(kept.hint);
    EXPECT_EQ(kept.dir, Direction::left);
}

TEST(ReflStructs, NamedToText)
{
    Start start;
    start.name = "The \"first\"";
    start.len = 5;
    start.dir = Direction::down;
    // Fields are written in declaration order, optional ones included.
    EXPECT_EQ(Refl::ToText(start), "{name=\"The \\\"first\\\"\",len=5,dir=down,dirt=0,hint=false}");
    // Pretty text puts one field per line with a trailing comma and indents by four spaces unless
    // indentation_step says otherwise. The result reads back to the same struct.
    EXPECT_EQ(Refl::ToText(start, {.pretty = true}),
        "{\n"
        "    name = \"The \\\"first\\\"\",\n"
        "    len = 5,\n"
        "    dir = down,\n"
        "    dirt = 0,\n"
        "    hint = false,\n"
        "}");
    EXPECT_EQ(Refl::ToText(start, {.pretty = true, .indentation_step = 1}),
        "{\n name = \"The \\\"first\\\"\",\n len = 5,\n dir = down,\n dirt = 0,\n hint = false,\n}");
    EXPECT_EQ(Read<Start>(Refl::ToText(start, {.pretty = true})), start);
    // An invalid enum inside a struct makes the whole write fail.
    EXPECT_EQ(WriteError(ExitTo(Direction(9))), "In an output stream bound to `out`:\nUnable to serialize enum: Invalid value: 9.");
}

TEST(ReflStructs, TuplesAndPairs)
{
    // A vector needs exactly as many elements as it has components, and a trailing comma is
    // allowed.
    CheckReads<ivec2>({
        {"(3,4)", ivec2(3, 4)},
        {"( 3 , 4 , )", ivec2(3, 4)},
        {"(/**/-3//\n,4)", ivec2(-3, 4)},
        {"(3)", {}, "At 1:3:\nExpected `,`."},
        {"(3,4,5)", {}, "At 1:6:\nExpected `)`."},
        {"(3,4", {}, "At 1:5:\nExpected `)`."},
        {"()", {}, "At 1:2:\nExpected an integer."},
        {"[3,4]", {}, "At 1:1:\nExpected `(`."},
    });
    EXPECT_EQ(Refl::ToText(ivec2(3, 4)), "(3,4)");
    // Pretty tuples of scalars or vectors stay on one line with `, `, while a std::pair holding a
    // string is spread over lines like a struct.
    EXPECT_EQ(Refl::ToText(ivec2(3, 4), {.pretty = true}), "(3, 4)");
    EXPECT_EQ(Refl::ToText(Math::Vector::vec<3, unsigned short>(1, 2, 3)), "(1,2,3)");

    ImageDesc image{ivec2(0, 0), ivec2(12, 12)};
    EXPECT_EQ(Refl::ToText(image, {.pretty = true}), "((0, 0), (12, 12))");
    EXPECT_EQ(Read<ImageDesc>("((0,0),(12,12))"), image);

    // `(,)` is refused: a trailing comma needs an element before it.
    CheckReads<Nothing>({
        {"()", Nothing{}},
        {"( /* nothing */ )", Nothing{}},
        {"(,)", {}, "At 1:2:\nExpected `)`."},
    });
    EXPECT_EQ(Refl::ToText(Nothing{}, {.pretty = true}), "()");

    std::pair<std::string, int> pair{"k", 5};
    EXPECT_EQ(Refl::ToText(pair), "(\"k\",5)");
    EXPECT_EQ(Refl::ToText(pair, {.pretty = true}), "(\n    \"k\",\n    5,\n)");
    EXPECT_EQ(Read<decltype(pair)>("(\"k\", 5,)"), pair);
    using MapElement = std::pair<const std::string, int>;
    // A pair with a const first member, the element type of std::map, reads the same way.
    EXPECT_EQ(Read<MapElement>("(\"k\",5)"), MapElement("k", 5));
}

TEST(ReflContainers, TextForms)
{
    CheckReads<std::vector<int>>({
        {"[1, 2, 3,]", std::vector<int>{1, 2, 3}},
        {"[ ]", std::vector<int>{}},
        {"[/*x*/7/*y*/]", std::vector<int>{7}},
        {"[,]", {}, "At 1:2:\nExpected an integer."},
        {"[1 2]", {}, "At 1:4:\nExpected `]`."},
        {"[1,", {}, "At 1:4:\nExpected an integer."},
        {"(1)", {}, "At 1:1:\nExpected `[`."},
    });
    // The set drops the repeated `b`.
    CheckReads<std::set<std::string>>({{"[\"b\",\"a\",\"b\"]", std::set<std::string>{"a", "b"}}});
    // For a map, the first entry of a repeated key is kept and `(2,down)` is ignored.
    CheckReads<std::map<int, Direction>>({
        {"[(2,up),(1,left),(2,down)]", std::map<int, Direction>{{1, Direction::left}, {2, Direction::up}}},
        {"[(2,up),(1)]", {}, "At 1:11:\nExpected `,`."},
    });

    // Reading replaces what the container held.
    Stream::Input input = LocatedStream("[5]");
    std::vector<int> numbers{1, 2};
    // Reading replaces the container's old elements instead of appending to them.
    Refl::Interface<std::vector<int>>().FromString(numbers, input, {}, {});
    EXPECT_EQ(numbers, std::vector<int>{5});

    std::vector<std::vector<int>> nested{{1, 2}, {}};
    EXPECT_EQ(Refl::ToText(nested), "[[1,2],[]]");
    // An empty container stays `[]` in pretty form, while a non-empty one puts each element on its
    // own line.
    EXPECT_EQ(Refl::ToText(nested, {.pretty = true}), "[\n    [\n        1,\n        2,\n    ],\n    [],\n]");
    EXPECT_EQ(Refl::ToText(std::vector<int>{}, {.pretty = true}), "[]");
}

TEST(ReflContainers, AtlasDescription)
{
    Atlas atlas;
    EXPECT_EQ(Refl::ToText(atlas, {.pretty = true}), "{\n    images = [],\n}");
    EXPECT_EQ(Refl::ToText(atlas), "{images=[]}");

    // `a.png` is inserted second but written first, because entries follow key order.
    atlas.images["b.png"] = {ivec2(12, 0), ivec2(3, 4)};
    atlas.images["a.png"] = {ivec2(0, 0), ivec2(12, 12)};
    const std::string pretty =
        "{\n"
        "    images = [\n"
        "        (\n"
        "            \"a.png\",\n"
        "            ((0, 0), (12, 12)),\n"
        "        ),\n"
        "        (\n"
        "            \"b.png\",\n"
        "            ((12, 0), (3, 4)),\n"
        "        ),\n"
        "    ],\n"
        "}";
    EXPECT_EQ(Refl::ToText(atlas, {.pretty = true}), pretty);
    EXPECT_EQ(Refl::ToText(atlas), "{images=[(\"a.png\",((0,0),(12,12))),(\"b.png\",((12,0),(3,4)))]}");
    EXPECT_EQ(Read<Atlas>(pretty), atlas);
    EXPECT_EQ(Read<Atlas>(Refl::ToText(atlas)), atlas);

    // A key given twice keeps its first entry.
    Atlas first = Read<Atlas>("{images=[(\"a.png\",((1,1),(2,2))),(\"a.png\",((3,3),(4,4)))]}");
    EXPECT_EQ(first.images.size(), 1u);
    EXPECT_EQ(first.images["a.png"], (ImageDesc{ivec2(1, 1), ivec2(2, 2)}));
}

// A struct's binary form is its fields in order, with no names or separators. For Start that is
// the name as length 2 plus `ab`, len -1 as FF FF FF FF, dir up as 3, dirt as four zero bytes,
// then hint as one byte.
TEST(ReflStructs, BinaryForms)
{
    EXPECT_EQ(ToHex(ExitTo(Direction::up)), "03 00 00 00");
    EXPECT_EQ(FromBinary<Exit>("02 00 00 00"), ExitTo(Direction::left));
    // 9 is no Direction, and the error is reported at offset 4, after the value.
    EXPECT_EQ(FromBinaryError<Exit>("09 00 00 00"), "At offset 0x4:\nInvalid enum value: 9.");

    Start start;
    start.name = "ab";
    start.len = -1;
    start.dir = Direction::up;
    start.hint = true;
    EXPECT_EQ(ToHex(start), "02 00 00 00 61 62 FF FF FF FF 03 00 00 00 00 00 00 00 01");
    EXPECT_EQ(FromBinary<Start>(ToHex(start)), start);

    // A vector is written as a four-byte count followed by its elements.
    EXPECT_EQ(ToHex(std::vector<int>{1, 2}), "02 00 00 00 01 00 00 00 02 00 00 00");
    EXPECT_EQ(ToHex(ivec2(1, -1)), "01 00 00 00 FF FF FF FF");
    EXPECT_EQ(ToHex(Nothing{}), "");

    Atlas atlas;
    atlas.images["a"] = {ivec2(1, 2), ivec2(3, 4)};
    atlas.images["b"] = {};
    EXPECT_EQ(FromBinary<Atlas>(ToHex(atlas)), atlas);
    // Reading with a tiny reserve limit still reads everything.
    EXPECT_EQ(FromBinary<std::vector<int>>("02 00 00 00 01 00 00 00 02 00 00 00", {}, {.reserve_limit = 1}), (std::vector<int>{1, 2}));
    // Elements without bytes of their own are read while bytes follow the count (here those of the int).
    using Followed = std::pair<std::vector<Nothing>, int>;
    // The count of 2 is followed by the int's four bytes, so two empty elements are accepted.
    EXPECT_EQ(FromBinary<Followed>("02 00 00 00 07 00 00 00"), Followed(std::vector<Nothing>(2), 7));
}

TEST(ReflContainers, ReservationIsBoundedByTheLimit)
{
    // Three ints announced, two present: the reservation made before the elements shows in the capacity.
    struct Case {Refl::FromBinaryOptions options; std::size_t capacity;};
    // Only the default limit lets all three announced ints be reserved. With limits 8 and 0 the
    // capacity stays at 2, below the announced count.
    for (const Case &c : {Case{{}, 3}, Case{{.reserve_limit = 8}, 2}, Case{{.reserve_limit = 0}, 2}})
    {
        SCOPED_TRACE(c.options.reserve_limit);
        Stream::Input input = LocatedStream(FromHex("03 00 00 00 01 00 00 00 02 00 00 00 03 00"));
        std::vector<int> numbers;
        EXPECT_THROW(Refl::Interface<std::vector<int>>().FromBinary(numbers, input, c.options, {}), std::runtime_error);
        EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
        EXPECT_EQ(numbers.capacity(), c.capacity);
    }
    // The default limit is 1<<20.
    EXPECT_EQ(Refl::FromBinaryOptions{}.reserve_limit, 1u << 20);
}

TEST(ReflContainers, ForgedBinaryCountsAreRefused)
{
    struct Case {std::string hex; std::string error;};
    for (const Case &c : {
        // Counts larger than the bytes left after them are refused at offset 4: five elements
        // cannot come from four bytes. A count of 2 fits the four bytes, so the first int is read
        // and the failure comes at offset 8. Three bytes cannot hold the count itself.
        Case{"FF FF FF FF 01 00 00 00", "At offset 0x4:\nUnexpected end of input."},
        Case{"05 00 00 00 01 00 00 00", "At offset 0x4:\nUnexpected end of input."},
        Case{"02 00 00 00 01 00 00 00", "At offset 0x8:\nUnexpected end of input."},
        Case{"01 00 00", "At offset 0x0:\nUnexpected end of input."},
    })
    {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(FromBinaryError<std::vector<int>>(c.hex), c.error);
    }
    // Elements without bytes of their own cannot outnumber the bytes left.
    EXPECT_EQ(FromBinaryError<std::vector<Nothing>>("FF FF FF FF"), "At offset 0x4:\nUnexpected end of input.");

    // A container of more elements than the count can hold is refused when written.
    struct Huge final : Refl::Interface_BasicContainer<std::vector<int>, int>
    {
        // Reports 2^32 elements, one more than a four-byte count can express, while the other
        // members do nothing, so only the size check is exercised.
        std::uint64_t Size(const std::vector<int> &) const override {return std::uint64_t(1) << 32;}
        void Reserve(std::vector<int> &, std::uint64_t) const override {}
        void Clear(std::vector<int> &) const override {}
        void Insert(std::vector<int> &, int &&) const override {}
        void ForEach(const std::vector<int> &, const std::function<void(const int &)> &) const override {}
    };
    std::string bytes;
    Stream::Output output = NamedOutput(bytes);
    // Writing fails before any element, and the message names the output stream.
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{Huge().ToBinary({}, output, {}, {});}),
        "In an output stream bound to `out`:\nThe container is too long.");
}
