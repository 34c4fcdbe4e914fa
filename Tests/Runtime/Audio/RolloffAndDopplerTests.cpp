#include "Tests/Runtime/Audio/AudioTestSupport.h"

#include "Runtime/Core/Transform.h"

#include <chrono>
#include <cmath>
#include <thread>

// Distance attenuation against its closed forms, and the Doppler shift a moving source and
// listener give in the mix against the kit's documented formula.
namespace
{
using AudioKitTest::WavSamples;

class RolloffAndDopplerTest : public AudioTest
{
};

TEST_F(RolloffAndDopplerTest, RolloffMatchesTheClosedFormsOverATableOfDistances)
{
    AudioSource* source = MakeSource("source", nullptr);
    struct Case
    {
        int mode;
        float rolloffScale;
        float minDistance, maxDistance;
        float distance;
        double gain;
    };
    auto hermite = [](double t) { return 1.0 - 3.0 * t * t + 2.0 * t * t * t; };
    const Case cases[] = {
        // Logarithmic: min / d, with d stretched beyond the minimum by the manager's scale.
        {0, 1.0F, 1.0F, 500.0F, 0.5F, 1.0},
        {0, 1.0F, 1.0F, 500.0F, 2.0F, 0.5},
        {0, 1.0F, 1.0F, 500.0F, 10.0F, 0.1},
        {0, 1.0F, 2.0F, 500.0F, 8.0F, 0.25},
        {0, 2.0F, 1.0F, 500.0F, 2.0F, 1.0 / 3.0},
        {0, 2.0F, 1.0F, 500.0F, 4.0F, 1.0 / 7.0},
        {0, 2.0F, 1.0F, 500.0F, 0.5F, 1.0},
        // Linear: (max - d) / (max - min), clamped; 1 when min = max.
        {1, 1.0F, 1.0F, 11.0F, 6.0F, 0.5},
        {1, 1.0F, 1.0F, 11.0F, 20.0F, 0.0},
        {1, 1.0F, 1.0F, 11.0F, 0.0F, 1.0},
        {1, 1.0F, 5.0F, 5.0F, 100.0F, 1.0},
        // Custom: the curve (0, 1) to (1, 0) with flat ends at d / max.
        {2, 1.0F, 1.0F, 10.0F, 5.0F, hermite(0.5)},
        {2, 1.0F, 1.0F, 10.0F, 2.5F, hermite(0.25)},
        {2, 1.0F, 1.0F, 10.0F, 30.0F, 0.0},
    };
    for (const Case& c : cases)
    {
        // The scale is a loaded setting; a new manager value is read at the next computation.
        StartAudio([] {
            HostAudioOutput output;
            output.kind = HostAudioOutput::kNoSound;
            output.manualClock = true;
            return output;
        }());
        (void)source;
        AudioSource* fresh = MakeSource("fresh", nullptr);
        m_Manager->SetRolloffScale(c.rolloffScale);
        fresh->SetRolloffMode(c.mode);
        fresh->SetMinDistance(c.minDistance);
        fresh->SetMaxDistance(c.maxDistance);
        EXPECT_NEAR(fresh->CalculateRolloff(c.distance), c.gain, 1e-5)
            << "mode " << c.mode << " scale " << c.rolloffScale << " distance " << c.distance;
    }
}

TEST_F(RolloffAndDopplerTest, ADopplerShiftMatchesTheKitsFormulaInTheMix)
{
    const int rate = Rate();
    // A rising ramp: the output's slope is the voice's playback rate.
    std::vector<float> ramp(static_cast<size_t>(rate) * 2);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.9F * static_cast<float>(i) / static_cast<float>(ramp.size());
    struct Case
    {
        Vector3f sourceVelocity;
        Vector3f listenerVelocity;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
        {Vector3f(0, 0, -34), Vector3f(0, 0, 0)},
        {Vector3f(0, 0, 34), Vector3f(0, 0, 0)},
        {Vector3f(0, 0, 0), Vector3f(0, 0, 34)},
        {Vector3f(5, 0, -20), Vector3f(0, 3, 10)},
    };
    const Vector3f sourcePosition(0, 0, 0.5F);
    std::vector<double> slopes;
    for (const Case& c : cases)
    {
        StartAudio([] {
            HostAudioOutput output;
            output.kind = HostAudioOutput::kWavFile;
            output.floatSamples = true;
            output.manualClock = true;
            return output;
        }());
        Vorta::GameObject* ear = MakeObject("ear");
        Add<AudioListener>(*ear, "AudioListener");
        AudioClip* clip = MakeClip(ramp, rate, AudioClip::kDecompressOnLoad, true);
        AudioSource* source = MakeSource("source", clip);
        source->GetGameObject()->GetTransform()->SetPosition(sourcePosition);
        source->Play();
        m_Manager->Update();
        const KitChannel channel = source->GetMainChannel();
        ASSERT_EQ(m_Kit->Set3DAttributes(channel, sourcePosition, c.sourceVelocity), kKitOk);
        ASSERT_EQ(m_Kit->Set3DListenerAttributes(0, Vector3f(0, 0, 0), c.listenerVelocity, Vector3f(0, 0, 1),
                                                 Vector3f(0, 1, 0)),
                  kKitOk);
        ASSERT_EQ(m_Kit->Update(), kKitOk);
        AdvanceHostAudioClock(static_cast<uint64_t>(rate) / 2);
        const WavSamples wav = Finish();
        const size_t from = 1000, to = static_cast<size_t>(rate) / 2 - 1000;
        ASSERT_GT(wav.Frames(), to);
        slopes.push_back((wav.At(to, 0) - wav.At(from, 0)) / static_cast<double>(to - from));
    }
    const double c = 340.0;
    const Vector3f u(0, 0, 1);
    for (size_t i = 1; i < std::size(cases); ++i)
    {
        const double listener = cases[i].listenerVelocity.x * u.x + cases[i].listenerVelocity.y * u.y +
                                cases[i].listenerVelocity.z * u.z;
        const double voice = cases[i].sourceVelocity.x * u.x + cases[i].sourceVelocity.y * u.y +
                             cases[i].sourceVelocity.z * u.z;
        const double expected = std::clamp((c + listener) / (c + voice), 0.1, 10.0);
        EXPECT_NEAR(slopes[i] / slopes[0], expected, 2e-3) << i;
    }
}
// On a real-time output the mixer thread may mix a new voice before the manager's next update:
// its first block already has the source's rolloff (through the kit's callback) and its pan.
TEST_F(RolloffAndDopplerTest, ADistantSourcesFirstBlockOnARealTimeOutputHasItsGainAndPan)
{
    HostAudioOutput output;
    output.kind = HostAudioOutput::kWavFile;
    output.floatSamples = true;
    StartAudio(output);
    const int rate = Rate();
    Vorta::GameObject* ear = MakeObject("ear");
    Add<AudioListener>(*ear, "AudioListener");
    AudioClip* clip = MakeClip(std::vector<float>(static_cast<size_t>(rate) / 4, 0.5F), rate, AudioClip::kDecompressOnLoad, true);
    AudioSource* source = MakeSource("source", clip);
    source->GetGameObject()->GetTransform()->SetPosition(Vector3f(10, 0, 0));
    source->SetRolloffMode(1);
    source->SetMinDistance(1.0F);
    source->SetMaxDistance(20.0F);
    const double gain = source->CalculateRolloff(10.0F);
    ASSERT_NEAR(gain, 10.0 / 19.0, 1e-5);
    source->Play();
    // No update: the mix goes on for a tenth of a second on the mixer thread alone.
    uint64_t start = 0, clock = 0;
    m_Kit->GetDSPClock(&start);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_Kit->GetDSPClock(&clock);
    } while (clock < start + static_cast<uint64_t>(rate) / 10 && std::chrono::steady_clock::now() < deadline);
    const WavSamples wav = Finish();
    const size_t first = AudioKitTest::FirstNonZero(wav, 1);
    ASSERT_LT(first + 1024, wav.Frames());
    const double level = std::round(0.5 * 32767.0) / 32767.0;
    for (size_t i = first; i < first + 1024; ++i)
    {
        ASSERT_NEAR(wav.At(i, 1), level * gain, 1e-4) << "frame " << i - first << " of the voice, right";
        ASSERT_NEAR(wav.At(i, 0), 0.0, 1e-4) << "frame " << i - first << " of the voice, left";
    }
}
} // namespace
