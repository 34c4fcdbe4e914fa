/*
 * Checks that reverb zones and audio filters pass their settings on to the kit, clamp them where
 * they should, and change the sound that is mixed. Most tests set a property on the component and
 * read it back from the kit's reverb or DSP object, so they need no mixing. The listener and
 * source filter test instead plays its cases one after another into a single WAV file and finds
 * each one again by its frame offset. That ties the steps in its play loop to the arithmetic in
 * its checking loop.
 */
#include "Tests/Runtime/Audio/AudioTestSupport.h"

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"

#include <cmath>

namespace
{
class ReverbZoneAndFilterTest : public AudioTest
{
protected:
    // Each call makes a source object of its own, so the filters within one test do not share an
    // object.
    template <typename T>
    T* AddToSourceObject(const char* className)
    {
        AudioSource* source = MakeSource("source", nullptr);
        return Add<T>(*source->GetGameObject(), className);
    }
    float Parameter(KitDSP* dsp, int index)
    {
        // Starts at a value that no test expects, so a failed read can't pass for a right one.
        float value = -12345.0F;
        EXPECT_EQ(m_Kit->GetParameter(dsp, index, &value), kKitOk) << index;
        return value;
    }
};

TEST_F(ReverbZoneAndFilterTest, ZonesSendTheirPresetRowsToTheKit)
{
    Vorta::GameObject* gameObject = MakeObject("zone");
    auto* zone = Add<AudioReverbZone>(*gameObject, "AudioReverbZone");
    ASSERT_NE(zone->GetKitReverb(), nullptr);
    // Setting the preset alone reaches the kit at the next distance or property change.
    for (int preset = 0; preset < kReverbPresetCount; ++preset)
    {
        zone->SetReverbPreset(preset);
        // Setting the distance to its present value changes nothing in the zone but makes it send
        // the new preset.
        zone->SetMinDistance(zone->GetMinDistance());
        KitReverbProperties sent;
        ASSERT_EQ(m_Kit->GetReverbProperties(zone->GetKitReverb(), &sent), kKitOk);
        const KitReverbProperties& row = GetReverbPreset(preset);
        // The environment is sent one lower than the preset index: preset 0 goes out as -1, preset
        // 23 as 22.
        EXPECT_EQ(sent.environment, preset - 1) << preset;
        EXPECT_EQ(sent.room, row.room) << preset;
        EXPECT_EQ(sent.roomHF, row.roomHF) << preset;
        EXPECT_FLOAT_EQ(sent.decayTime, row.decayTime) << preset;
        EXPECT_EQ(sent.reflections, row.reflections) << preset;
        EXPECT_EQ(sent.reverb, row.reverb) << preset;
        EXPECT_EQ(sent.flags, row.flags) << preset;
    }
    // The loop compares the zone with the same table it reads from, so a wrong row would go
    // unnoticed there; these literal values check the table itself.
    const KitReverbProperties& underwater = GetReverbPreset(23);
    EXPECT_FLOAT_EQ(underwater.modulationTime, 1.18F);
    EXPECT_FLOAT_EQ(underwater.modulationDepth, 0.348F);
}

TEST_F(ReverbZoneAndFilterTest, ACustomZoneSendsItsOwnRecordAndKeepsItThroughLoadCompletion)
{
    Vorta::GameObject* gameObject = MakeObject("zone");
    auto* zone = Add<AudioReverbZone>(*gameObject, "AudioReverbZone");
    zone->SetReverbPreset(kReverbPresetUser);
    zone->SetRoom(-1234);
    zone->SetDecayTime(3.5F);
    zone->SetRoomRolloffFactor(4.0F);
    // Runs load completion by hand on the values just set. Room and decay time must survive it,
    // while the rolloff factor falls from 4 back to 0.
    zone->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_EQ(zone->GetRoom(), -1234);
    EXPECT_FLOAT_EQ(zone->GetDecayTime(), 3.5F);
    EXPECT_FLOAT_EQ(zone->GetRoomRolloffFactor(), 0.0F) << "only the rolloff factor is lost";
    KitReverbProperties sent;
    ASSERT_EQ(m_Kit->GetReverbProperties(zone->GetKitReverb(), &sent), kKitOk);
    EXPECT_EQ(sent.environment, -1);
    EXPECT_EQ(sent.room, -1234);
    EXPECT_FLOAT_EQ(sent.decayTime, 3.5F);
    // The test sets neither the modulation time nor the flags, so these two checks cover what a
    // custom zone sends by itself.
    EXPECT_FLOAT_EQ(sent.modulationTime, 0.25F);
    EXPECT_EQ(sent.flags, 0x33Fu);
}

TEST_F(ReverbZoneAndFilterTest, TheZonesLoadCheckClampsItsRanges)
{
    Vorta::GameObject* gameObject = MakeObject("zone");
    auto* zone = Add<AudioReverbZone>(*gameObject, "AudioReverbZone");
    zone->SetMinDistance(10.0F);
    // A maximum below the minimum is raised to it, so 5 becomes 10. Room has an upper limit of 0,
    // so 500 is cut to 0, while the delay of 0.2 is in range and stays.
    zone->SetMaxDistance(5.0F);
    EXPECT_FLOAT_EQ(zone->GetMaxDistance(), 10.0F);
    zone->SetRoom(500);
    EXPECT_EQ(zone->GetRoom(), 0);
    zone->SetReflectionsDelay(0.2F);
    EXPECT_FLOAT_EQ(zone->GetReflectionsDelay(), 0.2F);
}

TEST_F(ReverbZoneAndFilterTest, EachFilterSendsItsFieldsAtItsParameterIndices)
{
    auto* lowPass = AddToSourceObject<AudioLowPassFilter>("AudioLowPassFilter");
    lowPass->SetCutoffFrequency(1234.0F);
    lowPass->SetLowpassResonanceQ(2.5F);
    // Stops the test here if the filter has no DSP, since the reads below hand that pointer to the
    // kit.
    ASSERT_NE(lowPass->GetDSPIfAny(), nullptr);
    EXPECT_FLOAT_EQ(Parameter(lowPass->GetDSPIfAny(), 0), 1234.0F);
    EXPECT_FLOAT_EQ(Parameter(lowPass->GetDSPIfAny(), 1), 2.5F);

    auto* echo = AddToSourceObject<AudioEchoFilter>("AudioEchoFilter");
    echo->SetDelay(250.0F);
    echo->SetDecayRatio(0.25F);
    echo->SetDryMix(0.75F);
    echo->SetWetMix(0.125F);
    EXPECT_FLOAT_EQ(Parameter(echo->GetDSPIfAny(), 0), 250.0F);
    EXPECT_FLOAT_EQ(Parameter(echo->GetDSPIfAny(), 1), 0.25F);
    // Echo's parameter indices are not consecutive here: dry mix is at 3 and wet mix at 4, with
    // index 2 left unchecked.
    EXPECT_FLOAT_EQ(Parameter(echo->GetDSPIfAny(), 3), 0.75F);
    EXPECT_FLOAT_EQ(Parameter(echo->GetDSPIfAny(), 4), 0.125F);

    auto* chorus = AddToSourceObject<AudioChorusFilter>("AudioChorusFilter");
    // The seven values all differ, so two swapped parameters would show up.
    const float chorusValues[] = {0.1F, 0.2F, 0.3F, 0.4F, 50.0F, 2.0F, 0.5F};
    for (int i = 0; i < 7; ++i)
        chorus->SetField(i, chorusValues[i]);
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(Parameter(chorus->GetDSPIfAny(), i), chorusValues[i]) << i;

    auto* reverb = AddToSourceObject<AudioReverbFilter>("AudioReverbFilter");
    reverb->SetField(AudioReverbFilter::kDryLevel, -500.0F);
    reverb->SetField(AudioReverbFilter::kReflectionsDelay, 0.05F);
    EXPECT_FLOAT_EQ(Parameter(reverb->GetDSPIfAny(), 0), -500.0F);
    EXPECT_FLOAT_EQ(Parameter(reverb->GetDSPIfAny(), 6), 0.05F);
    // A preset's row replaces the fields it names, whatever they held.
    reverb->SetField(AudioReverbFilter::kRoom, -7.0F);
    // Room was just set to -7, so reading -1000 back proves that the preset overwrote it; the last
    // check shows that the preset reaches the DSP as well as the fields.
    reverb->SetPreset(3);
    EXPECT_FLOAT_EQ(reverb->GetField(AudioReverbFilter::kRoom), -1000.0F);
    EXPECT_FLOAT_EQ(reverb->GetField(AudioReverbFilter::kDecayTime), 0.4F);
    EXPECT_FLOAT_EQ(reverb->GetField(AudioReverbFilter::kReverbLevel), 53.0F);
    EXPECT_FLOAT_EQ(Parameter(reverb->GetDSPIfAny(), 3), 0.4F);
}

TEST_F(ReverbZoneAndFilterTest, LoadChecksClampWhileScriptSettersStoreUnchanged)
{
    auto* echo = AddToSourceObject<AudioEchoFilter>("AudioEchoFilter");
    // The setter keeps 3 although it is below the range; CheckConsistency is what raises it to 10.
    // The chorus field below goes the same way, from 0.05 to 0.1.
    echo->SetDelay(3.0F);
    EXPECT_EQ(echo->GetDelay(), 3u) << "a set value stays until the next load";
    echo->CheckConsistency();
    EXPECT_EQ(echo->GetDelay(), 10u);
    auto* chorus = AddToSourceObject<AudioChorusFilter>("AudioChorusFilter");
    chorus->SetField(4, 0.05F);
    chorus->CheckConsistency();
    EXPECT_FLOAT_EQ(chorus->GetField(4), 0.1F);
    auto* lowPass = AddToSourceObject<AudioLowPassFilter>("AudioLowPassFilter");
    // With its keys removed, the curve must come out of the check with a single key that stands
    // for the cutoff: 11000 gives the value 0.5.
    lowPass->GetLowpassLevelCustomCurve().GetKeysForEditing().clear();
    lowPass->SetCutoffFrequency(11000.0F);
    lowPass->CheckConsistency();
    ASSERT_EQ(lowPass->GetLowpassLevelCustomCurve().GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(lowPass->GetLowpassLevelCustomCurve().GetKey(0).value, 0.5F);
}

// A filter added to the game object of an enabled listener or of a playing source acts at once:
// a high-pass filter takes a constant level away. The listener's acts only on the sources that
// take listener effects.
TEST_F(ReverbZoneAndFilterTest, AFilterAddedToAnEnabledListenerOrAPlayingSourceActsAtOnce)
{
    // Three seconds of a constant level, meant to outlast the nine blocks that each case plays, so
    // that silence comes from a filter and not from the clip's end.
    AudioClip* clip = MakeClip(std::vector<float>(48000 * 3, 0.25F), 48000);
    Vorta::GameObject* ear = MakeObject("ear");
    Add<AudioListener>(*ear, "AudioListener");
    Add<AudioHighPassFilter>(*ear, "AudioHighPassFilter")->SetCutoffFrequency(5000.0F);
    int length = 0, count = 0;
    m_Manager->GetDSPBufferSize(length, count);
    const uint64_t window = static_cast<uint64_t>(length) * 8;
    struct Case
    {
        const char* what;
        bool bypassListenerEffects;
        bool ownFilter; // a high-pass filter added to the source's object while it plays
        double level;
    } cases[] = {
        {"through the listener's filter", false, false, 0.0},
        {"bypassing it", true, false, 0.25 * 32767.0 / 32768.0 * std::cos(M_PI / 4)},
        {"bypassing it, with a filter of its own", true, true, 0.0},
    };
    // Each case takes ten blocks: one to start, eight in the window and one after Stop. The
    // offsets in the checking loop rely on this, so a change to any Step here must be made there
    // too.
    for (const Case& c : cases)
    {
        AudioSource* source = MakeSource("source", clip);
        source->SetBypassListenerEffects(c.bypassListenerEffects);
        source->Play();
        Step(static_cast<uint64_t>(length));
        // The source has already played for a block, so this filter joins a running voice.
        if (c.ownFilter)
            Add<AudioHighPassFilter>(*source->GetGameObject(), "AudioHighPassFilter")->SetCutoffFrequency(5000.0F);
        Step(window);
        source->Stop();
        Step(static_cast<uint64_t>(length));
    }
    const AudioKitTest::WavSamples wav = Finish();
    ASSERT_EQ(wav.channels, 2);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // The window's second half, past the filter's first response to the step.
        const size_t start = i * (window + 2 * length) + length + window / 2;
        double sum = 0;
        // Counted in blocks, case 1 starts at 10 and its window at 11; blocks 15 to 17 are
        // averaged, and the window's last block is left out.
        for (size_t f = start; f < start + window / 2 - length; ++f)
            sum += wav.At(f, 0);
        // The bypassing case without its own filter keeps the centred level of about 0.1768; the
        // filtered ones must average zero.
        EXPECT_NEAR(sum / static_cast<double>(window / 2 - length), cases[i].level, 1e-3) << cases[i].what;
    }
}

TEST_F(ReverbZoneAndFilterTest, ADisabledFilterIsBypassed)
{
    auto* distortion = AddToSourceObject<AudioDistortionFilter>("AudioDistortionFilter");
    KitDSP* dsp = distortion->GetDSP();
    ASSERT_NE(dsp, nullptr);
    // Starts as the opposite of what is expected, so a call that wrote nothing would fail the
    // check. The second read works the same way, as the flag is false by then.
    bool bypass = true;
    m_Kit->GetBypass(dsp, &bypass);
    EXPECT_FALSE(bypass);
    // The DSP pointer taken earlier is still the one queried afterwards: disabling switches the
    // bypass on that same DSP.
    distortion->SetEnabled(false);
    m_Kit->GetBypass(dsp, &bypass);
    EXPECT_TRUE(bypass);
}
} // namespace
