// VORTA_OWN_UNIT: its file-local helpers (Manager, Kit, Add) share names with the sources beside it.
#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/BaseVideoTexture.h"
#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PlayerLoop.h"

#include <cctype>
#include <string>

namespace
{
// The one IAudio this module publishes. AudioModule declares no fields: its calls go on to the
// AudioManager, the BaseVideoTexture statics, or the clip or filter they concern, so publishing
// and withdrawing this object loses no audio state.
AudioModule s_Module;

// The loop step asks for the IAudio on each call instead of holding a pointer. It therefore does
// nothing before CreateAudioModule or after DestroyAudioModule, although the step itself stays
// registered.
void RunAudioFixedUpdate()
{
    if (IAudio* audio = GetIAudio())
        audio->FixedUpdate();
}

void RunAudioUpdate()
{
    if (IAudio* audio = GetIAudio())
        audio->Update();
}

// Gives null both when there is no manager and when the manager has no system, so one null check
// covers the two cases.
IAudioKit* Kit()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->HasSystem() ? manager->GetKit() : nullptr;
}
} // namespace

void RegisterAudioClasses()
{
    AudioManager::EnrolClass();
    AudioListener::EnrolClass();
    AudioSource::EnrolClass();
    AudioClip::EnrolClass();
    // This class has no EnrolClass call here, so its register function is handed over directly.
    // The null arguments supply no further class callbacks. AudioFilter below is treated the same
    // way.
    Object::ReplaceClassCallbacks(AudioBehaviour::kClassID, AudioBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    AudioReverbFilter::EnrolClass();
    AudioHighPassFilter::EnrolClass();
    AudioChorusFilter::EnrolClass();
    AudioReverbZone::EnrolClass();
    AudioEchoFilter::EnrolClass();
    AudioLowPassFilter::EnrolClass();
    AudioDistortionFilter::EnrolClass();
    Object::ReplaceClassCallbacks(AudioFilter::kClassID, AudioFilter::RegisterClass, nullptr, nullptr, nullptr);
    WebCamTexture::EnrolClass();
}

void RegisterAudioModule()
{
    // Only the function is handed over here. The two loop steps can be set before any IAudio
    // exists because they look it up when they run.
    AddModuleClassEnrolment(RegisterAudioClasses);
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    calls.audioFixedUpdate = RunAudioFixedUpdate;
    calls.audioUpdate = RunAudioUpdate;
}

void CreateAudioModule()
{
    SetIAudio(&s_Module);
}

void DestroyAudioModule()
{
    // Withdraws the interface only if it is still this module's own; an IAudio that someone else
    // has set stays in place.
    if (GetIAudio() == &s_Module)
        SetIAudio(nullptr);
}

void AudioModule::SetPause(bool pause)
{
    // Without a manager the request is dropped, not remembered for a manager created later.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(pause);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
}

void AudioModule::StopVideoTextures()
{
    BaseVideoTexture::StopAll();
}

void AudioModule::UpdateVideoTextures()
{
    BaseVideoTexture::UpdateAll();
}

void AudioModule::PauseVideoTextures()
{
    BaseVideoTexture::PauseAll();
}

Object* AudioModule::CreateAudioClipFromDownload(AudioDownload* download, bool is3D, int streamMode, int type)
{
    AudioClip* clip = CreateObjectFromCode<AudioClip>(kMemAudio);
    if (clip == nullptr)
        return nullptr;
    clip->Reset();
    clip->Set3D(is3D);
    // Reset and Set3D come first, so the clip has its defaults and its 3D setting before the
    // download is attached. If that fails, the half-made clip is destroyed and the caller gets
    // null, so it has nothing to clean up.
    if (!clip->InitFromDownload(download, streamMode, type))
    {
        DestroyObjectNow(clip);
        return nullptr;
    }
    return clip;
}

Object* AudioModule::CreateOggVorbisClipFromDownload(AudioDownload* download)
{
    if (download == nullptr)
        return nullptr;
    AudioClip* clip = CreateObjectFromCode<AudioClip>(kMemAudio);
    if (clip == nullptr)
        return nullptr;
    clip->Reset();
    const std::string url = download->GetURL();
    const size_t slash = url.find_last_of('/');
    // The clip is named after the last path segment: "sounds/step.ogg" has its slash at 6, so the
    // name starts at 7 and is "step.ogg". Without a slash the whole URL is the name.
    clip->SetName((slash == std::string::npos ? url : url.substr(slash + 1)).c_str());
    // The data pointer and byte count are both read, and the clip is built from them, while the
    // lock is held. The unlock comes before the test of the result, so the failure path releases
    // the lock too.
    download->LockData();
    const bool made = clip->InitFromMemory(download->GetData(), download->GetReceivedBytes(), false, false,
                                           AudioClip::kCompressedInMemory, false, 14, 2);
    download->UnlockData();
    if (!made)
    {
        DestroyObjectNow(clip);
        return nullptr;
    }
    return clip;
}

bool AudioModule::IsKnownNonOggExtension(const char* extension)
{
    std::string lower = extension != nullptr ? extension : "";
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF, which a plain char above 127 can be.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const int type = AudioClip::TypeFromExtension(lower);
    // Types 0 and 14 both give false, so false alone does not tell the caller which of the two it
    // was.
    return type != 0 && type != 14;
}

KitDSP* AudioModule::GetCustomFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSP() : nullptr;
}

AudioCustomFilter* AudioModule::CreateCustomFilter(MonoBehaviour& behaviour)
{
    return AudioCustomFilter::Create(behaviour);
}

KitDSP* AudioModule::GetCustomFilterDSPIfAny(AudioCustomFilter* filter)
{
    // Reads the stored pointer directly, whereas GetCustomFilterDSP goes through the filter's
    // GetDSP. The result can be null even for a valid filter.
    return filter != nullptr ? filter->dsp : nullptr;
}

void AudioModule::SetDSPBypass(KitDSP* dsp, bool bypass)
{
    if (IAudioKit* kit = Kit(); kit != nullptr && dsp != nullptr)
        kit->SetBypass(dsp, bypass);
}

void AudioModule::AwakeAudioManager(int awakeMode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeAfterLoad(awakeMode);
}

void AudioModule::SetCustomFilterEnabled(AudioCustomFilter* filter, bool enabled)
{
    if (filter == nullptr)
        return;
    // The flag is stored even when there is no DSP or kit yet; SetDSPBypass then does nothing.
    // Bypass is the inverse of enabled: enabling passes false.
    filter->enabled = enabled;
    SetDSPBypass(filter->dsp, !enabled);
}

void AudioModule::DestroyCustomFilter(AudioCustomFilter* filter)
{
    if (filter != nullptr)
        filter->Destroy();
}
