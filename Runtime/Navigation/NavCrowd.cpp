/*
 * Keeps a crowd of agents walking on a navigation mesh and advances it by one step per Update.
 * Agents, filters, link traversals and stage snapshots are parallel arrays indexed by slot, while
 * requests name their slot and the active lists name the slots in use. An update first works
 * serially through target requests, one corridor shortcut and the proximity grid, then runs its
 * stages over partitions of the active agents, with serial steps between them for whatever touches
 * shared data. Init and then AttachMesh must succeed before an agent can be added. Array growth
 * may move the storage, so pointers into it do not last beyond AddAgent.
 */
#include "Runtime/Navigation/NavCrowd.h"

#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Navigation/NavAlloc.h"
#include "Runtime/Navigation/NavTileMesh.h"
#include "Runtime/Navigation/NavVector.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

// Contents: set-up; agents; obstacles; the update's preparation and requests; the staged update;
// links; ready-made paths. Steering and collisions are in NavCrowdSteering.cpp.

namespace
{
constexpr int kCorridorCapacity = 256;
constexpr int kPathBufferSize = 256;
constexpr int kQueuePath = 256;
constexpr int kQueueNodes = 4096;
// Node count of the serial query m_PathQuery; AttachMesh creates the queries of the jobs with 0
// nodes.
constexpr int kCrowdQueryNodes = 512;
constexpr int kMaxSlideVisited = 16;
constexpr int kMaxRayVisited = 32;
// Walking time in seconds that an agent must exceed before ShortcutOldest considers it.
constexpr float kShortcutInterval = 0.5f;
// A squared distance: corners closer than 0.01 horizontally are not worth a ray.
constexpr float kCornerSkipSq = 1e-4f;
// Given in agent radii, so an agent of radius 0.5 reaches a link at a distance of 1.125.
constexpr float kLinkTriggerRadii = 2.25f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool IsFinite3(const float* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// One non-finite size or speed spreads to every neighbour through avoidance and collisions.
bool HasFiniteSettings(const NavCrowdAgentParams& params)
{
    return std::isfinite(params.radius) && std::isfinite(params.height) && std::isfinite(params.maxAcceleration) &&
           std::isfinite(params.maxSpeed);
}

// Height is ignored, so two points on different floors of a building can be at distance zero.
float Distance2D(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

float Distance3D(const float* a, const float* b)
{
    float d[3];
    NavSub3(d, a, b);
    return std::sqrt(NavDot3(d, d));
}

// Each area costs 1 and no polygon flag is shut out; callers then narrow the mask.
void OpenFilter(NavQueryFilter& filter)
{
    for (float& cost : filter.areaCost)
        cost = 1.0f;
    filter.includeMask = 0xFFFFFFFFu;
}

// Elements are moved as raw bytes, without constructors or destructors, and added ones are
// uninitialised until the caller sets them up. On failure the pointer keeps its old value.
template <typename T>
bool Reallocate(T*& array, int count)
{
    void* grown = NavRealloc(array, sizeof(T) * static_cast<size_t>(count));
    if (grown == nullptr && count > 0)
        return false;
    array = static_cast<T*>(grown);
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

NavCrowd::NavCrowd()
{
    for (NavAvoidanceParams& params : m_AvoidanceParams)
        params = NavAvoidanceParams();
}

NavCrowd::~NavCrowd()
{
    Purge();
    // The claimed link list is freed here and not in Purge, so it outlives a new Init and is
    // reused.
    NavFree(m_LinksInUse);
    m_LinksInUse = nullptr;
}

void NavCrowd::Purge()
{
    // NavFree runs no destructors, so the corridors have to release their own memory before the
    // agent array goes.
    for (int i = 0; i < m_AgentCapacity; ++i)
        m_Agents[i].corridor.Release();
    NavFree(m_Agents);
    NavFree(m_MoveRequests);
    NavFree(m_Filters);
    NavFree(m_Traversals);
    NavFree(m_ActiveAgents);
    NavFree(m_ActiveObstacles);
    NavFree(m_ObstacleFlags);
    NavFree(m_Obstacles);
    NavFree(m_PathBuffer);
    NavFree(m_StagePositions);
    NavFree(m_StageVelocities);
    NavFree(m_StageDesired);
    NavProximityGrid::Destroy(m_Grid);
    NavPathQuery::Destroy(m_PathQuery);
    for (int i = 0; i < kMaxPartitions; ++i)
    {
        NavPathQuery::Destroy(m_JobQueries[i]);
        NavAvoidanceQuery::Destroy(m_JobAvoidance[i]);
        m_JobQueries[i] = nullptr;
        m_JobAvoidance[i] = nullptr;
    }
    // Pointers and counts go back to their empty values, which lets Purge run repeatedly: Init
    // begins with it, and the destructor runs it again. A free head of 0 with capacity 0 means
    // that no slot is free.
    m_Agents = nullptr;
    m_MoveRequests = nullptr;
    m_Filters = nullptr;
    m_Traversals = nullptr;
    m_ActiveAgents = nullptr;
    m_ActiveObstacles = nullptr;
    m_ObstacleFlags = nullptr;
    m_Obstacles = nullptr;
    m_PathBuffer = nullptr;
    m_StagePositions = nullptr;
    m_StageVelocities = nullptr;
    m_StageDesired = nullptr;
    m_Grid = nullptr;
    m_PathQuery = nullptr;
    m_AgentCapacity = 0;
    m_FreeAgentHead = 0;
    m_ActiveAgentCount = 0;
    m_ActiveObstacleCount = 0;
    m_ObstacleCapacity = 0;
    m_ObstaclesUsed = 0;
    m_MoveRequestCount = 0;
}

bool NavCrowd::Init(int agentCapacity, int queueBudget)
{
    // Discards all agents, obstacles and queries of an earlier set-up. The path queries are not
    // recreated here, so AttachMesh has to follow. A capacity of 0 fails, because GrowAgents
    // refuses a size that is not an increase.
    Purge();
    m_QueueBudget = queueBudget;
    for (NavAvoidanceParams& params : m_AvoidanceParams)
        params = NavAvoidanceParams();
    for (int i = 0; i < kMaxPartitions; ++i)
        if ((m_JobAvoidance[i] = NavAvoidanceQuery::Create()) == nullptr)
            return false;
    m_PathBuffer = static_cast<NavPolyRef*>(NavAlloc(sizeof(NavPolyRef) * kPathBufferSize));
    return m_PathBuffer != nullptr && GrowAgents(agentCapacity) && GrowObstacles(agentCapacity);
}

bool NavCrowd::AttachMesh(const NavTileMesh* mesh, float scale)
{
    m_Mesh = mesh;
    if (!m_Queue.Init(kQueuePath, kQueueNodes, mesh))
        return false;
    // The new query is created before the old one is destroyed, so running out of memory here
    // leaves m_PathQuery usable.
    NavPathQuery* query = NavPathQuery::Create(mesh, kCrowdQueryNodes);
    if (query == nullptr)
        return false;
    NavPathQuery::Destroy(m_PathQuery);
    m_PathQuery = query;
    for (int i = 0; i < kMaxPartitions; ++i)
    {
        NavPathQuery::Destroy(m_JobQueries[i]);
        // Each partition gets its own query, since the stages run at the same time. A missing one
        // makes RunStages give up before it moves an agent.
        if ((m_JobQueries[i] = NavPathQuery::Create(mesh, 0)) == nullptr)
            return false;
    }
    // Search range for placing agents on the mesh, used by AddAgent and Relocate. A scale of 2
    // gives 4 sideways and 3 in height.
    m_QueryExtents[0] = 2.0f * scale;
    m_QueryExtents[1] = 1.5f * scale;
    m_QueryExtents[2] = 2.0f * scale;
    return true;
}

void NavCrowd::SetHeightQuery(const dtHeightQuery* heightQuery)
{
    // Reaches the queries that exist at this moment. AttachMesh replaces them with new ones, so
    // the height query must be set again after it.
    if (m_PathQuery != nullptr)
        m_PathQuery->SetHeightQuery(heightQuery);
    for (NavPathQuery* query : m_JobQueries)
        if (query != nullptr)
            query->SetHeightQuery(heightQuery);
}

bool NavCrowd::GrowAgents(int capacity)
{
    // Unlike GrowObstacles, a size that is no increase counts as failure.
    if (capacity <= m_AgentCapacity)
        return false;
    const int old = m_AgentCapacity;
    // If one of these fails, the arrays already enlarged merely have spare room: m_AgentCapacity
    // is still the old value and the old contents remain in place.
    if (!Reallocate(m_Agents, capacity) || !Reallocate(m_MoveRequests, capacity) || !Reallocate(m_Filters, capacity) ||
        !Reallocate(m_Traversals, capacity) || !Reallocate(m_ActiveAgents, capacity) ||
        !Reallocate(m_StagePositions, capacity * 3) || !Reallocate(m_StageVelocities, capacity * 3) ||
        !Reallocate(m_StageDesired, capacity * 3))
        return false;
    for (int i = old; i < capacity; ++i)
    {
        OpenFilter(m_Filters[i]);
        // Constructed for the added slots alone; the agents before them were carried over by the
        // reallocation.
        NavCrowdAgent& agent = *new (&m_Agents[i]) NavCrowdAgent();
        agent.corridor.Clear();
        agent.boundary.Reset();
        agent.active = false;
        // While a slot is free, neighbourCount holds the index of the next free slot. Growing from
        // 4 to 8 writes 5, 6, 7 and 8 into slots 4 to 7, and 8 equals the capacity, which ends the
        // list.
        agent.neighbourCount = i + 1;
        memset(&m_Traversals[i], 0, sizeof(NavLinkTraversal));
    }
    // The new slots chain in ascending order, the last pointing past them (no free slot).
    m_FreeAgentHead = old;
    m_AgentCapacity = capacity;
    RebuildGrid();
    return true;
}

bool NavCrowd::GrowObstacles(int capacity)
{
    // Having enough room already counts as success, so this can be called to guarantee a size.
    if (capacity <= m_ObstacleCapacity)
        return true;
    const int old = m_ObstacleCapacity;
    if (!Reallocate(m_ObstacleFlags, capacity) || !Reallocate(m_Obstacles, capacity) ||
        !Reallocate(m_ActiveObstacles, capacity))
        return false;
    for (int i = old; i < capacity; ++i)
        m_ObstacleFlags[i] = 0;
    m_ObstacleCapacity = capacity;
    RebuildGrid();
    return true;
}

void NavCrowd::RebuildGrid()
{
    // The new grid has to be complete before the old one is dropped. On failure the crowd goes on
    // with the old grid, or with none, which FillGrid checks for. The size is four entries per
    // agent and obstacle, so 100 of each give 800.
    NavProximityGrid* grid = NavProximityGrid::Create();
    if (grid == nullptr || !grid->Init((m_AgentCapacity + m_ObstacleCapacity) * 4))
    {
        NavProximityGrid::Destroy(grid);
        return;
    }
    NavProximityGrid::Destroy(m_Grid);
    m_Grid = grid;
}

void NavCrowd::SetAvoidanceParams(int slot, const NavAvoidanceParams& params)
{
    // A slot outside the table is ignored here, and the getter answers it with null.
    if (slot >= 0 && slot < kAvoidanceSlots)
        m_AvoidanceParams[slot] = params;
}

const NavAvoidanceParams* NavCrowd::GetAvoidanceParams(int slot) const
{
    return slot >= 0 && slot < kAvoidanceSlots ? &m_AvoidanceParams[slot] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Agents

bool NavCrowd::AddAgent(int& index, const float* position, const NavCrowdAgentParams& params)
{
    // The index stays -1 on each failing path, so the caller can tell a missing agent by it alone.
    index = -1;
    if (!HasFiniteSettings(params))
        return false;
    // A head at or past the capacity means the free list is exhausted. Doubling keeps the number
    // of reallocations small, and an empty crowd starts with 1.
    if (m_FreeAgentHead >= m_AgentCapacity && !GrowAgents(m_AgentCapacity > 0 ? m_AgentCapacity * 2 : 1))
        return false;
    if (m_PathQuery == nullptr || m_PathQuery->GetMesh() == nullptr)
        return false;
    const int slot = m_FreeAgentHead;
    NavQueryFilter filter;
    OpenFilter(filter);
    // The agent's own area mask applies to the search, so it cannot be put on ground that it may
    // not walk on.
    filter.includeMask = params.areaMask;
    NavPolyRef ref = 0;
    float nearest[3];
    m_PathQuery->NearestPolygon(position, m_QueryExtents, filter, &ref, nearest);
    if (ref == 0)
        return false;
    NavCrowdAgent& agent = m_Agents[slot];
    // Read before the slot is set up, because neighbourCount is the free list link until then and
    // a plain count afterwards.
    const int nextFree = agent.neighbourCount;
    if (!agent.corridor.Init(m_Mesh, kCorridorCapacity))
        return false;
    // The slot is taken from the list only now, after the last step that can fail. An earlier
    // failure leaves the free list as it was.
    m_FreeAgentHead = nextFree;
    agent.corridor.Reset(ref, nearest);
    agent.boundary.Reset();
    SetAgentParams(slot, params);
    agent.neighbourCount = 0;
    agent.cornerCount = 0;
    memset(agent.displacement, 0, sizeof(agent.displacement));
    memset(agent.desiredVelocity, 0, sizeof(agent.desiredVelocity));
    memset(agent.velocity, 0, sizeof(agent.velocity));
    memset(agent.plannedVelocity, 0, sizeof(agent.plannedVelocity));
    memset(agent.measuredVelocity, 0, sizeof(agent.measuredVelocity));
    NavCopy3(agent.position, nearest);
    // A negative value marks the distance as unknown, and RemainingDistance then works it out on
    // request.
    agent.remainingDistance = -1.0f;
    agent.shortcutTimer = 0.0f;
    agent.desiredSpeed = 0.0f;
    agent.state = kNavAgentIdle;
    agent.active = true;
    agent.halted = false;
    agent.braking = false;
    // A request left over from an earlier agent in this slot may still be in the list. With this
    // flag false, ProcessRequests marks it as failed and drops it.
    agent.hasRequest = false;
    index = slot;
    return true;
}

void NavCrowd::RemoveAgent(int& index)
{
    if (index < 0 || index >= m_AgentCapacity || !m_Agents[index].active)
    {
        index = -1;
        return;
    }
    // Must come first: it gives back a link the agent is still crossing and clears the traversal
    // record, which would otherwise be counted as a claim in the next update.
    FinishLinkTraversal(index);
    NavCrowdAgent& agent = m_Agents[index];
    agent.active = false;
    agent.corridor.Release();
    // The slot becomes the new head of the free list, so the agent added next reuses it.
    agent.neighbourCount = m_FreeAgentHead;
    m_FreeAgentHead = index;
    index = -1;
}

bool NavCrowd::SetAgentParams(int index, const NavCrowdAgentParams& params)
{
    if (!HasFiniteSettings(params))
        return false;
    m_Agents[index].params = params;
    // A new mask can forbid polygons that the present path crosses, so the path is marked for
    // replanning. Other settings do not affect the route.
    if (params.areaMask != m_Filters[index].includeMask)
    {
        m_Filters[index].includeMask = params.areaMask;
        MarkForReplan(index);
    }
    return true;
}

void NavCrowd::MarkForReplan(int slot)
{
    NavCrowdAgent& agent = m_Agents[slot];
    // An agent that merely stands on one polygon has no route to go stale. A partial path counts
    // even with one polygon, since the new filter might let it get further.
    if (agent.cornerCount > 0 || agent.corridor.GetCount() > 1 ||
        (agent.corridor.GetFlags() & NavPathCorridor::kPartial) != 0)
        agent.corridor.SetStale(true);
    if (!agent.hasRequest)
        return;
    // A search already in the queue was started with the old filter and must not be used. Requests
    // without a handle have not been submitted yet and will pick up the new filter.
    for (int i = 0; i < m_MoveRequestCount; ++i)
        if (m_MoveRequests[i].agent == slot && m_MoveRequests[i].queueHandle != 0)
            m_Queue.Invalidate(m_MoveRequests[i].queueHandle);
}

namespace
{
// The agent's request, or a zeroed one appended in the given state; null when the list is full.
NavMoveRequest* RequestOf(NavMoveRequest* requests, int32_t& count, int capacity, int agent, uint8_t state)
{
    // There is at most one entry per agent, so a new target overwrites the old one. With a
    // capacity of m_AgentCapacity the list has room for every valid slot.
    for (int i = 0; i < count; ++i)
        if (requests[i].agent == agent)
            return &requests[i];
    if (count >= capacity)
        return nullptr;
    NavMoveRequest& request = requests[count++];
    memset(&request, 0, sizeof(request));
    request.agent = agent;
    request.state = state;
    return &request;
}
} // namespace

bool NavCrowd::SubmitTarget(int index, NavPolyRef polygon, const float* position)
{
    if (!IsFinite3(position))
        return false;
    // An entry that is already queued is reused and set back to pending, so the next update
    // submits a search for the new target.
    NavMoveRequest* request = RequestOf(m_MoveRequests, m_MoveRequestCount, m_AgentCapacity, index, kNavRequestPending);
    if (request == nullptr)
        return false;
    request->targetPolygon = polygon;
    NavCopy3(request->targetPosition, position);
    request->queueHandle = 0;
    request->state = kNavRequestPending;
    // The request path starts as the target polygon alone. ProcessRequests extends it when the
    // target shifts while the search is running.
    request->path[0] = polygon;
    request->pathCount = 1;
    NavCrowdAgent& agent = m_Agents[index];
    // An agent on a link keeps its state: the traversal has to run to its end before it walks
    // again.
    if (agent.state != kNavAgentOnLink)
        agent.state = kNavAgentWalking;
    agent.hasRequest = true;
    return true;
}

bool NavCrowd::ShiftTarget(int index, NavPolyRef polygon, const float* position)
{
    if (!IsFinite3(position))
        return false;
    // If a search is already pending or queued, the shift is attached to it. Otherwise an
    // adjust-only entry is made, which moves the target of the existing corridor without a new
    // search.
    NavMoveRequest* request =
        RequestOf(m_MoveRequests, m_MoveRequestCount, m_AgentCapacity, index, kNavRequestAdjustOnly);
    if (request == nullptr)
        return false;
    request->adjustmentPolygon = polygon;
    NavCopy3(request->adjustmentPosition, position);
    NavCrowdAgent& agent = m_Agents[index];
    if (agent.state != kNavAgentOnLink)
        agent.state = kNavAgentWalking;
    agent.hasRequest = true;
    return true;
}

void NavCrowd::ResetToFirstPolygon(NavCrowdAgent& agent)
{
    // Keeps the polygon the agent stands on and forgets the rest of the route.
    agent.corridor.Reset(agent.corridor.GetFirstPolygon(), agent.position);
}

void NavCrowd::ClearPath(int index)
{
    // This sets the state to walking and moves the agent to the end of the link, so it must run
    // before the idle state and the reset position are written below.
    FinishLinkTraversal(index);
    NavCrowdAgent& agent = m_Agents[index];
    agent.cornerCount = 0;
    // The request itself stays listed; the next ProcessRequests sees the cleared flag, fails it
    // and removes it.
    agent.hasRequest = false;
    ResetToFirstPolygon(agent);
    agent.state = kNavAgentIdle;
    agent.remainingDistance = -1.0f;
    memset(agent.desiredVelocity, 0, sizeof(agent.desiredVelocity));
}

bool NavCrowd::PlaceAgent(int index, const float* position)
{
    if (!IsFinite3(position))
        return false;
    NavCrowdAgent& agent = m_Agents[index];
    NavCopy3(agent.position, position);
    agent.remainingDistance = -1.0f;
    // A moving agent is set down exactly at the given point and its corridor is left alone. An
    // idle one goes on to be fitted to the mesh.
    if (agent.state != kNavAgentIdle || m_PathQuery == nullptr)
        return true;
    agent.corridor.TrackPosition(position, *m_PathQuery, m_Filters[index]);
    // Following the position may have lengthened the corridor, so it is cut back to the polygon
    // now under the agent, and the agent takes the corrected position.
    agent.corridor.Reset(agent.corridor.GetFirstPolygon(), agent.corridor.GetPosition());
    NavCopy3(agent.position, agent.corridor.GetPosition());
    agent.cornerCount = 0;
    return true;
}

bool NavCrowd::MoveAgent(int index, const float* position)
{
    if (!IsFinite3(position))
        return false;
    NavCrowdAgent& agent = m_Agents[index];
    // The corridor follows the move within the agent's filter, and the agent ends up where the
    // corridor got to, which need not be the requested point. Unlike PlaceAgent this is done in
    // each state and the route is kept.
    if (m_PathQuery != nullptr)
        agent.corridor.TrackPosition(position, *m_PathQuery, m_Filters[index]);
    NavCopy3(agent.position, agent.corridor.GetPosition());
    agent.remainingDistance = -1.0f;
    return true;
}

void NavCrowd::SetAgentVelocity(int index, const float* velocity)
{
    NavCopy3(m_Agents[index].velocity, velocity);
}

void NavCrowd::HoldAgent(int index)
{
    m_Agents[index].halted = true;
}

void NavCrowd::ReleaseAgent(int index)
{
    m_Agents[index].halted = false;
}

void NavCrowd::FinishLinkTraversal(int slot)
{
    NavLinkTraversal& traversal = m_Traversals[slot];
    // Without a traversal this does nothing, which lets callers invoke it without checking first.
    if (traversal.linkPolygon == 0)
        return;
    for (int i = 0; i < m_LinksInUseCount; ++i)
    {
        if (m_LinksInUse[i] == traversal.linkPolygon)
        {
            // The last entry fills the gap. The order of the list has no meaning, so nothing needs
            // to be shifted.
            m_LinksInUse[i] = m_LinksInUse[--m_LinksInUseCount];
            break;
        }
    }
    NavCrowdAgent& agent = m_Agents[slot];
    // The agent is put at the far end even when it was halfway across, so it does not stay in the
    // air between the two sides.
    NavCopy3(agent.position, traversal.linkEnd);
    memset(&traversal, 0, sizeof(traversal));
    agent.state = kNavAgentWalking;
}

void NavCrowd::SetAgentAreaCost(int slot, int area, float cost)
{
    // An unchanged cost is skipped to spare the agent a replan it does not need.
    if (area < 0 || area >= 32 || m_Filters[slot].areaCost[area] == cost)
        return;
    m_Filters[slot].areaCost[area] = cost;
    MarkForReplan(slot);
}

void NavCrowd::SetAreaCostForAll(int area, float cost)
{
    // Free slots are included, so an agent that later takes one of them starts with this cost.
    for (int slot = 0; slot < m_AgentCapacity; ++slot)
        SetAgentAreaCost(slot, area, cost);
}

void NavCrowd::SetAgentAreaCosts(int index, const float* costs, int count)
{
    // Extra costs beyond 32 areas are cut off. Unlike SetAgentAreaCost this does not mark the path
    // for replanning, so a route under way is kept.
    const int n = count < 32 ? count : 32;
    for (int i = 0; i < n; ++i)
        m_Filters[index].areaCost[i] = costs[i];
}

NavCrowdAgent* NavCrowd::GetAgent(int index)
{
    // The index is checked against the array and not against the agent's active flag, so a free
    // slot is returned as well. The pointer becomes invalid when the array grows.
    return index >= 0 && index < m_AgentCapacity ? &m_Agents[index] : nullptr;
}

const NavCrowdAgent* NavCrowd::GetAgent(int index) const
{
    return index >= 0 && index < m_AgentCapacity ? &m_Agents[index] : nullptr;
}

NavQueryFilter* NavCrowd::GetAgentFilter(int index)
{
    return index >= 0 && index < m_AgentCapacity ? &m_Filters[index] : nullptr;
}

NavLinkTraversal* NavCrowd::GetLinkTraversal(int index)
{
    return index >= 0 && index < m_AgentCapacity ? &m_Traversals[index] : nullptr;
}

void NavCrowd::SteerTarget(const NavCrowdAgent& agent, float* out) const
{
    NavCopy3(out, agent.cornerCount > 0 ? agent.cornerPoints[0] : agent.corridor.GetTarget());
}

float NavCrowd::PathLength(const NavCrowdAgent& agent) const
{
    if (agent.cornerCount > 0)
    {
        // If the last corner is not the end of the path, the corners cover just the beginning of
        // it and their sum would be too short, so the length is reported as infinite.
        if ((agent.cornerFlags[agent.cornerCount - 1] & NavPathQuery::kStraightPathEnd) == 0)
            return kInfinity;
        // From the origin over corners (3, 0, 0) and (3, 0, 4), the result is 3 + 4 = 7.
        float length = Distance3D(agent.position, agent.cornerPoints[0]);
        for (int i = 1; i < agent.cornerCount; ++i)
            length += Distance3D(agent.cornerPoints[i - 1], agent.cornerPoints[i]);
        return length;
    }
    // Without corners a straight line is right only while agent and target share a single polygon.
    return agent.corridor.GetCount() == 1 ? Distance3D(agent.position, agent.corridor.GetTarget()) : kInfinity;
}

float NavCrowd::RemainingDistance(int index)
{
    NavCrowdAgent& agent = m_Agents[index];
    // StageFinish stores this value in each update. Calls that move the agent or change its path
    // set it to -1, and then it is computed below without being stored.
    if (agent.remainingDistance >= 0.0f)
        return agent.remainingDistance;
    if (agent.state == kNavAgentOnLink || m_PathQuery == nullptr)
        return kInfinity;
    // Corners into scratch, the agent's own left as they are.
    NavCrowdAgent scratch;
    NavCopy3(scratch.position, agent.position);
    scratch.cornerCount = agent.corridor.CollectCorners(&scratch.cornerPoints[0][0], scratch.cornerFlags,
                                                        scratch.cornerPolygons, NavCrowdAgent::kMaxCorners,
                                                        *m_PathQuery);
    if (scratch.cornerCount > 0)
        return PathLength(scratch);
    return agent.corridor.GetCount() == 1 ? Distance3D(agent.position, agent.corridor.GetTarget()) : kInfinity;
}

bool NavCrowd::IsLinkBusy(NavPolyRef link) const
{
    for (int i = 0; i < m_LinksInUseCount; ++i)
        if (m_LinksInUse[i] == link)
            return true;
    return false;
}

bool NavCrowd::ClaimLink(NavPolyRef link)
{
    // The list has room for one link per active agent, as prepared by PrepareUpdate. If that
    // allocation failed, the claim is refused once the smaller list is full.
    if (IsLinkBusy(link) || m_LinksInUseCount >= m_LinksInUseCapacity)
        return false;
    m_LinksInUse[m_LinksInUseCount++] = link;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Obstacles

bool NavCrowd::AddObstacle(int& index)
{
    index = -1;
    int slot = -1;
    if (m_ObstaclesUsed >= m_ObstacleCapacity)
    {
        const int old = m_ObstacleCapacity;
        if (!GrowObstacles(old > 0 ? old * 2 : 1))
            return false;
        // The first slot gained by the growth is certainly free, so no search is needed.
        slot = old;
    }
    else
    {
        // Fewer obstacles than slots are in use, so a slot with bit 0 clear exists and the loop
        // finds it.
        for (int i = 0; i < m_ObstacleCapacity && slot < 0; ++i)
            if ((m_ObstacleFlags[i] & 1) == 0)
                slot = i;
    }
    m_ObstacleFlags[slot] |= 1;
    memset(&m_Obstacles[slot], 0, sizeof(NavCrowdObstacle));
    ++m_ObstaclesUsed;
    index = slot;
    return true;
}

void NavCrowd::RemoveObstacle(int& index)
{
    // The bit test keeps a second removal of the same obstacle from lowering the count again. The
    // caller's index is reset in either case.
    if (index >= 0 && index < m_ObstacleCapacity && (m_ObstacleFlags[index] & 1) != 0)
    {
        m_ObstacleFlags[index] &= static_cast<uint8_t>(~1u);
        --m_ObstaclesUsed;
    }
    index = -1;
}

void NavCrowd::SetObstaclePosition(int index, const float* position)
{
    NavCopy3(m_Obstacles[index].position, position);
}

void NavCrowd::SetObstacleVelocity(int index, const float* velocity)
{
    NavCopy3(m_Obstacles[index].velocity, velocity);
}

void NavCrowd::SetObstacleShape(int index, const float* radiusAndHeight)
{
    m_Obstacles[index].radius = radiusAndHeight[0];
    m_Obstacles[index].height = radiusAndHeight[1];
}

// ---------------------------------------------------------------------------------------------
// The update's preparation and requests

bool NavCrowd::Update(float dt)
{
    // The negated comparison turns away NaN together with negative steps, and the second test
    // infinity. A step of 0 is accepted.
    if (!(dt >= 0.0f) || !std::isfinite(dt))
        return false;
    PrepareUpdate(dt);
    if (m_ActiveAgentCount == 0)
        return true;
    RunStages(dt);
    return true;
}

void NavCrowd::PrepareUpdate(float dt)
{
    m_ActiveAgentCount = 0;
    // The list ends up in ascending slot order. Positions in this list, not slots, are the ids
    // that FillGrid gives to the grid.
    for (int i = 0; i < m_AgentCapacity; ++i)
        if (m_Agents[i].active)
            m_ActiveAgents[m_ActiveAgentCount++] = i;
    // An empty crowd stops here, so requests wait untouched and the grid keeps its old contents.
    if (m_ActiveAgentCount == 0)
        return;
    m_ActiveObstacleCount = 0;
    for (int i = 0; i < m_ObstacleCapacity; ++i)
        if ((m_ObstacleFlags[i] & 1) != 0)
            m_ActiveObstacles[m_ActiveObstacleCount++] = i;
    // An agent crosses one link at a time, so one entry per active agent is enough. When the
    // allocation fails, the old list and its capacity remain in use.
    if (m_LinksInUseCapacity < m_ActiveAgentCount)
    {
        auto* grown = static_cast<NavPolyRef*>(NavRealloc(m_LinksInUse, sizeof(NavPolyRef) * static_cast<size_t>(m_ActiveAgentCount)));
        if (grown != nullptr)
        {
            m_LinksInUse = grown;
            m_LinksInUseCapacity = m_ActiveAgentCount;
        }
    }
    // The claims are rebuilt from the traversal records in each update, so they cannot drift away
    // from what the agents are really crossing.
    m_LinksInUseCount = 0;
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const NavPolyRef link = m_Traversals[m_ActiveAgents[i]].linkPolygon;
        if (link != 0)
            ClaimLink(link);
    }
    // Requests come first because they can replace corridors, which the shortcut then works on.
    // The grid is filled last, from the positions and velocities the stages start with.
    ProcessRequests();
    ShortcutOldest(dt);
    FillGrid();
}

void NavCrowd::ProcessRequests()
{
    if (m_PathQuery == nullptr)
        return;
    for (int i = 0; i < m_MoveRequestCount; ++i)
    {
        NavMoveRequest& request = m_MoveRequests[i];
        NavCrowdAgent& agent = m_Agents[request.agent];
        // Covers agents that were removed or had their path cleared since the request was made.
        // Failed entries are swept out at the end of this function.
        if (!agent.active || !agent.hasRequest)
        {
            request.state = kNavRequestFailed;
            continue;
        }
        const NavQueryFilter& filter = m_Filters[request.agent];
        if (request.adjustmentPolygon != 0)
        {
            // No search is involved: the end of the existing corridor follows the shifted target,
            // and the request is finished within this pass.
            if (request.state == kNavRequestAdjustOnly)
            {
                agent.corridor.TrackTarget(request.adjustmentPosition, *m_PathQuery, filter);
                request.state = kNavRequestDone;
            }
            else
            {
                float reached[3];
                NavPolyRef visited[kMaxSlideVisited];
                int visitedCount = 0;
                // The target slides over the mesh from the last polygon of the request path, and
                // the polygons it crosses are added to that path. They are joined to the search
                // result later, so a moving target does not restart the search.
                if (NavStatusSucceeded(m_PathQuery->SlideAlongSurface(request.path[request.pathCount - 1],
                                                                      request.targetPosition,
                                                                      request.adjustmentPosition, filter, reached,
                                                                      visited, &visitedCount, kMaxSlideVisited)))
                {
                    request.pathCount = NavPathCorridor::SpliceVisitedAtEnd(request.path, request.pathCount,
                                                                            NavMoveRequest::kMaxPath, visited,
                                                                            visitedCount);
                    NavCopy3(request.targetPosition, reached);
                }
                // Cleared even when the slide failed, so that the same shift is not applied again
                // in the next update.
                request.adjustmentPolygon = 0;
            }
        }
        if (request.state == kNavRequestPending)
        {
            const int32_t handle = m_Queue.Submit(agent.corridor.GetFirstPolygon(), request.targetPolygon,
                                                  agent.corridor.GetPosition(), request.targetPosition, filter);
            // A handle of 0 means that the queue did not take the search. The request stays
            // pending and is submitted again in the next update.
            if (handle != 0)
            {
                request.queueHandle = handle;
                const NavPolyRef first = agent.corridor.GetFirstPolygon();
                // The old route is cut to the agent's own polygon with its own position as target,
                // so the agent does not keep following a path to the former goal while the search
                // runs.
                agent.corridor.Assign(agent.corridor.GetPosition(), &first, 1, false);
                request.state = kNavRequestQueued;
            }
        }
    }

    // The search work per update is limited by the budget given to Init; an unfinished search
    // continues in the next update.
    m_Queue.Advance(m_QueueBudget);

    for (int i = 0; i < m_MoveRequestCount; ++i)
    {
        NavMoveRequest& request = m_MoveRequests[i];
        if (request.state != kNavRequestQueued)
            continue;
        NavCrowdAgent& agent = m_Agents[request.agent];
        const NavStatus status = m_Queue.Status(request.queueHandle);
        if (NavStatusFailed(status))
        {
            request.queueHandle = 0;
            request.state = kNavRequestFailed;
            // The corridor is marked invalid, so the agent's owner can see that no path was found.
            agent.corridor.SetValid(false);
            continue;
        }
        // Neither failed nor finished: the request stays queued and is looked at again in the next
        // update.
        if (!NavStatusSucceeded(status))
            continue;
        int count = 0;
        uint32_t stamp = 0;
        const NavStatus taken = m_Queue.TakeResult(request.queueHandle, m_PathBuffer, &count, &stamp, kPathBufferSize);
        request.queueHandle = 0;
        agent.corridor.SetStamp(stamp);
        bool used = false;
        // More than one polygon here means that the target moved after the search began, so the
        // crossed polygons are attached to the end of the result.
        if (request.pathCount >= 2)
            count = NavPathCorridor::SpliceVisitedAtEnd(m_PathBuffer, count, kPathBufferSize, request.path,
                                                        request.pathCount);
        // The result can be joined only if it begins with the polygon where the corridor now ends.
        // Otherwise it is dropped and the request fails.
        if (NavStatusSucceeded(taken) && count >= 1 && agent.corridor.GetLastPolygon() == m_PathBuffer[0])
        {
            const int n = agent.corridor.GetCount();
            // The agent may have crossed polygons while the search ran, so the corridor can be
            // longer than the one polygon it was cut to. Corridor A B C and result C D E become A
            // B C D E, with the shared C kept once.
            if (n >= 2)
            {
                // Makes room for the front part by cutting the far end. With n = 3 and count = 255
                // the sum 257 is too long, so count becomes 254 and the joined path has exactly
                // 256 polygons.
                if (count + n - 1 > kPathBufferSize)
                    count = kPathBufferSize + 1 - n;
                // The result moves up before the front is copied in, or its first polygons would
                // be overwritten. memmove is needed because source and destination overlap.
                memmove(m_PathBuffer + n - 1, m_PathBuffer, sizeof(NavPolyRef) * static_cast<size_t>(count));
                memcpy(m_PathBuffer, agent.corridor.GetPolygons(), sizeof(NavPolyRef) * static_cast<size_t>(n - 1));
                count += n - 1;
            }
            float target[3];
            NavCopy3(target, request.targetPosition);
            used = true;
            // A partial or shortened path ends somewhere else, so the target is moved to the
            // nearest point on its last polygon. If that fails, the path is not used.
            if (m_PathBuffer[count - 1] != request.targetPolygon)
                used = NavStatusSucceeded(m_PathQuery->NearestPointOnPolygon(m_PathBuffer[count - 1],
                                                                            request.targetPosition, target));
            if (used)
                agent.corridor.Assign(target, m_PathBuffer, count, (status & kNavPartialResult) != 0);
        }
        request.state = used ? kNavRequestDone : kNavRequestFailed;
    }

    // Finished entries are squeezed out in place and the rest keep their order. kept never passes
    // i, so no entry is overwritten before it has been read.
    int kept = 0;
    for (int i = 0; i < m_MoveRequestCount; ++i)
    {
        NavMoveRequest& request = m_MoveRequests[i];
        if (request.state == kNavRequestFailed || request.state == kNavRequestDone)
        {
            m_Agents[request.agent].hasRequest = false;
            continue;
        }
        if (kept != i)
            m_MoveRequests[kept] = request;
        ++kept;
    }
    m_MoveRequestCount = kept;
}

void NavCrowd::ShortcutOldest(float dt)
{
    int oldest = -1;
    // Starting at the interval makes it the lowest time to beat. At steps of 0.25, a timer of 0.5
    // does not qualify and 0.75 does.
    float longest = kShortcutInterval;
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        NavCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
        // A corridor of one or two polygons has nothing in between to cut out, and its timer
        // stands still.
        if (agent.state != kNavAgentWalking || agent.corridor.GetCount() < 3)
            continue;
        agent.shortcutTimer += dt;
        if (agent.shortcutTimer > longest)
        {
            longest = agent.shortcutTimer;
            oldest = m_ActiveAgents[i];
        }
    }
    if (oldest < 0 || m_PathQuery == nullptr)
        return;
    // One search per update at most, however large the crowd. With timers of 0.6 and 0.9 the
    // second agent goes first, while the other keeps its time and rises in the order.
    m_Agents[oldest].corridor.ShortcutBySearch(*m_PathQuery, m_Filters[oldest]);
    m_Agents[oldest].shortcutTimer = 0.0f;
}

void NavCrowd::FillGrid()
{
    if (m_Grid == nullptr)
        return;
    // Grid ids have 16 bits. Agents are served first and obstacles get the remaining ids; what
    // goes beyond is left out of the grid.
    const int agents = m_ActiveAgentCount < 65535 ? m_ActiveAgentCount : 65535;
    const int obstacles = m_ActiveObstacleCount < 65535 - agents ? m_ActiveObstacleCount : 65535 - agents;
    float width = 0.0f, depth = 0.0f;
    // Finds the largest box that insert below will produce on each axis. A radius of 0.5 with a
    // speed of 3 along x gives 1 + 6 = 7.
    const auto widen = [&](const float* v, float r) {
        width = std::fmax(width, 2.0f * r + 2.0f * std::fabs(v[0]));
        depth = std::fmax(depth, 2.0f * r + 2.0f * std::fabs(v[2]));
    };
    for (int i = 0; i < agents; ++i)
        widen(m_Agents[m_ActiveAgents[i]].velocity, m_Agents[m_ActiveAgents[i]].params.radius);
    for (int i = 0; i < obstacles; ++i)
        widen(m_Obstacles[m_ActiveObstacles[i]].velocity, m_Obstacles[m_ActiveObstacles[i]].radius);
    m_Grid->Clear(width, depth);
    const auto insert = [&](int id, const float* p, const float* v, float r) {
        // The box covers the way from the present position to the one reached after two seconds at
        // this velocity, widened by the radius, so things on a collision course are found before
        // they are close.
        const float x1 = p[0] + 2.0f * v[0], z1 = p[2] + 2.0f * v[2];
        m_Grid->Insert(static_cast<uint16_t>(id), std::fmin(p[0], x1) - r, std::fmin(p[2], z1) - r,
                       std::fmax(p[0], x1) + r, std::fmax(p[2], z1) + r);
    };
    for (int i = 0; i < agents; ++i)
    {
        const NavCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
        insert(i, agent.position, agent.velocity, agent.params.radius);
    }
    for (int i = 0; i < obstacles; ++i)
    {
        const NavCrowdObstacle& obstacle = m_Obstacles[m_ActiveObstacles[i]];
        // Obstacle ids start after the active agents: with 10 agents, id 12 is the third entry of
        // the obstacle list. Both lists must therefore stay unchanged until the stages have used
        // the grid.
        insert(m_ActiveAgentCount + i, obstacle.position, obstacle.velocity, obstacle.radius);
    }
}

// ---------------------------------------------------------------------------------------------
// The staged update

int NavCrowd::PartitionCount() const
{
    const int workers = m_Scheduler != nullptr ? m_Scheduler->GetWorkerCount() : 0;
    if (workers == 0 || m_ActiveAgentCount < kAgentsPerPartition)
        return 1;
    int count = m_ActiveAgentCount / kAgentsPerPartition;
    // More partitions than workers let a fast worker take on further ones. Three workers allow 4 *
    // 3 + 4 = 16, and kMaxPartitions is the hard limit, because the query and job arrays have that
    // size.
    count = count < 4 * workers + 4 ? count : 4 * workers + 4;
    return count < kMaxPartitions ? count : kMaxPartitions;
}

int NavCrowd::Partition(NavCrowdPartition* partitions) const
{
    const int count = PartitionCount();
    int start = 0;
    for (int k = 0; k < count; ++k)
    {
        const int remaining = m_ActiveAgentCount - start;
        // Dividing what remains by the partitions still to fill spreads the remainder: 10 agents
        // over 3 partitions give 3, 3 and 4. The partitions do not overlap and together cover the
        // whole list.
        const int size = remaining / (count - k);
        partitions[k] = {m_Agents, m_Traversals, m_ActiveAgents + start, size};
        start += size;
    }
    return count;
}

namespace
{
// One partition's share of a stage: the stage is called through a plain pointer, so that
// handing a stage to the workers allocates nothing.
struct StageJob
{
    void (*run)(void* stage, int partition);
    void* stage;
    int partition;
};

uint32_t RunStageJob(void* userData)
{
    const StageJob& job = *static_cast<const StageJob*>(userData);
    job.run(job.stage, job.partition);
    return 0;
}
} // namespace

template <typename Stage>
void NavCrowd::RunParallel(int count, Stage& stage)
{
    // With a single partition, no scheduler or no group to be had, the stage runs right here, one
    // partition after the other.
    const int group = count > 1 && m_Scheduler != nullptr ? m_Scheduler->CreateGroup(count) : -1;
    if (group < 0)
    {
        for (int k = 0; k < count; ++k)
            stage(k);
        return;
    }
    // The jobs point into this array and to the stage, both on the caller's stack, so the function
    // must not return before CompleteGroup has waited for them.
    StageJob jobs[kMaxPartitions];
    for (int k = 0; k < count; ++k)
    {
        // The lambda captures nothing and so converts to the plain pointer in StageJob; the cast
        // inside it restores the stage's type.
        jobs[k] = {[](void* run, int partition) { (*static_cast<Stage*>(run))(partition); }, &stage, k};
        m_Scheduler->SubmitJob(group, RunStageJob, &jobs[k], nullptr);
    }
    m_Scheduler->CompleteGroup(group);
}

void NavCrowd::RunStages(float dt)
{
    NavCrowdPartition partitions[kMaxPartitions];
    const int count = Partition(partitions);
    // Checked before the first stage, so a missing query skips the movement as a whole and not
    // just for some partitions.
    for (int k = 0; k < count; ++k)
        if (m_JobQueries[k] == nullptr)
            return;

    auto neighboursAndCorners = [&](int k) {
        StageNeighbours(partitions[k], *m_JobQueries[k]);
        // StageCorners changes corners and corridors but no agent position or velocity, so it can
        // follow at once while other partitions are still looking for neighbours.
        StageCorners(partitions[k], *m_JobQueries[k]);
    };
    RunParallel(count, neighboursAndCorners);
    // Runs serially because agents compete for the shared list of claimed links.
    TriggerLinks();
    // Separation reads the positions as the stage began, before any arrival snap.
    for (int i = 0; i < m_ActiveAgentCount; ++i)
        NavCopy3(&m_StagePositions[m_ActiveAgents[i] * 3], m_Agents[m_ActiveAgents[i]].position);
    auto steer = [&](int k) { StageSteer(partitions[k], dt); };
    RunParallel(count, steer);
    // Planning reads every neighbour as it stood before any integration of this frame.
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const int slot = m_ActiveAgents[i];
        NavCopy3(&m_StagePositions[slot * 3], m_Agents[slot].position);
        NavCopy3(&m_StageVelocities[slot * 3], m_Agents[slot].velocity);
        NavCopy3(&m_StageDesired[slot * 3], m_Agents[slot].desiredVelocity);
    }
    auto planAndIntegrate = [&](int k) {
        // Each partition has its own avoidance query, reset before use, so that nothing from an
        // earlier frame remains in it.
        m_JobAvoidance[k]->Reset();
        StagePlan(partitions[k], *m_JobAvoidance[k]);
        StageIntegrate(partitions[k], dt);
    };
    RunParallel(count, planAndIntegrate);
    ResolveCollisions();
    // Comes after the collisions, so what it writes to agents on a link is final for this serial
    // part of the frame.
    TraverseLinks(dt);
    auto finish = [&](int k) { StageFinish(partitions[k], *m_JobQueries[k], dt); };
    RunParallel(count, finish);
}

void NavCrowd::StageNeighbours(const NavCrowdPartition& partition, NavPathQuery& query)
{
    for (int i = 0; i < partition.count; ++i)
    {
        NavCrowdAgent& agent = m_Agents[partition.activeAgents[i]];
        // Crossing a link or having bit 1 switched off leaves the agent without neighbours. The
        // count must then be zeroed, or the list from an earlier frame would still be used.
        if (agent.state != kNavAgentOnLink && (agent.params.updateFlags & 1) != 0)
            FindNeighbours(agent);
        else
            agent.neighbourCount = 0;
    }
    for (int i = 0; i < partition.count; ++i)
    {
        NavCrowdAgent& agent = m_Agents[partition.activeAgents[i]];
        if (agent.state == kNavAgentOnLink || (agent.params.updateFlags & 1) == 0)
            continue;
        const NavPathCorridor& corridor = agent.corridor;
        // Here the wall segments are dropped instead of refreshed. The corners read here are those
        // of the previous frame, since StageCorners has not run yet.
        if (corridor.GetCount() == 0 || corridor.GetFirstPolygon() == corridor.GetLastPolygon() ||
            (agent.cornerCount > 0 && (agent.cornerFlags[0] & 6) != 0))
        {
            agent.boundary.Reset();
            continue;
        }
        // The range grows with speed, and the segments are gathered again only after the agent has
        // moved a quarter of it. Radius 0.5 at speed 3.5 gives a range of 7.5 and a refresh after
        // 1.875.
        const float range = agent.params.radius + 2.0f * std::sqrt(NavDot3(agent.velocity, agent.velocity));
        if (Distance2D(agent.position, agent.boundary.GetCentre()) >= range * 0.25f)
            agent.boundary.Refresh(corridor.GetFirstPolygon(), agent.position, range, query, FilterOf(agent));
    }
}

void NavCrowd::StageCorners(const NavCrowdPartition& partition, NavPathQuery& query)
{
    for (int i = 0; i < partition.count; ++i)
    {
        NavCrowdAgent& agent = m_Agents[partition.activeAgents[i]];
        if (agent.state != kNavAgentWalking)
            continue;
        const NavQueryFilter& filter = FilterOf(agent);
        // Two corners are enough to decide on a shortcut; the longer list is collected in
        // StageFinish.
        agent.cornerCount = agent.corridor.CollectCorners(&agent.cornerPoints[0][0], agent.cornerFlags,
                                                          agent.cornerPolygons, 2, query);
        const float* start = agent.corridor.GetPosition();
        const auto far = [&](const float* corner) {
            const float dx = corner[0] - start[0], dz = corner[2] - start[2];
            return dx * dx + dz * dz >= kCornerSkipSq;
        };
        // With one corner ahead, the corridor is pulled straight toward it. A corner practically
        // underfoot is left out, as a ray that short has no useful direction.
        if (agent.cornerCount == 1 && far(agent.cornerPoints[0]))
            agent.corridor.ShortcutByRay(agent.cornerPoints[0], query, filter);
        else if (agent.cornerCount == 2 && far(agent.cornerPoints[1]))
        {
            float t = 0.0f, direct = 0.0f, first = 0.0f, second = 0.0f;
            uint32_t mask = 0;
            query.CastCostedRay(agent.corridor.GetFirstPolygon(), start, agent.cornerPoints[1], filter, &t, nullptr,
                                &mask, &direct, nullptr);
            // The direct way counts only when the ray reaches the second corner. If it is blocked,
            // the first corner is really needed.
            if (t == 1.0f)
            {
                float t1 = 0.0f, t2 = 0.0f;
                query.CastCostedRay(agent.corridor.GetFirstPolygon(), start, agent.cornerPoints[0], filter, &t1, nullptr,
                                    &mask, &first, nullptr);
                query.CastCostedRay(agent.cornerPolygons[0], agent.cornerPoints[0], agent.cornerPoints[1], filter, &t2,
                                    nullptr, &mask, &second, nullptr);
                // Walking past the first corner must be cheaper, not just shorter, because the
                // straight line may cross expensive areas. A direct cost of 12 beats 5 + 8 but not
                // 5 + 6, and a tie keeps the corner.
                if (direct < first + second)
                    agent.corridor.ShortcutByRay(agent.cornerPoints[1], query, filter);
            }
        }
    }
    // Done after the shortcuts, so the corridor is checked in the form the agent will follow.
    for (int i = 0; i < partition.count; ++i)
        CheckPath(m_Agents[partition.activeAgents[i]], query);
}

void NavCrowd::CheckPath(NavCrowdAgent& agent, NavPathQuery& query)
{
    NavPathCorridor& corridor = agent.corridor;
    // A corridor already marked invalid is not tested again, so it stays invalid until something
    // else sets it right.
    if ((corridor.GetFlags() & NavPathCorridor::kValid) == 0 || corridor.GetCount() == 0)
        return;
    NavPolyRef lookAhead = 0;
    // Looks as far as the next corner's polygon or, without one, the second polygon of the
    // corridor. Changes further ahead are noticed when the agent gets nearer.
    if (agent.cornerCount > 0 && agent.cornerPolygons[0] != 0)
        lookAhead = agent.cornerPolygons[0];
    else
        lookAhead = corridor.GetCount() > 1 ? corridor.GetPolygons()[1] : corridor.GetPolygons()[0];
    if (lookAhead == 0)
        return;
    const NavQueryFilter& filter = FilterOf(agent);
    bool valid = true;
    // For corridor A B C D with look-ahead C, the polygons A, B and C must be enterable and C must
    // be reachable from B. If the look-ahead is not in the corridor, the whole of it is checked.
    for (int i = 0; i < corridor.GetCount() && valid; ++i)
    {
        const NavPolyRef polygon = corridor.GetPolygons()[i];
        valid = query.CanEnter(polygon, filter);
        if (polygon == lookAhead)
        {
            if (valid && i > 0)
                valid = m_Mesh->IsRuntimeConnectionReachable(corridor.GetPolygons()[i - 1], lookAhead);
            break;
        }
    }
    corridor.SetValid(valid);
}

// ---------------------------------------------------------------------------------------------
// Links

void NavCrowd::TriggerLinks()
{
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const int slot = m_ActiveAgents[i];
        NavCrowdAgent& agent = m_Agents[slot];
        if (agent.state == kNavAgentOnLink)
            continue;
        const int last = agent.cornerCount - 1;
        // The link must be the last collected corner and lie within 2.25 radii of the agent,
        // measured without height.
        const bool trigger = agent.cornerCount > 0 &&
                             (agent.cornerFlags[last] & NavPathQuery::kStraightPathOffMeshConnection) != 0 &&
                             Distance2D(agent.position, agent.cornerPoints[last]) <
                                 kLinkTriggerRadii * agent.params.radius;
        if (!trigger)
        {
            // An agent pushed away from a link it was waiting at goes back to ordinary walking.
            if (agent.state == kNavAgentAtLink)
                agent.state = kNavAgentWalking;
            continue;
        }
        agent.state = kNavAgentAtLink;
        const NavPolyRef link = agent.cornerPolygons[last];
        // The agent waits in the at-link state and tries again in the next update. Agents are
        // visited in slot order, so when two reach a free link together the lower slot gets it.
        if (IsLinkBusy(link))
            continue;
        NavLinkTraversal& traversal = m_Traversals[slot];
        float start[3], end[3];
        // The route up to the link is given up together with the failed entry: the corridor
        // becomes invalid and no link is claimed.
        if (m_PathQuery == nullptr || !agent.corridor.EnterLink(link, start, end, *m_PathQuery))
        {
            agent.corridor.SetValid(false);
            continue;
        }
        ClaimLink(link);
        NavCopy3(traversal.entryPosition, agent.position);
        NavCopy3(traversal.linkStart, start);
        NavCopy3(traversal.linkEnd, end);
        // A non-zero link polygon is what marks a traversal as running; PrepareUpdate,
        // TraverseLinks and FinishLinkTraversal all go by it.
        traversal.linkPolygon = link;
        traversal.progress = 0.0f;
        traversal.length = Distance2D(start, end);
        agent.state = kNavAgentOnLink;
        // The old corners lead to the link itself and the neighbours belong to the near side, so
        // neither may influence the steps that follow.
        agent.cornerCount = 0;
        agent.neighbourCount = 0;
    }
}

void NavCrowd::TraverseLinks(float dt)
{
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const int slot = m_ActiveAgents[i];
        NavCrowdAgent& agent = m_Agents[slot];
        NavLinkTraversal& traversal = m_Traversals[slot];
        // A halted agent, or one without bit 2, stays where it is on the link and keeps its claim
        // until it is released or the traversal is finished for it.
        if (agent.halted || traversal.linkPolygon == 0 || (agent.params.updateFlags & 2) == 0)
            continue;
        traversal.progress += 2.0f * agent.params.maxSpeed * dt;
        // Kept for the last leg: finishing clears the record.
        const NavLinkTraversal leg = traversal;
        if (traversal.progress > traversal.length)
            FinishLinkTraversal(slot);
        // The first part leads from where the agent stood to the start of the link, the rest
        // across it. Length 10 and radius 0.5 give min(1.5, 1.125) = 1.125, so at a progress of
        // 0.5625 the agent is halfway to the start.
        const float ta = std::fmin(0.15f * leg.length, kLinkTriggerRadii * agent.params.radius);
        const float* from = leg.progress < ta ? leg.entryPosition : leg.linkStart;
        const float* to = leg.progress < ta ? leg.linkStart : leg.linkEnd;
        const float rest = leg.length - ta;
        // A link without length has ta = 0 and rest = 0, and the value 1 avoids dividing zero by
        // zero.
        const float u = leg.progress < ta ? leg.progress / ta : (rest > 0.0f ? (leg.progress - ta) / rest : 1.0f);
        for (int k = 0; k < 3; ++k)
            agent.position[k] = from[k] + (to[k] - from[k]) * u;
        float direction[3] = {to[0] - from[0], 0.0f, to[2] - from[2]};
        const float length = std::sqrt(direction[0] * direction[0] + direction[2] * direction[2]);
        // Start and end above one another leave no horizontal direction, so the velocity is zero
        // instead of a quotient by zero.
        for (int k = 0; k < 3; ++k)
            agent.velocity[k] = length > 0.0f ? direction[k] / length * agent.params.maxSpeed : 0.0f;
    }
}

void NavCrowd::StageFinish(const NavCrowdPartition& partition, NavPathQuery& query, float dt)
{
    // A step of no time (a paused game) measures no velocity, where the quotient would be 0 / 0.
    for (int i = 0; i < partition.count; ++i)
    {
        NavCrowdAgent& agent = m_Agents[partition.activeAgents[i]];
        // On entry the field holds an earlier position, and here it becomes a velocity: from 1.0
        // to 1.5 in 0.1 seconds gives 5. It must be done before the loop below, which corrects the
        // position to the corridor.
        for (int k = 0; k < 3; ++k)
            agent.measuredVelocity[k] = dt > 0.0f ? (agent.position[k] - agent.measuredVelocity[k]) / dt : 0.0f;
    }
    for (int i = 0; i < partition.count; ++i)
    {
        NavCrowdAgent& agent = m_Agents[partition.activeAgents[i]];
        if (agent.state == kNavAgentOnLink)
        {
            // The length of a path is not known while the agent is on a link, so the cached
            // distance says infinite.
            agent.remainingDistance = kInfinity;
            continue;
        }
        // Collisions and integration may have pushed the agent off its polygons. The corridor
        // follows as far as the filter allows, and the agent takes over its position.
        agent.corridor.TrackPosition(agent.position, query, FilterOf(agent));
        NavCopy3(agent.position, agent.corridor.GetPosition());
        // Collected from the final position, so the remaining distance below belongs to where the
        // agent now stands.
        agent.cornerCount = agent.corridor.CollectCorners(&agent.cornerPoints[0][0], agent.cornerFlags,
                                                          agent.cornerPolygons, NavCrowdAgent::kMaxCorners, query);
        agent.remainingDistance = PathLength(agent);
    }
}

// ---------------------------------------------------------------------------------------------
// Ready-made paths and re-placing

bool NavCrowd::AssignPath(int index, const float* start, const float* end, const NavPolyRef* polygons, int count,
                          bool partial)
{
    FinishLinkTraversal(index);
    NavCrowdAgent& agent = m_Agents[index];
    agent.cornerCount = 0;
    // Taken after the link was finished and before the corridor is touched, as both the search in
    // the path and the failure case need the polygon the agent started from.
    const NavPolyRef remembered = agent.corridor.GetFirstPolygon();
    float position[3];
    NavCopy3(position, agent.position);
    // Puts the agent back on its own polygon, idle and with an invalid corridor. The former path
    // and a finished link crossing are not brought back.
    const auto fail = [&]() {
        agent.corridor.Reset(remembered, position);
        agent.corridor.SetValid(false);
        agent.state = kNavAgentIdle;
        agent.remainingDistance = -1.0f;
        return false;
    };
    if (count <= 0 || m_PathQuery == nullptr)
        return fail();
    // k becomes the agent's place in the path, and count stands for not found. For the path P Q R
    // S with the agent in R, k is 2 and just R S is assigned.
    int k = count;
    if (remembered == 0)
        k = 0;
    else
        for (int i = 0; i < count && k == count; ++i)
            if (polygons[i] == remembered)
                k = i;
    const NavQueryFilter& filter = m_Filters[index];
    // Polygons before the agent are behind it already and need not be passable. If the agent was
    // not found, the whole path is tested.
    for (int i = k < count ? k : 0; i < count; ++i)
    {
        // A run-time connection has no polygon to test: its area decides.
        const NavTile* tile = nullptr;
        const NavPolygon* polygon = nullptr;
        if (NavStatusSucceeded(m_Mesh->ResolveRef(polygons[i], &tile, &polygon)))
        {
            if ((polygon->flags & filter.includeMask) == 0)
                return fail();
        }
        else if (!m_PathQuery->CanEnter(polygons[i], filter))
            return fail();
    }
    if (k < count)
        agent.corridor.Assign(end, polygons + k, count - k, partial);
    else
    {
        // The path starts elsewhere, so the corridor is laid out from its own start and then drawn
        // to the agent's position. It is accepted only if that ends on the polygon the agent
        // really stands on.
        agent.corridor.Reset(polygons[0], start);
        agent.corridor.Assign(end, polygons, count, partial);
        agent.corridor.TrackPosition(position, *m_PathQuery, filter);
        if (agent.corridor.GetFirstPolygon() != remembered)
            return fail();
    }
    agent.cornerCount = agent.corridor.CollectCorners(&agent.cornerPoints[0][0], agent.cornerFlags,
                                                      agent.cornerPolygons, NavCrowdAgent::kMaxCorners, *m_PathQuery);
    agent.state = kNavAgentWalking;
    agent.remainingDistance = -1.0f;
    return true;
}

bool NavCrowd::Relocate(int index)
{
    NavCrowdAgent& agent = m_Agents[index];
    if (m_PathQuery == nullptr)
        return false;
    NavPolyRef ref = 0;
    float nearest[3];
    // Searches around the present position with the agent's own filter, for example after the mesh
    // below it has changed.
    m_PathQuery->NearestPolygon(agent.position, m_QueryExtents, m_Filters[index], &ref, nearest);
    if (ref == 0)
    {
        ClearPath(index);
        agent.corridor.SetValid(false);
        agent.cornerCount = 0;
        return false;
    }
    // Corner and position are saved before the corridor reset, because the old corner is what the
    // agent keeps heading for.
    const bool hadCorners = agent.cornerCount > 0;
    float oldCorner[3];
    NavCopy3(oldCorner, agent.cornerPoints[0]);
    NavCopy3(agent.position, nearest);
    agent.corridor.Reset(ref, nearest);
    // The new corridor is a stopgap, so it is marked stale and partial to show that a real path is
    // still needed.
    agent.corridor.SetStale(true);
    agent.corridor.SetPartial(true);
    if (hadCorners)
    {
        float t = 0.0f, hit[3], normal[3];
        NavPolyRef visited[kMaxRayVisited];
        int visitedCount = 0;
        m_PathQuery->CastRay(ref, nearest, oldCorner, m_Filters[index], &t, hit, normal, visited, &visitedCount,
                             kMaxRayVisited);
        if (visitedCount > 0)
        {
            // A ray that is not stopped may report t above 1, so it is limited to the old corner.
            // From x = 0 toward 10 with t = 0.4, the new corner lies at 4.
            const float u = t < 1.0f ? t : 1.0f;
            for (int k = 0; k < 3; ++k)
                agent.cornerPoints[0][k] = nearest[k] + (oldCorner[k] - nearest[k]) * u;
            agent.cornerPolygons[0] = visited[visitedCount - 1];
            // The polygons the ray passed through form the provisional corridor, which lets the
            // agent go on in its former direction in the meantime.
            agent.corridor.Assign(agent.cornerPoints[0], visited, visitedCount, true);
        }
        else
        {
            // Without a visited polygon the agent's own position becomes the corner, so it does
            // not head for a point it has no corridor to.
            NavCopy3(agent.cornerPoints[0], nearest);
            agent.cornerPolygons[0] = ref;
        }
        // Marked as the path's end, so PathLength returns a finite length for this one corner.
        agent.cornerFlags[0] = NavPathQuery::kStraightPathEnd;
        agent.cornerCount = 1;
    }
    return true;
}
