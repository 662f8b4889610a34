// Stream::capacity_t: the buffer size of a byte stream, a type of its own so it is never mixed up with a byte count.
#pragma once

#include <cstdint>

namespace Stream
{
    enum class capacity_t : std::uint64_t {};
}
