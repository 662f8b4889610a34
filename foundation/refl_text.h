// Refl::FromText and Refl::ToText: whole values from and to the reflection text format, and its whitespace rule.
#pragma once

#include <string>

#include "foundation/input_ref.h"
#include "foundation/refl_interface.h"

namespace Refl
{
    namespace impl
    {
        // Skips what the cursor stands on: whitespace and comments.
        void SkipWhitespaceAndCommentsHere(Stream::Input &input);
    }

    // Skips whitespace, "// ..." line comments and "/* ... */" block comments.
    inline void SkipWhitespaceAndComments(Stream::Input &input)
    {
        // Mostly the cursor stands on a printable byte that starts no comment: decided here, without a call.
        if (input.AtEnd())
            return;
        char ch = input.PeekByte();
        if (ch > ' ' && ch < 0x7F && ch != '/')
            return;
        impl::SkipWhitespaceAndCommentsHere(input);
    }

    // Reads one whole value: only whitespace and comments may surround it. Errors name line and column unless the
    // caller's stream has a location style of its own.
    template <typename T>
    [[nodiscard]] T FromText(Stream::InputRef input, const FromStringOptions &options = {})
    {
        if (!input->GetLocationStyle())
            input->SetLocationStyle(Stream::LocationStyle::line_column);
        SkipWhitespaceAndComments(*input);
        T ret{};
        Interface<T>().FromString(ret, *input, options, {});
        SkipWhitespaceAndComments(*input);
        input->ExpectEnd();
        return ret;
    }

    template <typename T>
    [[nodiscard]] std::string ToText(const T &value, const ToStringOptions &options = {})
    {
        std::string ret;
        Stream::Output output = Stream::Output::Container(ret, Stream::capacity_t(512));
        Interface<T>().ToString(value, output, options, {});
        output.Flush();
        return ret;
    }
}
