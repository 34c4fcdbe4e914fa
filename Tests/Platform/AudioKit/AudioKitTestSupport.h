/*
 * Runs an audio system into a WAV file in a temporary folder and turns the result into numbers a
 * test can compare. KitFixture::StartKit configures and starts the system, the test plays sounds
 * and moves the clock, and Finish releases the system and parses the file into a WavSamples. Rms,
 * Peak, DominantFrequency and FirstNonZero then work on one channel of it by frame index.
 * MakeWav16, Sine and FloatSound supply input, while ScopedListedDevices, FileFills and RunCommand
 * serve tests that deal with devices or outside commands.
 */
#pragma once

// A kit system on the manual-clock WAV output, and the small readers and writers the kit's tests
// share.

#include "Platform/AudioKit/AudioKit.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace AudioKitTest
{
using namespace AudioKit;

// Interleaved float samples of a WAV file written by the kit's output (16-bit or float).
struct WavSamples
{
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<float> samples;
    // Filled only for 16-bit files; samples then holds the same values divided by 32767.
    std::vector<int16_t> pcm16;
    size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
    // Unchecked: frame must be below Frames() and channel below channels. In stereo, frame 3 of
    // channel 1 is samples[7].
    float At(size_t frame, int channel) const { return samples[frame * channels + channel]; }
};

inline uint32_t LE32(const uint8_t* p)
{
    // The top byte is widened to unsigned before its shift, because a value of 0x80 or more
    // shifted by 24 does not fit a signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline WavSamples ReadOutputWav(const std::string& path)
{
    WavSamples out;
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A missing, short or non-RIFF file yields an empty result with zero channels, for which
    // Frames() answers 0 instead of dividing. The fixed offsets below assume a 44-byte header with
    // the data chunk directly after the fmt chunk.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return out;
    out.channels = bytes[22] | bytes[23] << 8;
    out.rate = static_cast<int>(LE32(&bytes[24]));
    out.bits = bytes[34] | bytes[35] << 8;
    uint32_t dataBytes = LE32(&bytes[40]);
    const uint8_t* data = bytes.data() + 44;
    // Capped by the bytes present, so a header that promises more than the file holds does not
    // lead to a read past the end.
    dataBytes = std::min<uint32_t>(dataBytes, static_cast<uint32_t>(bytes.size() - 44));
    if (out.bits == 16)
    {
        out.pcm16.resize(dataBytes / 2);
        if (!out.pcm16.empty())
            std::memcpy(out.pcm16.data(), data, out.pcm16.size() * 2);
        for (int16_t v : out.pcm16)
            out.samples.push_back(v / 32767.0F);
    }
    else
    {
        out.samples.resize(dataBytes / 4);
        if (!out.samples.empty())
            std::memcpy(out.samples.data(), data, out.samples.size() * 4);
    }
    return out;
}

inline void WriteFile(const std::string& path, const void* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT leaves only this helper, which has to return void for it; the calling test goes on.
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Devices that stand in SDL's place (output or capture) while the guard lives.
class ScopedListedDevices
{
public:
    explicit ScopedListedDevices(bool capture) : m_Capture(capture) {}
    ScopedListedDevices(bool capture, const std::vector<std::string>& names) : m_Capture(capture) { Set(names); }
    ~ScopedListedDevices() { Clear(); }
    // A copy's destructor would clear the list while the first guard still lives.
    ScopedListedDevices(const ScopedListedDevices&) = delete;
    ScopedListedDevices& operator=(const ScopedListedDevices&) = delete;
    void Set(const std::vector<std::string>& names)
    {
        std::vector<const char*> pointers;
        for (const std::string& name : names)
            pointers.push_back(name.c_str());
        EXPECT_EQ(SetListedDevices(m_Capture, pointers.data(), static_cast<int>(pointers.size())), kResultOk);
    }
    void Clear() { ClearListedDevices(m_Capture); }

private:
    bool m_Capture;
};

// Polls until the file holds bytes (a disk-driver device writing to it), at most 30 s.
inline bool FileFills(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Contents are checked before the clock, so a file that already holds bytes returns true at
    // once; a missing file reads as empty and is polled again.
    while (ReadFile(path).empty())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Runs a command line; true on exit status 0.
inline bool RunCommand(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A 16-bit PCM WAV of interleaved samples.
inline std::vector<uint8_t> MakeWav16(const std::vector<int16_t>& samples, int channels, int rate)
{
    std::vector<uint8_t> w(44 + samples.size() * 2);
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) w[at + i] = static_cast<uint8_t>(v >> (8 * i)); };
    auto put16 = [&](size_t at, uint16_t v) { w[at] = static_cast<uint8_t>(v); w[at + 1] = static_cast<uint8_t>(v >> 8); };
    std::memcpy(&w[0], "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: four samples make 8 data bytes, a 52-byte file
    // and a size of 44.
    put32(4, static_cast<uint32_t>(36 + samples.size() * 2));
    std::memcpy(&w[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, static_cast<uint16_t>(channels));
    put32(24, static_cast<uint32_t>(rate));
    // Bytes per second: 48000 Hz stereo gives 192000, and the next field then holds 4 bytes per
    // frame.
    put32(28, static_cast<uint32_t>(rate * channels * 2));
    put16(32, static_cast<uint16_t>(channels * 2));
    put16(34, 16);
    std::memcpy(&w[36], "data", 4);
    put32(40, static_cast<uint32_t>(samples.size() * 2));
    std::memcpy(&w[44], samples.data(), samples.size() * 2);
    return w;
}

// A system on the manual-clock WAV output (float samples unless asked otherwise), 48 kHz stereo,
// blocks of 256 frames.
class KitFixture : public ::testing::Test
{
protected:
    void StartKit(bool floatOutput = true, int speakerMode = kSpeakerModeStereo, uint32_t blockLength = 256, int rate = 48000, OutputType output = kOutputWavFile,
                  bool manual = true)
    {
        // Create overwrites m_System, so a test that starts several kits must call Finish before
        // each further StartKit. The output path is the same each time, which is why Finish
        // returns the samples in memory. All settings are made before init.
        ASSERT_EQ(System::Create(&m_System), kResultOk);
        m_OutputPath = m_Folder / "out.wav";
        ASSERT_EQ(m_System->SetOutput(output), kResultOk);
        ASSERT_EQ(m_System->SetOutputFile(m_OutputPath.c_str(), floatOutput), kResultOk);
        ASSERT_EQ(m_System->SetManualClock(manual), kResultOk);
        ASSERT_EQ(m_System->SetSpeakerMode(speakerMode), kResultOk);
        ASSERT_EQ(m_System->SetDSPBufferSize(blockLength, 4), kResultOk);
        ASSERT_EQ(m_System->SetSoftwareFormat(rate, kFormatPCM16, 0, 8, kResamplerLinear), kResultOk);
        ASSERT_EQ(m_System->init(100, kInitNormal, nullptr), kResultOk);
        m_Started = true;
    }
    // Closes the system and reads what the WAV output wrote.
    WavSamples Finish()
    {
        if (m_System != nullptr)
        {
            m_System->Release();
            // Cleared so that TearDown does not release the same system again.
            m_System = nullptr;
        }
        return ReadOutputWav(m_OutputPath);
    }
    void TearDown() override
    {
        if (m_System != nullptr)
            m_System->Release();
        m_System = nullptr;
    }
    // A raw float sound from memory.
    Sound* FloatSound(const std::vector<float>& samples, int channels, int rate, uint32_t mode = kModeOpenMemory | kModeOpenRaw | kMode2D | kModeLoopOff)
    {
        CreateSoundInfo info;
        // In bytes: 256 mono samples give 1024. Raw data carries no header, so channels, rate and
        // format must be stated here too.
        info.length = samples.size() * sizeof(float);
        info.channels = channels;
        info.defaultFrequency = rate;
        info.format = kFormatFloat;
        Sound* sound = nullptr;
        EXPECT_EQ(m_System->CreateSound(samples.data(), mode, &info, &sound), kResultOk);
        return sound;
    }

    TemporaryFolder m_Folder;
    std::string m_OutputPath;
    System* m_System = nullptr;
    bool m_Started = false;
};

inline std::vector<float> Sine(double frequency, double amplitude, int rate, size_t frames, int channels = 1)
{
    std::vector<float> out(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * i / rate));
    return out;
}

inline double Rms(const WavSamples& wav, int channel, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(wav.At(i, channel)) * wav.At(i, channel);
    // The range is half open and must not be empty, since its length is the divisor.
    return std::sqrt(sum / static_cast<double>(to - from));
}

inline double Peak(const WavSamples& wav, int channel, size_t from, size_t to)
{
    double peak = 0;
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, static_cast<double>(std::fabs(wav.At(i, channel))));
    return peak;
}

// The frequency with the most energy, by a direct transform over candidate frequencies.
inline double DominantFrequency(const WavSamples& wav, int channel, size_t from, size_t to, double low, double high, double stepHz)
{
    // Starting at -1 lets the first candidate win even on silence, whose power is 0, so silence
    // returns low. On equal power the lower frequency stays.
    double best = 0, bestPower = -1;
    for (double f = low; f <= high; f += stepHz)
    {
        double re = 0, im = 0;
        for (size_t i = from; i < to; ++i)
        {
            double phase = 2.0 * M_PI * f * static_cast<double>(i) / wav.rate;
            re += wav.At(i, channel) * std::cos(phase);
            im += wav.At(i, channel) * std::sin(phase);
        }
        double power = re * re + im * im;
        if (power > bestPower)
        {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

inline size_t FirstNonZero(const WavSamples& wav, int channel)
{
    for (size_t i = 0; i < wav.Frames(); ++i)
        if (wav.At(i, channel) != 0.0F)
            return i;
    // Stands for both a silent channel and a file without frames, so it must be ruled out before
    // the result serves as an index.
    return SIZE_MAX;
}

} // namespace AudioKitTest
