// The reflected types that the reflection harnesses read, and the checks both make of a value once it was read.
// Together the types reach every kind of interface: a struct with required and optional fields, structs and tuples
// nested in containers, a map of strings to integers, enums with and without numbers, the scalars, strings, pairs,
// vectors and a polymorphic value.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/meta.h"
#include "foundation/output_stream.h"
#include "foundation/reflection.h"
#include "foundation/vector.h"
#include "fuzz/harness.h"

namespace FuzzTypes
{
    REFL_ENUM(Shape, circle, square, triangle)
    REFL_ENUM_WITH_NUMBERS(Level, low = 1, high = 100)

    struct Point
    {
        REFL_TUPLE(Point)
        REFL_FIELD(int, x) = 0;
        REFL_FIELD(int, y) = 0;
    };

    struct Item
    {
        REFL_STRUCT(Item)
        REFL_FIELD(std::string, name);
        REFL_OPTIONAL_FIELD(Shape, shape) = Shape::circle;
        REFL_OPTIONAL_FIELD(std::vector<Point>, outline);
        REFL_OPTIONAL_FIELD(std::set<unsigned short>, tags);
    };

    struct Piece : Meta::with_virtual_destructor<Piece>
    {
        REFL_STRUCT(Piece)
    };

    struct Token : Piece
    {
        REFL_STRUCT(Token, Piece)
        REFL_FIELD(Shape, shape) = Shape::circle;
        REFL_OPTIONAL_FIELD(bool, hidden) = false;
    };

    struct Marker : Piece
    {
        REFL_STRUCT(Marker, Piece)
        REFL_FIELD(ivec2, pos);
        REFL_OPTIONAL_FIELD(std::string, label);
    };

    struct Blank : Piece
    {
        REFL_STRUCT(Blank, Piece)
    };

    using PieceHolder = Poly::Storage<Piece>;

    struct Document
    {
        REFL_STRUCT(Document)
        REFL_FIELD(unsigned int, version) = 0;
        REFL_OPTIONAL_FIELD(std::vector<Item>, items);
        REFL_OPTIONAL_FIELD(std::map<std::string, int>, counts);
        REFL_OPTIONAL_FIELD(std::deque<std::pair<Level, bool>>, levels);
        REFL_OPTIONAL_FIELD(std::list<PieceHolder>, pieces);
    };

    // Writes the binary form.
    template <typename T>
    [[nodiscard]] std::string ToBinary(const T &value)
    {
        std::string ret;
        Stream::Output output = Stream::Output::Container(ret, Stream::capacity_t(512));
        Refl::Interface<T>().ToBinary(value, output, {}, {});
        output.Flush();
        return ret;
    }

    // Reads a whole binary form.
    template <typename T>
    [[nodiscard]] T FromBinary(const std::uint8_t *data, std::size_t size)
    {
        Stream::Input input = Fuzz::BufferedInput(data, size);
        T ret{};
        Refl::Interface<T>().FromBinary(ret, input, {}, {});
        input.ExpectEnd();
        return ret;
    }

    template <typename T>
    [[nodiscard]] T FromBinary(const std::string &bytes)
    {
        return FromBinary<T>(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    }

    // A value that was read must be written in both forms, pretty or not, and each form must read back as the same
    // value; the compact text is how values are compared, since it shows every field.
    template <typename T>
    void CheckWrittenForms(const T &value)
    {
        auto check = [&](const char *what, auto &&convert)
        {
            std::string text;
            if (!Fuzz::Succeeds([&] {text = convert();}))
                Fuzz::Fail(Str("Unable to ", what, "."));
            return text;
        };
        std::string compact = check("write a value read as compact text", [&] {return Refl::ToText(value);});
        std::string pretty = check("write a value read as pretty text", [&] {return Refl::ToText(value, {.pretty = true});});
        std::string binary = check("write a value read in binary", [&] {return ToBinary(value);});

        auto same = [&](const char *what, auto &&reread)
        {
            if (check(what, [&] {return Refl::ToText(reread());}) != compact)
                Fuzz::Fail(Str("A value does not ", what, " unchanged: ", compact));
        };
        same("read back from compact text", [&] {return Refl::FromText<T>(compact);});
        same("read back from pretty text", [&] {return Refl::FromText<T>(pretty);});
        same("read back from binary", [&] {return FromBinary<T>(binary);});
    }

    // Calls `func` with a default value of the type that the selector byte chooses.
    template <typename F>
    void WithSelectedType(std::uint8_t selector, F &&func)
    {
        // The digits 0 to 4 choose the types in this order, so seeds start with a readable digit.
        switch (std::uint8_t(selector - '0') % 5)
        {
            case 0: func(Document{}); break;
            case 1: func(std::map<std::string, int>{}); break;
            case 2: func(Shape{}); break;
            case 3: func(Level{}); break;
            default: func(PieceHolder{}); break;
        }
    }
}

REFL_REGISTER_POLYMORPHIC(FuzzTypes::Piece, FuzzTypes::Token)
REFL_REGISTER_POLYMORPHIC(FuzzTypes::Piece, FuzzTypes::Marker)
REFL_REGISTER_POLYMORPHIC(FuzzTypes::Piece, FuzzTypes::Blank)
