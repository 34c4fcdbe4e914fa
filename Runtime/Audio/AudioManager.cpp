// VORTA_OWN_UNIT: its file-local helpers (Manager, Kit, Add) share names with the sources beside it.
#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Loading/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingRuntime.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kRigidbodyClassID = 54;
constexpr int kMicrophoneAuthorization = 2;

// The runtime's array header: object header, bounds, then the length the runtime checks.
struct ArrayHeader
{
    void* vtable;
    void* synchronisation;
    void* bounds;
    // Resize writes this word straight into the runtime's object, so the fields above it must keep
    // the runtime's order and sizes.
    uintptr_t length;
};

// The three memory hooks share the label kMemAudio, so a block is resized and freed under the
// label it was allocated with.
void* KitAlloc(size_t size, unsigned, const char*)
{
    return VORTA_MALLOC(kMemAudio, size);
}
void* KitRealloc(void* block, size_t size, unsigned, const char*)
{
    return VORTA_REALLOC(kMemAudio, block, size);
}
void KitFree(void* block, unsigned, const char*)
{
    VORTA_FREE(kMemAudio, block);
}

float RolloffOfChannel(KitChannel channel, float distance)
{
    // A channel with no source behind it gets a rolloff of 0.
    const AudioSource* source = AudioSource::FromChannel(channel);
    return source != nullptr ? source->CalculateRolloff(distance) : 0.0F;
}

void DeviceListChanged()
{
    AudioManager* manager = GetAudioManagerPtr();
    IAudioKit* kit = manager != nullptr ? manager->GetKit() : nullptr;
    if (kit == nullptr)
        return;
    int drivers = 0;
    // With no driver left, or a failed count, the current selection stays. Otherwise driver 0 is
    // taken, whichever one was in use before.
    if (kit->GetNumDrivers(&drivers) != kKitOk || drivers == 0)
        return;
    const int result = kit->SetDriver(0);
    if (result != kKitOk)
        VORTA_ERROR("Default audio device was changed, but the audio system failed to initialize it (%s). This may be "
                    "because the audio device that Vorta was started on and the device switched to have different "
                    "sampling rates or speaker configurations. To get sound back you can either adjust the sampling "
                    "rate on the new device (on Windows using the control panel, on Mac via the Audio MIDI Setup "
                    "application), switch back to the old device or restart Vorta.",
                    kit->ResultText(result));
}

int ClipPCMRead(KitSound* sound, void* data, uint32_t bytes)
{
    AudioManager* manager = GetAudioManagerPtr();
    IAudioKit* kit = manager != nullptr ? manager->GetKit() : nullptr;
    // The sound's user data leads back to its clip. Without a clip the kit is told that nothing is
    // ready; a clip with queued data drains its queue, and other clips go through ReadPCM.
    auto* clip = kit != nullptr ? static_cast<AudioClip*>(kit->GetSoundUserData(sound)) : nullptr;
    if (clip == nullptr)
        return kKitNotReady;
    return clip->IsQueuedDataClip() ? clip->ReadQueued(data, bytes) : clip->ReadPCM(data, bytes);
}

int ClipPCMSetPosition(KitSound* sound, uint64_t position)
{
    AudioManager* manager = GetAudioManagerPtr();
    IAudioKit* kit = manager != nullptr ? manager->GetKit() : nullptr;
    auto* clip = kit != nullptr ? static_cast<AudioClip*>(kit->GetSoundUserData(sound)) : nullptr;
    // Unlike a read, a seek on a sound without a clip reports success, since there is no position
    // to move.
    return clip != nullptr ? clip->SetPCMPosition(position) : kKitOk;
}

template <class T>
void CollectObjects(int classID, std::vector<T*>& out)
{
    // The result is a snapshot, so callers may relink or change the objects while they loop. The
    // cast below is unchecked: classID has to be the ID of T or of a class derived from it.
    std::vector<Object*> objects;
    Object::FindObjectsOfTypeArray(classID, &objects, 0);
    out.clear();
    for (Object* object : objects)
        out.push_back(static_cast<T*>(object));
}
} // namespace

// ---- Managed sample buffers -----------------------------------------------------------------

ManagedSampleBuffers::ManagedSampleBuffers(size_t filterCapacity) : m_FilterCapacity(filterCapacity)
{
    // Without a current runtime domain both arrays stay null, and the getters then return null.
    MonoDomain* domain = mono_domain_get();
    if (domain == nullptr)
        return;
    m_Reader = mono_array_new(domain, mono_get_single_class(), kReaderCapacity);
    // A capacity of 0 still allocates one element, but GetFilterArray keeps m_FilterCapacity as
    // its limit and so hands out length 0 at most.
    m_Filter = mono_array_new(domain, mono_get_single_class(), std::max<size_t>(filterCapacity, 1));
    // The header's layout is checked once: the length word must read back the capacity.
    if (m_Reader == nullptr || m_Filter == nullptr ||
        reinterpret_cast<ArrayHeader*>(m_Reader)->length != kReaderCapacity)
    {
        VORTA_ERROR("The managed sample buffers could not be made; script audio callbacks get no samples.");
        // Both pointers are cleared together, which is why the destructor can test m_Reader alone.
        m_Reader = m_Filter = nullptr;
        return;
    }
    // The handles keep the arrays alive, because the collector does not know about the pointers
    // held in this native object.
    m_ReaderHandle = NewScriptingGCHandle(reinterpret_cast<MonoObject*>(m_Reader));
    m_FilterHandle = NewScriptingGCHandle(reinterpret_cast<MonoObject*>(m_Filter));
}

