/*
 * Keeps a level's baked occlusion data and connects it to the scene's renderers and portals.
 * Stored bytes enter through SetPVSData, which has the installed kit load them, or keeps them raw
 * while there is no kit. The Resolve functions turn the kit's user IDs into instance IDs, and
 * UseOcclusionData uses them to set up one gate per portal. From then on an indexed portal passes
 * its open state to its gate through the single OcclusionCullingState. Data must leave that state
 * before the kit releases it, so the release path clears the state first.
 */
#include "Runtime/Scene/SceneSettings.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/IOcclusionKit.h"
#include "Runtime/Scene/OcclusionCullingState.h"

#include <set>

namespace
{
// Borrowed pointer: nothing here deletes it. While it is null, data stays as raw bytes and the
// Resolve functions return empty lists.
IOcclusionKit* s_OcclusionKit = nullptr;
} // namespace

IOcclusionKit* GetOcclusionKit()
{
    return s_OcclusionKit;
}

void SetOcclusionKit(IOcclusionKit* kit)
{
    // Swaps the pointer and nothing more: bytes that arrived while no kit was set stay raw until
    // SetPVSData is called again.
    s_OcclusionKit = kit;
}

void SceneSettings::RegisterClass()
{
    Object::RegisterClassType(kClassID, LevelGameManager::kClassID, "SceneSettings", sizeof(SceneSettings),
                              ProduceObject<SceneSettings>, false);
    ::RegisterTransferFunctions<SceneSettings>();
}

