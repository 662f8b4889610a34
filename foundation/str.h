// Str: concatenates its arguments, each formatted by fmt's "{}" rule; every message is built this way.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include <fmt/format.h>

#include "foundation/vector.h"

namespace StrDetail
{
    // "{}" once per argument. The text goes to fmt::vformat, which the fmt library compiles once: formatting through
    // an output iterator instead would compile fmt's whole formatting engine into every file that builds a message.
    template <std::size_t N>
    constexpr std::array<char, N * 2> Placeholders()
    {
        std::array<char, N * 2> ret{};
        for (std::size_t i = 0; i < N; i++)
        {
            ret[i * 2] = '{';
            ret[i * 2 + 1] = '}';
        }
        return ret;
    }
}

template <typename ...P>
[[nodiscard]] std::string Str(const P &... params)
{
    static constexpr auto placeholders = StrDetail::Placeholders<sizeof...(P)>();
    return fmt::vformat(fmt::string_view(placeholders.data(), placeholders.size()), fmt::make_format_args(params...));
}
