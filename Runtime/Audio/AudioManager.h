#pragma once

#include "Runtime/Audio/IAudioKit.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/LinkedList.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class AudioSource;
class AudioListener;
class AudioReverbZone;
class AudioClip;
typedef struct _MonoArray MonoArray;

namespace Vorta
{
class GameObject;
}

// Two pinned managed float arrays that every script audio callback shares: the reader array
// (PCM readers, stream thread) and the filter array (script filters, mixer thread). A request
// gets the same array with its visible length set; each callback uses only its own array.
class ManagedSampleBuffers
{
public:
    static constexpr size_t kReaderCapacity = 4096;

    ManagedSampleBuffers(size_t filterCapacity);
    ~ManagedSampleBuffers();
    ManagedSampleBuffers(const ManagedSampleBuffers&) = delete;
    ManagedSampleBuffers& operator=(const ManagedSampleBuffers&) = delete;

    // Null when the runtime is not there or the count exceeds the capacity.
    MonoArray* GetReaderArray(size_t count);
    MonoArray* GetFilterArray(size_t count);
    size_t GetFilterCapacity() const { return m_FilterCapacity; }

private:
    MonoArray* Resize(MonoArray* array, size_t capacity, size_t count);

    MonoArray* m_Reader = nullptr;
    MonoArray* m_Filter = nullptr;
    uint32_t m_ReaderHandle = 0;
    uint32_t m_FilterHandle = 0;
    size_t m_FilterCapacity = 0;
};

// The global audio manager: owns the audio kit's system, builds the four output groups, keeps the
// sources, listeners, scheduled plays and reverb zones, drives them every frame and fixed step,
// keeps the listener pause's account of the mixer clock, rebuilds everything when the speaker
// mode, rate or DSP buffer changes, and serves the recording devices. Main thread only; the kit's
// threads call back only into the clips' and filters' callbacks.
class AudioManager : public GlobalGameManager
{
public:
    static constexpr int kClassID = 11;
    static constexpr int kMaxChannels = 100;
    static constexpr uint32_t kStreamBufferBytes = 64000;

    AudioManager(MemLabelId label, int mode) : GlobalGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;

    static void RegisterClass();
    static void EnrolClass();
    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The kit and its system; null without audio (every operation then returns early).
    IAudioKit* GetKit() const { return m_HasSystem ? m_Kit : nullptr; }
    bool HasSystem() const { return m_HasSystem; }
    const std::string& GetLastErrorText() const { return m_LastErrorText; }
    int GetLastErrorCode() const { return m_LastErrorCode; }

    // Set-up and teardown.
    bool InitSystem();
    void CloseSystem();
    void ReloadAudio();
    void ReleaseSystem();

