// Scenarios for the music and the sound effects that need a process of their own: the music starts once per
// process, and OpenAL reads its driver settings once per process.
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <thread>

#include <unistd.h>

#include <AL/al.h>

#include "audio/context.h"
#include "audio/listener.h"
#include "audio/music.h"
#include "audio/playing_sources.h"
#include "audio/sound_effects.h"
#include "foundation/error.h"
#include "tests/children/scenario.h"

// Starts the music in the folder DELVINGER_TEST_DIR, reports the error, and starts it again, which must do nothing.
TEST_CHILD_SCENARIO(audio_start_music)
{
    bool started = false;
    {
        Audio::Context::Attributes none;
        Audio::Context context(none);
        if (chdir(std::getenv("DELVINGER_TEST_DIR")) != 0)
            ExitProgram(3);
        try
        {
            StartMusic();
        }
        catch (const std::exception &e)
        {
            std::cerr << e.what();
        }
        StartMusic();
        started = MusicSource.Name() != 0 || MusicBuffer.Name() != 0;
    }
    ExitProgram(started ? 4 : 2);
}

// The music's life, from the folder DELVINGER_TEST_DIR: muted before it exists, started, unmuted, muted, unmuted,
// and started again. After each step a line says what OpenAL reports of the music.
TEST_CHILD_SCENARIO(audio_music_life)
{
    Audio::Context::Attributes none;
    Audio::Context context(none);
    if (chdir(std::getenv("DELVINGER_TEST_DIR")) != 0)
        ExitProgram(3);
    auto source_int = [](ALenum parameter)
    {
        ALint value = -1;
        alGetSourcei(MusicSource.Name(), parameter, &value);
        return value;
    };
    auto state = [&]
    {
        switch (source_int(AL_SOURCE_STATE))
        {
            case AL_INITIAL: return "initial";
            case AL_PLAYING: return "playing";
            case AL_PAUSED: return "paused";
            case AL_STOPPED: return "stopped";
            default: return "unknown";
        }
    };

    ToggleMusic();
    std::cout << "muted before the start: enabled " << MusicEnabled << ", source " << MusicSource.Name() << "\n";

    StartMusic();
    ALuint source = MusicSource.Name(), buffer = MusicBuffer.Name();
    ALint channels = -1;
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    float gain = -1;
    alGetSourcef(source, AL_GAIN, &gain);
    std::cout << "started: source " << (source != 0) << ", on its buffer " << (ALuint(source_int(AL_BUFFER)) == buffer)
        << ", channels " << channels << ", looping " << source_int(AL_LOOPING) << ", gain " << gain << ", relative "
        << source_int(AL_SOURCE_RELATIVE) << ", " << state() << ", effects playing " << GlobalPlayingSources().size() << "\n";

    ToggleMusic();
    std::cout << "unmuted: enabled " << MusicEnabled << ", " << state() << "\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ToggleMusic();
    ALint paused_at = source_int(AL_SAMPLE_OFFSET);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::cout << "muted: " << state() << ", offset held " << (source_int(AL_SAMPLE_OFFSET) == paused_at) << "\n";
    ToggleMusic();
    std::cout << "unmuted: " << state() << ", from where it paused " << (source_int(AL_SAMPLE_OFFSET) >= paused_at) << "\n";

    // A later screen's start changes nothing.
    StartMusic();
    std::cout << "started again: same source " << (MusicSource.Name() == source) << ", same buffer "
        << (MusicBuffer.Name() == buffer) << ", " << state() << "\n";
}

// Loads the effects from DELVINGER_TEST_DIR and, when DELVINGER_TEST_PLAY is 1, plays one in front of the
// listener until it has finished; else waits as long in silence.
TEST_CHILD_SCENARIO(audio_playback)
{
    Audio::Context::Attributes none;
    Audio::Context context(none);
    LoadSounds(std::getenv("DELVINGER_TEST_DIR"), 1, Audio::Format::wav);
    SetListener(ivec2(100, 50));
    bool play = std::getenv("DELVINGER_TEST_PLAY") == std::string("1");
    if (play)
        PlayNextLevel(fvec2(100, 50), 1, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto silent_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    while (play ? CleanupSources(GlobalPlayingSources()) == 0 : std::chrono::steady_clock::now() < silent_until)
    {
        if (std::chrono::steady_clock::now() > deadline)
            ExitProgram(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
