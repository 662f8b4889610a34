/*
 * Keeps the named sound table and the game's effects. Each SoundEffect registers its name while
 * statics are built and keeps a pointer to its entry's buffer, which LoadSounds later fills.
 * Playing makes a source in the global playing list, places it or ties it to the listener, and
 * starts it at a randomized pitch.
 */
#include "audio/sound_effects.h"

#include <cmath>
#include <memory>

#include "audio/playing_sources.h"
#include "foundation/input_stream.h"
#include "foundation/random.h"

SoundMap &SoundTable()
{
    static SoundMap table;
    return table;
}

Audio::Buffer *RegisterSound(const std::string &name)
{
    // operator[] adds an empty entry for a new name and returns the existing one for a repeat, so
    // effects of one name share a buffer.
    return &SoundTable()[name].buffer;
}

void LoadSounds(const std::string &folder, std::optional<int> default_channels, Audio::Format default_format)
{
    for (auto &[name, entry] : SoundTable())
    {
        std::optional<int> channels = entry.channels ? entry.channels : default_channels;
        Audio::Format format = entry.format.value_or(default_format);
        Stream::Input input(folder + name + (format == Audio::Format::wav ? ".wav" : ".ogg"), Stream::capacity_t(512));
        // Assigned in place, so the buffer's address, which effects hold, does not change.
        entry.buffer = Audio::Buffer(Audio::Sound(format, channels, input, 16));
    }
}

Audio::Source &SoundEffect::Play(const fvec2 *position, float volume, float pitch) const
{
    std::shared_ptr<Audio::Source> source = CreateSource(GlobalPlayingSources(), *buffer);
    if (position)
        source->SetPosition(fvec3(position->x, position->y, 0));
    else
        source->SetRelative(true);
    source->SetGain(volume);
    // Drawn even for a silent source, so the generator's sequence does not depend on the audio device.
    float offset = Random::UniformFloat(-half_width, half_width);
    // Pitch is a power of two: offset 0 and pitch 1 give 2, an octave up.
    source->SetPitch(float(std::exp2(double(offset) + double(pitch))));
    source->Play();
    return *source;
}

const SoundEffect PlayDirtBreaks("dirt_breaks", 0.5f);
const SoundEffect PlayDirtPlaced("dirt_placed", 0.2f);
const SoundEffect PlayLanding("landing", 0.2f);
const SoundEffect PlayClick("click", 0.03f);
const SoundEffect PlayPlayerDies("player_dies", 0.1f);
const SoundEffect PlayBugDies("bug_dies", 0.3f);
const SoundEffect PlayExplosion("explosion", 0.2f);
const SoundEffect PlayReverse("reverse", 0.2f);
const SoundEffect PlayBait("bait", 0.2f);
const SoundEffect PlayNextLevel("next_level", 0.2f);
