/*
 * Drives the audio manager and checks what it does from outside: the mixed samples, the state of
 * the kit's groups and channels, and the messages logged. The shared fixture supplies the manager
 * and the kit; a test makes clips and sources, moves the clock with Step and gets the mix back
 * from Finish. Several tests run a table of cases through one manager, so a case starts from the
 * state the one before it left. Tests of devices and recording set SDL's environment variables
 * first, exchange sound through files, and poll with a limit where time is real.
 */
#include "Tests/Runtime/Audio/AudioTestSupport.h"

#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Loading/EngineServices.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using AudioKitTest::WavSamples;

// The sum is divided by the length asked for, not by the frames found, so a mix that ends early
// pulls the mean towards zero and fails the check. `to` must be greater than `from`.
double MeanOf(const WavSamples& wav, int channel, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to && i < wav.Frames(); ++i)
        sum += wav.At(i, channel);
    return sum / static_cast<double>(to - from);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class AudioManagerTest : public AudioTest
{
};

TEST_F(AudioManagerTest, SetUpBuildsTheFourOutputGroupsUnderTheMaster)
{
    ASSERT_TRUE(m_Manager->HasSystem());
    KitChannelGroup* parent = nullptr;
    // Each group that uses the listener volume sits inside the one that ignores it. A volume set
    // on the inner group therefore scales its own sources and leaves the outer group's at full
    // level.
    struct Case
    {
        KitChannelGroup* group;
        KitChannelGroup* expectedParent;
    } cases[] = {
        {m_Manager->GetFXIgnoreVolumeGroup(), m_Manager->GetMasterGroup()},
        {m_Manager->GetFXUseVolumeGroup(), m_Manager->GetFXIgnoreVolumeGroup()},
        {m_Manager->GetNoFXIgnoreVolumeGroup(), m_Manager->GetMasterGroup()},
        {m_Manager->GetNoFXUseVolumeGroup(), m_Manager->GetNoFXIgnoreVolumeGroup()},
    };
    for (const Case& c : cases)
    {
        // A failed query ends the test here, so a parent left over from the case before is not
        // compared.
        ASSERT_EQ(m_Kit->GetParentGroup(c.group, &parent), kKitOk);
        EXPECT_EQ(parent, c.expectedParent);
    }
}

TEST_F(AudioManagerTest, SpeakerModeSevenFallsBackToStereoWithItsMessage)
{
    // From mono, so that the mix's channel count shows the fallback.
    m_Manager->SetSpeakerMode(1);
    // The log is opened after the change to mono, so it holds only what the change to mode 7 says.
    ObjectLog log;
    m_Manager->SetSpeakerMode(7);
    EXPECT_TRUE(m_Manager->HasSystem());
    EXPECT_TRUE(log.Contains("could not set speaker mode to the one specified in the project settings. Falling back "
                             "to stereo."));
    // The active mode still reports the number asked for; the fallback shows in the message and in
    // the channel count of the mix.
    EXPECT_EQ(m_Manager->GetActiveSpeakerMode(), 7);
    Step(256);
    EXPECT_EQ(Finish().channels, 2) << "the system mixes in stereo";
}

TEST_F(AudioManagerTest, NoDriverSelectsTheNoSoundOutputAndStillMixes)
{
    // The variable is set before StartAudio because SDL looks at it when its audio starts up.
    ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "no-such-driver");
    HostAudioOutput device;
    device.kind = HostAudioOutput::kDevice;
    StartAudio(device);
    ASSERT_TRUE(m_Manager->HasSystem()) << m_Manager->GetLastErrorText();
    // The no-sound output mixes in real time.
    const uint64_t before = m_Manager->GetDSPClock();
    // Polls for at most 100 times 10 ms, about a second, and leaves as soon as the clock has
    // moved.
    for (int i = 0; i < 100 && m_Manager->GetDSPClock() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(m_Manager->GetDSPClock(), before);
}

