/*
 * Keeps a link's connection in step with its component. A non-zero m_DtPolyRef selects the baked
 * connection, reached through NavMeshSettings; otherwise CreateConnection adds a run-time one to
 * the tile mesh and RemoveConnection takes it out. Changes of position or layer go through
 * UpdatePositions, which removes and creates again, while Update decides when that is due.
 * m_RuntimeConnection is 0 while there is no run-time connection, and m_ManagerHandle is -1 while
 * the link is not in the manager's list.
 */
#include "Runtime/Navigation/OffMeshLink.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/NavTileMesh.h"

namespace
{
NavTileMesh* GetTileMesh()
{
    const NavMeshSettings* settings = GetNavMeshSettings();
    return settings != nullptr ? settings->GetTileMesh() : nullptr;
}

// Stays squared so that Update can compare it with a squared radius and needs no square root.
float DistanceSq(const Vector3f& p, const float* q)
{
    const float dx = p.x - q[0], dy = p.y - q[1], dz = p.z - q[2];
    return dx * dx + dy * dy + dz * dz;
}
} // namespace

void OffMeshLink::RegisterClass()
{
    // The parent class has to exist before this class names it as its base, and the test keeps it
    // from being registered twice.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "OffMeshLink", sizeof(OffMeshLink),
                              ProduceObject<OffMeshLink>, false);
    ::RegisterTransferFunctions<OffMeshLink>();
}

void OffMeshLink::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

OffMeshLink::~OffMeshLink()
{
    RemoveConnection(true);
}

void OffMeshLink::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // Run-time links and self-updating ones only raise the flag here; the next Update does the
    // rebuilding.
    if (m_DtPolyRef == 0 || m_AutoUpdatePositions)
    {
        m_UpdateFlag = true;
        return;
    }
    RemoveConnection(true);
    NavMeshSettings* settings = GetNavMeshSettings();
    // Cost and state are written only once the settings accept this link as the owner of the baked
    // connection.
    if (settings != nullptr && settings->SetConnectionOwner(m_DtPolyRef, GetInstanceID()))
    {
        settings->SetConnectionCostOverride(m_DtPolyRef, m_CostOverride);
        settings->SetConnectionActive(m_DtPolyRef, m_Activated);
    }
}

void OffMeshLink::AddToManager()
{
    if (m_DtPolyRef != 0)
        SetBakedConnectionActive(m_Activated);
    else
        UpdatePositions();
}

void OffMeshLink::RemoveFromManager()
{
    if (m_DtPolyRef != 0)
        SetBakedConnectionActive(m_Activated);
    RemoveConnection(true);
}

void OffMeshLink::SetBakedConnectionActive(bool active)
{
    if (NavMeshSettings* settings = GetNavMeshSettings())
        settings->SetConnectionActive(m_DtPolyRef, active);
}

void OffMeshLink::CreateConnection()
{
    NavMeshManager* manager = GetNavMeshManager();
    // Registering comes before the tests below, so a link that cannot connect yet, for lack of an
    // end or a mesh, is still in the manager's list.
    if (m_ManagerHandle == -1 && manager != nullptr)
        manager->RegisterOffMeshLink(*this, m_ManagerHandle);
    if (m_RuntimeConnection != 0 || !m_Activated)
        return;
    const Transform* end = m_End;
    const Transform* start = m_Start;
    if (end == nullptr || start == nullptr)
        return;
    if (m_NavMeshLayer == kNotWalkableLayer)
        return;
    NavTileMesh* mesh = GetTileMesh();
    if (mesh == nullptr)
        return;
    const Vector3f from = start->GetPosition();
    const Vector3f to = end->GetPosition();
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    m_RuntimeConnection = mesh->AddRuntimeConnection(a, b, static_cast<uint32_t>(GetInstanceID()),
                                                     m_BiDirectional ? 1 : 0, static_cast<uint8_t>(m_NavMeshLayer));
    // On a result of 0 nothing is priced, and Update tries again because m_RuntimeConnection is
    // still 0.
    if (m_RuntimeConnection != 0)
        mesh->SetConnectionCostOverride(m_RuntimeConnection, m_CostOverride);
}

