// JSON values and the parser that builds them from NUL-terminated text (level files are JSON).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Json
{
    struct Value;

    using Array = std::vector<Value>;
    // Keys are ordered byte-wise and unique.
    using Object = std::map<std::string, Value>;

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
