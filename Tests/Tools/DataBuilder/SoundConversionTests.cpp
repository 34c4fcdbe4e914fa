/*
 * Checks sound conversion by round trips and by refusals. TwoTones synthesises a stereo source,
 * which goes through the WAV writer and reader and must come back sample for sample, then through
 * the Ogg Vorbis encoder and decoder, where SignalToNoise measures the loss against a floor per
 * quality. The refusal cases start from valid WAV bytes, overwrite a header field at a fixed
 * offset and look for the reason in the error text. Encoding the same sound repeatedly shows that
 * the output depends on the input and the serial number alone.
 */
#include "Tools/DataBuilder/SoundConversion.h"
#include "Tests/Tools/DataBuilder/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Half a second of two tones, one per channel, at half of full scale.
PcmSound TwoTones(int frequency = 22050)
{
    PcmSound sound{2, frequency, {}};
    // Integer division: 11025 Hz gives 5512 frames, so 11024 samples, as each frame pushes left
    // and then right.
    const int frames = frequency / 2;
    for (int f = 0; f < frames; ++f)
    {
        const double t = double(f) / frequency;
        // The peak of 16000 stays well inside the 16-bit range of 32767, so the rounding cannot
        // overflow.
        sound.samples.push_back(int16_t(std::lround(16000.0 * std::sin(2 * M_PI * 440.0 * t))));
        sound.samples.push_back(int16_t(std::lround(16000.0 * std::sin(2 * M_PI * 660.0 * t))));
    }
    return sound;
}

TEST(SoundConversionTest, WaveFilesReadBackSampleForSampleWhateverChunksSurroundTheirData)
{
    const PcmSound sound = TwoTones();
    std::vector<uint8_t> wav = WriteWav16(sound);
    PcmSound read;
    std::string error;
    ASSERT_TRUE(ReadWav16(wav, read, error)) << error;
    EXPECT_EQ(read.channels, 2);
    EXPECT_EQ(read.frequency, 22050);
    EXPECT_EQ(read.samples, sound.samples);

    // A list chunk of odd size (with its pad byte) before the format, and one after the data.
    std::vector<uint8_t> padded(wav.begin(), wav.begin() + 12);
    // The size field says 3 although four bytes follow: a RIFF pad byte is not counted, so a
    // reader that fails to skip it looks for the next chunk one byte early.
    const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    padded.insert(padded.end(), std::begin(list), std::end(list));
    padded.insert(padded.end(), wav.begin() + 12, wav.end());
    padded.insert(padded.end(), std::begin(list), std::end(list));
    ASSERT_TRUE(ReadWav16(padded, read, error)) << error;
    EXPECT_EQ(read.samples, sound.samples);
}

TEST(SoundConversionTest, WaveFilesTheBuilderCannotTakeAreRefusedWithTheReason)
{
    const std::vector<uint8_t> good = WriteWav16(PcmSound{1, 8000, {1, 2, 3, 4}});
    // Overwrites bytes in a copy of the good file without changing its length, so the bytes must
    // fit behind the offset. The offsets follow the 44-byte WAV header: 8 is the form type, 12 the
    // format chunk, 20 the format tag, 22 the channels, 24 the rate, 34 the bits per sample, 36
    // the data chunk and 40 its size.
    auto changed = [&good](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> out = good;
        std::copy(bytes.begin(), bytes.end(), out.begin() + ptrdiff_t(at));
        return out;
    };
    // Multi-byte fields are little-endian: {0xFF, 0xFF, 0, 0} at 40 claims 65535 data bytes where
    // the four mono samples take 8.
    const struct
    {
        std::vector<uint8_t> bytes;
        const char* expected;
    } cases[] = {
        {{'R', 'I', 'F', 'F'}, "is not a RIFF WAVE file"},
        {changed(8, {'A', 'V', 'I', ' '}), "is not a RIFF WAVE file"},
        {changed(34, {8, 0}), "holds 8-bit samples of format 1; the builder takes 16-bit PCM"},
        {changed(20, {3, 0}), "holds 16-bit samples of format 3"},
        {changed(22, {0, 0}), "has 0 channels at 8000 Hz"},
        {changed(24, {0, 0, 0, 0}), "has 1 channels at 0 Hz"},
        {changed(40, {0xFF, 0xFF, 0, 0}), "has a chunk that runs past the end of the file"},
        {changed(12, {'d', 'a', 't', 'a'}), "has its data before its format"},
        {changed(36, {'j', 'u', 'n', 'k'}), "has no data chunk"},
    };
    for (const auto& c : cases)
    {
        PcmSound read;
        std::string error;
        EXPECT_FALSE(ReadWav16(c.bytes, read, error)) << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << "\n" << error;
    }
}

TEST(SoundConversionTest, OggVorbisDecodesToItsSourceWithinTheCodecsToleranceAndRepeatsByteForByte)
{
    const struct
    {
        int frequency;
        float quality;
        // The floor rises with the quality, from 15 dB at 0.0 to 35 dB at 0.9.
        double minimumDecibels;
    } cases[] = {{22050, 0.4F, 25.0}, {44100, 0.9F, 35.0}, {11025, 0.0F, 15.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        const PcmSound sound = TwoTones(c.frequency);
        std::vector<uint8_t> ogg, again, otherSerial;
        std::string error;
        ASSERT_TRUE(EncodeOggVorbis(sound, c.quality, 1234, ogg, error)) << error;
        ASSERT_TRUE(EncodeOggVorbis(sound, c.quality, 1234, again, error)) << error;
        ASSERT_TRUE(EncodeOggVorbis(sound, c.quality, 99, otherSerial, error)) << error;
        EXPECT_EQ(ogg, again);
        EXPECT_NE(ogg, otherSerial);
        // An Ogg page header has 27 fixed bytes, so this guards the reads of the signature at 0
        // and the serial at 14.
        ASSERT_GT(ogg.size(), 27u);
        EXPECT_EQ(std::memcmp(ogg.data(), "OggS", 4), 0);
        uint32_t serial = 0;
        std::memcpy(&serial, ogg.data() + 14, 4);
        EXPECT_EQ(serial, 1234u);
        // Two bytes per sample: at 22050 Hz the source is 44100 bytes, so the stream must stay
        // below 11025.
        EXPECT_LT(ogg.size(), sound.samples.size() * 2 / 4) << "compressed at least fourfold";

        PcmSound decoded;
        ASSERT_TRUE(DecodeOggVorbis(ogg, decoded, error)) << error;
        EXPECT_EQ(decoded.channels, 2);
        EXPECT_EQ(decoded.frequency, c.frequency);
        // SignalToNoise compares the common part alone, so a truncated result has to be caught
        // here.
        EXPECT_EQ(decoded.FrameCount(), sound.FrameCount());
        EXPECT_GT(SignalToNoise(sound, decoded), c.minimumDecibels);
    }
    PcmSound decoded;
    std::string error;
    for (const std::vector<uint8_t>& notOgg : {WriteWav16(TwoTones()), std::vector<uint8_t>()})
    {
        EXPECT_FALSE(DecodeOggVorbis(notOgg, decoded, error));
        EXPECT_NE(error.find("is not an Ogg Vorbis stream"), std::string::npos) << error;
    }
}
} // namespace
