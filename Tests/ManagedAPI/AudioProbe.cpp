// What the managed audio tests ask of the engine beyond the API: an audio manager on the player's
// kit mixing into a float WAV file on the manual clock, mixing on demand, and the mix read back.

#include "Classes/HostAudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/UserAuthorizationManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Runtime/Audio/WavOutputAudio.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Holds the mix and the microphone files. It is dereferenced unchecked, so
// StartAudioForManagedTests must have created it before a probe call uses a path.
std::unique_ptr<TemporaryFolder> s_Folder;

std::string MixPath()
{
    // Start, read-back and restart all take the path from here, so they agree on one file.
    return *s_Folder / "managed-mix.wav";
}

// One audio update, then that many frames of mixing.
void AudioProbe_Mix(int frames)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
    // The clamp comes before the cast: -1 would otherwise turn into a huge unsigned frame count.
    // Zero or less still gets the update above.
    AdvanceHostAudioClock(static_cast<uint64_t>(std::max(frames, 0)));
}

// Ends the mix (sources stop, the system closes), returns its left channel and starts a new one.
MonoArray* AudioProbe_TakeMix()
{
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        manager->CloseSystem();
        manager->ReleaseSystem();
    }
    // Read after the close and before the restart, because the next mix is written to the same
    // path.
    const AudioKitTest::WavSamples wav = AudioKitTest::ReadOutputWav(MixPath());
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        // The kit goes in first so that the reload below runs with the new output in place.
        InstallWavOutputAudioKit(MixPath());
        manager->ReloadAudio();
        manager->AwakeAfterLoad(kAwakeDefault);
    }
    const size_t frames = wav.Frames();
    MonoArray* out = mono_array_new(mono_domain_get(), mono_get_single_class(), frames);
    // Takes channel 0 of each frame, so the array has one element per frame; an empty mix gives an
    // empty array.
    for (size_t i = 0; i < frames; ++i)
        mono_array_set(out, float, i, wav.At(i, 0));
    return out;
}

// Gives 0 when there is no audio manager; the buffer count is fetched but dropped.
int AudioProbe_BlockLength()
{
    int length = 0, count = 0;
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->GetDSPBufferSize(length, count);
    return length;
}
void AudioProbe_ListRecordDevices(MonoArray* names)
{
    // Null clears the list, while an empty array sets a list of zero devices.
    if (names == nullptr)
    {
        AudioKit::ClearListedDevices(true);
        return;
    }
    std::vector<std::string> copies;
    for (uintptr_t i = 0; i < mono_array_length(names); ++i)
        copies.push_back(ScriptingStringToUTF8(mono_array_get(names, MonoString*, i)));
    // A second loop, since growing copies can move its strings and leave earlier c_str() pointers
    // dangling.
    std::vector<const char*> pointers;
    for (const std::string& name : copies)
        pointers.push_back(name.c_str());
    AudioKit::SetListedDevices(true, pointers.data(), static_cast<int>(pointers.size()));
}

// Capture through SDL's disk driver, which reads these 16-bit samples in real time; null puts
// back the driver the process had.
void AudioProbe_UseDiskMicrophone(MonoArray* samples)
{
    static bool s_Saved = false;
    static std::string s_Driver;
    // Tells a variable that was unset from one set to an empty string, so each is put back as it
    // was.
    static bool s_HadDriver = false;
    if (samples == nullptr)
    {
        if (s_Saved)
        {
            if (s_HadDriver)
                setenv("SDL_AUDIODRIVER", s_Driver.c_str(), 1);
            else
                unsetenv("SDL_AUDIODRIVER");
            unsetenv("SDL_DISKAUDIOFILEIN");
            unsetenv("SDL_DISKAUDIOFILE");
            s_Saved = false;
        }
        return;
    }
    // Saves only on the first of several calls in a row; a later one would record "disk" as the
    // process's own driver.
    if (!s_Saved)
    {
        const char* driver = getenv("SDL_AUDIODRIVER");
        s_HadDriver = driver != nullptr;
        s_Driver = driver != nullptr ? driver : "";
        s_Saved = true;
    }
    const std::string in = *s_Folder / "microphone.raw";
    // Raw samples without a header, two bytes each: 1000 samples make 2000 bytes.
    AudioKitTest::WriteFile(in, mono_array_addr_with_size(samples, sizeof(int16_t), 0), mono_array_length(samples) * sizeof(int16_t));
    const std::string out = *s_Folder / "unused-out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
}

void AudioProbe_GrantMicrophoneFromStart(MonoBoolean granted)
{
    constexpr int kCamera = 1, kMicrophone = 2;
    // The camera stays granted either way: the mask is 3 with the microphone and 1 without. Reset
    // comes after, so it runs with the new mask set.
    GetUserAuthorizationManager().SetModesGrantedFromStart(granted != 0 ? kCamera | kMicrophone : kCamera);
    GetUserAuthorizationManager().Reset();
}
} // namespace

void StartAudioForManagedTests()
{
    // A repeated call keeps the running mix and its folder.
    if (GetAudioManagerPtr() != nullptr)
        return;
    s_Folder = std::make_unique<TemporaryFolder>();
    StartWavOutputAudioManager(MixPath());
}

// The casts erase the signatures, so each function's parameters must be kept matching its managed
// declaration by hand.
void RegisterAudioProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.AudioProbe::Mix", reinterpret_cast<const void*>(&AudioProbe_Mix));
    mono_add_internal_call("VortaEngineTests.AudioProbe::TakeMix", reinterpret_cast<const void*>(&AudioProbe_TakeMix));
    mono_add_internal_call("VortaEngineTests.AudioProbe::BlockLength",
                           reinterpret_cast<const void*>(&AudioProbe_BlockLength));
    mono_add_internal_call("VortaEngineTests.AudioProbe::ListRecordDevices",
                           reinterpret_cast<const void*>(&AudioProbe_ListRecordDevices));
    mono_add_internal_call("VortaEngineTests.AudioProbe::UseDiskMicrophone",
                           reinterpret_cast<const void*>(&AudioProbe_UseDiskMicrophone));
    mono_add_internal_call("VortaEngineTests.AudioProbe::GrantMicrophoneFromStart",
                           reinterpret_cast<const void*>(&AudioProbe_GrantMicrophoneFromStart));
}
