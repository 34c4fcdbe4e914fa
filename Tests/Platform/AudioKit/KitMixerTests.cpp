/*
 * Checks the mixer one rule at a time: resampling, direction, delays, pausing, looping, group
 * volumes, custom units, sample formats, pan and the 3-D cone. A test starts a kit, builds a sound
 * from computed samples, sets up its channel, advances the clock by a chosen number of frames and
 * reads the result from the samples Finish returns. Output goes in blocks of 256 frames, so the
 * frame numbers in the checks tell which settings were in force. Questions to a live channel come
 * before Finish.
 */
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

#include <thread>

namespace AudioKitTest
{
namespace
{
class KitMixer : public KitFixture
{
};

struct ResampleCase
{
    int sourceRate;
    int channels;
    float pan; // a mono source panned fully left sounds at full level on the left
};

// Covers rates below, at and above the output's. A resampler that lost level would fail the RMS or
// peak check, and one with a wrong step would fail the pitch check.
TEST_F(KitMixer, SinesResampledTo48kKeepRmsPeakAndPitch)
{
    const ResampleCase cases[] = {{22050, 1, -1.0F}, {44100, 2, 0.0F}, {48000, 1, -1.0F}, {96000, 2, 0.0F}, {11025, 2, 0.0F}};
    for (const ResampleCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sourceRate << " Hz, " << c.channels << " channels");
        StartKit();
        const double amplitude = 0.5, frequency = 441.0;
        Sound* sound = FloatSound(Sine(frequency, amplitude, c.sourceRate, static_cast<size_t>(c.sourceRate), c.channels), c.channels, c.sourceRate);
        Channel channel;
        ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
        ASSERT_EQ(channel.SetPan(c.pan), kResultOk);
        ASSERT_EQ(channel.SetPaused(false), kResultOk);
        ASSERT_EQ(m_System->AdvanceClock(48000), kResultOk);
        WavSamples wav = Finish();
        // 48000 / 256 is 187.5, so 187 blocks come out and the last 128 frames asked for do not.
        ASSERT_EQ(wav.Frames(), 47872u); // whole blocks of 256
        // A sine's RMS is its amplitude over the square root of 2, here about 0.3536.
        EXPECT_NEAR(Rms(wav, 0, 1000, 40000), amplitude / std::sqrt(2.0), 0.002);
        EXPECT_NEAR(Peak(wav, 0, 1000, 40000), amplitude, 0.002);
        EXPECT_NEAR(DominantFrequency(wav, 0, 0, 24000, 400, 480, 1), frequency, 1.0);
        if (c.channels == 1)
        {
            EXPECT_EQ(Peak(wav, 1, 0, 40000), 0.0) << "a fully left mono voice leaves the right silent";
        }
    }
}

// The sign of the frequency sets the direction and its size the pitch, so the expected value is
// 440 times the factor without its sign: -2 gives 880.
TEST_F(KitMixer, FrequencyChangesAndBackwardPlayPeakAtTheExpectedPitch)
{
    struct PitchCase
    {
        float factor;
        double expected;
    };
    const PitchCase cases[] = {{2.0F, 880.0}, {0.5F, 220.0}, {1.5F, 660.0}, {-1.0F, 440.0}, {-2.0F, 880.0}};
    for (const PitchCase& c : cases)
    {
        SCOPED_TRACE(c.factor);
        StartKit();
        Sound* sound = FloatSound(Sine(440.0, 0.5, 48000, 96000), 1, 48000);
        Channel channel;
        ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
        ASSERT_EQ(channel.SetFrequency(48000.0F * c.factor), kResultOk);
        if (c.factor < 0)
        {
            // A backward voice ends at the start of its sound, so it is first moved to the last of
            // the 96000 frames.
            ASSERT_EQ(channel.SetPosition(95999, kTimeUnitPCM), kResultOk);
        }
        ASSERT_EQ(channel.SetPaused(false), kResultOk);
        // 94 blocks, the fewest that cover the 24000 frames analysed. Even at double speed they
        // use about 48000 source frames, so no case reaches the sound's end.
        ASSERT_EQ(m_System->AdvanceClock(24064), kResultOk);
        WavSamples wav = Finish();
        EXPECT_NEAR(DominantFrequency(wav, 0, 0, 24000, c.expected - 60, c.expected + 60, 1), c.expected, 1.0);
    }
}

// At exactly -48000 Hz each output frame moves one whole source frame back, so interpolation
// blends nothing and the samples can be compared one by one.
TEST_F(KitMixer, BackwardPlayReadsTheSamplesInReverse)
{
    StartKit();
    std::vector<float> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 1000.0F;
    Sound* sound = FloatSound(ramp, 1, 48000);
    Channel channel;
    ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
    ASSERT_EQ(channel.SetPan(-1), kResultOk);
    ASSERT_EQ(channel.SetFrequency(-48000), kResultOk);
    ASSERT_EQ(channel.SetPosition(999, kTimeUnitPCM), kResultOk);
    ASSERT_EQ(channel.SetPaused(false), kResultOk);
    // Four blocks hold the 1000 frames of the ramp and 24 more, so the voice ends within the
    // advance.
    ASSERT_EQ(m_System->AdvanceClock(1024), kResultOk);
    bool playing = true;
    EXPECT_EQ(channel.IsPlaying(&playing), kResultInvalidHandle) << "a backward voice ends at the start of its sound";
    WavSamples wav = Finish();
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_FLOAT_EQ(wav.At(i, 0), ramp[999 - i]) << i;
    EXPECT_EQ(wav.At(1000, 0), 0.0F);
}

// The second SetDelay replaces the first: 255 moved by 1 must sound at 256, and not at 511. The
// starts lie on, just before and just after block edges, and far from them.
TEST_F(KitMixer, StartDelaySoundsAtItsSampleAndMovesWithIt)
{
    const uint64_t starts[] = {0, 1, 255, 256, 12345, 48000};
    const uint64_t moves[] = {0, 1, 77, 1000};
    for (uint64_t start : starts)
        for (uint64_t move : moves)
        {
            SCOPED_TRACE(testing::Message() << "start " << start << " moved by " << move);
            StartKit();
            // Only the first sample is not zero, so the first sounding frame in the WAV is the
            // start itself.
            std::vector<float> click(8, 0.0F);
            click[0] = 1.0F;
            Sound* sound = FloatSound(click, 1, 48000);
            Channel channel;
            ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
            ASSERT_EQ(channel.SetPan(-1), kResultOk);
            ASSERT_EQ(channel.SetDelay(start, 0), kResultOk);
            ASSERT_EQ(channel.SetDelay(start + move, 0), kResultOk);
            ASSERT_EQ(channel.SetPaused(false), kResultOk);
            // 196 whole blocks, enough for the latest click at 48000 + 1000.
            ASSERT_EQ(m_System->AdvanceClock(50176), kResultOk);
            WavSamples wav = Finish();
            EXPECT_EQ(FirstNonZero(wav, 0), start + move);
            EXPECT_EQ(wav.At(start + move, 0), 1.0F);
        }
}

// Both delays are absolute clock values, and the end is exclusive: the voice sounds in frames 100
// to 999, which is 900 frames and not 1000. Its sound is far longer, so only the end delay can
// stop it.
TEST_F(KitMixer, EndDelayStopsTheVoiceAtItsSample)
{
    StartKit();
    Sound* sound = FloatSound(std::vector<float>(48000, 0.25F), 1, 48000);
    Channel channel;
    ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
    ASSERT_EQ(channel.SetPan(-1), kResultOk);
    ASSERT_EQ(channel.SetDelay(100, 1000), kResultOk);
    ASSERT_EQ(channel.SetPaused(false), kResultOk);
    ASSERT_EQ(m_System->AdvanceClock(2048), kResultOk);
    bool playing = false;
    // A voice that has ended is reported through its handle, which is no longer valid, and not
    // through the flag.
    EXPECT_EQ(channel.IsPlaying(&playing), kResultInvalidHandle);
    WavSamples wav = Finish();
    EXPECT_EQ(wav.At(99, 0), 0.0F);
    EXPECT_EQ(wav.At(100, 0), 0.25F);
    EXPECT_EQ(wav.At(999, 0), 0.25F);
    EXPECT_EQ(wav.At(1000, 0), 0.0F);
}

// Three stretches are mixed: 512 frames playing, 1024 paused and 256 playing again. The ramp gives
// each source frame its own value, so the output shows where the voice resumed.
TEST_F(KitMixer, APausedChannelHoldsItsPosition)
{
    StartKit();
    std::vector<float> ramp(20000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 20000.0F;
    Sound* sound = FloatSound(ramp, 1, 48000);
    Channel channel;
    ASSERT_EQ(m_System->PlaySound(sound, nullptr, false, &channel), kResultOk);
    ASSERT_EQ(channel.SetPan(-1), kResultOk);
    ASSERT_EQ(m_System->AdvanceClock(512), kResultOk);
    ASSERT_EQ(channel.SetPaused(true), kResultOk);
    uint64_t held = 0, after = 0;
    ASSERT_EQ(channel.GetPosition(&held, kTimeUnitPCM), kResultOk);
    // At the sound's own rate of 48000 Hz, 512 output frames use up exactly 512 source frames.
    EXPECT_EQ(held, 512u);
    ASSERT_EQ(m_System->AdvanceClock(1024), kResultOk);
    ASSERT_EQ(channel.GetPosition(&after, kTimeUnitPCM), kResultOk);
    EXPECT_EQ(after, held);
    ASSERT_EQ(channel.SetPaused(false), kResultOk);
    ASSERT_EQ(m_System->AdvanceClock(256), kResultOk);
    WavSamples wav = Finish();
    EXPECT_FLOAT_EQ(wav.At(511, 0), ramp[511]);
    // The clock runs on while the voice is held, so the pause appears as silence in frames 512 to
    // 1535.
    for (size_t i = 512; i < 1536; ++i)
        ASSERT_EQ(wav.At(i, 0), 0.0F) << i;
    EXPECT_FLOAT_EQ(wav.At(1536, 0), ramp[512]) << "the voice goes on from where it was held";
}

// Two channels play one sound, panned to opposite sides, so a single WAV shows both. The loop mode
// is set on one channel and must not reach the other.
TEST_F(KitMixer, LoopingVoicesWrapAndOthersEnd)
{
    StartKit();
    std::vector<float> ramp(300);
    // Counting from 1 keeps every sample above zero, so silence after the end cannot be mistaken
    // for the start of the ramp.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i + 1) / 300.0F;
    Sound* sound = FloatSound(ramp, 1, 48000);
    Channel looping, once;
    ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &looping), kResultOk);
    ASSERT_EQ(looping.SetMode(kModeLoopNormal), kResultOk);
    ASSERT_EQ(looping.SetPan(-1), kResultOk);
    ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &once), kResultOk);
    ASSERT_EQ(once.SetPan(1), kResultOk);
    ASSERT_EQ(looping.SetPaused(false), kResultOk);
    ASSERT_EQ(once.SetPaused(false), kResultOk);
    ASSERT_EQ(m_System->AdvanceClock(1024), kResultOk);
    bool playing = false;
    EXPECT_EQ(looping.IsPlaying(&playing), kResultOk);
    EXPECT_EQ(once.IsPlaying(&playing), kResultInvalidHandle);
    WavSamples wav = Finish();
    for (size_t i = 0; i < 1024; ++i)
    {
        // The loop joins without a gap: frame 300 is ramp[0] again, and the last frame, 1023, is
        // ramp[123] after three wraps.
        ASSERT_FLOAT_EQ(wav.At(i, 0), ramp[i % 300]) << i;
        ASSERT_FLOAT_EQ(wav.At(i, 1), i < 300 ? ramp[i] : 0.0F) << i;
    }
}

