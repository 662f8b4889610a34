// Refl::Interface_Struct and the declaration macros: structs written with field names in braces, tuples written by
// position in parentheses; also the tuple forms of std::pair and Math::Vector::vec.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "foundation/preprocessor.h"
#include "foundation/refl_interface.h"
#include "foundation/refl_text.h"
#include "foundation/type_name.h"
#include "foundation/vector.h"

// Declaring a reflected struct: REFL_STRUCT first in the body (naming the direct base when that base is reflected,
// by its REFL_STRUCT without fields), then each field as REFL_FIELD(type, name) or REFL_OPTIONAL_FIELD(type, name),
// optionally followed by a default value. Fields are converted in the order of declaration.
//     struct Exit : Base
//     {
//         REFL_STRUCT(Exit, Base)
//         REFL_FIELD(Direction, dir) = Direction::right;
//         REFL_OPTIONAL_FIELD(std::map<std::string, int>, counts);
//     };
// REFL_TUPLE(Self) declares a tuple instead: its fields, all required, are written by position on one line.
// The fields' macros use __COUNTER__ to number them: nothing else in the body may use it in between.
#define REFL_STRUCT(Self, ...) ZREFL_STRUCT_HEAD(Self, ::Refl::impl::StructKind::named, __VA_ARGS__)
#define REFL_TUPLE(Self) ZREFL_STRUCT_HEAD(Self, ::Refl::impl::StructKind::single_line_tuple)
#define REFL_FIELD(...) ZREFL_FIELD(false, ZREFL_LAST(__VA_ARGS__), ZREFL_BUT_LAST(__VA_ARGS__))
#define REFL_OPTIONAL_FIELD(...) ZREFL_FIELD(true, ZREFL_LAST(__VA_ARGS__), ZREFL_BUT_LAST(__VA_ARGS__))

#define ZREFL_STRUCT_HEAD(Self, kind, ...) \
    using zrefl_self = Self; \
    using zrefl_base = typename ::Refl::impl::BaseOf<__VA_ARGS__>::type; \
    static constexpr ::Refl::impl::StructKind zrefl_kind = kind; \
    static constexpr int zrefl_first_counter = __COUNTER__ + 1;
