// VORTA_OWN_UNIT: its file-local helpers (Manager, Kit, Add) share names with the sources beside it.
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace
{
// Bit 0 of a channel's user data tells a one-shot record from a source. Both types are aligned to
// more than one byte, so that bit is zero in a real address and is free to carry the tag.
constexpr uintptr_t kOneShotBit = 1;

// Null both when there is no manager and when it has no system, so callers need a single test
// before using the kit. Code that only reads the pause flag or unlinks a source calls
// GetAudioManagerPtr directly, as it needs no system.
AudioManager* Manager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->HasSystem() ? manager : nullptr;
}

IAudioKit* Kit()
{
    AudioManager* manager = Manager();
    return manager != nullptr ? manager->GetKit() : nullptr;
}

// Turns the curve into a constant. The keys are edited in place through a reference, so the
// curve's cache has to be invalidated by hand.
void SetSingleKey(AnimationCurve& curve, float value)
{
    curve.GetKeysForEditing().clear();
    curve.InvalidateCache();
    curve.AddKey(AnimationCurve::Keyframe(0.0F, value));
}

// One key means a constant, returned without evaluation. Otherwise t is held inside the key range,
// so the end values carry on outward: with keys from 0 to 1, a t of 1.4 is read at 1.
float CurveAt(AnimationCurve& curve, float t)
{
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    const auto range = curve.GetTimeRange();
    return curve.Evaluate(std::clamp(t, range.first, range.second));
}

// The text is passed as an argument to "%s", so a percent sign inside it is not taken as a format.
void SendMessageLikeLog(const char* message, int instanceID)
{
    LogFormatted(kLogModeWarning, __LINE__, instanceID, "%s", message);
}
} // namespace

// The parent is registered first if it is absent, because this class refers to it by ID. The null
// stands where AudioSource passes its factory: AudioBehaviour is not produced by itself.
void AudioBehaviour::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "AudioBehaviour", sizeof(AudioBehaviour), nullptr, true);
}

// The handler casts without a check, so classID must belong to a class derived from
// AudioBehaviour.
void AudioBehaviour::HandleAddedComponents(int classID)
{
    GetMessageDispatchTable().RegisterClassHandler(
        classID, kOnDidAddComponent, [](Object* o, int, MessageData&) { static_cast<AudioBehaviour*>(o)->HangAddedFilters(); },
        kOnDidAddComponent.parameterClass);
}

// Fills out with the filter units of the game object in component order; out is emptied first and
// stays empty without a game object. The call is not a pure read, since it can create a script's
// custom filter on the way.
void AudioBehaviour::CollectFilterDSPs(std::vector<KitDSP*>& out)
{
    out.clear();
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Vorta::Component* component = gameObject->GetComponentAt(i);
        if (auto* filter = ObjectCast<AudioFilter>(component))
        {
            if (KitDSP* dsp = filter->GetDSP())
                out.push_back(dsp);
        }
        else if (auto* behaviour = ObjectCast<MonoBehaviour>(component))
        {
            // Only scripts that implement the filter callback take part in the chain.
            if (behaviour->GetMethod(kAudioFilterRead) == nullptr)
                continue;
            if (IAudio* audio = GetIAudio())
            {
                AudioCustomFilter* custom = behaviour->GetAudioCustomFilter();
                // The custom filter is made once and kept on the behaviour, so later calls find
                // the same one again. Play relies on this when it compares units by pointer.
                if (custom == nullptr)
                {
                    custom = audio->CreateCustomFilter(*behaviour);
                    behaviour->SetAudioCustomFilter(custom);
                }
                if (KitDSP* dsp = audio->GetCustomFilterDSP(custom))
                    out.push_back(dsp);
            }
        }
    }
}

// Covers AudioFilter components only; units that belong to script filters are left alone.
void AudioBehaviour::ReleaseFilterDSPs()
{
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        if (auto* filter = ObjectCast<AudioFilter>(gameObject->GetComponentAt(i)))
            filter->ReleaseDSP();
}

AudioSource::AudioSource(MemLabelId label, int mode) : AudioBehaviour(label, mode)
{
}

AudioSource::~AudioSource()
{
    // A destroyed source stops every channel it owns, so that no channel keeps pointing at it.
    if (IAudioKit* kit = Kit())
    {
        // User data is cleared before the stop, so a FromChannel lookup during or after it yields
        // null and not a source that is being destroyed.
        if (!m_Channel.IsNull())
        {
            kit->SetUserData(m_Channel, nullptr);
            kit->Stop(m_Channel);
        }
        for (const auto& oneShot : m_OneShots)
        {
            kit->SetUserData(oneShot->channel, nullptr);
            kit->Stop(oneShot->channel);
        }
        // Taken off ahead of ReleaseGroups, while the dry group it was played into still exists.
        if (m_PlayedFilterDSP != nullptr)
            kit->RemoveDSP(m_PlayedFilterDSP);
        ReleaseGroups();
    }
    // Outside the kit test on purpose: the custom filter's back pointer has to go even when no kit
    // is left, or it would dangle.
    if (m_PlayedFilter != nullptr)
        m_PlayedFilter->playingSource = nullptr;
    m_Node.RemoveFromList();
    m_ScheduleNode.RemoveFromList();
}

void AudioSource::RegisterClass()
{
    if (Object::FindClassInfo(AudioBehaviour::kClassID) == nullptr)
        AudioBehaviour::RegisterClass();
    Object::RegisterClassType(kClassID, AudioBehaviour::kClassID, "AudioSource", sizeof(AudioSource),
                              ProduceObject<AudioSource>, false);
    ::RegisterTransferFunctions<AudioSource>();
}

