/*
 * Checks the table of named sounds, loading effects from a folder, playing them at a point or at
 * the listener with a random pitch, and the music's lifetime and key toggle. Fixture tests get a
 * device from `AudioTest::WithDevice`, which puts the table and the playing list back after each
 * test. Tests that need a process of their own or a chosen OpenAL backend run scenarios in a child
 * process and compare its exit status and output. Effects come from the source tree's assets and
 * are copied into a temporary folder when a test alters them.
 */
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include "audio/context.h"
#include "audio/listener.h"
#include "audio/music.h"
#include "audio/playing_sources.h"
#include "audio/sound_effects.h"
#include "foundation/random.h"
#include "tests/audio/al_values.h"
#include "tests/audio/device_fixture.h"
#include "tests/audio/wav_bytes.h"
#include "tests/support/child_process.h"
#include "tests/support/error_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_window.h"

using namespace AlValues;

namespace
{
    // The source tree's root as the build passes it; asset paths below are built from it.
    const std::string source_dir = DELVINGER_SOURCE_DIR;
    // Listed in the order `SoundTable` iterates, which the table test checks and the bad-file test
    // relies on to match buffer names by index.
    const std::vector<std::string> effect_names = {"bait", "bug_dies", "click", "dirt_breaks", "dirt_placed",
        "explosion", "landing", "next_level", "player_dies", "reverse"};

    struct NamedSounds : AudioTest::WithDevice {};

    // A folder holding copies of the game's ten effects.
    void CopyEffects(const TestSupport::TempDir &dir)
    {
        // `copy_file` fails when the target exists, so each call needs a fresh folder.
        for (const std::string &name : effect_names)
            std::filesystem::copy_file(source_dir + "/assets/sounds/" + name + ".wav", dir.Path() / (name + ".wav"));
    }

    // The OpenAL buffer name of each table entry, in table order, for comparing before and after a
    // load.
    std::vector<ALuint> BufferNames()
    {
        std::vector<ALuint> names;
        for (const auto &[name, entry] : SoundTable())
            names.push_back(entry.buffer.Name());
        return names;
    }
}

// Asking `RegisterSound` for an effect's name gives back the very buffer that effect holds.
// Afterwards the table holds exactly the ten names, in the order of `effect_names`.
TEST(SoundEffects, TheTenEffectsAndTheirPitchRanges)
{
    struct Case {const SoundEffect &effect; const char *name; float half_width;};
    for (const Case &c : {
        Case{PlayDirtBreaks, "dirt_breaks", 0.5f},
        Case{PlayDirtPlaced, "dirt_placed", 0.2f},
        Case{PlayLanding, "landing", 0.2f},
        Case{PlayClick, "click", 0.03f},
        Case{PlayPlayerDies, "player_dies", 0.1f},
        Case{PlayBugDies, "bug_dies", 0.3f},
        Case{PlayExplosion, "explosion", 0.2f},
        Case{PlayReverse, "reverse", 0.2f},
        Case{PlayBait, "bait", 0.2f},
        Case{PlayNextLevel, "next_level", 0.2f},
    })
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(&c.effect.Buffer(), RegisterSound(c.name));
        EXPECT_EQ(c.effect.HalfWidth(), c.half_width);
    }
    std::vector<std::string> registered;
    for (const auto &[name, entry] : SoundTable())
        registered.push_back(name);
    EXPECT_EQ(registered, effect_names);
}

TEST_F(NamedSounds, LoadsEverySoundWithItsOverrides)
{
    TestSupport::TempDir dir;
    CopyEffects(dir);
    std::filesystem::copy_file(source_dir + "/assets/theme.ogg", dir.Path() / "theme.ogg");
    // Adds theme with Ogg format and two channels, overriding the wav and mono defaults
    // `LoadSounds` is given; TearDown erases it again.
    SoundEntry &theme = SoundTable()["theme"];
    theme.format = Audio::Format::ogg;
    theme.channels = 2;

    LoadSounds(dir.Path().string() + "/", 1, Audio::Format::wav);
    for (const auto &[name, entry] : SoundTable())
    {
        SCOPED_TRACE(name);
        ASSERT_NE(entry.buffer.Name(), 0u);
        EXPECT_EQ(BufferInt(entry.buffer.Name(), AL_CHANNELS), name == "theme" ? 2 : 1);
        EXPECT_EQ(BufferInt(entry.buffer.Name(), AL_BITS), 16);
        EXPECT_EQ(BufferInt(entry.buffer.Name(), AL_FREQUENCY), 22050);
        EXPECT_GT(BufferInt(entry.buffer.Name(), AL_SIZE), 1000);
    }
}