    void SetVolume(float volume);
    float GetVolume() const { return m_CurrentVolume; }
    void SetPause(bool pause);
    bool GetPause() const { return m_IsPaused; }
    double GetDSPTime() const;
    uint64_t GetPausedClockTotal() const { return m_PausedClockTotal; }
    uint64_t GetDSPClock() const;
    int GetOutputSampleRate() const;
    void SetSpeakerMode(int mode);
    int GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    int GetDriverCaps() const { return static_cast<int>(m_DriverCaps); }
    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }
    void SetOutputSampleRate(int rate);
    void SetDSPBufferSize(int length, int count);
    void GetDSPBufferSize(int& length, int& count) const;
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    bool GetDisableAudio() const { return m_DisableAudio; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }
    // The stored settings as the data builder writes them; the rolloff scale and Doppler factor
    // reach a running kit at once.
    void SetStoredVolume(float volume) { m_Volume = volume; }
    float GetStoredVolume() const { return m_Volume; }
    void SetRolloffScale(float scale);
    void SetDopplerFactor(float factor);
    void SetStoredSpeakerMode(int mode) { m_DefaultSpeakerMode = mode; }
    void SetStoredDSPBufferSize(int length) { m_DSPBufferSize = length; }
    int GetStoredDSPBufferSize() const { return m_DSPBufferSize; }

    void Update();
    void FixedUpdate();
    void ProcessScheduledSources();
    void ScheduleSource(AudioSource& source, double time);

    // Source lists: a source is in at most one of the active and paused lists.
    void AddActiveSource(AudioSource& source);
    void AddPausedSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    AudioListener* GetFirstListener() const;
    void AddReverbZone(AudioReverbZone& zone);
    void RemoveReverbZone(AudioReverbZone& zone);
    void UpdateListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward,
                                  const Vector3f& up);
    static int FindVelocityUpdateMode(Vorta::GameObject* gameObject);

    KitChannelGroup* GetMasterGroup() const { return m_MasterGroup; }
    KitChannelGroup* GetFXIgnoreVolumeGroup() const { return m_FXIgnoreVolume; }
    KitChannelGroup* GetFXUseVolumeGroup() const { return m_FXUseVolume; }
    KitChannelGroup* GetNoFXIgnoreVolumeGroup() const { return m_NoFXIgnoreVolume; }
    KitChannelGroup* GetNoFXUseVolumeGroup() const { return m_NoFXUseVolume; }

    // Sound creation for clips. Each stores the kit's error as the last error and returns null
    // when the kit fails. Sounds belong to the kit until released.
    KitSound* CreateSound(const void* nameOrData, uint32_t mode, KitSoundInfo& info, bool isName, bool useHardware);
    KitChannel PlaySoundPaused(KitSound* sound);

    ManagedSampleBuffers* GetSampleBuffers();
    void CreateSampleBuffers();

    // Recording (needs the user's microphone authorization).
    std::vector<std::string> GetRecordDevices();
    int GetRecordDeviceIndex(const std::string& name);
    int StartRecording(int device, bool loop, int seconds, int frequency);
    void EndRecording(int device);
    bool IsRecording(int device);
    int GetRecordPosition(int device);
    void GetRecordDeviceCaps(int device, int& minFrequency, int& maxFrequency);

    // A kit result: 0 passes; otherwise the error is stored and "message" plus its text logged.
    bool CheckKitResult(int result, const char* message);
    void LogKitError(const char* message, int result);

protected:
    ~AudioManager() override;

private:
    bool InitDriverAndFormat();
    void ResumeSourcesAfterPause(uint64_t pauseLength);

    float m_Volume = 1.0F;
    float m_CurrentVolume = 1.0F;
    float m_RolloffScale = 1.0F;
    float m_SpeedOfSound = 347.0F;
    float m_DopplerFactor = 1.0F;
    int m_DefaultSpeakerMode = kKitSpeakerModeStereo;
    int m_ActiveSpeakerMode = kKitSpeakerModeStereo;
    unsigned m_DriverCaps = 0;
    int m_DriverSpeakerMode = kKitSpeakerModeStereo;
    int m_DSPBufferSize = 0;
    bool m_DisableAudio = false;
    bool m_IsPaused = false;

    IAudioKit* m_Kit = nullptr;
    bool m_HasSystem = false;
    KitChannelGroup* m_MasterGroup = nullptr;
    KitChannelGroup* m_FXIgnoreVolume = nullptr;
    KitChannelGroup* m_FXUseVolume = nullptr;
    KitChannelGroup* m_NoFXIgnoreVolume = nullptr;
    KitChannelGroup* m_NoFXUseVolume = nullptr;

    std::string m_LastErrorText;
    int m_LastErrorCode = 0;
    ManagedSampleBuffers* m_SampleBuffers = nullptr;
    uint64_t m_PausedClockTotal = 0;
    uint64_t m_PausedAt = 0;

    List<AudioSource> m_Sources;
    List<AudioSource> m_PausedSources;
    List<AudioSource> m_ScheduledSources;
    List<AudioListener> m_Listeners;
    List<AudioReverbZone> m_ReverbZones;
    std::map<std::string, int> m_RecordDevices;
};

AudioManager* GetAudioManagerPtr();

template <class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}
