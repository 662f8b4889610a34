/*
 * Uploads a decoded Sound into an OpenAL buffer. The constructor generates a name and hands it to
 * ObjectName before anything can raise, then picks the format and passes only whole frames, as
 * counted by WholeFrameBytes.
 */
#include "audio/buffer.h"

#include <limits>

#include "foundation/error.h"

namespace Audio
{
    Buffer::Buffer(const Sound &sound)
    {
        ALuint value = 0;
        alGenBuffers(1, &value);
        if (!value)
            Error("Unable to create an audio buffer.");
        name = ObjectName<alDeleteBuffers>(value);

        // Widths other than 16 count as 8-bit, and channel counts other than 1 as stereo.
        int bytes_per_sample = sound.bits_per_sample == 16 ? 2 : 1;
        ALenum format = sound.channels == 1
            ? (bytes_per_sample == 2 ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8)
            : (bytes_per_sample == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8);
        ALsizei size = WholeFrameBytes(sound.pcm.size(), bytes_per_sample * sound.channels);
        alBufferData(value, format, sound.pcm.data(), size, sound.sample_rate);
    }

    ALsizei WholeFrameBytes(std::size_t byte_count, int frame_size)
    {
        // E.g. 1001 bytes of 4-byte frames give 1000.
        std::size_t whole = byte_count / std::size_t(frame_size) * std::size_t(frame_size);
        if (whole > std::size_t(std::numeric_limits<ALsizei>::max()))
            Error("The sound is too long for an audio buffer: ", whole, " bytes.");
        return ALsizei(whole);
    }
}
