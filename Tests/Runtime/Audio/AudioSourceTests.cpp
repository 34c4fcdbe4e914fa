/*
 * Checks AudioSource through the state it reports and, for one-shots and scheduled plays, through
 * the samples of the mixed WAV file. Tests build clips and sources with the AudioTest helpers, and
 * mixing goes on when a test advances the manual clock, so positions can be compared to the exact
 * frame. Step runs the manager's update before it mixes, so a voice that ends during the mix is
 * noticed at a later update. Finish takes the audio system down, so checks on live sources come
 * before it and checks on samples after it.
 */
#include "Tests/Runtime/Audio/AudioTestSupport.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"

#include <cmath>

namespace
{
using AudioKitTest::WavSamples;

class AudioSourceTest : public AudioTest
{
protected:
    // Length of one DSP buffer in frames; tests measure their steps in it instead of assuming a
    // buffer size.
    int BlockLength()
    {
        int length = 0, count = 0;
        m_Manager->GetDSPBufferSize(length, count);
        return length;
    }
};

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenTheSourceIsEnabled)
{
    AudioClip* clip = MakeClip(std::vector<float>(4800, 0.25F), 48000);
    AudioSource* awake = MakeSource("awake", clip, true);
    AudioSource* quiet = MakeSource("quiet", clip, false);
    EXPECT_TRUE(awake->IsPlaying());
    EXPECT_FALSE(quiet->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndAreDroppedOnceTheyEnd)
{
    const int block = BlockLength();
    // At the output rate the clip lasts four blocks, so the frame one block in lies inside both
    // shots and the frame six blocks in lies past their end.
    AudioClip* clip = MakeClip(std::vector<float>(static_cast<size_t>(block) * 4, 0.25F), Rate());
    AudioSource* source = MakeSource("source", clip);
    source->PlayOneShot(*clip, 1.0F);
    source->PlayOneShot(*clip, 0.5F);
    EXPECT_EQ(source->GetOneShots().size(), 2u);
    Step(static_cast<uint64_t>(block) * 8);
    // Step's own update ran before the shots had finished mixing, so the source is updated again
    // by hand to let it drop them.
    source->FixedUpdate();
    source->Update();
    EXPECT_TRUE(source->GetOneShots().empty()) << "ended one-shots go at the next update";
    const WavSamples wav = Finish();
    // A centred mono voice reaches each side at cos(pi/4): a shot at full volume gives about
    // 0.1768, and the pair at volumes 1.0 and 0.5 gives 1.5 times that, about 0.2652.
    const double one = 0.25 * 32767.0 / 32768.0 * std::cos(M_PI / 4);
    EXPECT_NEAR(wav.At(static_cast<size_t>(block), 0), one * 1.5, 1e-3) << "the two shots add";
    EXPECT_NEAR(wav.At(static_cast<size_t>(block) * 6, 0), 0.0, 1e-6);
}

TEST_F(AudioSourceTest, ScheduledAndDelayedPlaysLandOnTheirSamples)
{
    const int rate = Rate();
    AudioClip* clip = MakeClip(std::vector<float>(static_cast<size_t>(rate), 0.25F), rate);
    struct Case
    {
        const char* what;
        // A positive value is a point on the DSP clock, a negative one a delay counted from the
        // call.
        double time;      // AudioSource::Play's time
        double endTime;   // 0: none
        size_t firstFrame;
        size_t lastFrame; // one past the last sounding frame
    };
    // At a rate of 48000 the sounding ranges are frames 12000 to 60000, 4800 to 52800, and 12000
    // to 24000, where the end time cuts the one-second clip short.
    const Case cases[] = {
        {"scheduled at DSP time 0.25 s", 0.25, 0.0, static_cast<size_t>(rate / 4), static_cast<size_t>(rate / 4 + rate)},
        {"delayed by 0.1 s", -0.1, 0.0, static_cast<size_t>(rate / 10), static_cast<size_t>(rate / 10 + rate)},
        {"scheduled with an end at 0.5 s", 0.25, 0.5, static_cast<size_t>(rate / 4), static_cast<size_t>(rate / 2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new system for each case restarts the DSP clock, which the expected frames count from,
        // and gives the case an output file of its own.
        StartAudio([this] {
            HostAudioOutput output;
            output.kind = HostAudioOutput::kWavFile;
            output.floatSamples = true;
            output.manualClock = true;
            return output;
        }());
        AudioClip* fresh = MakeClip(std::vector<float>(static_cast<size_t>(rate), 0.25F), rate);
        AudioSource* source = MakeSource("source", fresh);
        source->Play(c.time);
        m_Manager->Update();
        if (c.endTime != 0.0)
            source->SetScheduledEndTime(c.endTime);
        // Two seconds cover the latest end, 1.25 s in the first case, with silence left after it
        // to test.
        AdvanceHostAudioClock(static_cast<uint64_t>(rate) * 2);
        const WavSamples wav = Finish();
        ASSERT_GT(wav.Frames(), c.lastFrame);
        // These three checks pin both edges to the frame: the first sounding one, the last
        // sounding one and the silent one right after it.
        EXPECT_EQ(AudioKitTest::FirstNonZero(wav, 0), c.firstFrame);
        EXPECT_NE(wav.At(c.lastFrame - 1, 0), 0.0F);
        EXPECT_EQ(wav.At(c.lastFrame, 0), 0.0F);
    }
    (void)clip;
}

TEST_F(AudioSourceTest, PauseStopsReportingPlayingAndPlayResumesWhereItWas)
{
    AudioClip* clip = MakeClip(std::vector<float>(48000, 0.25F), 48000);
    AudioSource* source = MakeSource("source", clip);
    source->Play();
    Step(static_cast<uint64_t>(BlockLength()) * 2);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    // Read after the pause, so the mixing that follows must leave it unchanged; the clip lasts a
    // second, which keeps its end out of the way.
    const uint32_t at = source->GetTimeSamples();
    Step(static_cast<uint64_t>(BlockLength()) * 2);
    EXPECT_EQ(source->GetTimeSamples(), at);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // No mixing happens between Play and this read, so the position must match exactly.
    EXPECT_EQ(source->GetTimeSamples(), at);
}

TEST_F(AudioSourceTest, APlayThatCannotHappenSaysWhy)
{
    AudioClip* clip = MakeClip(std::vector<float>(4800, 0.25F), 48000);
    struct Case
    {
        const char* what;
        bool disable;
        bool withClip;
        const char* message;
    } cases[] = {
        {"disabled", true, true, "Can not play a disabled audio source"},
        {"nothing to play", false, false, "Only custom filters can be played"},
    };
    for (const Case& c : cases)
    {
        // A log made anew in each round keeps one case's message from satisfying the next.
        ObjectLog log;
        AudioSource* source = MakeSource(c.what, c.withClip ? clip : nullptr);
        if (c.disable)
            source->SetEnabled(false);
        source->Play();
        EXPECT_FALSE(source->IsPlaying()) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
    }
}

TEST_F(AudioSourceTest, PitchRefusesValuesThatAreNotFiniteAndKeepsTheOld)
{
    AudioSource* source = MakeSource("source", nullptr);
    // An ordinary value is stored first, so that a refused one can be told from a reset to some
    // default.
    source->SetPitch(1.5F);
    struct Case
    {
        float value;
        const char* message;
    } cases[] = {
        {NAN, "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"},
        {INFINITY, "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"},
    };
    for (const Case& c : cases)
    {
        ObjectLog log;
        source->SetPitch(c.value);
        EXPECT_FLOAT_EQ(source->GetPitch(), 1.5F);
        EXPECT_TRUE(log.Contains(c.message));
    }
}

TEST_F(AudioSourceTest, PropertySettersClampAsLoadedValuesAre)
{
    AudioSource* source = MakeSource("source", nullptr);
    source->SetVolume(2.0F);
    EXPECT_FLOAT_EQ(source->GetVolume(), 1.0F);
    source->SetPriority(300);
    EXPECT_EQ(source->GetPriority(), 255);
    source->SetMinDistance(NAN);
    EXPECT_FLOAT_EQ(source->GetMinDistance(), 0.0F);
    // The minimum has to be set first: the maximum of 2 is then below it and is raised to 4.
    source->SetMinDistance(4.0F);
    source->SetMaxDistance(2.0F);
    EXPECT_FLOAT_EQ(source->GetMaxDistance(), 4.0F);
    source->SetSpread(720.0F);
    EXPECT_FLOAT_EQ(source->GetSpread(), 360.0F);
    source->SetPanLevel(0.25F);
    EXPECT_FLOAT_EQ(source->GetPanLevel(), 0.25F);
    source->SetPan(-3.0F);
    EXPECT_FLOAT_EQ(source->GetPan(), -1.0F);
}

TEST_F(AudioSourceTest, ADestroyedSourceStopsItsChannels)
{
    AudioClip* clip = MakeClip(std::vector<float>(48000, 0.25F), 48000);
    AudioSource* source = MakeSource("source", clip);
    source->Play();
    source->PlayOneShot(*clip, 1.0F);
    // Both channel handles are copied out now, because the source that holds them is about to be
    // destroyed.
    const KitChannel main = source->GetMainChannel();
    const KitChannel shot = source->GetOneShots().front()->channel;
    DestroyGameObjectHierarchy(*source->GetGameObject());
    bool playing = true;
    // Passes if the kit rejects the handle or if it reports the channel as stopped; either way
    // nothing is sounding.
    EXPECT_NE(m_Kit->IsPlaying(main, &playing) == kKitOk && playing, true);
    EXPECT_NE(m_Kit->IsPlaying(shot, &playing) == kKitOk && playing, true);
    // The kit's rolloff pass finds no source behind the channels.
    EXPECT_EQ(AudioSource::FromChannel(main), nullptr);
    // One more update and one block of mixing must run without reaching for the destroyed source.
    Step(static_cast<uint64_t>(BlockLength()));
}
} // namespace
