// Refl::Interface_StdString: std::string as a double-quoted escaped text, or as a length and bytes in binary.
#pragma once

#include <string>

#include "foundation/refl_interface.h"

namespace Refl
{
    // Text is a double-quoted escaped string; binary is a 4-byte little-endian length followed by
    // the raw bytes.
    class Interface_StdString final : public InterfaceBasic<std::string>
    {
      public:
        // With options.raw_newlines, newlines are written unescaped.
        void ToString(const std::string &object, Stream::Output &output, const ToStringOptions &options, impl::ToStringState state) const override;
        // Collects the body up to an unescaped quote, then unescapes it with the skip_cr flag.
        void FromString(std::string &object, Stream::Input &input, const FromStringOptions &options, impl::DefaultState<FromStringOptions> state) const override;
        void ToBinary(const std::string &object, Stream::Output &output, const ToBinaryOptions &options, impl::DefaultState<ToBinaryOptions> state) const override;
        // Refuses lengths the input cannot supply before reserving, and reserves no more than
        // options.reserve_limit.
        void FromBinary(std::string &object, Stream::Input &input, const FromBinaryOptions &options, impl::DefaultState<FromBinaryOptions> state) const override;
    };

    namespace impl
    {
        template <>
        struct SelectInterface<std::string> {using type = Interface_StdString;};
    }
}
