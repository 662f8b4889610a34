// Fuzzes the Ogg Vorbis reader and the decoder under it: bad files must raise the reader's error, and a sound read
// must have a format OpenAL can play.

#include "fuzz/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fuzz::DecodeSound(Audio::Format::ogg, data, size);
    return 0;
}
