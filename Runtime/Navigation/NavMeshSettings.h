#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Navigation/NavStatus.h"

class NavMesh;
class NavTileMesh;

// The loaded level's navigation: it names the level's NavMesh asset, whose tile mesh it hands to
// the navigation manager when the level wakes. Queries made without an agent and changes to the
// mesh's baked off-mesh connections find the active tile mesh here. Its class initialiser
// creates the navigation manager and its clean-up destroys it. Main thread only.
class NavMeshSettings : public LevelGameManager
{
public:
    static constexpr int kClassID = 196;

    NavMeshSettings(MemLabelId label, int mode) : LevelGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void Reset() override {}
    // Builds the named asset's run-time mesh again and hands it to the manager; without an
    // asset the manager is left without a crowd.
    void AwakeAfterLoad(int awakeMode) override;

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        LevelGameManager::Transfer(transfer);
        transfer.Transfer(m_NavMesh, "m_NavMesh");
    }

    PPtr<NavMesh> GetNavMesh() const { return m_NavMesh; }
    void SetNavMesh(PPtr<NavMesh> navMesh) { m_NavMesh = navMesh; }

    // The active asset's tile mesh, or null. The three changes below do nothing (false) without
    // one.
    NavTileMesh* GetTileMesh() const;
    bool SetConnectionOwner(NavPolyRef ref, int instanceID);
    void SetConnectionCostOverride(NavPolyRef ref, float cost);
    void SetConnectionActive(NavPolyRef ref, bool active);

protected:
    ~NavMeshSettings() override;

private:
    PPtr<NavMesh> m_NavMesh;
};

// The loaded level's settings, or null.
NavMeshSettings* GetNavMeshSettings();
