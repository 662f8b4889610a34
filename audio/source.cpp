/*
 * Wraps one OpenAL source. The constructor generates a name and gives it the buffer and the
 * current SourceDefaults. Every setter and query checks the name first, so a source OpenAL could
 * not create does nothing and reports itself inactive.
 */
#include "audio/source.h"

#include "audio/buffer.h"

namespace Audio
{
    Source::Source(const Buffer &buffer)
    {
        ALuint value = 0;
        alGenSources(1, &value);
        // Taken over before the zero check, so a failed generate leaves an empty, silent source
        // instead of raising.
        name = ObjectName<alDeleteSources>(value);
        if (!value)
            return;
        alSourcei(value, AL_BUFFER, ALint(buffer.Name()));
        // Defaults are copied now, so a later SetListener changes only sources made after it.
        alSourcef(value, AL_REFERENCE_DISTANCE, SourceDefaults::reference_distance);
        alSourcef(value, AL_ROLLOFF_FACTOR, SourceDefaults::rolloff_factor);
        alSourcef(value, AL_MAX_DISTANCE, SourceDefaults::max_distance);
    }

    void Source::SetPosition(fvec3 position)
    {
        if (Name())
        {
            const float values[3] = {position.x, position.y, position.z};
            alSourcefv(Name(), AL_POSITION, values);
        }
    }

    void Source::SetGain(float gain)
    {
        if (Name())
            alSourcef(Name(), AL_GAIN, gain);
    }

    void Source::SetPitch(float pitch)
    {
        if (Name())
            alSourcef(Name(), AL_PITCH, pitch);
    }

    void Source::SetRelative(bool relative)
    {
        if (Name())
            alSourcei(Name(), AL_SOURCE_RELATIVE, relative);
    }

    void Source::SetLooping(bool looping)
    {
        if (Name())
            alSourcei(Name(), AL_LOOPING, looping);
    }

    void Source::Play()
    {
        if (Name())
            alSourcePlay(Name());
    }

    void Source::Pause()
    {
        if (Name())
            alSourcePause(Name());
    }

    bool Source::IsActive() const
    {
        if (!Name())
            return false;
        ALint state = 0;
        alGetSourcei(Name(), AL_SOURCE_STATE, &state);
        // Stopped and initial sources count as inactive, and CleanupSources drops them.
        return state == AL_PLAYING || state == AL_PAUSED;
    }
}