void AudioSource::InitializeClass()
{
    HandleAddedComponents(kClassID);
}

// Hands over the callbacks without running them. InitializeClass then adds the handler that reacts
// to new components.
void AudioSource::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

// Runs when a component is added to the object. With no main channel there is nothing to do yet,
// because Play calls ApplyFilters itself.
void AudioSource::HangAddedFilters()
{
    if (!m_Channel.IsNull())
        ApplyFilters();
}

// Each run of bools is followed by Align, so that the next wider field starts on its boundary; a
// bool added to a run must stay ahead of that call. Several stored names differ from the members,
// such as "Pan2D" for m_Pan. The ignore-listener flags are not transferred and so live only at run
// time.
template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    AudioBehaviour::Transfer(transfer);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
}

void AudioSource::CheckConsistency()
{
    AudioBehaviour::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0F, 1.0F);
    m_Priority = std::clamp(m_Priority, 0, 255);
    m_Pitch = std::clamp(m_Pitch, -3.0F, 3.0F);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0F, 5.0F);
    // NaN needs its own test, because a comparison with NaN is false and the value would otherwise
    // pass.
    m_MinDistance = m_MinDistance < 0.0F || std::isnan(m_MinDistance) ? 0.0F : m_MinDistance;
    // Must follow the repair of the minimum it builds on: a stored minimum of 5 with a maximum of
    // 3 ends with a maximum of about 5.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001F);
    // Empty curves get their defaults here, so each of the three has at least one key when CurveAt
    // reads it. The default rolloff falls from 1 to 0 over the normalised distance.
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        m_RolloffCustomCurve.AddKey(AnimationCurve::Keyframe(0.0F, 1.0F));
        m_RolloffCustomCurve.AddKey(AnimationCurve::Keyframe(1.0F, 0.0F));
    }
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        m_PanLevelCustomCurve.AddKey(AnimationCurve::Keyframe(0.0F, 1.0F));
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
        m_SpreadCustomCurve.AddKey(AnimationCurve::Keyframe(0.0F, 0.0F));
    // A single key is a plain constant and is held to 0 to 1, and its time moves to 0. Curves with
    // more keys are left as they are.
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
        if (curve->GetKeyCount() == 1)
            SetSingleKey(*curve, std::clamp(curve->GetKey(0).value, 0.0F, 1.0F));
}

void AudioSource::Reset()
{
    AudioBehaviour::Reset();
    m_Priority = 128;
    m_DopplerLevel = 1.0F;
    m_MinDistance = 1.0F;
    m_MaxDistance = 500.0F;
    m_Pan = 0.0F;
    m_Pitch = 1.0F;
    m_Volume = 1.0F;
    m_RolloffMode = kRolloffLogarithmic;
    m_Loop = m_Mute = false;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_IgnoreListenerPause = false;
    m_PlayOnAwake = true;
    // The curves are only emptied here; the CheckConsistency call below refills them, so their
    // defaults are kept in one place.
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
    {
        curve->GetKeysForEditing().clear();
        curve->InvalidateCache();
    }
    CheckConsistency();
}

void AudioSource::AwakeAfterLoad(int awakeMode)
{
    Vorta::GameObject* gameObject = GetGameObject();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    if (active)
        SetupGroups();
    // Sounds already playing take over the freshly loaded values. One-shots keep the volume scale
    // they were started with.
    if (!m_Channel.IsNull())
        ApplyProperties(m_Channel, 1.0F, true);
    for (const auto& oneShot : m_OneShots)
        ApplyProperties(oneShot->channel, oneShot->volumeScale, false);
    // Gives Update3D a starting point for its velocity. Without it the first difference would be
    // measured from an old position and look like a sudden jump.
    if (active && (awakeMode & 0xD) != 0)
        m_LastPosition = gameObject->GetTransform() != nullptr ? gameObject->GetTransform()->GetPosition() : m_LastPosition;
    AudioBehaviour::AwakeAfterLoad(awakeMode);
}

void AudioSource::AddToManager()
{
    Vorta::GameObject* gameObject = GetGameObject();
    // The IsPlaying test keeps a source that is already sounding from being started over.
    if (m_PlayOnAwake && IsPlayingFlagSet() && !IsPlaying() && gameObject != nullptr && gameObject->IsActive() &&
        GetEnabled())
        Play(0.0);
}

// Stops one-shots as well as the main channel, which also lets Stop unlink the source from the
// manager's lists.
void AudioSource::RemoveFromManager()
{
    Stop(true);
}

void AudioSource::Deactivate(int deactivateMode)
{
    // Mode 1 leaves everything in place, groups included. In other modes the base call runs first,
    // so whatever it does still finds the groups.
    if (deactivateMode == 1)
        return;
    AudioBehaviour::Deactivate(deactivateMode);
    ReleaseGroups();
}

AudioClip* AudioSource::GetClip() const
{
    return m_AudioClip.Deref();
}

// Setting the clip already in use does not interrupt it. A real change stops all sounds, one-shots
// too, before the assignment, because the property methods read GetClip for the main channel and
// would otherwise pair the old sound with the new clip.
void AudioSource::SetClip(AudioClip* clip)
{
    if (PPtr<AudioClip>(clip) == m_AudioClip)
        return;
    Stop(true);
    m_AudioClip = clip;
}

// Play and PlayOneShot use this to decide whether a new channel starts held and which manager list
// the source joins.
bool AudioSource::ListenerPausesThis() const
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->GetPause() && !m_IgnoreListenerPause;
}

