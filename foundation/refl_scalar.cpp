/*
 * Converts the four scalar types between text and values. Reading extracts a run of letters,
 * digits, quotes and signs, and takes true or false for bool. It then strips digit separators,
 * refuses binary prefixes, and converts through a fast plain-decimal path or strtol/strtoul with
 * base 0, checking the target type's range. Any failure raises an error showing the escaped text
 * and the reason. Writing uses fmt, or true/false for bool; only the explicit instantiations at
 * the end are defined.
 */
#include "foundation/refl_scalar.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "foundation/escape.h"

namespace Refl::impl
{
    namespace
    {
        // Names shown in conversion error messages, one for each scalar type.
        template <Scalar T> constexpr const char *type_name = nullptr;
        template <> constexpr const char *type_name<int> = "int";
        template <> constexpr const char *type_name<unsigned int> = "unsigned int";
        template <> constexpr const char *type_name<unsigned short> = "unsigned short";
        template <> constexpr const char *type_name<bool> = "bool";

        // Text of up to 35 characters is accepted, with or without separators; the 36th character
        // fails as too long.
        constexpr std::size_t max_digits = 35;

        bool IsDecimalDigit(char ch) {return ch >= '0' && ch <= '9';}

        // Copies the text without its digit separators; returns the reason of a failure, or null.
        const char *RemoveSeparators(const std::string &text, std::string &digits)
        {
            // A separator must follow a decimal digit and must not be last. For example "1'000"
            // becomes "1000", while "'1", "1''0", "1'" and "0xA'B" fail.
            for (std::size_t i = 0; i < text.size(); i++)
            {
                // Checked before appending, so the copy never exceeds max_digits characters.
                if (digits.size() == max_digits)
                    return "too long";
                if (text[i] != '\'')
                    digits += text[i];
                else if (i == 0 || !IsDecimalDigit(text[i - 1]) || i + 1 == text.size())
                    return "incorrect separator usage";
            }
            return nullptr;
        }

        // The C library reads "0b" as binary on some versions and not on others: it is never a number here.
        bool HasBinaryPrefix(std::string_view digits)
        {
            // The sign is skipped so that "-0b1" and "+0B1" are refused too.
            if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
                digits.remove_prefix(1);
            return digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B');
        }

        // A plain decimal number of at most nine digits without a leading zero (or 0 itself), optionally negative: the
        // common case, converted here exactly as the C library would, which is slow for it.
        std::optional<std::int64_t> PlainDecimal(std::string_view digits)
        {
            bool negative = !digits.empty() && digits[0] == '-';
            if (negative)
                digits.remove_prefix(1);
            // A leading zero is excluded because strtol with base 0 reads it as octal ("010" is
            // 8). Nine digits keep the value below 2^31.
            if (digits.empty() || digits.size() > 9 || (digits[0] == '0' && digits.size() > 1))
                return {};
            std::int64_t value = 0;
            for (char ch : digits)
            {
                if (!IsDecimalDigit(ch))
                    return {};
                // At most 999999999, so this cannot overflow.
                value = value * 10 + (ch - '0');
            }
            return negative ? -value : value;
        }