TEST_F(NamedSounds, LoadingStopsAtTheFirstBadFile)
{
    using namespace WavBytes;
    struct Case {const char *file; std::string contents; std::size_t loaded_before; std::string message;};
    // Loading walks the table in order and stops at the first failure. A missing or stereo
    // bait.wav fails before any buffer changes; a broken click.wav fails after bait and bug_dies
    // got new buffers, hence `loaded_before` 2.
    for (const Case &c : {
        Case{"bait.wav", "", 0, "Unable to open `{}` for reading."},
        Case{"bait.wav", Riff(Fmt(2, 22050, 16) + Chunk("data", "abcd")), 0,
            "While reading a wav sound from `{}`:\nAt offset 0x18:\nExpected a mono sound, but got stereo."},
        Case{"click.wav", "Not a sound at all.", 2, "While reading a wav sound from `{}`:\nAt offset 0x0:\nExpected \"RIFF\"."},
    })
    {
        TestSupport::TempDir dir;
        CopyEffects(dir);
        std::filesystem::path path = dir.Path() / c.file;
        SCOPED_TRACE(path);
        // Empty `contents` means the file is removed rather than rewritten.
        if (c.contents.empty())
            std::filesystem::remove(path);
        else
            dir.Write(c.file, c.contents);

        std::vector<ALuint> before = BufferNames();
        // The expected message gets the file's path in its {} placeholder.
        EXPECT_EQ(TestSupport::ErrorMessageOf([&] {LoadSounds(dir.Path().string() + "/", 1, Audio::Format::wav);}),
            fmt::format(fmt::runtime(c.message), path.string()));
        std::vector<ALuint> after = BufferNames();
        // Entries loaded before the bad file have new buffer names; the rest keep the names they
        // had.
        for (std::size_t i = 0; i < before.size(); i++)
            EXPECT_EQ(after[i] != before[i], i < c.loaded_before) << effect_names[i];
    }
}

TEST_F(NamedSounds, PlayingAtAPointAndAtTheListener)
{
    LoadSounds(source_dir + "/assets/sounds/", 1, Audio::Format::wav);
    // The listener goes to z = -960 facing +z with up along -y, so screen y grows downward here
    // too; placing it also sets the reference distance of later sources, checked as 960 below.
    SetListener(ivec2(0, 0));
    float position[3], orientation[6];
    alGetListenerfv(AL_POSITION, position);
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_EQ(std::vector<float>(position, position + 3), (std::vector<float>{0, 0, -960}));
    EXPECT_EQ(std::vector<float>(orientation, orientation + 6), (std::vector<float>{0, 0, 1, 0, -1, 0}));

    // Seeded and copied so each case can replay the very draw its play call made.
    RandomGenerator().seed(5);
    std::mt19937 replay = RandomGenerator();
    Audio::Source &first = PlayBait(fvec2(42, 30), 0.5f, 0);
    Audio::Source &second = PlayBait(fvec2(-6, 18), 1.0f, 0.25f);
    Audio::Source &landing = PlayLanding(0.2f, 0);

    ASSERT_EQ(GlobalPlayingSources().size(), 3u);
    EXPECT_EQ(&first, GlobalPlayingSources()[0].get());
    EXPECT_EQ(&second, GlobalPlayingSources()[1].get());
    EXPECT_EQ(&landing, GlobalPlayingSources()[2].get());
    EXPECT_NE(first.Name(), second.Name());

    struct Case {const Audio::Source &source; const SoundEffect &effect; fvec3 position; bool relative; float gain, pitch;};
    for (const Case &c : {
        Case{first, PlayBait, fvec3(42, 30, 0), false, 0.5f, 0},
        Case{second, PlayBait, fvec3(-6, 18, 0), false, 1.0f, 0.25f},
        Case{landing, PlayLanding, fvec3(0, 0, 0), true, 0.2f, 0},
    })
    {
        SCOPED_TRACE(c.source.Name());
        // Rewinds the generator to where it stood before this source's play and redraws its
        // offset, then keeps the advanced state for the next case; each play takes one draw.
        RandomGenerator() = replay;
        float offset = Random::UniformFloat(-c.effect.HalfWidth(), c.effect.HalfWidth());
        replay = RandomGenerator();
        // The pitch is 2 raised to the drawn offset plus the given shift, so the second bait,
        // shifted by 0.25, plays a quarter-octave higher.
        EXPECT_EQ(SourceFloat(c.source, AL_PITCH), float(std::exp2(double(offset) + c.pitch)));
        EXPECT_EQ(SourcePosition(c.source), c.position);
        // The landing effect plays at the listener, so its position is relative, at (0, 0, 0).
        EXPECT_EQ(SourceInt(c.source, AL_SOURCE_RELATIVE), c.relative);
        EXPECT_EQ(SourceFloat(c.source, AL_GAIN), c.gain);
        EXPECT_EQ(SourceFloat(c.source, AL_REFERENCE_DISTANCE), 960.0f);
        EXPECT_EQ(ALuint(SourceInt(c.source, AL_BUFFER)), c.effect.Buffer().Name());
        EXPECT_EQ(SourceInt(c.source, AL_SOURCE_STATE), AL_PLAYING);
    }
    // All three still play, so cleanup removes none.
    EXPECT_EQ(CleanupSources(GlobalPlayingSources()), 0u);
}

