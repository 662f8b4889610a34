/*
 * Checks Audio::Sound decoding of WAV and Ogg Vorbis sounds, both when it succeeds and when it
 * fails. WAV input is assembled byte by byte with WavBytes and served from memory by NamedInput.
 * Vorbis input comes from files under tests/audio/data, found through DataPath. Successful cases
 * compare the PCM bytes, the rate, the channel count and the resolution. Refused cases compare the
 * whole error message, whose first line names the format and the stream. The last test cuts real
 * files at every length and flips every third byte, and requires either a clean decode or that
 * same first line.
 */
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "audio/sound.h"
#include "foundation/input_stream.h"
#include "tests/audio/wav_bytes.h"
#include "tests/support/error_message.h"
#include "tests/support/temp_dir.h"

using namespace std::string_literals;
using namespace WavBytes;

namespace
{
    // A stream named like a file, served from memory through the segment cache the loaders use.
    Stream::Input NamedInput(const std::string &name, std::string bytes)
    {
        // The read callback captures the shared pointer, so the bytes outlive this function for as
        // long as the stream keeps the callback.
        auto shared = std::make_shared<std::string>(std::move(bytes));
        // The callback copies exactly the requested range, so it relies on the stream asking only
        // for ranges inside the size passed here.
        return Stream::Input(name, shared->size(), [shared](Stream::Input &, std::uint64_t offset, std::uint64_t size, std::uint8_t *dest)
            {std::memcpy(dest, shared->data() + offset, size);}, Stream::capacity_t(16));
    }

    std::string DataPath(const std::string &name)
    {
        // DELVINGER_SOURCE_DIR is a macro, so the data files are found from the source tree and
        // not from the working directory.
        return std::string(DELVINGER_SOURCE_DIR) + "/tests/audio/data/" + name;
    }
}

TEST(WavDecoding, AcceptedFiles)
{
    // bytes is the whole file; pcm, rate, channels and bits are what the decoder must report for
    // it.
    struct Case {const char *name; std::string bytes; std::string pcm; int rate, channels, bits;};
    // Four little-endian 16-bit samples, 1, 32767, -32768 and 2: two stereo frames that include
    // both extremes.
    const std::string pcm16 = "\x01\x00\xFF\x7F\x00\x80\x02\x00"s;
    // In the odd RIFF size case, the format chunk takes 24 bytes and the padded 3-byte data chunk
    // takes 12, so the true size is 4 + 36 = 40; the 39 given leaves out the pad byte, which still
    // follows.
    for (const Case &c : {
        // Chunk pads each 3-byte body with a zero byte, but the expected PCM has no padding, so
        // the decoder must skip that byte as well as the unknown LIST chunk.
        Case{"8-bit mono, odd data and an odd unknown chunk", Riff(Fmt(1, 8000, 8) + Chunk("LIST", "abc") + Chunk("data", "\x10\x80\xF0")), "\x10\x80\xF0", 8000, 1, 8},
        Case{"16-bit stereo, extended format chunk, chunk after the data", Riff(Fmt(2, 44100, 16, 1, U16(0)) + Chunk("data", pcm16) + Chunk("junk", "12345")), pcm16, 44100, 2, 16},
        // The RIFF size may leave out the last chunk's padding byte, which must follow all the same.
        Case{"odd RIFF size", Riff(Fmt(1, 8000, 8) + Chunk("data", "abc"), 39), "abc", 8000, 1, 8},
        Case{"empty data", Riff(Fmt(1, 22050, 16) + Chunk("data", "")), "", 22050, 1, 16},
    })
    {
        SCOPED_TRACE(c.name);
        Stream::Input input = NamedInput("sound.wav", c.bytes);
        // The last argument is 16, yet the 8-bit cases expect 8 bits back: for WAV the resolution
        // comes from the format chunk.
        Audio::Sound sound(Audio::Format::wav, std::nullopt, input, 16);
        EXPECT_EQ(std::string(sound.pcm.begin(), sound.pcm.end()), c.pcm);
        EXPECT_EQ(sound.sample_rate, c.rate);
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.bits_per_sample, c.bits);
        // The decoder must read to the very end, through trailing chunks and padding, rather than
        // stop after the data chunk.
        EXPECT_EQ(input.Position(), input.Size());
    }
}

