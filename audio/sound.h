// Audio::Sound: a sound file decoded into PCM samples, ready for an OpenAL buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace Stream {class Input;}

namespace Audio
{
    // The sound file formats, which also choose the file extension of a named sound.
    enum class Format {wav, ogg};

    struct Sound
    {
        // Interleaved samples as OpenAL takes them: 8-bit unsigned, or 16-bit signed little-endian.
        std::vector<std::uint8_t> pcm;
        int sample_rate = 0;
        int channels = 1;
        int bits_per_sample = 8;

        Sound() = default;
        // Decodes from the input's cursor. A file with another channel count than `expected_channels` is refused.
        // WAV files bring their own sample width; Ogg Vorbis is decoded to `ogg_bits_per_sample` (8 or 16).
        Sound(Format format, std::optional<int> expected_channels, Stream::Input &input, int ogg_bits_per_sample);
    };
}
