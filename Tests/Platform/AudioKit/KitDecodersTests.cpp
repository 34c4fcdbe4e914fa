/*
 * Tests how the audio system opens, decodes and plays sound files, memory images and callback
 * streams. The input is made on the spot by Python scripts, command-line encoders or WAV builders,
 * and the result is compared with the source numbers, with libvorbisfile or mpg123, or between the
 * sample, compressed-sample and stream modes. The first fixture reads decoded data back through
 * lock; the second plays one voice while AdvanceClock moves the mix on, then reads the left
 * channel of what Finish returns. Two tests feed streams from callbacks that keep their state in
 * globals, which have to be reset before the kit starts.
 */
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Support/Watchdog.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <random>
#include <thread>

namespace AudioKitTest
{
namespace
{
// Helpers for tests that look at decoded data directly. They use the kit and the temporary folder
// of the base fixture, so StartKit has to run before a sound can be created.
class KitDecoders : public KitFixture
{
protected:
    // Decoded data of a sample, through lock.
    std::vector<uint8_t> SampleBytes(Sound* sound)
    {
        // The length is asked for in bytes, not frames, because lock takes its range in bytes; the
        // range is the whole sample.
        uint64_t bytes = 0;
        sound->GetLength(&bytes, kTimeUnitPCMBytes);
        void *a = nullptr, *b = nullptr;
        uint64_t la = 0, lb = 0;
        EXPECT_EQ(sound->lock(0, bytes, &a, &b, &la, &lb), kResultOk);
        // The copy is taken before unlock, since the pointers from lock belong to the sound. A
        // range that starts at offset 0 and does not pass the end is expected in the first part,
        // so that part alone is copied.
        std::vector<uint8_t> out(static_cast<uint8_t*>(a), static_cast<uint8_t*>(a) + la);
        sound->unlock(a, b, la, lb);
        return out;
    }
    std::vector<float> SampleFloats(Sound* sound)
    {
        std::vector<uint8_t> bytes = SampleBytes(sound);
        // Meant for sounds whose format is float; a remainder of fewer than 4 bytes would be
        // dropped. Copying with memcpy avoids reading floats through a byte pointer.
        std::vector<float> out(bytes.size() / 4);
        std::memcpy(out.data(), bytes.data(), out.size() * 4);
        return out;
    }
    // A 16-bit WAV: a sine and a second tone, some noise, `seconds` long.
    std::string MakeSourceWav(const std::string& name, int rate, int channels, double seconds)
    {
        // The fixed seed makes the noise, and so the encoders' input, the same on each run.
        std::mt19937 random(7);
        std::vector<int16_t> samples;
        // Fractions of a frame are cut off: 44100 Hz for 1.5 seconds gives 66150 frames. The
        // samples are interleaved, and the peak stays within 9000 + 3000 + 400 = 12400, far from
        // the 16-bit limit. The second tone's pitch depends on the channel, so swapped channels
        // would show.
        size_t frames = static_cast<size_t>(rate * seconds);
        for (size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples.push_back(static_cast<int16_t>(9000 * std::sin(2 * M_PI * 440 * i / rate) + 3000 * std::sin(2 * M_PI * (1250 + 300 * c) * i / rate) +
                                                       static_cast<int>(random() % 801) - 400));
        std::string path = m_Folder / name;
        std::vector<uint8_t> wav = MakeWav16(samples, channels, rate);
        WriteFile(path, wav.data(), wav.size());
        return path;
    }
};

// What the Python writer below puts in frame i, channel c, before scaling to the bit depth.
int Pattern(size_t i, int c)
{
    // Gives values from -125 to 125. Frame 0 of channel 0 is -125; frame 7 is 259 % 251 - 125 =
    // -117. As 37 and 251 share no factor, a channel runs through 251 different values before it
    // repeats, so a shifted frame is noticed. It must stay equal to value() in the script below.
    return static_cast<int>((i * 37 + static_cast<size_t>(c) * 11) % 251) - 125;
}

// Writes 1000 frames at 32000 Hz. Plain PCM goes through Python's wave module, while float and
// extensible files get a hand-built header. The scales nearly fill each depth without overflowing:
// at 24 bits the largest value is 125 * 60000 + 999 = 7500999, below 8388607. The small added term
// (i, or i % 7) varies the low bytes too, so a lost or swapped byte changes the result.
const char* kWavWriter = R"PY(
import struct, sys, wave
path, kind, bits, channels = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
frames = 1000
def value(i, c):
    return (i * 37 + c * 11) % 251 - 125
out = bytearray()
for i in range(frames):
    for c in range(channels):
        v = value(i, c)
        if kind == 'float':
            out += struct.pack('<f', v / 128.0)
        elif bits == 8:
            out += struct.pack('<B', v + 128)
        elif bits == 16:
            out += struct.pack('<h', v * 200 + i % 7)
        elif bits == 24:
            out += struct.pack('<i', v * 60000 + i)[:3]
        else:
            out += struct.pack('<i', v * 16000000 + i)
rate = 32000
if kind == 'pcm':
    w = wave.open(path, 'wb')
    w.setnchannels(channels); w.setsampwidth(bits // 8); w.setframerate(rate)
    w.writeframes(bytes(out)); w.close()
else:
    tag = 3 if kind == 'float' else 0xFFFE
    block = channels * bits // 8
    if kind == 'extensible':
        sub = struct.pack('<H', 1) + bytes([0x00,0x00,0x00,0x00,0x10,0x00,0x80,0x00,0x00,0xAA,0x00,0x38,0x9B,0x71])
        fmt = struct.pack('<HHIIHHHHI', tag, channels, rate, rate * block, block, bits, 22, bits, 0) + sub
    else:
        fmt = struct.pack('<HHIIHH', tag, channels, rate, rate * block, block, bits)
    # A chunk the reader must skip (odd size, padded) before the format.
    body = b'WAVE' + b'LIST' + struct.pack('<I', 3) + b'abc\0' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(out)) + bytes(out)
    open(path, 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
)PY";

// Runs the script once per case and compares each sample with Pattern after the same scaling. The
// file is written by code independent of the C++ helpers, so a mistake shared by MakeWav16 and the
// reader could not hide here.
TEST_F(KitDecoders, WavFilesWrittenByAScriptGiveTheirSamples)
{
    struct WavCase
    {
        const char* kind;
        int bits;
        int channels;
        SoundFormat format;
    };
    // The extensible cases carry more than two channels, and their true codec stands in the
    // extended part of the format chunk instead of in the tag.
    const WavCase cases[] = {{"pcm", 8, 1, kFormatPCM8},         {"pcm", 16, 2, kFormatPCM16},       {"pcm", 24, 1, kFormatPCM24}, {"pcm", 32, 2, kFormatPCM32},
                             {"float", 32, 2, kFormatFloat},     {"extensible", 24, 6, kFormatPCM24}, {"extensible", 16, 8, kFormatPCM16}};
    StartKit();
    std::string script = m_Folder / "write_wav.py";
    WriteFile(script, kWavWriter, std::strlen(kWavWriter));
    for (const WavCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.bits << " bits, " << c.channels << " channels");
        std::string path = m_Folder / "case.wav";
        ASSERT_TRUE(RunCommand("python3 " + script + " " + path + " " + c.kind + " " + std::to_string(c.bits) + " " + std::to_string(c.channels)));
        Sound* sound = nullptr;
        ASSERT_EQ(m_System->CreateSound(path.c_str(), kModeCreateSample, nullptr, &sound), kResultOk);
        SoundType type;
        SoundFormat format;
        int channels = 0, bits = 0;
        sound->GetFormat(&type, &format, &channels, &bits);
        EXPECT_EQ(type, kSoundTypeWAV);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(channels, c.channels);
        float frequency = 0;
        sound->GetDefaults(&frequency, nullptr);
        EXPECT_EQ(frequency, 32000.0F);
        std::vector<uint8_t> data = SampleBytes(sound);
        // Frames times channels times bytes per sample: the six-channel 24-bit case holds 1000 * 6
        // * 3 = 18000 bytes. It is an ASSERT because the loop below indexes data without further
        // checks.
        ASSERT_EQ(data.size(), 1000u * c.channels * c.bits / 8);
        for (size_t i = 0; i < 1000; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
            {
                // Samples are interleaved, so sample ch of frame i lies i * channels + ch samples
                // from the start.
                const uint8_t* p = &data[(i * c.channels + ch) * (c.bits / 8)];
                int v = Pattern(i, ch);
                if (c.format == kFormatPCM8)
                {
                    // A WAV file stores 8-bit samples unsigned around 128, while the decoded
                    // sample is expected to be signed. For -125 the file holds 3 and the sound
                    // holds the byte 0x83.
                    ASSERT_EQ(static_cast<int8_t>(p[0]), v) << i;
                }
                else if (c.format == kFormatPCM16)
                {
                    ASSERT_EQ(static_cast<int16_t>(p[0] | p[1] << 8), v * 200 + static_cast<int>(i % 7)) << i;
                }
                else if (c.format == kFormatPCM24)
                {
                    // The three bytes go into the top of a 32-bit word, and the shift back down by
                    // 8 carries the sign along. FF FF FF becomes 0xFFFFFF00 and then -1; without
                    // the detour it would read as 16777215.
                    int32_t got = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 24) >> 8;
                    ASSERT_EQ(got, v * 60000 + static_cast<int>(i)) << i;
                }
                else if (c.format == kFormatPCM32)
                {
                    ASSERT_EQ(static_cast<int32_t>(LE32(p)), v * 16000000 + static_cast<int>(i)) << i;
                }
                else
                {
                    float f;
                    std::memcpy(&f, p, 4);
                    // Exact comparison is right here: a small integer divided by 128 has an exact
                    // float value, both in the script and in C++.
                    ASSERT_EQ(f, v / 128.0F) << i;
                }
            }
        sound->Release();
    }
}

// Patches one header field at a time in a valid WAV and expects a particular result code, then
// goes on to truncated data, float samples that are not finite, types with no decoder and names
// that cannot be opened.
TEST_F(KitDecoders, DamagedOrUnsupportedWavsAnswerAResultAndMakeNoSound)
{
    StartKit();
    // 200 values over 2 channels make 100 frames, which is 400 data bytes behind a 44-byte header,
    // 444 bytes in all.
    const std::vector<uint8_t> good = MakeWav16(std::vector<int16_t>(200, 100), 2, 44100);
    struct Damage
    {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        Result expected;
    };
    // Offsets into the 44-byte header: 8 is the form, 12 the first chunk's name, 16 its size, 20
    // the codec tag, 22 the channels, 24 the rate, 32 the block alignment and 34 the bits. Numbers
    // are little-endian, so {0, 0, 0x10, 0} is a rate of 1048576. An alignment of 3 contradicts 2
    // channels of 2 bytes, and a chunk size of 0xFFFF runs far past the 444 bytes.
    const Damage cases[] = {
        {"no channels", 22, {0, 0}, kResultFileBad},
        {"nine channels", 22, {9, 0}, kResultFileBad},
        {"block alignment off", 32, {3, 0}, kResultFileBad},
        {"rate zero", 24, {0, 0, 0, 0}, kResultFileBad},
        {"rate above the limit", 24, {0, 0, 0x10, 0}, kResultFileBad},
        {"12-bit samples", 34, {12, 0}, kResultUnsupportedFormat},
        {"an ADPCM codec", 20, {2, 0}, kResultUnsupportedFormat},
        {"format chunk of 8 bytes", 16, {8, 0, 0, 0}, kResultFileBad},
        {"format chunk past the end", 16, {0xFF, 0xFF, 0, 0}, kResultFileBad},
        {"no WAVE form", 8, {'A', 'V', 'I', ' '}, kResultUnsupportedFormat},
        {"data before the format", 12, {'d', 'a', 't', 'a'}, kResultFileBad},
    };
    for (const Damage& d : cases)
    {
        SCOPED_TRACE(d.what);
        // A fresh copy for each case, so that damage does not add up from one to the next.
        std::vector<uint8_t> bytes = good;
        std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + static_cast<long>(d.offset));
        // A damaged header has to be refused with the same code in each of the three modes, not
        // just where the data is decoded up front.
        for (uint32_t mode : {kModeCreateSample, kModeCreateStream, kModeCreateCompressedSample})
        {
            CreateSoundInfo info;
            info.length = bytes.size();
            info.suggestedSoundType = kSoundTypeWAV;
            // Starts as a pointer that is not null, so the check below proves that a failed
            // CreateSound writes null instead of leaving the variable alone.
            Sound* sound = reinterpret_cast<Sound*>(1);
            EXPECT_EQ(m_System->CreateSound(bytes.data(), kModeOpenMemory | mode, &info, &sound), d.expected);
            EXPECT_EQ(sound, nullptr);
        }
    }
    // Truncated: the header alone fails, a data chunk cut short plays what is there.
    CreateSoundInfo info;
    // 30 bytes end inside the format chunk, before the block alignment and the bit depth.
    info.length = 30;
    Sound* sound = nullptr;
    EXPECT_NE(m_System->CreateSound(good.data(), kModeOpenMemory, &info, &sound), kResultOk);
    info.length = good.size() - 101;
    ASSERT_EQ(m_System->CreateSound(good.data(), kModeOpenMemory, &info, &sound), kResultOk);
    uint64_t frames = 0;
    sound->GetLength(&frames, kTimeUnitPCM);
    // 444 - 101 leaves 343 bytes, 299 of them after the header. At 4 bytes a frame that is 74
    // whole frames, and the 3 bytes left over are dropped.
    EXPECT_EQ(frames, (good.size() - 101 - 44) / 4);
    // Float samples that are not numbers become silence instead of poisoning the mix.
    {
        std::vector<uint8_t> floats = good;
        // Turns the 16-bit header into one for stereo float samples: codec tag 3, 8 bytes a frame,
        // 32 bits a sample.
        floats[20] = 3;
        floats[32] = 8;
        floats[34] = 32;
        floats[28] = 0x20; // 44100 x 8 bytes
        floats[29] = 0xB1;
        floats[30] = 0x02;
        // The bad values sit beside a good one on purpose: 0.5 shares its frame with -INFINITY and
        // has to survive, so the replacement works on single samples and not on frames.
        const float values[] = {NAN, INFINITY, 0.5F, -INFINITY};
        std::memcpy(&floats[44], values, sizeof values);
        info.length = floats.size();
        info.suggestedSoundType = kSoundTypeWAV;
        ASSERT_EQ(m_System->CreateSound(floats.data(), kModeOpenMemory, &info, &sound), kResultOk);
        std::vector<float> decoded = SampleFloats(sound);
        ASSERT_GE(decoded.size(), 4u);
        EXPECT_EQ(decoded[0], 0.0F);
        EXPECT_EQ(decoded[1], 0.0F);
        EXPECT_EQ(decoded[2], 0.5F);
        EXPECT_EQ(decoded[3], 0.0F);
    }
    // Types without a decoder.
    for (SoundType type : {SoundType(2), SoundType(9), SoundType(22)})
    {
        info.length = good.size();
        info.suggestedSoundType = type;
        EXPECT_EQ(m_System->CreateSound(good.data(), kModeOpenMemory, &info, &sound), kResultUnsupportedFormat) << type;
    }
    EXPECT_EQ(m_System->CreateSound((m_Folder / "missing.wav").c_str(), 0, nullptr, &sound), kResultFileNotFound);
    // 0xD800 is the first half of a surrogate pair and 'a' cannot be its second half, so the name
    // is not valid UTF-16. That has its own result, distinct from a file that is not found.
    const char16_t badName[] = {0xD800, 'a', 0};
    EXPECT_EQ(m_System->CreateSound(badName, kModeUnicode, nullptr, &sound), kResultBadName);
}

// Opens a WAV that lies inside a larger file, through a UTF-16 name with a character beyond ASCII.
TEST_F(KitDecoders, UnicodeNamesAndByteWindowsOpenTheirFile)
{
    StartKit();
    std::vector<uint8_t> wav = MakeWav16({1, 2, 3, 4, 5, 6}, 1, 8000);
    // The six 16-bit samples make a WAV of 56 bytes, so the file is 100 + 56 + 50 = 206 bytes. The
    // filler on both sides is not zero and not a RIFF header, so reading from the wrong offset
    // does not pass.
    std::vector<uint8_t> padded(100 + wav.size() + 50, 0xEE);
    std::memcpy(&padded[100], wav.data(), wav.size());
    // The two escaped bytes are the UTF-8 form of U+00E9, the character that the UTF-16 name below
    // spells directly.
    std::string path = m_Folder / "pack\xC3\xA9.bin";
    WriteFile(path, padded.data(), padded.size());
    std::u16string name;
    // Widens the folder's path byte by byte, which is correct as long as that path is plain ASCII.
    // The step through unsigned char keeps a byte above 127 from being sign-extended.
    for (char c : m_Folder.Path() + "/pack")
        name.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    name += u"\u00E9.bin";
    CreateSoundInfo info;
    info.fileOffset = 100;
    info.length = wav.size();
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->CreateSound(name.c_str(), kModeUnicode, &info, &sound), kResultOk);
    std::vector<uint8_t> data = SampleBytes(sound);
    ASSERT_EQ(data.size(), 12u);
    // Byte 10 is the low byte of the sixth and last sample, whose value is 6, so the window
    // reaches exactly to the end of the WAV.
    EXPECT_EQ(data[10], 6);
    // The offset of 100 still applies, so a length of 206 would end at byte 306 of a 206-byte
    // file.
    info.length = padded.size();
    EXPECT_EQ(m_System->CreateSound(name.c_str(), kModeUnicode, &info, &sound), kResultFileBad) << "a window past the file's end";
}

