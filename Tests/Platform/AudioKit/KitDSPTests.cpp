/*
 * Checks the kit's filters, echo, reverb, distortion, chorus and spectrum by rendering known
 * signals and comparing the output with formulas or expected trends. A typical test calls
 * StartKit, sets up a unit and hands it to Through, or hands a zone's properties to ThroughZone.
 * Both end in PlayLeft, which renders, closes the system and returns the left channel, so each
 * render needs its own StartKit. RmsOf, DecaySlope and Amplitude turn the returned samples into
 * the levels, slopes and gains that are compared.
 */
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

#include <complex>

namespace AudioKitTest
{
namespace
{
class KitDSP : public KitFixture
{
protected:
    // Plays `input` (mono, 48 kHz, fully left) through a group holding `dsp`; the left output.
    std::vector<float> Through(DSP* dsp, const std::vector<float>& input, uint64_t frames)
    {
        ChannelGroup* group = nullptr;
        EXPECT_EQ(m_System->CreateChannelGroup("fx", &group), kResultOk);
        EXPECT_EQ(group->AddDSP(dsp), kResultOk);
        return PlayLeft(input, group, false, frames);
    }
    // Plays `input` (mono, 48 kHz, fully left) sending fully to a reverb zone of the given
    // properties around the listener; the left output, dry and wet.
    std::vector<float> ThroughZone(const ReverbProperties& properties, const std::vector<float>& input, uint64_t frames)
    {
        Reverb* zone = nullptr;
        EXPECT_EQ(m_System->CreateReverb(&zone), kResultOk);
        EXPECT_EQ(zone->SetProperties(&properties), kResultOk);
        const Vector at{0, 0, 0};
        EXPECT_EQ(zone->Set3DAttributes(&at, 10, 20), kResultOk);
        EXPECT_EQ(m_System->update(), kResultOk);
        return PlayLeft(input, nullptr, true, frames);
    }

private:
    // Starts paused so that pan and send are in place before the first frame is rendered. The
    // sound does not loop, so frames beyond the input's length capture the unit's tail. Finish
    // closes the system, which leaves m_System null on return.
    std::vector<float> PlayLeft(const std::vector<float>& input, ChannelGroup* group, bool sendToReverb, uint64_t frames)
    {
        Sound* sound = FloatSound(input, 1, 48000);
        Channel channel;
        EXPECT_EQ(m_System->PlaySound(sound, group, true, &channel), kResultOk);
        if (sendToReverb)
        {
            EXPECT_EQ(channel.SetReverbSend(0), kResultOk);
        }
        channel.SetPan(-1);
        channel.SetPaused(false);
        EXPECT_EQ(m_System->AdvanceClock(frames), kResultOk);
        WavSamples wav = Finish();
        std::vector<float> left;
        for (size_t i = 0; i < wav.Frames(); ++i)
            left.push_back(wav.At(i, 0));
        return left;
    }
};

// The reverb unit's parameters by index: dry, room, room HF, decay, HF ratio, reflections,
// reflections delay, reverb, reverb delay, diffusion, density, HF reference, room LF, LF reference.
DSP* MakeReverbUnit(System& system, std::initializer_list<std::pair<int, float>> parameters)
{
    // Parameters that are not listed keep the unit's defaults. The checks are EXPECT because
    // ASSERT works only in functions that return void.
    DSP* reverb = nullptr;
    EXPECT_EQ(system.CreateDSPByType(kDSPTypeSFXReverb, &reverb), kResultOk);
    for (auto [index, value] : parameters)
        EXPECT_EQ(reverb->SetParameter(index, value), kResultOk) << index;
    return reverb;
}

// Half open and unchecked: to must lie above from and within x.
double RmsOf(const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// The slope in dB per second (a least-squares line) of the level of windows of the given length
// over [from, to) seconds.
double DecaySlope(const std::vector<float>& x, double from, double to, double window = 0.1)
{
    std::vector<double> times, levels;
    // Only whole windows count, and a slope needs at least two. Each window is timed by its start,
    // not its middle, which shifts the line but leaves its slope alone. With 0.1 s windows, levels
    // of -20, -26 and -32 dB give -60 dB per second.
    for (double t = from; t + window <= to; t += window)
    {
        const double rms = RmsOf(x, static_cast<size_t>(t * 48000), static_cast<size_t>((t + window) * 48000));
        times.push_back(t);
        // The floor turns digital silence into -600 dB, where log10(0) would give minus infinity
        // and ruin the fit.
        levels.push_back(20 * std::log10(std::max(rms, 1e-30)));
    }
    double mt = 0, ml = 0;
    for (size_t i = 0; i < times.size(); ++i)
        mt += times[i], ml += levels[i];
    mt /= times.size(), ml /= times.size();
    double num = 0, den = 0;
    for (size_t i = 0; i < times.size(); ++i)
        num += (times[i] - mt) * (levels[i] - ml), den += (times[i] - mt) * (times[i] - mt);
    return num / den;
}

// Amplitude of the tone at `frequency` over [from, to).
double Amplitude(const std::vector<float>& x, double frequency, size_t from, size_t to)
{
    double re = 0, im = 0;
    for (size_t i = from; i < to; ++i)
    {
        re += x[i] * std::cos(2 * M_PI * frequency * i / 48000.0);
        im += x[i] * std::sin(2 * M_PI * frequency * i / 48000.0);
    }
    // Correlating with a tone of amplitude A gives A times half the frame count, hence the factor
    // 2. This is exact when the range holds whole periods: 250 Hz over 24000 frames is 125 of
    // them. Summing both sine and cosine makes the result independent of the phase a filter adds.
    return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(to - from);
}

TEST_F(KitDSP, FiltersFollowTheSecondOrderResponse)
{
    struct FilterCase
    {
        int type;
        float cutoff, q, tone;
    };
    const FilterCase cases[] = {
        {kDSPTypeLowPass, 1000, 1, 250},  {kDSPTypeLowPass, 1000, 1, 1000}, {kDSPTypeLowPass, 1000, 1, 4000},
        {kDSPTypeLowPass, 5000, 4, 5000}, {kDSPTypeLowPass, 300, 2, 3000},  {kDSPTypeHighPass, 2000, 1, 500},
        {kDSPTypeHighPass, 2000, 1, 2000}, {kDSPTypeHighPass, 2000, 1, 8000}, {kDSPTypeHighPass, 200, 3, 200},
    };
    for (const FilterCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.type == kDSPTypeLowPass ? "low" : "high") << "-pass " << c.cutoff << " Hz Q " << c.q << ", tone " << c.tone);
        StartKit();
        DSP* dsp = nullptr;
        ASSERT_EQ(m_System->CreateDSPByType(c.type, &dsp), kResultOk);
        ASSERT_EQ(dsp->SetParameter(0, c.cutoff), kResultOk);
        ASSERT_EQ(dsp->SetParameter(1, c.q), kResultOk);
        std::vector<float> out = Through(dsp, Sine(c.tone, 0.2, 48000, 48000), 48000);
        // The analogue prototype under the bilinear transform's frequency warping.
        double w = std::tan(M_PI * c.tone / 48000.0) / std::tan(M_PI * c.cutoff / 48000.0);
        // At the cutoff w is 1 and the gain equals Q for both types, so the 5000 Hz, Q 4 case
        // expects 4, a steady 0.8 from an input of 0.2. A 3000 Hz tone through the 300 Hz low-pass
        // expects about 0.0098, where the fixed 1e-4 roughly doubles the allowance.
        double denominator = std::sqrt((1 - w * w) * (1 - w * w) + (w / c.q) * (w / c.q));
        double expected = (c.type == kDSPTypeLowPass ? 1.0 : w * w) / denominator;
        EXPECT_NEAR(Amplitude(out, c.tone, 12000, 36000) / 0.2, expected, 0.01 * expected + 1e-4);
    }
}

TEST_F(KitDSP, EchoRepeatsAnImpulseAfterEachDelayByTheDecay)
{
    StartKit();
    DSP* echo = nullptr;
    ASSERT_EQ(m_System->CreateDSPByType(kDSPTypeEcho, &echo), kResultOk);
    ASSERT_EQ(echo->SetParameter(0, 10), kResultOk); // ms: 480 frames
    ASSERT_EQ(echo->SetParameter(1, 0.5F), kResultOk);
    ASSERT_EQ(echo->SetParameter(3, 1.0F), kResultOk);
    ASSERT_EQ(echo->SetParameter(4, 0.8F), kResultOk);
    ASSERT_EQ(echo->SetParameter(0, 3), kResultOk) << "clamped into the range";
    float delay = 0;
    echo->GetParameter(0, &delay);
    EXPECT_EQ(delay, 10.0F);
    // Unlike the 3 above, which is accepted and held at 10, an index of 5 and a NaN are refused;
    // the decay must still act as 0.5 below.
    EXPECT_EQ(echo->SetParameter(5, 1), kResultInvalidParameter);
    EXPECT_EQ(echo->SetParameter(1, NAN), kResultInvalidParameter);
    std::vector<float> click(4, 0.0F);
    click[0] = 1.0F;
    std::vector<float> out = Through(echo, click, 2048);
    for (size_t i = 0; i < 2000; ++i)
    {
        // The first repeat carries the wet level 0.8, and the decay halves each later one: 0.4,
        // 0.2, 0.1. The dry level of 1 passes the click itself once, and the frames between must
        // be zero.
        float expected = i == 0 ? 1.0F : i == 480 ? 0.8F : i == 960 ? 0.4F : i == 1440 ? 0.2F : i == 1920 ? 0.1F : 0.0F;
        ASSERT_FLOAT_EQ(out[i], expected) << i;
    }
}

TEST_F(KitDSP, ReverbDecaysSixtyDecibelsInItsDecayTime)
{
    for (float decay : {0.5F, 1.0F, 2.0F})
    {
        SCOPED_TRACE(decay);
        StartKit();
        DSP* reverb = nullptr;
        ASSERT_EQ(m_System->CreateDSPByType(kDSPTypeSFXReverb, &reverb), kResultOk);
        // Dry and reflections are off at -10000, which leaves the late tail. An HF ratio of 1
        // makes high frequencies fall at the same rate, so one straight line fits the whole
        // signal.
        const std::pair<int, float> parameters[] = {{0, -10000}, {1, 0}, {2, 0}, {3, decay}, {4, 1.0F}, {5, -10000}, {7, 0}, {8, 0.01F}};
        for (auto [index, value] : parameters)
            ASSERT_EQ(reverb->SetParameter(index, value), kResultOk);
        std::vector<float> click(4, 0.0F);
        click[0] = 1.0F;
        std::vector<float> out = Through(reverb, click, 48000 * 3);
        // The longest fit ends at 2.1 s, within the 3 s rendered. The slope may be off by a tenth:
        // a decay of 0.5 s expects -120 dB per second, give or take 12.
        ASSERT_GE(out.size(), static_cast<size_t>((0.2 + decay) * 48000));
        // The level of 50 ms windows falls 60 dB in the decay time.
        EXPECT_NEAR(DecaySlope(out, 0.1, 0.1 + decay, 0.05), -60.0 / decay, 6.0 / decay);
    }
}

TEST_F(KitDSP, DistortionAndChorusShapeAsTheirParametersSay)
{
    StartKit();
    // No parameter is set, so the expected 0.75 rests on the unit's default level.
    DSP* distortion = nullptr;
    ASSERT_EQ(m_System->CreateDSPByType(kDSPTypeDistortion, &distortion), kResultOk);
    std::vector<float> out = Through(distortion, std::vector<float>(512, 0.5F), 256);
    EXPECT_FLOAT_EQ(out[10], 0.75F); // level 0.5: k = 2, 3 x 0.5 / 2

    // Through has closed the system, so each further part starts a new one and creates its unit
    // afresh.
    StartKit();
    DSP* chorus = nullptr;
    ASSERT_EQ(m_System->CreateDSPByType(kDSPTypeChorus, &chorus), kResultOk);
    // Parameter 0 is the dry level and 1 to 3 are the levels of the three taps; with the taps at
    // 0, only the input is left.
    for (int tap = 1; tap <= 3; ++tap)
        chorus->SetParameter(tap, 0);
    chorus->SetParameter(0, 1);
    std::vector<float> tone = Sine(300, 0.5, 48000, 4096);
    out = Through(chorus, tone, 2048);
    for (size_t i = 0; i < 2048; ++i)
        ASSERT_FLOAT_EQ(out[i], tone[i]) << "dry only passes the input";
    StartKit();
    ASSERT_EQ(m_System->CreateDSPByType(kDSPTypeChorus, &chorus), kResultOk);
    chorus->SetParameter(0, 0);
    chorus->SetParameter(1, 1);
    chorus->SetParameter(2, 0);
    chorus->SetParameter(3, 0);
    chorus->SetParameter(6, 0); // no swing: one tap delayed by 40 ms
    std::vector<float> click(4, 0.0F);
    click[0] = 1.0F;
    out = Through(chorus, click, 4096);
    // 40 ms at 48 kHz is 1920 frames. The delay is the unit's default, as parameter 4 is left
    // alone.
    EXPECT_FLOAT_EQ(out[1920], 1.0F);
    EXPECT_EQ(out[0], 0.0F);
    DSP* unknown = nullptr;
    EXPECT_EQ(System::Create(&m_System), kResultOk);
    EXPECT_EQ(m_System->CreateDSPByType(4, &unknown), kResultUnsupported);
}

TEST_F(KitDSP, EachChorusTapSwingsItsDelayWithTheLfoAThirdOfATurnApart)
{
    // A ramp through a delay read by linear interpolation comes out exactly delayed, so the
    // input's value minus the output's is the tap's delay at that frame.
    const double kDelayMs = 10, kRate = 5, kDepth = 0.5;
    const size_t frames = 16384; // more than a whole turn of the LFO
    std::vector<float> ramp(frames);
    // The ramp climbs to about 16.4, far above full scale. It survives because StartKit writes
    // float samples by default; 16-bit output could not hold it.
    for (size_t n = 0; n < frames; ++n)
        ramp[n] = static_cast<float>(n) * 1e-3F;
    for (int tap = 0; tap < 3; ++tap)
    {
        SCOPED_TRACE(testing::Message() << "tap " << tap + 1);
        StartKit();
        DSP* chorus = nullptr;
        ASSERT_EQ(m_System->CreateDSPByType(kDSPTypeChorus, &chorus), kResultOk);
        chorus->SetParameter(0, 0);
        for (int t = 0; t < 3; ++t)
            chorus->SetParameter(1 + t, t == tap ? 1.0F : 0.0F);
        chorus->SetParameter(4, static_cast<float>(kDelayMs));
        chorus->SetParameter(5, static_cast<float>(kRate));
        chorus->SetParameter(6, static_cast<float>(kDepth));
        const std::vector<float> out = Through(chorus, ramp, frames);
        ASSERT_GE(out.size(), frames);
        double shortest = 1e9, longest = 0;
        // The delay swings between 240 and 720 frames, so from frame 1000 on the tap reads inside
        // the ramp and not from before its start.
        for (size_t n = 1000; n < frames; n += 97)
        {
            const double delay = (static_cast<double>(ramp[n]) - out[n]) * 1e3;
            // The middle delay is 480 frames. For the first tap, frame 2400 is a quarter turn of
            // the 5 Hz LFO, where the sine is 1 and the delay 720. The other taps run 120 and 240
            // degrees ahead.
            const double expected =
                kDelayMs * 48.0 * (1.0 + kDepth * std::sin(2 * M_PI * kRate * n / 48000.0 + tap * 2 * M_PI / 3));
            EXPECT_NEAR(delay, expected, 0.05) << "frame " << n;
            shortest = std::min(shortest, delay);
            longest = std::max(longest, delay);
        }
        EXPECT_GT(longest - shortest, 0.9 * 2 * kDepth * kDelayMs * 48.0) << "the whole swing";
    }
}

TEST_F(KitDSP, TonesPeakInTheirBinUnderEveryWindow)
{
    const int count = 1024; // bins of 48000 / 2048 Hz
    for (int window = 0; window <= 6; ++window)
        for (double bin : {100.0, 37.0, 300.5})
        {
            SCOPED_TRACE(testing::Message() << "window " << window << ", bin " << bin);
            StartKit();
            std::vector<float> values(count, -1.0F);
            ASSERT_EQ(m_System->GetSpectrum(values.data(), count, 0, window), kResultOk);
            // Bin 100 is 2343.75 Hz. The tone lasts 48000 frames, so it is still sounding once the
            // clock has moved 8192.
            Sound* sound = FloatSound(Sine(bin * 48000.0 / (2 * count), 0.5, 48000, 48000), 1, 48000);
            Channel channel;
            ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
            channel.SetPan(-1);
            channel.SetPaused(false);
            ASSERT_EQ(m_System->AdvanceClock(8192), kResultOk);
            ASSERT_EQ(m_System->GetSpectrum(values.data(), count, 0, window), kResultOk);
            int peak = static_cast<int>(std::max_element(values.begin(), values.end()) - values.begin());
            if (bin == std::floor(bin))
            {
                EXPECT_EQ(peak, static_cast<int>(bin));
                // A tone centred on a bin must read as its own amplitude whatever the window, so
                // the gain of each window has to be compensated.
                EXPECT_NEAR(values[static_cast<size_t>(peak)], 0.5, 0.01);
            }
            else
            {
                // Bin 300.5 lies midway between two bins, and either may come out higher.
                EXPECT_TRUE(peak == static_cast<int>(bin) || peak == static_cast<int>(bin) + 1) << peak;
            }
            std::vector<float> waves(256);
            ASSERT_EQ(channel.GetWaveData(waves.data(), 256, 0), kResultOk);
            Finish();
        }
    StartKit();
    std::vector<float> values(100, 7.0F);
    // The count of 100 is refused here; the next request asks for channel 2, while stereo has only
    // 0 and 1.
    EXPECT_EQ(m_System->GetSpectrum(values.data(), 100, 0, 0), kResultInvalidParameter);
    EXPECT_EQ(m_System->GetSpectrum(values.data(), 64, 2, 0), kResultInvalidParameter);
    EXPECT_EQ(values[0], 7.0F) << "a refused request leaves the array alone";
}

TEST_F(KitDSP, RoomLFCutsTheReverbsBandBelowTheLFReference)
{
    // Wet only (dry off, no reflections): a steady tone's reverberated level with room LF at
    // -2000 mB (0.1) against 0 is the one-pole shelf's response at the tone,
    // |1 + (0.1 - 1) (1 - a) / (1 - a e^-jw)| with a = e^(-2 pi reference / rate).
    struct LFCase
    {
        double tone;
        float lfReference;
    };
    for (const LFCase& c : {LFCase{30, 250}, LFCase{2000, 250}, LFCase{30, 20}, LFCase{100, 1000}})
    {
        SCOPED_TRACE(testing::Message() << c.tone << " Hz, LF reference " << c.lfReference);
        double level[2] = {};
        // The two passes differ only in room LF, so the ratio of their levels cancels the reverb's
        // own gain at the tone.
        for (int cut = 0; cut < 2; ++cut)
        {
            StartKit();
            DSP* reverb = MakeReverbUnit(*m_System, {{0, -10000}, {1, 0}, {2, 0}, {3, 1.0F}, {4, 1.0F}, {5, -10000},
                                                     {12, cut == 0 ? 0.0F : -2000.0F}, {13, c.lfReference}});
            const std::vector<float> out = Through(reverb, Sine(c.tone, 0.5, 48000, 48000 * 2), 48000 * 2);
            // Measured from one decay time after the start, when the reverb has built up. The
            // check below keeps the later division away from a silent reference.
            level[cut] = RmsOf(out, 48000, 96000);
            ASSERT_GT(level[0], 1e-3);
        }
        const std::complex<double> z = std::polar(1.0, -2 * M_PI * c.tone / 48000.0);
        const double a = std::exp(-2 * M_PI * c.lfReference / 48000.0);
        // With the reference at 250 Hz, the 30 Hz tone expects about 0.15 and the 2000 Hz tone
        // about 0.98: the cut reaches the low tone and nearly spares the high one.
        const double shelf = std::abs(1.0 + (0.1 - 1.0) * (1.0 - a) / (1.0 - a * z));
        EXPECT_NEAR(level[1] / level[0], shelf, 0.05 * shelf);
    }
}

TEST_F(KitDSP, TheReverbsLowBandDecaysInTheDecayTimeTimesTheLFRatio)
{
    // A burst of a tone well below the LF reference and one well above it, then silence: each
    // tail falls at its own band's rate (decay 2 s, LF ratio 0.5, HF ratio 1).
    struct BandCase
    {
        double tone;
        double slope; // dB per second
    };
    // The low band decays in 2 s x 0.5 = 1 s, hence -60 dB per second; the band above takes the
    // full 2 s, hence -30.
    for (const BandCase& c : {BandCase{25, -60.0}, BandCase{3000, -30.0}})
    {
        SCOPED_TRACE(testing::Message() << c.tone << " Hz");
        StartKit();
        ReverbProperties properties;
        properties.room = 0;
        properties.reflections = -10000;
        properties.reverb = 0;
        properties.decayTime = 2.0F;
        properties.decayHFRatio = 1.0F;
        properties.decayLFRatio = 0.5F;
        properties.lfReference = 250;
        // The burst lasts 0.2 s and the fit starts at 0.4 s, when the dry sound in this output is
        // over. Each 0.1 s window holds five half periods of the 25 Hz tone, so its level does not
        // wobble with the phase.
        std::vector<float> burst = Sine(c.tone, 0.5, 48000, 9600);
        const std::vector<float> out = ThroughZone(properties, burst, 48000 * 2);
        EXPECT_NEAR(DecaySlope(out, 0.4, 1.6), c.slope, std::fabs(c.slope) * 0.2);
    }
}

TEST_F(KitDSP, DiffusionSmearsEveryEchoOfTheReverbsLines)
{
    // An impulse's wet response over its first 100 ms: without diffusion the lines give back a
    // few single echoes, with it a dense wash.
    size_t heard[2] = {};
    for (int diffused = 0; diffused < 2; ++diffused)
    {
        StartKit();
        DSP* reverb = MakeReverbUnit(*m_System, {{0, -10000}, {1, 0}, {2, 0}, {3, 1.0F}, {4, 1.0F}, {5, -10000},
                                                 {8, 0.02F}, {9, diffused == 0 ? 0.0F : 100.0F}});
        std::vector<float> click(4, 0.0F);
        click[0] = 1.0F;
        const std::vector<float> out = Through(reverb, click, 9600);
        // The threshold lies 80 dB below the loudest frame, so the count measures density and not
        // loudness. Of the 4800 frames counted, fewer than 100 may pass it without diffusion, and
        // more than 1000 must pass with it.
        float peak = 0;
        for (float v : out)
            peak = std::max(peak, std::fabs(v));
        ASSERT_GT(peak, 0.0F);
        for (size_t i = 0; i < 4800; ++i)
            heard[diffused] += std::fabs(out[i]) > 1e-4F * peak ? 1 : 0;
    }
    EXPECT_LT(heard[0], 100u);
    EXPECT_GT(heard[1], 1000u);
}

TEST_F(KitDSP, ModulationSpreadsASteadyTonesReverbOutOfItsFrequency)
{
    // A 1 kHz tone through a zone: its output over a whole number of periods after the onset
    // has faded is the tone alone without modulation, and spread around it with modulation.
    double spread[2] = {};
    for (int modulated = 0; modulated < 2; ++modulated)
    {
        StartKit();
        ReverbProperties properties;
        properties.room = 0;
        properties.reverb = 2000;
        properties.decayTime = 0.5F;
        properties.modulationTime = 0.25F;
        properties.modulationDepth = modulated == 0 ? 0.0F : 1.0F;
        const std::vector<float> out = ThroughZone(properties, Sine(1000, 0.1, 48000, 48000 * 4), 48000 * 4);
        // Two seconds are four decay times, enough for the onset to fade. The one-second range
        // holds exactly 1000 periods of 48 frames, so a pure tone leaves no remainder.
        const size_t from = 48000 * 2, to = 48000 * 3;
        double re = 0, im = 0, total = 0;
        for (size_t i = from; i < to; ++i)
        {
            re += out[i] * std::cos(2 * M_PI * 1000.0 * i / 48000.0);
            im += out[i] * std::sin(2 * M_PI * 1000.0 * i / 48000.0);
            total += static_cast<double>(out[i]) * out[i];
        }
        // The energy of the tone alone. For a pure tone of amplitude A over N frames, re * re + im
        // * im is (A N / 2) squared, which gives A squared times N / 2, the same as total, and a
        // spread of 0.
        const double tone = 2.0 * (re * re + im * im) / static_cast<double>(to - from);
        ASSERT_GT(total, 0.0);
        spread[modulated] = 1.0 - tone / total;
    }
    EXPECT_LT(spread[0], 1e-4) << "unmodulated, only the tone";
    EXPECT_GT(spread[1], 0.01) << "modulated, sidebands";
}

TEST_F(KitDSP, ReverbZonesReverberateTheSendsOfVoicesNearTheListener)
{
    for (int room : {0, -10000})
    {
        SCOPED_TRACE(room);
        StartKit();
        Reverb* zone = nullptr;
        ASSERT_EQ(m_System->CreateReverb(&zone), kResultOk);
        ReverbProperties properties;
        properties.room = 0;
        properties.reverb = 0;
        properties.decayTime = 1.0F;
        ASSERT_EQ(zone->SetProperties(&properties), kResultOk);
        properties.decayTime = 50;
        EXPECT_EQ(zone->SetProperties(&properties), kResultInvalidParameter);
        Vector at{0, 0, 0};
        ASSERT_EQ(zone->Set3DAttributes(&at, 10, 20), kResultOk);
        ASSERT_EQ(m_System->update(), kResultOk);
        Sound* sound = FloatSound(std::vector<float>(256, 0.5F), 1, 48000);
        Channel channel;
        ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
        ASSERT_EQ(channel.SetReverbSend(room), kResultOk);
        channel.SetPaused(false);
        ASSERT_EQ(m_System->AdvanceClock(48000), kResultOk);
        WavSamples wav = Finish();
        // The sound is 256 frames long and the measurement starts at 4800, so energy found there
        // comes from the zone.
        double tail = Rms(wav, 0, 4800, 24000);
        if (room == 0)
        {
            EXPECT_GT(tail, 1e-4);
        }
        else
        {
            // A send of -10000 must be fully closed: exactly zero, not merely quiet.
            EXPECT_EQ(tail, 0.0);
        }
    }
}

} // namespace
} // namespace AudioKitTest
