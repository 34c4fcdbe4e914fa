/*
 * Runs the crowd's life from mesh load to unload and steps it each frame. LoadNavMesh prepares the
 * carving registry, builds or re-attaches the crowd, sets the avoidance presets and then tells
 * agents, obstacles and links. A load that fails ends in UnloadNavMesh, which tells the same
 * components before it frees the crowd. The player loop's hook reaches the one manager through
 * s_Manager. Components sit in three unordered lists and are found by handles that change when
 * another component leaves.
 */
#include "Runtime/Navigation/NavMeshManager.h"

#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/NavTileMesh.h"
#include "Runtime/Navigation/OffMeshLink.h"

#include <new>

namespace
{
NavMeshManager* s_Manager = nullptr;

// The crowd starts with room for a few agents and grows as they join.
constexpr int kInitialAgents = 4;
constexpr int kQueueBudget = 100;
// The nearest-polygon box of the crowd: half sizes of 20, 15 and 20 walkable radii.
constexpr float kExtentScaleInRadii = 10.0F;

void UpdateNavigation()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}
} // namespace

NavMeshManager::NavMeshManager() : m_Profiler(new CrowdProfiler(true))
{
}

NavMeshManager::~NavMeshManager()
{
    // Unloading comes first because it calls back into the registered components and frees the
    // crowd while the rest of the manager is still whole.
    UnloadNavMesh();
    delete m_Carving;
    delete m_Profiler;
}

void NavMeshManager::LoadNavMesh(const NavTileMesh* mesh, const dtHeightQuery* heightQuery)
{
    // Done before the mesh is checked, so the registry is there even when this load leaves no
    // crowd, and before NotifyLoad, where carving obstacles look for it.
    EnsureCarving();
    const NavTile* first = mesh != nullptr ? mesh->TileAtIndex(0) : nullptr;
    if (mesh == nullptr || mesh->GetAttachedTileCount() == 0 || first == nullptr || first->header == nullptr)
    {
        UnloadNavMesh();
        return;
    }
    // A false result can leave a half-built crowd in m_Crowd; UnloadNavMesh deletes it.
    if (!CreateCrowd(*mesh, first->header->walkableRadius, heightQuery))
    {
        UnloadNavMesh();
        return;
    }
    SetupAvoidancePresets();
    NotifyLoad();
}

void NavMeshManager::NotifyLoad()
{
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->OnNavMeshChanged();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i]->OnNavMeshLoaded();
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
        m_OffMeshLinks[i]->RequestUpdate();
}

void NavMeshManager::NotifyUnload()
{
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->RemoveFromCrowd();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i]->OnNavMeshUnloaded();
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
        m_OffMeshLinks[i]->ForgetConnection();
}

namespace
{
// The component's index follows it when it moves into the freed place.
template <typename T>
void Unregister(dynamic_array<T*>& list, int& handle, void (T::*setIndex)(int))
{
    // A handle of -1 (never registered, or already removed) or one past the end changes no list
    // entry, so unregistering twice is harmless.
    if (handle < 0 || static_cast<size_t>(handle) >= list.size())
    {
        handle = -1;
        return;
    }
    const size_t last = list.size() - 1;
    // With five entries and handle 1, entry 4 moves to place 1, is told its new index 1, and the
    // list shrinks to four. Removing the last entry needs no move. List order is therefore not
    // kept.
    if (static_cast<size_t>(handle) != last)
    {
        list[static_cast<size_t>(handle)] = list[last];
        (list[static_cast<size_t>(handle)]->*setIndex)(handle);
    }
    list.resize_uninitialized(last);
    // Cleared last, because the steps above still use it as the index of the freed place.
    handle = -1;
}

template <typename T>
void Register(dynamic_array<T*>& list, T& component, int& handle)
{
    // A list of three becomes four and the handle is 3; if the list could not grow, the handle is
    // -1 and the component counts as unregistered.
    handle = list.push_back(&component) ? static_cast<int>(list.size()) - 1 : -1;
}
} // namespace

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& index)
{
    Register(m_Agents, agent, index);
}

void NavMeshManager::UnregisterAgent(int& index)
{
    Unregister(m_Agents, index, &NavMeshAgent::SetManagerIndex);
}

bool NavMeshManager::CreateCrowd(const NavTileMesh& mesh, float walkableRadius, const dtHeightQuery* heightQuery)
{
    // An existing crowd is kept and only attached to the new mesh, so the scheduler is set once
    // per crowd while the mesh and height query are set at each load.
    if (m_Crowd == nullptr)
    {
        m_Crowd = new (std::nothrow) NavCrowd();
        if (m_Crowd == nullptr || !m_Crowd->Init(kInitialAgents, kQueueBudget))
            return false;
        m_Crowd->SetJobScheduler(GetJobSchedulerPtr());
    }
    // The second argument grows with the agent size: a walkable radius of 0.5 gives 10 x 0.5 = 5.
    if (!m_Crowd->AttachMesh(&mesh, kExtentScaleInRadii * walkableRadius))
        return false;
    m_Crowd->SetHeightQuery(heightQuery);
    return true;
}