AudioSource* AudioSource::FromChannel(KitChannel channel)
{
    IAudioKit* kit = GetAudioKit();
    void* userData = nullptr;
    if (kit == nullptr || channel.IsNull() || kit->GetUserData(channel, &userData) != kKitOk || userData == nullptr)
        return nullptr;
    // The tag bit is tested and masked off before the cast. User data 0x2001 means a one-shot
    // record at 0x2000, whose source is returned; 0x2000 is the source itself.
    const auto bits = reinterpret_cast<uintptr_t>(userData);
    if ((bits & kOneShotBit) != 0)
        return reinterpret_cast<OneShot*>(bits & ~kOneShotBit)->source;
    return static_cast<AudioSource*>(userData);
}

// ---- Routing --------------------------------------------------------------------------------

KitChannelGroup* AudioSource::GetOutputGroup() const
{
    AudioManager* manager = Manager();
    if (manager == nullptr)
        return nullptr;
    // Two flags pick one of four manager groups. For example, bypassing listener effects while
    // obeying the listener volume gives the NoFXUseVolume group.
    if (!m_BypassListenerEffects)
        return m_IgnoreListenerVolume ? manager->GetFXIgnoreVolumeGroup() : manager->GetFXUseVolumeGroup();
    return m_IgnoreListenerVolume ? manager->GetNoFXIgnoreVolumeGroup() : manager->GetNoFXUseVolumeGroup();
}

// Creates the two groups if they are missing and routes them to match the flags. Normally sound
// runs from the dry group through the wet group, where the filters hang, to the output; with
// effects bypassed the dry group goes straight to the output. It can be called repeatedly, so play
// calls and flag setters all use it.
void AudioSource::SetupGroups()
{
    AudioManager* manager = Manager();
    if (manager == nullptr)
        return;
    IAudioKit* kit = manager->GetKit();
    if (m_DryGroup == nullptr)
        manager->CheckKitResult(kit->CreateChannelGroup("Dry Group", &m_DryGroup), "Failed to create the dry group: ");
    if (m_WetGroup == nullptr)
        manager->CheckKitResult(kit->CreateChannelGroup("Wet Group", &m_WetGroup), "Failed to create the wet group: ");
    // A group that was created stays in its field, so a later call retries only the one that
    // failed.
    if (m_DryGroup == nullptr || m_WetGroup == nullptr)
        return;
    KitChannelGroup* output = GetOutputGroup();
    KitChannelGroup* parent = nullptr;
    kit->GetParentGroup(m_DryGroup, &parent);
    if (m_BypassEffects)
    {
        if (parent != output)
            manager->CheckKitResult(kit->AddGroup(output, m_DryGroup), "Failed to route the dry group: ");
        // Cuts the wet group off from the output while its filters stay attached for when the
        // bypass ends.
        KitDSP* head = nullptr;
        if (kit->GetDSPHead(m_WetGroup, &head) == kKitOk && head != nullptr)
            kit->DisconnectOutputs(head);
    }
    else
    {
        if (parent != m_WetGroup)
            manager->CheckKitResult(kit->AddGroup(m_WetGroup, m_DryGroup), "Failed to route the dry group: ");
        // Added without a look at its current parent, since an earlier bypass may have cut the wet
        // group's outputs.
        manager->CheckKitResult(kit->AddGroup(output, m_WetGroup), "Failed to route the wet group: ");
    }
    // Reverb zones are bypassed per channel and not by routing, so the send has to be set on every
    // channel the source owns.
    const int send = m_BypassReverbZones ? -10000 : 0;
    if (!m_Channel.IsNull())
        kit->SetReverbSend(m_Channel, send);
    for (const auto& oneShot : m_OneShots)
        kit->SetReverbSend(oneShot->channel, send);
}

void AudioSource::ReleaseGroups()
{
    IAudioKit* kit = Kit();
    if (kit != nullptr)
    {
        if (m_DryGroup != nullptr)
            kit->ReleaseGroup(m_DryGroup);
        if (m_WetGroup != nullptr)
            kit->ReleaseGroup(m_WetGroup);
    }
    // Cleared even without a kit, so no stale group is used and SetupGroups starts from null next
    // time.
    m_DryGroup = m_WetGroup = nullptr;
}

// Hangs the filter units on the wet group. It needs SetupGroups to have run, and does nothing
// without a wet group.
void AudioSource::ApplyFilters()
{
    AudioManager* manager = Manager();
    if (manager == nullptr || m_WetGroup == nullptr)
        return;
    std::vector<KitDSP*> units;
    CollectFilterDSPs(units);
    for (KitDSP* dsp : units)
    {
        // The played custom filter generates the sound in the dry group, so it must not also
        // process it in the wet group.
        if (dsp == m_PlayedFilterDSP)
            continue;
        // Removing first means that a repeated call does not add the same unit twice.
        manager->GetKit()->RemoveDSP(dsp);
        manager->CheckKitResult(manager->GetKit()->AddDSP(m_WetGroup, dsp), "Failed to add a filter to the source: ");
    }
}

// Detaches the units without releasing them, so the next play can hang the same ones again.
void AudioSource::RemoveFilterDSPs()
{
    AudioManager* manager = Manager();
    if (manager == nullptr)
        return;
    std::vector<KitDSP*> units;
    CollectFilterDSPs(units);
    for (KitDSP* dsp : units)
        manager->GetKit()->RemoveDSP(dsp);
}

// ---- Channel properties ---------------------------------------------------------------------