void SceneSettings::EnrolClass()
{
    // Hands RegisterClass over as a callback instead of calling it here.
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

SceneSettings::~SceneSettings()
{
    OcclusionCullingState& state = GetOcclusionCullingState();
    // Settings that are not in use must leave the state alone, since it may belong to another
    // level's settings. After this clear the state holds no data, so ReleaseData does not clear a
    // second time.
    if (state.GetSceneSettingsInUse() == this)
        state.ClearOcclusionAndRequestRebuild();
    ReleaseData();
}

void SceneSettings::AwakeAfterLoad(int awakeMode)
{
    LevelGameManager::AwakeAfterLoad(awakeMode);
    // Clears whichever settings were in use before, not just this object's, so the rebuild starts
    // from nothing.
    GetOcclusionCullingState().ClearOcclusionAndRequestRebuild();
}

void SceneSettings::ReleaseData()
{
    OcclusionCullingState& state = GetOcclusionCullingState();
    // The null test matters: an idle state also holds null, and the two would compare equal and
    // request a needless rebuild. The clear must precede the release because it calls
    // ResolvePortals, which still reads this data through the kit.
    if (m_OcclusionData != nullptr && state.GetOcclusionData() == m_OcclusionData)
        state.ClearOcclusionAndRequestRebuild();
    if (m_OcclusionData != nullptr && s_OcclusionKit != nullptr)
        s_OcclusionKit->Release(m_OcclusionData);
    m_OcclusionData = nullptr;
    m_UnloadedPVSData.clear();
}

void SceneSettings::SetPVSData(const std::vector<uint8_t>& bytes)
{
    // Runs even for empty input, so passing no bytes is the way to drop the current data.
    ReleaseData();
    if (bytes.empty())
        return;
    if (s_OcclusionKit == nullptr)
    {
        // Kept unchanged so that GetSerializedPVSData can write the same bytes back.
        m_UnloadedPVSData = bytes;
        return;
    }
    OcclusionData* data = s_OcclusionKit->LoadData(bytes.data(), bytes.size());
    if (data != nullptr && s_OcclusionKit->IsDeprecated(*data))
    {
        VORTA_WARNING("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.");
        s_OcclusionKit->Release(data);
        // The settings end up empty, as after a failed load: neither kit data nor raw bytes
        // remain.
        data = nullptr;
    }
    m_OcclusionData = data;
}

std::vector<uint8_t> SceneSettings::GetSerializedPVSData() const
{
    std::vector<uint8_t> bytes;
    if (m_OcclusionData != nullptr && s_OcclusionKit != nullptr)
        s_OcclusionKit->Serialize(*m_OcclusionData, bytes);
    else
        bytes = m_UnloadedPVSData;
    return bytes;
}

std::vector<int> SceneSettings::ResolveStaticObjects() const
{
    std::vector<int> objects;
    if (m_OcclusionData == nullptr || s_OcclusionKit == nullptr)
        return objects;
    const int count = s_OcclusionKit->GetObjectCount(*m_OcclusionData);
    const int arrayLength = static_cast<int>(m_PVSObjectsArray.size());
    std::set<int> seen;
    int bad = 0;
    for (int i = 0; i < count; ++i)
    {
        // A user ID is an index into m_PVSObjectsArray. With 3 entries and user IDs 2, 2, 5 the
        // result is the ID of entry 2, then 0 for the duplicate and 0 for the one out of range,
        // with bad at 2.
        const int userID = s_OcclusionKit->GetObjectUserID(*m_OcclusionData, i);
        if (userID < 0 || userID >= arrayLength || !seen.insert(userID).second)
        {
            ++bad;
            // The zero keeps the list aligned: entry i must stay the kit's object i.
            objects.push_back(0);
            continue;
        }
        objects.push_back(m_PVSObjectsArray[static_cast<size_t>(userID)].GetInstanceID());
    }
    if (bad != 0)
        VORTA_ERROR("Occlusion data names %d static objects outside its %d renderers or more than once; they are not "
                    "culled by occlusion",
                    bad, arrayLength);
    return objects;
}

std::vector<int> SceneSettings::ResolvePortals() const
{
    std::vector<int> portals;
    if (m_OcclusionData == nullptr || s_OcclusionKit == nullptr)
        return portals;
    const int count = s_OcclusionKit->GetPortalCount(*m_OcclusionData);
    const int64_t offset = static_cast<int64_t>(m_PVSObjectsArray.size());
    const int64_t portalLength = static_cast<int64_t>(m_PVSPortalsArray.size());
    std::set<int64_t> seen;
    int bad = 0;
    for (int i = 0; i < count; ++i)
    {
        // Portal user IDs continue after the renderers' indices. With 10 renderers and 2 portals,
        // user ID 11 gives index 1, while 9 gives -1 and is rejected. The 64-bit arithmetic keeps
        // the subtraction from overflowing.
        const int64_t index = static_cast<int64_t>(s_OcclusionKit->GetPortalUserID(*m_OcclusionData, i)) - offset;
        if (index < 0 || index >= portalLength || !seen.insert(index).second)
        {
            ++bad;
            portals.push_back(0);
            continue;
        }
        portals.push_back(m_PVSPortalsArray[static_cast<size_t>(index)].GetInstanceID());
    }
    if (bad != 0)
        VORTA_ERROR("Occlusion data names %d portals outside its %d occlusion portals or more than once; they stay open",
                    bad, static_cast<int>(portalLength));
    return portals;
}

SceneSettings* GetSceneSettingsPtr()
{
    return ObjectCast<SceneSettings>(ManagerTable::GetManager(kSceneSettingsSlot));
}

void OcclusionCullingState::ClearOcclusionAndRequestRebuild()
{
    // Must run while m_Settings and its data are still set, since they are what finds the portals.
    // An index of -1 stops later SetOpen calls from reaching gates that no longer exist.
    if (m_Settings != nullptr)
        for (int instanceID : m_Settings->ResolvePortals())
            if (auto* portal = ObjectCast<OcclusionPortal>(Object::FindLoaded(instanceID)))
                portal->SetPortalIndex(-1);
    m_Settings = nullptr;
    m_Data = nullptr;
    m_GateState.clear();
    m_PortalCount = 0;
    m_RebuildRequested = true;
    if (CullingScene* scene = GetCullingScenePtr())
        scene->ClearOcclusionData();
}

void OcclusionCullingState::UseOcclusionData(SceneSettings* settings)
{
    // Cleared before the early return, so settings without data, or no kit, also answer the
    // request and leave occlusion off.
    m_RebuildRequested = false;
    m_Settings = nullptr;
    m_Data = nullptr;
    m_GateState.clear();
    m_PortalCount = 0;
    IOcclusionKit* kit = GetOcclusionKit();
    if (settings == nullptr || settings->GetOcclusionData() == nullptr || kit == nullptr)
        return;
    m_Settings = settings;
    m_Data = settings->GetOcclusionData();
    m_PortalCount = kit->GetPortalCount(*m_Data);
    m_GateState.assign(kit->GetGateStateSize(*m_Data), 0);
    // All gates start open, so a portal that cannot be resolved or is not loaded never blocks the
    // view.
    for (int i = 0; i < m_PortalCount; ++i)
        kit->SetGate(m_GateState.data(), i, true);
    const std::vector<int> portals = settings->ResolvePortals();
    for (size_t i = 0; i < portals.size(); ++i)
    {
        auto* portal = ObjectCast<OcclusionPortal>(Object::FindLoaded(portals[i]));
        if (portal == nullptr)
            continue;
        // The position in the resolved list is the kit's portal number, which is why
        // ResolvePortals keeps placeholders.
        portal->SetPortalIndex(static_cast<int>(i));
        SetPortalOpen(static_cast<int>(i), portal->IsEffectivelyOpen());
    }
}

void OcclusionCullingState::SetPortalOpen(int portalIndex, bool open)
{
    IOcclusionKit* kit = GetOcclusionKit();
    // m_PortalCount is 0 while no data is in use, so every index is refused then.
    if (portalIndex < 0 || portalIndex >= m_PortalCount || kit == nullptr)
    {
        VORTA_ERROR("Invalid portal index");
        return;
    }
    kit->SetGate(m_GateState.data(), portalIndex, open);
}

OcclusionCullingState& GetOcclusionCullingState()
{
    static OcclusionCullingState s_State;
    return s_State;
}

void OcclusionArea::RegisterClass()
{
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "OcclusionArea", sizeof(OcclusionArea),
                              ProduceObject<OcclusionArea>, false);
    ::RegisterTransferFunctions<OcclusionArea>();
}

