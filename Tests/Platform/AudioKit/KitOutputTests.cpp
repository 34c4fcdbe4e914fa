#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"

#include <chrono>
#include <thread>

// SDL2 output and capture through SDL's disk driver, which writes the output to a file and reads
// the capture from one, in real time.

namespace AudioKitTest
{
namespace
{
class KitSDL : public KitFixture
{
};

TEST_F(KitSDL, SDLOutputThroughTheDiskDriverWritesTheKitsMix)
{
    const std::string rawOut = m_Folder / "sdl-out.raw";
    ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironmentVariable file("SDL_DISKAUDIOFILE", rawOut);
    // The driver takes a buffer every 60 ms, about a third of real time's pace: the mixer thread
    // then has the ring's three spare blocks' worth, 180 ms, to top it up again, which a loaded
    // machine gives it where the 64 ms of real time may not be.
    ScopedEnvironmentVariable pace("SDL_DISKAUDIODELAY", "60");
    ASSERT_EQ(System::Create(&m_System), kResultOk);
    ASSERT_EQ(m_System->SetOutput(kOutputSDL), kResultOk);
    ASSERT_EQ(m_System->SetDSPBufferSize(1024, 4), kResultOk);
    ASSERT_EQ(m_System->SetSoftwareFormat(48000, kFormatPCM16, 0, 8, kResamplerLinear), kResultOk);
    int drivers = 0;
    ASSERT_EQ(m_System->GetNumDrivers(&drivers), kResultOk);
    EXPECT_GE(drivers, 1);
    ASSERT_EQ(m_System->init(100, 0, nullptr), kResultOk);
    const std::vector<float> tone = Sine(750, 0.4, 48000, 12000);
    Sound* sound = FloatSound(tone, 1, 48000);
    Channel channel;
    ASSERT_EQ(m_System->PlaySound(sound, nullptr, true, &channel), kResultOk);
    channel.SetPan(-1);
    channel.SetDelay(2048, 0);
    channel.SetPaused(false);
    // The driver's file so far, and its first frame that is not silent (tone[0] is 0, so that
    // is the voice's second).
    std::vector<int16_t> samples;
    size_t frames = 0, first = 0;
    auto readOutput = [&] {
        std::vector<uint8_t> bytes = ReadFile(rawOut);
        samples.assign(bytes.size() / 2, 0);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        frames = samples.size() / 2;
        first = 0;
        while (first < frames && samples[first * 2] == 0 && samples[first * 2 + 1] == 0)
            ++first;
    };
    ASSERT_EQ(tone[0], 0.0F);
    // Until the file holds the whole voice and a block of silence after it, however long the
    // device took to start and the machine to run the mixer thread.
    auto holdsTheVoice = [&] { return first > 0 && first < frames && first - 1 + tone.size() + 1024 <= frames; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        readOutput();
    } while (!holdsTheVoice() && std::chrono::steady_clock::now() < deadline);
    uint64_t clock = 0, underruns = 0;
    m_System->GetDSPClock(&clock);
    m_System->GetOutputUnderruns(&underruns);
    EXPECT_TRUE(holdsTheVoice()) << "the mixer thread mixes for the device";
    EXPECT_GT(clock, 16000u);
    m_System->Release();
    m_System = nullptr;
    EXPECT_EQ(underruns, 0u);

    readOutput();
    ASSERT_TRUE(holdsTheVoice());
    // The device wrote silence while it waited for the first blocks: a whole number of its
    // buffers, then the kit's blocks from clock 0, the voice starting at 2048.
    ASSERT_GE(first, 2049u);
    EXPECT_EQ((first - 1 - 2048) % 1024, 0u);
    for (size_t i = 1; i < tone.size(); ++i)
    {
        size_t at = first - 1 + i;
        ASSERT_EQ(samples[at * 2], static_cast<int16_t>(std::lrint(tone[i] * 32767.0F))) << i;
        ASSERT_EQ(samples[at * 2 + 1], 0) << i;
    }
    for (size_t at = first - 1 + tone.size(); at < frames; ++at)
        ASSERT_EQ(samples[at * 2], 0) << "the voice ended";
}

TEST_F(KitSDL, RecordingFromTheDiskDriversInputFillsALoopingUserSound)
{
    const std::string rawIn = m_Folder / "sdl-in.raw";
    std::vector<int16_t> ramp(32000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>(i + 1);
    WriteFile(rawIn, ramp.data(), ramp.size() * 2);
    ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironmentVariable in("SDL_DISKAUDIOFILEIN", rawIn);
    ScopedEnvironmentVariable out("SDL_DISKAUDIOFILE", m_Folder / "unused-out.raw");
    StartKit(true, kSpeakerModeStereo, 256, 48000, kOutputNoSound, true);
    int drivers = 0;
    ASSERT_EQ(m_System->GetRecordNumDrivers(&drivers), kResultOk);
    ASSERT_GE(drivers, 1);
    unsigned caps = 0;
    int minimum = 0, maximum = 0;
    ASSERT_EQ(m_System->GetRecordDriverCaps(0, &caps, &minimum, &maximum), kResultOk);
    EXPECT_NE(caps & kCapsInputFormatPCM16, 0u);
    EXPECT_LE(minimum, 16000);
    EXPECT_GE(maximum, 16000);
    EXPECT_EQ(m_System->GetRecordDriverCaps(drivers, &caps, &minimum, &maximum), kResultNoDriver);

    CreateSoundInfo info;
    info.channels = 1;
    info.defaultFrequency = 16000;
    info.format = kFormatPCM16;
    info.length = 16000ull * 1 * 2 / 4; // a quarter of a second
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->CreateSound(nullptr, kModeOpenUser | kMode2D | kModeSoftware, &info, &sound), kResultOk);
    EXPECT_EQ(m_System->RecordStop(0), kResultNotRecording);
    ASSERT_EQ(m_System->RecordStart(0, sound, true), kResultOk);
    bool recording = false;
    uint64_t position = 0;
    // Until the capture has gone round the sound at least once.
    for (int i = 0; i < 200; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_System->IsRecording(0, &recording);
        if (!recording)
            break;
        uint64_t now = 0;
        m_System->GetRecordPosition(0, &now);
        if (now < position)
            break; // wrapped
        position = now;
    }
    EXPECT_TRUE(recording) << "a looping recording goes on past the sound's end";
    ASSERT_EQ(m_System->RecordStop(0), kResultOk);
    m_System->IsRecording(0, &recording);
    EXPECT_FALSE(recording);
    void *a = nullptr, *b = nullptr;
    uint64_t la = 0, lb = 0;
    ASSERT_EQ(sound->lock(0, info.length, &a, &b, &la, &lb), kResultOk);
    const int16_t* data = static_cast<const int16_t*>(a);
    size_t frames = la / 2;
    // Round the ring from the oldest sample: the input's ramp, one step at a time, except where
    // the newest samples overwrote the oldest.
    size_t breaks = 0;
    for (size_t i = 0; i + 1 < frames; ++i)
        if (data[i + 1] != data[i] + 1)
            ++breaks;
    EXPECT_LE(breaks, 1u);
    EXPECT_GT(*std::max_element(data, data + frames), 4000) << "it went round at least once";
    sound->unlock(a, b, la, lb);
}

std::string DriverName(System* system, int driver, bool capture = false)
{
    char name[256] = {};
    const Result r = capture ? system->GetRecordDriverInfo(driver, name, sizeof name) : system->GetDriverInfo(driver, name, sizeof name);
    return r == kResultOk ? name : "(" + std::string(ResultText(r)) + ")";
}

// Listed devices stand in SDL's: the kit counts and names them, tells the callback at its next
// update that they changed (once per change), and opens one through SDL by its name, which SDL's
// disk driver takes for the file it writes. The callback selects the driver again, as the
// engine's does, which restarts the mixer thread.
TEST_F(KitSDL, ListedDevicesStandInForSDLsAndTheirChangesReachTheCallback)
{
    ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironmentVariable file("SDL_DISKAUDIOFILE", m_Folder / "speakers.raw");
    ASSERT_EQ(System::Create(&m_System), kResultOk);
    ASSERT_EQ(m_System->SetOutput(kOutputSDL), kResultOk);
    int drivers = 0;
    ASSERT_EQ(m_System->GetNumDrivers(&drivers), kResultOk);
    ASSERT_EQ(drivers, 1) << "the disk driver's one device";
    const std::string sdlDevice = DriverName(m_System, 0);
    struct Calls
    {
        int count = 0;
        Result reselected = kResultOk;
    } calls;
    ASSERT_EQ(m_System->SetDeviceListChangedCallback(
                  [](System* system, void* data) {
                      auto* c = static_cast<Calls*>(data);
                      ++c->count;
                      c->reselected = system->SetDriver(0);
                      return kResultOk;
                  },
                  &calls),
              kResultOk);
    ASSERT_EQ(m_System->init(100, kInitNormal, nullptr), kResultOk);
    ASSERT_EQ(m_System->update(), kResultOk);
    EXPECT_EQ(calls.count, 0) << "nothing changed since init";

    const std::string headset = m_Folder / "headset.raw";
    ScopedListedDevices outputs(false);
    struct Case
    {
        const char* what;
        std::vector<std::string> devices; // none: SDL's own again
        Result reselected;
        std::string writtenTo;
    };
    const Case cases[] = {
        {"a headset comes first", {headset, sdlDevice}, kResultOk, headset},
        {"the first device cannot be opened", {m_Folder / "unplugged/headset.raw"}, kResultOutputFailed, ""},
        {"SDL's own devices", {}, kResultOk, m_Folder / "speakers.raw"},
    };
    int expectedCalls = 0;
    for (const Case& c : cases)
    {
        if (!c.devices.empty())
            outputs.Set(c.devices);
        else
            outputs.Clear();
        ASSERT_EQ(m_System->GetNumDrivers(&drivers), kResultOk);
        ASSERT_EQ(drivers, c.devices.empty() ? 1 : static_cast<int>(c.devices.size())) << c.what;
        EXPECT_EQ(DriverName(m_System, 0), c.devices.empty() ? sdlDevice : c.devices[0]) << c.what;
        if (!c.writtenTo.empty())
            std::remove(c.writtenTo.c_str());
        ASSERT_EQ(m_System->update(), kResultOk);
        EXPECT_EQ(calls.count, ++expectedCalls) << c.what;
        EXPECT_EQ(calls.reselected, c.reselected) << c.what;
        ASSERT_EQ(m_System->update(), kResultOk);
        EXPECT_EQ(calls.count, expectedCalls) << c.what << ": once per change";
        EXPECT_TRUE(c.writtenTo.empty() || FileFills(c.writtenTo)) << c.what << ": the mixer writes to the device";
    }
}

TEST_F(KitSDL, ListedCaptureDevicesAreTheRecordDrivers)
{
    StartKit(true, kSpeakerModeStereo, 256, 48000, kOutputNoSound, true);
    const std::vector<std::string> listed = {"Headset", "Headset", "Webcam"};
    ScopedListedDevices inputs(true, listed);
    int drivers = 0;
    ASSERT_EQ(m_System->GetRecordNumDrivers(&drivers), kResultOk);
    ASSERT_EQ(drivers, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(DriverName(m_System, i, true), listed[static_cast<size_t>(i)]);
    EXPECT_EQ(DriverName(m_System, 3, true), "(" + std::string(ResultText(kResultNoDriver)) + ")");
    inputs.Set({});
    ASSERT_EQ(m_System->GetRecordNumDrivers(&drivers), kResultOk);
    EXPECT_EQ(drivers, 0);

    const char* oneNull[] = {"Headset", nullptr};
    EXPECT_EQ(SetListedDevices(true, oneNull, 2), kResultInvalidParameter);
    EXPECT_EQ(SetListedDevices(true, nullptr, 1), kResultInvalidParameter);
    EXPECT_EQ(SetListedDevices(true, oneNull, -1), kResultInvalidParameter);
    ASSERT_EQ(m_System->GetRecordNumDrivers(&drivers), kResultOk);
    EXPECT_EQ(drivers, 0) << "a refused list leaves the listed one";
}

} // namespace
} // namespace AudioKitTest
