/*
 * Declares the components that put a kit DSP unit into a game object's sound, and the separate
 * unit that runs a script on each block. A built-in filter keeps its settings in fields and
 * creates its unit lazily in GetDSP; setters, loading and enabling write the fields first and then
 * send them through UpdateParameters, so the fields stay the reference and a missing unit loses
 * nothing. Disabling only bypasses the unit. AudioCustomFilter is no component: it is made by
 * Create, called back through Read on the mixer thread and ended by Destroy, with atomic flags for
 * what both threads look at.
 */
#pragma once

#include "Runtime/Audio/IAudioKit.h"
#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Math/AnimationCurve.h"

#include <atomic>
#include <cstdint>

// Only pointers and references to these two are used here, so their headers are not needed.
class AudioSource;
class MonoBehaviour;

// The base of the six built-in filters: a component that inserts one kit DSP unit of its type
// into its game object's signal path (a source's wet group or the listener's output group).
class AudioFilter : public Behaviour
{
public:
    // Each derived filter declares its own kClassID, which hides this one, and overrides
    // GetClassID to return it.
    static constexpr int kClassID = 181;
    // A type for a filter that has no unit of its own: GetDSP then returns null without asking the
    // kit.
    static constexpr int kNoUnit = 0x10000;

    // The type is fixed for the object's life and is passed to the kit's CreateDSPByType as it is;
    // the numbers in the derived constructors are these types.
    AudioFilter(MemLabelId label, int mode, int dspType) : Behaviour(label, mode), m_DSPType(dspType) {}

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void RegisterClass();

    // May create the unit. Use GetDSPIfAny where looking must not have that effect.
    KitDSP* GetDSP();
    KitDSP* GetDSPIfAny() const { return m_DSP; }
    void ReleaseDSP();
    // Sends every field to its kit parameter (nothing without a unit).
    virtual void UpdateParameters() {}

protected:
    // Protected here and in the derived filters, so outside code can neither delete a filter
    // directly nor put one on the stack.
    ~AudioFilter() override;
    void SetParameter(int index, float value);
    // Field setters: non-finite values are refused with a warning naming the property.
    bool AcceptValue(float value, const char* property) const;

private:
    int m_DSPType;
    // Owned by the filter; null until GetDSP succeeds and again after ReleaseDSP. It is not
    // transferred.
    KitDSP* m_DSP = nullptr;
};

class AudioLowPassFilter : public AudioFilter
{
public:
    static constexpr int kClassID = 169;
    AudioLowPassFilter(MemLabelId label, int mode) : AudioFilter(label, mode, 3) {}
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    void UpdateParameters() override;
    static void RegisterClass();
    static void EnrolClass();
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Goes to Behaviour directly, since AudioFilter adds nothing to store: its type comes from
        // the constructor and its unit is made at run time.
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
        transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
        // This name has no m_ prefix, unlike the other fields; it is the name the data is
        // transferred under, not a slip to tidy up.
        transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
    }
    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value);
    float GetLowpassResonanceQ() const { return m_LowpassResonanceQ; }
    void SetLowpassResonanceQ(float value);
    // Changes made through this reference send nothing to the unit. Whoever edits the keys
    // directly must also invalidate the curve's cache, as Reset does.
    AnimationCurve& GetLowpassLevelCustomCurve() { return m_LowpassLevelCustomCurve; }
    // From a source's distance curve: stored and sent without a load check.
    void SetCutoffFromDistance(float value);

protected:
    ~AudioLowPassFilter() override = default;

private:
    // In Hz, held to 10..22000 by CheckConsistency. SetCutoffFromDistance writes it too, so it may
    // hold a driven value rather than the one set by hand.
    float m_CutoffFrequency = 5000.0F;
    float m_LowpassResonanceQ = 1.0F;
    AnimationCurve m_LowpassLevelCustomCurve;
};

class AudioHighPassFilter : public AudioFilter
{
public:
    static constexpr int kClassID = 165;
    AudioHighPassFilter(MemLabelId label, int mode) : AudioFilter(label, mode, 5) {}
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    void UpdateParameters() override;
    static void RegisterClass();
    static void EnrolClass();
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
        transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
    }
    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value);
    float GetHighpassResonanceQ() const { return m_HighpassResonanceQ; }
    void SetHighpassResonanceQ(float value);

