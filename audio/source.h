// Audio::Source: one OpenAL source playing a buffer, and the distance settings every new source starts with.
#pragma once

#include <limits>

#include <AL/al.h>

#include "audio/object_name.h"
#include "foundation/vector.h"

namespace Audio
{
    class Buffer;

    // Read each time a source is created; placing the listener changes the reference distance.
    namespace SourceDefaults
    {
        inline float reference_distance = 1;
        inline float rolloff_factor = 1;
        inline float max_distance = std::numeric_limits<float>::infinity();
    }

    // When OpenAL gives no name, the source stays silent: every operation on it does nothing.
    class Source
    {
        ObjectName<alDeleteSources> name;

      public:
        // No source (name 0).
        Source() = default;
        // A source on the buffer with the current defaults; never raises.
        explicit Source(const Buffer &buffer);

        [[nodiscard]] ALuint Name() const {return name.Get();}

        void SetPosition(fvec3 position);
        void SetGain(float gain);
        void SetPitch(float pitch);
        // A relative source is placed relative to the listener.
        void SetRelative(bool relative);
        void SetLooping(bool looping);
        void Play();
        void Pause();
        // Playing or paused: still wanted. False for a source without a name.
        [[nodiscard]] bool IsActive() const;
    };
}