void AudioSource::ApplyProperties(KitChannel channel, float volumeScale, bool isMain)
{
    IAudioKit* kit = Kit();
    if (kit == nullptr || channel.IsNull())
        return;
    kit->Set3DConeSettings(channel, 360.0F, 360.0F, 1.0F);
    // Refreshes the routing and also sets the reverb send. The channel must already be stored in
    // m_Channel or m_OneShots for the send to reach it.
    SetupGroups();
    kit->Set3DDopplerLevel(channel, m_DopplerLevel);
    ApplyPitch(channel, volumeScale, isMain);
    kit->SetPriority(channel, m_Priority);
    ApplyDistances(channel, volumeScale, isMain);
    kit->SetPan(channel, m_Pan);
    ApplyVolume(channel, volumeScale, isMain);
    // The current mode is read and changed in place, so unrelated bits survive. Both loop bits are
    // cleared and exactly one is set; one-shots do not loop.
    uint32_t mode = 0;
    kit->GetMode(channel, &mode);
    mode &= ~(kKitLoopNormal | kKitLoopOff);
    mode |= isMain && m_Loop ? kKitLoopNormal : kKitLoopOff;
    // With no clip here, as for one-shots and custom filters, the 2D or 3D bit the channel was
    // created with is kept.
    AudioClip* clip = isMain ? GetClip() : nullptr;
    if (clip != nullptr)
        mode = (mode & ~(kKit2D | kKit3D)) | (clip->Is3D() ? kKit3D : kKit2D);
    kit->SetMode(channel, mode);
    kit->SetMute(channel, m_Mute);
}

void AudioSource::ApplyVolume(KitChannel channel, float scale, bool)
{
    if (IAudioKit* kit = Kit())
        kit->SetVolume(channel, m_Volume * scale);
}

// Pitch multiplies the default rate of the sound on the channel: 1.5 times 44100 gives 66150. A
// main channel without a clip plays a custom filter and is skipped. If the sound or its rate
// cannot be read, the channel keeps its frequency.
void AudioSource::ApplyPitch(KitChannel channel, float, bool isMain)
{
    IAudioKit* kit = Kit();
    if (kit == nullptr || (isMain && GetClip() == nullptr))
        return;
    KitSound* sound = nullptr;
    float frequency = 0.0F;
    if (kit->GetCurrentSound(channel, &sound) == kKitOk && sound != nullptr &&
        kit->GetSoundDefaultFrequency(sound, &frequency) == kKitOk)
        kit->SetFrequency(channel, m_Pitch * frequency);
}

void AudioSource::ApplyDistances(KitChannel channel, float, bool)
{
    if (IAudioKit* kit = Kit())
        kit->Set3DMinMaxDistance(channel, m_MinDistance, m_MaxDistance);
}

// The main channel has no scale of its own and gets 1; each one-shot gets the scale stored with
// it.
void AudioSource::ApplyToAllChannels(void (AudioSource::*apply)(KitChannel, float, bool))
{
    if (!m_Channel.IsNull())
        (this->*apply)(m_Channel, 1.0F, true);
    for (const auto& oneShot : m_OneShots)
        (this->*apply)(oneShot->channel, oneShot->volumeScale, false);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0F, 1.0F);
    ApplyToAllChannels(&AudioSource::ApplyVolume);
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        VORTA_WARNING("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!");
        return;
    }
    // Tested separately because std::clamp lets NaN through, and it would then reach the channel
    // frequency.
    if (std::isnan(pitch))
    {
        VORTA_WARNING("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!");
        return;
    }
    AudioClip* clip = GetClip();
    // A queued data clip gets no negative pitch, so -1 becomes 0.
    if (clip != nullptr && clip->IsQueuedDataClip())
        pitch = std::clamp(pitch, 0.0F, 3.0F);
    m_Pitch = pitch;
    ApplyToAllChannels(&AudioSource::ApplyPitch);
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 255);
    if (IAudioKit* kit = Kit())
    {
        if (!m_Channel.IsNull())
            kit->SetPriority(m_Channel, m_Priority);
        for (const auto& oneShot : m_OneShots)
            kit->SetPriority(oneShot->channel, m_Priority);
    }
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0F, 5.0F);
    if (IAudioKit* kit = Kit())
    {
        if (!m_Channel.IsNull())
            kit->Set3DDopplerLevel(m_Channel, m_DopplerLevel);
        for (const auto& oneShot : m_OneShots)
            kit->Set3DDopplerLevel(oneShot->channel, m_DopplerLevel);
    }
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::isnan(distance) || distance < 0.0F ? 0.0F : distance;
    ApplyToAllChannels(&AudioSource::ApplyDistances);
}

void AudioSource::SetMaxDistance(float distance)
{
    // A request below the minimum is lifted to it: 3 with a minimum of 5 stores 5.
    m_MaxDistance = std::max(distance, m_MinDistance);
    ApplyToAllChannels(&AudioSource::ApplyDistances);
}

void AudioSource::SetPan(float pan)
{
    m_Pan = std::clamp(pan, -1.0F, 1.0F);
    if (IAudioKit* kit = Kit())
    {
        if (!m_Channel.IsNull())
            kit->SetPan(m_Channel, m_Pan);
        for (const auto& oneShot : m_OneShots)
            kit->SetPan(oneShot->channel, m_Pan);
    }
}

