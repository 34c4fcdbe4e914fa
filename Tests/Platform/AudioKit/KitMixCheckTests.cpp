/*
 * Plays three voices through the kit into a WAV and then recomputes each output frame in double
 * precision, allowing one 16-bit step of difference. The kit runs first, in 40 chunks of 1024
 * frames, and the gain, pan and Doppler factor of the moving voice are recorded for each chunk. A
 * second pass replays those records with its own 32.32 read positions. Both passes must therefore
 * use the same chunk length, start frame and order of changes.
 */
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

// The WAV output of a known mix against the same mix computed here from the arithmetic the README
// writes down: 32.32 positions, linear interpolation, the pan law, group volumes, a scheduled
// start, and a moving 3-D voice with its custom-rolloff gain, pan level, spread and Doppler shift.

namespace AudioKitTest
{
namespace
{
class KitMixCheck : public KitFixture
{
};

// Serves both as the kit's callback and as the reference formula, so the two cannot drift apart.
// It ignores the channel, and distance 10 gives 1 / (1 + 1) = 0.5.
float RolloffOfDistance(Channel, float distance)
{
    return 1.0F / (1.0F + distance / 10.0F);
}

// Read cursor over interleaved samples it does not own: length counts frames, and pos holds the
// frame in its high 32 bits and the fraction in its low 32.
struct Reference
{
    const std::vector<float>* data;
    int channels;
    int64_t length;
    int64_t pos = 0;
};

// Blends frame i with the next one by the fraction; on the last frame the neighbour is the frame
// itself, so nothing past the end is read. The caller keeps pos inside the sound.
double Interpolate(const Reference& r, int c)
{
    int64_t i = r.pos >> 32;
    int64_t next = i + 1 < r.length ? i + 1 : i;
    double t = static_cast<double>(static_cast<uint32_t>(r.pos)) / 4294967296.0;
    double a = (*r.data)[static_cast<size_t>(i * r.channels + c)], b = (*r.data)[static_cast<size_t>(next * r.channels + c)];
    return a + (b - a) * t;
}

// Source frames per output frame in 32.32, rounded to nearest: 22050 Hz gives 0.459375 * 2^32,
// which rounds to 1973000602.
int64_t Step(double frequency)
{
    return std::llround(frequency / 48000.0 * 4294967296.0);
}

TEST_F(KitMixCheck, TheWavOutputOfAKnownMixMatchesTheFormulas)
{
    StartKit(false);
    ASSERT_EQ(m_System->Set3DRolloffCallback(&RolloffOfDistance), kResultOk);
    ASSERT_EQ(m_System->Set3DSettings(1.0F, 1.0F, 1.0F), kResultOk);
    const std::vector<float> a = Sine(300, 0.3, 22050, 44100);
    const std::vector<float> b = [] {
        std::vector<float> s = Sine(500, 0.25, 44100, 88200, 2);
        // The right channel becomes the left one inverted and halved, so swapped or merged
        // channels would show.
        for (size_t i = 1; i < s.size(); i += 2)
            s[i] *= -0.5F;
        return s;
    }();
    const std::vector<float> c = Sine(700, 0.35, 32000, 64000);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(m_System->CreateChannelGroup("music", &group), kResultOk);
    ASSERT_EQ(group->SetVolume(0.5F), kResultOk);
    Sound* soundA = FloatSound(a, 1, 22050);
    Sound* soundB = FloatSound(b, 2, 44100);
    Sound* soundC = FloatSound(c, 1, 32000, kModeOpenMemory | kModeOpenRaw | kMode3D | kMode3DCustomRolloff);
    Channel ca, cb, cc;
    ASSERT_EQ(m_System->PlaySound(soundA, group, true, &ca), kResultOk);
    ca.SetVolume(0.8F);
    ca.SetPan(0.3F);
    ASSERT_EQ(m_System->PlaySound(soundB, nullptr, true, &cb), kResultOk);
    cb.SetVolume(0.6F);
    cb.SetPan(-0.4F);
    // Frame 1000 lies inside the first chunk, so the start has to be exact to the sample and not
    // to the chunk.
    cb.SetDelay(1000, 0);
    ASSERT_EQ(m_System->PlaySound(soundC, nullptr, true, &cc), kResultOk);
    cc.Set3DPanLevel(0.7F);
    cc.Set3DSpread(60.0F);
    cc.Set3DDopplerLevel(1.0F);
    const float levelC = 0.7F, spreadC = 60.0F;
    for (Channel* ch : {&ca, &cb, &cc})
        ch->SetPaused(false);

    // The 3-D voice moves from (-20, 0, 5) at 15 units/s along x; the listener stays at the
    // origin facing +z. Every 1024 frames the test moves it and updates.
    const Vector velocity{15, 0, 0};
    const int chunks = 40;
    struct ChunkParameters
    {
        double gain3D, pan3D, doppler;
    };
    std::vector<ChunkParameters> parameters;
    for (int k = 0; k < chunks; ++k)
    {
        double t = k * 1024 / 48000.0;
        Vector position{static_cast<float>(-20 + 15 * t), 0, 5};
        // Position and update come before the clock moves, so the chunk is mixed with the values
        // recorded for it.
        ASSERT_EQ(cc.Set3DAttributes(&position, &velocity), kResultOk);
        ASSERT_EQ(m_System->update(), kResultOk);
        double distance = std::sqrt(static_cast<double>(position.x) * position.x + static_cast<double>(position.z) * position.z);
        double ux = position.x / distance;
        double gain = RolloffOfDistance(Channel(), static_cast<float>(distance));
        // A spread of 60 leaves 2/3 of the sideways direction: at the first chunk ux is about
        // -0.970 and pan3D about -0.647.
        double pan3D = ux * (1.0 - spreadC / 180.0);
        // velocity.x * ux is the speed away from the listener. It is negative while the voice
        // approaches, so the first factor is about 340 / 325.4 = 1.045.
        double doppler = 340.0 / (340.0 + velocity.x * ux);
        parameters.push_back({gain, pan3D, doppler});
        ASSERT_EQ(m_System->AdvanceClock(1024), kResultOk);
    }
    WavSamples wav = Finish();
    ASSERT_EQ(wav.Frames(), 1024u * chunks);

    Reference ra{&a, 1, 44100}, rb{&b, 2, 44100}, rc{&c, 1, 64000};
    const int64_t stepA = Step(22050), stepB = Step(44100);
    const double angleA = (0.3 + 1.0) * M_PI / 4;
    const double aLeft = 0.8 * std::cos(angleA) * 0.5, aRight = 0.8 * std::sin(angleA) * 0.5;
    // Stereo uses balance: a pan of -0.4 keeps the left whole and cuts the right to 0.6 of it.
    const double bLeft = 0.6, bRight = 0.6 * (1 - 0.4);
    int worst = 0;
    for (int k = 0; k < chunks; ++k)
    {
        const ChunkParameters& p = parameters[static_cast<size_t>(k)];
        // The pan level blends 2-D and 3-D: with 0.7, a 3-D gain of 0.327 becomes 0.3 + 0.229 =
        // 0.529.
        const double pan = levelC * p.pan3D;
        const double gain = (1 - levelC) + levelC * p.gain3D;
        const double angleC = (pan + 1.0) * M_PI / 4;
        const double cLeft = gain * std::cos(angleC), cRight = gain * std::sin(angleC);
        const int64_t stepC = Step(32000.0 * p.doppler);
        for (int f = 0; f < 1024; ++f)
        {
            size_t frame = static_cast<size_t>(k) * 1024 + f;
            double left = 0, right = 0;
            double va = Interpolate(ra, 0);
            left += va * aLeft;
            right += va * aRight;
            ra.pos += stepA;
            if (frame >= 1000)
            {
                left += Interpolate(rb, 0) * bLeft;
                right += Interpolate(rb, 1) * bRight;
                rb.pos += stepB;
            }
            double vc = Interpolate(rc, 0);
            left += vc * cLeft;
            right += vc * cRight;
            // The position carries over between chunks; only the step changes, so the pitch moves
            // without a jump in the wave.
            rc.pos += stepC;
            for (int ch = 0; ch < 2; ++ch)
            {
                double x = std::clamp(ch == 0 ? left : right, -1.0, 1.0);
                int expected = static_cast<int>(std::lrint(x * 32767.0));
                int got = wav.pcm16[frame * 2 + ch];
                worst = std::max(worst, std::abs(got - expected));
                ASSERT_LE(std::abs(got - expected), 1) << "frame " << frame << " channel " << ch;
            }
        }
    }
    EXPECT_LE(worst, 1);
}

} // namespace
} // namespace AudioKitTest
