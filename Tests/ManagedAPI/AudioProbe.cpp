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

#include <memory>

namespace
{
std::unique_ptr<TemporaryFolder> s_Folder;

std::string MixPath()
{
    return *s_Folder / "managed-mix.wav";
}

// One audio update, then that many frames of mixing.
void AudioProbe_Mix(int frames)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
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
    const AudioKitTest::WavSamples wav = AudioKitTest::ReadOutputWav(MixPath());
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        InstallWavOutputAudioKit(MixPath());
        manager->ReloadAudio();
        manager->AwakeAfterLoad(kAwakeDefault);
    }
    const size_t frames = wav.Frames();
    MonoArray* out = mono_array_new(mono_domain_get(), mono_get_single_class(), frames);
    for (size_t i = 0; i < frames; ++i)
        mono_array_set(out, float, i, wav.At(i, 0));
    return out;
}

int AudioProbe_BlockLength()
{
    int length = 0, count = 0;
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->GetDSPBufferSize(length, count);
    return length;
}
void AudioProbe_ListRecordDevices(MonoArray* names)
{
    if (names == nullptr)
    {
        AudioKit::ClearListedDevices(true);
        return;
    }
    std::vector<std::string> copies;
    for (uintptr_t i = 0; i < mono_array_length(names); ++i)
        copies.push_back(ScriptingStringToUTF8(mono_array_get(names, MonoString*, i)));
    std::vector<const char*> pointers;
    for (const std::string& name : copies)
        pointers.push_back(name.c_str());
    AudioKit::SetListedDevices(true, pointers.data(), static_cast<int>(pointers.size()));
}

void AudioProbe_GrantMicrophoneFromStart(MonoBoolean granted)
{
    constexpr int kCamera = 1, kMicrophone = 2;
    GetUserAuthorizationManager().SetModesGrantedFromStart(granted != 0 ? kCamera | kMicrophone : kCamera);
    GetUserAuthorizationManager().Reset();
}
} // namespace

void StartAudioForManagedTests()
{
    if (GetAudioManagerPtr() != nullptr)
        return;
    s_Folder = std::make_unique<TemporaryFolder>();
    StartWavOutputAudioManager(MixPath());
}

void RegisterAudioProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.AudioProbe::Mix", reinterpret_cast<const void*>(&AudioProbe_Mix));
    mono_add_internal_call("VortaEngineTests.AudioProbe::TakeMix", reinterpret_cast<const void*>(&AudioProbe_TakeMix));
    mono_add_internal_call("VortaEngineTests.AudioProbe::BlockLength",
                           reinterpret_cast<const void*>(&AudioProbe_BlockLength));
    mono_add_internal_call("VortaEngineTests.AudioProbe::ListRecordDevices",
                           reinterpret_cast<const void*>(&AudioProbe_ListRecordDevices));
    mono_add_internal_call("VortaEngineTests.AudioProbe::GrantMicrophoneFromStart",
                           reinterpret_cast<const void*>(&AudioProbe_GrantMicrophoneFromStart));
}