#define ZREFL_FIELD(optional, name, ...) ZREFL_FIELD_HELPER(optional, name, __VA_ARGS__)
#define ZREFL_FIELD_HELPER(optional, name, ...) \
    static constexpr auto zrefl_field(::Refl::impl::FieldIndex<__COUNTER__ - zrefl_first_counter>) \
    { \
        return ::Refl::impl::MakeField<zrefl_self>(#name, &zrefl_self::name, optional); \
    } \
    __VA_ARGS__ name

namespace Refl
{
    namespace impl
    {
        enum class StructKind
        {
            named,             // {name=value,...}
            single_line_tuple, // (a, b) even when pretty
            multi_line_tuple,  // laid out like a named struct when pretty, without names
        };

        template <typename T = void>
        struct BaseOf {using type = T;};

        template <int I>
        struct FieldIndex {};

        template <typename C, typename M>
        struct Field
        {
            using class_type = C;
            using type = std::remove_const_t<M>; // The type whose interface converts the field.
            const char *name;
            M C::*member;
            bool optional;
        };

        template <typename C, typename M>
        constexpr Field<C, M> MakeField(const char *name, M C::*member, bool optional)
        {
            return {name, member, optional};
        }

        template <typename T>
        concept ReflectedStruct = requires {typename T::zrefl_self;} && std::same_as<typename T::zrefl_self, T>;

        // Fields declared by T itself (not inherited from a base).
        template <typename T, int I>
        concept HasOwnField = requires {T::zrefl_field(FieldIndex<I>{});} &&
            std::same_as<typename decltype(T::zrefl_field(FieldIndex<I>{}))::class_type, T>;

        template <typename T, int I = 0>
        constexpr int CountFields()
        {
            if constexpr (HasOwnField<T, I>)
                return CountFields<T, I + 1>();
            else
                return I;
        }

        // Field I of T. Named through a template, so that nothing names `zrefl_field` for a struct without fields:
        // clang looks such a name up as soon as T is known, even in an expansion of no elements.
        template <typename T, int I>
        constexpr auto DeclaredField()
        {
            return T::zrefl_field(FieldIndex<I>{});
        }

        // The description of a struct declared with the macros. A description names the kind, the base (void for
        // none) and the fields; `readable` is the type that reading fills, when it cannot be the type itself.
        template <ReflectedStruct T>
        struct DeclaredStruct
        {
            static constexpr StructKind kind = T::zrefl_kind;
            using base = typename T::zrefl_base;
            using readable = T;
            static constexpr auto fields = []<int ...I>(std::integer_sequence<int, I...>)
            {
                return std::tuple<decltype(DeclaredField<T, I>())...>{DeclaredField<T, I>()...};
            }(std::make_integer_sequence<int, CountFields<T>()>{});
        };

        // The states and other classes that are written "()" and carry nothing.
        template <typename T>
        struct EmptyTuple
        {
            static constexpr StructKind kind = StructKind::single_line_tuple;
            using base = void;
            using readable = T;
            static constexpr std::tuple<> fields{};
        };

        template <typename A, typename B>
        struct PairTuple
        {
            using pair = std::pair<A, B>;
            static constexpr StructKind kind = StructKind::multi_line_tuple;
            using base = void;
            // A map's elements have a constant key: they are read as a pair of modifiable members.
            using readable = std::pair<std::remove_const_t<A>, B>;
            static constexpr auto fields = std::tuple{MakeField("first", &pair::first, false), MakeField("second", &pair::second, false)};
        };

        template <int N, typename T>
        struct VectorTuple
        {
            using vec = Math::Vector::vec<N, T>;
            static constexpr StructKind kind = StructKind::single_line_tuple;
            using base = void;
            using readable = vec;
            static constexpr auto fields = []
            {
                using storage = Math::Vector::vec_storage<N, T>;
                auto field = [](const char *name, T storage::*member) {return MakeField<vec, T>(name, member, false);};
                if constexpr (N == 2)
                    return std::tuple{field("x", &storage::x), field("y", &storage::y)};
                else if constexpr (N == 3)
                    return std::tuple{field("x", &storage::x), field("y", &storage::y), field("z", &storage::z)};
                else
                    return std::tuple{field("x", &storage::x), field("y", &storage::y), field("z", &storage::z), field("w", &storage::w)};
            }();
        };

        // True when the next byte is `ch`; false at the end of input.
        inline bool NextIs(Stream::Input &input, char ch)
        {
            return !input.AtEnd() && input.PeekByte() == ch;
        }
    }

    // Calls `func(name, field)` for every field that a struct declares with the macros, in the order of declaration.
    template <impl::ReflectedStruct T, typename F>
    void ForEachField(T &object, F &&func)
    {
        std::apply([&](const auto &...field) {(func(std::string_view(field.name), object.*field.member), ...);}, impl::DeclaredStruct<T>::fields);
    }

    template <typename T, typename Description = impl::DeclaredStruct<T>>
    class Interface_Struct final : public InterfaceBasic<T>
    {
        static constexpr auto &fields = Description::fields;
        static constexpr std::size_t field_count = std::tuple_size_v<std::remove_cvref_t<decltype(Description::fields)>>;
        static constexpr impl::StructKind kind = Description::kind;
        using base = typename Description::base;
        using readable = typename Description::readable;

        static_assert(kind == impl::StructKind::named || []
        {
            return std::apply([](const auto &...field) {return (!field.optional && ...);}, Description::fields);
        }(), "Every field of a tuple is required.");
        static_assert(std::is_void_v<base> || (impl::ReflectedStruct<base> && impl::CountFields<base>() == 0),
            "Name a base only when it is a reflected struct without fields.");

        template <typename F>
        static void ForEachField(F &&func)
        {
            [&]<std::size_t ...I>(std::index_sequence<I...>)
            {
                (func(std::get<I>(fields), I), ...);
            }(std::make_index_sequence<field_count>{});
        }

        // The index of the field of that name, or -1.
        static int FindField(std::string_view name)
        {
            int ret = -1;
            ForEachField([&](const auto &field, std::size_t index)
            {
                if (field.name == name)
                    ret = int(index);
            });
            return ret;
        }

        static void ReadField(T &object, std::size_t wanted, Stream::Input &input, const FromStringOptions &options)
        {
            ForEachField([&](const auto &field, std::size_t index)
            {
                if (index == wanted)
                    Interface<typename std::remove_cvref_t<decltype(field)>::type>().FromString(object.*field.member, input, options, {});
            });
        }

        template <typename M>
        static void WriteValue(const M &value, Stream::Output &output, const ToStringOptions &options, int indentation)
        {
            Interface<M>().ToString(value, output, options, {.indentation = indentation});
        }

        static void ReadNamed(T &object, Stream::Input &input, const FromStringOptions &options)
        {
            input.SkipOne(Stream::Char::EqualTo('{'));
            std::array<bool, field_count> given{};
            while (true)
            {
                SkipWhitespaceAndComments(input);
                if (impl::NextIs(input, '}'))
                {
                    input.Seek(1, Stream::Input::SeekMode::relative);
                    break;
                }

                std::string name;
                input.Extract(Stream::Char::SeqIdentifier{}, &name);
                SkipWhitespaceAndComments(input);
                if (impl::NextIs(input, '{') || impl::NextIs(input, '('))
                {
                    if constexpr (!std::is_void_v<base>)
                    {
                        if (name == Meta::ShortTypeName<base>())
                            Error(input.GetExceptionPrefix(), "Empty base class is mentioned: `", name, "`.");
                    }
                    Error(input.GetExceptionPrefix(), "Unknown base class: `", name, "`.");
                }
                input.SkipOne(Stream::Char::EqualTo('='));
                SkipWhitespaceAndComments(input);

                int index = FindField(name);
                if (index < 0)
                    Error(input.GetExceptionPrefix(), "Unknown field: `", name, "`.");
                if (given[index])
                    Error(input.GetExceptionPrefix(), "Field mentioned more than once: `", name, "`.");
                ReadField(object, index, input, options);
                given[index] = true;

                SkipWhitespaceAndComments(input);
                if (impl::NextIs(input, ','))
                {
                    input.Seek(1, Stream::Input::SeekMode::relative);
                    continue;
                }
                input.SkipOne(Stream::Char::EqualTo('}'));
                break;
            }

            if (options.partial)
                return;
            ForEachField([&](const auto &field, std::size_t index)
            {
                if (!field.optional && !given[index])
                    Error(input.GetExceptionPrefix(), "Field `", field.name, "` is missing.");
            });
        }

        static void ReadTuple(T &object, Stream::Input &input, const FromStringOptions &options)
        {
            input.SkipOne(Stream::Char::EqualTo('('));
            ForEachField([&](const auto &, std::size_t index)
            {
                if (index > 0)
                {
                    SkipWhitespaceAndComments(input);
                    input.SkipOne(Stream::Char::EqualTo(','));
                }
                SkipWhitespaceAndComments(input);
                ReadField(object, index, input, options);
            });
            SkipWhitespaceAndComments(input);
            if (field_count > 0 && impl::NextIs(input, ','))
            {
                input.Seek(1, Stream::Input::SeekMode::relative);
                SkipWhitespaceAndComments(input);
            }
            input.SkipOne(Stream::Char::EqualTo(')'));
        }

        // Reads a `readable` value and replaces the object with it: the object's own members cannot all be assigned.
        template <typename F>
        static void ReadReplacing(T &object, F &&read)
        {
            readable value{};
            read(value);
            std::destroy_at(&object);
            std::construct_at(&object, std::move(value));
        }

      public:
        void ToString(const T &object, Stream::Output &output, const ToStringOptions &options, impl::ToStringState state) const override
        {
            int inner = options.pretty ? state.indentation + options.indentation_step : state.indentation;
            if (kind == impl::StructKind::single_line_tuple)
            {
                output.WriteByte('(');
                ForEachField([&](const auto &field, std::size_t index)
                {
                    if (index > 0)
                        impl::WriteText(output, options.pretty ? ", " : ",");
                    WriteValue(object.*field.member, output, options, inner);
                });
                output.WriteByte(')');
                return;
            }

            bool named = kind == impl::StructKind::named;
            output.WriteByte(named ? '{' : '(');
            ForEachField([&](const auto &field, std::size_t index)
            {
                if (index > 0)
                    output.WriteByte(',');
                if (options.pretty)
                {
                    output.WriteByte('\n');
                    impl::WriteIndentation(output, inner);
                }
                if (named)
                {
                    impl::WriteText(output, field.name);
                    impl::WriteText(output, options.pretty ? " = " : "=");
                }
                WriteValue(object.*field.member, output, options, inner);
            });
            if (options.pretty && field_count > 0)
            {
                impl::WriteText(output, ",\n");
                impl::WriteIndentation(output, state.indentation);
            }
            output.WriteByte(named ? '}' : ')');
        }

        void FromString(T &object, Stream::Input &input, const FromStringOptions &options, impl::DefaultState<FromStringOptions> state) const override
        {
            if constexpr (!std::same_as<readable, T>)
            {
                ReadReplacing(object, [&](readable &value) {Interface<readable>().FromString(value, input, options, state);});
            }
            else if constexpr (kind == impl::StructKind::named)
            {
                ReadNamed(object, input, options);
            }
            else
            {
                ReadTuple(object, input, options);
            }
        }

        void ToBinary(const T &object, Stream::Output &output, const ToBinaryOptions &options, impl::DefaultState<ToBinaryOptions> state) const override
        {
            ForEachField([&](const auto &field, std::size_t)
            {
                Interface<typename std::remove_cvref_t<decltype(field)>::type>().ToBinary(object.*field.member, output, options, state);
            });
        }

        void FromBinary(T &object, Stream::Input &input, const FromBinaryOptions &options, impl::DefaultState<FromBinaryOptions> state) const override
        {
            if constexpr (!std::same_as<readable, T>)
            {
                ReadReplacing(object, [&](readable &value) {Interface<readable>().FromBinary(value, input, options, state);});
            }
            else
            {
                ForEachField([&](const auto &field, std::size_t)
                {
                    Interface<typename std::remove_cvref_t<decltype(field)>::type>().FromBinary(object.*field.member, input, options, state);
                });
            }
        }
    };

    namespace impl
    {
        template <ReflectedStruct T>
        struct SelectInterface<T> {using type = Interface_Struct<T>;};

        template <typename A, typename B>
        struct SelectInterface<std::pair<A, B>> {using type = Interface_Struct<std::pair<A, B>, PairTuple<A, B>>;};

        template <int N, typename T>
        struct SelectInterface<Math::Vector::vec<N, T>> {using type = Interface_Struct<Math::Vector::vec<N, T>, VectorTuple<N, T>>;};
    }
}