ManagedSampleBuffers::~ManagedSampleBuffers()
{
    // Resize may have left shorter lengths in the headers. The allocated lengths go back before
    // the handles are freed, while the arrays are still held.
    if (m_Reader != nullptr)
    {
        reinterpret_cast<ArrayHeader*>(m_Reader)->length = kReaderCapacity;
        reinterpret_cast<ArrayHeader*>(m_Filter)->length = std::max<size_t>(m_FilterCapacity, 1);
    }
    if (m_ReaderHandle != 0)
        FreeScriptingGCHandle(m_ReaderHandle);
    if (m_FilterHandle != 0)
        FreeScriptingGCHandle(m_FilterHandle);
}

MonoArray* ManagedSampleBuffers::Resize(MonoArray* array, size_t capacity, size_t count)
{
    // The same array is handed out again with its length word rewritten, so no allocation is
    // needed per request. With a capacity of 2048, a count of 512 returns the array at length 512
    // and a count of 4096 returns null. An array handed out earlier changes length too, because it
    // is the same object.
    if (array == nullptr || count > capacity)
        return nullptr;
    reinterpret_cast<ArrayHeader*>(array)->length = count;
    return array;
}

MonoArray* ManagedSampleBuffers::GetReaderArray(size_t count)
{
    return Resize(m_Reader, kReaderCapacity, count);
}

MonoArray* ManagedSampleBuffers::GetFilterArray(size_t count)
{
    return Resize(m_Filter, m_FilterCapacity, count);
}

// ---- Class ----------------------------------------------------------------------------------

AudioManager* GetAudioManagerPtr()
{
    // Programs without the audio module may hold another class's stand-in in the slot.
    return dynamic_cast<AudioManager*>(ManagerTable::GetManager(kAudioManagerSlot));
}

void AudioManager::RegisterClass()
{
    // The parent class must be known before this class is registered under its ID; the lookup
    // avoids registering it twice.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "AudioManager", sizeof(AudioManager),
                              ProduceObject<AudioManager>, false);
    ::RegisterTransferFunctions<AudioManager>();
}

void AudioManager::EnrolClass()
{
    // Class set-up and cleanup are paired here: InitializeClass creates the audio module and
    // CleanupClass destroys it.
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

void AudioManager::InitializeClass()
{
    CreateAudioModule();
}

void AudioManager::CleanupClass()
{
    DestroyAudioModule();
}

AudioManager::~AudioManager()
{
    // CloseSystem goes first because it hands units, groups and sounds back through the kit;
    // ReleaseSystem then drops the system they lived in.
    CloseSystem();
    ReleaseSystem();
}

void AudioManager::ReleaseSystem()
{
    // Comparing with the installed kit before calling through m_Kit means that a kit replaced
    // since InitSystem is left alone.
    if (m_Kit != nullptr && m_Kit == GetAudioKit() && m_Kit->HasSystem())
        m_Kit->ReleaseSystem();
    m_HasSystem = false;
}

bool AudioManager::CheckKitResult(int result, const char* message)
{
    if (result == kKitOk)
        return true;
    // The last error stays until the next failure; a later success does not clear it.
    m_LastErrorText = m_Kit != nullptr ? m_Kit->ResultText(result) : "";
    m_LastErrorCode = result;
    VORTA_ERROR("%s%s", message, m_LastErrorText.c_str());
    return false;
}

void AudioManager::LogKitError(const char* message, int result)
{
    // Logs without touching m_LastErrorText or m_LastErrorCode, which CheckKitResult does set.
    VORTA_ERROR("%s. result=%d (%s)", message, result, m_Kit != nullptr ? m_Kit->ResultText(result) : "");
}

void AudioManager::AwakeAfterLoad(int awakeMode)
{
    GlobalGameManager::AwakeAfterLoad(awakeMode);
    // A repeated awake with a running system skips the set-up and goes on to refresh the speaker
    // mode, volumes and 3D settings.
    if (!m_HasSystem)
    {
        InitSystem();
        m_IsPaused = false;
    }
    if (!m_HasSystem)
        return;
    // A fresh InitSystem makes the two modes equal, so this reload happens when newly loaded
    // settings differ from the running system.
    if (m_DefaultSpeakerMode != m_ActiveSpeakerMode)
        ReloadAudio();
    // ReloadAudio may have closed the system without bringing it back, so the flag is tested again
    // before the groups are used.
    if (!m_HasSystem)
        return;
    // Loading puts the saved volume in force and drops a value given to SetVolume, which changes
    // m_CurrentVolume but not m_Volume.
    m_CurrentVolume = m_Volume;
    m_Kit->SetGroupVolume(m_FXUseVolume, m_CurrentVolume);
    m_Kit->SetGroupVolume(m_NoFXUseVolume, m_CurrentVolume);
    m_Kit->Set3DSettings(m_DopplerFactor, 1.0F, m_RolloffScale);
    if (m_SampleBuffers == nullptr)
        CreateSampleBuffers();
}

bool AudioManager::InitDriverAndFormat()
{
    int drivers = 0;
    if (!CheckKitResult(m_Kit->GetNumDrivers(&drivers), "Audio kit failed to get number of drivers ... "))
        return false;
    // With no driver, or with audio disabled, the system is still set up, on the no-sound output,
    // so the rest of the class can work as usual.
    if (drivers == 0 || m_DisableAudio)
    {
        if (!CheckKitResult(m_Kit->SetOutputNoSound(), "Audio kit failed to initialize nosound device ... "))
            return false;
    }
    int driver = 0;
    m_Kit->GetDriver(&driver);
    if (!CheckKitResult(m_Kit->GetDriverCaps(driver, &m_DriverCaps, &m_DriverSpeakerMode),
                        "Audio kit failed to get driver capabilities ... "))
        return false;
    int mode = m_DefaultSpeakerMode;
    // The project's mode is lowered when the driver's number is smaller: project 5 with driver 3
    // gives 3, while project 2 with driver 5 stays 2. Mode 7 is passed on as it is.
    if (m_DriverSpeakerMode < mode && mode != 7)
        mode = m_DriverSpeakerMode;
    if (m_Kit->SetSpeakerMode(mode) != kKitOk)
    {
        VORTA_WARNING("Audio kit could not set speaker mode to the one specified in the project settings. Falling "
                      "back to stereo.");
        if (!CheckKitResult(m_Kit->SetSpeakerMode(kKitSpeakerModeStereo), "Audio kit failed to set speaker mode ... "))
            return false;
    }
    // The platform's audio category: recording, then music that overrides others, then ambient.
    struct AudioCategory
    {
        int category;
        bool forceSpeakerOutput;
        bool mixWithOthers;
    } category{1, false, true};
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        // Recording wins over the music override when the category is chosen, but mixing depends
        // on the override alone. With both settings on, the category is 4 and mixWithOthers is
        // false. Without player settings the defaults 1 and true stand.
        category.category = settings->prepareIOSForRecording ? 4 : (settings->overrideIPodMusic ? 2 : 1);
        category.mixWithOthers = !settings->overrideIPodMusic;
    }
    // Zero leaves the kit's buffer size alone, which is how a size set through SetDSPBufferSize
    // survives a rebuild.
    if (m_DSPBufferSize != 0 &&
        !CheckKitResult(m_Kit->SetDSPBufferSize(static_cast<uint32_t>(m_DSPBufferSize), 4),
                        "Audio kit failed to set DSP Buffer size ... "))
        return false;
    // The IsDeviceOutput test in the retry below keeps a failed no-sound output from being tried a
    // second time.
    int result = m_Kit->Init(kMaxChannels, 0, &category);
    // A driver whose device cannot be opened (a machine without a sound device) is no driver:
    // the system runs on the no-sound output, silently, as with none at all.
    if ((result == kKitOutputFailed || result == kKitNoDriver) && m_Kit->IsDeviceOutput() &&
        m_Kit->SetOutputNoSound() == kKitOk)
        result = m_Kit->Init(kMaxChannels, 0, &category);
    return CheckKitResult(result, "Audio kit failed to initialize ... ");
}

