// The sound harnesses' common body: decode the input as a sound file of one format, as the game reads its sounds.
#pragma once

#include <cstdint>
#include <optional>

#include "audio/sound.h"
#include "fuzz/harness.h"

namespace Fuzz
{
    inline void DecodeSound(Audio::Format format, const std::uint8_t *data, std::size_t size)
    {
        // The game decodes Ogg Vorbis to 16 bits. No channel count is asked for, so decoding goes on as far as it can.
        constexpr int ogg_bits_per_sample = 16;
        Stream::Input input = BufferedInput(data, size);
        Succeeds([&]
        {
            Audio::Sound sound(format, std::nullopt, input, ogg_bits_per_sample);
            bool valid = (sound.channels == 1 || sound.channels == 2) && (sound.bits_per_sample == 8 || sound.bits_per_sample == 16) &&
                sound.sample_rate > 0 && sound.pcm.size() % std::size_t(sound.channels * sound.bits_per_sample / 8) == 0;
            if (!valid)
                Fail("A sound was decoded with an impossible format or a partial sample.");
        });
    }
}