// The signal is constant, so a change in output can only come from the groups. Each of the three
// blocks is mixed with a different state of the tree, and frames 10, 300 and 600 sample one block
// each.
TEST_F(KitMixer, GroupVolumesMultiplyDownTheTree)
{
    StartKit();
    ChannelGroup *master = nullptr, *outer = nullptr, *inner = nullptr;
    ASSERT_EQ(m_System->GetMasterChannelGroup(&master), kResultOk);
    ASSERT_EQ(m_System->CreateChannelGroup("outer", &outer), kResultOk);
    ASSERT_EQ(m_System->CreateChannelGroup("inner", &inner), kResultOk);
    ASSERT_EQ(outer->AddGroup(inner), kResultOk);
    // outer already holds inner, so the reverse link would close a loop.
    EXPECT_EQ(inner->AddGroup(outer), kResultInvalidParameter) << "a cycle is refused";
    ASSERT_EQ(master->SetVolume(0.5F), kResultOk);
    ASSERT_EQ(outer->SetVolume(0.5F), kResultOk);
    ASSERT_EQ(inner->SetVolume(2.0F), kResultOk);
    Sound* sound = FloatSound(std::vector<float>(4096, 0.5F), 1, 48000);
    Channel channel;
    ASSERT_EQ(m_System->PlaySound(sound, inner, true, &channel), kResultOk);
    ASSERT_EQ(channel.SetPan(-1), kResultOk);
    ASSERT_EQ(channel.SetVolume(0.5F), kResultOk);
    ASSERT_EQ(channel.SetPaused(false), kResultOk);
    ASSERT_EQ(m_System->AdvanceClock(256), kResultOk);
    // A head unit whose outputs are cut takes the group out of its parent's mix.
    DSP* head = nullptr;
    ASSERT_EQ(outer->GetDSPHead(&head), kResultOk);
    ASSERT_EQ(head->DisconnectOutputs(), kResultOk);
    ASSERT_EQ(m_System->AdvanceClock(256), kResultOk);
    // Adding the group to its parent again restores the link that was cut, with the volumes as
    // they were.
    ASSERT_EQ(master->AddGroup(outer), kResultOk);
    ASSERT_EQ(m_System->AdvanceClock(256), kResultOk);
    WavSamples wav = Finish();
    // Sample 0.5, channel 0.5, inner 2, outer 0.5 and master 0.5 multiply to 0.125. The volume
    // above 1 must not be clamped on the way, or the result would be 0.0625.
    EXPECT_FLOAT_EQ(wav.At(10, 0), 0.5F * 0.5F * 2.0F * 0.5F * 0.5F);
    EXPECT_EQ(wav.At(300, 0), 0.0F);
    EXPECT_FLOAT_EQ(wav.At(600, 0), 0.125F) << "re-added, it feeds its parent again";
}

