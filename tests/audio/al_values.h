// Reads OpenAL object properties back, for checking what the audio layer set; -1 when OpenAL refuses the query.
#pragma once

#include <AL/al.h>

#include "audio/source.h"
#include "foundation/vector.h"

namespace AlValues
{
    inline ALint BufferInt(ALuint buffer, ALenum parameter)
    {
        // Starts at -1 so that a query OpenAL refuses, and so writes nothing, returns -1.
        ALint value = -1;
        alGetBufferi(buffer, parameter, &value);
        return value;
    }

    inline ALint SourceInt(const Audio::Source &source, ALenum parameter)
    {
        ALint value = -1;
        // Asks by the source's OpenAL name, so a source without one reads back the starting -1.
        alGetSourcei(source.Name(), parameter, &value);
        return value;
    }

    inline float SourceFloat(const Audio::Source &source, ALenum parameter)
    {
        float value = -1;
        alGetSourcef(source.Name(), parameter, &value);
        return value;
    }

    inline fvec3 SourcePosition(const Audio::Source &source)
    {
        // Starts at fvec3(-1) so a refused query shows in all three components.
        fvec3 value(-1);
        alGetSource3f(source.Name(), AL_POSITION, &value.x, &value.y, &value.z);
        return value;
    }

    inline fvec3 ListenerPosition()
    {
        fvec3 value(-1);
        // The listener belongs to the current context, so this reads what was last set through the
        // context alive at the call.
        alGetListener3f(AL_POSITION, &value.x, &value.y, &value.z);
        return value;
    }
}
