#pragma once

#include "Runtime/Audio/IAudioKit.h"
#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"

#include <memory>
#include <vector>

class AudioClip;
class AudioManager;

// The common base of sources and listeners; adds nothing.
class AudioBehaviour : public Behaviour
{
public:
    static constexpr int kClassID = 180;

    AudioBehaviour(MemLabelId label, int mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // The DSP units of the game object's built-in filters and script filters (made on demand), in
    // component order.
    void CollectFilterDSPs(std::vector<KitDSP*>& out);
    // Releases the built-in filters' units (the system is closing).
    void ReleaseFilterDSPs();
    // Registers the class's answer to a component added to its game object: a filter joins the
    // chain at once (a playing source's, an enabled listener's).
    static void HandleAddedComponents(int classID);

protected:
    ~AudioBehaviour() override = default;
    virtual void HangAddedFilters() {}
};

// Plays a clip (or its game object's script filter when it has none) at its game object's
// position: a main channel and any number of one-shot channels, routed through a private pair
// of groups ("Dry Group", "Wet Group") into one of the manager's four output groups, with the
// game object's filters on the wet group. Distance attenuation comes from CalculateRolloff, which
// the kit asks for in its update (on the main thread). Main thread only.
class AudioSource : public AudioBehaviour
{
public:
    static constexpr int kClassID = 82;

    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    struct OneShot
    {
        KitChannel channel;
        PPtr<AudioClip> clip;
        float volumeScale = 1.0F;
        AudioSource* source = nullptr;
    };

    AudioSource(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int deactivateMode) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Play(double time = 0.0);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop(bool stopOneShots = true);
    void Pause();
    bool IsPlaying() const;
    bool IsPausedByListener() const { return m_Pause; }
    void ForgetChannel(KitChannel channel);
    // The source owning a channel (main or one-shot), or null.
    static AudioSource* FromChannel(KitChannel channel);
    float CalculateRolloff(float distance) const;

    AudioClip* GetClip() const;
    void SetClip(AudioClip* clip);
    void SetScheduledStartTime(double time);
    void SetScheduledEndTime(double time);
    bool HasScheduledStart() const { return m_HasScheduledStart; }
    bool HasScheduledEnd() const { return m_HasScheduledEnd; }
    double GetScheduleTime() const { return m_ScheduleTime; }
    void SetScheduleTime(double time) { m_ScheduleTime = time; }
    void MarkScheduledStart() { m_HasScheduledStart = true; }
    void ShiftSchedule(uint64_t samples);

    float GetTime() const;
    void SetTime(float seconds);
    uint32_t GetTimeSamples() const;
    void SetTimeSamples(uint32_t samples);
    void GetOutputData(float* values, int count, int channel) const;
    void GetSpectrumData(float* values, int count, int channel, int window) const;

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    float GetPan() const { return m_Pan; }
    void SetPan(float pan);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassEffects(bool bypass);
    bool GetBypassListenerEffects() const { return m_BypassListenerEffects; }
    void SetBypassListenerEffects(bool bypass);
    bool GetBypassReverbZones() const { return m_BypassReverbZones; }
    void SetBypassReverbZones(bool bypass);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    bool GetIgnoreListenerPause() const { return m_IgnoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore) { m_IgnoreListenerPause = ignore; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }
    float GetPanLevel() const;
    void SetPanLevel(float level);
    float GetSpread() const;
    void SetSpread(float spread);
    AnimationCurve& GetRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetPanLevelCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }

    KitChannel GetMainChannel() const { return m_Channel; }
    const std::vector<std::unique_ptr<OneShot>>& GetOneShots() const { return m_OneShots; }
    KitChannelGroup* GetDryGroup() const { return m_DryGroup; }
    KitChannelGroup* GetWetGroup() const { return m_WetGroup; }
    KitChannelGroup* GetOutputGroup() const;
    ListNode<AudioSource>& GetNode() { return m_Node; }
    ListNode<AudioSource>& GetScheduleNode() { return m_ScheduleNode; }

    void SetupGroups();
    void ApplyProperties(KitChannel channel, float volumeScale, bool isMain);
    void ApplyFilters();
    void ReleaseGroups();
    bool Update3D(KitChannel channel);
    // The listener pause of the manager in force for this source's channels.
    bool ListenerPausesThis() const;

protected:
    ~AudioSource() override;
    void HangAddedFilters() override;

private:
    void UpdateChannels();
    void SetScheduledTime(double time, bool isEnd);
    void ResolveVelocityUpdateMode();
    void RemoveFilterDSPs();
    void StopMainChannel();
    void UnlinkIfSilent();
    void ApplyToAllChannels(void (AudioSource::*apply)(KitChannel, float, bool));
    void ApplyVolume(KitChannel channel, float scale, bool isMain);
    void ApplyPitch(KitChannel channel, float scale, bool isMain);
    void ApplyDistances(KitChannel channel, float scale, bool isMain);

    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_RolloffCustomCurve;
    int m_Priority = 128;
    float m_DopplerLevel = 1.0F;
    float m_MinDistance = 1.0F;
    float m_MaxDistance = 500.0F;
    float m_Pan = 0.0F;
    float m_Pitch = 1.0F;
    float m_Volume = 1.0F;
    int m_RolloffMode = kRolloffLogarithmic;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    bool m_IgnoreListenerPause = false;
    bool m_IgnoreListenerVolume = false;
    bool m_PlayOnAwake = true;
    PPtr<AudioClip> m_AudioClip;
    std::vector<std::unique_ptr<OneShot>> m_OneShots;
    KitChannel m_Channel;
    bool m_Pause = true;
    bool m_HasScheduledStart = false;
    bool m_HasScheduledEnd = false;
    ListNode<AudioSource> m_Node{this};
    ListNode<AudioSource> m_ScheduleNode{this};
    double m_ScheduleTime = 0.0;
    KitChannelGroup* m_DryGroup = nullptr;
    KitChannelGroup* m_WetGroup = nullptr;
    int m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition = Vector3f(0, 0, 0);
    uint32_t m_StartPosition = 0;
    KitDSP* m_PlayedFilterDSP = nullptr;
    struct AudioCustomFilter* m_PlayedFilter = nullptr;
};