TEST_F(AudioManagerTest, DSPBufferLengthsAreClampedAndARebuildRestoresClipsAndSources)
{
    AudioClip* clip = MakeClip(std::vector<float>(4800, 0.25F), 48000);
    AudioSource* source = MakeSource("source", clip);
    source->SetVolume(0.5F);
    source->Play();
    // 10 lies below the range and becomes 64, 10000 lies above it and becomes 4096, and 512 passes
    // unchanged. The cases share one clip and one source, so each rebuild has to restore what the
    // previous one had restored.
    struct Case
    {
        int requested;
        int expected;
    } cases[] = {{10, 64}, {10000, 4096}, {512, 512}};
    for (const Case& c : cases)
    {
        m_Manager->SetDSPBufferSize(c.requested, 4);
        int length = 0, count = 0;
        m_Manager->GetDSPBufferSize(length, count);
        EXPECT_EQ(length, c.expected) << c.requested;
        ASSERT_TRUE(m_Manager->HasSystem());
        EXPECT_NE(clip->GetSound(), nullptr) << "the clip's sound was made again";
        EXPECT_NE(source->GetDryGroup(), nullptr) << "the source was routed again";
        EXPECT_FLOAT_EQ(source->GetVolume(), 0.5F);
    }
}

TEST_F(AudioManagerTest, ANewOutputRateRebuildsTheSystemAtThatRate)
{
    AudioClip* clip = MakeClip(std::vector<float>(4800, 0.25F), 48000);
    m_Manager->SetOutputSampleRate(22050);
    EXPECT_EQ(m_Manager->GetOutputSampleRate(), 22050);
    EXPECT_NE(clip->GetSound(), nullptr);
}

TEST_F(AudioManagerTest, ListenerVolumeReachesOnlyTheSourcesThatUseIt)
{
    m_Manager->SetVolume(0.5F);
    AudioClip* clip = MakeClip(std::vector<float>(48000, 0.25F), 48000);
    struct Case
    {
        bool bypassListenerEffects;
        bool ignoreListenerVolume;
        KitChannelGroup* group;
        double gain;
    } cases[] = {
        {false, false, m_Manager->GetFXUseVolumeGroup(), 0.5},
        {false, true, m_Manager->GetFXIgnoreVolumeGroup(), 1.0},
        {true, false, m_Manager->GetNoFXUseVolumeGroup(), 0.5},
        {true, true, m_Manager->GetNoFXIgnoreVolumeGroup(), 1.0},
    };
    int length = 0, count = 0;
    m_Manager->GetDSPBufferSize(length, count);
    // Eight buffers per case leave room to cut off the edges when the mix is measured below.
    const uint64_t window = static_cast<uint64_t>(length) * 8;
    for (const Case& c : cases)
    {
        AudioSource* source = MakeSource("source", clip);
        source->SetBypassListenerEffects(c.bypassListenerEffects);
        source->SetIgnoreListenerVolume(c.ignoreListenerVolume);
        source->Play();
        KitChannelGroup* parent = nullptr;
        m_Kit->GetParentGroup(source->GetWetGroup(), &parent);
        EXPECT_EQ(parent, c.group) << c.bypassListenerEffects << c.ignoreListenerVolume;
        Step(window);
        source->Stop();
        // One buffer passes between the cases after Stop, so the voices of two cases do not
        // overlap.
        Step(static_cast<uint64_t>(length));
    }
    const WavSamples wav = Finish();
    ASSERT_EQ(wav.channels, 2);
    // A centred mono voice reaches each side at cos(pi/4).
    const double full = 0.25 * 32767.0 / 32768.0 * std::cos(M_PI / 4);
    for (size_t i = 0; i < 4; ++i)
    {
        // With a buffer of L frames a case takes 9L. Case 1 plays from 9L to 17L and is measured
        // from 10L to 16L, which leaves out a buffer at each end where the sound starts and stops.
        const size_t start = i * (window + length) + length;
        EXPECT_NEAR(MeanOf(wav, 0, start, start + window - 2 * length), full * cases[i].gain, 1e-3) << i;
    }
}

