// Refl::InterfaceBasic: the per-type conversion object of the reflection system, its options, and the choice of
// interface for each type (Refl::Interface<T>). Include "foundation/reflection.h" to have every kind of interface.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "foundation/error.h"
#include "foundation/input_stream.h"
#include "foundation/meta.h"
#include "foundation/output_stream.h"

namespace Refl
{
    struct ToStringOptions
    {
        bool pretty = false;         // Line breaks and indentation in structs and containers, blanks around "=".
        bool raw_newlines = false;   // Line feeds in strings written as they are instead of "\n".
        int indentation_step = 4;    // Blanks per nesting level when pretty.
    };

    struct FromStringOptions
    {
        bool partial = false; // Structs may leave required fields out.
    };

    struct ToBinaryOptions {};

    struct FromBinaryOptions
    {
        // The most bytes a length read from the input may make a reader reserve before its elements are read;
        // the reads themselves are not limited. The default keeps a forged length from claiming much memory.
        std::uint64_t reserve_limit = 1 << 20;
    };

    namespace impl
    {
        struct ToStringState
        {
            int indentation = 0; // Blanks at the current nesting level.
        };

        template <typename Options>
        struct DefaultState {};

        // Specialised for each kind of reflected type; `type` is the interface class of T.
        template <typename T>
        struct SelectInterface;
    }

    template <typename T>
    class InterfaceBasic : public Meta::with_virtual_destructor<InterfaceBasic<T>>
    {
      public:
        // Writes the text form.
        virtual void ToString(const T &object, Stream::Output &output, const ToStringOptions &options, impl::ToStringState state) const = 0;
        // Reads the text form at the cursor; whitespace before it is the caller's to skip.
        virtual void FromString(T &object, Stream::Input &input, const FromStringOptions &options, impl::DefaultState<FromStringOptions> state) const = 0;
        virtual void ToBinary(const T &object, Stream::Output &output, const ToBinaryOptions &options, impl::DefaultState<ToBinaryOptions> state) const = 0;
        virtual void FromBinary(T &object, Stream::Input &input, const FromBinaryOptions &options, impl::DefaultState<FromBinaryOptions> state) const = 0;
    };

    // The interface that converts values of T.
    template <typename T>
    using Interface = typename impl::SelectInterface<T>::type;

    namespace impl
    {
        inline void WriteText(Stream::Output &output, std::string_view text)
        {
            output.WriteBytes(text.data(), text.size());
        }

        inline void WriteIndentation(Stream::Output &output, int blanks)
        {
            for (int i = 0; i < blanks; i++)
                output.WriteByte(' ');
        }

        inline void WriteLittleEndian(Stream::Output &output, std::uint64_t value, int bytes)
        {
            for (int i = 0; i < bytes; i++)
                output.WriteByte(std::uint8_t(value >> (i * 8)));
        }

        inline char ReadByte(Stream::Input &input)
        {
            char ret = input.PeekByte();
            input.Seek(1, Stream::Input::SeekMode::relative);
            return ret;
        }

        // Runs `func`, raising its error again behind the input's prefix (which names the cursor's place then).
        template <typename F>
        void WithInputPrefix(Stream::Input &input, F &&func)
        {
            try
            {
                func();
            }
            catch (const std::runtime_error &e)
            {
                Error(input.GetExceptionPrefix(), e.what());
            }
        }
    }
}
