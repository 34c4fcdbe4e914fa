/*
 * Tests the audio system object and what hangs on it: settings, channel handles, 3-D values,
 * custom units, sample memory, locks, user sounds and shutdown. The tests work on the fixture's
 * m_System, made either by System::Create or by StartKit, and read results from the API or from
 * the samples that Finish returns. On a manual clock nothing is mixed until AdvanceClock is
 * called, so frames and values can be checked exactly. Tests on a self-running output sleep and
 * compare counters or clocks instead. Callbacks run on other threads there, so they report through
 * atomics, which the test reads afterwards.
 */
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <chrono>
#include <thread>

namespace AudioKitTest
{
namespace
{
class KitSystem : public KitFixture
{
};

TEST_F(KitSystem, SettingsOutsideTheirRangesAreRefusedAndLeaveTheOldValues)
{
    ASSERT_EQ(System::Create(&m_System), kResultOk);
    System* second = nullptr;
    EXPECT_EQ(System::Create(&second), kResultAlreadyInitialized) << "one system";
    EXPECT_EQ(m_System->SetSpeakerMode(kSpeakerModeRefused), kResultUnsupported);
    EXPECT_EQ(m_System->SetSpeakerMode(8), kResultInvalidParameter);
    int mode = -1;
    // Read after both refusals, so stereo here shows that neither of them touched the stored mode.
    m_System->GetSpeakerMode(&mode);
    EXPECT_EQ(mode, kSpeakerModeStereo);
    // 63 and 4097 lie one step outside the accepted lengths, and a single buffer is one too few.
    // The pair 4096 and 2 below is accepted and must be what the getter returns, not something
    // left from a refused call.
    EXPECT_EQ(m_System->SetDSPBufferSize(63, 4), kResultInvalidParameter);
    EXPECT_EQ(m_System->SetDSPBufferSize(4097, 4), kResultInvalidParameter);
    EXPECT_EQ(m_System->SetDSPBufferSize(64, 1), kResultInvalidParameter);
    EXPECT_EQ(m_System->SetDSPBufferSize(4096, 2), kResultOk);
    uint32_t length = 0;
    int count = 0;
    m_System->GetDSPBufferSize(&length, &count);
    EXPECT_EQ(length, 4096u);
    EXPECT_EQ(count, 2);
    // The first two calls differ from the accepted third in one argument each, the rate of 1000
    // and the 9 in place of 8, so each refusal has a single cause.
    EXPECT_EQ(m_System->SetSoftwareFormat(1000, kFormatPCM16, 0, 8, kResamplerLinear), kResultInvalidParameter);
    EXPECT_EQ(m_System->SetSoftwareFormat(44100, kFormatPCM16, 0, 9, kResamplerLinear), kResultInvalidParameter);
    EXPECT_EQ(m_System->SetSoftwareFormat(44100, kFormatPCM16, 0, 8, kResamplerLinear), kResultOk);
    EXPECT_EQ(m_System->SetManualClock(true), kResultOk);
    EXPECT_EQ(m_System->SetOutput(kOutputSDL), kResultOk);
    // A refused init leaves the system uninitialised: the output can still be changed on the next
    // line and init tried again. After the init that succeeds, a second init and a new speaker
    // mode are both refused.
    EXPECT_EQ(m_System->init(100, 0, nullptr), kResultUnsupported) << "only the WAV and no-sound outputs run on a manual clock";
    EXPECT_EQ(m_System->SetOutput(kOutputNoSound), kResultOk);
    EXPECT_EQ(m_System->init(0, 0, nullptr), kResultInvalidParameter);
    EXPECT_EQ(m_System->init(100, kInitProfile, nullptr), kResultOk);
    EXPECT_EQ(m_System->init(100, 0, nullptr), kResultAlreadyInitialized);
    EXPECT_EQ(m_System->SetSpeakerMode(kSpeakerModeMono), kResultAlreadyInitialized);
    int rate = 0, channels = 0;
    // Null is accepted for the values the caller does not want. The rate is the one set before
    // init, and the two channels come from the stereo mode that the refusals left in place.
    m_System->GetSoftwareFormat(&rate, nullptr, &channels, nullptr, nullptr);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
}

TEST_F(KitSystem, SpeakerModesGiveTheirChannelCounts)
{
    const std::pair<int, int> modes[] = {{kSpeakerModeMono, 1}, {kSpeakerModeStereo, 2}, {kSpeakerModeQuad, 4}, {kSpeakerModeSix, 6}, {kSpeakerModeEight, 8}};
    for (auto [mode, expected] : modes)
    {
        // Each round builds a system for one mode, and Finish closes the round by handing back
        // what was mixed.
        StartKit(true, mode);
        int channels = 0;
        m_System->GetSoftwareFormat(nullptr, nullptr, &channels, nullptr, nullptr);
        EXPECT_EQ(channels, expected);
        // 512 frames outlast the 256 mixed below, so frame 10 is well inside the sound.
        Sound* sound = FloatSound(std::vector<float>(512, 0.5F), 1, 48000);
        Channel channel;
        ASSERT_EQ(m_System->PlaySound(sound, nullptr, false, &channel), kResultOk);
        ASSERT_EQ(m_System->AdvanceClock(256), kResultOk);
        WavSamples wav = Finish();
        EXPECT_EQ(wav.channels, expected);
        // A mono sound in the centre is shared between left and right at equal power, so the left
        // channel gets 0.5 x 0.7071 = 0.3536. With one output channel there is nothing to share
        // and the full 0.5 arrives.
        EXPECT_NEAR(wav.At(10, 0), expected == 1 ? 0.5F : 0.5F * 0.70710678F, 1e-6);
    }
}

TEST_F(KitSystem, EndedAndTakenChannelsAnswerInvalidHandle)
{
    ASSERT_EQ(System::Create(&m_System), kResultOk);
    m_System->SetOutput(kOutputNoSound);
    m_System->SetManualClock(true);
    m_System->SetDSPBufferSize(256, 4);
    // Only four voices exist, so the four long plays further down fill the system and a fifth has
    // to take one of them.
    ASSERT_EQ(m_System->init(4, 0, nullptr), kResultOk);
    Sound* sound = FloatSound(std::vector<float>(100000, 0.1F), 1, 48000);
    Sound* shortSound = FloatSound(std::vector<float>(10, 0.1F), 1, 48000);
    Channel ended;
    // Ten frames end inside the first block of 256, so after one AdvanceClock the voice is over
    // and its handle must be refused by setters and getters alike.
    ASSERT_EQ(m_System->PlaySound(shortSound, nullptr, false, &ended), kResultOk);
    ASSERT_EQ(m_System->AdvanceClock(256), kResultOk);
    float volume = 0;
    EXPECT_EQ(ended.SetVolume(0.5F), kResultInvalidHandle);
    EXPECT_EQ(ended.GetVolume(&volume), kResultInvalidHandle);

    // Four voices busy: a fifth play takes the least important, the older of two equal.
    const int priorities[] = {10, 200, 200, 50};
    // A larger number means less important. Channels 1 and 2 tie at 200 and channel 1 was started
    // first, so the fifth play takes channel 1. The clock stands still meanwhile, so none of the
    // four can end by itself.
    Channel channels[4];
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(m_System->PlaySound(sound, nullptr, false, &channels[i]), kResultOk);
        ASSERT_EQ(channels[i].SetPriority(priorities[i]), kResultOk);
    }
    Channel fifth;
    ASSERT_EQ(m_System->PlaySound(sound, nullptr, false, &fifth), kResultOk);
    bool playing = false;
    EXPECT_EQ(channels[1].IsPlaying(&playing), kResultInvalidHandle);
    EXPECT_FALSE(playing);
    for (int i : {0, 2, 3})
        EXPECT_EQ(channels[i].IsPlaying(&playing), kResultOk) << i;
    // Handles are compared by more than their slot. Without the generation, a holder of the old
    // handle could stop or change a sound that somebody else started.
    EXPECT_FALSE(fifth == channels[1]) << "the new voice has a new generation on the old slot";
    EXPECT_EQ(channels[1].Stop(), kResultInvalidHandle) << "the old handle never reaches the new voice";
    EXPECT_EQ(fifth.IsPlaying(&playing), kResultOk);
    // A default-constructed handle names no voice and answers like an ended one.
    EXPECT_EQ(Channel().Stop(), kResultInvalidHandle);
    EXPECT_EQ(fifth.SetPriority(256), kResultInvalidParameter);
}

std::atomic<int> g_RolloffCalls{0};
std::atomic<bool> g_RolloffOffThread{false};
// Not atomic, so it has to be written before the output starts its mixer thread; after that the
// threads only read it.
std::thread::id g_CallerThread;

// Counts its calls and notes whether one came from another thread. The test checks the count and
// the thread, not the gains returned here.
float HalfGain(Channel, float distance)
{
    g_RolloffCalls++;
    if (std::this_thread::get_id() != g_CallerThread)
        g_RolloffOffThread = true;
    return distance > 5 ? 0.25F : 0.5F;
}

TEST_F(KitSystem, TheRolloffCallbackRunsOnlyOnTheCallersThread)
{
    // The real-time output: the mixer thread mixes on its own while the test updates.
    g_CallerThread = std::this_thread::get_id();
    g_RolloffCalls = 0;
    g_RolloffOffThread = false;
    // The last argument leaves the clock to the output itself, so blocks are mixed without
    // AdvanceClock.
    StartKit(true, kSpeakerModeStereo, 256, 48000, kOutputNoSound, false);
    ASSERT_EQ(m_System->Set3DRolloffCallback(&HalfGain), kResultOk);
    // Ten seconds of sound, looped, so the voice cannot end while the updates are being counted.
    Sound* sound = FloatSound(std::vector<float>(480000, 0.5F), 1, 48000, kModeOpenMemory | kModeOpenRaw | kMode3D | kMode3DCustomRolloff | kModeLoopNormal);
    Channel channel;
    ASSERT_EQ(m_System->PlaySound(sound, nullptr, false, &channel), kResultOk);
    Vector position{0, 0, 10};
    ASSERT_EQ(channel.Set3DAttributes(&position, nullptr), kResultOk);
    // PlaySound asks for the gain once and Set3DAttributes asks again, which makes two before any
    // update.
    const int beforeUpdates = g_RolloffCalls;
    EXPECT_EQ(beforeUpdates, 2) << "at the start and at the move";
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_EQ(m_System->update(), kResultOk);
        // Five sleeps of 20 ms give the mixer time for about 18 blocks of 256 frames at 48000 Hz.
        // If it asked for the gain too, the count would go well past the expected 2 + 5 = 7.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(g_RolloffCalls.load(), beforeUpdates + 5) << "once an update, and never by the mixer";
    EXPECT_FALSE(g_RolloffOffThread.load());
}

// Gives full gain near the listener and a quarter beyond 5, so a voice moved from distance 0 to 10
// drops from 1.0 to 0.25. A block still mixed with the old gain would be four times too loud.
float QuarterBeyondFive(Channel, float distance)
{
    return distance > 5 ? 0.25F : 1.0F;
}

// A 3-D voice's first block, and the first block after a change of its 3-D settings or of the
// listener, already has the gain and pan an update would give it: the mixer never mixes values
// left from before the change, with or without an update in between.
TEST_F(KitSystem, ThreeDValuesReachTheNextBlockWithoutAnUpdate)
{
    using Step = std::function<void(System&, Channel&)>;
    const Vector right{10, 0, 0}, still{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    const Vector leftOfOrigin{-10, 0, 0};
    // One way of changing a voice's 3-D values, split into what happens before the first block and
    // what happens between the two blocks.
    struct Case
    {
        const char* name;
        uint32_t mode;
        bool startPaused;
        bool listenerLeftOfOrigin; // before the play
        Step start; // before the first block
        Step change; // between the first and the second block
    };
    // Puts the voice 10 units to the right of a listener at the origin, which changes both its
    // gain and its pan.
    auto moveRight = [&](System&, Channel& c) { ASSERT_EQ(c.Set3DAttributes(&right, &still), kResultOk); };
    auto nothing = [](System&, Channel&) {};
    const uint32_t sound3D = kModeOpenMemory | kModeOpenRaw | kMode3D | kModeLoopNormal;
    const Case cases[] = {
        {"started unpaused right of the listener", sound3D, false, true, nothing, nothing},
        {"started paused, moved, resumed", sound3D, true, false,
         [&](System& s, Channel& c) { moveRight(s, c); ASSERT_EQ(c.SetPaused(false), kResultOk); }, nothing},
        {"moved while playing", sound3D, false, false, nothing, moveRight},
        {"the listener moved while playing", sound3D, false, false, nothing,
         [&](System& s, Channel&) { ASSERT_EQ(s.Set3DListenerAttributes(0, &leftOfOrigin, &still, &forward, &up), kResultOk); }},
        {"its distances changed", sound3D, false, false, moveRight,
         [](System&, Channel& c) { ASSERT_EQ(c.Set3DMinMaxDistance(4.0F, 100.0F), kResultOk); }},
        {"the rolloff scale changed", sound3D, false, false, moveRight,
         [](System& s, Channel&) { ASSERT_EQ(s.Set3DSettings(1.0F, 1.0F, 3.0F), kResultOk); }},
        {"its spread changed", sound3D, false, false, moveRight, [](System&, Channel& c) { ASSERT_EQ(c.Set3DSpread(90.0F), kResultOk); }},
        {"made 3-D while playing", kModeOpenMemory | kModeOpenRaw | kMode2D | kModeLoopNormal, false, false, moveRight,
         [](System&, Channel& c) { ASSERT_EQ(c.SetMode(kMode3D), kResultOk); }},
        {"a custom rolloff, moved while paused", sound3D | kMode3DCustomRolloff, false, false,
         [](System& s, Channel&) { ASSERT_EQ(s.Set3DRolloffCallback(&QuarterBeyondFive), kResultOk); },
         [&](System& s, Channel& c) { ASSERT_EQ(c.SetPaused(true), kResultOk); moveRight(s, c); ASSERT_EQ(c.SetPaused(false), kResultOk); }},
    };
    // The left and right output of the first and second block (frames 100 and 300).
    auto run = [&](const Case& c, bool update) {
        // Each run has a system of its own, so listener, rolloff and scale settings from one case
        // cannot reach the next. The two runs of a case differ only in whether update is called
        // before each block.
        StartKit();
        Sound* sound = FloatSound(std::vector<float>(4800, 0.5F), 1, 48000, c.mode);
        if (c.listenerLeftOfOrigin)
            EXPECT_EQ(m_System->Set3DListenerAttributes(0, &leftOfOrigin, &still, &forward, &up), kResultOk);
        Channel channel;
        EXPECT_EQ(m_System->PlaySound(sound, nullptr, c.startPaused, &channel), kResultOk);
        c.start(*m_System, channel);
        if (update)
            EXPECT_EQ(m_System->update(), kResultOk);
        EXPECT_EQ(m_System->AdvanceClock(256), kResultOk);
        c.change(*m_System, channel);
        if (update)
            EXPECT_EQ(m_System->update(), kResultOk);
        EXPECT_EQ(m_System->AdvanceClock(256), kResultOk);
        WavSamples wav = Finish();
        EXPECT_EQ(wav.Frames(), 512u);
        // An assertion that returns from the function cannot be used in a lambda with a result, so
        // a short recording gives an empty vector. The size checks in the loop below then stop the
        // test before any element is read. Frame 100 lies in the first block, 0 to 255, and frame
        // 300 in the second, 256 to 511.
        return wav.Frames() < 512 ? std::vector<float>{} : std::vector<float>{wav.At(100, 0), wav.At(100, 1), wav.At(300, 0), wav.At(300, 1)};
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<float> updated = run(c, true);
        const std::vector<float> direct = run(c, false);
        ASSERT_EQ(updated.size(), 4u);
        ASSERT_EQ(direct.size(), 4u);
        // Guards against a comparison that passes because nothing was applied in either run. An
        // unattenuated 0.5 gives 0.3536 on the right when centred and more when panned right, so a
        // value below 0.35 has to come from distance.
        EXPECT_LT(updated[3], 0.5F * 0.7F) << "the reference is attenuated";
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(direct[i], updated[i], 1e-6) << (i < 2 ? "first" : "second") << " block, " << (i % 2 == 0 ? "left" : "right");
    }
}

std::atomic<bool> g_InCallback{false};
std::atomic<int> g_Calls{0};
std::atomic<uint32_t> g_LongestBlock{0};

// Copies input to output and stays inside for at least 2 ms, so that a Release from the test
// thread has a real chance of arriving while the callback runs. The flag is cleared last, after
// the final use of the buffers.
Result SlowPassThrough(DSP*, const float* in, float* out, uint32_t length, int channels)
{
    g_InCallback = true;
    g_Calls++;
    g_LongestBlock = std::max(g_LongestBlock.load(), length);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The length counts frames and the samples are interleaved, so the copy covers length x
    // channels floats.
    std::memcpy(out, in, sizeof(float) * length * channels);
    g_InCallback = false;
    return kResultOk;
}

TEST_F(KitSystem, ReleasingACustomUnitReturnsOnlyOnceItsCallbackIsLeft)
{
    StartKit(true, kSpeakerModeStereo, 512, 48000, kOutputNoSound, false);
    ChannelGroup* master = nullptr;
    m_System->GetMasterChannelGroup(&master);
    for (int round = 0; round < 20; ++round)
    {
        DSPDescription description;
        description.read = &SlowPassThrough;
        DSP* dsp = nullptr;
        ASSERT_EQ(m_System->CreateDSP(&description, &dsp), kResultOk);
        ASSERT_EQ(master->AddDSP(dsp), kResultOk);
        // The wait runs through 3, 4, 5, 6 and 7 ms, which moves the release to different points
        // of the 10.7 ms that a block of 512 frames lasts.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + round % 5));
        ASSERT_EQ(dsp->Release(), kResultOk);
        // Once Release returns, the caller may free whatever the callback uses, so the callback
        // must have been left by then and not merely told to stop.
        EXPECT_FALSE(g_InCallback.load()) << round;
        int calls = g_Calls;
        // 15 ms is longer than one block, so a unit still connected would be called at least once
        // in this time and change the count.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        EXPECT_EQ(g_Calls.load(), calls) << "a released unit is never called again";
    }
    // Without this the test would also pass if the unit had never been called.
    EXPECT_GT(g_Calls.load(), 0);
    EXPECT_LE(g_LongestBlock.load(), 512u);
}

TEST_F(KitSystem, TheNoSoundOutputMixesInRealTime)
{
    StartKit(true, kSpeakerModeStereo, 256, 48000, kOutputNoSound, false);
    uint64_t before = 0, after = 0;
    m_System->GetDSPClock(&before);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    m_System->GetDSPClock(&after);
    // Taken after the second clock value, so a delay between the two readings can only lengthen
    // the measured time and cannot make the mixer look as if it ran ahead.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double mixed = static_cast<double>(after - before) / 48000.0;
    // The lower bound is loose because a busy machine may hold the mixer up. The upper one allows
    // 0.05 s, or 2400 frames, of blocks mixed in advance.
    EXPECT_GT(mixed, 0.5 * seconds);
    EXPECT_LT(mixed, seconds + 0.05) << "it never runs ahead of the clock";
    EXPECT_EQ(m_System->AdvanceClock(256), kResultUnsupported);
}

std::atomic<int64_t> g_KitBytes{0};
std::atomic<int> g_KitBlocks{0};

// Puts the size in a 16-byte header before the block, because the free callback is given only the
// pointer. A header of 16 bytes also keeps the alignment that malloc gives on common 64-bit
// platforms. A request for 4000 bytes takes 4016 and returns the address 16 bytes in.
void* CountingAlloc(size_t size, unsigned, const char*)
{
    g_KitBlocks++;
    void* block = std::malloc(size + 16);
    *static_cast<size_t*>(block) = size;
    g_KitBytes += static_cast<int64_t>(size);
    return static_cast<char*>(block) + 16;
}
// Steps back over the header to find both the size and the address that malloc returned. It may
// only be given blocks from CountingAlloc.
void CountingFree(void* block, unsigned, const char*)
{
    char* start = static_cast<char*>(block) - 16;
    g_KitBytes -= static_cast<int64_t>(*reinterpret_cast<size_t*>(start));
    g_KitBlocks--;
    std::free(start);
}

TEST_F(KitSystem, SampleDataComesFromTheMemoryCallbacks)
{
    // Installed before the system exists, so the sample block is obtained and given back through
    // the same pair of functions.
    ASSERT_EQ(SetMemoryCallbacks(&CountingAlloc, nullptr, &CountingFree), kResultOk);
    StartKit();
    Sound* sound = FloatSound(std::vector<float>(1000, 0.5F), 1, 48000);
    // 1000 mono floats of 4 bytes, in a single block. The exact figures also show that nothing
    // besides the sample data is held through the callbacks at this point.
    EXPECT_EQ(g_KitBytes.load(), 4000);
    EXPECT_EQ(g_KitBlocks.load(), 1);
    sound->Release();
    EXPECT_EQ(g_KitBytes.load(), 0);
    EXPECT_EQ(g_KitBlocks.load(), 0);
    Finish();
    // An allocator without its matching free is refused. Three nulls take the counting functions
    // out again, so later tests do not run through them.
    EXPECT_EQ(SetMemoryCallbacks(&CountingAlloc, nullptr, nullptr), kResultInvalidParameter);
    ASSERT_EQ(SetMemoryCallbacks(nullptr, nullptr, nullptr), kResultOk);
}

TEST_F(KitSystem, EveryResultCodeHasItsText)
{
    for (int code = 0; code <= 25; ++code)
        EXPECT_STRNE(ResultText(code), "") << code;
    EXPECT_STREQ(ResultText(kResultOk), "No errors.");
    // 24 lies inside the loop's range but has no text of its own, so it gets the same words as a
    // code out of range. The loop therefore shows only that no code gives an empty text.
    EXPECT_STREQ(ResultText(24), "Unknown error.");
    EXPECT_STREQ(ResultText(-1), "Unknown error.");
    EXPECT_STRNE(ResultText(kResultUnsupportedFormat), ResultText(kResultFileBad));
}

TEST_F(KitSystem, TheWavOutputWritesSixteenBitOrFloat)
{
    for (bool floatOutput : {false, true})
    {
        StartKit(floatOutput);
        Sound* sound = FloatSound(std::vector<float>(1024, 0.5F), 1, 48000);
        Channel channel;
        // Started paused so that pan and volume are in place before the first frame is mixed;
        // frame 0 is the one checked below.
        ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
        channel.SetPan(-1);
        channel.SetVolume(3.0F); // past full scale: 16-bit output clips
        channel.SetPaused(false);
        // 1000 frames are three blocks of 256 and 232 left over. The clock moves by whole blocks
        // only, to 768, and the 232 are remembered: 24 more complete the fourth block and give
        // 1024.
        ASSERT_EQ(m_System->AdvanceClock(1000), kResultOk) << "three whole blocks now, the rest with the next call";
        uint64_t clock = 0;
        m_System->GetDSPClock(&clock);
        EXPECT_EQ(clock, 768u);
        ASSERT_EQ(m_System->AdvanceClock(24), kResultOk);
        WavSamples wav = Finish();
        EXPECT_EQ(wav.bits, floatOutput ? 32 : 16);
        EXPECT_EQ(wav.rate, 48000);
        ASSERT_EQ(wav.Frames(), 1024u);
        if (floatOutput)
        {
            // Panned fully left, the left channel keeps the whole 0.5 x 3 = 1.5. A float file can
            // hold that, while a 16-bit one stops at 32767.
            EXPECT_FLOAT_EQ(wav.At(0, 0), 1.5F);
        }
        else
        {
            EXPECT_EQ(wav.pcm16[0], 32767);
        }
    }
}

TEST_F(KitSystem, LockGivesTwoRegionsAcrossTheEndAndClampsTheLength)
{
    StartKit();
    std::vector<float> data(100);
    Sound* sound = FloatSound(data, 1, 48000);
    void *a = nullptr, *b = nullptr;
    uint64_t la = 0, lb = 0;
    // The data is 100 floats, or 400 bytes. 80 bytes from 360 run past the end, so the first
    // region has the last 40 and the second goes on with 40 from the start, which is why the
    // pointers lie 360 apart.
    ASSERT_EQ(sound->lock(360, 80, &a, &b, &la, &lb), kResultOk);
    EXPECT_EQ(la, 40u);
    EXPECT_EQ(lb, 40u);
    EXPECT_EQ(static_cast<uint8_t*>(a) - static_cast<uint8_t*>(b), 360);
    Channel channel;
    EXPECT_EQ(m_System->PlaySound(sound, nullptr, false, &channel), kResultInvalidParameter) << "a locked sample does not play";
    ASSERT_EQ(sound->unlock(a, b, la, lb), kResultOk);
    // Each lock is matched by one unlock; a second one with the same regions is refused.
    EXPECT_EQ(sound->unlock(a, b, la, lb), kResultInvalidParameter);
    // A length far above 32 bits shows that it is clamped, not cut. From offset 0 the 400 bytes
    // fit in one region, so the second is null and empty.
    ASSERT_EQ(sound->lock(0, 1ull << 40, &a, &b, &la, &lb), kResultOk);
    EXPECT_EQ(la, 400u);
    EXPECT_EQ(lb, 0u);
    EXPECT_EQ(b, nullptr);
    sound->unlock(a, b, la, lb);
    // From offset 100 the clamped length still wraps: 300 bytes up to the end and 100 from the
    // start.
    ASSERT_EQ(sound->lock(100, 1ull << 40, &a, &b, &la, &lb), kResultOk);
    EXPECT_EQ(la + lb, 400u) << "clamped to the data's size";
    sound->unlock(a, b, la, lb);
    // An offset equal to the size is already outside. The pointer still holds the region of the
    // lock before, so null shows that a refused lock clears it.
    EXPECT_EQ(sound->lock(400, 4, &a, &b, &la, &lb), kResultInvalidParameter);
    EXPECT_EQ(a, nullptr);
}

TEST_F(KitSystem, UserSoundsAreSized64BitAndFilledByTheirCallback)
{
    StartKit();
    CreateSoundInfo info;
    info.channels = 1;
    info.defaultFrequency = 48000;
    info.format = kFormatPCM16;
    info.length = 48000ull * 3 * 2; // frequency x seconds x bytes
    // Told its size in bytes, of which each 16-bit sample takes two.
    info.pcmReadCallback = [](Sound*, void* data, uint32_t bytes) {
        int16_t* samples = static_cast<int16_t*>(data);
        for (uint32_t i = 0; i < bytes / 2; ++i)
            samples[i] = 1000;
        return kResultOk;
    };
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->CreateSound(nullptr, kModeOpenUser | kMode2D, &info, &sound), kResultOk);
    uint64_t length = 0;
    sound->GetLength(&length, kTimeUnitPCMBytes);
    EXPECT_EQ(length, 288000u);
    // 288000 bytes / 2 bytes a sample / 48000 a second = 3 s.
    sound->GetLength(&length, kTimeUnitMilliseconds);
    EXPECT_EQ(length, 3000u);
    void *a = nullptr, *b = nullptr;
    uint64_t la = 0, lb = 0;
    // The last sample of the sound. Nothing has been played yet, so finding 1000 here shows that
    // the callback had filled the data to its end during creation.
    ASSERT_EQ(sound->lock(287998, 2, &a, &b, &la, &lb), kResultOk);
    EXPECT_EQ(*static_cast<int16_t*>(a), 1000);
    sound->unlock(a, b, la, lb);

    info.pcmReadCallback = nullptr;
    info.length = 1ull << 62;
    EXPECT_EQ(m_System->CreateSound(nullptr, kModeOpenUser, &info, &sound), kResultOutOfMemory) << "no wrapped size";
    info.length = 100;
    info.channels = 9;
    EXPECT_EQ(m_System->CreateSound(nullptr, kModeOpenUser, &info, &sound), kResultInvalidParameter);
    // The variable held the first sound until now, so a creation that fails must write null and
    // not leave the old pointer behind.
    EXPECT_EQ(sound, nullptr);
}

TEST_F(KitSystem, ClosingWhileTheStreamThreadIsInASoundsCallbackEnds)
{
    // The stream thread's first read of the user stream waits inside the callback until Close has
    // begun, then asks the sound for its user data, which takes the system's lock.
    static std::atomic<int> s_Stage;
    static std::thread::id s_TestThread;
    // 0 means that the stream thread has not come yet, 1 that it waits inside the callback, and 2
    // that it got its user data. These are statics because the callback's lambda captures nothing
    // and can reach only such variables.
    s_Stage = 0;
    s_TestThread = std::this_thread::get_id();
    StartKit(true, kSpeakerModeStereo, 256, 48000, kOutputWavFile, false);
    CreateSoundInfo info;
    info.channels = 1;
    info.defaultFrequency = 48000;
    info.format = kFormatPCM16;
    info.length = 48000ull * 10 * 2;
    info.pcmReadCallback = [](Sound* sound, void* data, uint32_t bytes) {
        std::memset(data, 0, bytes);
        int expected = 0;
        // Reads made on the test's own thread do not count, and the exchange lets in only the
        // first read from another thread. The others return silence at once.
        if (std::this_thread::get_id() != s_TestThread && s_Stage.compare_exchange_strong(expected, 1))
        {
            // The test polls every 10 ms and starts Close soon after seeing stage 1, so 200 ms
            // normally leave Close time to get under way before the sound is asked.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            void* user = nullptr;
            sound->GetUserData(&user);
            s_Stage = 2;
        }
        return kResultOk;
    };
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->CreateSound(nullptr, kModeOpenUser | kModeCreateStream | kMode2D, &info, &sound), kResultOk);
    Channel channel;
    ASSERT_EQ(m_System->PlaySound(sound, nullptr, false, &channel), kResultOk);
    // Waits up to about 5 s for the stream thread's first read.
    for (int i = 0; i < 500 && s_Stage == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(s_Stage.load(), 0) << "the stream thread never read the user stream";

    static std::atomic<bool> s_Closed;
    s_Closed = false;
    System* system = m_System;
    // Close runs on a thread of its own so that the test can stop waiting for it. It is detached
    // because joining a stuck thread would hang just as Close does.
    std::thread([system] {
        system->Close();
        s_Closed = true;
    }).detach();
    for (int i = 0; i < 1000 && !s_Closed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!s_Closed)
    {
        ADD_FAILURE() << "Close and the stream thread's callback wait for each other";
        // _Exit runs no exit handlers and need not flush the streams, so the failure text has to
        // be written out first.
        std::fflush(stdout);
        std::_Exit(1); // the two threads would hold the test program for good
    }
    // Close may return only after the callback has got through GetUserData, not while it is still
    // inside.
    EXPECT_EQ(s_Stage.load(), 2);
}

} // namespace
} // namespace AudioKitTest
