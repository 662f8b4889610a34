#include "foundation/refl_string.h"

#include <algorithm>
#include <string_view>

#include "foundation/escape.h"

namespace Refl
{
    void Interface_StdString::ToString(const std::string &object, Stream::Output &output, const ToStringOptions &options, impl::ToStringState) const
    {
        output.WriteByte('"');
        EscapeString(object, output, EscapeFlags::escape_quote | (options.raw_newlines ? EscapeFlags::keep_newline : 0));
        output.WriteByte('"');
    }

    void Interface_StdString::FromString(std::string &object, Stream::Input &input, const FromStringOptions &, impl::DefaultState<FromStringOptions>) const
    {
        input.SkipOne(Stream::Char::EqualTo('"'));

        // The raw body: a backslash always takes the next byte with it, so an escaped quote does not end it. Read in
        // runs up to the next quote or backslash.
        std::string body;
        while (true)
        {
            std::string_view run = input.PeekRun();
            std::size_t stop = 0;
            while (stop < run.size() && run[stop] != '"' && run[stop] != '\\')
                stop++;
            body.append(run.data(), stop);
            input.Seek(stop, Stream::Input::SeekMode::relative);
            if (stop == run.size())
            {
                // At the end of the input this raises the stream's end-of-input error.
                if (run.empty())
                    (void)impl::ReadByte(input);
                continue;
            }
            char ch = impl::ReadByte(input);
            if (ch == '"')
                break;
            body += ch;
            body += impl::ReadByte(input);
        }

        std::string result;
        impl::WithInputPrefix(input, [&]{UnescapeString(body, result, EscapeFlags::skip_cr);});
        object = std::move(result);
    }

    void Interface_StdString::ToBinary(const std::string &object, Stream::Output &output, const ToBinaryOptions &, impl::DefaultState<ToBinaryOptions>) const
    {
        if (object.size() > UINT32_MAX)
            Error(output.GetExceptionPrefix(), "The string is too long.");
        impl::WriteLittleEndian(output, object.size(), 4);
        output.WriteBytes(object.data(), object.size());
    }

    void Interface_StdString::FromBinary(std::string &object, Stream::Input &input, const FromBinaryOptions &options, impl::DefaultState<FromBinaryOptions>) const
    {
        std::uint64_t length = input.ReadLittleEndian<std::uint32_t>();
        // A forged length is refused before anything is reserved for it.
        input.NeedBytes(length);
        object.clear();
        object.reserve(std::min(length, options.reserve_limit));
        for (std::uint64_t i = 0; i < length; i++)
            object += impl::ReadByte(input);
    }
}