TEST_F(AudioManagerTest, APausedListenerFreezesTheDSPTimeAndMovesAPendingStart)
{
    // Blocks of 256 frames divide 2 s at 48 kHz: the manual clock mixes whole blocks.
    m_Manager->SetDSPBufferSize(256, 4);
    const int rate = Rate();
    // At 48 kHz this is 96000 = 375 * 256. A rate that left a remainder would make the exact frame
    // numbers below wrong, so the test stops here.
    ASSERT_EQ(rate * 2 % 256, 0);
    AudioClip* clip = MakeClip(std::vector<float>(4800, 0.25F), rate);
    AudioSource* source = MakeSource("source", clip);
    source->Play(1.0); // at DSP time 1 s
    // No frames are asked for, so the start is read while the clock is still at its beginning.
    Step(0);
    uint64_t start = 0, end = 0;
    ASSERT_EQ(m_Kit->GetDelay(source->GetMainChannel(), &start, &end), kKitOk);
    EXPECT_EQ(start, static_cast<uint64_t>(rate));

    int length = 0, count = 0;
    m_Manager->GetDSPBufferSize(length, count);
    // Four buffers, 1024 frames, pass before the pause. The source is due at frame 48000 for a
    // rate of 48 kHz, so it is still pending.
    AdvanceHostAudioClock(static_cast<uint64_t>(length) * 4);
    const double pausedAt = m_Manager->GetDSPTime();
    m_Manager->SetPause(true);
    AdvanceHostAudioClock(static_cast<uint64_t>(rate) * 2);
    EXPECT_DOUBLE_EQ(m_Manager->GetDSPTime(), pausedAt);
    m_Manager->SetPause(false);
    EXPECT_DOUBLE_EQ(m_Manager->GetDSPTime(), pausedAt);
    ASSERT_EQ(m_Kit->GetDelay(source->GetMainChannel(), &start, &end), kKitOk);
    // The kit's clock ran on for two seconds while the DSP time stood still, so the start moves
    // from one second to three: at 48 kHz, from frame 48000 to 144000.
    EXPECT_EQ(start, static_cast<uint64_t>(rate) * 3);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioManagerTest, TheListenerPauseHoldsSourcesExceptThoseThatIgnoreIt)
{
    AudioClip* clip = MakeClip(std::vector<float>(48000, 0.25F), 48000);
    AudioSource* held = MakeSource("held", clip);
    AudioSource* ignoring = MakeSource("ignoring", clip);
    // The two sources share a clip and differ in this setting alone, so it accounts for the
    // difference seen under the pause.
    ignoring->SetIgnoreListenerPause(true);
    held->Play();
    ignoring->Play();
    Step(0);
    m_Manager->SetPause(true);
    bool paused = false;
    m_Kit->GetPaused(held->GetMainChannel(), &paused);
    EXPECT_TRUE(paused);
    EXPECT_FALSE(held->IsPlaying());
    m_Kit->GetPaused(ignoring->GetMainChannel(), &paused);
    EXPECT_FALSE(paused);
    EXPECT_TRUE(ignoring->IsPlaying());

    // A play while paused starts held unless the source ignores the pause; it reports playing.
    AudioSource* late = MakeSource("late", clip);
    late->Play();
    Step(0);
    m_Kit->GetPaused(late->GetMainChannel(), &paused);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(late->IsPlaying());
    m_Manager->SetPause(false);
    m_Kit->GetPaused(held->GetMainChannel(), &paused);
    EXPECT_FALSE(paused);
}

// The host's pause of the player reaches the audio module and through it the listener pause.
TEST_F(AudioManagerTest, ThePlayersPauseIsTheListenerPause)
{
    // The pause below goes in through EngineServices and not through the manager, so the module
    // has to exist before the loop and is taken down after it.
    CreateAudioModule();
    AudioClip* clip = MakeClip(std::vector<float>(48000, 0.25F), 48000);
    AudioSource* source = MakeSource("source", clip);
    source->Play();
    Step(0);
    bool paused = false;
    // Pausing comes first, so the second round shows the same channel being let go again.
    for (bool pause : {true, false})
    {
        EngineServices::SetAudioPaused(pause);
        EXPECT_EQ(m_Manager->GetPause(), pause);
        ASSERT_EQ(m_Kit->GetPaused(source->GetMainChannel(), &paused), kKitOk);
        EXPECT_EQ(paused, pause);
    }
    DestroyAudioModule();
}

TEST_F(AudioManagerTest, ListenerVolumeRefusesValuesThatAreNotFinite)
{
    ObjectLog log;
    // A valid value goes in first, so a refused one can be recognised by the volume staying at
    // 0.75.
    m_Manager->SetVolume(0.75F);
    for (float bad : {NAN, INFINITY, -INFINITY})
    {
        m_Manager->SetVolume(bad);
        EXPECT_FLOAT_EQ(m_Manager->GetVolume(), 0.75F);
    }
    float volume = 0;
    // The group is read from the kit as well, to show that the bad values did not reach the mix
    // behind the manager's back.
    m_Kit->GetGroupVolume(m_Manager->GetFXUseVolumeGroup(), &volume);
    EXPECT_FLOAT_EQ(volume, 0.75F);
    EXPECT_TRUE(log.Contains("not finite"));
}
} // namespace

