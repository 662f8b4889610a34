// EscapeString and UnescapeString: between raw bytes and C-style escaped text.
#pragma once

#include <string>
#include <string_view>

namespace Stream {class Output;}

// Bits of the `flags` argument.
namespace EscapeFlags
{
    enum : int
    {
        escape_non_ascii = 1,  // Bytes 0x80 to 0xFF as \xHH.
        keep_newline = 2,      // Line feeds raw.
        skip_cr = 4,           // Carriage returns dropped (also when unescaping, where only raw ones are dropped).
        escape_apostrophe = 8, // \'
        escape_quote = 16,     // \"
    };
}

// Appends the escaped form of `input` to `output`.
void EscapeString(std::string_view input, std::string &output, int flags = 0);
void EscapeString(std::string_view input, Stream::Output &output, int flags = 0);

// Appends the bytes that the escaped text `input` stands for; raises an error on a malformed escape,
// keeping the bytes decoded before it.
void UnescapeString(std::string_view input, std::string &output, int flags = 0);
