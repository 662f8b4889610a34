// Refl::Interface_Enum and REFL_ENUM: enums declared with their names, written and read by name.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/preprocessor.h"
#include "foundation/refl_interface.h"

// Declares `enum class Name {...}` at namespace scope together with its name table. Enumerators may have values:
//     REFL_ENUM(Direction, right, down, left, up)
//     REFL_ENUM(Code, small = 1, large = 100)
// The text form accepts and writes the names only; REFL_ENUM_WITH_NUMBERS also accepts numbers, and writes a number
// for a value that has no name.
#define REFL_ENUM(Name, ...) ZREFL_ENUM(Name, false, __VA_ARGS__)
#define REFL_ENUM_WITH_NUMBERS(Name, ...) ZREFL_ENUM(Name, true, __VA_ARGS__)

#define ZREFL_ENUM(Name, numbers_allowed, ...) \
    enum class Name {__VA_ARGS__}; \
    [[maybe_unused]] inline ::Refl::impl::EnumNames zrefl_enum_names(Name *) \
    { \
        return ::Refl::impl::EnumNames({ZREFL_FOR_EACH(ZREFL_ENUM_ENTRY, Name, __VA_ARGS__)}, numbers_allowed); \
    }
// "(EnumValue)Name::item = 5" assigns to a temporary that keeps the enumerator's value, so items with and
// without an explicit value both give their value.
#define ZREFL_ENUM_ENTRY(Name, item) ::Refl::impl::EnumEntry{((::Refl::impl::EnumValue)Name::item).value, #item},

namespace Refl
{
    namespace impl
    {
        struct EnumValue
        {
            std::uint32_t value;
            template <typename E> requires std::is_enum_v<E>
            constexpr EnumValue(E e) : value(std::uint32_t(e)) {}
            constexpr EnumValue operator=(long long) const {return *this;}
        };

        struct EnumEntry
        {
            std::uint32_t value;
            const char *declaration; // "name" or "name = value".
        };

        // The names of one enum, by value and by name.
        class EnumNames
        {
            std::vector<std::pair<std::uint32_t, std::string>> by_value;
            std::vector<std::pair<std::string, std::uint32_t>> by_name;
            bool numbers_allowed = false;

          public:
            EnumNames(std::initializer_list<EnumEntry> entries, bool numbers_allowed);

            [[nodiscard]] const std::string *FindName(std::uint32_t value) const;
            [[nodiscard]] std::optional<std::uint32_t> FindValue(std::string_view name) const;
            [[nodiscard]] bool NumbersAllowed() const {return numbers_allowed;}
        };

        std::uint32_t EnumFromText(const EnumNames &names, Stream::Input &input);
        void EnumToText(const EnumNames &names, std::uint32_t value, Stream::Output &output);
        void EnumToBinary(const EnumNames &names, std::uint32_t value, Stream::Output &output);
        std::uint32_t EnumFromBinary(const EnumNames &names, Stream::Input &input);

        template <typename T>
        concept ReflectedEnum = std::is_enum_v<T> && requires(T *t) {{zrefl_enum_names(t)} -> std::same_as<EnumNames>;};
    }

    template <impl::ReflectedEnum T>
    class Interface_Enum final : public InterfaceBasic<T>
    {
      public:
        // Built on first use and kept for the whole run.
        static const impl::EnumNames &Names()
        {
            static const impl::EnumNames names = zrefl_enum_names(static_cast<T *>(nullptr));
            return names;
        }

        void ToString(const T &object, Stream::Output &output, const ToStringOptions &, impl::ToStringState) const override
        {
            impl::EnumToText(Names(), std::uint32_t(object), output);
        }

        void FromString(T &object, Stream::Input &input, const FromStringOptions &, impl::DefaultState<FromStringOptions>) const override
        {
            object = T(impl::EnumFromText(Names(), input));
        }

        void ToBinary(const T &object, Stream::Output &output, const ToBinaryOptions &, impl::DefaultState<ToBinaryOptions>) const override
        {
            impl::EnumToBinary(Names(), std::uint32_t(object), output);
        }

        void FromBinary(T &object, Stream::Input &input, const FromBinaryOptions &, impl::DefaultState<FromBinaryOptions>) const override
        {
            object = T(impl::EnumFromBinary(Names(), input));
        }
    };

    namespace impl
    {
        template <ReflectedEnum T>
        struct SelectInterface<T> {using type = Interface_Enum<T>;};
    }
}