namespace
{
using AudioKitTest::FileFills;
using AudioKitTest::ScopedListedDevices;

// When the output devices change, the manager selects the first one again; where that one cannot
// be opened it says why, and with no device at all it selects nothing. SDL's disk driver writes
// to the file a listed device names.
TEST_F(AudioManagerTest, AChangedDeviceListSelectsTheFirstDeviceOrSaysWhyItCannot)
{
    const std::string speakers = m_Folder / "speakers.raw";
    ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironmentVariable file("SDL_DISKAUDIOFILE", speakers);
    HostAudioOutput device;
    device.kind = HostAudioOutput::kDevice;
    StartAudio(device);
    ASSERT_TRUE(m_Manager->HasSystem()) << m_Manager->GetLastErrorText();
    ASSERT_TRUE(FileFills(speakers)) << "the system plays on the disk driver's device";

    const std::string headset = m_Folder / "headset.raw";
    // Only the beginning of the message is compared, up to where it starts to list causes. The
    // reason in brackets is the kit's own text for a failed output.
    const std::string refusal = "Default audio device was changed, but the audio system failed to initialize it (" +
                                std::string(m_Kit->ResultText(kKitOutputFailed)) + "). This may be because";
    ScopedListedDevices outputs(false);
    struct Case
    {
        const char* what;
        bool sdlDevices;
        std::vector<std::string> devices;
        bool refused;
        // Names the file in which the mix must turn up; empty means that no file is checked.
        std::string writtenTo;
    };
    const Case cases[] = {
        {"a headset comes first", false, {headset, "Line out"}, false, headset},
        {"the first device cannot be opened", false, {m_Folder / "unplugged/headset.raw"}, true, ""},
        {"no device at all: nothing to select", false, {}, false, ""},
        {"SDL's own device again", true, {}, false, speakers},
    };
    for (const Case& c : cases)
    {
        // speakers.raw was already filled when the test began, so without this removal the last
        // case would pass on old data.
        if (!c.writtenTo.empty())
            std::remove(c.writtenTo.c_str());
        // Clearing the list and setting an empty one are different things: the first brings back
        // SDL's own devices, the second says that there are none.
        if (c.sdlDevices)
            outputs.Clear();
        else
            outputs.Set(c.devices);
        ObjectLog log;
        m_Manager->Update();
        EXPECT_EQ(log.Contains(refusal), c.refused) << c.what << "\n" << log.Console();
        // The count rules out other messages: exactly one for a refusal and none for the remaining
        // cases, including the one with no device.
        EXPECT_EQ(log.Entries().size(), c.refused ? 1u : 0u) << c.what << "\n" << log.Console();
        EXPECT_TRUE(c.writtenTo.empty() || FileFills(c.writtenTo)) << c.what << ": the mix goes to the first device";
        EXPECT_TRUE(m_Manager->HasSystem()) << c.what;
    }
}

// Record devices of one name are told apart by a number: the first keeps the name, the next
// take " 1", " 2", ... past any name already listed. The list is read again each time.
TEST_F(AudioManagerTest, RecordDevicesOfOneNameAreNumberedInDeviceOrder)
{
    ScopedListedDevices inputs(true);
    struct Case
    {
        std::vector<std::string> devices;
        std::vector<std::string> listed;
    };
    // In the third case the second "Mic" would become "Mic 1", but that is a device's real name
    // and already listed, so it takes "Mic 2".
    const Case cases[] = {
        {{"Headset", "Headset"}, {"Headset", "Headset 1"}},
        {{"Headset", "Webcam", "Headset", "Headset"}, {"Headset", "Webcam", "Headset 1", "Headset 2"}},
        {{"Mic 1", "Mic", "Mic"}, {"Mic 1", "Mic", "Mic 2"}},
        {{"Webcam"}, {"Webcam"}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        inputs.Set(c.devices);
        EXPECT_EQ(m_Manager->GetRecordDevices(), c.listed);
        // Looking each listed name up again must give its own position, which works for equal
        // devices only because their names were made distinct.
        for (size_t i = 0; i < c.listed.size(); ++i)
            EXPECT_EQ(m_Manager->GetRecordDeviceIndex(c.listed[i]), static_cast<int>(i)) << c.listed[i];
    }
}

// Recording reads SDL's disk driver's input file, in real time, whatever the output is.
TEST_F(AudioManagerTest, RecordingFromTheDiskDriversInputMakesAMicrophoneClipOfWhatCameIn)
{
    const std::string rawIn = m_Folder / "microphone.raw";
    // Two seconds at 16 kHz, more than the one second recorded. The values run from 1 to 32000,
    // which fits 16 bits, and no two are equal, so a lost, repeated or silent sample shows up in
    // the comparison at the end.
    std::vector<int16_t> ramp(32000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>(i + 1);
    AudioKitTest::WriteFile(rawIn, ramp.data(), ramp.size() * 2);
    ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironmentVariable in("SDL_DISKAUDIOFILEIN", rawIn);
    ScopedEnvironmentVariable out("SDL_DISKAUDIOFILE", m_Folder / "unused-out.raw");

    const std::vector<std::string> devices = m_Manager->GetRecordDevices();
    ASSERT_EQ(devices.size(), 1u) << "the disk driver has its one capture device";
    EXPECT_FALSE(devices[0].empty());
    EXPECT_EQ(m_Manager->GetRecordDeviceIndex(devices[0]), 0);
    EXPECT_EQ(m_Manager->GetRecordDeviceIndex("no such microphone"), 0) << "an unknown name is device 0";
    int minimum = 0, maximum = 0;
    m_Manager->GetRecordDeviceCaps(0, minimum, maximum);
    EXPECT_LE(minimum, 16000);
    EXPECT_GE(maximum, 16000);

    struct Refusal
    {
        int seconds;
        int frequency;
        const char* message;
    };
    // Each case has one bad value and one good one, so the message can only be about the bad one.
    // A result of 0 means that no clip was made.
    const Refusal refusals[] = {{0, 16000, "Length of the recording must be greater than zero (0)"},
                                {1, 0, "Frequency must be greater than zero (0)"}};
    for (const Refusal& r : refusals)
    {
        LogCapture log;
        EXPECT_EQ(m_Manager->StartRecording(0, false, r.seconds, r.frequency), 0) << r.message;
        EXPECT_TRUE(log.Contains(r.message)) << log.Text();
        EXPECT_FALSE(m_Manager->IsRecording(0));
    }

    const int id = m_Manager->StartRecording(0, false, 1, 16000);
    ASSERT_NE(id, 0);
    // StartRecording returns an object id and not a pointer, so the clip is looked up by it. The
    // cast gives null if the object is of another type.
    auto* clip = dynamic_cast<AudioClip*>(Object::FindLoaded(id));
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip->GetName(), "Microphone");
    EXPECT_EQ(clip->GetFrequency(), 16000);
    EXPECT_EQ(clip->GetChannelCount(), 1);
    EXPECT_EQ(clip->GetSampleCount(), 16000);
    EXPECT_TRUE(m_Manager->IsRecording(0));
    // A second of input, then a recording that does not loop stops by itself.
    for (int i = 0; i < 500 && m_Manager->IsRecording(0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(m_Manager->IsRecording(0));
    // A finished recording leaves its position at the end, 1 s * 16000, and does not go back to 0.
    EXPECT_EQ(m_Manager->GetRecordPosition(0), 16000);
    m_Manager->EndRecording(0);

    std::vector<float> recorded(16000);
    ASSERT_TRUE(clip->GetData(recorded.data(), recorded.size(), 0));
    // Exact equality is right here: a 16-bit integer divided by 32768, a power of two, has an
    // exact float value.
    for (size_t i = 0; i < recorded.size(); ++i)
        ASSERT_EQ(recorded[i], static_cast<float>(ramp[i]) / 32768.0F) << "sample " << i;
}

// A recording's size is reckoned in 64 bits and holds an hour at most: 300000 s at 8 kHz would
// overflow 32 bits.
TEST_F(AudioManagerTest, ARecordingLongerThanAnHourIsCutToAnHour)
{
    const std::string rawIn = m_Folder / "microphone.raw";
    const std::vector<int16_t> silence(8000);
    AudioKitTest::WriteFile(rawIn, silence.data(), silence.size() * 2);
    ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironmentVariable in("SDL_DISKAUDIOFILEIN", rawIn);
    ScopedEnvironmentVariable out("SDL_DISKAUDIOFILE", m_Folder / "unused-out.raw");
    // 300000 * 8000 is 2.4 billion samples, above the 2147483647 a signed 32-bit integer can hold,
    // and at two bytes a sample the size passes unsigned 32 bits too.
    const int id = m_Manager->StartRecording(0, true, 300000, 8000);
    ASSERT_NE(id, 0);
    // Recording can end at once, because the clip's length is set by what was asked for and not by
    // how much came in: 8000 * 3600 = 28800000 samples.
    m_Manager->EndRecording(0);
    auto* clip = dynamic_cast<AudioClip*>(Object::FindLoaded(id));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetSampleCount(), 8000 * 3600);
}
} // namespace
