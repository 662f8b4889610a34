/*
 * Keeps each reflected enum's names in two sorted tables, one by value and one by name, and
 * converts values to and from text and 4-byte little-endian binary through them. Text reading
 * takes a number only when the enum allows numbers and the next character starts one, else an
 * identifier looked up by name. Writing, and binary reading, reject values without a name unless
 * numbers are allowed.
 */
#include "foundation/refl_enum.h"

#include <algorithm>

#include "foundation/refl_scalar.h"

namespace Refl::impl
{
    EnumNames::EnumNames(std::initializer_list<EnumEntry> entries, bool numbers_allowed) : numbers_allowed(numbers_allowed)
    {
        for (const EnumEntry &entry : entries)
        {
            std::string_view name = entry.declaration;
            name = name.substr(0, name.find_first_of(" \t\n=")); // "name = value" declares "name".
            by_value.emplace_back(entry.value, name);
            by_name.emplace_back(name, entry.value);
        }
        // Stable, so when enumerators share a value the first declared stays first and FindName
        // gives its name: with a = 1, b = 1, value 1 is written as a.
        std::stable_sort(by_value.begin(), by_value.end(), [](const auto &a, const auto &b) {return a.first < b.first;});
        std::sort(by_name.begin(), by_name.end()); // std::string compares bytes as unsigned.
    }

    const std::string *EnumNames::FindName(std::uint32_t value) const
    {
        auto it = std::lower_bound(by_value.begin(), by_value.end(), value, [](const auto &entry, std::uint32_t v) {return entry.first < v;});
        return it != by_value.end() && it->first == value ? &it->second : nullptr;
    }

    std::optional<std::uint32_t> EnumNames::FindValue(std::string_view name) const
    {
        auto it = std::lower_bound(by_name.begin(), by_name.end(), name, [](const auto &entry, std::string_view n) {return entry.first < n;});
        if (it != by_name.end() && it->first == name)
            return it->second;
        return {};
    }

    std::uint32_t EnumFromText(const EnumNames &names, Stream::Input &input)
    {
        if (names.NumbersAllowed())
        {
            char ch = input.PeekByte();
            if ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-')
            {
                unsigned int value = 0;
                // Signed and unsigned numbers go to the unsigned scalar reader and return without
                // a name lookup.
                Interface_Scalar<unsigned int>().FromString(value, input, {}, {});
                return value;
            }
        }

        std::string name;
        input.Extract(Stream::Char::SeqIdentifier{}, &name);
        std::optional<std::uint32_t> value = names.FindValue(name);
        if (!value)
            Error(input.GetExceptionPrefix(), "Unknown enumerator: `", name, "`.");
        return *value;
    }

    namespace
    {
        void RequireName(const EnumNames &names, std::uint32_t value, Stream::Output &output)
        {
            // Shared by both writers: with numbers allowed, an unnamed value is written as a
            // number in text and as is in binary.
            if (!names.NumbersAllowed() && !names.FindName(value))
                Error(output.GetExceptionPrefix(), "Unable to serialize enum: Invalid value: ", value, ".");
        }
    }

    void EnumToText(const EnumNames &names, std::uint32_t value, Stream::Output &output)
    {
        RequireName(names, value, output);
        if (const std::string *name = names.FindName(value))
            WriteText(output, *name);
        else
            Interface_Scalar<unsigned int>().ToString(value, output, {}, {});
    }

    void EnumToBinary(const EnumNames &names, std::uint32_t value, Stream::Output &output)
    {
        RequireName(names, value, output);
        // Four bytes, low byte first: value 100 is written as 64 00 00 00.
        WriteLittleEndian(output, value, 4);
    }

    std::uint32_t EnumFromBinary(const EnumNames &names, Stream::Input &input)
    {
        auto value = input.ReadLittleEndian<std::uint32_t>();
        // Only enums without numbers need a name here; the others accept any 32-bit value.
        if (!names.NumbersAllowed() && !names.FindName(value))
            Error(input.GetExceptionPrefix(), "Invalid enum value: ", value, ".");
        return value;
    }
}