bool AudioManager::InitSystem()
{
    // The host may have installed another kit since the last set-up.
    m_Kit = GetAudioKit();
    if (m_Kit == nullptr)
        return false;
    // CloseSystem closes the kit without calling ReleaseSystem, so a reload can find a system here
    // and reuse it. For a new one, the memory hooks must be in place before CreateSystem, or its
    // first blocks would come from another allocator.
    if (!m_Kit->HasSystem())
    {
        m_Kit->SetMemoryCallbacks(KitAlloc, KitRealloc, KitFree);
        if (!CheckKitResult(m_Kit->CreateSystem(), "Audio kit failed to initialize ... "))
            return false;
    }
    if (!InitDriverAndFormat())
        return false;
    if (!CheckKitResult(m_Kit->SetStreamBufferSize(kStreamBufferBytes), "Audio kit failed to initialize ... "))
        return false;
    // The clip and device hooks above carry no pointer to this manager. They look it up on each
    // call and cope with finding none.
    KitCallbacks callbacks;
    callbacks.rolloff = RolloffOfChannel;
    callbacks.deviceListChanged = DeviceListChanged;
    callbacks.pcmRead = ClipPCMRead;
    callbacks.pcmSetPosition = ClipPCMSetPosition;
    callbacks.fileOpen = AudioClip::DownloadOpen;
    callbacks.fileClose = AudioClip::DownloadClose;
    callbacks.fileRead = AudioClip::DownloadRead;
    callbacks.fileSeek = AudioClip::DownloadSeek;
    callbacks.dspRead = AudioCustomFilter::Read;
    if (!CheckKitResult(m_Kit->SetCallbacks(callbacks), "Audio kit failed to setup system callbacks ... "))
        return false;
    const char* groups = "Audio kit failed to setup channel groups ... ";
    // The master group holds FX_IgnoreVol and NoFX_IgnoreVol, which hold FX_UseVol and
    // NoFX_UseVol. Listener volume is set on the two inner groups, so sound played directly into
    // an outer group escapes it. Listener filters hang on FX_IgnoreVol and also process what comes
    // up from FX_UseVol, while the NoFX branch passes them by. The chain stops at the first
    // failure.
    if (!CheckKitResult(m_Kit->GetMasterChannelGroup(&m_MasterGroup), groups) ||
        !CheckKitResult(m_Kit->CreateChannelGroup("FX_IgnoreVol", &m_FXIgnoreVolume), groups) ||
        !CheckKitResult(m_Kit->CreateChannelGroup("FX_UseVol", &m_FXUseVolume), groups) ||
        !CheckKitResult(m_Kit->CreateChannelGroup("NoFX_IgnoreVol", &m_NoFXIgnoreVolume), groups) ||
        !CheckKitResult(m_Kit->CreateChannelGroup("NoFX_UseVol", &m_NoFXUseVolume), groups) ||
        !CheckKitResult(m_Kit->AddGroup(m_MasterGroup, m_FXIgnoreVolume), groups) ||
        !CheckKitResult(m_Kit->AddGroup(m_FXIgnoreVolume, m_FXUseVolume), groups) ||
        !CheckKitResult(m_Kit->AddGroup(m_MasterGroup, m_NoFXIgnoreVolume), groups) ||
        !CheckKitResult(m_Kit->AddGroup(m_NoFXIgnoreVolume, m_NoFXUseVolume), groups))
    {
        // m_HasSystem is still false here, so CloseSystem would return at once; the kit is closed
        // directly instead.
        m_Kit->Close();
        return false;
    }
    m_HasSystem = true;
    // The requested mode is stored, not the one it was lowered to. Otherwise a project asking for
    // 5 on a driver with 3 would look changed at the next awake and reload without need.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    return true;
}