// Reference decoder for Ogg Vorbis: returns the whole file as interleaved floats. If the file does
// not open, the result is empty and *channels keeps its value, so callers check the size or the
// channel count. The channel count is read once, from the section at the start, so it suits files
// whose layout does not change.
std::vector<float> DecodeWithVorbisfile(const std::string& path, int* channels)
{
    OggVorbis_File file;
    std::vector<float> out;
    if (ov_fopen(path.c_str(), &file) != 0)
        return out;
    *channels = ov_info(&file, -1)->channels;
    while (true)
    {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&file, &pcm, 4096, &section);
        // Zero is the end of the file and a negative number is an error; both stop the loop and
        // keep what was decoded so far.
        if (n <= 0)
            break;
        // The library gives one array per channel, while the sound's data is interleaved, so the
        // samples are woven together here.
        for (long f = 0; f < n; ++f)
            for (int c = 0; c < *channels; ++c)
                out.push_back(pcm[c][f]);
    }
    ov_clear(&file);
    return out;
}

// Reference decoder for MPEG audio, giving interleaved floats at the file's own rate and channel
// count. The result is empty if the file does not open.
std::vector<float> DecodeWithMpg123(const std::string& path, int* channels)
{
    mpg123_init();
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    // Clears the accepted output formats; the loop below then allows 32-bit float alone, at each
    // rate the library supports. Without this the library could pick 16-bit output, and the buffer
    // would be misread as floats.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    std::vector<float> out;
    if (mpg123_open(handle, path.c_str()) == MPG123_OK)
    {
        long rate = 0;
        int encoding = 0;
        mpg123_getformat(handle, &rate, channels, &encoding);
        float buffer[8192];
        while (true)
        {
            size_t done = 0;
            int r = mpg123_read(handle, buffer, sizeof buffer, &done);
            // Appended before the status is looked at, because a read that reports the end may
            // still have delivered data. done counts bytes, hence the division.
            out.insert(out.end(), buffer, buffer + done / sizeof(float));
            // A format notice is no failure, so reading goes on; another result, including the end
            // of the file, stops the loop.
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
                break;
        }
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    return out;
}

// Encodes one source with each tool and demands that the kit's samples match the reference decoder
// bit for bit, along with the type, format, channels and lengths.
TEST_F(KitDecoders, EncodedFilesDecodeExactlyAsTheirLibrariesGiveThem)
{
    StartKit();
    std::string source = MakeSourceWav("source.wav", 44100, 2, 1.5);
    struct EncodedCase
    {
        const char* file;
        std::string command;
        SoundType type;
        bool vorbis;
    };
    const EncodedCase cases[] = {
        {"tone.ogg", "oggenc -Q -q 3 -o %OUT% %IN%", kSoundTypeOggVorbis, true},
        {"tone.mp3", "lame --quiet -b 128 %IN% %OUT%", kSoundTypeMPEG, false},
        {"tone-vbr.mp3", "lame --quiet -V 4 %IN% %OUT%", kSoundTypeMPEG, false},
        {"tone.mp2", "twolame --quiet -b 192 %IN% %OUT%", kSoundTypeMPEG, false},
    };
    for (const EncodedCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::string out = m_Folder / c.file;
        std::string command = c.command;
        // The tools want input and output in different orders, so the paths are filled in by
        // placeholder; 5 and 4 are the lengths of the placeholders.
        command.replace(command.find("%OUT%"), 5, out);
        command.replace(command.find("%IN%"), 4, source);
        ASSERT_TRUE(RunCommand(command)) << command;
        int channels = 0;
        std::vector<float> expected = c.vorbis ? DecodeWithVorbisfile(out, &channels) : DecodeWithMpg123(out, &channels);
        // The source has 66150 stereo frames, 132300 floats, so this is a loose lower bound. It
        // catches a reference decoder that gave nothing, which would otherwise leave little to
        // compare.
        ASSERT_GT(expected.size(), 44100u);
        // Asking for accurate time may change how the length is found, but not the samples or the
        // final length.
        for (uint32_t extra : {0u, static_cast<uint32_t>(kModeAccurateTime)})
        {
            Sound* sound = nullptr;
            ASSERT_EQ(m_System->CreateSound(out.c_str(), kModeCreateSample | extra, nullptr, &sound), kResultOk);
            SoundType type;
            SoundFormat format;
            int soundChannels = 0;
            sound->GetFormat(&type, &format, &soundChannels, nullptr);
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(format, kFormatFloat);
            EXPECT_EQ(soundChannels, channels);
            std::vector<float> decoded = SampleFloats(sound);
            ASSERT_EQ(decoded.size(), expected.size());
            // A comparison of bytes is stricter than one of floats: it even tells 0.0 from -0.0.
            EXPECT_EQ(std::memcmp(decoded.data(), expected.data(), decoded.size() * 4), 0);
            uint64_t pcm = 0, ms = 0, bytes = 0;
            sound->GetLength(&pcm, kTimeUnitPCM);
            sound->GetLength(&ms, kTimeUnitMilliseconds);
            sound->GetLength(&bytes, kTimeUnitPCMBytes);
            EXPECT_EQ(pcm, expected.size() / channels);
            // Integer division, rounding down: 66150 frames give 1500 ms.
            EXPECT_EQ(ms, pcm * 1000 / 44100);
            EXPECT_EQ(bytes, pcm * channels * 4);
            sound->Release();
        }
    }
}

// The page checksum of the Ogg container.
uint32_t OggChecksum(const uint8_t* bytes, size_t size)
{
    // The register starts at 0, takes each byte from its highest bit down, and is not inverted at
    // the end. Those choices set the Ogg checksum apart from the common zlib CRC-32 with the same
    // polynomial, so a library's crc32 cannot stand in for this.
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= static_cast<uint32_t>(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// An Ogg file whose last page claims 2^31 - 1 frames (64 GiB of eight channels of floats, more
// than the machine can back) holds two seconds: a sample of it is what decodes, and the claim
// costs no allocation of its size (one that fails leaves the process's heap changed for good).
TEST_F(KitDecoders, ASampleOfAFileThatOverstatesItsLengthHoldsWhatDecodes)
{
    StartKit();
    const std::string source = MakeSourceWav("source.wav", 48000, 8, 2.0);
    const std::string path = m_Folder / "claims.ogg";
    ASSERT_TRUE(RunCommand("oggenc -Q -q 3 -o " + path + " " + source));
    std::vector<uint8_t> bytes = ReadFile(path);
    size_t last = bytes.size();
    while (last > 0 && std::memcmp(&bytes[--last], "OggS", 4) != 0)
    {
    }
    // Zero would mean that no page was found after the first one, so there would be no separate
    // last page to change.
    ASSERT_GT(last, 0u);
    // A page header keeps its end position in 8 little-endian bytes at offset 6. On the last page
    // that position states the length of the whole stream.
    const uint64_t claimed = 0x7FFFFFFF;
    for (int i = 0; i < 8; ++i)
        bytes[last + 6 + i] = static_cast<uint8_t>(claimed >> (8 * i));
    // The checksum at offset 22 is computed with its own four bytes set to zero, so they are
    // cleared first and filled in afterwards. With a stale checksum the decoder would reject the
    // page, and the false length would go untested.
    std::memset(&bytes[last + 22], 0, 4);
    // The last page runs to the end of the file, so its size is whatever follows its start.
    const uint32_t crc = OggChecksum(&bytes[last], bytes.size() - last);
    for (int i = 0; i < 4; ++i)
        bytes[last + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    WriteFile(path, bytes.data(), bytes.size());
    int channels = 0;
    const std::vector<float> expected = DecodeWithVorbisfile(path, &channels);
    ASSERT_EQ(channels, 8);
    // Two seconds at 48000 Hz are 96000 frames. There may be more, as the true end position no
    // longer trims the last block.
    ASSERT_GE(expected.size(), 8u * 96000);

    Sound* sound = nullptr;
    ASSERT_EQ(m_System->CreateSound(path.c_str(), kModeCreateSample, nullptr, &sound), kResultOk);
    uint64_t frames = 0, used = 0;
    sound->GetLength(&frames, kTimeUnitPCM);
    sound->GetMemoryUsed(&used);
    EXPECT_EQ(frames * 8, expected.size());
    // Allows the decoded floats plus 1 MiB for everything else, so memory reserved for the claimed
    // length would fail here.
    EXPECT_LT(used, expected.size() * 4 + (1u << 20));
    const std::vector<float> decoded = SampleFloats(sound);
    ASSERT_EQ(decoded.size(), expected.size());
    EXPECT_EQ(std::memcmp(decoded.data(), expected.data(), decoded.size() * 4), 0);
}

// Compares the length a stream reports with the number of frames that a full decode by mpg123
// gives. The bit rate varies within the file, so an estimate from a single frame would be off.
TEST_F(KitDecoders, AccurateTimeScansAnMpegStreamForItsLength)
{
    StartKit();
    std::string source = MakeSourceWav("source.wav", 44100, 1, 2.0);
    std::string out = m_Folder / "untagged.mp3";
    // No info tag: without a scan the length is only an estimate from the first frame.
    ASSERT_TRUE(RunCommand("lame --quiet -t -V 2 " + source + " " + out));
    int channels = 0;
    std::vector<float> expected = DecodeWithMpg123(out, &channels);
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->CreateStream(out.c_str(), kModeAccurateTime, nullptr, &sound), kResultOk);
    uint64_t pcm = 0;
    sound->GetLength(&pcm, kTimeUnitPCM);
    EXPECT_EQ(pcm, expected.size() / channels);
}

// One module of each tracker format: one square-wave sample, one pattern of 64 rows at speed 6
// and tempo 125 (7.68 s), one note on its first row.
const char* kTrackerWriter = R"PY(
import struct, sys

def square_signed(n=2000, amp=64):
    return [amp if (i // 25) % 2 == 0 else -amp for i in range(n)]

def mod():
    samples = bytes(((v + 256) & 0xFF) for v in square_signed())
    header = b'scripted module'.ljust(20, b'\0')
    header += b'square'.ljust(22, b'\0') + struct.pack('>HBBHH', 1000, 0, 64, 0, 1000)
    for n in range(30):
        header += b''.ljust(22, b'\0') + struct.pack('>HBBHH', 0, 0, 0, 0, 1)
    header += bytes([1, 127]) + bytes(128) + b'M.K.'
    pattern = bytearray(1024)
    pattern[0:4] = bytes([0x01, 0xAC, 0x10, 0x00])
    return header + bytes(pattern) + samples

def s3m():
    smp = bytes(((v + 128) & 0xFF) for v in square_signed())  # unsigned samples
    h = bytearray(96)
    h[0:15] = b'scripted module'
    h[28] = 0x1A; h[29] = 16
    struct.pack_into('<HHHHHH', h, 32, 2, 1, 1, 0, 0x1320, 2)
    h[44:48] = b'SCRM'
    h[48] = 64; h[49] = 6; h[50] = 125; h[51] = 0xB0; h[52] = 0; h[53] = 0
    for c in range(32):
        h[64 + c] = 0 if c == 0 else 255
    orders = bytes([0, 255])
    ins_at, pat_at, smp_at = 112, 192, 272
    body = bytearray(h) + orders + struct.pack('<H', ins_at // 16) + struct.pack('<H', pat_at // 16)
    body += bytes(ins_at - len(body))
    ins = bytearray(80)
    ins[0] = 1
    ins[1:11] = b'square.raw'
    ins[13] = (smp_at // 16) >> 16
    struct.pack_into('<H', ins, 14, (smp_at // 16) & 0xFFFF)
    struct.pack_into('<III', ins, 16, len(smp), 0, 0)
    ins[28] = 64
    struct.pack_into('<I', ins, 32, 8363)
    ins[48:54] = b'square'
    ins[76:80] = b'SCRS'
    body += ins
    rows = bytes([0x20, 0x40, 1, 0]) + bytes(63)
    body += struct.pack('<H', len(rows) + 2) + rows
    body += bytes(smp_at - len(body))
    return bytes(body) + smp

def xm():
    s = square_signed()
    deltas = bytearray()
    prev = 0
    for v in s:
        deltas.append((v - prev) & 0xFF)
        prev = v
    h = bytearray(b'Extended Module: ') + b'scripted module'.ljust(20, b'\0') + b'\x1a' + b'script'.ljust(20, b'\0')
    h += struct.pack('<HI', 0x0104, 276)
    h += struct.pack('<HHHHHHHH', 1, 0, 2, 1, 1, 1, 6, 125)
    h += bytes(256)
    data = bytes([0x83, 49, 1, 0x80]) + bytes([0x80, 0x80]) * 63
    pat = struct.pack('<IBHH', 9, 0, 64, len(data)) + data
    ins = bytearray(263)
    struct.pack_into('<I', ins, 0, 263)
    ins[4:10] = b'square'
    struct.pack_into('<BHI', ins, 26, 0, 1, 40)
    smph = struct.pack('<IIIBbBBbB', len(deltas), 0, 0, 64, 0, 0, 128, 0, 0) + b'square'.ljust(22, b'\0')
    return bytes(h) + pat + bytes(ins) + smph + bytes(deltas)

def it():
    smp = bytes((v & 0xFF) for v in square_signed())  # signed samples
    h = bytearray(192)
    h[0:4] = b'IMPM'
    h[4:19] = b'scripted module'
    struct.pack_into('<HHHHHHHH', h, 32, 2, 0, 1, 1, 0x0214, 0x0214, 1, 0)
    h[48] = 128; h[49] = 48; h[50] = 6; h[51] = 125; h[52] = 128
    for c in range(64):
        h[64 + c] = 32 if c == 0 else 32 + 128
        h[128 + c] = 64
    head = bytes(h) + bytes([0, 255])
    smp_header_at = len(head) + 8
    pat_at = smp_header_at + 80
    rows = bytes([0x81, 0x03, 60, 1, 0]) + bytes(63)
    smp_at = pat_at + 8 + len(rows)
    head += struct.pack('<II', smp_header_at, pat_at)
    sh = bytearray(80)
    sh[0:4] = b'IMPS'
    sh[4:14] = b'square.raw'
    sh[17] = 64; sh[18] = 1; sh[19] = 64
    sh[20:26] = b'square'
    sh[46] = 1; sh[47] = 32
    struct.pack_into('<IIIIIII', sh, 48, len(smp), 0, 0, 8363, 0, 0, smp_at)
    pat = struct.pack('<HH4x', len(rows), 64) + rows
    return head + bytes(sh) + pat + smp

open(sys.argv[2], 'wb').write({'mod': mod, 's3m': s3m, 'xm': xm, 'it': it}[sys.argv[1]]())
)PY";

// Renders one module of each format and checks its length in all three modes. A tick lasts 2.5 /
// 125 = 0.02 s, so a row of 6 ticks lasts 0.12 s and the pattern of 64 rows 7.68 s.
TEST_F(KitDecoders, ScriptMadeModulesOfEveryTrackerFormatLastTheirPattern)
{
    struct TrackerCase
    {
        const char* format;
        SoundType type;
    };
    const TrackerCase cases[] = {
        {"mod", kSoundTypeMOD}, {"s3m", kSoundTypeS3M}, {"xm", kSoundTypeXM}, {"it", kSoundTypeIT}};
    StartKit();
    std::string script = m_Folder / "write_module.py";
    WriteFile(script, kTrackerWriter, std::strlen(kTrackerWriter));
    for (const TrackerCase& c : cases)
    {
        SCOPED_TRACE(c.format);
        std::string path = m_Folder / (std::string("pattern.") + c.format);
        ASSERT_TRUE(RunCommand("python3 " + script + " " + c.format + " " + path));
        for (uint32_t mode : {kModeCreateSample, kModeCreateStream, kModeCreateCompressedSample})
        {
            Sound* sound = nullptr;
            ASSERT_EQ(m_System->CreateSound(path.c_str(), mode | kModeAccurateTime, nullptr, &sound), kResultOk) << mode;
            SoundType type;
            int channels = 0;
            sound->GetFormat(&type, nullptr, &channels, nullptr);
            EXPECT_EQ(type, c.type);
            // Modules are rendered in stereo, even though just one of their channels plays a note.
            EXPECT_EQ(channels, 2);
            uint64_t ms = 0;
            sound->GetLength(&ms, kTimeUnitMilliseconds);
            // 64 rows of 6 ticks at 125 beats: 7.68 s.
            EXPECT_NEAR(static_cast<double>(ms), 7680.0, 25.0);
            if (mode == kModeCreateSample)
            {
                std::vector<float> pcm = SampleFloats(sound);
                // 7.68 s at 48000 Hz is 368640 frames, or 737280 floats; the tolerance is 1200
                // frames.
                EXPECT_NEAR(pcm.size() / 2.0 / 48000.0, 7.68, 0.025);
                float peak = 0;
                for (float v : pcm)
                    peak = std::max(peak, std::fabs(v));
                // A render of pure silence would have the right length as well, so the note must
                // be heard.
                EXPECT_GT(peak, 0.05F);
            }
            sound->Release();
        }
    }
}

// The output of one voice of a file played at the mixing rate, through the manual clock.
class PlayedPCM : public KitDecoders
{
protected:
    // Runs a complete kit for one file, from StartKit to Finish, and returns the left output
    // channel; a caller must not have a kit of its own running. The result is empty if the sound
    // cannot be created. What info points to, callback data included, has to live until Play
    // returns.
    std::vector<float> Play(const std::string& path, uint32_t mode, uint64_t frames, const CreateSoundInfo* info = nullptr, Sound** keep = nullptr)
    {
        StartKit();
        Sound* sound = nullptr;
        EXPECT_EQ(m_System->CreateSound(path.c_str(), mode, info, &sound), kResultOk);
        if (sound == nullptr)
            return {};
        Channel channel;
        // Starts paused so that the pan is in place before the first frame is mixed. Panned hard
        // left, the voice can be read from output channel 0 alone.
        EXPECT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
        channel.SetPan(-1);
        channel.SetPaused(false);
        // The mix moves on by exactly this many frames, which makes the length of the output
        // predictable.
        EXPECT_EQ(m_System->AdvanceClock(frames), kResultOk);
        if (keep != nullptr)
        {
            uint64_t starved = 0;
            sound->GetStarvedBlocks(&starved);
            m_Starved = starved;
        }
        WavSamples wav = Finish();
        std::vector<float> left;
        for (size_t i = 0; i < wav.Frames(); ++i)
            left.push_back(wav.At(i, 0));
        return left;
    }
    uint64_t m_Starved = 0;
};

// Plays the same file in the three modes and demands identical output, sample for sample.
TEST_F(PlayedPCM, SampleCompressedSampleAndStreamGiveTheSamePCM)
{
    std::string source = (m_Folder / "mono48k.wav");
    {
        std::vector<int16_t> samples;
        for (int i = 0; i < 48000; ++i)
            samples.push_back(static_cast<int16_t>(12000 * std::sin(2 * M_PI * 523.25 * i / 48000)));
        std::vector<uint8_t> wav = MakeWav16(samples, 1, 48000);
        WriteFile(source, wav.data(), wav.size());
    }
    ASSERT_TRUE(RunCommand("oggenc -Q -q 4 -o " + (m_Folder / "m.ogg") + " " + source));
    ASSERT_TRUE(RunCommand("lame --quiet -b 96 " + source + " " + (m_Folder / "m.mp3")));
    for (const std::string& file : {source, m_Folder / "m.ogg", m_Folder / "m.mp3"})
    {
        SCOPED_TRACE(file);
        // 53760 frames are 5760 more than the one-second source, so the way a sound ends and the
        // silence after it are compared too.
        std::vector<float> sample = Play(file, kModeCreateSample, 53760);
        std::vector<float> compressed = Play(file, kModeCreateCompressedSample, 53760);
        std::vector<float> stream = Play(file, kModeCreateStream, 53760);
        ASSERT_EQ(sample.size(), 53760u);
        EXPECT_EQ(sample, compressed);
        EXPECT_EQ(sample, stream);
        double energy = 0;
        for (float v : sample)
            energy += v * v;
        // Three silent results would also be equal. The sine has an amplitude of about 0.37, whose
        // squares sum to roughly 3200 over 48000 frames, so 1000 leaves ample room.
        EXPECT_GT(energy, 1000.0);
    }
}

// A chained Ogg file (sections one after the other) is one sound while its sections keep the
// first one's rate and channels; it ends where a section changes either, keeping what came
// before, in every mode. What is kept decodes as libvorbisfile decodes those sections alone.
TEST_F(PlayedPCM, AChainedOggEndsWhereASectionChangesRateOrChannels)
{
    struct Section
    {
        int rate;
        int channels;
    };
    struct ChainCase
    {
        const char* name;
        std::vector<Section> sections;
        // How many leading sections should be heard. In the last case it is 2: the fourth section
        // returns to the first one's rate, but the sound has already ended at the third.
        size_t kept;
    };
    const ChainCase cases[] = {
        {"one layout throughout", {{48000, 2}, {48000, 2}}, 2},
        {"the rate changes", {{48000, 2}, {24000, 2}}, 1},
        {"the channels change", {{48000, 2}, {48000, 1}}, 1},
        {"the third section's rate changes", {{48000, 1}, {48000, 1}, {32000, 1}, {48000, 1}}, 2},
    };
    for (const ChainCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> chain;
        std::vector<float> expected;
        int channels = c.sections[0].channels;
        for (size_t i = 0; i < c.sections.size(); ++i)
        {
            const std::string wav = MakeSourceWav("section.wav", c.sections[i].rate, c.sections[i].channels, 1.0);
            const std::string ogg = m_Folder / "section.ogg";
            // The sections of a chained Ogg file need different serial numbers, so each gets its
            // own: 100, 101 and so on.
            ASSERT_TRUE(RunCommand("oggenc -Q -q 3 -s " + std::to_string(100 + i) + " -o " + ogg + " " + wav));
            const std::vector<uint8_t> bytes = ReadFile(ogg);
            chain.insert(chain.end(), bytes.begin(), bytes.end());
            // Only the kept sections enter the expected data. They must share one channel count,
            // or the interleaving would break where they join.
            if (i < c.kept)
            {
                int sectionChannels = 0;
                const std::vector<float> decoded = DecodeWithVorbisfile(ogg, &sectionChannels);
                ASSERT_EQ(sectionChannels, channels);
                expected.insert(expected.end(), decoded.begin(), decoded.end());
            }
        }
        const std::string chainPath = m_Folder / "chain.ogg";
        WriteFile(chainPath, chain.data(), chain.size());
        const size_t keptFrames = expected.size() / static_cast<size_t>(channels);
        ASSERT_GT(keptFrames, 10000u);

        StartKit();
        for (uint32_t mode : {kModeCreateSample, kModeCreateCompressedSample, kModeCreateStream})
        {
            Sound* sound = nullptr;
            ASSERT_EQ(m_System->CreateSound(chainPath.c_str(), mode, nullptr, &sound), kResultOk) << mode;
            uint64_t frames = 0;
            int soundChannels = 0;
            float rate = 0;
            sound->GetLength(&frames, kTimeUnitPCM);
            sound->GetFormat(nullptr, nullptr, &soundChannels, nullptr);
            sound->GetDefaults(&rate, nullptr);
            EXPECT_EQ(frames, keptFrames) << mode;
            EXPECT_EQ(soundChannels, channels) << mode;
            // The first section of each case is at 48000 Hz, and it decides the rate of the whole
            // sound.
            EXPECT_EQ(rate, 48000.0F) << mode;
            if (mode == kModeCreateSample)
            {
                void *a = nullptr, *b = nullptr;
                uint64_t la = 0, lb = 0;
                ASSERT_EQ(sound->lock(0, frames * channels * 4, &a, &b, &la, &lb), kResultOk);
                // The whole sample must come back as one part, which also keeps the comparison
                // below within both buffers.
                ASSERT_EQ(la, expected.size() * 4);
                EXPECT_EQ(std::memcmp(a, expected.data(), la), 0);
                sound->unlock(a, b, la, lb);
            }
            sound->Release();
        }
        // Play starts and finishes a kit of its own, so this one is closed first.
        Finish();
        // Played at the mixing rate: the kept sections, then silence, alike in every mode.
        const uint64_t length = (keptFrames + 4096) / 256 * 256;
        // The length is a multiple of 256 that ends 3841 to 4096 frames past the kept data: 48000
        // kept frames give 52096, rounded down to 51968.
        const std::vector<float> sample = Play(chainPath, kModeCreateSample, length);
        ASSERT_GE(sample.size(), length);
        // A spot check at each 97th frame, on the left channel. The small tolerance allows for the
        // arithmetic of the mixer.
        for (size_t i = 0; i < keptFrames; i += 97)
            ASSERT_NEAR(sample[i], expected[i * channels], 1e-6) << "frame " << i;
        // After the end, each frame is checked and has to be exactly zero, so a trace of the
        // dropped section would be found.
        for (size_t i = keptFrames; i < sample.size(); ++i)
            ASSERT_EQ(sample[i], 0.0F) << "frame " << i << " after the end";
        EXPECT_EQ(Play(chainPath, kModeCreateCompressedSample, length), sample);
        EXPECT_EQ(Play(chainPath, kModeCreateStream, length), sample);
    }
}

// 777 frames do not fit evenly into 256-frame blocks, so the loop point falls inside a block. 4096
// frames hold five full passes (3885 frames) and 211 frames of a sixth.
TEST_F(PlayedPCM, LoopingStreamsAndCompressedSamplesWrapLikeASample)
{
    std::string source = m_Folder / "short.wav";
    std::vector<int16_t> samples;
    for (int i = 0; i < 777; ++i)
        samples.push_back(static_cast<int16_t>((i + 1) * 40));
    std::vector<uint8_t> wav = MakeWav16(samples, 1, 48000);
    WriteFile(source, wav.data(), wav.size());
    std::vector<float> sample = Play(source, kModeCreateSample | kModeLoopNormal, 4096);
    for (size_t i = 0; i < 4096; ++i)
        ASSERT_EQ(sample[i], samples[i % 777] / 32768.0F) << i;
    EXPECT_EQ(Play(source, kModeCreateStream | kModeLoopNormal, 4096), sample);
    EXPECT_EQ(Play(source, kModeCreateCompressedSample | kModeLoopNormal, 4096), sample);
}

// A short PCM stream, 777 frames in one request, told where to go by its set-position
// callback; and a second producer that only notes that the stream thread has called it.
constexpr uint32_t kShortFrames = 777;
// The next frame to produce. It is atomic, like the counters below, because the stream thread
// calls the producer while the test thread resets or reads the values.
std::atomic<uint64_t> g_ShortPosition{0};
std::atomic<int> g_ShortRequests{0};
std::atomic<int> g_MarkerRequests{0};
// The expected output for a frame counted from the start of play: frame 776 is 31080 / 32768 and
// frame 777 is back at 40 / 32768. It must match the formula in ShortProducer.
float ShortValue(uint64_t frame)
{
    return static_cast<float>((frame % kShortFrames + 1) * 40) / 32768.0F;
}
Result ShortProducer(Sound*, void* data, uint32_t bytes)
{
    int16_t* out = static_cast<int16_t*>(data);
    for (uint32_t i = 0; i < bytes / 2; ++i)
        out[i] = static_cast<int16_t>((g_ShortPosition++ % kShortFrames + 1) * 40);
    // Counted after the buffer is filled, so a test that sees the count change knows that a
    // request has been served.
    ++g_ShortRequests;
    return kResultOk;
}
Result ShortSetPosition(Sound*, int, uint64_t position, TimeUnit)
{
    // The producer follows the position it is given, so a rewind to 0 starts the ramp again.
    g_ShortPosition = position;
    return kResultOk;
}
Result MarkerProducer(Sound*, void* data, uint32_t bytes)
{
    std::memset(data, 0, bytes);
    ++g_MarkerRequests;
    return kResultOk;
}

// The stream thread decodes a short stream to its end as soon as it is created, before anyone
// plays it; the loop that comes on afterwards (with the play, or by the channel's mode) still
// wraps it instead of ending it there.
TEST_F(PlayedPCM, ALoopThatComesOnAfterAShortStreamWasDecodedToItsEndWraps)
{
    const struct
    {
        const char* name;
        bool loopInTheSoundsMode;
    } cases[] = {{"looping sound", true}, {"loop set on the channel", false}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // Both cases share these globals, so they are reset before the new kit can call the
        // producers.
        g_ShortPosition = 0;
        g_ShortRequests = 0;
        g_MarkerRequests = 0;
        StartKit();
        CreateSoundInfo info;
        info.channels = 1;
        info.defaultFrequency = 48000;
        info.format = kFormatPCM16;
        // In bytes: 777 frames of 2 bytes each, 1554. The decode buffer of 4096 is larger than the
        // sound, so one request can reach its end.
        info.length = kShortFrames * 2;
        info.decodeBufferSize = 4096;
        info.pcmReadCallback = &ShortProducer;
        info.pcmSetPositionCallback = &ShortSetPosition;
        Sound* sound = nullptr;
        const uint32_t loop = entry.loopInTheSoundsMode ? static_cast<uint32_t>(kModeLoopNormal) : 0u;
        ASSERT_EQ(m_System->CreateSound(nullptr, kModeOpenUser | kModeCreateStream | loop, &info, &sound), kResultOk);
        {
            // The thread takes the streams in the order they came: once it asks the second one,
            // it has finished its pass over the first, which read the whole sound.
            Watchdog watchdog("the stream thread's first requests");
            while (g_ShortRequests == 0)
                std::this_thread::yield();
            CreateSoundInfo markerInfo = info;
            markerInfo.pcmReadCallback = &MarkerProducer;
            markerInfo.pcmSetPositionCallback = nullptr;
            Sound* marker = nullptr;
            ASSERT_EQ(m_System->CreateSound(nullptr, kModeOpenUser | kModeCreateStream, &markerInfo, &marker), kResultOk);
            // When this wait is over, the first stream has been read to its end without being
            // played. Only then does the test start the channel and, in the second case, switch on
            // the loop.
            while (g_MarkerRequests == 0)
                std::this_thread::yield();
        }
        Channel channel;
        ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
        if (!entry.loopInTheSoundsMode)
        {
            // The sound was created without a loop, so its end was decoded as a final one; the
            // channel's mode has to change that in time.
            ASSERT_EQ(channel.SetMode(kModeLoopNormal), kResultOk);
        }
        channel.SetPan(-1);
        channel.SetPaused(false);
        ASSERT_EQ(m_System->AdvanceClock(4096), kResultOk);
        WavSamples wav = Finish();
        ASSERT_EQ(wav.Frames(), 4096u);
        for (size_t i = 0; i < 4096; ++i)
            ASSERT_EQ(wav.At(i, 0), ShortValue(i)) << i;
    }
}

// File callbacks over a memory copy that answer not-ready in bursts and give random splits.
struct BurstyFile
{
    std::vector<uint8_t> bytes;
    size_t position = 0;
    int calls = 0;
    // A fixed seed, so the sizes of the reads follow the same sequence for each file.
    std::mt19937 random{3};
};

// Ignores the name and hands out the test's own BurstyFile as the handle, which is what the read
// and seek callbacks receive.
Result BurstyOpen(const char*, int, uint64_t* size, void** handle, void* user)
{
    auto* file = static_cast<BurstyFile*>(user);
    *size = file->bytes.size();
    *handle = file;
    return kResultOk;
}
Result BurstyClose(void*, void*)
{
    // Nothing to release: the test owns the BurstyFile.
    return kResultOk;
}
Result BurstyRead(void* handle, void* buffer, uint32_t size, uint32_t* read, void*)
{
    auto* file = static_cast<BurstyFile*>(handle);
    *read = 0;
    // Of each five calls, two are refused, back to back: calls 1, 5, 6, 10 and 11 answer
    // not-ready. The first read of the file is therefore refused too, so opening has to cope with
    // it.
    if (++file->calls % 5 < 2)
        return kResultNotReady;
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(size, file->bytes.size() - file->position));
    // Delivers 1 to 3000 bytes, but no more than was asked for or is left. The reader must put up
    // with short reads that split headers and samples anywhere.
    n = std::min<uint32_t>(n, 1 + file->random() % 3000);
    std::memcpy(buffer, file->bytes.data() + file->position, n);
    file->position += n;
    *read = n;
    // The end is reported together with the last bytes, not by a later empty read, so a reader
    // that drops data on this result loses the tail.
    return file->position == file->bytes.size() ? kResultEndOfFile : kResultOk;
}
Result BurstySeek(void* handle, uint64_t position, void*)
{
    auto* file = static_cast<BurstyFile*>(handle);
    // Seeking to the very end is allowed, and a refused seek leaves the position as it was. The
    // position thus never exceeds the size, which the subtraction in BurstyRead relies on.
    if (position > file->bytes.size())
        return kResultFileCouldNotSeek;
    file->position = static_cast<size_t>(position);
    return kResultOk;
}

TEST_F(PlayedPCM, AFileSourceAnsweringNotReadyInBurstsPlaysTheSameSamples)
{
    std::string source = m_Folder / "ramp.wav";
    std::vector<int16_t> samples;
    // Values run from 1 to 20000 and then start again at 1. None is zero, so a gap in the WAV case
    // cannot pass for data.
    for (int i = 0; i < 30000; ++i)
        samples.push_back(static_cast<int16_t>(i % 20000 + 1));
    std::vector<uint8_t> wav = MakeWav16(samples, 1, 48000);
    WriteFile(source, wav.data(), wav.size());
    ASSERT_TRUE(RunCommand("oggenc -Q -q 4 -o " + (m_Folder / "r.ogg") + " " + source));
    for (const std::string& file : {source, m_Folder / "r.ogg"})
    {
        SCOPED_TRACE(file);
        std::vector<float> plain = Play(file, kModeCreateStream, 32768);
        BurstyFile bursty;
        bursty.bytes = ReadFile(file);
        CreateSoundInfo info;
        info.fileOpen = &BurstyOpen;
        info.fileClose = &BurstyClose;
        info.fileRead = &BurstyRead;
        info.fileSeek = &BurstySeek;
        info.fileUserData = &bursty;
        // The name leads to no file; with kModeOpenUser and the callbacks set, the data comes from
        // bursty. That object is still alive when Play has finished the kit.
        std::vector<float> fromCallbacks = Play("bursty", kModeCreateStream | kModeOpenUser, 32768, &info);
        // More than ten calls mean that at least five were refused, so the waiting was really put
        // to the test.
        EXPECT_GT(bursty.calls, 10);
        EXPECT_EQ(plain, fromCallbacks);
    }
}

// A PCM stream whose producer has nothing for every third request, and nothing at all after its
// fourth chunk until the test opens it again: the gaps are silence, and the samples around them
// continue the count without repeats.
std::atomic<int> g_Requests{0};
std::atomic<int> g_Chunks{0};
// While this is false the producer has nothing to give. It closes itself after the fourth chunk,
// and the test opens it again.
std::atomic<bool> g_ProducerOpen{true};
// Not atomic: the test resets it before the sound exists, and from then on CountingProducer alone
// uses it.
int g_Next = 0;
int CountValue(int n)
{
    // Counts from 1 to 30000 and starts over, skipping zero, so a zero in the output can only be
    // silence.
    return n % 30000 + 1;
}
Result CountingProducer(Sound*, void* data, uint32_t bytes)
{
    // While the producer is closed, the request counter stands still, because the second condition
    // is not evaluated. When open, requests 2, 5, 8 and so on, counted from 0, are turned down
    // without using up a value of the count.
    if (!g_ProducerOpen || g_Requests++ % 3 == 2)
        return kResultNotReady;
    int16_t* out = static_cast<int16_t*>(data);
    for (uint32_t i = 0; i < bytes / 2; ++i)
        out[i] = static_cast<int16_t>(CountValue(g_Next++));
    // Compares for equality, not for at least four: after the test reopens the producer the count
    // goes on to 5 and beyond, and it does not close again.
    if (++g_Chunks == 4)
        g_ProducerOpen = false;
    return kResultOk;
}

TEST_F(PlayedPCM, AStarvedStreamPlaysSilenceAndNoStaleSamples)
{
    g_Requests = 0;
    g_Chunks = 0;
    g_ProducerOpen = true;
    g_Next = 0;
    StartKit();
    CreateSoundInfo info;
    info.channels = 1;
    info.defaultFrequency = 48000;
    info.format = kFormatPCM16;
    // One request is 512 frames, which is two mixing blocks of 256.
    info.decodeBufferSize = 512;
    info.pcmReadCallback = &CountingProducer;
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->CreateSound(nullptr, kModeOpenUser | kModeCreateStream, &info, &sound), kResultOk);
    Channel channel;
    ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
    channel.SetPan(-1);
    channel.SetPaused(false);
    // 100 blocks, far more than the four chunks can fill, so the stream runs dry and stays so
    // until the producer is opened below.
    ASSERT_EQ(m_System->AdvanceClock(256 * 100), kResultOk);
    g_ProducerOpen = true;
    ASSERT_EQ(m_System->AdvanceClock(256 * 300), kResultOk);
    uint64_t starved = 0;
    ASSERT_EQ(sound->GetStarvedBlocks(&starved), kResultOk);
    WavSamples wav = Finish();
    ASSERT_EQ(wav.Frames(), 256u * 400);
    int expected = 0;
    size_t silentBlocks = 0, silentInFirst = 0, silentAfter = 0;
    for (size_t block = 0; block < 400; ++block)
    {
        // The first sample decides for the whole block, since a block that plays cannot start with
        // zero. The inner loop then makes sure that a starved block holds no leftover samples.
        if (wav.At(block * 256, 0) == 0.0F)
        {
            ++silentBlocks;
            silentInFirst += block < 100 ? 1 : 0;
            silentAfter += block < 100 ? 0 : 1;
            for (size_t i = 0; i < 256; ++i)
                ASSERT_EQ(wav.At(block * 256 + i, 0), 0.0F) << "a starved block is silent throughout";
            continue;
        }
        // expected moves on only in blocks that sound, so the count must resume after a gap with
        // the very next value. Scaling by 32768 and rounding turns the output back into the 16-bit
        // number.
        for (size_t i = 0; i < 256; ++i)
            ASSERT_EQ(static_cast<int>(std::lround(wav.At(block * 256 + i, 0) * 32768.0F)), CountValue(expected++)) << "block " << block;
    }
    // 4 * 512 = 2048 frames fill 8 blocks, so at least 100 - 8 = 92 of the first 100 are silent.
    EXPECT_GE(silentInFirst, 92u) << "four chunks of 512 frames sound for eight blocks";
    // How far the stream thread decodes ahead of the mix depends on the machine: a fast thread
    // hides most "not ready" answers, a starved one (asked only when the mix needs a block) lets
    // each of them silence one block. The producer says it once in three requests of two blocks
    // each, so at most one of every five blocks after it opened again is silent.
    EXPECT_LE(silentAfter, 300u / 5) << "the stream went on once its producer had samples again, "
                                        "a \"not ready\" answer silencing one block at most";
    // The sound's own counter has to agree with the silent blocks found in the output, over all
    // 400 blocks.
    EXPECT_EQ(starved, silentBlocks);
}

} // namespace
} // namespace AudioKitTest