// A custom unit that doubles, and one that adds a quarter: in the order added, 2x + 0.25.
Result Double(DSP*, const float* in, float* out, uint32_t length, int channels)
{
    // length counts frames and the samples are interleaved, so the loop covers length times
    // channels values.
    for (uint32_t i = 0; i < length * static_cast<uint32_t>(channels); ++i)
        out[i] = in[i] * 2.0F;
    return kResultOk;
}
// Adds to every sample, silent ones included, so a channel with no signal comes out at 0.25.
Result AddQuarter(DSP*, const float* in, float* out, uint32_t length, int channels)
{
    for (uint32_t i = 0; i < length * static_cast<uint32_t>(channels); ++i)
        out[i] = in[i] + 0.25F;
    return kResultOk;
}
Result Fails(DSP*, const float*, float* out, uint32_t length, int channels)
{
    // The value is far from any level expected here, so output taken from a refused unit would
    // stand out.
    for (uint32_t i = 0; i < length * static_cast<uint32_t>(channels); ++i)
        out[i] = 99.0F; // written, then refused: the kit passes the input on
    return kResultFileBad;
}

// Doubling and adding do not commute, which makes the order audible: 0.125 gives 0.5 in the order
// added and would give 0.75 in reverse. The failing unit stays last throughout, so each check also
// shows that its input is passed on.
TEST_F(KitMixer, AGroupRunsItsUnitsInTheOrderAdded)
{
    StartKit();
    ChannelGroup* group = nullptr;
    ASSERT_EQ(m_System->CreateChannelGroup("fx", &group), kResultOk);
    DSPDescription doubling, adding, failing;
    doubling.read = &Double;
    adding.read = &AddQuarter;
    failing.read = &Fails;
    DSP *a = nullptr, *b = nullptr, *c = nullptr;
    ASSERT_EQ(m_System->CreateDSP(&doubling, &a), kResultOk);
    ASSERT_EQ(m_System->CreateDSP(&adding, &b), kResultOk);
    ASSERT_EQ(m_System->CreateDSP(&failing, &c), kResultOk);
    ASSERT_EQ(group->AddDSP(a), kResultOk);
    ASSERT_EQ(group->AddDSP(b), kResultOk);
    ASSERT_EQ(group->AddDSP(c), kResultOk);
    Sound* sound = FloatSound(std::vector<float>(4096, 0.125F), 1, 48000);
    Channel channel;
    ASSERT_EQ(m_System->PlaySound(sound, group, false, &channel), kResultOk);
    ASSERT_EQ(channel.SetPan(-1), kResultOk);
    ASSERT_EQ(m_System->AdvanceClock(256), kResultOk);
    // With the adding unit bypassed only the doubling is left, so the second block holds 0.25.
    ASSERT_EQ(b->SetBypass(true), kResultOk);
    ASSERT_EQ(m_System->AdvanceClock(256), kResultOk);
    // Removing the doubling unit as well leaves the plain 0.125 in the third block.
    ASSERT_EQ(a->Remove(), kResultOk);
    ASSERT_EQ(m_System->AdvanceClock(256), kResultOk);
    WavSamples wav = Finish();
    EXPECT_FLOAT_EQ(wav.At(5, 0), 0.125F * 2 + 0.25F);
    // The voice is panned fully left, so the right starts at 0: doubled it is still 0, and then
    // the quarter is added.
    EXPECT_FLOAT_EQ(wav.At(5, 1), 0.25F);
    EXPECT_FLOAT_EQ(wav.At(300, 0), 0.25F);
    EXPECT_FLOAT_EQ(wav.At(600, 0), 0.125F);
}

