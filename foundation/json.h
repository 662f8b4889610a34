// JSON values and the parser that builds them from NUL-terminated text (level files are JSON).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Json
{
    struct Value;

    using Array = std::vector<Value>;

    // The members of an object, ordered byte-wise by key, keys unique. Kept in one sorted vector rather than a tree:
    // an object is one allocation however many members it has, its members lie side by side, and a small one is
    // searched by the keys' lengths before any bytes are compared.
    class Object
    {
      public:
        using value_type = std::pair<std::string, Value>;
        using const_iterator = std::vector<value_type>::const_iterator;

      private:
        std::vector<value_type> members;

      public:
        Object() = default;
        // Members in any order; of repeated keys the first one stays.
        explicit Object(std::vector<value_type> members);
        Object(std::initializer_list<value_type> members);

        // Defined after `Value`, which a member holds.
        [[nodiscard]] const_iterator begin() const;
        [[nodiscard]] const_iterator end() const;
        [[nodiscard]] std::size_t size() const;
        [[nodiscard]] bool empty() const;

        [[nodiscard]] const_iterator find(std::string_view key) const;
        [[nodiscard]] bool contains(std::string_view key) const;

        friend bool operator==(const Object &, const Object &);
    };

    // One JSON value; copying it copies the whole tree. Default-constructed, it is null.
    struct Value
    {
        // The alternatives in this order: null, boolean, integer, real number, string, array, object.
        using Variant = std::variant<std::monostate, bool, std::int32_t, double, std::string, Array, Object>;
        Variant variant;

        Value() = default;
        Value(bool value) : variant(value) {}
        Value(std::int32_t value) : variant(value) {}
        Value(double value) : variant(value) {}
        Value(std::string value) : variant(std::move(value)) {}
        Value(const char *value) : variant(std::string(value)) {}
        Value(Array value) : variant(std::move(value)) {}
        Value(Object value) : variant(std::move(value)) {}

        friend bool operator==(const Value &, const Value &) = default;
    };

    inline Object::const_iterator Object::begin() const {return members.begin();}
    inline Object::const_iterator Object::end() const {return members.end();}
    inline std::size_t Object::size() const {return members.size();}
    inline bool Object::empty() const {return members.empty();}
    inline bool Object::contains(std::string_view key) const {return find(key) != end();}

    // Parses the whole text, which ends at its first NUL byte. A value may be nested at most
    // `nesting_limit` levels below the top-level one. Failures raise
    // "JSON parsing failed, at LINE:COLUMN: MESSAGE" (the column counts code points).
    [[nodiscard]] Value Parse(const char *text, int nesting_limit);

    // Parses one value after optional whitespace, moving `cursor` past it. On failure the cursor is where reading stopped.
    [[nodiscard]] Value ParseValue(const char *&cursor, int nesting_limit);
    // Parses one string literal after optional whitespace, moving `cursor` past its closing quote.
    [[nodiscard]] std::string ParseString(const char *&cursor);
    // Whitespace is every byte from 0x01 to 0x20.
    void SkipWhitespace(const char *&cursor);

    struct LineAndColumn
    {
        std::size_t line = 1;
        std::size_t column = 1;
        friend bool operator==(const LineAndColumn &, const LineAndColumn &) = default;
    };

    // The line and column (from 1) of `position` in the text beginning at `start`. Columns count UTF-8 code points
    // or bytes; CR LF and LF CR are one line break, CR CR and LF LF two.
    [[nodiscard]] LineAndColumn TextPosition(const char *start, const char *position, bool count_code_points);
}
