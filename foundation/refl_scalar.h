// Refl::Interface_Scalar: the text and binary forms of int, unsigned int, unsigned short and bool.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "foundation/refl_interface.h"

namespace Refl
{
    namespace impl
    {
        // Exactly these four types; each has a type_name entry and an explicit instantiation.
        template <typename T>
        concept Scalar = std::same_as<T, int> || std::same_as<T, unsigned int> || std::same_as<T, unsigned short> || std::same_as<T, bool>;

        // Defined for the four scalar types.
        template <Scalar T> void ScalarFromText(T &object, Stream::Input &input);
        template <Scalar T> void ScalarToText(T value, Stream::Output &output);
    }

    template <impl::Scalar T>
    class Interface_Scalar final : public InterfaceBasic<T>
    {
        // The binary form, little-endian.
        using Binary = std::conditional_t<std::same_as<T, bool>, std::uint8_t,
            std::conditional_t<std::same_as<T, unsigned short>, std::uint16_t, std::uint32_t>>;
        // One byte for bool, two for unsigned short, four for int and unsigned int.
        static constexpr int binary_size = sizeof(Binary);

      public:
        void ToString(const T &object, Stream::Output &output, const ToStringOptions &, impl::ToStringState) const override
        {
            impl::ScalarToText(object, output);
        }

        void FromString(T &object, Stream::Input &input, const FromStringOptions &, impl::DefaultState<FromStringOptions>) const override
        {
            impl::ScalarFromText(object, input);
        }

        void ToBinary(const T &object, Stream::Output &output, const ToBinaryOptions &, impl::DefaultState<ToBinaryOptions>) const override
        {
            // An int is widened with sign extension, so -1 becomes all ones before the binary_size
            // limit applies.
            impl::WriteLittleEndian(output, std::uint64_t(object), binary_size);
        }

        void FromBinary(T &object, Stream::Input &input, const FromBinaryOptions &, impl::DefaultState<FromBinaryOptions>) const override
        {
            // Reads exactly binary_size bytes. For int, a read 0xFFFFFFFF converts back to -1.
            Binary value = input.ReadLittleEndian<Binary>();
            // Any nonzero byte reads as true.
            if constexpr (std::same_as<T, bool>)
                object = value != 0;
            else
                object = T(value);
        }
    };

    namespace impl
    {
        // Routes int, unsigned int, unsigned short and bool to this interface.
        template <Scalar T>
        struct SelectInterface<T> {using type = Interface_Scalar<T>;};
    }
}