// Integer samples are signed, little-endian and divided by half their range. For 16 bits, 00 40 is
// 16384, and 16384 / 32768 = 0.5; for 8 bits, C0 is -64, and -64 / 128 = -0.5.
TEST_F(KitMixer, SamplesOfEveryFormatMixAtTheirScale)
{
    struct FormatCase
    {
        SoundFormat format;
        std::vector<uint8_t> bytes; // one sample
        float expected;
    };
    const FormatCase cases[] = {
        {kFormatPCM8, {0xC0}, -0.5F},
        {kFormatPCM16, {0x00, 0x40}, 0.5F},
        {kFormatPCM24, {0x00, 0x00, 0xC0}, -0.5F},
        {kFormatPCM32, {0x00, 0x00, 0x00, 0x40}, 0.5F},
        {kFormatFloat, {0x00, 0x00, 0x80, 0x3E}, 0.25F},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.format);
        StartKit();
        std::vector<uint8_t> data;
        for (int i = 0; i < 64; ++i)
            data.insert(data.end(), c.bytes.begin(), c.bytes.end());
        CreateSoundInfo info;
        // The length is in bytes, not samples: 64 samples of 24 bits make 192. Raw data has no
        // header, so channels, rate and format have to be given too.
        info.length = data.size();
        info.channels = 1;
        info.defaultFrequency = 48000;
        info.format = c.format;
        Sound* sound = nullptr;
        ASSERT_EQ(m_System->CreateSound(data.data(), kModeOpenMemory | kModeOpenRaw, &info, &sound), kResultOk);
        Channel channel;
        ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
        ASSERT_EQ(channel.SetPan(-1), kResultOk);
        ASSERT_EQ(channel.SetPaused(false), kResultOk);
        ASSERT_EQ(m_System->AdvanceClock(256), kResultOk);
        WavSamples wav = Finish();
        EXPECT_FLOAT_EQ(wav.At(10, 0), c.expected);
        // Frame 64 is the first after the data, so a sample size read wrongly would put the end
        // elsewhere.
        EXPECT_EQ(wav.At(64, 0), 0.0F);
    }
}