void OcclusionArea::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void OcclusionArea::Reset()
{
    Vorta::Component::Reset();
    // A reset area is a unit box, whereas the constructor leaves the size at zero.
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f::zero;
    m_IsViewVolume = true;
}

void OcclusionPortal::RegisterClass()
{
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "OcclusionPortal", sizeof(OcclusionPortal),
                              ProduceObject<OcclusionPortal>, false);
    ::RegisterTransferFunctions<OcclusionPortal>();
}

void OcclusionPortal::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

bool OcclusionPortal::IsEffectivelyOpen()
{
    Vorta::GameObject* gameObject = GetGameObject();
    // A missing or inactive game object overrides the stored flag, so a closed door that is
    // switched off does not hide what lies behind it.
    if (gameObject == nullptr || !gameObject->IsActive())
        return true;
    return m_Open;
}

void OcclusionPortal::SetOpen(bool open)
{
    // Stored even without an index; UseOcclusionData picks the value up when it indexes the
    // portal.
    m_Open = open;
    if (m_PortalIndex != -1)
        GetOcclusionCullingState().SetPortalOpen(m_PortalIndex, IsEffectivelyOpen());
}

void OcclusionPortal::AwakeAfterLoad(int awakeMode)
{
    Vorta::Component::AwakeAfterLoad(awakeMode);
    if (m_PortalIndex != -1)
        GetOcclusionCullingState().SetPortalOpen(m_PortalIndex, IsEffectivelyOpen());
}

void OcclusionPortal::Deactivate(int deactivateMode)
{
    Vorta::Component::Deactivate(deactivateMode);
    // Passes true outright instead of asking IsEffectivelyOpen, so the gate opens whatever the
    // game object reports during deactivation.
    if (m_PortalIndex != -1)
        GetOcclusionCullingState().SetPortalOpen(m_PortalIndex, true);
}