TEST_F(NamedSounds, PitchStaysWithinTheHalfWidth)
{
    LoadSounds(source_dir + "/assets/sounds/", 1, Audio::Format::wav);
    RandomGenerator().seed(11);
    for (const SoundEffect *effect : {&PlayClick, &PlayDirtBreaks})
    {
        float w = effect->HalfWidth();
        SCOPED_TRACE(w);
        // Both start outside any reachable pitch, so the first sample sets them.
        float low = 2, high = 0;
        for (int i = 0; i < 300; i++)
        {
            Audio::Source &source = (*effect)(fvec2(0, 0), 1, 0);
            float pitch = SourceFloat(source, AL_PITCH);
            low = std::min(low, pitch);
            high = std::max(high, pitch);
            // The device has room for a limited number of sources.
            alSourceStop(source.Name());
            ASSERT_EQ(CleanupSources(GlobalPlayingSources()), 1u);
        }
        // With the offset in [-w, w], every pitch lies in [2^-w, 2^w]; for the click's 0.03 that
        // is about 0.979 to 1.021.
        EXPECT_GE(low, float(std::exp2(-double(w))));
        EXPECT_LE(high, float(std::exp2(double(w))));
        // Spread over the range, not stuck at one value.
        EXPECT_LT(low, float(std::exp2(-0.8 * w)));
        EXPECT_GT(high, float(std::exp2(0.8 * w)));
    }
}

TEST(SoundEffects, WithoutADeviceStillOneDrawPerPlay)
{
    GlobalPlayingSources().clear();
    RandomGenerator().seed(3);
    // Without a device the source has no name, yet the play still takes exactly one draw, so the
    // generator ends where it would with a device.
    std::mt19937 expected = RandomGenerator();
    expected.discard(1);
    Audio::Source &source = PlayClick(fvec2(1, 2), 1, 0);
    EXPECT_EQ(source.Name(), 0u);
    EXPECT_TRUE(RandomGenerator() == expected);
    EXPECT_EQ(CleanupSources(GlobalPlayingSources()), 1u);
}

// The music starts once per process, so its life runs in a process of its own.
TEST(Music, StartsOnceLoopsAndToggles)
{
    // The scenario prints one line per step of the music's life, and the text below is its whole
    // output.
    auto result = TestSupport::RunScenario("audio_music_life", {"DELVINGER_TEST_DIR=" + source_dir});
    ASSERT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
        "muted before the start: enabled 0, source 0\n"
        "started: source 1, on its buffer 1, channels 2, looping 1, gain 2.5, relative 0, initial, effects playing 0\n"
        "unmuted: enabled 1, playing\n"
        "muted: paused, offset held 1\n"
        "unmuted: playing, from where it paused 1\n"
        "started again: same source 1, same buffer 1, playing\n");
}