void AudioManager::CloseSystem()
{
    if (!m_HasSystem)
        return;
    std::vector<AudioSource*> sources;
    CollectObjects(AudioSource::kClassID, sources);
    // Teardown runs from users to resources. Sources stop and give up their units and groups
    // before the shared groups are released, and clips drop their sounds after the sources have
    // stopped. The kit is closed after these steps because they still call into it.
    for (AudioSource* source : sources)
    {
        source->Stop(true);
        source->ReleaseFilterDSPs();
        source->ReleaseGroups();
    }
    std::vector<AudioListener*> listeners;
    CollectObjects(AudioListener::kClassID, listeners);
    for (AudioListener* listener : listeners)
        listener->ReleaseFilterDSPs();
    std::vector<AudioReverbZone*> zones;
    CollectObjects(AudioReverbZone::kClassID, zones);
    for (AudioReverbZone* zone : zones)
        zone->ReleaseKitReverb();
    // Script filters make their units again when next asked.
    std::vector<MonoBehaviour*> behaviours;
    CollectObjects(MonoBehaviour::kClassID, behaviours);
    for (MonoBehaviour* behaviour : behaviours)
        if (AudioCustomFilter* filter = behaviour->GetAudioCustomFilter(); filter != nullptr && filter->dsp != nullptr)
        {
            m_Kit->ReleaseDSP(filter->dsp);
            // Cleared along with the unit, because a non-null pointer is what marks a filter as
            // having a unit to release.
            filter->dsp = nullptr;
        }
    // The master group is not in this list: InitSystem obtained it from the kit, whereas it
    // created these four itself.
    for (KitChannelGroup** group : {&m_FXIgnoreVolume, &m_FXUseVolume, &m_NoFXIgnoreVolume, &m_NoFXUseVolume})
    {
        if (*group != nullptr)
            m_Kit->ReleaseGroup(*group);
        *group = nullptr;
    }
    std::vector<AudioClip*> clips;
    CollectObjects(AudioClip::kClassID, clips);
    for (AudioClip* clip : clips)
        clip->ReleaseSounds();
    m_Kit->Close();
    m_MasterGroup = nullptr;
    m_HasSystem = false;
    // The buffers were sized for the format that has just been closed; ReloadAudio or
    // GetSampleBuffers makes new ones for the next format.
    delete m_SampleBuffers;
    m_SampleBuffers = nullptr;
}

void AudioManager::ReloadAudio()
{
    // Does nothing when the caller has already closed the system, as SetOutputSampleRate and
    // SetDSPBufferSize do to change the format in between.
    CloseSystem();
    if (!InitSystem())
        return;
    CreateSampleBuffers();
    // Uses m_CurrentVolume rather than the saved m_Volume, so a volume given to SetVolume survives
    // the rebuild.
    m_Kit->SetGroupVolume(m_FXUseVolume, m_CurrentVolume);
    m_Kit->SetGroupVolume(m_NoFXUseVolume, m_CurrentVolume);
    m_Kit->Set3DSettings(m_DopplerFactor, 1.0F, m_RolloffScale);
    std::vector<AudioClip*> clips;
    CollectObjects(AudioClip::kClassID, clips);
    for (AudioClip* clip : clips)
    {
        // A clip that has its data in memory, reads from a callback, has a resource path or is not
        // persistent loads its sound again directly. The remaining clips are read again from their
        // serialized copy.
        if (!clip->GetAudioData().empty() || clip->IsPCMReaderClip() || !clip->GetResourcePath().empty() ||
            !clip->IsPersistent())
            clip->LoadSound();
        else
            GetPersistentManager().ReloadFromDisk(*clip);
    }
    std::vector<MonoBehaviour*> behaviours;
    CollectObjects(MonoBehaviour::kClassID, behaviours);
    // CloseSystem released the old units, and their bypass state went with them, so it is set
    // again here: a disabled behaviour has its unit bypassed.
    if (IAudio* audio = GetIAudio())
        for (MonoBehaviour* behaviour : behaviours)
            if (KitDSP* dsp = audio->GetCustomFilterDSPIfAny(behaviour->GetAudioCustomFilter()))
                m_Kit->SetBypass(dsp, !behaviour->GetEnabled());
    std::vector<AudioSource*> sources;
    CollectObjects(AudioSource::kClassID, sources);
    // Sources follow the clips, whose sounds CloseSystem released and the loop above loads again.
    for (AudioSource* source : sources)
        source->AwakeAfterLoad(kAwakeDefault);
    std::vector<AudioListener*> listeners;
    CollectObjects(AudioListener::kClassID, listeners);
    for (AudioListener* listener : listeners)
        listener->ApplyFilters();
    std::vector<AudioReverbZone*> zones;
    CollectObjects(AudioReverbZone::kClassID, zones);
    for (AudioReverbZone* zone : zones)
        if (zone->IsAddedToManager())
            zone->CreateKitReverb();
}

void AudioManager::CreateSampleBuffers()
{
    delete m_SampleBuffers;
    m_SampleBuffers = nullptr;
    if (!m_HasSystem || mono_domain_get() == nullptr)
        return;
    uint32_t length = 0;
    int count = 0;
    m_Kit->GetDSPBufferSize(&length, &count);
    int rate = 0, outputs = 0, inputs = 0;
    m_Kit->GetSoftwareFormat(&rate, &outputs, &inputs);
    // The capacity covers the larger channel count: 1024 frames with 2 outputs and 6 inputs need
    // 1024 * 6 = 6144 samples. If the queries leave the zeros in place, the capacity is 0.
    m_SampleBuffers = new ManagedSampleBuffers(static_cast<size_t>(length) * static_cast<size_t>(std::max(outputs, inputs)));
}

