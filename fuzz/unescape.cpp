// Fuzzes string unescaping: the first byte holds the flags, the rest is the text. A malformed escape must raise the
// error; and the same bytes taken as raw text, escaped with those flags, must unescape back to themselves (less their
// raw carriage returns when those are skipped).

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/escape.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    constexpr int all_flags = EscapeFlags::escape_non_ascii | EscapeFlags::keep_newline | EscapeFlags::skip_cr |
        EscapeFlags::escape_apostrophe | EscapeFlags::escape_quote;
    int flags = data[0] & all_flags;
    std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);

    std::string unescaped;
    Fuzz::Succeeds([&] {UnescapeString(text, unescaped, flags);});

    std::string escaped, back;
    EscapeString(text, escaped, flags);
    if (!Fuzz::Succeeds([&] {UnescapeString(escaped, back, flags);}))
        Fuzz::Fail("Unable to unescape an escaped text: " + escaped);
    std::string expected(text);
    if (flags & EscapeFlags::skip_cr)
        std::erase(expected, '\r');
    if (back != expected)
        Fuzz::Fail("An escaped text does not unescape to what was escaped: " + escaped);
    return 0;
}
