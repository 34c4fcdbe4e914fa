/*
 * Tests AudioClip through the kit: sample access at each PCM width, the size limit on clips made
 * by scripts and recordings, instances of streamed clips, load types and queued data. Most clips
 * start from a WAV image or a sample vector built in memory, so the expected samples are known
 * exactly. The fixture adds a helper for silent PCM clips to the shared audio fixture, which
 * supplies the kit, the manager and the sources. The queued-data test goes furthest: it steps the
 * mixer, then searches the finished mix for what was played and when.
 */
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/ScopedAddressSpaceLimit.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

namespace
{
// A mono PCM WAV of `bits` per sample holding the given integer samples.
std::vector<uint8_t> MakePCMWav(const std::vector<int32_t>& samples, int bits, int rate)
{
    const int bytes = bits / 8;
    // The header takes 44 bytes and the samples follow at once. Sixteen 24-bit samples make 48
    // bytes of data and a file of 92.
    std::vector<uint8_t> w(44 + samples.size() * bytes);
    // WAV numbers are little-endian, so both helpers write the low byte first, whatever the byte
    // order of the machine.
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) w[at + i] = static_cast<uint8_t>(v >> (8 * i)); };
    auto put16 = [&](size_t at, uint16_t v) { w[at] = static_cast<uint8_t>(v); w[at + 1] = static_cast<uint8_t>(v >> 8); };
    std::memcpy(&w[0], "RIFF", 4);
    // The RIFF size leaves out its own tag and size field, hence the 8: a file of 92 bytes states
    // 84.
    put32(4, static_cast<uint32_t>(w.size() - 8));
    // Two tags in one copy: the form type at 8 and the tag of the format chunk at 12.
    std::memcpy(&w[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, static_cast<uint32_t>(rate));
    // Bytes per second and, below, bytes per frame. With a single channel a frame is one sample,
    // so 24 bits at 48000 Hz give 144000 and 3.
    put32(28, static_cast<uint32_t>(rate * bytes));
    put16(32, static_cast<uint16_t>(bytes));
    put16(34, static_cast<uint16_t>(bits));
    std::memcpy(&w[36], "data", 4);
    put32(40, static_cast<uint32_t>(samples.size() * bytes));
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // 8-bit WAV samples are unsigned; the kit keeps them as signed.
        const uint32_t v = bits == 8 ? static_cast<uint32_t>(samples[i] + 128) : static_cast<uint32_t>(samples[i]);
        // Writes the low bytes of the two's complement value, so negative samples need no special
        // case: -2 in 16 bits becomes FE FF.
        for (int b = 0; b < bytes; ++b)
            w[44 + i * bytes + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    return w;
}

class AudioClipTest : public AudioTest
{
protected:
    // Makes a loaded, silent mono clip at 48000 Hz whose sample format follows from bits. Its name
    // turns up in the messages that a later test looks for. The load is checked with EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    AudioClip* PCMClip(int bits, size_t frames)
    {
        const std::vector<uint8_t> wav = MakePCMWav(std::vector<int32_t>(frames, 0), bits, 48000);
        AudioClip* clip = CreateObjectFromCode<AudioClip>();
        clip->Reset();
        clip->SetName("pcm");
        clip->Set3D(false);
        clip->SetStoredData(wav.data(), wav.size(), 20, 0, AudioClip::kDecompressOnLoad);
        EXPECT_TRUE(clip->LoadSound());
        return clip;
    }
};

TEST_F(AudioClipTest, SetDataAndGetDataKeepSignScaleAndClampForEveryWidth)
{
    struct Case
    {
        int bits;
        int format;
        double largest; // the greatest sample, as GetData reads it
    } cases[] = {
        {8, 1, 127.0 / 128.0},
        {16, 2, 32767.0 / 32768.0},
        {24, 3, 8388607.0 / 8388608.0},
        {32, 4, 2147483647.0 / 2147483648.0},
    };
    // Half scale, full scale and twice full scale, each with both signs. In 16 bits 1.0 scales to
    // 32768, one more than fits, and would wrap to -32768 if it were not clamped to 32767.
    const float written[] = {0.5F, -0.5F, 1.0F, -1.0F, 2.0F, -2.0F};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        AudioClip* clip = PCMClip(c.bits, 16);
        ASSERT_EQ(clip->GetFormat(), c.format);
        ASSERT_TRUE(clip->SetData(written, std::size(written), 0));
        float read[std::size(written)] = {};
        ASSERT_TRUE(clip->GetData(read, std::size(read), 0));
        // The tight tolerance also fixes the scale: in 8 bits 0.5 has to be stored as 64 of 128,
        // since 63 of 128 would read back as 0.492.
        EXPECT_NEAR(read[0], 0.5, 1e-6) << "the sign is kept";
        EXPECT_NEAR(read[1], -0.5, 1e-6);
        EXPECT_NEAR(read[2], c.largest, 1e-6) << "1.0 stays the largest sample, never the most negative";
        EXPECT_NEAR(read[3], -1.0, 1e-6);
        EXPECT_NEAR(read[4], c.largest, 1e-6) << "clamped";
        EXPECT_NEAR(read[5], -1.0, 1e-6);
    }
}