ManagedSampleBuffers* AudioManager::GetSampleBuffers()
{
    // Covers the case where the runtime had no domain when the system came up. The result can
    // still be null, so callers must test it.
    if (m_SampleBuffers == nullptr)
        CreateSampleBuffers();
    return m_SampleBuffers;
}

// ---- Settings -------------------------------------------------------------------------------

void AudioManager::SetVolume(float volume)
{
    // A NaN or an infinity would otherwise be stored and sent to the groups again at the next
    // reload. Finite values pass without clamping.
    if (!std::isfinite(volume))
    {
        VORTA_WARNING("Attempt to set the listener volume to a value that is not finite ignored!");
        return;
    }
    if (m_HasSystem)
    {
        m_Kit->SetGroupVolume(m_FXUseVolume, volume);
        m_Kit->SetGroupVolume(m_NoFXUseVolume, volume);
    }
    // Stored even without a system, so that ReloadAudio can send it to the groups it builds.
    m_CurrentVolume = volume;
}

uint64_t AudioManager::GetDSPClock() const
{
    uint64_t clock = 0;
    if (m_HasSystem)
        m_Kit->GetDSPClock(&clock);
    return clock;
}

int AudioManager::GetOutputSampleRate() const
{
    int rate = 0, outputs = 0, inputs = 0;
    // Asks the kit itself instead of m_HasSystem, so the rate can be read from a system that this
    // class has not finished setting up. A result of 0 means there is no rate.
    if (m_Kit != nullptr && m_Kit->HasSystem())
        m_Kit->GetSoftwareFormat(&rate, &outputs, &inputs);
    return rate;
}

double AudioManager::GetDSPTime() const
{
    const int rate = GetOutputSampleRate();
    if (!m_HasSystem || rate <= 0)
        return 0.0;
    // Time spent paused does not count. A clock of 144000 with 48000 paused samples at 48000 Hz
    // gives 2.0 seconds. During a pause m_PausedAt replaces the clock, so the time stands still
    // until the resume adds the pause to the total.
    const uint64_t clock = m_IsPaused ? m_PausedAt : GetDSPClock();
    return static_cast<double>(clock - m_PausedClockTotal) / rate;
}

void AudioManager::SetSpeakerMode(int mode)
{
    m_DefaultSpeakerMode = mode;
    if (m_DefaultSpeakerMode != m_ActiveSpeakerMode)
        ReloadAudio();
}

void AudioManager::SetOutputSampleRate(int rate)
{
    if (m_Kit == nullptr || rate == GetOutputSampleRate())
        return;
    // The new rate is set between closing and rebuilding, so that the rebuild starts up with it. A
    // refused rate is logged, and the reload still runs so that audio comes back.
    CloseSystem();
    if (m_Kit->HasSystem() && m_Kit->SetSoftwareFormat(rate, 0, 8) != kKitOk)
        VORTA_ERROR("%dHz is an invalid output samplerate for this platform", rate);
    ReloadAudio();
}

void AudioManager::SetDSPBufferSize(int length, int count)
{
    if (m_Kit == nullptr)
        return;
    // A length of 16 becomes 64 and 10000 becomes 4096; count goes to the kit as given.
    length = std::clamp(length, 64, 4096);
    CloseSystem();
    if (m_Kit->HasSystem() && m_Kit->SetDSPBufferSize(static_cast<uint32_t>(length), count) != kKitOk)
        VORTA_ERROR("DSP ringbuffer of %d samples (x %d) is invalid for this platform", length, count);
    else
        m_DSPBufferSize = 0; // the kit keeps what was set; a rebuild must not set the old length again
    ReloadAudio();
}

void AudioManager::GetDSPBufferSize(int& length, int& count) const
{
    // Both results stay 0 when there is no system to ask.
    length = 0;
    count = 0;
    if (m_Kit == nullptr || !m_Kit->HasSystem())
        return;
    uint32_t kitLength = 0;
    const int result = m_Kit->GetDSPBufferSize(&kitLength, &count);
    if (result != kKitOk)
        VORTA_ERROR("Failed to get the DSP buffer size: %s", m_Kit->ResultText(result));
    length = static_cast<int>(kitLength);
}

void AudioManager::SetRolloffScale(float scale)
{
    m_RolloffScale = scale;
    // Without a system the value waits in its field; AwakeAfterLoad and ReloadAudio send both
    // factors once one is running.
    if (m_HasSystem)
        m_Kit->Set3DSettings(m_DopplerFactor, 1.0F, m_RolloffScale);
}

void AudioManager::SetDopplerFactor(float factor)
{
    m_DopplerFactor = factor;
    if (m_HasSystem)
        m_Kit->Set3DSettings(m_DopplerFactor, 1.0F, m_RolloffScale);
}

// ---- Lists ----------------------------------------------------------------------------------

void AudioManager::AddActiveSource(AudioSource& source)
{
    // A source has one node for both the active and the paused list, so it belongs in one of them
    // at a time. The schedule list uses a separate node, so a source can wait there as well.
    m_Sources.PushBack(source.GetNode());
}

void AudioManager::AddPausedSource(AudioSource& source)
{
    m_PausedSources.PushBack(source.GetNode());
}

void AudioManager::RemoveSource(AudioSource& source)
{
    source.GetNode().RemoveFromList();
    // Dropping the schedule node too keeps the next Update from starting a source that has just
    // been removed.
    source.GetScheduleNode().RemoveFromList();
}

