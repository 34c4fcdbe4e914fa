#pragma once

#include "Runtime/Navigation/NavAvoidanceQuery.h"
#include "Runtime/Navigation/NavLocalBoundary.h"
#include "Runtime/Navigation/NavPathCorridor.h"
#include "Runtime/Navigation/NavPathQuery.h"
#include "Runtime/Navigation/NavPathQueue.h"
#include "Runtime/Navigation/NavProximityGrid.h"

#include <cstdint>

class JobScheduler;
class NavTileMesh;

enum NavAgentState : uint8_t
{
    kNavAgentIdle = 0,
    kNavAgentWalking = 1,
    kNavAgentOnLink = 2,
    kNavAgentAtLink = 3,
};

enum NavRequestState : uint8_t
{
    kNavRequestFailed = 0,
    kNavRequestDone = 1,
    kNavRequestPending = 2,
    kNavRequestQueued = 3,
    kNavRequestAdjustOnly = 4,
};

struct NavCrowdAgentParams
{
    float radius;
    float height;
    float maxAcceleration;
    float maxSpeed;
    // A larger value is more important.
    int32_t priority;
    // Bit 0 neighbours, walls and avoidance; bit 1 off-mesh links traversed by the crowd; bit 2
    // arrival braking.
    uint8_t updateFlags;
    uint8_t avoidanceType;
    uint32_t areaMask;
};

struct NavCrowdNeighbour
{
    // Below the active agent count: a place in the active agent list; else the active agent count
    // plus a place in the active obstacle list.
    int32_t id;
    // Predicted seconds to contact; 0 when touching.
    float key;
};

struct NavCrowdAgent
{
    NavCrowdAgent() = default;

    static constexpr int kMaxNeighbours = 8;
    static constexpr int kMaxCorners = 4;

    NavPathCorridor corridor;
    NavLocalBoundary boundary;
    NavCrowdAgentParams params;
    NavCrowdNeighbour neighbours[kMaxNeighbours];
    // The next free slot while the slot is free.
    int32_t neighbourCount;
    NavPolyRef cornerPolygons[kMaxCorners];
    float cornerPoints[kMaxCorners][3];
    uint8_t cornerFlags[kMaxCorners];
    int32_t cornerCount;
    float position[3];
    float displacement[3];
    float desiredVelocity[3];
    float velocity[3];
    float plannedVelocity[3];
    // During the update the position before integration; after it the measured velocity.
    float measuredVelocity[3];
    // -1 unknown, +infinity past the corners.
    float remainingDistance;
    float shortcutTimer;
    float desiredSpeed;
    uint8_t state;
    bool active;
    bool halted;
    bool braking;
    bool hasRequest;
};

struct NavMoveRequest
{
    static constexpr int kMaxPath = 32;

    uint8_t state;
    int32_t agent;
    NavPolyRef targetPolygon;
    float targetPosition[3];
    int32_t queueHandle;
    NavPolyRef adjustmentPolygon;
    float adjustmentPosition[3];
    NavPolyRef path[kMaxPath];
    int32_t pathCount;
};

struct NavLinkTraversal
{
    float entryPosition[3];
    float linkStart[3];
    float linkEnd[3];
    NavPolyRef linkPolygon;
    float progress;
    float length;
};

struct NavCrowdObstacle
{
    float position[3];
    float velocity[3];
    float radius;
    float height;
};

struct NavCrowdPartition
{
    NavCrowdAgent* agents;
    NavLinkTraversal* traversals;
    const int32_t* activeAgents;
    int32_t count;
};

// Moves many agents over one tile mesh at once: each follows its corridor toward a target,
// keeps the walls around it, finds its neighbours, steers, avoids, traverses off-mesh links, and
// has its searches done a slice at a time by a shared queue. Agents and obstacles are addressed
// by slot index; removal sets the caller's index to -1. A position, target or agent setting that
// is not a finite number, and a time step that is negative or not finite, are refused: the call
// returns false and changes nothing.
class NavCrowd
{
public:
    static constexpr int kAvoidanceSlots = 5;
    static constexpr int kMaxPartitions = 16;
    static constexpr int kAgentsPerPartition = 50;

    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    bool Init(int agentCapacity, int queueBudget);
    bool AttachMesh(const NavTileMesh* mesh, float scale);
    void SetHeightQuery(const dtHeightQuery* heightQuery);
    // The job scheduler the parallel stages run on; null runs every stage on the caller.
    void SetJobScheduler(JobScheduler* scheduler) { m_Scheduler = scheduler; }
    void Purge();
    bool GrowAgents(int capacity);
    bool GrowObstacles(int capacity);
    void RebuildGrid();
    void SetAvoidanceParams(int slot, const NavAvoidanceParams& params);
    const NavAvoidanceParams* GetAvoidanceParams(int slot) const;

    bool AddAgent(int& index, const float* position, const NavCrowdAgentParams& params);
    void RemoveAgent(int& index);
    bool SetAgentParams(int index, const NavCrowdAgentParams& params);
    void MarkForReplan(int slot);
    bool SubmitTarget(int index, NavPolyRef polygon, const float* position);
    bool ShiftTarget(int index, NavPolyRef polygon, const float* position);
    void ClearPath(int index);
    bool AssignPath(int index, const float* start, const float* end, const NavPolyRef* polygons, int count,
                    bool partial);
    bool Relocate(int index);
    bool PlaceAgent(int index, const float* position);
    bool MoveAgent(int index, const float* position);
    void SetAgentVelocity(int index, const float* velocity);
    void HoldAgent(int index);
    void ReleaseAgent(int index);
    void FinishLinkTraversal(int slot);
    void SetAgentAreaCost(int slot, int area, float cost);
    void SetAreaCostForAll(int area, float cost);
    void SetAgentAreaCosts(int index, const float* costs, int count);
    NavCrowdAgent* GetAgent(int index);
    const NavCrowdAgent* GetAgent(int index) const;
    NavQueryFilter* GetAgentFilter(int index);
    NavLinkTraversal* GetLinkTraversal(int index);
    void SteerTarget(const NavCrowdAgent& agent, float* out) const;
    float RemainingDistance(int index);
    bool IsLinkBusy(NavPolyRef link) const;
    bool ClaimLink(NavPolyRef link);

