// Str: concatenates its arguments, each formatted by fmt's "{}" rule; every message is built this way.
#pragma once

#include <string>

#include <fmt/format.h>

#include "foundation/vector.h"

template <typename ...P>
[[nodiscard]] std::string Str(const P &... params)
{
    std::string ret;
    (fmt::format_to(std::back_inserter(ret), "{}", params), ...);
    return ret;
}