TEST_F(AudioClipTest, ThirtyTwoBitSamplesAreStoredWithTheirOwnSign)
{
    AudioClip* clip = PCMClip(32, 4);
    const float half = 0.5F;
    ASSERT_TRUE(clip->SetData(&half, 1, 0));
    void* r1 = nullptr;
    void* r2 = nullptr;
    uint64_t l1 = 0, l2 = 0;
    // Looks at the kit's own memory, because a round trip through GetData would not reveal two
    // sign errors that cancel out. The sample is copied out before the unlock.
    ASSERT_EQ(m_Kit->LockSound(clip->GetSound(), 0, 4, &r1, &r2, &l1, &l2), kKitOk);
    int32_t stored = 0;
    std::memcpy(&stored, r1, 4);
    m_Kit->UnlockSound(clip->GetSound(), r1, r2, l1, l2);
    // Full scale is 2^31, so a half is 2^30.
    EXPECT_EQ(stored, 1 << 30);
}

TEST_F(AudioClipTest, SampleAccessRefusesWhatItCannotServeWithAMessage)
{
    AudioClip* clip = PCMClip(16, 8);
    float data[4] = {};
    struct Case
    {
        const char* what;
        std::function<bool()> call;
        const char* message;
        bool succeeds;
    } cases[] = {
        {"an offset past the end", [&] { return clip->GetData(data, 4, 8); }, "lies outside the AudioClip", false},
        {"a negative offset", [&] { return clip->SetData(data, 4, -1); }, "lies outside the AudioClip", false},
        {"more data than the clip", [&] { float many[20] = {}; return clip->GetData(many, 20, 0); },
         "Data longer than the AudioClip: pcm. 8 sample(s) copied", true},
        {"more data to write", [&] { float many[20] = {}; return clip->SetData(many, 20, 0); },
         "Data too long to fit the audioclip: pcm. 12 sample(s) discarded", true},
    };
    for (const Case& c : cases)
    {
        // A new log for each row, so that a message from an earlier row cannot satisfy a later
        // one.
        ObjectLog log;
        EXPECT_EQ(c.call(), c.succeeds) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
    }
    ObjectLog log;
    AudioClip* shapeless = CreateObjectFromCode<AudioClip>();
    // Zero channels: the clip object exists but gets no sound.
    shapeless->InitPCMReader("shapeless", 100, 0, 22050, false, false);
    EXPECT_EQ(shapeless->GetSound(), nullptr);
    EXPECT_TRUE(log.Contains("needs at least one channel"));
}

// Sample clips made by scripts and recordings are refused above 2^31 - 1 bytes of 4-byte samples
// before the kit allocates anything; a streamed clip, which holds only its read-ahead, is not.
// Under an address-space limit, so that an allocation the check misses fails here instead of
// taking the machine's memory.
TEST_F(AudioClipTest, ScriptMadeClipsAndRecordingsAboveTheByteLimitAreRefusedBeforeAllocating)
{
    // Reports whether the clip got a sound, which is how a refusal shows itself here.
    auto create = [](const char* name, int frames, int channels, bool stream) {
        AudioClip* clip = CreateObjectFromCode<AudioClip>();
        clip->InitPCMReader(name, frames, channels, 48000, false, stream);
        return clip->GetSound() != nullptr;
    };
    struct Case
    {
        const char* what;
        std::function<bool()> make;
        const char* refusal; // what the message says of the call, or null when the clip is made
    } cases[] = {
        {"int.MaxValue frames of eight channels", [&] { return create("huge", INT_MAX, 8, false); },
         "AudioClip.Create huge: 2147483647 frames x 8 channels"},
        {"one mono frame past the limit", [&] { return create("mono", 536870912, 1, false); },
         "AudioClip.Create mono: 536870912 frames x 1 channels"},
        {"one stereo frame past the limit", [&] { return create("stereo", 268435456, 2, false); },
         "AudioClip.Create stereo: 268435456 frames x 2 channels"},
        {"a stream of int.MaxValue frames of eight channels", [&] { return create("stream", INT_MAX, 8, true); }, nullptr},
        {"a recording of an hour at 149131 Hz", [&] { return m_Manager->StartRecording(0, false, 3600, 149131) != 0; },
         "Microphone.Start Microphone: 536871600 frames x 1 channels"},
        {"a recording of a second at int.MaxValue Hz", [&] { return m_Manager->StartRecording(0, false, 1, INT_MAX) != 0; },
         "Microphone.Start Microphone: 2147483647 frames x 1 channels"},
    };
    // 1 GiB is half of what the smallest refused row would need, and the limit stays in force for
    // the whole loop.
    ScopedAddressSpaceLimit limit(1ull << 30);
    for (const Case& c : cases)
    {
        ObjectLog log;
        EXPECT_EQ(c.make(), c.refusal == nullptr) << c.what;
        // A row without a refusal text must succeed silently. It leaves the loop here, before the
        // null pointer would be searched for.
        if (c.refusal == nullptr)
        {
            EXPECT_FALSE(log.Contains("bytes of samples")) << c.what;
            continue;
        }
        EXPECT_TRUE(log.Contains("An AudioClip holds at most 2147483647 bytes of samples, frames x channels x 4")) << c.what;
        EXPECT_TRUE(log.Contains(c.refusal)) << c.what << ": " << log.Console();
    }
}

