// The agent's operations that do not steer it: ready paths in and out, mesh queries from its
// place with its filter, sampling along its path, its layer costs and its off-mesh links.
#include "Runtime/Navigation/NavMeshAgent.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshHit.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshPath.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/NavTileMesh.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Navigation/OffMeshLinkData.h"

#include <cmath>
#include <cstring>

namespace
{
// The asset the level's settings name, when it has a run-time mesh.
const NavMesh* ActiveNavMesh()
{
    const NavMeshSettings* settings = GetNavMeshSettings();
    const NavMesh* navMesh = settings != nullptr ? static_cast<const NavMesh*>(settings->GetNavMesh()) : nullptr;
    return navMesh != nullptr && navMesh->GetPathQuery() != nullptr ? navMesh : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Paths

bool NavMeshAgent::SetPath(const NavMeshPath& path)
{
    if (!CheckInCrowd("SetPath"))
        return false;
    // The old path is dropped before the new one is looked at, so a path refused below still
    // leaves the agent without its earlier one.
    ResetPath();
    // A partial path passes; the count limits keep the reads of path.polygons inside the array.
    if (path.status == NavMeshPath::kInvalid || path.count <= 0 || path.count > NavMeshPath::kMaxPolygons)
        return false;
    NavCrowd& crowd = *Crowd();
    crowd.AssignPath(m_CrowdIndex, path.source.GetPtr(), path.target.GetPtr(), path.polygons, path.count,
                     path.status == NavMeshPath::kPartial);
    // The crowd keeps only the part of the path the agent's filter lets it walk.
    const NavPolyRef last = crowd.GetAgent(m_CrowdIndex)->corridor.GetLastPolygon();
    // Comparing the last polygons shows whether the whole path got through. For polygons A B C D
    // with C barred by the filter, the corridor ends at B, which is not D, so the result is false
    // and m_TargetPolygon is not set here.
    if (last != path.polygons[path.count - 1])
        return false;
    m_TargetPolygon = last;
    return true;
}

// Outside the crowd the path becomes empty and invalid, while its source and target keep their
// former values.
int NavMeshAgent::CopyPathTo(NavMeshPath& path) const
{
    const NavCrowdAgent* agent = CrowdAgent();
    if (agent == nullptr)
    {
        path.count = 0;
        path.status = NavMeshPath::kInvalid;
        return path.status;
    }
    const NavPathCorridor& corridor = agent->corridor;
    // The smaller count bounds the memcpy: a corridor longer than kMaxPolygons gives just its
    // leading polygons.
    const int count = corridor.GetCount() < NavMeshPath::kMaxPolygons ? corridor.GetCount() : NavMeshPath::kMaxPolygons;
    std::memcpy(path.polygons, corridor.GetPolygons(), sizeof(NavPolyRef) * static_cast<size_t>(count));
    path.count = count;
    path.source = Vector3f(corridor.GetPosition());
    path.target = Vector3f(corridor.GetTarget());
    path.status = GetPathStatus();
    return path.status;
}

// ---------------------------------------------------------------------------------------------
// Queries from the agent's place

int NavMeshAgent::CalculatePolygonPath(const Vector3f& target, NavMeshPath& path)
{
    if (!CheckInCrowd("CalculatePolygonPath"))
        return 0;
    const NavMesh* navMesh = ActiveNavMesh();
    // The mesh is tested first, so a target that is not finite is reported just when there is a
    // mesh to search. These early returns leave path as it was.
    if (navMesh == nullptr || !CheckFinite("CalculatePolygonPath", target))
        return 0;
    return navMesh->CalculatePath(path, CorridorStart(), target, *Crowd()->GetAgentFilter(m_CrowdIndex));
}

// The two refusals differ for the caller: outside the crowd hit is untouched, while without a mesh
// it is reset to infinite position and distance.
bool NavMeshAgent::DistanceToEdge(NavMeshHit& hit)
{
    if (!CheckInCrowd("DistanceToEdge"))
        return false;
    const NavMesh* navMesh = ActiveNavMesh();
    if (navMesh == nullptr)
    {
        hit.Reset();
        return false;
    }
    NavCrowd& crowd = *Crowd();
    return navMesh->FindClosestEdge(hit, CorridorStart(), *crowd.GetAgentFilter(m_CrowdIndex));
}

bool NavMeshAgent::Raycast(const Vector3f& target, NavMeshHit& hit)
{
    if (!CheckInCrowd("Raycast") || !CheckFinite("Raycast", target))
        return false;
    const NavMesh* navMesh = ActiveNavMesh();
    if (navMesh == nullptr)
    {
        hit.Reset();
        return false;
    }
    NavCrowd& crowd = *Crowd();
    return navMesh->Raycast(hit, CorridorStart(), target, *crowd.GetAgentFilter(m_CrowdIndex));
}

Vector3f NavMeshAgent::CorridorStart() const
{
    // CrowdAgent() is dereferenced without a test, so callers must first make sure that the agent
    // is in the crowd, as the queries here do with CheckInCrowd.
    return Vector3f(CrowdAgent()->corridor.GetPosition());
}

uint32_t NavMeshAgent::CurrentPolygonMask() const
{
    NavCrowd* crowd = Crowd();
    const NavCrowdAgent& agent = *crowd->GetAgent(m_CrowdIndex);
    const NavPolyRef ref = agent.state == kNavAgentOnLink ? crowd->GetLinkTraversal(m_CrowdIndex)->linkPolygon
                                                          : agent.corridor.GetFirstPolygon();
    return crowd->GetPathQuery()->PolygonFlags(ref);
}

// Follows the agent's corner points leg by leg, casting a ray along each. True means that the
// narrowed filter bars the way within maxDistance; a leg that uses up maxDistance gives false and
// the point reached.
bool NavMeshAgent::SamplePathPosition(uint32_t areaMask, float maxDistance, NavMeshHit& hit)
{
    if (!CheckInCrowd("SamplePathPosition"))
        return false;
    NavCrowd& crowd = *Crowd();
    const NavCrowdAgent& agent = *crowd.GetAgent(m_CrowdIndex);
    // A copy, so that the narrowing lasts for this call and leaves the crowd's filter alone. An
    // include mask of 0b0111 with an areaMask of 0b0110 becomes 0b0110: areaMask can take areas
    // away but not add one.
    NavQueryFilter filter = *crowd.GetAgentFilter(m_CrowdIndex);
    filter.includeMask &= areaMask;
    Vector3f from = Vector3f(agent.corridor.GetPosition());

    // The negated test also catches NaN, along with zero and negative distances.
    if (agent.cornerCount == 0 || !(maxDistance > 0.0F))
    {
        hit = {Vector3f(agent.position), Vector3f(0.0F, 0.0F, 0.0F), 0.0F, static_cast<int32_t>(CurrentPolygonMask()), 0};
        return false;
    }
    // The agent already stands on a polygon that the narrowed filter bars, so the hit is at its
    // own place, at distance 0 and without a wall normal.
    if (!crowd.GetPathQuery()->CanEnter(agent.corridor.GetFirstPolygon(), filter))
    {
        hit = {from, Vector3f(0.0F, 0.0F, 0.0F), 0.0F, static_cast<int32_t>(CurrentPolygonMask()), 1};
        return true;
    }
    const NavMesh* navMesh = ActiveNavMesh();
    if (navMesh == nullptr)
    {
        hit.Reset();
        return false;
    }
    float travelled = 0.0F;
    for (int k = 0; k < agent.cornerCount; ++k)
    {
        const Vector3f corner = Vector3f(agent.cornerPoints[k]);
        // A wall counts just within the remaining length. With 3 travelled, a wall 4 ahead and a
        // maxDistance of 5, the sum 7 is too far, and the code below ends the walk before the
        // wall.
        if (navMesh->Raycast(hit, from, corner, filter) && travelled + hit.distance <= maxDistance)
        {
            // The ray measured from the start of this leg, so the earlier legs are added.
            hit.distance += travelled;
            return true;
        }
        const float leg = Magnitude(from - corner);
        if (travelled + leg > maxDistance)
        {
            // With maxDistance 5, 3 travelled and a leg of 4, the factor is (5 - 3) / 4 = 0.5,
            // half way along the leg. Earlier legs stayed within maxDistance, so this leg is
            // longer than zero and the division is defined.
            const Vector3f at = from + (corner - from) * ((maxDistance - travelled) / leg);
            const uint32_t mask = crowd.GetPathQuery()->PolygonFlags(agent.cornerPolygons[k]);
            hit = {at, Vector3f(0.0F, 0.0F, 0.0F), maxDistance, static_cast<int32_t>(mask), 0};
            return false;
        }
        from = corner;
        travelled += leg;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Layer costs

void NavMeshAgent::SetLayerCost(unsigned layer, float cost)
{
    if (!CheckInCrowd("SetLayerCost"))
        return;
    // The parameter is unsigned, so a negative argument arrives as a huge value and the same test
    // refuses it.
    if (layer >= 32)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Index out of bounds");
        return;
    }
    Crowd()->SetAgentAreaCost(m_CrowdIndex, static_cast<int>(layer), cost);
}

float NavMeshAgent::GetLayerCost(unsigned layer)
{
    if (!CheckInCrowd("GetLayerCost"))
        return 0.0F;
    if (layer >= 32)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Index out of bounds");
        return 0.0F;
    }
    // The cost is read from the crowd's filter; this class has no field for it, so its Transfer
    // does not store it.
    return Crowd()->GetAgentFilter(m_CrowdIndex)->areaCost[layer];
}

// ---------------------------------------------------------------------------------------------
// Off-mesh links

bool NavMeshAgent::IsOnOffMeshLink() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    return agent != nullptr && agent->state == kNavAgentOnLink;
}

bool NavMeshAgent::GetCurrentOffMeshLinkData(OffMeshLinkData& data) const
{
    // Cleared first, so that a false result leaves nothing of an earlier link behind.
    data = OffMeshLinkData{};
    if (!IsOnOffMeshLink())
        return false;
    NavCrowd& crowd = *Crowd();
    const NavLinkTraversal& traversal = *crowd.GetLinkTraversal(m_CrowdIndex);
    uint32_t owner = 0;
    uint16_t linkType = 0;
    bool open = false;
    if (!crowd.GetMesh()->ConnectionInfo(traversal.linkPolygon, &owner, &linkType, &open))
        return false;
    data.valid = 1;
    data.activated = open ? 1 : 0;
    data.owner = static_cast<int32_t>(owner);
    data.linkType = linkType;
    data.start = Vector3f(traversal.linkStart);
    data.end = Vector3f(traversal.linkEnd);
    return true;
}

bool NavMeshAgent::GetNextOffMeshLinkData(OffMeshLinkData& data) const
{
    data = OffMeshLinkData{};
    const NavCrowdAgent* agent = CrowdAgent();
    if (agent == nullptr || (agent->corridor.GetFlags() & NavPathCorridor::kValid) == 0)
        return false;
    const NavTileMesh& mesh = *Crowd()->GetMesh();
    const NavPolyRef* polygons = agent->corridor.GetPolygons();
    // Starts at 1 because the end points are looked up with the polygon before the link, which the
    // first polygon lacks. The nearest link along the corridor decides the result.
    for (int i = 1; i < agent->corridor.GetCount(); ++i)
    {
        uint32_t owner = 0;
        uint16_t linkType = 0;
        bool open = false;
        if (!mesh.ConnectionInfo(polygons[i], &owner, &linkType, &open))
            continue;
        data.valid = 1;
        data.activated = open ? 1 : 0;
        data.owner = static_cast<int32_t>(owner);
        data.linkType = linkType;
        if (NavStatusFailed(mesh.OffMeshEndPoints(polygons[i - 1], polygons[i], data.start.GetPtr(), data.end.GetPtr())))
        {
            // The fields filled above are cleared again, so a failure does not hand out a link
            // without end points.
            data = OffMeshLinkData{};
            return false;
        }
        return true;
    }
    return false;
}

void NavMeshAgent::ActivateCurrentOffMeshLink(bool activated)
{
    if (!IsOnOffMeshLink())
        return;
    NavCrowd& crowd = *Crowd();
    const NavPolyRef link = crowd.GetLinkTraversal(m_CrowdIndex)->linkPolygon;
    int32_t owner = 0;
    if (!activated)
    {
        uint32_t value = 0;
        if (NavStatusSucceeded(crowd.GetMesh()->ConnectionOwner(link, &value)))
            owner = static_cast<int32_t>(value);
        // Kept so that switching on again reaches the same owner: with owner 42, switching off
        // stores 42, and switching on takes it and sets the field back to 0.
        m_CurrentLinkOwner = owner;
    }
    else
    {
        owner = m_CurrentLinkOwner;
        m_CurrentLinkOwner = 0;
    }
    // A link with an owning component switches through it; a baked connection without one
    // switches on the active mesh.
    Object* object = owner != 0 ? Object::FindLoaded(owner) : nullptr;
    // The id may find no object, or one of another class; control then falls through to the
    // connection itself. The class test must come before the static_cast.
    if (object != nullptr && object->IsDerivedFromClass(OffMeshLink::kClassID))
    {
        static_cast<OffMeshLink*>(object)->SetActivated(activated);
        return;
    }
    if (NavMeshSettings* settings = GetNavMeshSettings())
        settings->SetConnectionActive(link, activated);
}

void NavMeshAgent::CompleteOffMeshLink()
{
    // This checks crowd membership alone, not whether the agent is on a link.
    if (!CheckInCrowd("CompleteOffMeshLink"))
        return;
    Crowd()->FinishLinkTraversal(m_CrowdIndex);
}