TEST(Music, TheMKeyTogglesInTheTickOfItsPress)
{
    MusicEnabled = true; // As the program starts.
    Interface::Window window("Music", ivec2(480, 270), Interface::FullscreenMode::windowed, TestSupport::ProgramWindowSettings());
    window.ProcessEvents({});
    auto key = [](Uint32 type, SDL_Scancode scancode, bool repeat = false)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = scancode;
        e.key.repeat = repeat;
        return e;
    };
    struct Case {const char *name; std::vector<SDL_Event> events; bool enabled_after;};
    // Each case pushes its events, handles them as one tick and checks `MusicEnabled`. Only a
    // fresh press toggles; holding, repeats, release and other keys change nothing. A press and
    // release within one tick still counts.
    for (const Case &c : {
        Case{"M pressed", {key(SDL_KEYDOWN, SDL_SCANCODE_M)}, false},
        Case{"M held", {}, false},
        Case{"M repeating", {key(SDL_KEYDOWN, SDL_SCANCODE_M, true)}, false},
        Case{"M released", {key(SDL_KEYUP, SDL_SCANCODE_M)}, false},
        Case{"another key", {key(SDL_KEYDOWN, SDL_SCANCODE_N)}, false},
        Case{"M pressed and released in one tick", {key(SDL_KEYDOWN, SDL_SCANCODE_M), key(SDL_KEYUP, SDL_SCANCODE_M)}, true},
    })
    {
        SCOPED_TRACE(c.name);
        // `SDL_PushEvent` returns 1 once the event is queued.
        for (SDL_Event e : c.events)
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        window.ProcessEvents({});
        HandleMusicKey();
        EXPECT_EQ(MusicEnabled, c.enabled_after);
    }
}

TEST(Music, BadThemeFailsOnceAndStaysUnstarted)
{
    struct Case {const char *theme; std::string err;};
    // Each case runs in its own process, since the music starts once per process; a missing theme
    // and a mono theme both end with status 2 and their message.
    for (const Case &c : {
        Case{nullptr, "Unable to open `assets/theme.ogg` for reading."},
        Case{"/tests/audio/data/mono.ogg", "While reading a vorbis sound from `assets/theme.ogg`:\nExpected a stereo sound, but got mono."},
    })
    {
        SCOPED_TRACE(c.err);
        TestSupport::TempDir dir;
        // A null theme leaves the folder empty, so the file is missing.
        if (c.theme)
        {
            std::filesystem::create_directories(dir.Path() / "assets");
            std::filesystem::copy_file(source_dir + c.theme, dir.Path() / "assets/theme.ogg");
        }
        auto result = TestSupport::RunScenario("audio_start_music", {"DELVINGER_TEST_DIR=" + dir.Path().string()});
        ASSERT_FALSE(result.timed_out);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(SoundEffects, PlaybackReachesTheOutput)
{
    // OpenAL Soft's wave backend writes what it mixes to a file: 16-bit stereo here, undithered so silence is 0.
    struct Case {bool play; bool audible;};
    for (const Case &c : {Case{true, true}, Case{false, false}})
    {
        SCOPED_TRACE(c.play ? "an effect played" : "nothing played");
        TestSupport::TempDir dir;
        std::filesystem::path output = dir.Path() / "out.wav";
        // Routes OpenAL Soft's mixing to the wave backend and a file in the temporary folder, in
        // the sample format the loop below decodes.
        std::filesystem::path config = dir.Write("alsoft.conf", "[general]\ndrivers=wave\nfrequency=22050\nchannels=stereo\n"
            "sample-type=int16\ndither=false\n[wave]\nfile=" + output.string() + "\n");
        auto result = TestSupport::RunScenario("audio_playback", {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + config.string(),
            "DELVINGER_TEST_DIR=" + source_dir + "/assets/sounds/", std::string("DELVINGER_TEST_PLAY=") + (c.play ? "1" : "0")});
        ASSERT_FALSE(result.timed_out);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 0) << result.err;

        std::string written = TestSupport::ReadWholeFile(output);
        // Samples begin 8 bytes past the "data" tag, after the chunk's 4-byte size field; each
        // takes two bytes.
        std::size_t data = written.find("data");
        ASSERT_NE(data, std::string::npos);
        std::size_t samples = (written.size() - data - 8) / 2, loud = 0;
        int peak = 0;
        for (std::size_t i = 0; i < samples; i++)
        {
            const char *bytes = written.data() + data + 8 + 2 * i;
            // Low byte first, read as a signed 16-bit value, then its magnitude.
            int sample = std::abs(int(std::int16_t(std::uint8_t(bytes[0]) | std::uint8_t(bytes[1]) << 8)));
            peak = std::max(peak, sample);
            loud += sample > 1000;
        }
        EXPECT_GT(samples, 22050u) << "the output covers the whole effect";
        // A played effect must reach a high peak and keep thousands of samples above 1000, so a
        // few stray loud samples alone do not pass.
        if (c.audible)
        {
            EXPECT_GT(peak, 8000);
            EXPECT_GT(loud, 4000u);
        }
        else
        {
            EXPECT_EQ(peak, 0);
        }
    }
}