TEST_F(AudioClipTest, StreamedClipsUseOneInstancePerSimultaneousPlayAndReuseAFinishedOne)
{
    std::vector<int32_t> samples(4800, 8000);
    const std::vector<uint8_t> wav = MakePCMWav(samples, 16, 48000);
    const std::string path = m_Folder / "stream.wav";
    AudioKitTest::WriteFile(path, wav.data(), wav.size());
    AudioClip* clip = CreateObjectFromCode<AudioClip>();
    clip->Reset();
    clip->Set3D(false);
    // No bytes are stored in the clip; they come from the file named on the next line, which has
    // to be written before the load.
    clip->SetStoredData(nullptr, 0, 20, 0, AudioClip::kStreamFromFile);
    clip->SetStreamedResource(path, 0, static_cast<uint32_t>(wav.size()));
    ASSERT_TRUE(clip->LoadSound());
    ASSERT_TRUE(clip->IsStream());
    EXPECT_EQ(clip->GetSoundInstanceCount(), 1u);
    AudioSource* first = MakeSource("first", clip);
    AudioSource* second = MakeSource("second", clip);
    // The clip lasts only a tenth of a second, but no mixer step runs between the calls, so the
    // second play begins while the first is still going.
    first->Play();
    second->Play();
    EXPECT_EQ(clip->GetSoundInstanceCount(), 2u) << "two plays at once, two instances";
    first->Stop();
    AudioSource* third = MakeSource("third", clip);
    third->Play();
    EXPECT_EQ(clip->GetSoundInstanceCount(), 2u) << "the finished instance is reused";
    EXPECT_TRUE(third->IsPlaying());
    // The third source must take over the instance that first gave up, not the one second is
    // using.
    EXPECT_TRUE(second->IsPlaying());
}