TEST(WavDecoding, RefusedFilesNameTheFaultAndItsOffset)
{
    // An empty expected_channels accepts any channel count; a value makes the decoder refuse the
    // other count.
    struct Case {const char *name; std::string bytes; std::optional<int> expected_channels; std::string message;};
    // mono8 and stereo16 are 24-byte format chunks starting at 0xC, so a chunk after them starts
    // at 0x24; data4 is 12 bytes long.
    const std::string mono8 = Fmt(1, 8000, 8), stereo16 = Fmt(2, 8000, 16), data4 = Chunk("data", "abcd");
    for (const Case &c : {
        // A wrong literal is reported where it starts (0x0 for RIFF, 0x8 for WAVE). A bad field is
        // reported just past itself: the tag ends at 0x16, channels at 0x18, the rate at 0x1C and
        // the bits at 0x24. A bad chunk is reported just past its 8-byte header, so a repeated
        // data chunk at 0x30 gives 0x38.
        Case{"not RIFF", "RIFX" + U32(4) + "WAVE", {}, "At offset 0x0:\nExpected \"RIFF\"."},
        Case{"junk after the RIFF chunk", Riff(mono8 + data4) + "junk", {}, "At offset 0x8:\nIncorrect size specified in the RIFF header."},
        Case{"odd RIFF size without its padding byte", Riff(mono8 + Chunk("data", "abc"), 39).substr(0, 47), {}, "At offset 0x8:\nIncorrect size specified in the RIFF header."},
        Case{"not WAVE", "RIFF" + U32(4) + "AVI ", {}, "At offset 0x8:\nExpected \"WAVE\"."},
        Case{"nothing after WAVE", Riff(""), {}, "The data chunk is missing."},
        Case{"no data chunk", Riff(mono8 + Chunk("LIST", "ab")), {}, "The data chunk is missing."},
        Case{"chunk header cut short", Riff("fmt \x10\x00"s), {}, "At offset 0x10:\nUnexpected end of input."},
        Case{"chunk longer than the file", Riff(mono8 + Chunk("data", "abcd", 100)), {}, "At offset 0x2C:\nChunk size is too large."},
        Case{"floating point, wrong length too", Riff(Chunk("fmt ", U16(3) + std::string(18, '\0'))), {}, "At offset 0x16:\nCompressed files are not supported."},
        Case{"format chunk of 20 bytes", Riff(Chunk("fmt ", U16(1) + std::string(18, '\0'))), {}, "At offset 0x16:\nInvalid format chunk size."},
        Case{"non-zero extension size", Riff(Fmt(1, 8000, 8, 1, U16(2)) + data4), {}, "At offset 0x24:\nExpected \"\\0\\0\"."},
        Case{"no channels", Riff(Fmt(0, 8000, 8) + data4), {}, "At offset 0x18:\nOnly mono and stereo sound is supported."},
        Case{"three channels", Riff(Fmt(3, 8000, 8) + data4), {}, "At offset 0x18:\nOnly mono and stereo sound is supported."},
        Case{"stereo where mono is expected, checked before the rate", Riff(Fmt(2, 0, 8) + data4), 1, "At offset 0x18:\nExpected a mono sound, but got stereo."},
        Case{"mono where stereo is expected", Riff(mono8 + data4), 2, "At offset 0x18:\nExpected a stereo sound, but got mono."},
        Case{"zero sample rate", Riff(Fmt(1, 0, 8) + data4), {}, "At offset 0x1C:\nInvalid sample rate."},
        Case{"negative sample rate", Riff(Fmt(1, -5, 8) + data4), {}, "At offset 0x1C:\nInvalid sample rate."},
        Case{"24 bits", Riff(Fmt(1, 8000, 24) + data4), {}, "At offset 0x24:\nUnsupported resolution, expected 8 or 16 bits per sample."},
        Case{"repeated format chunk", Riff(mono8 + mono8 + data4), {}, "At offset 0x2C:\nA repeated format chunk."},
        Case{"format chunk after the data", Riff(mono8 + data4 + mono8), {}, "At offset 0x38:\nA repeated format chunk."},
        Case{"data before the format", Riff(data4 + mono8), {}, "At offset 0x14:\nNo format chunk found before a data chunk."},
        Case{"repeated data chunk", Riff(mono8 + data4 + data4), {}, "At offset 0x38:\nA repeated data chunk."},
        Case{"16-bit stereo data of 6 bytes", Riff(stereo16 + Chunk("data", "abcdef")), {}, "At offset 0x2C:\nData size is not a multiple of block size."},
    })
    {
        SCOPED_TRACE(c.name);
        Stream::Input input = NamedInput("sound.wav", c.bytes);
        // ErrorMessageOf yields the message of whatever the lambda throws, and each expected
        // message here begins with the format and the stream's name.
        EXPECT_EQ(TestSupport::ErrorMessageOf([&] {Audio::Sound sound(Audio::Format::wav, c.expected_channels, input, 16);}),
            "While reading a wav sound from `sound.wav`:\n" + c.message);
    }
}

