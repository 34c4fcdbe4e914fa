#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"

#include <cstdint>
#include <string>
#include <vector>

struct OcclusionData;

// A level's baked occlusion data (manager slot 17) and the arrays that map the kit's object and
// portal user IDs to the level's renderers and occlusion portals. Loading it makes the culling
// scene drop its occlusion state and rebuild before the next screen camera.
class SceneSettings : public LevelGameManager
{
public:
    static constexpr int kClassID = 29;

    SceneSettings(MemLabelId label, int mode) : LevelGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    OcclusionData* GetOcclusionData() const { return m_OcclusionData; }
    const std::vector<PPtr<Object>>& GetPVSObjects() const { return m_PVSObjectsArray; }
    const std::vector<PPtr<Object>>& GetPVSPortals() const { return m_PVSPortalsArray; }
    void SetPVSObjects(const std::vector<PPtr<Object>>& objects) { m_PVSObjectsArray = objects; }
    void SetPVSPortals(const std::vector<PPtr<Object>>& portals) { m_PVSPortalsArray = portals; }
    // The stored bytes while no kit holds them (no kit installed); empty otherwise.
    const std::vector<uint8_t>& GetUnloadedPVSData() const { return m_UnloadedPVSData; }
    // Replaces the data by these stored bytes, as a read does.
    void SetPVSData(const std::vector<uint8_t>& bytes);
    // The kit's bytes of the data in use, else the unloaded bytes.
    std::vector<uint8_t> GetSerializedPVSData() const;

    // The kit's static objects in kit order, each the renderer instance ID its user ID names,
    // or 0 (a placeholder node) for a user ID outside the renderer array or one seen before.
    std::vector<int> ResolveStaticObjects() const;
    // For each kit portal, the OcclusionPortal instance ID its user ID names, or 0 for a user
    // ID outside the portal range or one seen before. Bad IDs are reported once per call.
    std::vector<int> ResolvePortals() const;

protected:
    ~SceneSettings() override;

private:
    void ReleaseData();

    OcclusionData* m_OcclusionData = nullptr;
    std::vector<uint8_t> m_UnloadedPVSData;
    std::vector<PPtr<Object>> m_PVSObjectsArray;
    std::vector<PPtr<Object>> m_PVSPortalsArray;
};

template <class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    LevelGameManager::Transfer(transfer);
    std::vector<uint8_t> bytes;
    if (transfer.IsWriting())
        bytes = GetSerializedPVSData();
    transfer.Transfer(bytes, "m_PVSData");
    transfer.Align();
    if (transfer.IsReading())
        SetPVSData(bytes);
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

// Null while the current level has none.
SceneSettings* GetSceneSettingsPtr();

// A box of space marked for occlusion baking; the player only keeps its values.
class OcclusionArea : public Vorta::Component
{
public:
    static constexpr int kClassID = 192;

    OcclusionArea(MemLabelId label, int mode) : Vorta::Component(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Vorta::Component::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
        transfer.Align();
    }

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size) { m_Size = size; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    bool IsViewVolume() const { return m_IsViewVolume; }

protected:
    ~OcclusionArea() override = default;

private:
    Vector3f m_Size = Vector3f::zero;
    Vector3f m_Center = Vector3f::zero;
    bool m_IsViewVolume = true;
};

// A door in the baked occlusion data that scripts open and close. A portal the culling scene
// indexed forwards its effective state (open when its game object is missing or inactive) to
// the gates; one without an index only stores its flag.
class OcclusionPortal : public Vorta::Component
{
public:
    static constexpr int kClassID = 41;

    OcclusionPortal(MemLabelId label, int mode) : Vorta::Component(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Vorta::Component::Transfer(transfer);
        transfer.Transfer(m_Open, "m_Open");
        transfer.Align();
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Size, "m_Size");
    }

    bool GetOpen() const { return m_Open; }
    void SetOpen(bool open);
    bool IsEffectivelyOpen();
    int GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int index) { m_PortalIndex = index; }
    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }

protected:
    ~OcclusionPortal() override = default;

private:
    bool m_Open = true;
    Vector3f m_Center = Vector3f::zero;
    Vector3f m_Size = Vector3f(1, 1, 1);
    int m_PortalIndex = -1;
};