void NavMeshManager::SetupAvoidancePresets()
{
    // Slot 0's weights with ever finer sampling patterns: (divisions, rings, depth).
    static const uint8_t kPatterns[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    const NavAvoidanceParams* base = m_Crowd->GetAvoidanceParams(0);
    if (base == nullptr)
        return;
    for (int slot = 1; slot <= 4; ++slot)
    {
        // Each slot starts as a full copy of slot 0, so only the three sampling fields differ.
        // Slot 1 gets pattern 0 (5, 2, 1) and slot 4 gets pattern 3 (7, 3, 3); slot 0 itself stays
        // unchanged.
        NavAvoidanceParams params = *base;
        params.divisions = kPatterns[slot - 1][0];
        params.rings = kPatterns[slot - 1][1];
        params.depth = kPatterns[slot - 1][2];
        m_Crowd->SetAvoidanceParams(slot, params);
    }
}

void NavMeshManager::UnloadNavMesh()
{
    // Must run while the crowd still exists, since obstacles give their slots back to it. It also
    // runs without a crowd, so links forget their connections after a failed load too.
    NotifyUnload();
    if (m_Crowd == nullptr)
        return;
    m_Crowd->Purge();
    delete m_Crowd;
    m_Crowd = nullptr;
}

void NavMeshManager::OnMeshDestroyed(const NavTileMesh* mesh)
{
    // A crowd already attached to another mesh is left running.
    if (m_Crowd != nullptr && m_Crowd->GetMesh() == mesh)
        UnloadNavMesh();
}

NavPathQuery* NavMeshManager::GetNavQuery() const
{
    return m_Crowd != nullptr ? m_Crowd->GetPathQuery() : nullptr;
}

const NavTileMesh* NavMeshManager::GetNavMesh() const
{
    return m_Crowd != nullptr && m_Crowd->GetPathQuery() != nullptr ? m_Crowd->GetMesh() : nullptr;
}

void NavMeshManager::SetLayerCost(unsigned layer, float cost)
{
    // Without a crowd the cost is dropped here; NavMeshLayers::SetLayerCost has stored it in its
    // own table before calling.
    if (m_Crowd != nullptr)
        m_Crowd->SetAreaCostForAll(static_cast<int>(layer), cost);
}

void NavMeshManager::Update()
{
    // 1. Nothing to step without a crowd on a mesh.
    if (m_Crowd == nullptr || m_Crowd->GetPathQuery() == nullptr)
        return;
    // 2, 3. Carving and the off-mesh links run even in a frame that took no time (paused).
    UpdateCarving();
    // Comes after carving, so links that a carve has just asked to rebuild do so in the same
    // frame.
    UpdateOffMeshLinks();
    // 4. A process without a time manager (a tool) has no frames to step.
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0F;
    // The crowd and the agents' transforms stay as they are in a frame without time.
    if (dt == 0.0F)
        return;
    // 5. The crowd, then 6. the agents: every agent's state first, then every transform.
    m_Crowd->Update(dt);
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->PreUpdate();
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->ApplyToTransform(dt);
}


void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int& handle)
{
    Register(m_Obstacles, obstacle, handle);
}

void NavMeshManager::UnregisterObstacle(int& handle)
{
    Unregister(m_Obstacles, handle, &NavMeshObstacle::SetManagerHandle);
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int& handle)
{
    Register(m_OffMeshLinks, link, handle);
}

void NavMeshManager::UnregisterOffMeshLink(int& handle)
{
    Unregister(m_OffMeshLinks, handle, &OffMeshLink::SetManagerHandle);
}

void NavMeshManager::EnsureCarving()
{
    if (m_Carving == nullptr)
        m_Carving = new (std::nothrow) NavMeshCarving();
}

bool NavMeshManager::UpdateCarving()
{
    // Links and agents are disturbed only when the carving pass reports changed tiles.
    if (m_Carving == nullptr || !m_Carving->Update())
        return false;
    // The carved tiles came back without the connections made at run time.
    if (const NavMeshSettings* settings = GetNavMeshSettings())
        if (NavTileMesh* mesh = settings->GetTileMesh())
            mesh->ResetRuntimeConnections();
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
        m_OffMeshLinks[i]->RequestUpdate();
    // Their polygons were replaced under them.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->OnNavMeshChanged();
    return true;
}

void NavMeshManager::UpdateOffMeshLinks()
{
    // A link's update may unregister it (and move the last one into its index).
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
        m_OffMeshLinks[i]->Update();
}

void CreateNavMeshManager()
{
    // A second call keeps the existing manager and merely sets the hook again.
    if (s_Manager == nullptr)
        s_Manager = new NavMeshManager();
    GetPlayerLoopHooks().navigationUpdate = UpdateNavigation;
}

void DestroyNavMeshManager()
{
    // The hook is cleared only if it is still this one, so a function installed by someone else
    // survives.
    if (GetPlayerLoopHooks().navigationUpdate == UpdateNavigation)
        GetPlayerLoopHooks().navigationUpdate = nullptr;
    delete s_Manager;
    // Cleared after the delete, because obstacles look up the crowd through GetNavMeshManager
    // while the destructor unloads the mesh.
    s_Manager = nullptr;
}

NavMeshManager* GetNavMeshManager()
{
    return s_Manager;
}
