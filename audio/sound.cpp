/*
 * Decodes WAV or Ogg Vorbis data from a Stream::Input into a Sound's PCM samples. The constructor
 * picks the reader by format and wraps any std::exception with the format and the stream name. WAV
 * is parsed chunk by chunk with size and order checks. Vorbis goes through libvorbisfile, whose
 * read, seek and tell callbacks work on the stream and turn exceptions into error codes. Both
 * readers check the channel count as soon as it is known.
 */
#include "audio/sound.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <string_view>

// Only the callbacks given here are used, not the library's stdio ones.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "foundation/error.h"
#include "foundation/input_stream.h"

namespace Audio
{
    namespace
    {
        // Any count but 1 reads as stereo; found counts are limited to 1 or 2 before they get
        // here.
        const char *ChannelWord(int channels)
        {
            return channels == 1 ? "mono" : "stereo";
        }

        void CheckChannels(std::optional<int> expected, int found, Stream::Input &input)
        {
            if (expected && *expected != found)
                Error(fmt::format("{}Expected a {} sound, but got {}.", input.GetExceptionPrefix(), ChannelWord(*expected), ChannelWord(found)));
        }

        // Moves past `count` bytes, with the end-of-input error when fewer remain.
        void Skip(Stream::Input &input, std::uint64_t count)
        {
            input.NeedBytes(count);
            input.Seek(count, Stream::Input::SeekMode::relative);
        }

        void ReadWav(Sound &sound, std::optional<int> expected_channels, Stream::Input &input)
        {
            // Set only where the caller chose nothing, so a caller's own style and flags stand.
            if (!input.GetLocationStyle())
                input.SetLocationStyle(Stream::LocationStyle::offset);
            if (!input.GetPrefixFlags())
                input.SetPrefixFlags(Stream::PrefixFlags::location);

            auto fail = [&](const char *message) {Error(input.GetExceptionPrefix(), message);};
            auto remaining = [&] {return input.Size() - input.Position();};

            input.Expect("RIFF");
            // Kept in 64 bits so adding the pad byte cannot overflow; e.g. a size of 37 needs 38
            // bytes after it, WAVE included.
            std::uint64_t riff_size = input.ReadLittleEndian<std::uint32_t>();
            // The file ends exactly where the RIFF chunk does, padding byte included.
            if (remaining() != riff_size + riff_size % 2)
                fail("Incorrect size specified in the RIFF header.");
            input.Expect("WAVE");

            // Each chunk is a four-byte id, a 32-bit little-endian length, the body, and a pad
            // byte when the length is odd; unknown ids are skipped.
            bool have_format = false, have_data = false;
            while (remaining() > 0)
            {
                char id_bytes[4];
                input.ReadBytes(id_bytes, 4);
                std::string_view id(id_bytes, 4);
                std::uint32_t length = input.ReadLittleEndian<std::uint32_t>();
                // Checked before any body is read, so no chunk reaches past the end of the input.
                if (length > remaining())
                    fail("Chunk size is too large.");

                if (id == "fmt ")
                {
                    if (have_format)
                        fail("A repeated format chunk.");
                    // The tag comes first, so compressed files get their own message before the
                    // length test; 1 is integer PCM.
                    if (input.ReadLittleEndian<std::uint16_t>() != 1)
                        fail("Compressed files are not supported.");
                    // 16 bytes is the plain PCM body; 18 adds a two-byte extension size, which
                    // must then be zero.
                    if (length != 16 && length != 18)
                        fail("Invalid format chunk size.");
                    std::uint16_t channels = input.ReadLittleEndian<std::uint16_t>();
                    if (channels == 0 || channels > 2)
                        fail("Only mono and stereo sound is supported.");
                    sound.channels = channels;
                    CheckChannels(expected_channels, channels, input);
                    // Read as signed, so a stored rate above 2^31 - 1 arrives negative and is
                    // refused.
                    sound.sample_rate = input.ReadLittleEndian<std::int32_t>();
                    if (sound.sample_rate < 1)
                        fail("Invalid sample rate.");
                    Skip(input, 6); // Byte rate and block alignment follow from the rest.
                    std::uint16_t bits = input.ReadLittleEndian<std::uint16_t>();
                    if (bits != 8 && bits != 16)
                        fail("Unsupported resolution, expected 8 or 16 bits per sample.");
                    sound.bits_per_sample = bits;
                    if (length == 18)
                        input.Expect(std::string_view("\0\0", 2));
                    have_format = true;
                }
                else if (id == "data")
                {
                    if (!have_format)
                        fail("No format chunk found before a data chunk.");
                    if (have_data)
                        fail("A repeated data chunk.");
                    // Bytes per frame come from the format chunk read earlier; with 16-bit stereo
                    // it is 4, so a 1002-byte chunk fails and 1000 passes.
                    int block_size = (sound.bits_per_sample == 16 ? 2 : 1) * sound.channels;
                    if (length % block_size != 0)
                        fail("Data size is not a multiple of block size.");
                    sound.pcm.resize(length);
                    input.ReadBytes(sound.pcm.data(), length);
                    have_data = true;
                }
                else
                {
                    Skip(input, length);
                }

                // The pad follows every odd chunk, known or skipped, so the next chunk's id is
                // read from the right place.
                if (length % 2 != 0)
                    Skip(input, 1);
            }

            // Other chunks may come in any order, but the file must hold exactly one data chunk
            // after the format chunk.
            if (!have_data)
                Error("The data chunk is missing.");
        }

