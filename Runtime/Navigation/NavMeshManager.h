#pragma once

class NavCrowd;
class NavPathQuery;
class NavTileMesh;
class dtHeightQuery;

// The profiling context the crowd's update reports its timed sections to. It times nothing:
// its hooks do nothing and every accumulated time is -1.
class CrowdProfiler
{
public:
    explicit CrowdProfiler(bool timerEnabled = true) : m_TimerEnabled(timerEnabled) {}
    virtual ~CrowdProfiler() = default;
    virtual void StartTimer(int) {}
    virtual void StopTimer(int) {}
    virtual int GetAccumulatedTime(int) const { return -1; }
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

    NavCrowd* GetCrowd() const { return m_Crowd; }
    NavPathQuery* GetNavQuery() const;
    const NavTileMesh* GetNavMesh() const;
    const CrowdProfiler& GetProfiler() const { return *m_Profiler; }
    // The cost of one layer in every agent's filter, when there is a crowd.
    void SetLayerCost(unsigned layer, float cost);

    // The per-frame step: nothing without a crowd or when the frame took no time.
    virtual void Update();

private:
    bool CreateCrowd(const NavTileMesh& mesh, float walkableRadius, const dtHeightQuery* heightQuery);
    void SetupAvoidancePresets();

    NavCrowd* m_Crowd = nullptr;
    CrowdProfiler* m_Profiler = nullptr;
};

// Made when the navigation settings' class is initialised, with the player loop's navigation
// hook; destroyed (hook cleared) at that class's clean-up.
void CreateNavMeshManager();
void DestroyNavMeshManager();
// Null outside those two.
NavMeshManager* GetNavMeshManager();