TEST(WavDecoding, KeepsTheCallersPrefixSettings)
{
    // Riff("") is only the 12-byte header. Decoding it from offset 0 fails with no offset in the
    // message, while from offset 4 the bytes there are not "RIFF".
    Stream::Input input = NamedInput("sound.wav", Riff(""));
    // These flags ask for the stream's name and location in error prefixes, and the decoder must
    // not override them.
    input.SetPrefixFlags(Stream::PrefixFlags::name | Stream::PrefixFlags::location);
    EXPECT_EQ(TestSupport::ErrorMessageOf([&] {Audio::Sound sound(Audio::Format::wav, {}, input, 16);}),
        "While reading a wav sound from `sound.wav`:\nThe data chunk is missing.");
    // Decoding starts at the stream's current position, and the flags set before the first failed
    // decode still apply to this one.
    input.Seek(4);
    EXPECT_EQ(TestSupport::ErrorMessageOf([&] {Audio::Sound sound(Audio::Format::wav, {}, input, 16);}),
        "While reading a wav sound from `sound.wav`:\nIn an input stream bound to `sound.wav`, at offset 0x4:\nExpected \"RIFF\".");
}

TEST(VorbisDecoding, Files)
{
    // bits is the requested output resolution, and bytes is the expected size of pcm.
    struct Case {const char *file; std::optional<int> expected_channels; int bits; std::size_t bytes; int rate, channels;};
    for (const Case &c : {
        // mono.ogg gives 10000 bytes at 16 bits and 5000 at 8 bits, the same 5000 samples;
        // stereo.ogg's 16000 bytes are 4000 frames of two 2-byte samples.
        Case{"mono.ogg", 1, 16, 10000, 22050, 1},
        Case{"mono.ogg", {}, 8, 5000, 22050, 1},
        Case{"stereo.ogg", 2, 16, 16000, 44100, 2},
        Case{"empty.ogg", 1, 16, 0, 22050, 1},
    })
    {
        SCOPED_TRACE(testing::Message() << c.file << ", " << c.bits << " bits");
        // A stream on the real file, so its name in error messages is the full path.
        Stream::Input input(DataPath(c.file), Stream::capacity_t(512));
        Audio::Sound sound(Audio::Format::ogg, c.expected_channels, input, c.bits);
        EXPECT_EQ(sound.pcm.size(), c.bytes);
        EXPECT_EQ(sound.sample_rate, c.rate);
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.bits_per_sample, c.bits);
        // An empty sound has no middle section to scan.
        if (c.bytes == 0)
            continue;
        // A 440 Hz tone at half scale: loud in the middle of the sound, centred on silence (128 for 8 bits).
        int silence = c.bits == 8 ? 128 : 0, peak = 0;
        // Scans from a quarter to half of the data, one sample per step. With 10000 bytes at 16
        // bits, that is i = 2500, 2502, ..., 4998; for stereo, the steps alternate between
        // channels.
        for (std::size_t i = c.bytes / 4; i < c.bytes / 2; i += c.bits / 8)
        {
            // 16-bit samples are little-endian, low byte first, and the int16_t cast makes values
            // of 0x8000 and above negative.
            int sample = c.bits == 8 ? sound.pcm[i] : std::int16_t(sound.pcm[i] | sound.pcm[i + 1] << 8);
            peak = std::max(peak, std::abs(sample - silence));
        }
        int full_scale = c.bits == 8 ? 128 : 32768;
        // Half scale within 5%: for example, a 16-bit peak of 16384 gives 16384 / 32768 = 0.5.
        EXPECT_NEAR(double(peak) / full_scale, 0.5, 0.05);
    }
}

