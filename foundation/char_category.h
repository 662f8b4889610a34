// Stream::Char: the character categories that the input stream's scanning operations take, each with a display name.
#pragma once

#include <cctype>
#include <string>

#include "foundation/escape.h"

namespace Stream::Char
{
    // The C library's character tests, answered without a call for the ASCII bytes, whose class no locale changes.
    [[nodiscard]] inline bool IsAsciiLetter(unsigned char byte)
    {
        return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
    }
    [[nodiscard]] inline bool IsDigit(char ch)
    {
        return ch >= '0' && ch <= '9';
    }
    [[nodiscard]] inline bool IsAlpha(char ch)
    {
        auto byte = static_cast<unsigned char>(ch);
        return byte < 0x80 ? IsAsciiLetter(byte) : std::isalpha(byte) != 0;
    }
    [[nodiscard]] inline bool IsAlnum(char ch)
    {
        auto byte = static_cast<unsigned char>(ch);
        return byte < 0x80 ? IsAsciiLetter(byte) || IsDigit(ch) : std::isalnum(byte) != 0;
    }
    [[nodiscard]] inline bool IsSpace(char ch)
    {
        auto byte = static_cast<unsigned char>(ch);
        return byte < 0x80 ? byte == ' ' || (byte >= '\t' && byte <= '\r') : std::isspace(byte) != 0;
    }

    // Scanning stops at the first byte that does not match; `Name` completes "Expected ... .".
    class Category
    {
      protected:
        ~Category() = default;

      public:
        // May change the category's own state (a category can depend on what it matched before).
        virtual bool Match(char ch) = 0;
        [[nodiscard]] virtual std::string Name() = 0;
    };

    class EqualTo final : public Category
    {
        char expected;

      public:
        explicit EqualTo(char expected) : expected(expected) {}

        bool Match(char ch) override {return ch == expected;}
        [[nodiscard]] std::string Name() override
        {
            std::string ret = "`";
            EscapeString(std::string_view(&expected, 1), ret);
            ret += '`';
            return ret;
        }
    };

    class IsWhitespace final : public Category
    {
      public:
        bool Match(char ch) override {return IsSpace(ch);}
        [[nodiscard]] std::string Name() override {return "a whitespace";}
    };

    // A letter or an underscore first, then digits too.
    class SeqIdentifier final : public Category
    {
        bool first = true;

      public:
        bool Match(char ch) override
        {
            bool was_first = first;
            first = false;
            return IsAlpha(ch) || ch == '_' || (!was_first && IsDigit(ch));
        }
        [[nodiscard]] std::string Name() override {return "an identifier";}
    };

    template <typename Predicate>
    class Is final : public Category
    {
        Predicate predicate;
        const char *name;

      public:
        Is(Predicate predicate, const char *name) : predicate(std::move(predicate)), name(name) {}

        bool Match(char ch) override {return predicate(ch);}
        [[nodiscard]] std::string Name() override {return name;}
    };
}
