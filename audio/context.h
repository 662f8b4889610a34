// Audio::Context: the one OpenAL device and context of the process.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <AL/alc.h>

namespace Audio
{
    class Context
    {
        ALCdevice *device = nullptr;
        ALCcontext *context = nullptr;

        static Context *current;

        void Release();

      public:
        // OpenAL context attributes as (attribute, value) pairs.
        using Attributes = std::vector<std::pair<std::int32_t, std::int32_t>>;

        // Opens the default device and makes a context on it current. A non-empty list gets its terminating
        // (0, 0) pair appended.
        explicit Context(Attributes &attributes);
        Context(const Context &) = delete;
        Context &operator=(const Context &) = delete;
        ~Context();

        // Whether a context lives: OpenAL objects can be deleted only while one does.
        [[nodiscard]] static bool Exists() {return current != nullptr;}
    };
}