protected:
    ~AudioHighPassFilter() override = default;

private:
    // These initial values are repeated in Reset, as in the other filters; the two places must
    // agree.
    float m_CutoffFrequency = 5000.0F;
    float m_HighpassResonanceQ = 1.0F;
};

class AudioEchoFilter : public AudioFilter
{
public:
    static constexpr int kClassID = 168;
    // The upper bound of SetDelay in milliseconds, equal to the one CheckConsistency clamps to.
    // The lower bounds differ: the setter takes 0, while CheckConsistency raises anything below 10
    // to 10.
    static constexpr float kLongestDelay = 5000.0F;
    AudioEchoFilter(MemLabelId label, int mode) : AudioFilter(label, mode, 6) {}
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    void UpdateParameters() override;
    static void RegisterClass();
    static void EnrolClass();
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_Delay, "m_Delay");
        transfer.Transfer(m_DecayRatio, "m_DecayRatio");
        transfer.Transfer(m_WetMix, "m_WetMix");
        transfer.Transfer(m_DryMix, "m_DryMix");
    }
    uint32_t GetDelay() const { return m_Delay; }
    // Milliseconds; below 0, above 5000 or not finite is refused with a warning.
    void SetDelay(float milliseconds);
    float GetDecayRatio() const { return m_DecayRatio; }
    void SetDecayRatio(float value);
    float GetWetMix() const { return m_WetMix; }
    void SetWetMix(float value);
    float GetDryMix() const { return m_DryMix; }
    void SetDryMix(float value);

protected:
    ~AudioEchoFilter() override = default;

private:
    // Whole milliseconds; converted to float only when sent.
    uint32_t m_Delay = 500;
    float m_DecayRatio = 0.5F;
    float m_WetMix = 1.0F;
    float m_DryMix = 1.0F;
};

class AudioDistortionFilter : public AudioFilter
{
public:
    static constexpr int kClassID = 170;
    AudioDistortionFilter(MemLabelId label, int mode) : AudioFilter(label, mode, 8) {}
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    void UpdateParameters() override;
    static void RegisterClass();
    static void EnrolClass();
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
    }
    float GetDistortionLevel() const { return m_DistortionLevel; }
    void SetDistortionLevel(float value);

protected:
    ~AudioDistortionFilter() override = default;

private:
    // From 0 to 1 after CheckConsistency, and the only parameter this unit is sent.
    float m_DistortionLevel = 0.5F;
};

class AudioChorusFilter : public AudioFilter
{
public:
    static constexpr int kClassID = 166;
    AudioChorusFilter(MemLabelId label, int mode) : AudioFilter(label, mode, 12) {}
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    void UpdateParameters() override;
    static void RegisterClass();
    static void EnrolClass();
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_DryMix, "m_DryMix");
        transfer.Transfer(m_WetMix1, "m_WetMix1");
        transfer.Transfer(m_WetMix2, "m_WetMix2");
        transfer.Transfer(m_WetMix3, "m_WetMix3");
        transfer.Transfer(m_Delay, "m_Delay");
        transfer.Transfer(m_Rate, "m_Rate");
        transfer.Transfer(m_Depth, "m_Depth");
    }
    // 0 dry, 1-3 wet mixes, 4 delay, 5 rate, 6 depth: the kit parameter indices.
    float GetField(int index) const { return *Field(index); }
    void SetField(int index, float value);

protected:
    ~AudioChorusFilter() override = default;

private:
    float* Field(int index);
    // Reuses the table of the other overload. The cast is harmless because the result is const
    // again and nothing is written through it.
    const float* Field(int index) const { return const_cast<AudioChorusFilter*>(this)->Field(index); }

    // These seven are declared in the order of the kit's parameters, but the indices come from the
    // table in Field, not from this layout.
    float m_DryMix = 0.5F;
    float m_WetMix1 = 0.5F;
    float m_WetMix2 = 0.5F;
    float m_WetMix3 = 0.5F;
    float m_Delay = 40.0F;
    float m_Rate = 0.8F;
    float m_Depth = 0.03F;
};

class AudioReverbFilter : public AudioFilter
{
public:
    static constexpr int kClassID = 164;