void AudioManager::AddListener(AudioListener& listener)
{
    m_Listeners.PushBack(listener.GetNode());
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    listener.GetNode().RemoveFromList();
}

AudioListener* AudioManager::GetFirstListener() const
{
    // The list's end stands for "no listener", so an empty list gives null.
    ListNode<AudioListener>* first = m_Listeners.Begin();
    return first != m_Listeners.End() ? first->GetOwner() : nullptr;
}

void AudioManager::AddReverbZone(AudioReverbZone& zone)
{
    m_ReverbZones.PushBack(zone.GetNode());
}

void AudioManager::RemoveReverbZone(AudioReverbZone& zone)
{
    zone.GetNode().RemoveFromList();
}

void AudioManager::UpdateListenerAttributes(const Vector3f& position, const Vector3f& velocity,
                                            const Vector3f& forward, const Vector3f& up)
{
    // Every listener writes to kit listener 0, so with several in the list the last call wins.
    if (m_HasSystem)
        m_Kit->Set3DListenerAttributes(0, position, velocity, forward, up);
}

int AudioManager::FindVelocityUpdateMode(Vorta::GameObject* gameObject)
{
    // The search starts at the object itself and climbs through its parents, so a listener on a
    // child of a rigidbody also gets 1, which means sampling in FixedUpdate. Without a rigidbody,
    // or with a null object, the result is 2, which means Update.
    for (Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr; transform != nullptr;
         transform = transform->GetParent())
    {
        Vorta::GameObject* owner = transform->GetGameObject();
        if (owner != nullptr && owner->FindComponentDerived(kRigidbodyClassID) != nullptr)
            return 1;
    }
    return 2;
}

// ---- Pause, schedule and the per-frame steps --------------------------------------------------

void AudioManager::SetPause(bool pause)
{
    // A repeated pause would overwrite m_PausedAt, and a repeated resume would add the pause
    // length to the total twice.
    if (pause == m_IsPaused)
        return;
    m_IsPaused = pause;
    const uint64_t clock = GetDSPClock();
    if (pause)
    {
        m_PausedAt = clock;
        // Sources that ignore the listener pause keep playing: pausing them would defeat the flag.
        std::vector<AudioSource*> active;
        // Copied first because the loop moves sources out of m_Sources.
        m_Sources.ForEach([&](AudioSource* source) { active.push_back(source); });
        for (AudioSource* source : active)
        {
            if (source->GetIgnoreListenerPause())
                continue;
            if (source->IsPlaying())
            {
                source->Pause();
                RemoveSource(*source);
                AddPausedSource(*source);
            }
            // One-shots have channels of their own, so they are paused even when the source itself
            // is not playing.
            for (const auto& oneShot : source->GetOneShots())
                if (m_HasSystem)
                    m_Kit->SetPaused(oneShot->channel, true);
        }
        return;
    }
    // A pause at clock 48000 and a resume at 72000 pass on a length of 24000 samples.
    ResumeSourcesAfterPause(clock - m_PausedAt);
}

void AudioManager::ResumeSourcesAfterPause(uint64_t pauseLength)
{
    // The total grows before sources play again, because absolute schedule times are turned into
    // clock values with it.
    m_PausedClockTotal += pauseLength;
    std::vector<AudioSource*> paused;
    m_PausedSources.ForEach([&](AudioSource* source) { paused.push_back(source); });
    for (AudioSource* source : paused)
    {
        source->Play(0.0);
        // Scheduled starts and ends are clock values, and the clock ran on during the pause.
        // Moving them later by the pause length keeps the time that was left: an end due 12000
        // samples after the pause began is due 12000 samples after the resume.
        if (source->HasScheduledStart() || source->HasScheduledEnd())
            source->ShiftSchedule(pauseLength);
    }
    m_Sources.ForEach([&](AudioSource* source) {
        for (const auto& oneShot : source->GetOneShots())
            if (m_HasSystem)
                m_Kit->SetPaused(oneShot->channel, source->ListenerPausesThis());
    });
}

void AudioManager::ScheduleSource(AudioSource& source, double time)
{
    // Unlinking first lets a source be scheduled twice before the next Update; it stays in the
    // list once, with the newer time.
    source.GetScheduleNode().RemoveFromList();
    source.SetScheduleTime(time);
    m_ScheduledSources.PushBack(source.GetScheduleNode());
}

void AudioManager::ProcessScheduledSources()
{
    if (!m_HasSystem)
        return;
    // Clock and rate are read once for the whole pass, so sources given the same delay start on
    // the same sample.
    const uint64_t clock = GetDSPClock();
    const int rate = GetOutputSampleRate();
    std::vector<AudioSource*> scheduled;
    m_ScheduledSources.ForEach([&](AudioSource* source) { scheduled.push_back(source); });
    for (AudioSource* source : scheduled)
    {
        const double time = source->GetScheduleTime();
        const KitChannel channel = source->GetMainChannel();
        if (time != 0.0 && !channel.IsNull())
        {
            // A positive time is an absolute DSP time, a negative one a delay from now, and 0 sets
            // no delay. At 48000 Hz, 2.0 with 4800 paused samples gives 96000 + 4800 = 100800, and
            // -0.5 gives the clock plus 24000. The paused total is added back because GetDSPTime
            // subtracts it.
            uint64_t start = time > 0.0 ? static_cast<uint64_t>(std::floor(time * rate)) + m_PausedClockTotal
                                        : static_cast<uint64_t>(std::floor(-time * rate)) + clock;
            uint64_t oldStart = 0, end = 0;
            // The end is read first because SetDelay writes both values; a scheduled end must not
            // be lost when the start is set.
            m_Kit->GetDelay(channel, &oldStart, &end);
            m_Kit->SetDelay(channel, start, end);
            source->MarkScheduledStart();
        }
        const bool paused = source->IsPausedByListener() || source->ListenerPausesThis();
        // Comes after SetDelay, so a channel that was started paused is not heard before its start
        // time.
        if (!channel.IsNull())
            m_Kit->SetPaused(channel, paused);
        // The source may still be linked in the active or paused list, so it is unlinked before it
        // joins the one that fits now.
        source->GetNode().RemoveFromList();
        if (paused)
            AddPausedSource(*source);
        else
            AddActiveSource(*source);
    }
    m_ScheduledSources.Clear();
}

