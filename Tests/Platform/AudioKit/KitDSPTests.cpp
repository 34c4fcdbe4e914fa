#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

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
        Sound* sound = FloatSound(input, 1, 48000);
        Channel channel;
        EXPECT_EQ(m_System->PlaySound(sound, group, true, &channel), kResultOk);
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

// Amplitude of the tone at `frequency` over [from, to).
double Amplitude(const std::vector<float>& x, double frequency, size_t from, size_t to)
{
    double re = 0, im = 0;
    for (size_t i = from; i < to; ++i)
    {
        re += x[i] * std::cos(2 * M_PI * frequency * i / 48000.0);
        im += x[i] * std::sin(2 * M_PI * frequency * i / 48000.0);
    }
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
    EXPECT_EQ(echo->SetParameter(5, 1), kResultInvalidParameter);
    EXPECT_EQ(echo->SetParameter(1, NAN), kResultInvalidParameter);
    std::vector<float> click(4, 0.0F);
    click[0] = 1.0F;
    std::vector<float> out = Through(echo, click, 2048);
    for (size_t i = 0; i < 2000; ++i)
    {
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
        const std::pair<int, float> parameters[] = {{0, -10000}, {1, 0}, {2, 0}, {3, decay}, {4, 1.0F}, {5, -10000}, {7, 0}, {8, 0.01F}};
        for (auto [index, value] : parameters)
            ASSERT_EQ(reverb->SetParameter(index, value), kResultOk);
        std::vector<float> click(4, 0.0F);
        click[0] = 1.0F;
        std::vector<float> out = Through(reverb, click, 48000 * 3);
        ASSERT_GE(out.size(), static_cast<size_t>((0.2 + decay) * 48000));
        // Energy in 50 ms windows, and the slope of its level from 0.1 s to 0.1 + decay s.
        std::vector<double> times, levels;
        for (double t = 0.1; t + 0.05 < 0.1 + decay; t += 0.05)
        {
            double energy = 0;
            for (size_t i = static_cast<size_t>(t * 48000); i < static_cast<size_t>((t + 0.05) * 48000); ++i)
                energy += static_cast<double>(out[i]) * out[i];
            ASSERT_GT(energy, 0.0) << t;
            times.push_back(t);
            levels.push_back(10 * std::log10(energy));
        }
        double mt = 0, ml = 0;
        for (size_t i = 0; i < times.size(); ++i)
            mt += times[i], ml += levels[i];
        mt /= times.size(), ml /= times.size();
        double num = 0, den = 0;
        for (size_t i = 0; i < times.size(); ++i)
            num += (times[i] - mt) * (levels[i] - ml), den += (times[i] - mt) * (times[i] - mt);
        EXPECT_NEAR(num / den, -60.0 / decay, 6.0 / decay);
    }
}

TEST_F(KitDSP, DistortionAndChorusShapeAsTheirParametersSay)
{
    StartKit();
    DSP* distortion = nullptr;
    ASSERT_EQ(m_System->CreateDSPByType(kDSPTypeDistortion, &distortion), kResultOk);
    std::vector<float> out = Through(distortion, std::vector<float>(512, 0.5F), 256);
    EXPECT_FLOAT_EQ(out[10], 0.75F); // level 0.5: k = 2, 3 x 0.5 / 2

    StartKit();
    DSP* chorus = nullptr;
    ASSERT_EQ(m_System->CreateDSPByType(kDSPTypeChorus, &chorus), kResultOk);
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
    EXPECT_FLOAT_EQ(out[1920], 1.0F);
    EXPECT_EQ(out[0], 0.0F);
    DSP* unknown = nullptr;
    EXPECT_EQ(System::Create(&m_System), kResultOk);
    EXPECT_EQ(m_System->CreateDSPByType(4, &unknown), kResultUnsupported);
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
                EXPECT_NEAR(values[static_cast<size_t>(peak)], 0.5, 0.01);
            }
            else
            {
                EXPECT_TRUE(peak == static_cast<int>(bin) || peak == static_cast<int>(bin) + 1) << peak;
            }
            std::vector<float> waves(256);
            ASSERT_EQ(channel.GetWaveData(waves.data(), 256, 0), kResultOk);
            Finish();
        }
    StartKit();
    std::vector<float> values(100, 7.0F);
    EXPECT_EQ(m_System->GetSpectrum(values.data(), 100, 0, 0), kResultInvalidParameter);
    EXPECT_EQ(m_System->GetSpectrum(values.data(), 64, 2, 0), kResultInvalidParameter);
    EXPECT_EQ(values[0], 7.0F) << "a refused request leaves the array alone";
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
        double tail = Rms(wav, 0, 4800, 24000);
        if (room == 0)
        {
            EXPECT_GT(tail, 1e-4);
        }
        else
        {
            EXPECT_EQ(tail, 0.0);
        }
    }
}

} // namespace
} // namespace AudioKitTest
