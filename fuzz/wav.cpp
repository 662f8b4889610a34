// Fuzzes the WAV reader: bad files must raise its error, and a sound read must have a format OpenAL can play.

#include "fuzz/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fuzz::DecodeSound(Audio::Format::wav, data, size);
    return 0;
}
