/*
 * Holds the data of a reverb region in the world and mirrors it into a kit reverb object. The
 * state is a distance pair, a preset number and a set of reverb properties, which Transfer moves
 * to and from storage. Each inline setter stores its value and goes through Changed, which runs
 * the consistency check before the kit update. The kit reverb itself is created, updated and
 * released through separate methods, and an intrusive list node lets outside code link the zone
 * into a list.
 */
#pragma once

#include "Runtime/Audio/IAudioKit.h"
#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/LinkedList.h"

// The 27 reverb presets, row 0 "off" then the environments; any other preset is custom.
constexpr int kReverbPresetCount = 27;
// Equal to the row count, so it lies one past the last table row, 26. Test a preset against the
// count before using it as a row index.
constexpr int kReverbPresetUser = 27;
const KitReverbProperties& GetReverbPreset(int preset);

// One kit reverb placed in the world, with a preset or its own properties.
class AudioReverbZone : public Behaviour
{
public:
    static constexpr int kClassID = 167;

    AudioReverbZone(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void RegisterClass();
    static void EnrolClass();

    // The base fields go first. The name strings are separate from the member names, so renaming a
    // member need not touch its string. No Align call is needed between these fields, because they
    // are all four-byte ints and floats.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_MinDistance, "m_MinDistance");
        transfer.Transfer(m_MaxDistance, "m_MaxDistance");
        transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
        transfer.Transfer(m_Room, "m_Room");
        transfer.Transfer(m_RoomHF, "m_RoomHF");
        transfer.Transfer(m_DecayTime, "m_DecayTime");
        transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
        transfer.Transfer(m_Reflections, "m_Reflections");
        transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
        transfer.Transfer(m_Reverb, "m_Reverb");
        transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
        transfer.Transfer(m_HFReference, "m_HFReference");
        transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
        transfer.Transfer(m_Diffusion, "m_Diffusion");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_LFReference, "m_LFReference");
        transfer.Transfer(m_RoomLF, "m_RoomLF");
    }

    KitReverbProperties GetProperties(int preset) const;
    void LoadPresetFields();
    void ApplyToKit();
    void CreateKitReverb();
    void ReleaseKitReverb();
    // Null as long as the zone has no kit reverb, so test the result before use.
    KitReverb* GetKitReverb() const { return m_KitReverb; }
    ListNode<AudioReverbZone>& GetNode() { return m_Node; }

    int GetReverbPreset() const { return m_ReverbPreset; }
    void SetReverbPreset(int preset);

    // Every setter stores the value, runs the load check and applies the zone to the kit.
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float v) { m_MinDistance = v; Changed(); }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float v) { m_MaxDistance = v; Changed(); }
    int GetRoom() const { return m_Room; }
    void SetRoom(int v) { m_Room = v; Changed(); }
    int GetRoomHF() const { return m_RoomHF; }
    void SetRoomHF(int v) { m_RoomHF = v; Changed(); }
    int GetRoomLF() const { return m_RoomLF; }
    void SetRoomLF(int v) { m_RoomLF = v; Changed(); }
    float GetDecayTime() const { return m_DecayTime; }
    void SetDecayTime(float v) { m_DecayTime = v; Changed(); }
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    void SetDecayHFRatio(float v) { m_DecayHFRatio = v; Changed(); }
    int GetReflections() const { return m_Reflections; }
    void SetReflections(int v) { m_Reflections = v; Changed(); }
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    void SetReflectionsDelay(float v) { m_ReflectionsDelay = v; Changed(); }
    int GetReverb() const { return m_Reverb; }
    void SetReverb(int v) { m_Reverb = v; Changed(); }
    float GetReverbDelay() const { return m_ReverbDelay; }
    void SetReverbDelay(float v) { m_ReverbDelay = v; Changed(); }
    float GetHFReference() const { return m_HFReference; }
    void SetHFReference(float v) { m_HFReference = v; Changed(); }
    float GetLFReference() const { return m_LFReference; }
    void SetLFReference(float v) { m_LFReference = v; Changed(); }
    float GetRoomRolloffFactor() const { return m_RoomRolloffFactor; }
    void SetRoomRolloffFactor(float v) { m_RoomRolloffFactor = v; Changed(); }
    float GetDiffusion() const { return m_Diffusion; }
    void SetDiffusion(float v) { m_Diffusion = v; Changed(); }
    float GetDensity() const { return m_Density; }
    void SetDensity(float v) { m_Density = v; Changed(); }

protected:
    // Protected, so outside code can neither delete a zone directly nor put one on the stack.
    ~AudioReverbZone() override;

private:
    // The order matters: any correction CheckConsistency makes is in the fields before ApplyToKit
    // runs, so the kit is not given the raw setter argument.
    void Changed()
    {
        CheckConsistency();
        ApplyToKit();
    }

    float m_MinDistance = 10.0F;
    float m_MaxDistance = 15.0F;
    // A new zone starts on a table row rather than on custom properties.
    int m_ReverbPreset = 1;
    int m_Room = 0;
    int m_RoomHF = 0;
    int m_RoomLF = 0;
    float m_DecayTime = 1.0F;
    float m_DecayHFRatio = 0.5F;
    int m_Reflections = 0;
    float m_ReflectionsDelay = 0.0F;
    int m_Reverb = 0;
    float m_ReverbDelay = 0.0F;
    float m_HFReference = 5000.0F;
    float m_LFReference = 250.0F;
    float m_RoomRolloffFactor = 0.0F;
    float m_Diffusion = 100.0F;
    float m_Density = 100.0F;
    // A raw pointer: destroying the member frees nothing, so the kit object needs an explicit
    // release.
    KitReverb* m_KitReverb = nullptr;
    // Built with the zone's own address, so a zone must stay where it was constructed. There is
    // one node per zone, so through it the zone can be in one list at a time.
    ListNode<AudioReverbZone> m_Node{this};
};
