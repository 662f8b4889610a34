// Audio::ObjectName: an owned OpenAL object name, deleted with the object; 0 means no object.
#pragma once

#include <utility>

#include <AL/al.h>

#include "audio/context.h"

namespace Audio
{
    // `Delete` is the OpenAL deleter of the object kind (alDeleteBuffers, alDeleteSources).
    template <void (*Delete)(ALsizei, const ALuint *)>
    class ObjectName
    {
        ALuint value = 0;

      public:
        ObjectName() = default;
        explicit ObjectName(ALuint value) : value(value) {}

        // Moving swaps the names, so the moved-from object deletes the target's previous name and nothing is
        // deleted twice.
        ObjectName(ObjectName &&other) noexcept {std::swap(value, other.value);}
        ObjectName &operator=(ObjectName &&other) noexcept
        {
            std::swap(value, other.value);
            return *this;
        }

        // Static objects may be destroyed at exit after the context is gone; their names went with it.
        ~ObjectName()
        {
            if (value && Context::Exists())
                Delete(1, &value);
        }

        [[nodiscard]] ALuint Get() const {return value;}
    };
}