// Applies to the main channel only, since one-shots are kept at loop off by ApplyProperties.
void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    IAudioKit* kit = Kit();
    if (kit == nullptr || m_Channel.IsNull())
        return;
    uint32_t mode = 0;
    kit->GetMode(m_Channel, &mode);
    kit->SetMode(m_Channel, (mode & ~(kKitLoopNormal | kKitLoopOff)) | (loop ? kKitLoopNormal : kKitLoopOff));
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    if (IAudioKit* kit = Kit())
    {
        if (!m_Channel.IsNull())
            kit->SetMute(m_Channel, mute);
        for (const auto& oneShot : m_OneShots)
            kit->SetMute(oneShot->channel, mute);
    }
}

// Can be switched during playback: channels stay in the dry group and SetupGroups reroutes that
// group beneath them.
void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    SetupGroups();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    SetupGroups();
}

void AudioSource::SetBypassReverbZones(bool bypass)
{
    m_BypassReverbZones = bypass;
    SetupGroups();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    if (ignore == m_IgnoreListenerVolume)
        return;
    m_IgnoreListenerVolume = ignore;
    SetupGroups();
}

// Reads the first key only, so for a curve with several keys this is the value at its start.
float AudioSource::GetPanLevel() const
{
    return m_PanLevelCustomCurve.GetKeyCount() > 0 ? m_PanLevelCustomCurve.GetKey(0).value : 1.0F;
}

// Replaces the whole curve, so a distance curve set before is lost. A playing channel picks the
// value up at its next Update3D.
void AudioSource::SetPanLevel(float level)
{
    SetSingleKey(m_PanLevelCustomCurve, std::clamp(level, 0.0F, 1.0F));
}

float AudioSource::GetSpread() const
{
    return m_SpreadCustomCurve.GetKeyCount() > 0 ? m_SpreadCustomCurve.GetKey(0).value * 360.0F : 0.0F;
}

// The curve stores spread as a fraction of a full circle: 90 degrees is kept as 0.25, and
// GetSpread multiplies it back.
void AudioSource::SetSpread(float spread)
{
    SetSingleKey(m_SpreadCustomCurve, std::clamp(spread, 0.0F, 360.0F) / 360.0F);
}

// ---- Play, stop, pause ----------------------------------------------------------------------

void AudioSource::StopMainChannel()
{
    // The schedule flags and the handle are reset even without a kit, so a null m_Channel reliably
    // means that there is no main sound. The source stays in its list, and callers that are done
    // with it follow up with UnlinkIfSilent.
    m_HasScheduledStart = m_HasScheduledEnd = false;
    if (IAudioKit* kit = Kit(); kit != nullptr && !m_Channel.IsNull())
    {
        kit->SetUserData(m_Channel, nullptr);
        kit->Stop(m_Channel);
    }
    m_Channel = KitChannel();
}

// Takes the source off the manager's lists once neither a main channel nor a one-shot is left.
// Call it after the channel fields have been updated, because they are what it tests.
void AudioSource::UnlinkIfSilent()
{
    if (!m_OneShots.empty() || !m_Channel.IsNull())
        return;
    RemoveFilterDSPs();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
    else
    {
        // With no manager to do it, the nodes unlink themselves.
        m_Node.RemoveFromList();
        m_ScheduleNode.RemoveFromList();
    }
}

