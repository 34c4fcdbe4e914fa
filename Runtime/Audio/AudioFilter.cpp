// VORTA_OWN_UNIT: its file-local helpers (Manager, Kit, Add) share names with the sources beside it.
#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Returns null when there is no audio manager or its system is not up, so callers in this file
// test the result before they touch a unit. It is looked up anew on each call rather than kept,
// because the system can be absent at one call and present at the next.
IAudioKit* Kit()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->HasSystem() ? manager->GetKit() : nullptr;
}

// Registers T as a child of AudioFilter. The base goes first, and AudioFilter::RegisterClass does
// the same for Behaviour, so the filters can be registered in any order. T::kClassID is the
// constant T declares itself; a filter that forgot its own would pick up the base's 181 and be
// registered under the wrong id.
template <class T>
void RegisterFilter(const char* name)
{
    if (Object::FindClassInfo(AudioFilter::kClassID) == nullptr)
        AudioFilter::RegisterClass();
    Object::RegisterClassType(T::kClassID, AudioFilter::kClassID, name, sizeof(T), ProduceObject<T>, false);
    ::RegisterTransferFunctions<T>();
}
} // namespace

// ---- Base -----------------------------------------------------------------------------------

void AudioFilter::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    // The base is passed with a null producer, where the concrete filters pass ProduceObject<T>:
    // only the derived classes are meant to be created.
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "AudioFilter", sizeof(AudioFilter), nullptr, true);
}

// The unit belongs to the filter, so it goes with it.
AudioFilter::~AudioFilter()
{
    ReleaseDSP();
}

// Creates the unit on first use and returns the same one afterwards. Null means that the type is
// kNoUnit, that the audio system is not up, or that the kit refused; the last two are tried again
// on the next call.
KitDSP* AudioFilter::GetDSP()
{
    if (m_DSP != nullptr || m_DSPType == kNoUnit)
        return m_DSP;
    IAudioKit* kit = Kit();
    if (kit == nullptr)
        return nullptr;
    if (kit->CreateDSPByType(m_DSPType, &m_DSP) != kKitOk)
    {
        // The kit gets the address of the member itself, so a failure must reset it, or the test
        // at the top would return whatever was left there.
        m_DSP = nullptr;
        return nullptr;
    }
    // A unit can be asked for while the filter is disabled. It then starts bypassed and stays so
    // until AddToManager.
    kit->SetBypass(m_DSP, !GetEnabled());
    // Sends the fields that were set while there was no unit. This works only after m_DSP is
    // filled in, since SetParameter drops values without a unit.
    UpdateParameters();
    return m_DSP;
}

// Can be called repeatedly. Without a kit there is nothing to release the unit through, so only
// the pointer is dropped; a later GetDSP makes a fresh unit.
void AudioFilter::ReleaseDSP()
{
    IAudioKit* kit = Kit();
    if (m_DSP != nullptr && kit != nullptr)
        kit->ReleaseDSP(m_DSP);
    m_DSP = nullptr;
}

void AudioFilter::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // Loading writes the fields directly, so a unit that already exists has to be given the new
    // values here. Without one this does nothing, and GetDSP sends them later.
    UpdateParameters();
}

// Makes sure the unit exists, brings it up to date and lets the sound through it.
void AudioFilter::AddToManager()
{
    GetDSP();
    // GetDSP sends the parameters only when it creates the unit. One kept from an earlier enable
    // may be behind the fields, as Reset, for example, writes them without sending.
    UpdateParameters();
    if (IAudioKit* kit = Kit(); kit != nullptr && m_DSP != nullptr)
        kit->SetBypass(m_DSP, false);
}

// Only bypasses the unit and keeps it, so enabling the filter again needs no new one. The release
// is left to ReleaseDSP and the destructor.
void AudioFilter::RemoveFromManager()
{
    if (IAudioKit* kit = Kit(); kit != nullptr && m_DSP != nullptr)
        kit->SetBypass(m_DSP, true);
}