void AudioManager::Update()
{
    if (!m_HasSystem)
        return;
    // Scheduled sources are started first, so they are in m_Sources for the updates below. The
    // kit's own update comes last and works with the positions and settings of this frame.
    // Listeners and sources are copied before their loops, so an update may relink them.
    ProcessScheduledSources();
    std::vector<AudioListener*> listeners;
    m_Listeners.ForEach([&](AudioListener* listener) { listeners.push_back(listener); });
    for (AudioListener* listener : listeners)
        listener->Update();
    std::vector<AudioSource*> sources;
    m_Sources.ForEach([&](AudioSource* source) { sources.push_back(source); });
    for (AudioSource* source : sources)
        source->Update();
    m_ReverbZones.ForEach([](AudioReverbZone* zone) { zone->Update(); });
    m_Kit->Update();
}

void AudioManager::FixedUpdate()
{
    if (!m_HasSystem)
        return;
    std::vector<AudioListener*> listeners;
    m_Listeners.ForEach([&](AudioListener* listener) { listeners.push_back(listener); });
    for (AudioListener* listener : listeners)
        listener->FixedUpdate();
    std::vector<AudioSource*> sources;
    m_Sources.ForEach([&](AudioSource* source) { sources.push_back(source); });
    for (AudioSource* source : sources)
        source->FixedUpdate();
}

// ---- Sounds ---------------------------------------------------------------------------------

KitSound* AudioManager::CreateSound(const void* nameOrData, uint32_t mode, KitSoundInfo& info, bool isName,
                                    bool useHardware)
{
    if (!m_HasSystem)
        return nullptr;
    std::u16string wide;
    const void* source = nameOrData;
    if (isName)
    {
        // Names go to the kit as UTF-16 with two terminating zero bytes.
        const char* utf8 = static_cast<const char*>(nameOrData);
        for (size_t i = 0; utf8[i] != 0;)
        {
            uint32_t c = static_cast<unsigned char>(utf8[i]);
            size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            // The lead byte tells how many bytes follow, and the mask keeps its data bits. For
            // 0xC3 0xA9, extra is 1, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
            c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
            ++i;
            // A name that ends inside a character stops at the terminator instead of reading past
            // it.
            for (size_t k = 0; k < extra && utf8[i] != 0; ++k, ++i)
                c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
            if (c >= 0x10000)
            {
                // Characters above 0xFFFF need a surrogate pair: 0x1F600 becomes 0xF600 after the
                // subtraction, then 0xD83D and 0xDE00.
                c -= 0x10000;
                wide.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
                wide.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
            }
            else
                wide.push_back(static_cast<char16_t>(c));
        }
        // Points into wide, which is declared outside this block so that it lives through both
        // CreateSound calls below.
        source = wide.c_str();
        mode |= kKitUnicode;
    }
    // A stream suggested as type 13 is tried as type 24 first, and as 13 again if the kit reports
    // an unsupported format. info belongs to the caller and keeps the type that was tried last.
    const bool mpegStream = (mode & kKitCreateStream) != 0 && info.suggestedSoundType == 13;
    if (mpegStream)
    {
        info.suggestedSoundType = 24;
        info.audioQueuePolicy = useHardware ? 0 : 1;
    }
    KitSound* sound = nullptr;
    int result = m_Kit->CreateSound(source, mode, &info, &sound);
    if (result == kKitUnsupportedFormat && mpegStream)
    {
        info.suggestedSoundType = 13;
        result = m_Kit->CreateSound(source, mode, &info, &sound);
    }
    if (result != kKitOk)
    {
        // The error is recorded but not logged here; the caller learns of the failure from the
        // null result.
        m_LastErrorText = m_Kit->ResultText(result);
        m_LastErrorCode = result;
        return nullptr;
    }
    uint32_t soundMode = 0;
    m_Kit->GetSoundMode(sound, &soundMode);
    // New sounds leave here with looping off. The loop-normal bit is cleared first, so the two
    // loop modes are not both set.
    m_Kit->SetSoundMode(sound, (soundMode & ~kKitLoopNormal) | kKitLoopOff);
    return sound;
}

KitChannel AudioManager::PlaySoundPaused(KitSound* sound)
{
    KitChannel channel;
    if (!m_HasSystem || sound == nullptr)
        return channel;
    // Starting paused leaves room to set up the channel before its first sample is heard;
    // ProcessScheduledSources later sets the pause state of scheduled sources.
    const int result = m_Kit->PlaySound(sound, m_FXUseVolume, true, &channel);
    if (result != kKitOk)
    {
        m_LastErrorText = m_Kit->ResultText(result);
        m_LastErrorCode = result;
        return KitChannel();
    }
    return channel;
}

// ---- Recording ------------------------------------------------------------------------------

namespace
{
bool MayRecord(const AudioManager& manager)
{
    // The recording methods below ask this first and return an empty or zero result when it is
    // false. The system test comes first because they go on to call through m_Kit.
    return manager.HasSystem() && GetUserAuthorizationManager().HasUserAuthorization(kMicrophoneAuthorization);
}
} // namespace

