/*
 * Ties the level's asset to the navigation manager's lifetime: waking loads the asset's mesh into
 * the manager, and destruction unloads it. EnrolClass installs the callbacks through which the
 * class is registered and the manager made and destroyed. No tile mesh pointer is cached here; the
 * connection changes look it up through the asset on every call, so they follow a rebuild or a
 * change of asset.
 */
#include "Runtime/Navigation/NavMeshSettings.h"

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavTileMesh.h"

// The cast gives null both for an empty slot and for a manager of another type.
NavMeshSettings* GetNavMeshSettings()
{
    return dynamic_cast<NavMeshSettings*>(ManagerTable::GetManager(kNavMeshSettingsSlot));
}

void NavMeshSettings::RegisterClass()
{
    // The base class must be known before it is named as the parent below; the test avoids
    // registering it twice.
    if (Object::FindClassInfo(LevelGameManager::kClassID) == nullptr)
        LevelGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, LevelGameManager::kClassID, "NavMeshSettings", sizeof(NavMeshSettings),
                              ProduceObject<NavMeshSettings>, false);
    ::RegisterTransferFunctions<NavMeshSettings>();
}

void NavMeshSettings::InitializeClass()
{
    CreateNavMeshManager();
}

void NavMeshSettings::CleanupClass()
{
    DestroyNavMeshManager();
}

void NavMeshSettings::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

NavMeshSettings::~NavMeshSettings()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnloadNavMesh();
}

void NavMeshSettings::AwakeAfterLoad(int awakeMode)
{
    LevelGameManager::AwakeAfterLoad(awakeMode);
    NavMeshManager* manager = GetNavMeshManager();
    if (NavMesh* navMesh = m_NavMesh)
    {
        // The asset built its mesh when it woke; each activation builds it again from the bytes.
        navMesh->CreateRuntimeMesh();
        // The pointers are fetched after the rebuild, so the manager receives the new mesh and not
        // the one it replaced.
        if (manager != nullptr)
            manager->LoadNavMesh(navMesh->GetTileMesh(), navMesh->GetHeightQuery());
        return;
    }
    if (manager != nullptr)
    {
        manager->UnloadNavMesh();
        manager->LoadNavMesh(nullptr, nullptr);
    }
}

NavTileMesh* NavMeshSettings::GetTileMesh() const
{
    const NavMesh* navMesh = m_NavMesh;
    return navMesh != nullptr ? navMesh->GetTileMesh() : nullptr;
}

// The ID is passed on as its unsigned bit pattern, so -1 arrives as 4294967295.
bool NavMeshSettings::SetConnectionOwner(NavPolyRef ref, int instanceID)
{
    NavTileMesh* mesh = GetTileMesh();
    return mesh != nullptr && NavStatusSucceeded(mesh->SetConnectionOwner(ref, static_cast<uint32_t>(instanceID)));
}

void NavMeshSettings::SetConnectionCostOverride(NavPolyRef ref, float cost)
{
    if (NavTileMesh* mesh = GetTileMesh())
        mesh->SetConnectionCostOverride(ref, cost);
}

void NavMeshSettings::SetConnectionActive(NavPolyRef ref, bool active)
{
    if (NavTileMesh* mesh = GetTileMesh())
        mesh->SetConnectionActive(ref, active ? 1 : 0);
}