// Goes straight to m_DSP and never through GetDSP: GetDSP calls UpdateParameters, which ends up
// here, and setting a value should not create a unit. A value dropped for want of a unit is not
// lost, because the field still holds it.
void AudioFilter::SetParameter(int index, float value)
{
    if (IAudioKit* kit = Kit(); kit != nullptr && m_DSP != nullptr)
        kit->SetParameter(m_DSP, index, value);
}

// Tested before the value is stored, because std::clamp in CheckConsistency cannot be relied on to
// turn a NaN into one of its bounds. It checks finiteness only; ranges are the caller's concern.
bool AudioFilter::AcceptValue(float value, const char* property) const
{
    if (std::isfinite(value))
        return true;
    LogFormatted(kLogModeWarning, __LINE__, GetInstanceID(), "Attempt to set %s of %s to a value that is not finite ignored!",
                 property, GetClassName());
    return false;
}

// ---- Low-pass ---------------------------------------------------------------------------------

void AudioLowPassFilter::RegisterClass()
{
    RegisterFilter<AudioLowPassFilter>("AudioLowPassFilter");
}
void AudioLowPassFilter::EnrolClass()
{
    // Hands RegisterClass over as a callback and leaves the other three empty; nothing is
    // registered at this point. The other filters do the same.
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}
void AudioLowPassFilter::Reset()
{
    AudioFilter::Reset();
    m_CutoffFrequency = 5000.0F;
    m_LowpassResonanceQ = 1.0F;
    // The keys are cleared behind the curve's back, so its cache has to be invalidated as well.
    // The empty curve is given a key again by CheckConsistency.
    m_LowpassLevelCustomCurve.GetKeysForEditing().clear();
    m_LowpassLevelCustomCurve.InvalidateCache();
}
void AudioLowPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0F, 22000.0F);
    m_LowpassResonanceQ = std::clamp(m_LowpassResonanceQ, 1.0F, 10.0F);
    // An empty curve gets one key at time 0 that stands for the plain cutoff: 5000 Hz gives 1 -
    // 5000 / 22000, about 0.773, and 22000 Hz gives 0. It must follow the clamp of the cutoff,
    // which keeps the key's value between 0 and 1.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(AnimationCurve::Keyframe(0.0F, 1.0F - m_CutoffFrequency / 22000.0F));
}
// The curve is not sent; the unit takes only the cutoff and the resonance.
void AudioLowPassFilter::UpdateParameters()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_LowpassResonanceQ);
}
// Like the other plain setters here, it refuses only non-finite values and stores the rest as
// given; the range is applied in CheckConsistency.
void AudioLowPassFilter::SetCutoffFrequency(float value)
{
    if (!AcceptValue(value, "cutoffFrequency"))
        return;
    m_CutoffFrequency = value;
    UpdateParameters();
}
void AudioLowPassFilter::SetLowpassResonanceQ(float value)
{
    if (!AcceptValue(value, "lowpassResonaceQ"))
        return;
    m_LowpassResonanceQ = value;
    UpdateParameters();
}
// Writes the same field as SetCutoffFrequency, so a cutoff driven by distance replaces the one set
// before, and GetCutoffFrequency returns the driven value.
void AudioLowPassFilter::SetCutoffFromDistance(float value)
{
    m_CutoffFrequency = value;
    UpdateParameters();
}

// ---- High-pass --------------------------------------------------------------------------------