// Resumes a paused main channel, or else cuts off a running one and starts a new one. A new
// channel is stored, routed, given its properties and position, and scheduled before SetPaused
// lets it run.
void AudioSource::Play(double time)
{
    AudioManager* manager = Manager();
    if (manager == nullptr || manager->GetDisableAudio())
        return;
    IAudioKit* kit = manager->GetKit();
    Vorta::GameObject* gameObject = GetGameObject();
    if (!GetEnabled() || gameObject == nullptr || !gameObject->IsActive())
    {
        SendMessageLikeLog("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    AudioClip* clip = GetClip();
    // Returns before the current channel is touched, so a sound in progress carries on.
    if (clip != nullptr && !clip->IsReadyToPlay())
        return;
    if (!m_Channel.IsNull())
    {
        kit->SetChannelGroup(m_Channel, m_DryGroup);
        bool paused = false;
        if (kit->GetPaused(m_Channel, &paused) == kKitOk && paused)
        {
            ApplyProperties(m_Channel, 1.0F, true);
            m_Pause = false;
            const bool hold = ListenerPausesThis();
            kit->SetPaused(m_Channel, hold);
            // The source leaves its present list before joining the one that matches the hold, as
            // the same node serves both.
            manager->RemoveSource(*this);
            if (hold)
                manager->AddPausedSource(*this);
            else
                manager->AddActiveSource(*this);
            return;
        }
        StopMainChannel();
    }
    KitChannel channel;
    if (clip != nullptr)
        channel = clip->CreateChannel(this);
    else
    {
        // Without a clip, a script's custom filter can be the sound source. It has to own the
        // first collected unit, so an AudioFilter component ahead of the script ends in the
        // warning below.
        std::vector<KitDSP*> units;
        CollectFilterDSPs(units);
        Vorta::GameObject* owner = GetGameObject();
        AudioCustomFilter* custom = nullptr;
        if (!units.empty() && owner != nullptr)
            for (size_t i = 0; i < owner->GetComponentCount() && custom == nullptr; ++i)
                if (auto* behaviour = ObjectCast<MonoBehaviour>(owner->GetComponentAt(i)))
                    if (behaviour->GetAudioCustomFilter() != nullptr &&
                        GetIAudio()->GetCustomFilterDSPIfAny(behaviour->GetAudioCustomFilter()) == units.front())
                        custom = behaviour->GetAudioCustomFilter();
        if (custom == nullptr)
        {
            VORTA_WARNING("Only custom filters can be played. Please add a custom filter or an audioclip to the "
                          "audiosource (%s).",
                          owner != nullptr ? owner->GetName() : "");
            return;
        }
        // Filter and source now point at each other; Stop and the destructor undo the link.
        custom->playingSource = this;
        m_PlayedFilter = custom;
        m_PlayedFilterDSP = units.front();
        // The unit may still hang on a group as an effect, so it is detached before being played
        // as a generator.
        kit->RemoveDSP(m_PlayedFilterDSP);
        if (manager->CheckKitResult(kit->PlayDSP(m_PlayedFilterDSP, m_DryGroup, true, &channel),
                                    "Failed to play the custom filter: "))
        {
            // There is no clip for ApplyProperties to take the mode from, so the channel is made
            // 3D here.
            uint32_t mode = 0;
            kit->GetMode(channel, &mode);
            kit->SetMode(channel, (mode & ~kKit2D) | kKit3D);
        }
    }
    if (channel.IsNull())
        return;
    // Stored before ApplyProperties, whose SetupGroups call sets the reverb send through
    // m_Channel.
    m_Channel = channel;
    kit->SetChannelGroup(channel, m_DryGroup);
    ApplyFilters();
    kit->SetUserData(channel, this);
    ApplyProperties(channel, 1.0F, true);
    // Places the channel before it is released, so it does not start at a default position.
    Update3D(channel);
    // Honours a start point set through SetTime or SetTimeSamples before playing.
    kit->SetPosition(channel, m_StartPosition, kKitPCM);
    manager->ScheduleSource(*this, time);
    m_Pause = false;
    const bool hold = ListenerPausesThis();
    kit->SetPaused(channel, hold);
    m_Node.RemoveFromList();
    if (hold)
        manager->AddPausedSource(*this);
    else
        manager->AddActiveSource(*this);
}

// Gives each call its own channel, so one-shots overlap one another and leave the main channel
// alone. The source owns the record until the sound ends or is stopped.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = Manager();
    if (manager == nullptr || manager->GetDisableAudio())
        return;
    IAudioKit* kit = manager->GetKit();
    Vorta::GameObject* gameObject = GetGameObject();
    if (!GetEnabled() || gameObject == nullptr || !gameObject->IsActive())
    {
        SendMessageLikeLog("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    auto oneShot = std::make_unique<OneShot>();
    oneShot->clip = &clip;
    oneShot->volumeScale = volumeScale;
    oneShot->source = this;
    oneShot->channel = clip.CreateChannel(this);
    ApplyFilters();
    // Returning drops the record, so a failed channel leaves nothing in m_OneShots.
    if (oneShot->channel.IsNull())
        return;
    // Handle and scale are copied out because the record pointer is null after the move into
    // m_OneShots.
    const KitChannel channel = oneShot->channel;
    // The tagged pointer stays valid when the vector grows or erases, since only the unique_ptr
    // elements move and not the heap records they own.
    kit->SetUserData(channel, reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(oneShot.get()) | kOneShotBit));
    kit->SetChannelGroup(channel, m_DryGroup);
    Transform* transform = gameObject->GetTransform();
    kit->Set3DAttributes(channel, transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    const float scale = oneShot->volumeScale;
    // Added before ApplyProperties so that SetupGroups finds the channel and sets its reverb send.
    m_OneShots.push_back(std::move(oneShot));
    ApplyProperties(channel, scale, false);
    const bool hold = ListenerPausesThis();
    kit->SetPaused(channel, hold);
    // The main channel or an earlier one-shot may already have linked the source, in which case it
    // stays where it is.
    if (!m_Node.IsInList())
    {
        if (hold)
            manager->AddPausedSource(*this);
        else
            manager->AddActiveSource(*this);
    }
}

// With stopOneShots false, running one-shots play on and keep the source in the manager's list,
// because UnlinkIfSilent then finds them.
void AudioSource::Stop(bool stopOneShots)
{
    StopMainChannel();
    IAudioKit* kit = Kit();
    if (stopOneShots)
    {
        for (const auto& oneShot : m_OneShots)
            if (kit != nullptr)
            {
                kit->SetUserData(oneShot->channel, nullptr);
                kit->Stop(oneShot->channel);
            }
        m_OneShots.clear();
    }
    // Detaches the played unit and drops both halves of the link made in Play, so the filter no
    // longer names this source.
    if (m_PlayedFilterDSP != nullptr && kit != nullptr)
        kit->RemoveDSP(m_PlayedFilterDSP);
    if (m_PlayedFilter != nullptr)
        m_PlayedFilter->playingSource = nullptr;
    m_PlayedFilter = nullptr;
    m_PlayedFilterDSP = nullptr;
    UnlinkIfSilent();
}

// Drops one channel, whether main or one-shot. A channel the source does not own changes nothing
// in its records.
void AudioSource::ForgetChannel(KitChannel channel)
{
    if (channel == m_Channel)
        StopMainChannel();
    else
    {
        IAudioKit* kit = Kit();
        auto found = std::find_if(m_OneShots.begin(), m_OneShots.end(),
                                  [&](const auto& oneShot) { return oneShot->channel == channel; });
        if (found != m_OneShots.end())
        {
            if (kit != nullptr)
            {
                kit->SetUserData(channel, nullptr);
                kit->Stop(channel);
            }
            m_OneShots.erase(found);
        }
    }
    UnlinkIfSilent();
}

// Holds the main channel only; one-shots play on. The flag is set even without a channel, and it
// tells IsPlaying this pause from a listener pause.
void AudioSource::Pause()
{
    m_Pause = true;
    if (IAudioKit* kit = Kit(); kit != nullptr && !m_Channel.IsNull())
        kit->SetPaused(m_Channel, true);
}

bool AudioSource::IsPlaying() const
{
    IAudioKit* kit = Kit();
    bool paused = false;
    if (kit == nullptr || m_Channel.IsNull() || kit->GetPaused(m_Channel, &paused) != kKitOk)
        return false;
    // A live channel held only by the listener counts as playing. A channel that has ended is
    // caught above, once GetPaused fails on its handle.
    if (!m_Pause)
        return true;
    bool playing = false;
    return kit->IsPlaying(m_Channel, &playing) == kKitOk && playing && !paused;
}

void AudioSource::SetScheduledTime(double time, bool isEnd)
{
    AudioManager* manager = Manager();
    if (manager == nullptr || m_Channel.IsNull())
        return;
    (isEnd ? m_HasScheduledEnd : m_HasScheduledStart) = true;
    // The kit sets both ends together, so the present pair is read first and only the requested
    // end is replaced. At 48000 Hz, a time of 2.5 with 9600 paused samples gives 120000 + 9600 =
    // 129600.
    uint64_t start = 0, end = 0;
    manager->GetKit()->GetDelay(m_Channel, &start, &end);
    // DSP times leave out the listener pauses; the mixer clock counts them.
    const uint64_t clock =
        static_cast<uint64_t>(std::floor(time * manager->GetOutputSampleRate())) + manager->GetPausedClockTotal();
    manager->GetKit()->SetDelay(m_Channel, isEnd ? start : clock, isEnd ? clock : end);
}

void AudioSource::SetScheduledStartTime(double time)
{
    SetScheduledTime(time, false);
}

void AudioSource::SetScheduledEndTime(double time)
{
    SetScheduledTime(time, true);
}

// Moves only the ends that were scheduled and are non-zero, as zero means that no time is set. A
// scheduled start of 129600 shifted by 4800 becomes 134400.
void AudioSource::ShiftSchedule(uint64_t samples)
{
    IAudioKit* kit = Kit();
    if (kit == nullptr || m_Channel.IsNull())
        return;
    uint64_t start = 0, end = 0;
    kit->GetDelay(m_Channel, &start, &end);
    kit->SetDelay(m_Channel, m_HasScheduledStart && start != 0 ? start + samples : start,
                  m_HasScheduledEnd && end != 0 ? end + samples : end);
}

float AudioSource::GetTime() const
{
    IAudioKit* kit = Kit();
    uint64_t ms = 0;
    if (kit != nullptr && !m_Channel.IsNull() && kit->GetPosition(m_Channel, &ms, kKitMilliseconds) == kKitOk)
        return static_cast<float>(ms) / 1000.0F;
    // Without a readable channel, the stored start point is converted instead: 22050 samples at
    // 44100 Hz is 0.5 seconds. The frequency test avoids a division by zero.
    AudioClip* clip = GetClip();
    return clip != nullptr && clip->GetFrequency() > 0 ? static_cast<float>(m_StartPosition) / clip->GetFrequency() : 0.0F;
}

void AudioSource::SetTime(float seconds)
{
    IAudioKit* kit = Kit();
    if (kit != nullptr && !m_Channel.IsNull())
        kit->SetPosition(m_Channel, static_cast<uint64_t>(std::max(seconds, 0.0F) * 1000.0F), kKitMilliseconds);
    AudioClip* clip = GetClip();
    // Remembered in samples for the next Play. Negative times count as 0, and without a clip there
    // is no rate to convert with, so the start point becomes 0.
    m_StartPosition = clip != nullptr ? static_cast<uint32_t>(std::max(seconds, 0.0F) * clip->GetFrequency()) : 0;
}

uint32_t AudioSource::GetTimeSamples() const
{
    IAudioKit* kit = Kit();
    uint64_t frames = 0;
    if (kit != nullptr && !m_Channel.IsNull() && kit->GetPosition(m_Channel, &frames, kKitPCM) == kKitOk)
        return static_cast<uint32_t>(frames);
    return m_StartPosition;
}

// Moves the current sound and also sets where the next Play begins.
void AudioSource::SetTimeSamples(uint32_t samples)
{
    if (IAudioKit* kit = Kit(); kit != nullptr && !m_Channel.IsNull())
        kit->SetPosition(m_Channel, samples, kKitPCM);
    m_StartPosition = samples;
}

// Leaves values untouched when there is no main channel, so the caller should initialise the
// buffer.
void AudioSource::GetOutputData(float* values, int count, int channel) const
{
    if (IAudioKit* kit = Kit(); kit != nullptr && !m_Channel.IsNull())
        kit->GetWaveData(m_Channel, values, count, channel);
}

void AudioSource::GetSpectrumData(float* values, int count, int channel, int window) const
{
    if (IAudioKit* kit = Kit(); kit != nullptr && !m_Channel.IsNull())
        kit->GetSpectrum(m_Channel, values, count, channel, window);
}

// ---- Per-frame 3-D ---------------------------------------------------------------------------

void AudioSource::ResolveVelocityUpdateMode()
{
    // Zero means not decided yet, so the lookup is repeated until it gives a mode, which is then
    // kept. Mode 2 works in Update and mode 1 in FixedUpdate, so the channels are not moved in
    // both.
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::FindVelocityUpdateMode(GetGameObject());
}

void AudioSource::Update()
{
    ResolveVelocityUpdateMode();
    if (m_VelocityUpdateMode == 2)
        UpdateChannels();
}

void AudioSource::FixedUpdate()
{
    ResolveVelocityUpdateMode();
    if (m_VelocityUpdateMode == 1)
        UpdateChannels();
}

void AudioSource::UpdateChannels()
{
    IAudioKit* kit = Kit();
    Vorta::GameObject* gameObject = GetGameObject();
    if (kit == nullptr || !GetEnabled() || gameObject == nullptr || !gameObject->IsActive())
        return;
    // The index advances only when an entry is kept, because erase shifts the next one into the
    // same slot.
    for (size_t i = 0; i < m_OneShots.size();)
    {
        bool playing = true;
        const int result = kit->IsPlaying(m_OneShots[i]->channel, &playing);
        // Only an invalid handle proves that the channel is gone. Any other error counts as still
        // playing, so a passing failure does not cut the sound off.
        if (result != kKitOk && result != kKitInvalidHandle)
            playing = true;
        if (result == kKitInvalidHandle)
            playing = false;
        if (playing && Update3D(m_OneShots[i]->channel))
        {
            ++i;
            continue;
        }
        kit->SetUserData(m_OneShots[i]->channel, nullptr);
        kit->Stop(m_OneShots[i]->channel);
        m_OneShots.erase(m_OneShots.begin() + static_cast<ptrdiff_t>(i));
    }
    if (!m_Channel.IsNull())
    {
        bool paused = false;
        // The kit has ended the sound, so there is nothing to stop and only the handle and
        // schedule flags are reset. A paused channel is kept but not moved.
        if (kit->GetPaused(m_Channel, &paused) == kKitInvalidHandle)
        {
            m_HasScheduledStart = m_HasScheduledEnd = false;
            m_Channel = KitChannel();
        }
        else if (!paused)
            Update3D(m_Channel);
    }
    UnlinkIfSilent();
}

// Returns false when the channel or the transform is gone, which makes UpdateChannels drop a
// one-shot.
bool AudioSource::Update3D(KitChannel channel)
{
    IAudioKit* kit = Kit();
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (kit == nullptr || channel.IsNull() || transform == nullptr)
        return false;
    const Vector3f position = transform->GetPosition();
    Vector3f velocity(0, 0, 0);
    auto* body = static_cast<Rigidbody*>(gameObject->FindComponentDerived(54));
    // The physics velocity is preferred. Otherwise it comes from the movement since the last
    // update: 0.5 units with an inverse delta of 50 gives 25 units per second. Without a time
    // manager it stays zero.
    if (body != nullptr && GetIPhysics() != nullptr)
        velocity = GetIPhysics()->GetRigidbodyVelocity(*body);
    else if (TimeManager* time = GetTimeManagerPtr())
        velocity = (position - m_LastPosition) * time->GetActiveTimeHolder().m_InvDeltaTime;
    if (kit->Set3DAttributes(channel, position, velocity) == kKitInvalidHandle)
        return false;
    AudioManager* manager = GetAudioManagerPtr();
    if (AudioListener* listener = manager != nullptr ? manager->GetFirstListener() : nullptr)
    {
        const Vector3f d = position - listener->GetLastPosition();
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Curves are read over distance as a share of the maximum: 250 of 500 gives 0.5. Beyond
        // the maximum t exceeds 1, and CurveAt holds it at the last key.
        const float t = m_MaxDistance > 0.0F ? distance / m_MaxDistance : 0.0F;
        kit->Set3DPanLevel(channel, CurveAt(m_PanLevelCustomCurve, t));
        if (GetClip() != nullptr)
            kit->Set3DSpread(channel, CurveAt(m_SpreadCustomCurve, t) * 360.0F);
        if (auto* lowPass = static_cast<AudioLowPassFilter*>(gameObject->FindComponentDerived(AudioLowPassFilter::kClassID)))
            if (lowPass->GetLowpassLevelCustomCurve().GetKeyCount() > 1)
                lowPass->SetCutoffFromDistance(22000.0F - 21990.0F * CurveAt(lowPass->GetLowpassLevelCustomCurve(), t));
    }
    m_LastPosition = position;
    return true;
}

float AudioSource::CalculateRolloff(float distance) const
{
    float gain = 1.0F;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
    {
        float d = distance;
        AudioManager* manager = GetAudioManagerPtr();
        const float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0F;
        // The scale stretches only the part beyond the minimum distance. With a minimum of 1, a
        // distance of 5 and a scale of 2, d is 1 + 4 * 2 = 9 and the gain about 0.11.
        if (distance > m_MinDistance && scale != 1.0F)
            d = m_MinDistance + (distance - m_MinDistance) * scale;
        // The lower bound on d avoids a division by zero. Inside the minimum distance the quotient
        // exceeds 1, and the final clamp brings it back to 1.
        gain = m_MinDistance / std::max(d, 0.000001F);
        break;
    }
    case kRolloffLinear:
    {
        const float range = m_MaxDistance - m_MinDistance;
        // With a minimum of 10 and a maximum of 110, a distance of 60 gives 50 / 100 = 0.5. An
        // empty range gives full gain instead of a division by zero.
        gain = range <= 0.0F ? 1.0F : (m_MaxDistance - distance) / range;
        break;
    }
    case kRolloffCustom:
        // The cast is needed because CurveAt takes a non-const curve while this method is const.
        gain = m_MaxDistance > 0.0F ? CurveAt(const_cast<AnimationCurve&>(m_RolloffCustomCurve), distance / m_MaxDistance)
                                    : 1.0F;
        break;
    default:
        break;
    }
    // Linear gain turns negative past the maximum distance and is cut to 0 here. An unknown
    // rolloff mode keeps the initial gain of 1.
    return std::clamp(gain, 0.0F, 1.0F);
}