    // Fields by name, for the setters (also their kit parameter order where sent).
    enum FieldIndex
    {
        // The values index m_Fields and the name table in SetField. A new field needs an entry in
        // both, in the two lists of defaults, and in Transfer if it is to be stored; kFieldCount
        // must stay last, as it sizes the array.
        kDryLevel, kRoom, kRoomHF, kRoomRolloff, kDecayTime, kDecayHFRatio, kReflectionsLevel,
        kReflectionsDelay, kReverbLevel, kReverbDelay, kDiffusion, kDensity, kHFReference, kRoomLF,
        kLFReference, kFieldCount,
    };

    AudioReverbFilter(MemLabelId label, int mode) : AudioFilter(label, mode, 17) {}
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    void UpdateParameters() override;
    static void RegisterClass();
    static void EnrolClass();
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_Fields[kDryLevel], "m_DryLevel");
        transfer.Transfer(m_Fields[kRoom], "m_Room");
        transfer.Transfer(m_Fields[kRoomHF], "m_RoomHF");
        transfer.Transfer(m_Fields[kRoomRolloff], "m_RoomRolloff");
        transfer.Transfer(m_Fields[kDecayTime], "m_DecayTime");
        transfer.Transfer(m_Fields[kDecayHFRatio], "m_DecayHFRatio");
        transfer.Transfer(m_Fields[kReflectionsLevel], "m_ReflectionsLevel");
        transfer.Transfer(m_Fields[kReverbLevel], "m_ReverbLevel");
        transfer.Transfer(m_Fields[kReverbDelay], "m_ReverbDelay");
        transfer.Transfer(m_Fields[kDiffusion], "m_Diffusion");
        transfer.Transfer(m_Fields[kDensity], "m_Density");
        transfer.Transfer(m_Fields[kHFReference], "m_HFReference");
        transfer.Transfer(m_Fields[kRoomLF], "m_RoomLF");
        transfer.Transfer(m_Fields[kLFReference], "m_LFReference");
        // The transfer order is not the index order: the reflections delay comes after the
        // low-frequency reference here, though its index is 7.
        transfer.Transfer(m_Fields[kReflectionsDelay], "m_ReflectionsDelay");
        transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    }
    // The index must lie within 0..kFieldCount - 1. With a preset in range, the values returned
    // are those the preset wrote, once the parameters have been updated.
    float GetField(int index) const { return m_Fields[index]; }
    void SetField(int index, float value);
    int GetReverbPreset() const { return m_ReverbPreset; }
    void SetPreset(int preset);

protected:
    ~AudioReverbFilter() override = default;

private:
    // Called by UpdateParameters, hence on each setter, load and enable, and not just when the
    // preset changes.
    void ApplyPreset();

    float m_Fields[kFieldCount] = {0, 0, 0, 10, 1, 0.5F, -10000, 0, 0, 0.04F, 100, 100, 5000, 0, 250};
    // An index into the preset table, or a number outside it for fields that are set singly. It is
    // stored next to the fields, so a loaded preset in range is applied again over the loaded
    // values.
    int m_ReverbPreset = 27;
};

// The script filter: a kit unit whose blocks go to a behaviour's OnAudioFilterRead on the kit's
// mixer thread. Owned by the audio module on behalf of its behaviour; released with it.
struct AudioCustomFilter
{
    // Not owned. Read tests it for null and passes the sound through without it.
    MonoBehaviour* behaviour = nullptr;
    // Copied in Create, and given to the script call as the context for an exception.
    int behaviourInstanceID = 0;
    KitDSP* dsp = nullptr;
    // True while Read prepares and runs the script call on the mixer thread; atomic so that
    // another thread can look at it.
    std::atomic<bool> busy{false};
    // Read looks at it for each block, so clearing it silences the script from the next block on,
    // even if the unit itself is not bypassed. The unit's bypass follows it only at creation, in
    // GetDSP.
    std::atomic<bool> enabled{true};
    // The source that plays this unit directly, or null; not owned, and stopped by Destroy.
    AudioSource* playingSource = nullptr;

    static AudioCustomFilter* Create(MonoBehaviour& behaviour);
    KitDSP* GetDSP();
    // Stops a source that plays the unit directly, then releases the unit (waiting for the mixer
    // to leave its callback).
    void Destroy();
    // Static because the kit calls it with the unit alone; the filter is recovered from the unit's
    // user data.
    static int Read(KitDSP* dsp, const float* in, float* out, uint32_t length, int channels);
};