        // libvorbisfile reads through these, with the input stream as its data source. Nothing may be thrown
        // through the C library: a failure becomes -1.
        std::size_t VorbisRead(void *dest, std::size_t size, std::size_t count, void *source)
        {
            // Returning early also keeps remaining / size below from dividing by zero.
            if (size == 0 || count == 0)
                return 0;
            auto &input = *static_cast<Stream::Input *>(source);
            try
            {
                std::uint64_t remaining = input.Size() - input.Position();
                std::size_t wanted = 0;
                // The whole request is served when size × count neither overflows nor exceeds what
                // is left.
                if (!__builtin_mul_overflow(size, count, &wanted) && wanted <= remaining)
                {
                    input.ReadBytes(dest, wanted);
                    return count;
                }
                // Otherwise all that is left is read and only whole items are counted: size 4 and
                // count 10 with 25 bytes left returns 6, and at the end it returns 0.
                input.ReadBytes(dest, remaining);
                return std::size_t(remaining / size);
            }
            catch (...)
            {
                return std::size_t(-1);
            }
        }

        int VorbisSeek(void *source, ogg_int64_t offset, int origin)
        {
            // Any other origin is refused before it is cast to the stream's seek mode.
            if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END)
                return -1;
            try
            {
                static_cast<Stream::Input *>(source)->Seek(std::uint64_t(offset), Stream::Input::SeekMode(origin));
                return 0;
            }
            catch (...)
            {
                return -1;
            }
        }

        long VorbisTell(void *source)
        {
            std::uint64_t position = static_cast<Stream::Input *>(source)->Position();
            // Positions past the largest 32-bit signed value report -1, so the result fits a long
            // even where long is 32 bits.
            return position <= std::uint64_t(std::numeric_limits<std::int32_t>::max()) ? long(position) : -1;
        }

        const char *OpenErrorMessage(int result)
        {
            switch (result)
            {
                case OV_EREAD: return "Unable to read data from the stream.";
                case OV_EFAULT: return "Internal vorbis error.";
                case OV_ENOTVORBIS: return "This is not a vorbis sound.";
                case OV_EBADHEADER: return "Invalid header.";
                case OV_EVERSION: return "Vorbis version mismatch.";
                default: return "Unknown vorbis error.";
            }
        }

        // ReadVorbis asks only for bytes that the stated length says remain, so 0 here means the
        // data ended early.
        const char *ReadErrorMessage(long result)
        {
            switch (result)
            {
                case 0: return "Unexpected end of file.";
                case OV_HOLE: return "The file is corrupted.";
                case OV_EINVAL: return "Invalid header.";
                case OV_EBADLINK: return "Bad link.";
                default: return "Unknown vorbis error.";
            }
        }

