#pragma once

#include "Runtime/Core/dynamic_array.h"

class NavCrowd;
class NavMeshAgent;
class NavMeshCarving;
class NavMeshObstacle;
class OffMeshLink;
class NavPathQuery;
class NavTileMesh;
class dtHeightQuery;

// The profiling context a crowd update reports its timed sections to: log, reset and timer
// hooks, each to be overridden by a context that records them.
class dtContext
{
public:
    virtual ~dtContext() = default;
    virtual void DoResetLog() {}
    virtual void DoLog(int, const char*, int) {}
    virtual void DoResetTimers() {}
    virtual void StartTimer(int) {}
    virtual void StopTimer(int) {}
    // In microseconds; -1 when the context does not time.
    virtual int GetAccumulatedTime(int) const { return -1; }
};

// The manager's context: it times nothing, its hooks do nothing and every accumulated time is
// -1. Nothing reads it; it stands where a profiling build would record the crowd's sections.
class CrowdProfiler : public dtContext
{
public:
    explicit CrowdProfiler(bool timerEnabled = true) : m_TimerEnabled(timerEnabled) {}
    bool IsTimerEnabled() const { return m_TimerEnabled; }

private:
    bool m_TimerEnabled;
};

// The navigation module's process-wide service: it owns the crowd, built on the loaded level's
// navigation mesh and torn down when that mesh goes, and steps it once per frame from the
// player loop, before the scripts' update. Main thread only.
class NavMeshManager
{
public:
    NavMeshManager();
    virtual ~NavMeshManager();

    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // Builds (or keeps) the crowd on `mesh` (not owned; it must outlive the crowd or be handed
    // to OnMeshDestroyed first). A null mesh, one without tiles or whose first slot holds no
    // tile leaves no crowd.
    void LoadNavMesh(const NavTileMesh* mesh, const dtHeightQuery* heightQuery);
    void UnloadNavMesh();
    // Drops the crowd when it runs on `mesh`.
    void OnMeshDestroyed(const NavTileMesh* mesh);

    // Registered components keep their place in the list as their manager index; removal moves
    // the last one into the freed place and sets the removed one's index to -1.
    void RegisterAgent(NavMeshAgent& agent, int& index);
    void UnregisterAgent(int& index);
    const dynamic_array<NavMeshAgent*>& GetAgents() const { return m_Agents; }

    NavCrowd* GetCrowd() const { return m_Crowd; }
    NavPathQuery* GetNavQuery() const;
    const NavTileMesh* GetNavMesh() const;
    const CrowdProfiler& GetProfiler() const { return *m_Profiler; }
    // The cost of one layer in every agent's filter, when there is a crowd.
    void SetLayerCost(unsigned layer, float cost);

    // The per-frame step: nothing without a crowd; carving and links, then (when the frame took
    // time) the crowd and the agents.
    virtual void Update();

    // The live components. Registering appends (handle := the old size); unregistering moves
    // the last one into the freed index and tells it its new index; handle := -1.
    void RegisterObstacle(NavMeshObstacle& obstacle, int& handle);
    void UnregisterObstacle(int& handle);
    void RegisterOffMeshLink(OffMeshLink& link, int& handle);
    void UnregisterOffMeshLink(int& handle);
    size_t GetObstacleCount() const { return m_Obstacles.size(); }
    NavMeshObstacle* GetObstacle(size_t index) const { return m_Obstacles[index]; }
    size_t GetOffMeshLinkCount() const { return m_OffMeshLinks.size(); }
    OffMeshLink* GetOffMeshLink(size_t index) const { return m_OffMeshLinks[index]; }

    // The carving registry, made at the first load and kept until the manager goes.
    void EnsureCarving();
    NavMeshCarving* GetCarving() const { return m_Carving; }
    // The carving pass; when it changed tiles, the mesh's run-time connections are reset and every
    // link rebuilds its connection at its next update and every agent is placed again. True when
    // tiles changed.
    bool UpdateCarving();
    void UpdateOffMeshLinks();

private:
    void NotifyLoad();
    void NotifyUnload();

    bool CreateCrowd(const NavTileMesh& mesh, float walkableRadius, const dtHeightQuery* heightQuery);
    void SetupAvoidancePresets();

    dynamic_array<NavMeshAgent*> m_Agents{kMemDynamicArray};
    dynamic_array<NavMeshObstacle*> m_Obstacles;
    dynamic_array<OffMeshLink*> m_OffMeshLinks;
    NavMeshCarving* m_Carving = nullptr;
    NavCrowd* m_Crowd = nullptr;
    CrowdProfiler* m_Profiler = nullptr;
};

// Made when the navigation settings' class is initialised, with the player loop's navigation
// hook; destroyed (hook cleared) at that class's clean-up.
void CreateNavMeshManager();
void DestroyNavMeshManager();
// Null outside those two.
NavMeshManager* GetNavMeshManager();