    bool AddObstacle(int& index);
    void RemoveObstacle(int& index);
    void SetObstaclePosition(int index, const float* position);
    void SetObstacleVelocity(int index, const float* velocity);
    void SetObstacleShape(int index, const float* radiusAndHeight);
    // The slot's record, or null for an index past the capacity.
    const NavCrowdObstacle* GetObstacle(int index) const
    {
        return index >= 0 && index < m_ObstacleCapacity ? &m_Obstacles[index] : nullptr;
    }

    bool Update(float dt);

    // The crowd's own path query and the mesh it runs on; null before a mesh is attached.
    NavPathQuery* GetPathQuery() const { return m_PathQuery; }
    const NavTileMesh* GetMesh() const { return m_Mesh; }
    // Half sizes of the box an agent's nearest polygon is sought in.
    const float* GetQueryExtents() const { return m_QueryExtents; }
    int GetAgentCapacity() const { return m_AgentCapacity; }
    int GetActiveAgentCount() const { return m_ActiveAgentCount; }
    int GetObstacleCapacity() const { return m_ObstacleCapacity; }
    int GetMoveRequestCount() const { return m_MoveRequestCount; }
    const NavMoveRequest* GetMoveRequests() const { return m_MoveRequests; }
    int PartitionCount() const;
    const NavProximityGrid* GetGrid() const { return m_Grid; }

    // The steps of the update, per partition or over every active agent (see the update).
    void FindNeighbours(NavCrowdAgent& agent);
    float DistanceToGoal(const NavCrowdAgent& agent, float limit) const;
    void ResolveCollisions();

private:
    void PrepareUpdate(float dt);
    void ProcessRequests();
    void ShortcutOldest(float dt);
    void FillGrid();
    void RunStages(float dt);
    int Partition(NavCrowdPartition* partitions) const;
    void StageNeighbours(const NavCrowdPartition& partition, NavPathQuery& query);
    void StageCorners(const NavCrowdPartition& partition, NavPathQuery& query);
    void CheckPath(NavCrowdAgent& agent, NavPathQuery& query);
    void TriggerLinks();
    void StageSteer(const NavCrowdPartition& partition, float dt);
    void StagePlan(const NavCrowdPartition& partition, NavAvoidanceQuery& avoidance);
    void StageIntegrate(const NavCrowdPartition& partition, float dt);
    void TraverseLinks(float dt);
    void StageFinish(const NavCrowdPartition& partition, NavPathQuery& query, float dt);
    float PathLength(const NavCrowdAgent& agent) const;
    void ResetToFirstPolygon(NavCrowdAgent& agent);
    int SlotOf(const NavCrowdAgent& agent) const { return static_cast<int>(&agent - m_Agents); }
    const NavQueryFilter& FilterOf(const NavCrowdAgent& agent) const { return m_Filters[SlotOf(agent)]; }
    // One job per partition on the scheduler's workers and the calling thread; all on the calling
    // thread with one partition or when no job group can be had.
    template <typename Stage>
    void RunParallel(int count, Stage& stage);

    int32_t m_AgentCapacity = 0;
    int32_t m_FreeAgentHead = 0;
    int32_t m_QueueBudget = 0;
    NavCrowdAgent* m_Agents = nullptr;
    NavLinkTraversal* m_Traversals = nullptr;
    NavQueryFilter* m_Filters = nullptr;
    NavPathQueue m_Queue;
    NavAvoidanceParams m_AvoidanceParams[kAvoidanceSlots];
    NavProximityGrid* m_Grid = nullptr;
    NavPolyRef* m_PathBuffer = nullptr;
    NavPolyRef* m_LinksInUse = nullptr;
    int32_t m_LinksInUseCapacity = 0;
    int32_t m_LinksInUseCount = 0;
    int32_t* m_ActiveAgents = nullptr;
    int32_t* m_ActiveObstacles = nullptr;
    int32_t m_ActiveAgentCount = 0;
    int32_t m_ActiveObstacleCount = 0;
    int32_t m_ObstacleCapacity = 0;
    int32_t m_ObstaclesUsed = 0;
    uint8_t* m_ObstacleFlags = nullptr;
    NavCrowdObstacle* m_Obstacles = nullptr;
    float m_QueryExtents[3] = {};
    NavMoveRequest* m_MoveRequests = nullptr;
    int32_t m_MoveRequestCount = 0;
    NavPathQuery* m_PathQuery = nullptr;
    // The parallel stages' own queries (no search nodes) and avoidance queries, one per partition.
    NavPathQuery* m_JobQueries[kMaxPartitions] = {};
    NavAvoidanceQuery* m_JobAvoidance[kMaxPartitions] = {};
    // Positions, velocities and desired velocities as the stage that changes them began, read by
    // the other partitions so that no partition sees another's writes of the same stage.
    float* m_StagePositions = nullptr;
    float* m_StageVelocities = nullptr;
    float* m_StageDesired = nullptr;
    JobScheduler* m_Scheduler = nullptr;
    const NavTileMesh* m_Mesh = nullptr;
};
