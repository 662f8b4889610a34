// Refl::Interface_BasicContainer and Refl::Interface_StdContainer: containers as [a,b,...] in text and as a count and
// the elements in binary, for std::vector, std::deque, std::list, std::set and std::map.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "foundation/refl_interface.h"
#include "foundation/refl_struct.h"
#include "foundation/refl_text.h"

namespace Refl
{
    // The text and binary forms of a container, written once on top of the element operations that a container
    // kind supplies. `Element` is what reading makes and inserts; `Value` is what iterating gives (for a map, the
    // pair with a constant key).
    template <typename T, typename Element, typename Value = Element>
    class Interface_BasicContainer : public InterfaceBasic<T>
    {
      public:
        [[nodiscard]] virtual std::uint64_t Size(const T &object) const = 0;
        virtual void Reserve(T &object, std::uint64_t count) const = 0;
        virtual void Clear(T &object) const = 0;
        // Adds at the end; a container ordered by key drops an element whose key is present (the first one stays).
        virtual void Insert(T &object, Element &&element) const = 0;
        virtual void ForEach(const T &object, const std::function<void(const Value &)> &func) const = 0;

        void ToString(const T &object, Stream::Output &output, const ToStringOptions &options, impl::ToStringState state) const override
        {
            int inner = options.pretty ? state.indentation + options.indentation_step : state.indentation;
            std::uint64_t size = Size(object);
            std::uint64_t index = 0;
            output.WriteByte('[');
            ForEach(object, [&](const Value &element)
            {
                if (options.pretty)
                {
                    output.WriteByte('\n');
                    impl::WriteIndentation(output, inner);
                }
                Interface<Value>().ToString(element, output, options, {.indentation = inner});
                if (options.pretty || ++index < size)
                    output.WriteByte(',');
            });
            if (options.pretty && size > 0)
            {
                output.WriteByte('\n');
                impl::WriteIndentation(output, state.indentation);
            }
            output.WriteByte(']');
        }

        void FromString(T &object, Stream::Input &input, const FromStringOptions &options, impl::DefaultState<FromStringOptions> state) const override
        {
            Clear(object);
            input.SkipOne(Stream::Char::EqualTo('['));
            while (true)
            {
                SkipWhitespaceAndComments(input);
                if (impl::NextIs(input, ']'))
                {
                    input.Seek(1, Stream::Input::SeekMode::relative);
                    return;
                }
                Element element{};
                Interface<Element>().FromString(element, input, options, state);
                Insert(object, std::move(element));
                SkipWhitespaceAndComments(input);
                if (!impl::NextIs(input, ','))
                    break;
                input.Seek(1, Stream::Input::SeekMode::relative);
            }
            input.SkipOne(Stream::Char::EqualTo(']'));
        }

        void ToBinary(const T &object, Stream::Output &output, const ToBinaryOptions &options, impl::DefaultState<ToBinaryOptions> state) const override
        {
            std::uint64_t size = Size(object);
            if (size > UINT32_MAX)
                Error(output.GetExceptionPrefix(), "The container is too long.");
            impl::WriteLittleEndian(output, size, 4);
            ForEach(object, [&](const Value &element)
            {
                Interface<Value>().ToBinary(element, output, options, state);
            });
        }

        void FromBinary(T &object, Stream::Input &input, const FromBinaryOptions &options, impl::DefaultState<FromBinaryOptions> state) const override
        {
            std::uint64_t count = input.ReadLittleEndian<std::uint32_t>();
            // Every element is taken as at least one byte: a forged count cannot make the loop outlast the input,
            // even for elements whose binary form is empty.
            input.NeedBytes(count);
            Clear(object);
            Reserve(object, std::min(count, options.reserve_limit / sizeof(Element)));
            for (std::uint64_t i = 0; i < count; i++)
            {
                Element element{};
                Interface<Element>().FromBinary(element, input, options, state);
                Insert(object, std::move(element));
            }
        }
    };

    namespace impl
    {
        // What reading makes and inserts: a map's elements are read as a pair of modifiable members.
        template <typename T> struct ContainerElement {using type = typename T::value_type;};
        template <typename K, typename V, typename C, typename A>
        struct ContainerElement<std::map<K, V, C, A>> {using type = std::pair<K, V>;};
    }

    template <typename T>
    class Interface_StdContainer final : public Interface_BasicContainer<T, typename impl::ContainerElement<T>::type, typename T::value_type>
    {
        using Element = typename impl::ContainerElement<T>::type;
        using Value = typename T::value_type;

      public:
        std::uint64_t Size(const T &object) const override
        {
            return object.size();
        }

        void Reserve(T &object, std::uint64_t count) const override
        {
            if constexpr (requires {object.reserve(count);})
                object.reserve(count);
        }

        void Clear(T &object) const override
        {
            object.clear();
        }

        void Insert(T &object, Element &&element) const override
        {
            if constexpr (requires {object.push_back(std::move(element));})
                object.push_back(std::move(element));
            else
                object.insert(std::move(element));
        }

        void ForEach(const T &object, const std::function<void(const Value &)> &func) const override
        {
            for (const Value &element : object)
                func(element);
        }
    };

    namespace impl
    {
        template <typename T, typename A>
        struct SelectInterface<std::vector<T, A>> {using type = Interface_StdContainer<std::vector<T, A>>;};
        template <typename T, typename A>
        struct SelectInterface<std::deque<T, A>> {using type = Interface_StdContainer<std::deque<T, A>>;};
        template <typename T, typename A>
        struct SelectInterface<std::list<T, A>> {using type = Interface_StdContainer<std::list<T, A>>;};
        template <typename T, typename C, typename A>
        struct SelectInterface<std::set<T, C, A>> {using type = Interface_StdContainer<std::set<T, C, A>>;};
        template <typename K, typename V, typename C, typename A>
        struct SelectInterface<std::map<K, V, C, A>> {using type = Interface_StdContainer<std::map<K, V, C, A>>;};
    }
}