void AudioHighPassFilter::RegisterClass()
{
    RegisterFilter<AudioHighPassFilter>("AudioHighPassFilter");
}
void AudioHighPassFilter::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}
void AudioHighPassFilter::Reset()
{
    AudioFilter::Reset();
    m_CutoffFrequency = 5000.0F;
    m_HighpassResonanceQ = 1.0F;
}
void AudioHighPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0F, 22000.0F);
    m_HighpassResonanceQ = std::clamp(m_HighpassResonanceQ, 1.0F, 10.0F);
}
// The order of the indices is the kit's for this unit type; the low-pass filter happens to use the
// same two.
void AudioHighPassFilter::UpdateParameters()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_HighpassResonanceQ);
}
void AudioHighPassFilter::SetCutoffFrequency(float value)
{
    if (!AcceptValue(value, "cutoffFrequency"))
        return;
    m_CutoffFrequency = value;
    UpdateParameters();
}
void AudioHighPassFilter::SetHighpassResonanceQ(float value)
{
    if (!AcceptValue(value, "highpassResonaceQ"))
        return;
    m_HighpassResonanceQ = value;
    UpdateParameters();
}

// ---- Echo -------------------------------------------------------------------------------------

void AudioEchoFilter::RegisterClass()
{
    RegisterFilter<AudioEchoFilter>("AudioEchoFilter");
}
void AudioEchoFilter::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}
void AudioEchoFilter::Reset()
{
    AudioFilter::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5F;
    m_WetMix = 1.0F;
    m_DryMix = 1.0F;
}
void AudioEchoFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // The template argument is spelled out because the field is unsigned and the bounds are int
    // literals, from which no common type could be deduced.
    m_Delay = std::clamp<uint32_t>(m_Delay, 10, 5000);
    m_DecayRatio = std::clamp(m_DecayRatio, 0.0F, 1.0F);
    m_WetMix = std::clamp(m_WetMix, 0.0F, 1.0F);
    m_DryMix = std::clamp(m_DryMix, 0.0F, 1.0F);
}
// The indices are not consecutive: parameter 2 has no field here and is left alone. Dry is 3 and
// wet is 4, the reverse of the order in which the two fields are declared and transferred, so they
// are easily swapped by mistake.
void AudioEchoFilter::UpdateParameters()
{
    SetParameter(0, static_cast<float>(m_Delay));
    SetParameter(1, m_DecayRatio);
    SetParameter(3, m_DryMix);
    SetParameter(4, m_WetMix);
}
void AudioEchoFilter::SetDelay(float milliseconds)
{
    // The stored delay is unsigned milliseconds: a negative or huge value would become a delay of
    // weeks, so only 0..5000 ms is taken.
    if (!AcceptValue(milliseconds, "delay"))
        return;
    if (milliseconds < 0.0F || milliseconds > kLongestDelay)
    {
        LogFormatted(kLogModeWarning, __LINE__, GetInstanceID(),
                     "Attempt to set the echo delay to %g ms ignored: it must lie between 0 and 5000 ms.",
                     static_cast<double>(milliseconds));
        return;
    }
    // The range test above has to come first, since converting a negative or too large float to an
    // unsigned integer is undefined. The fraction is cut off: 12.7 is stored as 12.
    m_Delay = static_cast<uint32_t>(milliseconds);
    UpdateParameters();
}
void AudioEchoFilter::SetDecayRatio(float value)
{
    if (!AcceptValue(value, "decayRatio"))
        return;
    m_DecayRatio = value;
    UpdateParameters();
}
void AudioEchoFilter::SetWetMix(float value)
{
    if (!AcceptValue(value, "wetMix"))
        return;
    m_WetMix = value;
    UpdateParameters();
}
void AudioEchoFilter::SetDryMix(float value)
{
    if (!AcceptValue(value, "dryMix"))
        return;
    m_DryMix = value;
    UpdateParameters();
}

// ---- Distortion -------------------------------------------------------------------------------

void AudioDistortionFilter::RegisterClass()
{
    RegisterFilter<AudioDistortionFilter>("AudioDistortionFilter");
}
void AudioDistortionFilter::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}
void AudioDistortionFilter::Reset()
{
    AudioFilter::Reset();
    m_DistortionLevel = 0.5F;
}
void AudioDistortionFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_DistortionLevel = std::clamp(m_DistortionLevel, 0.0F, 1.0F);
}
void AudioDistortionFilter::UpdateParameters()
{
    SetParameter(0, m_DistortionLevel);
}
void AudioDistortionFilter::SetDistortionLevel(float value)
{
    if (!AcceptValue(value, "distortionLevel"))
        return;
    m_DistortionLevel = value;
    UpdateParameters();
}