TEST_F(KitMixer, PanLawSplitsMonoByPowerAndStereoByBalance)
{
    struct PanCase
    {
        int channels;
        float pan;
        float left, right;
    };
    const PanCase cases[] = {
        {1, 0.0F, 0.70710678F, 0.70710678F}, {1, 1.0F, 0.0F, 1.0F}, {1, -0.5F, 0.92387953F, 0.38268343F},
        {2, 0.0F, 1.0F, 1.0F},               {2, 0.5F, 0.5F, 1.0F}, {2, -1.0F, 1.0F, 0.0F},
    };
    for (const PanCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, pan " << c.pan);
        StartKit();
        // Every sample is 1, so the output level is the gain itself.
        Sound* sound = FloatSound(std::vector<float>(512 * c.channels, 1.0F), c.channels, 48000);
        Channel channel;
        ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
        ASSERT_EQ(channel.SetPan(c.pan), kResultOk);
        ASSERT_EQ(channel.SetPaused(false), kResultOk);
        ASSERT_EQ(m_System->AdvanceClock(256), kResultOk);
        WavSamples wav = Finish();
        EXPECT_NEAR(wav.At(100, 0), c.left, 1e-5);
        EXPECT_NEAR(wav.At(100, 1), c.right, 1e-5);
    }
}