std::vector<std::string> AudioManager::GetRecordDevices()
{
    std::vector<std::string> names;
    if (!MayRecord(*this))
        return names;
    m_RecordDevices.clear();
    int count = 0;
    m_Kit->GetRecordNumDrivers(&count);
    for (int i = 0; i < count; ++i)
    {
        char name[256] = {};
        // Passing 255 for a zeroed buffer of 256 bytes leaves the last byte as a terminator.
        m_Kit->GetRecordDriverName(i, name, 255);
        std::string unique = name;
        // The map needs distinct names, so repeats get a number: three devices called "Mic" become
        // "Mic", "Mic 1" and "Mic 2". The caller must pass the numbered name back to reach the
        // right device.
        for (int n = 1; m_RecordDevices.count(unique) != 0; ++n)
            unique = std::string(name) + " " + std::to_string(n);
        m_RecordDevices[unique] = i;
        names.push_back(unique);
    }
    return names;
}

int AudioManager::GetRecordDeviceIndex(const std::string& name)
{
    if (!MayRecord(*this))
        return 0;
    // The list is built on first use. After that the stored one is searched, and GetRecordDevices
    // has to be called to pick up changed devices.
    if (m_RecordDevices.empty())
        GetRecordDevices();
    auto found = m_RecordDevices.find(name);
    // An unknown name gives 0, the index of the first device, so the result does not show whether
    // the name was found.
    return found != m_RecordDevices.end() ? found->second : 0;
}

int AudioManager::StartRecording(int device, bool loop, int seconds, int frequency)
{
    if (!MayRecord(*this))
        return 0;
    if (seconds < 1)
    {
        VORTA_ERROR("Length of the recording must be greater than zero (0)");
        return 0;
    }
    if (frequency < 1)
    {
        VORTA_ERROR("Frequency must be greater than zero (0)");
        return 0;
    }
    // Recording sizes are 64-bit and capped: an hour of samples at most.
    const uint64_t frames = std::min<uint64_t>(static_cast<uint64_t>(frequency) * static_cast<uint64_t>(seconds),
                                               static_cast<uint64_t>(frequency) * 3600u);
    // Asking for 7200 seconds at 44100 Hz is cut to 44100 * 3600 = 158760000 frames, and that
    // number is checked as a one-channel clip.
    if (!AudioClip::CheckScriptSampleSize("Microphone.Start", "Microphone", frames, 1))
        return 0;
    unsigned caps = 0;
    int minFrequency = 0, maxFrequency = 0;
    int result = m_Kit->GetRecordDriverCaps(device, &caps, &minFrequency, &maxFrequency);
    if (result != kKitOk)
    {
        LogKitError("Failed to get record driver caps", result);
        return 0;
    }
    // 16-bit samples are preferred, then 8-bit, then float; 16-bit also serves when the driver
    // reports none of the three. bytes and format must change together, because the buffer length
    // below is worked out from bytes.
    int bytes = 2, format = 2;
    if ((caps & kKitCapsInputPCM16) != 0)
        bytes = 2, format = 2;
    else if ((caps & kKitCapsInputPCM8) != 0)
        bytes = 1, format = 1;
    else if ((caps & kKitCapsInputFloat) != 0)
        bytes = 4, format = 5;
    KitSoundInfo info;
    info.length = frames * static_cast<uint64_t>(bytes);
    info.channels = 1;
    info.defaultFrequency = frequency;
    info.format = format;
    KitSound* sound = nullptr;
    // No name or data is given: the kit makes an empty sound of info.length bytes for the
    // recording to fill.
    result = m_Kit->CreateSound(nullptr, kKit2D | kKitSoftware | kKitOpenUser | kKitLoopNormal, &info, &sound);
    if (result != kKitOk)
    {
        LogKitError("Failed to create sound clip for recording", result);
        return 0;
    }
    result = m_Kit->RecordStart(device, sound, loop);
    if (result != kKitOk)
    {
        LogKitError("Starting Microphone failed", result);
        // No clip owns the sound yet, so it has to be released here or it would leak.
        m_Kit->ReleaseSound(sound);
        return 0;
    }
    AudioClip* clip = CreateObjectFromCode<AudioClip>(kMemAudio);
    clip->Reset();
    // The clip is made once recording has started, so the failure paths above leave no unused clip
    // behind. The caller gets its instance ID, with 0 standing for failure.
    clip->AttachSound(sound);
    clip->SetName("Microphone");
    return clip->GetInstanceID();
}

void AudioManager::EndRecording(int device)
{
    if (MayRecord(*this))
        m_Kit->RecordStop(device);
}

bool AudioManager::IsRecording(int device)
{
    bool recording = false;
    if (MayRecord(*this))
        m_Kit->IsRecording(device, &recording);
    return recording;
}

int AudioManager::GetRecordPosition(int device)
{
    uint64_t frames = 0;
    if (MayRecord(*this))
        m_Kit->GetRecordPosition(device, &frames);
    // The kit counts in 64 bits and the result is an int, so larger positions stop at 0x7FFFFFFF
    // instead of turning negative.
    return static_cast<int>(std::min<uint64_t>(frames, 0x7FFFFFFF));
}

void AudioManager::GetRecordDeviceCaps(int device, int& minFrequency, int& maxFrequency)
{
    // Zeroed first, so both limits are 0 when recording is not allowed.
    minFrequency = maxFrequency = 0;
    unsigned caps = 0;
    if (MayRecord(*this))
        m_Kit->GetRecordDriverCaps(device, &caps, &minFrequency, &maxFrequency);
}