// ---- Chorus -----------------------------------------------------------------------------------

void AudioChorusFilter::RegisterClass()
{
    RegisterFilter<AudioChorusFilter>("AudioChorusFilter");
}
void AudioChorusFilter::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}
void AudioChorusFilter::Reset()
{
    AudioFilter::Reset();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5F;
    m_Delay = 40.0F;
    m_Rate = 0.8F;
    m_Depth = 0.03F;
}
void AudioChorusFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // Depth shares the 0 to 1 range of the four mixes, so it is clamped along with them.
    for (float* mix : {&m_DryMix, &m_WetMix1, &m_WetMix2, &m_WetMix3, &m_Depth})
        *mix = std::clamp(*mix, 0.0F, 1.0F);
    m_Delay = std::clamp(m_Delay, 0.1F, 100.0F);
    m_Rate = std::clamp(m_Rate, 0.0F, 20.0F);
}
// Maps a kit parameter index to its field, which lets the setter, the getter and UpdateParameters
// share one table. An index outside 0..6 is clamped, so 9 yields the depth and -1 the dry mix.
float* AudioChorusFilter::Field(int index)
{
    float* fields[] = {&m_DryMix, &m_WetMix1, &m_WetMix2, &m_WetMix3, &m_Delay, &m_Rate, &m_Depth};
    return fields[std::clamp(index, 0, 6)];
}
void AudioChorusFilter::UpdateParameters()
{
    for (int i = 0; i < 7; ++i)
        SetParameter(i, *Field(i));
}
// The names must stay in the order of the table in Field, and the index is clamped the same way,
// so a warning names the very field that would have been written.
void AudioChorusFilter::SetField(int index, float value)
{
    static const char* const kNames[] = {"dryMix", "wetMix1", "wetMix2", "wetMix3", "delay", "rate", "depth"};
    if (!AcceptValue(value, kNames[std::clamp(index, 0, 6)]))
        return;
    *Field(index) = value;
    UpdateParameters();
}

// ---- Reverb -----------------------------------------------------------------------------------