TEST_F(AudioClipTest, LoadTypesMakeTheirKindsOfSound)
{
    // 2205 samples at 22050 Hz last 0.1 s. Both load types have to report exactly this count,
    // including the one that keeps the data compressed.
    std::vector<float> tone = AudioKitTest::Sine(441.0, 0.5, 22050, 2205);
    struct Case
    {
        int loadType;
        bool stream;
    } cases[] = {{AudioClip::kDecompressOnLoad, false}, {AudioClip::kCompressedInMemory, false}};
    for (const Case& c : cases)
    {
        AudioClip* clip = MakeClip(tone, 22050, c.loadType);
        EXPECT_EQ(clip->IsStream(), c.stream) << c.loadType;
        EXPECT_EQ(clip->GetSampleCount(), 2205) << c.loadType;
        EXPECT_EQ(clip->GetFrequency(), 22050) << c.loadType;
        EXPECT_NEAR(clip->GetLength(), 0.1F, 1e-3F) << c.loadType;
    }
}
// A queued-data clip plays what its producer queued, whole kit requests at a time, and waits,
// still playing, while fewer bytes than a request are queued; it has no length, and a source
// keeps its pitch within 0..3.
TEST_F(AudioClipTest, AQueuedDataClipPlaysWhatWasQueuedAndWaitsForMore)
{
    AudioClip* clip = CreateObjectFromCode<AudioClip>();
    clip->Reset();
    clip->Set3D(false);
    clip->InitQueuedData();
    ASSERT_NE(clip->GetSound(), nullptr);
    EXPECT_TRUE(clip->IsQueuedDataClip());
    EXPECT_TRUE(clip->IsStream());
    EXPECT_TRUE(clip->IsReadyToPlay());
    EXPECT_EQ(clip->GetFrequency(), 22050);
    EXPECT_EQ(clip->GetChannelCount(), 1);
    EXPECT_EQ(clip->GetLength(), 0.0F);
    EXPECT_EQ(clip->GetSampleCount(), 0);

    AudioSource* source = MakeSource("voice", clip);
    // Pairs of the pitch set and the pitch read back. The row of 1 has to stay last, because the
    // source plays at that pitch below and the expected run lengths depend on it.
    const float pitches[][2] = {{5.0F, 3.0F}, {-1.0F, 0.0F}, {1.5F, 1.5F}, {1.0F, 1.0F}};
    for (const auto& p : pitches)
    {
        source->SetPitch(p[0]);
        EXPECT_EQ(source->GetPitch(), p[1]) << p[0];
    }

    // The kit asks for 4096 frames at a time. The first push holds one request and 1904 frames
    // more; those wait, and with the second push make two requests.
    const int16_t value = 16384; // 0.5
    // 6000 is 4096 + 1904. The second push brings the queue to 8204, which is two requests of 4096
    // and 12 frames that are never asked for.
    const size_t pushes[] = {6000, 6300};
    const size_t requests[] = {1, 2};
    const uint64_t rate = static_cast<uint64_t>(Rate());
    source->Play();
    // Half a second passes with an empty queue, so the first run has to start after that much
    // silence. The later steps are long enough to play out their requests: 8192 frames at 22050 Hz
    // last 0.37 s.
    Step(rate / 2);
    EXPECT_TRUE(source->IsPlaying()) << "nothing queued yet: it waits";
    for (size_t frames : pushes)
    {
        const std::vector<int16_t> pcm(frames, value);
        clip->QueueData(reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size() * 2);
        Step(rate / 2);
        EXPECT_TRUE(source->IsPlaying()) << "the queue ran dry: it waits";
    }
    uint32_t block = 0;
    int blocks = 0;
    ASSERT_EQ(m_Kit->GetDSPBufferSize(&block, &blocks), kKitOk);
    const AudioKitTest::WavSamples wav = Finish();
    ASSERT_EQ(wav.channels, 2);

    // The runs of the queued value in the mix (a centred mono voice: cos(pi/4) a side).
    const double level = 0.5 * std::cos(M_PI / 4);
    std::vector<std::pair<size_t, size_t>> runs; // first frame, frames
    for (size_t f = 0; f < wav.Frames(); ++f)
    {
        if (std::fabs(wav.At(f, 0) - level) > 1e-4)
            continue;
        // Opens a new run unless this frame directly follows the last one: a run from 100 with 3
        // frames is continued by frame 103, while frame 110 starts another.
        if (runs.empty() || runs.back().first + runs.back().second != f)
            runs.emplace_back(f, 0);
        ++runs.back().second;
    }
    // One run for each push. A third would mean a gap inside a run, and a single one that the wait
    // between the pushes was lost.
    ASSERT_EQ(runs.size(), 2u);
    // The mixer takes whole blocks of what the stream decoded; the rest of a block waits for more.
    double decoded = 0, played = 0;
    for (size_t i = 0; i < 2; ++i)
    {
        // A run starts at the first block mixed after its bytes were queued.
        EXPECT_NEAR(static_cast<double>(runs[i].first), static_cast<double>(rate / 2 * (i + 1)), 2.0 * block) << i;
        // Both sums run on across the pushes, because the part of a block left over from the first
        // is played with the second. At 48000 Hz and blocks of 1024, the first request decodes to
        // 8916 frames, of which 8 blocks or 8192 are played; all three make 26749 frames, of which
        // 26 blocks or 26624 are played.
        decoded += requests[i] * 4096.0 * static_cast<double>(rate) / 22050.0;
        played += static_cast<double>(runs[i].second);
        EXPECT_NEAR(played, std::floor(decoded / block) * block, 2.0) << i;
    }
    // Starts 8 frames after the second run to leave its end some margin, then demands exact zeros
    // up to the end of the mix.
    for (size_t f = runs[1].first + runs[1].second + 8; f < wav.Frames(); ++f)
        ASSERT_EQ(wav.At(f, 0), 0.0F) << "silence while it waits, at " << f;
}
} // namespace