        // The decoder's total length is only a hint that a file can set to anything: the samples are reserved
        // up to this many bytes and then grow with what is actually decoded.
        constexpr std::uint64_t max_reserved_bytes = std::uint64_t(1) << 24;
        // The most bytes asked of one decoder call, well inside its int length.
        constexpr std::uint64_t max_read_bytes = std::uint64_t(1) << 16;

        void ReadVorbis(Sound &sound, std::optional<int> expected_channels, Stream::Input &input, int bits_per_sample)
        {
            if (!input.GetPrefixFlags())
                input.SetPrefixFlags(Stream::PrefixFlags(0));

            OggVorbis_File file;
            // No close callback: the stream belongs to the caller. No initial bytes are given.
            int opened = ov_open_callbacks(&input, &file, nullptr, 0, {VorbisRead, VorbisSeek, nullptr, VorbisTell});
            if (opened != 0)
                Error(OpenErrorMessage(opened));
            // ov_clear runs on every exit after a successful open, including each Error below.
            struct Clear
            {
                OggVorbis_File &file;
                ~Clear() {ov_clear(&file);}
            } clear{file};

            // With -1 the info is the current link's; the channel count and rate taken here must
            // hold for every later link.
            const vorbis_info *info = ov_info(&file, -1);
            if (!info)
                Error("Unable to get information about the file.");
            if (info->channels != 1 && info->channels != 2)
                Error("The file has too many channels. Only mono and stereo are supported.");
            sound.channels = info->channels;
            CheckChannels(expected_channels, sound.channels, input);
            long rate = info->rate;
            sound.sample_rate = int(rate);

            // Frames, that is samples per channel, across all links; a negative value is an error
            // code.
            ogg_int64_t total_samples = ov_pcm_total(&file, -1);
            if (total_samples < 0)
                Error("Unable to determine the file length.");

            sound.bits_per_sample = bits_per_sample;
            int bytes_per_sample = bits_per_sample == 16 ? 2 : 1;
            std::uint64_t byte_size = 0;
            if (__builtin_mul_overflow(std::uint64_t(total_samples), std::uint64_t(bytes_per_sample * sound.channels), &byte_size))
                Error("The file is too long.");
            sound.pcm.reserve(std::min(byte_size, max_reserved_bytes));

            std::uint64_t written = 0;
            int last_section = -1;
            // The loop stops at the stated length, so data past it is never read.
            while (written < byte_size)
            {
                std::uint64_t wanted = std::min(byte_size - written, max_read_bytes);
                // Grown before each read so ov_read writes into owned storage, then cut back to
                // the bytes that arrived.
                sound.pcm.resize(written + wanted);
                int section = 0;
                // Little-endian, the chosen word size, and signed only for 16-bit, matching
                // Sound's layout; ov_read may return fewer bytes than asked.
                long got = ov_read(&file, reinterpret_cast<char *>(sound.pcm.data() + written), int(wanted), 0,
                    bytes_per_sample, bits_per_sample == 16, &section);
                if (got <= 0)
                    Error(ReadErrorMessage(got));

                // Checked only when the link number changes, since a chained file can start a link
                // with other settings.
                if (section != last_section)
                {
                    const vorbis_info *section_info = ov_info(&file, -1);
                    if (!section_info)
                        Error("Unable to get information about a section of the file.");
                    if (section_info->channels != sound.channels)
                        Error("Channel count has changed in the middle of the file.");
                    if (section_info->rate != rate)
                        Error("Sampling rate has changed in the middle of the file.");
                    last_section = section;
                }

                written += std::uint64_t(got);
                sound.pcm.resize(written);
            }
        }
    }

    Sound::Sound(Format format, std::optional<int> expected_channels, Stream::Input &input, int ogg_bits_per_sample)
    {
        bool wav = format == Format::wav;
        try
        {
            if (wav)
                ReadWav(*this, expected_channels, input);
            else
                ReadVorbis(*this, expected_channels, input, ogg_bits_per_sample);
        }
        catch (const std::exception &e)
        {
            // The reader's message is nested under the format and the stream name; errors not
            // derived from std::exception pass through unchanged.
            Error(fmt::format("While reading a {} sound from `{}`:\n{}", wav ? "wav" : "vorbis", input.Name(), e.what()));
        }
    }
}