TEST(VorbisDecoding, RefusedFiles)
{
    struct Case {const char *file; std::optional<int> expected_channels; std::string message;};
    for (const Case &c : {
        Case{"stereo.ogg", 1, "Expected a mono sound, but got stereo."},
        Case{"mono.ogg", 2, "Expected a stereo sound, but got mono."},
        Case{"chained_rate.ogg", {}, "Sampling rate has changed in the middle of the file."},
        Case{"chained_channels.ogg", {}, "Channel count has changed in the middle of the file."},
        // Its last page claims 2^40 + 2^30 samples: nothing that large is allocated, and the data run out.
        Case{"claims_too_much.ogg", {}, "Unexpected end of file."},
        // Its links' lengths add up to a negative total.
        Case{"claims_negative.ogg", {}, "Unable to determine the file length."},
    })
    {
        SCOPED_TRACE(c.file);
        Stream::Input input(DataPath(c.file), Stream::capacity_t(512));
        // The stream's name is the full path, so the expected prefix is built with DataPath too.
        EXPECT_EQ(TestSupport::ErrorMessageOf([&] {Audio::Sound sound(Audio::Format::ogg, c.expected_channels, input, 16);}),
            "While reading a vorbis sound from `" + DataPath(c.file) + "`:\n" + c.message);
    }

    // Input that is not Ogg at all gets its own message, distinct from the read failure below.
    Stream::Input text = NamedInput("notes.txt", "These are not the sounds you are looking for.\n");
    EXPECT_EQ(TestSupport::ErrorMessageOf([&] {Audio::Sound sound(Audio::Format::ogg, {}, text, 16);}),
        "While reading a vorbis sound from `notes.txt`:\nThis is not a vorbis sound.");

    // A chained file whose second link lost the page after its first (a changed byte breaks the page's checksum):
    // the decoder cannot open it. libvorbisfile leaks on this path by itself (see tests/support/lsan.supp).
    std::string chained = TestSupport::ReadWholeFile(DataPath("chained_rate.ogg"));
    // "OggS" with version 0 and header type 2 marks a page that begins a logical stream; searching
    // from 1 skips the file's own first page, so this finds the second link.
    std::size_t second_link = chained.find("OggS\0\2"s, 1);
    // The next page after that first page of the second link, which is the page to damage.
    std::size_t second_page = chained.find("OggS", second_link + 1);
    ASSERT_NE(second_page, std::string::npos);
    // XOR with the non-zero 0x5A always changes the byte, whatever it held.
    chained[second_page + 40] = char(chained[second_page + 40] ^ 0x5A);
    Stream::Input damaged = NamedInput("damaged", chained);
    EXPECT_EQ(TestSupport::ErrorMessageOf([&] {Audio::Sound sound(Audio::Format::ogg, {}, damaged, 16);}),
        "While reading a vorbis sound from `damaged`:\nUnable to read data from the stream.");
}

TEST(SoundDecoding, CutAndDamagedFilesFailCleanly)
{
    // A cut Ogg file may still decode, up to its last whole page; a cut WAV file never matches its RIFF size.
    struct Case {Audio::Format format; const char *path; const char *sentence; bool cut_decodes;};
    for (const Case &c : {
        // cut_decodes lets a cut Ogg file succeed, while every cut WAV file must fail with the
        // sentence.
        Case{Audio::Format::ogg, "/tests/audio/data/stereo.ogg", "While reading a vorbis sound from `damaged`:\n", true},
        Case{Audio::Format::wav, "/assets/sounds/click.wav", "While reading a wav sound from `damaged`:\n", false},
    })
    {
        SCOPED_TRACE(c.path);
        auto file = Stream::ReadOnlyData::File(DELVINGER_SOURCE_DIR + std::string(c.path));
        const std::string whole(file.Begin(), file.End());
        auto decode = [&](const std::string &bytes)
        {
            Stream::Input input = NamedInput("damaged", bytes);
            return TestSupport::ErrorMessageOf([&] {Audio::Sound sound(c.format, {}, input, 16);});
        };
        // The whole file must decode cleanly, or the failures below could come from the file
        // rather than from the cut.
        ASSERT_EQ(decode(whole), "(no error)");
        // Every length from 0 to one byte short of the file, so the empty input is tested as well.
        for (std::size_t length = 0; length < whole.size(); length++)
        {
            std::string message = decode(whole.substr(0, length));
            // rfind with position 0 checks that the message starts with the sentence.
            EXPECT_TRUE((c.cut_decodes && message == "(no error)") || message.rfind(c.sentence, 0) == 0)
                << "cut to " << length << " bytes: " << message;
        }
        for (std::size_t at = 0; at < whole.size(); at += 3)
        {
            std::string damaged = whole;
            damaged[at] = char(damaged[at] ^ 0x5A);
            std::string message = decode(damaged);
            // Unlike a cut, a flipped byte may still decode in either format, for instance inside
            // WAV sample data, so no error is accepted for both formats.
            EXPECT_TRUE(message == "(no error)" || message.rfind(c.sentence, 0) == 0) << "byte " << at << " changed: " << message;
        }
    }
}
