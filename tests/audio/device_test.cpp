/*
 * Checks the audio layer's context, object names, buffers and sources against what OpenAL reports
 * back through `AlValues`. Fixture tests get a device from `AudioTest::WithDevice`; plain `TEST`
 * cases run with no context, to show what the layer does then. The missing-device case runs as a
 * scenario in a child process and is judged by its exit status and error output.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "audio/buffer.h"
#include "audio/context.h"
#include "audio/playing_sources.h"
#include "foundation/str.h"
#include "tests/audio/al_values.h"
#include "tests/audio/device_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/error_message.h"

using namespace AlValues;

namespace
{
    // A fixture of its own, so these tests report under the name AudioDevice.
    struct AudioDevice : AudioTest::WithDevice {};

    // All `bytes` bytes share one fill value, and the count need not fill whole frames, which the
    // upload cases rely on.
    Audio::Sound MakeSound(int channels, int bits, std::size_t bytes, int rate = 22050)
    {
        Audio::Sound sound;
        sound.pcm.assign(bytes, 0x80);
        sound.channels = channels;
        sound.bits_per_sample = bits;
        sound.sample_rate = rate;
        return sound;
    }

    // Every name handed to `RecordDelete`, in call order; it lives at namespace scope, so a test
    // clears it before use.
    std::vector<ALuint> deleted_names;
    // The deleter of `RecordedName`: it records names instead of deleting OpenAL objects, which
    // lets the test see what a destroyed name gives back.
    void RecordDelete(ALsizei count, const ALuint *names)
    {
        deleted_names.insert(deleted_names.end(), names, names + count);
    }
    using RecordedName = Audio::ObjectName<RecordDelete>;
}

TEST(AudioContext, OneAtATimeAndAttributesReachTheDevice)
{
    Audio::Context::Attributes attributes = {{ALC_FREQUENCY, 22050}};
    {
        Audio::Context context(attributes);
        EXPECT_TRUE(Audio::Context::Exists());
        // The constructor changed the caller's list: it now ends with the {0, 0} terminator.
        EXPECT_EQ(attributes, (Audio::Context::Attributes{{ALC_FREQUENCY, 22050}, {0, 0}}));
        ALCint frequency = 0;
        alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_FREQUENCY, 1, &frequency);
        EXPECT_EQ(frequency, 22050);

        Audio::Context::Attributes none;
        // A second context while one lives is an error; the checks after it show the failed
        // constructor left its empty list and the live context alone.
        EXPECT_EQ(TestSupport::ErrorMessageOf([&] {Audio::Context second(none);}), "Attempt to create multiple OpenAL contexts.");
        EXPECT_TRUE(none.empty());
        EXPECT_TRUE(Audio::Context::Exists());
    }
    EXPECT_FALSE(Audio::Context::Exists());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);

    Audio::Context::Attributes none;
    Audio::Context again(none);
    EXPECT_TRUE(Audio::Context::Exists());
    // An empty list stays empty, unlike a non-empty one, which gains the terminator.
    EXPECT_TRUE(none.empty());
}

TEST(AudioContext, MissingDevice)
{
    // The driver variable names a backend that does not exist, so no device opens and the scenario
    // exits with status 2.
    auto result = TestSupport::RunScenario("audio_context_error", {"ALSOFT_DRIVERS=nosuchbackend"});
    ASSERT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "Unable to create an OpenAL device.");
}

TEST(AudioObjectName, MovesSwapAndDeletesOnlyWhileAContextLives)
{
    // Cleared because the recorder outlives each run of the test.
    deleted_names.clear();
    {
        RecordedName a(5), b(7);
        // Move assignment swaps names: a ends with 7 and b with 5; move construction below leaves
        // its source at 0.
        b = std::move(a);
        EXPECT_EQ(a.Get(), 7u);
        EXPECT_EQ(b.Get(), 5u);
        RecordedName c(std::move(b));
        EXPECT_EQ(b.Get(), 0u);
        EXPECT_EQ(c.Get(), 5u);
    }
    EXPECT_TRUE(deleted_names.empty()) << "no context lives, so the names are gone already";

    Audio::Context::Attributes none;
    Audio::Context context(none);
    {
        RecordedName a(5), b(7), empty;
        b = std::move(a);
    }
    // Destroyed in reverse order: b holds 5, a holds 7; a name of 0 is never deleted.
    EXPECT_EQ(deleted_names, (std::vector<ALuint>{5, 7}));
}

TEST_F(AudioDevice, UploadsWholeFramesInTheSoundsFormat)
{
    // `size` is the byte count OpenAL should report once any part frame is dropped. Stereo 16-bit
    // frames are 4 bytes, so 10 bytes upload as 8; mono 16-bit keeps 6 of 7; stereo 8-bit keeps 4
    // of 5; mono 8-bit keeps all 5. An empty sound still gets a named buffer, of size 0.
    struct Case {int channels, bits; std::size_t bytes; ALint size;};
    for (const Case &c : {
        Case{2, 16, 10, 8},
        Case{1, 16, 7, 6},
        Case{2, 8, 5, 4},
        Case{1, 8, 5, 5},
        Case{1, 8, 0, 0},
    })
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits, " << c.bytes << " bytes");
        Audio::Buffer buffer(MakeSound(c.channels, c.bits, c.bytes, 11025));
        ASSERT_NE(buffer.Name(), 0u);
        EXPECT_EQ(BufferInt(buffer.Name(), AL_SIZE), c.size);
        EXPECT_EQ(BufferInt(buffer.Name(), AL_CHANNELS), c.channels);
        EXPECT_EQ(BufferInt(buffer.Name(), AL_BITS), c.bits);
        EXPECT_EQ(BufferInt(buffer.Name(), AL_FREQUENCY), 11025);
    }
}

TEST_F(AudioDevice, MovingKeepsEveryNameOwnedOnce)
{
    Audio::Buffer kept(MakeSound(1, 8, 4));
    ALuint kept_name = kept.Name(), replaced_name = 0;
    {
        Audio::Buffer replaced(MakeSound(1, 8, 4));
        replaced_name = replaced.Name();
        // Because assignment swaps, `replaced` leaves its scope holding kept's first name and
        // deletes it; only the moved-in name still exists.
        kept = std::move(replaced);
    }
    EXPECT_EQ(kept.Name(), replaced_name);
    EXPECT_TRUE(alIsBuffer(replaced_name));
    EXPECT_FALSE(alIsBuffer(kept_name));
}

TEST(AudioBuffer, ByteCountsOpenALCannotTake)
{
    constexpr std::size_t int_max = std::numeric_limits<int>::max();
    struct Case {std::size_t bytes; int frame; ALsizei whole;};
    for (const Case &c : {
        // Counts are rounded down to whole frames before the int limit is checked. For example,
        // int_max bytes in 4-byte frames round to int_max - 3, which fits, while int_max + 4 in
        // 4-byte frames round to int_max + 1, which does not; 3 bytes in 4-byte frames give 0.
        Case{10, 4, 8},
        Case{3, 4, 0},
        Case{int_max, 1, ALsizei(int_max)},
        Case{int_max + 1, 2, -1},
        Case{int_max + 4, 4, -1},
        Case{int_max, 4, ALsizei(int_max - 3)},
        Case{std::size_t(1) << 40, 4, -1},
    })
    {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes in frames of " << c.frame);
        // A negative `whole` marks a case that must raise an error; its message quotes the count
        // already rounded down.
        if (c.whole >= 0)
            EXPECT_EQ(Audio::WholeFrameBytes(c.bytes, c.frame), c.whole);
        else
            EXPECT_EQ(TestSupport::ErrorMessageOf([&] {(void)Audio::WholeFrameBytes(c.bytes, c.frame);}),
                Str("The sound is too long for an audio buffer: ", c.bytes / c.frame * c.frame, " bytes."));
    }
}

TEST(AudioBuffer, NoContextNoBuffer)
{
    // Unlike a source, a buffer with no context is an error rather than an empty object.
    EXPECT_EQ(TestSupport::ErrorMessageOf([] {Audio::Buffer buffer(MakeSound(1, 8, 4));}), "Unable to create an audio buffer.");
}

TEST_F(AudioDevice, SourcesTakeTheDefaultsOfTheirMoment)
{
    Audio::Buffer buffer(MakeSound(1, 16, 200));
    Audio::Source before(buffer);
    ASSERT_NE(before.Name(), 0u);
    ALint attached = 0;
    alGetSourcei(before.Name(), AL_BUFFER, &attached);
    EXPECT_EQ(ALuint(attached), buffer.Name());
    EXPECT_EQ(SourceFloat(before, AL_REFERENCE_DISTANCE), 1.0f);
    EXPECT_EQ(SourceFloat(before, AL_ROLLOFF_FACTOR), 1.0f);
    EXPECT_EQ(SourceFloat(before, AL_MAX_DISTANCE), std::numeric_limits<float>::infinity());

    // A source copies `SourceDefaults` when it is made, so this change reaches only `after`;
    // restoring it at once keeps later sources at the default.
    float saved = Audio::SourceDefaults::reference_distance;
    Audio::SourceDefaults::reference_distance = 960;
    Audio::Source after(buffer);
    Audio::SourceDefaults::reference_distance = saved;
    EXPECT_EQ(SourceFloat(after, AL_REFERENCE_DISTANCE), 960.0f);
    EXPECT_EQ(SourceFloat(before, AL_REFERENCE_DISTANCE), 1.0f);
}

TEST(AudioSource, WithoutANameEverythingIsSkipped)
{
    // Without a context OpenAL generates no name, which is not an error.
    Audio::Buffer no_buffer;
    Audio::Source source(no_buffer);
    EXPECT_EQ(source.Name(), 0u);
    source.SetGain(0.5f);
    source.Play();
    EXPECT_FALSE(source.IsActive());

    PlayingSources list;
    // `CreateSource` lists even a source without a name, and `CleanupSources` then removes it as
    // inactive and counts it.
    auto kept = CreateSource(list, no_buffer);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(CleanupSources(list), 1u);
    EXPECT_TRUE(list.empty());
}

TEST_F(AudioDevice, CleanupKeepsPlayingAndPausedSourcesInOrder)
{
    Audio::Buffer buffer(MakeSound(1, 16, 22050 * 2));
    PlayingSources list;
    EXPECT_EQ(CleanupSources(list), 0u);

    auto never_played = CreateSource(list, buffer);
    auto paused = CreateSource(list, buffer);
    auto stopped = CreateSource(list, buffer);
    auto playing = CreateSource(list, buffer);
    // A default source has no name and so counts as inactive, like `never_played` and `stopped`.
    list.push_back(std::make_shared<Audio::Source>());
    // One reference in the list and one local.
    EXPECT_EQ(playing.use_count(), 2);
    paused->Play();
    paused->Pause();
    stopped->Play();
    alSourceStop(stopped->Name());
    playing->SetLooping(true);
    playing->Play();
    EXPECT_EQ(SourceInt(*paused, AL_SOURCE_STATE), AL_PAUSED);
    ALuint playing_name = playing->Name();
    // From here the list is the only owner of the playing source.
    playing.reset();

    // Removed: the never-played, stopped and default sources; kept, in their order: the paused
    // source, then the playing one.
    EXPECT_EQ(CleanupSources(list), 3u);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], paused);
    EXPECT_EQ(list[1]->Name(), playing_name) << "the list alone keeps a playing source alive";
    EXPECT_EQ(SourceInt(*list[1], AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(CleanupSources(list), 0u);

    // Playing and then stopping moves the paused source to stopped, so the next cleanup drops it.
    paused->Play();
    alSourceStop(paused->Name());
    alSourceStop(playing_name);
    EXPECT_EQ(CleanupSources(list), 2u);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(alIsSource(paused->Name())) << "the caller's reference still holds it";
    // The list held the last reference to this source, so removing it deleted the OpenAL source.
    EXPECT_FALSE(alIsSource(playing_name));
}