void OffMeshLink::RemoveConnection(bool unregister)
{
    // UpdatePositions passes false, so the link keeps its place in the list while its connection
    // is replaced.
    if (unregister && m_ManagerHandle != -1)
    {
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->UnregisterOffMeshLink(m_ManagerHandle);
        m_ManagerHandle = -1;
    }
    if (m_RuntimeConnection == 0)
        return;
    if (NavTileMesh* mesh = GetTileMesh())
        mesh->RemoveRuntimeConnection(m_RuntimeConnection);
    // Cleared even when there is no mesh left to remove it from, so CreateConnection is not held
    // back by a stale reference.
    m_RuntimeConnection = 0;
}

void OffMeshLink::UpdatePositions()
{
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // The run-time connection created below takes over from the baked one, which is closed first.
    if (m_DtPolyRef != 0)
        SetBakedConnectionActive(false);
    RemoveConnection(false);
    CreateConnection();
    // Cleared even if no connection came about. An inactive object returns earlier and keeps its
    // flag.
    m_UpdateFlag = false;
}

void OffMeshLink::Update()
{
    if (m_AutoUpdatePositions && m_RuntimeConnection != 0 && !m_UpdateFlag)
    {
        NavTileMesh* mesh = GetTileMesh();
        const NavRuntimeOffMeshConnection* connection =
            mesh != nullptr ? mesh->RuntimeConnectionOf(m_RuntimeConnection) : nullptr;
        const Transform* start = m_Start;
        const Transform* end = m_End;
        if (connection != nullptr && start != nullptr && end != nullptr)
        {
            // Positions 0 to 2 hold the start and 3 to 5 the end. With a radius of 5, a start
            // moved by 3 in x and 4 in z gives 9 + 16 = 25, which reaches r2 and asks for a
            // rebuild.
            const float r2 = connection->radius * connection->radius;
            if (DistanceSq(start->GetPosition(), &connection->positions[0]) >= r2 ||
                DistanceSq(end->GetPosition(), &connection->positions[3]) >= r2)
                m_UpdateFlag = true;
        }
    }
    if (m_UpdateFlag || m_RuntimeConnection == 0)
        UpdatePositions();
}

void OffMeshLink::RequestUpdate()
{
    // The reference is dropped without a call to the mesh, so the RemoveConnection inside the next
    // UpdatePositions has nothing to take out.
    m_RuntimeConnection = 0;
    m_UpdateFlag = true;
}

void OffMeshLink::SetCostOverride(float cost)
{
    if (cost == m_CostOverride)
        return;
    if (m_DtPolyRef != 0)
    {
        if (NavMeshSettings* settings = GetNavMeshSettings())
            settings->SetConnectionCostOverride(m_DtPolyRef, cost);
    }
    else if (m_RuntimeConnection != 0)
    {
        if (NavTileMesh* mesh = GetTileMesh())
            mesh->SetConnectionCostOverride(m_RuntimeConnection, cost);
    }
    // Stored even when there is no connection to price yet; CreateConnection applies it later.
    m_CostOverride = cost;
}

void OffMeshLink::SetBiDirectional(bool biDirectional)
{
    m_BiDirectional = biDirectional;
}

void OffMeshLink::SetActivated(bool activated)
{
    if (activated == m_Activated)
        return;
    m_Activated = activated;
    if (m_DtPolyRef != 0)
    {
        SetBakedConnectionActive(activated);
        return;
    }
    // Switching off also leaves the manager's list, and CreateConnection joins it again when the
    // link is switched on.
    if (activated && m_RuntimeConnection == 0)
        CreateConnection();
    else if (!activated && m_RuntimeConnection != 0)
        RemoveConnection(true);
}

void OffMeshLink::SetNavMeshLayer(uint32_t layer)
{
    if (layer == m_NavMeshLayer)
        return;
    m_NavMeshLayer = layer;
    // The layer is handed over when a connection is added, so a new layer needs a new connection.
    // Changing to kNotWalkableLayer removes the old one and adds none.
    UpdatePositions();
}

bool OffMeshLink::GetOccupied() const
{
    const NavMeshManager* manager = GetNavMeshManager();
    const NavCrowd* crowd = manager != nullptr ? manager->GetCrowd() : nullptr;
    if (crowd == nullptr)
        return false;
    return crowd->IsLinkBusy(m_DtPolyRef != 0 ? m_DtPolyRef : m_RuntimeConnection);
}