void AudioReverbFilter::RegisterClass()
{
    RegisterFilter<AudioReverbFilter>("AudioReverbFilter");
}
void AudioReverbFilter::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}
void AudioReverbFilter::Reset()
{
    AudioFilter::Reset();
    // In the order of FieldIndex, and the same values as the initializer of m_Fields in the
    // header; change both together.
    const float defaults[kFieldCount] = {0, 0, 0, 10, 1, 0.5F, -10000, 0, 0, 0.04F, 100, 100, 5000, 0, 250};
    std::copy(std::begin(defaults), std::end(defaults), m_Fields);
    m_ReverbPreset = 27;
}
void AudioReverbFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    struct Range
    {
        int field;
        float low, high;
    };
    // Each entry names its field, so the order of the rows is free. A reverb delay of 0.25, for
    // instance, comes out as 0.1.
    constexpr Range kRanges[] = {
        {kDryLevel, -10000, 0},       {kRoom, -10000, 0},         {kRoomHF, -10000, 0},
        {kRoomRolloff, -10000, 0},    {kDecayTime, 0.1F, 20},     {kDecayHFRatio, 0.1F, 2},
        {kReflectionsLevel, -10000, 1000}, {kReverbLevel, -10000, 2000}, {kReverbDelay, 0, 0.1F},
        {kDiffusion, 0, 100},         {kDensity, 0, 100},         {kHFReference, 20, 20000},
        {kRoomLF, -10000, 0},         {kLFReference, 20, 10000},
    };
    for (const Range& range : kRanges)
        m_Fields[range.field] = std::clamp(m_Fields[range.field], range.low, range.high);
}
// Overwrites the fields that a preset defines. The dry level, the room rolloff and the reflections
// delay are not part of a preset and keep their values. A preset number outside the table changes
// nothing, which leaves the fields under the caller's control.
void AudioReverbFilter::ApplyPreset()
{
    if (m_ReverbPreset < 0 || m_ReverbPreset >= kReverbPresetCount)
        return;
    // The leading :: is needed: the member GetReverbPreset, which takes no argument, hides the
    // global function inside this class.
    const KitReverbProperties& p = ::GetReverbPreset(m_ReverbPreset);
    m_Fields[kRoom] = static_cast<float>(p.room);
    m_Fields[kRoomHF] = static_cast<float>(p.roomHF);
    m_Fields[kDecayTime] = p.decayTime;
    m_Fields[kDecayHFRatio] = p.decayHFRatio;
    m_Fields[kReflectionsLevel] = static_cast<float>(p.reflections);
    m_Fields[kReverbLevel] = static_cast<float>(p.reverb);
    m_Fields[kReverbDelay] = p.reverbDelay;
    m_Fields[kDiffusion] = p.diffusion;
    m_Fields[kDensity] = p.density;
    m_Fields[kHFReference] = p.hfReference;
    m_Fields[kRoomLF] = static_cast<float>(p.roomLF);
    m_Fields[kLFReference] = p.lfReference;
}
// The preset is applied before anything is sent, so with a preset in range its values win over
// fields set one by one.
void AudioReverbFilter::UpdateParameters()
{
    ApplyPreset();
    // The kit's parameter order; the room rolloff is stored only.
    constexpr int kSent[] = {kDryLevel,         kRoom,        kRoomHF,          kDecayTime,   kDecayHFRatio,
                             kReflectionsLevel, kReflectionsDelay, kReverbLevel, kReverbDelay, kDiffusion,
                             kDensity,          kHFReference, kRoomLF,          kLFReference};
    // The position in kSent is the kit's index and the entry is ours. The two part after the
    // rolloff: i = 3 sends kDecayTime, which is field 4. The bound must match the number of
    // entries in kSent.
    for (int i = 0; i < 14; ++i)
        SetParameter(i, m_Fields[kSent[i]]);
}
// An index out of range is ignored silently here, unlike in the chorus filter, and it is tested
// first so that kNames is not read past its end. While a preset in range is selected,
// UpdateParameters puts the preset's value back over any field the preset defines.
void AudioReverbFilter::SetField(int index, float value)
{
    static const char* const kNames[] = {"dryLevel", "room", "roomHF", "roomRolloff", "decayTime", "decayHFRatio",
                                         "reflectionsLevel", "reflectionsDelay", "reverbLevel", "reverbDelay",
                                         "diffusion", "density", "hfReference", "roomLF", "lFReference"};
    if (index < 0 || index >= kFieldCount || !AcceptValue(value, kNames[index]))
        return;
    m_Fields[index] = value;
    UpdateParameters();
}
// Any number is stored. Going from a preset in range to one outside the table keeps the values the
// former left in the fields, which can then be adjusted singly with SetField.
void AudioReverbFilter::SetPreset(int preset)
{
    m_ReverbPreset = preset;
    UpdateParameters();
}

// ---- Script filter ----------------------------------------------------------------------------

AudioCustomFilter* AudioCustomFilter::Create(MonoBehaviour& behaviour)
{
    auto* filter = new AudioCustomFilter;
    filter->behaviour = &behaviour;
    filter->behaviourInstanceID = behaviour.GetInstanceID();
    // Set before GetDSP, which derives the new unit's bypass state from it.
    filter->enabled = behaviour.GetEnabled();
    // The result is not needed: if no unit can be made yet, dsp stays null and the next GetDSP
    // call tries again.
    filter->GetDSP();
    return filter;
}