        // Values of 32 bits, checked explicitly because the C library's long has 64 here.
        std::optional<std::int32_t> ToInt(const std::string &digits)
        {
            if (std::optional<std::int64_t> plain = PlainDecimal(digits))
                return std::int32_t(*plain);
            char *end = nullptr;
            errno = 0;
            // Base 0 accepts 0x hexadecimal and leading-zero octal. The checks refuse an empty
            // parse, trailing characters, and values beyond long or int32.
            long value = std::strtol(digits.c_str(), &end, 0);
            if (end == digits.c_str() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
                return {};
            return std::int32_t(value);
        }

        // A leading "-" negates the magnitude modulo 2^32, so "-1" is 4294967295.
        std::optional<std::uint32_t> ToUnsigned(const std::string &digits)
        {
            // A negative plain number skips the fast path, so it takes the negation below.
            if (std::optional<std::int64_t> plain = PlainDecimal(digits); plain && *plain >= 0)
                return std::uint32_t(*plain);
            char *end = nullptr;
            errno = 0;
            // strtoul negates a value with a leading '-' in unsigned long.
            unsigned long value = std::strtoul(digits.c_str(), &end, 0);
            if (end == digits.c_str() || *end != '\0' || errno == ERANGE)
                return {};
            bool negative = digits[0] == '-';
            // Undoes that negation to recover the magnitude. "-1" gives 2^64-1 and a magnitude of
            // 1; "-4294967296" gives a magnitude of 2^32, which is refused below.
            std::uint64_t magnitude = negative ? 0 - std::uint64_t(value) : std::uint64_t(value);
            if (magnitude > UINT32_MAX)
                return {};
            // A magnitude of 1 yields 0 - 1 = 4294967295.
            return negative ? std::uint32_t(0 - std::uint32_t(magnitude)) : std::uint32_t(magnitude);
        }

        // Non-int types go through 32-bit unsigned, then narrow. unsigned short accepts at most
        // 65535, and bool only 0 or 1, so "-1" fails for both while "0x1" is a true bool.
        template <Scalar T>
        std::optional<T> Convert(const std::string &digits)
        {
            if (HasBinaryPrefix(digits))
                return {};
            if constexpr (std::same_as<T, int>)
            {
                return ToInt(digits);
            }
            else
            {
                std::optional<std::uint32_t> value = ToUnsigned(digits);
                if (!value)
                    return {};
                if constexpr (std::same_as<T, unsigned short>)
                {
                    if (*value > 0xFFFF)
                        return {};
                }
                if constexpr (std::same_as<T, bool>)
                {
                    if (*value > 1)
                        return {};
                }
                return T(*value);
            }
        }
    }

    template <Scalar T>
    void ScalarFromText(T &object, Stream::Input &input)
    {
        std::string text;
        input.Extract(Stream::Char::Is([](char ch)
        {
            return Stream::Char::IsAlnum(ch) || ch == '\'' || ch == '+' || ch == '-';
        }, "an integer"), &text);

        if constexpr (std::same_as<T, bool>)
        {
            // The words are tried before numbers and only for bool, so "true" read as int fails
            // conversion.
            if (text == "true" || text == "false")
            {
                object = text == "true";
                return;
            }
        }

        // Most numbers have no separators, and need no copy.
        std::string digits;
        bool has_separators = text.find('\'') != std::string::npos;
        const char *reason = has_separators ? RemoveSeparators(text, digits) : text.size() > max_digits ? "too long" : nullptr;
        std::optional<T> value;
        // With a reason already set, value stays empty and the error below reports that reason,
        // e.g. "Unable to convert `1'` to int: incorrect separator usage."
        if (!reason)
            value = Convert<T>(has_separators ? digits : text);
        if (!value)
        {
            std::string escaped;
            EscapeString(text, escaped);
            Error(input.GetExceptionPrefix(), "Unable to convert `", escaped, "` to ", type_name<T>,
                reason ? fmt::format(": {}.", reason) : std::string("."));
        }
        object = *value;
    }

    template <Scalar T>
    void ScalarToText(T value, Stream::Output &output)
    {
        if constexpr (std::same_as<T, bool>)
            WriteText(output, value ? "true" : "false");
        else
            WriteText(output, fmt::format("{}", value));
    }

    // The definitions live in this file, so these are the only types the header's declarations can
    // link against.
    template void ScalarFromText(int &, Stream::Input &);
    template void ScalarFromText(unsigned int &, Stream::Input &);
    template void ScalarFromText(unsigned short &, Stream::Input &);
    template void ScalarFromText(bool &, Stream::Input &);
    template void ScalarToText(int, Stream::Output &);
    template void ScalarToText(unsigned int, Stream::Output &);
    template void ScalarToText(unsigned short, Stream::Output &);
    template void ScalarToText(bool, Stream::Output &);
}