TEST_F(KitMixer, TheConeScalesA3DVoiceByTheAngleItFacesAwayFromTheListener)
{
    // A source 5 units ahead of the listener, inside its minimum distance: only the cone
    // (inside 90 degrees, outside 180, outside volume 0.2) changes its level. The angle is the
    // full opening between the voice's orientation and the way to the listener.
    struct ConeCase
    {
        const char* name;
        Vector orientation;
        bool cone;
        float gain;
    };
    // The listener lies along -z from the source, so this orientation is 60 degrees off the way to
    // it, and the full opening is twice that, 120.
    const float half60 = 0.8660254F; // sin 60 degrees
    const ConeCase cases[] = {
        {"no cone", {1, 0, 0}, false, 1.0F},
        {"facing the listener", {0, 0, -1}, true, 1.0F},
        {"inside, 80 degrees open", {0.64278761F, 0, -0.76604444F}, true, 1.0F},
        {"between, 120 degrees open", {half60, 0, -0.5F}, true, 1.0F + (0.2F - 1.0F) * 30.0F / 90.0F},
        {"at the outer angle", {1, 0, 0}, true, 0.2F},
        {"facing away", {0, 0, 1}, true, 0.2F},
        {"orientation not of unit length", {0, 0, -7}, true, 1.0F},
    };
    // Filled by the case without a cone, which has to stay first: the others are measured against
    // its level.
    double reference = 0;
    for (const ConeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartKit();
        Sound* sound = FloatSound(std::vector<float>(2048, 1.0F), 1, 48000,
                                  kModeOpenMemory | kModeOpenRaw | kMode3D | kModeLoopOff);
        Channel channel;
        ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
        const Vector position{0, 0, 5}, still{0, 0, 0};
        ASSERT_EQ(channel.Set3DAttributes(&position, &still), kResultOk);
        // The source is 5 units away and the minimum distance is 10, so distance takes nothing off
        // the level.
        ASSERT_EQ(channel.Set3DMinMaxDistance(10.0F, 100.0F), kResultOk);
        if (c.cone)
        {
            ASSERT_EQ(channel.Set3DConeSettings(90.0F, 180.0F, 0.2F), kResultOk);
            ASSERT_EQ(channel.Set3DConeOrientation(&c.orientation), kResultOk);
        }
        ASSERT_EQ(m_System->update(), kResultOk);
        ASSERT_EQ(channel.SetPaused(false), kResultOk);
        ASSERT_EQ(m_System->AdvanceClock(512), kResultOk);
        WavSamples wav = Finish();
        ASSERT_GE(wav.Frames(), 512u);
        const double level = wav.At(300, 0);
        if (!c.cone)
        {
            reference = level;
            // If the reference were silent, silent cone cases would match it whatever their gain.
            EXPECT_GT(reference, 0.5);
            continue;
        }
        EXPECT_NEAR(level, reference * c.gain, 1e-5);
    }
}

} // namespace
} // namespace AudioKitTest
