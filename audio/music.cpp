/*
 * Keeps the music's buffer, source and on/off flag as globals. StartMusic loads and starts the
 * track once, and ToggleMusic, reached through the M key, pauses or resumes it.
 */
#include "audio/music.h"

#include <string>

#include "foundation/input_stream.h"
#include "interface/input.h"
#include "interface/keys.h"

Audio::Buffer MusicBuffer;
Audio::Source MusicSource;
bool MusicEnabled = true;

namespace
{
    bool music_started = false;
}

void StartMusic()
{
    if (music_started)
        return;
    music_started = true;

    {
        // The input lives only for this block; the buffer keeps the uploaded samples.
        Stream::Input input(std::string("assets/theme.ogg"), Stream::capacity_t(512));
        MusicBuffer = Audio::Buffer(Audio::Sound(Audio::Format::ogg, 2, input, 16));
    }
    MusicSource = Audio::Source(MusicBuffer);
    MusicSource.SetGain(2.5f);
    MusicSource.SetLooping(true);
    if (MusicEnabled)
        MusicSource.Play();
}

void ToggleMusic()
{
    MusicEnabled = !MusicEnabled;
    if (MusicEnabled)
        MusicSource.Play();
    else
        MusicSource.Pause();
}

void HandleMusicKey()
{
    if (KeyPressed(Interface::Keys::m))
        ToggleMusic();
}