// Works like AudioFilter::GetDSP, but registers this object with the unit, which is how Read finds
// its way back to it, and reports a failure through the manager.
KitDSP* AudioCustomFilter::GetDSP()
{
    if (dsp != nullptr)
        return dsp;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || !manager->HasSystem())
        return nullptr;
    if (!manager->CheckKitResult(manager->GetKit()->CreateCustomDSP(this, &dsp), "Failed to create a script filter: "))
    {
        dsp = nullptr;
        return nullptr;
    }
    manager->GetKit()->SetBypass(dsp, !enabled);
    return dsp;
}

void AudioCustomFilter::Destroy()
{
    // The source has to stop while the unit still exists, as it plays the unit directly.
    if (playingSource != nullptr)
        playingSource->Stop(true);
    playingSource = nullptr;
    AudioManager* manager = GetAudioManagerPtr();
    if (dsp != nullptr && manager != nullptr && manager->HasSystem())
    {
        // Returns once the mixer has left the unit's callback, so the behaviour is not read after.
        const int result = manager->GetKit()->ReleaseDSP(dsp);
        if (result != kKitOk)
            VORTA_ERROR("%s", manager->GetKit()->ResultText(result));
    }
    dsp = nullptr;
    // The object ends here, so the caller must drop its pointer. This also requires that it came
    // from new, as in Create.
    delete this;
}

// Runs once per block on the mixer thread. Whatever happens to the script, out holds valid samples
// on return and the result is kKitOk, so a failing script does not disturb the mix.
int AudioCustomFilter::Read(KitDSP* unit, const float* in, float* out, uint32_t length, int channels)
{
    // Samples over all channels: a length of 512 with 2 channels gives 1024 floats. A negative
    // channel count is taken as 0 so that the product cannot wrap to a huge size.
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(std::max(channels, 0));
    AudioManager* manager = GetAudioManagerPtr();
    auto* filter = manager != nullptr && manager->HasSystem()
                       ? static_cast<AudioCustomFilter*>(manager->GetKit()->GetDSPUserData(unit))
                       : nullptr;
    // A disabled, missing or failing script passes the block through unchanged.
    std::memcpy(out, in, count * sizeof(float));
    if (filter == nullptr || !filter->enabled || filter->behaviour == nullptr)
        return kKitOk;
    MonoObject* managed = filter->behaviour->GetInstance();
    ScriptingMethod* method = filter->behaviour->GetMethod(kAudioFilterRead);
    ManagedSampleBuffers* buffers = manager->GetSampleBuffers();
    if (managed == nullptr || method == nullptr || buffers == nullptr)
        return kKitOk;
    MonoArray* array = buffers->GetFilterArray(count);
    if (array == nullptr)
        return kKitOk; // a block larger than the shared array passes through rather than overrun it
    // Set only after the last early return, so the single way out below is sure to clear it.
    filter->busy = true;
    // True only when this call attached the thread, so that a thread that was already attached is
    // not detached at the end.
    const bool attached =
        !IsCurrentThreadAttachedToScripting() && GetScriptingRootDomain() != nullptr &&
        AttachScriptingThread(GetScriptingRootDomain()) != 0;
    auto* samples = static_cast<float*>(GetScriptingArrayElementAddress(array, 0, sizeof(float)));
    // The script gets a copy of the input and edits it in place; the array is then the source of
    // the output.
    std::memcpy(samples, in, count * sizeof(float));
    ScriptingInvocation invocation(method);
    invocation.object = managed;
    invocation.objectInstanceIDContextForException = filter->behaviourInstanceID;
    invocation.arguments.AddArray(array);
    invocation.arguments.AddInt(channels);
    MonoObject* exception = nullptr;
    invocation.InvokeWithException(&exception);
    // After an exception the array may be half edited, so it is discarded and out keeps the
    // unchanged input copied at the start.
    if (exception == nullptr)
        CopyScriptSamples(out, samples, count);
    if (attached)
        DetachScriptingThread();
    filter->busy = false;
    return kKitOk;
}
