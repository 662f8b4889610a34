// Audio::Buffer: a decoded sound uploaded into an OpenAL buffer.
#pragma once

#include <cstddef>

#include <AL/al.h>

#include "audio/object_name.h"
#include "audio/sound.h"

namespace Audio
{
    class Buffer
    {
        ObjectName<alDeleteBuffers> name;

      public:
        // No buffer (name 0).
        Buffer() = default;
        // Uploads the sound's whole frames; a trailing partial frame is left out.
        explicit Buffer(const Sound &sound);

        [[nodiscard]] ALuint Name() const {return name.Get();}
    };

    // The byte count OpenAL is given for `byte_count` bytes of `frame_size`-byte frames: rounded down to whole
    // frames. Raises when it does not fit OpenAL's int size, rather than uploading a truncated buffer.
    [[nodiscard]] ALsizei WholeFrameBytes(std::size_t byte_count, int frame_size);
}
