// The agent component: its life cycle with the manager and the crowd, its parameters, its
// movement requests and the per-frame write-back to its transform. Paths, queries and off-mesh
// links are in NavMeshAgentPaths.cpp.
#include "Runtime/Navigation/NavMeshAgent.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Scene/GameObjectBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Doubles as a marker: a heading of infinity means that the yaw must be read from the transform
// before the next turn.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The velocity (squared, horizontal) below which the heading is left as it is.
constexpr float kTurnSpeedSquared = 0.001F;
constexpr float kTwoPi = 6.2831855F;
constexpr float kPi = 3.1415927F;

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Raised to the bound when not above it (NaN included).
float AtLeast(float value, float bound)
{
    return value > bound ? value : bound;
}
} // namespace

NavMeshAgent::NavMeshAgent(MemLabelId label, int mode)
    : Behaviour(label, mode), m_Destination(kInfinity, kInfinity, kInfinity),
      m_RequestedDestination(kInfinity, kInfinity, kInfinity), m_Heading(kInfinity)
{
    // Clears the movement bits only; Reset also sets the two update bits and clears kFrozen.
    m_State &= static_cast<uint8_t>(~(kHeldAtGoal | kStopped | kDestinationSet));
}

void NavMeshAgent::RegisterClass()
{
    // The base class has to be known before a class that names it as its parent.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "NavMeshAgent", sizeof(NavMeshAgent),
                              ProduceObject<NavMeshAgent>, false);
    ::RegisterTransferFunctions<NavMeshAgent>();
}

void NavMeshAgent::InitializeClass()
{
    // ApplyToTransform switches this handler off for the whole class while it sends its own
    // change, so what arrives here are moves made by something else.
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnTransformChanged,
        [](Object* o, int, MessageData& data) { static_cast<NavMeshAgent*>(o)->OnTransformChanged(data.GetInt()); },
        kMessageParameterInt);
}

void NavMeshAgent::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void NavMeshAgent::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // For an agent already in the crowd this carries the loaded values over; for one outside it
    // only the range checks take effect.
    PushParameters();
}

void NavMeshAgent::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // FillCrowdParams computes 99 minus this value, so the clamp also keeps the crowd's priority
    // within 0 to 99.
    m_AvoidancePriority = std::clamp(m_AvoidancePriority, 0, 99);
    // Written so that NaN takes the lower bound.
    m_Speed = m_Speed > kMaximumSpeed ? kMaximumSpeed : AtLeast(m_Speed, 0.0F);
    m_StoppingDistance = AtLeast(m_StoppingDistance, 0.0F);
    m_Acceleration = AtLeast(m_Acceleration, 0.0F);
    m_AngularSpeed = AtLeast(m_AngularSpeed, 0.0F);
    m_Height = AtLeast(m_Height, kMinimumSize);
    m_Radius = AtLeast(m_Radius, kMinimumSize);
}

void NavMeshAgent::Reset()
{
    Behaviour::Reset();
    m_Radius = 0.5F;
    m_Height = 2.0F;
    m_BaseOffset = 0.0F;
    m_Speed = 3.5F;
    m_AngularSpeed = 120.0F;
    m_Acceleration = 8.0F;
    m_StoppingDistance = 0.0F;
    m_ObstacleAvoidanceType = 4;
    m_WalkableMask = 0xFFFFFFFFu;
    m_AvoidancePriority = 50;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_CurrentLinkOwner = 0;
    // The stopped and destination bits keep their values here.
    m_State = static_cast<uint8_t>((m_State | kUpdatePosition | kUpdateRotation) & ~kFrozen);
}

void NavMeshAgent::FitToBounds()
{
    AABB bounds;
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
    {
        const Vector3f& c = bounds.GetCenter();
        const Vector3f& e = bounds.GetExtent();
        SetRadius(std::max(c.x + e.x, c.z + e.z));
        SetHeight(2.0F * (c.y + e.y));
        SetBaseOffset(c.y + e.y);
        return;
    }
    // The same sizes as Reset gives, for an agent without a game object or without bounds to
    // measure. Each setter pushes the parameters by itself.
    SetRadius(0.5F);
    SetHeight(2.0F);
    SetBaseOffset(0.0F);
}

void NavMeshAgent::AddToManager()
{
    NavMeshManager* manager = GetNavMeshManager();
    if (manager == nullptr)
        return;
    // The agent stays registered even when it can't join the crowd, for instance while no mesh is
    // loaded, so OnNavMeshChanged can place it later.
    manager->RegisterAgent(*this, m_ManagerIndex);
    AddToCrowd();
}

void NavMeshAgent::RemoveFromManager()
{
    // Leaves the crowd before the manager's entry goes. A manager index of -1 means not
    // registered, and then there is nothing to take out.
    RemoveFromCrowd();
    if (NavMeshManager* manager = GetNavMeshManager(); manager != nullptr && m_ManagerIndex != -1)
        manager->UnregisterAgent(m_ManagerIndex);
}

void NavMeshAgent::OnNavMeshChanged()
{
    // An agent that found no mesh earlier gets another try; one already placed keeps its crowd
    // entry and is fitted to the changed mesh.
    if (!InCrowd())
        AddToCrowd();
    else
        Relocate();
}

void NavMeshAgent::AddToCrowd()
{
    // Outside play mode the agent is left out silently; the two failures further down log a
    // warning.
    if (!IsPlayingFlagSet())
        return;
    NavMeshManager* manager = GetNavMeshManager();
    // The crowd counts only while the manager also has a query, that is, a mesh to walk on.
    NavCrowd* crowd = manager != nullptr && manager->GetNavQuery() != nullptr ? manager->GetCrowd() : nullptr;
    if (crowd == nullptr)
    {
        LogFormatted(kLogModeWarning, __LINE__, GetInstanceID(), "Failed to create agent because there is no valid NavMesh");
        return;
    }
    NavCrowdAgentParams params;
    FillCrowdParams(params);
    const Vector3f point = BasePointInWorld();
    if (!crowd->AddAgent(m_CrowdIndex, point.GetPtr(), params))
    {
        LogFormatted(kLogModeWarning, __LINE__, GetInstanceID(),
                     "Failed to create agent because it is not close enough to the NavMesh");
        return;
    }
    const NavCrowdAgent& agent = *crowd->GetAgent(m_CrowdIndex);
    // The agent starts with its own place on the mesh as its goal, so an earlier destination does
    // not carry over. The infinite heading makes the next turn start from the transform's yaw.
    m_TargetPolygon = agent.corridor.GetFirstPolygon();
    m_Destination = m_RequestedDestination = Vector3f(agent.corridor.GetPosition());
    m_Heading = kInfinity;
    // The project's layer costs replace any the agent was given before.
    float costs[NavMeshLayers::kLayerCount];
    // Without layer settings every layer costs 1.
    const NavMeshLayers* layers = GetNavMeshLayers();
    for (unsigned layer = 0; layer < NavMeshLayers::kLayerCount; ++layer)
        costs[layer] = layers != nullptr ? layers->GetLayerCost(layer) : 1.0F;
    crowd->SetAgentAreaCosts(m_CrowdIndex, costs, NavMeshLayers::kLayerCount);
}

void NavMeshAgent::RemoveFromCrowd()
{
    // Crowd() answers null once the index is -1, so the removal has to come before the index is
    // cleared. For an agent outside the crowd only the two markers are written again.
    if (NavCrowd* crowd = Crowd())
        crowd->RemoveAgent(m_CrowdIndex);
    m_CrowdIndex = -1;
    m_TargetPolygon = kNoTargetPolygon;
}

void NavMeshAgent::Relocate()
{
    // Forgotten first, because the old polygon may no longer exist in the changed mesh. With the
    // marker cleared, the SetDestination below submits a full request instead of only shifting the
    // end of the old path.
    m_TargetPolygon = kNoTargetPolygon;
    NavCrowd* crowd = Crowd();
    if (crowd == nullptr || !crowd->Relocate(m_CrowdIndex))
    {
        // An agent that can't be fitted to the mesh leaves the crowd, and a later OnNavMeshChanged
        // tries to add it again.
        RemoveFromCrowd();
        return;
    }
    if (m_AutoRepath && (m_State & kDestinationSet) != 0)
        SetDestination(m_RequestedDestination);
}

// ---------------------------------------------------------------------------------------------
// Helpers

NavCrowd* NavMeshAgent::Crowd() const
{
    // Null covers both an agent that was never placed and a manager or crowd that is gone, so
    // callers need only this one test before using m_CrowdIndex.
    if (m_CrowdIndex == -1)
        return nullptr;
    const NavMeshManager* manager = GetNavMeshManager();
    return manager != nullptr ? manager->GetCrowd() : nullptr;
}

const NavCrowdAgent* NavMeshAgent::CrowdAgent() const
{
    const NavCrowd* crowd = Crowd();
    return crowd != nullptr ? crowd->GetAgent(m_CrowdIndex) : nullptr;
}

bool NavMeshAgent::CheckFinite(const char* operation, const Vector3f& value) const
{
    // One NaN or infinite component is enough to refuse the whole vector.
    if (IsFinite(value))
        return true;
    VORTA_ERROR_OBJECT(GetInstanceID(), "\"%s\" was given a value that is not a finite number.", operation);
    return false;
}

bool NavMeshAgent::CheckInCrowd(const char* operation) const
{
    if (Crowd() != nullptr)
        return true;
    VORTA_ERROR_OBJECT(GetInstanceID(), "\"%s\" can only be called on an active agent that has been placed on a NavMesh.",
                       operation);
    return false;
}

Transform* NavMeshAgent::GetTransformOrNull() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

Vector3f NavMeshAgent::BasePointInWorld() const
{
    // The crowd simulates this point, not the transform's origin. PositionPlacingLocalPointAt does
    // the reverse in ApplyToTransform, finding the transform position that puts the base point on
    // the agent.
    const Transform* transform = GetTransformOrNull();
    return transform != nullptr ? transform->TransformPoint(BasePoint()) : BasePoint();
}

Vector3f NavMeshAgent::TransformPosition() const
{
    const Transform* transform = GetTransformOrNull();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0F, 0.0F, 0.0F);
}

float NavMeshAgent::TransformYaw() const
{
    const Transform* transform = GetTransformOrNull();
    Vector3f angles(0.0F, 0.0F, 0.0F);
    if (transform != nullptr)
        QuaternionToEuler(transform->GetRotation(), angles);
    // Only the turn about y is kept; TurnHeading uses it as radians.
    return angles.y;
}

// ---------------------------------------------------------------------------------------------
// Parameters

void NavMeshAgent::FillCrowdParams(NavCrowdAgentParams& params) const
{
    const Transform* transform = GetTransformOrNull();
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0F, 1.0F, 1.0F);
    // The wider horizontal scale counts, and its sign does not: radius 0.5 under scale (2, 1, -3)
    // becomes 1.5. The lower bound keeps a scale of zero from giving the crowd a zero size.
    params.radius = AtLeast(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z)), kMinimumSize);
    params.height = AtLeast(m_Height * std::fabs(scale.y), kMinimumSize);
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    // The order is reversed for the crowd: 0 here becomes 99, 50 becomes 49 and 99 becomes 0.
    params.priority = 99 - m_AvoidancePriority;
    // Bit 1 is avoidance, bit 2 crossing links by itself and bit 4 braking, so all three on give
    // 7.
    params.updateFlags = static_cast<uint8_t>((m_ObstacleAvoidanceType != 0 ? 1 : 0) | (m_AutoTraverseOffMeshLink ? 2 : 0) |
                                              (m_AutoBraking ? 4 : 0));
    params.avoidanceType = static_cast<uint8_t>(m_ObstacleAvoidanceType);
    params.areaMask = m_WalkableMask;
}

void NavMeshAgent::PushParameters()
{
    // The setters may store a raw value because it is brought into range here before the crowd
    // sees it: a priority of 150 is pushed as 99. Outside the crowd only this check runs, and
    // AddToCrowd passes the values on later.
    CheckConsistency();
    if (NavCrowd* crowd = Crowd())
    {
        NavCrowdAgentParams params;
        FillCrowdParams(params);
        crowd->SetAgentParams(m_CrowdIndex, params);
    }
}

void NavMeshAgent::SetRadius(float radius)
{
    m_Radius = AtLeast(radius, kMinimumSize);
    PushParameters();
}

void NavMeshAgent::SetHeight(float height)
{
    m_Height = AtLeast(height, kMinimumSize);
    PushParameters();
}

void NavMeshAgent::SetSpeed(float speed)
{
    // A NaN speed becomes 0, since both comparisons fail for it.
    m_Speed = speed > kMaximumSpeed ? kMaximumSpeed : AtLeast(speed, 0.0F);
    PushParameters();
}

void NavMeshAgent::SetAngularSpeed(float speed)
{
    m_AngularSpeed = speed;
    PushParameters();
}

void NavMeshAgent::SetAcceleration(float acceleration)
{
    m_Acceleration = acceleration;
    PushParameters();
}

void NavMeshAgent::SetAvoidancePriority(int priority)
{
    m_AvoidancePriority = priority;
    PushParameters();
}

void NavMeshAgent::SetObstacleAvoidanceType(int type)
{
    m_ObstacleAvoidanceType = type;
    PushParameters();
}

void NavMeshAgent::SetAutoTraverseOffMeshLink(bool on)
{
    m_AutoTraverseOffMeshLink = on;
    PushParameters();
}

void NavMeshAgent::SetAutoBraking(bool on)
{
    m_AutoBraking = on;
    PushParameters();
}

void NavMeshAgent::SetWalkableMask(uint32_t mask)
{
    // An unchanged mask costs no push to the crowd.
    if (mask == m_WalkableMask)
        return;
    m_WalkableMask = mask;
    PushParameters();
}

void NavMeshAgent::SetAutoRepath(bool on)
{
    // Not pushed: the crowd has no such parameter, and Relocate and PreUpdate read it here.
    m_AutoRepath = on;
}

void NavMeshAgent::SetStoppingDistance(float distance)
{
    // Also read by the agent alone, when PreUpdate decides whether it has arrived.
    m_StoppingDistance = distance;
}

void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    const NavCrowdAgent* agent = CrowdAgent();
    Transform* transform = GetTransformOrNull();
    // The simulated position stays and the transform moves, so that the new base point lands on
    // it. While position updates are off the transform is left alone.
    if (agent != nullptr && transform != nullptr && GetUpdatePosition())
        transform->PlaceLocalPointAt(Vector3f(agent->position), BasePoint());
}

void NavMeshAgent::SetUpdatePosition(bool on)
{
    // SetDestination and Resume may ask for what is already on; returning here keeps them from
    // re-placing a walking agent.
    if (on == GetUpdatePosition())
        return;
    m_State = static_cast<uint8_t>(on ? (m_State | kUpdatePosition) : (m_State & ~kUpdatePosition));
    if (NavCrowd* crowd = Crowd(); crowd != nullptr && on)
    {
        // The simulation jumps to where the transform now is.
        const Vector3f point = BasePointInWorld();
        crowd->PlaceAgent(m_CrowdIndex, point.GetPtr());
    }
}

void NavMeshAgent::SetUpdateRotation(bool on)
{
    m_State = static_cast<uint8_t>(on ? (m_State | kUpdateRotation) : (m_State & ~kUpdateRotation));
    // The next turn starts from where the transform points now, not from a heading kept since
    // before updates were switched off.
    if (on)
        m_Heading = TransformYaw();
}

// ---------------------------------------------------------------------------------------------
// Movement

bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    if (!CheckInCrowd("SetDestination"))
        return false;
    // A point that is not finite never reaches the query or the crowd.
    if (!CheckFinite("SetDestination", target))
        return false;
    NavCrowd& crowd = *Crowd();
    // Remembered before the search, so that PreUpdate or Relocate can try the same point again
    // even when this call fails.
    m_RequestedDestination = target;
    m_State |= kDestinationSet;
    NavPolyRef polygon = 0;
    Vector3f nearest;
    // The agent's own filter decides which polygons qualify, so a goal on a layer it may not walk
    // snaps to another polygon or fails.
    const NavQueryFilter* filter = crowd.GetAgentFilter(m_CrowdIndex);
    crowd.GetPathQuery()->NearestPolygon(target.GetPtr(), crowd.GetQueryExtents(), *filter, &polygon,
                                         nearest.GetPtr());
    if (polygon == 0)
        return false;
    const NavCrowdAgent& agent = *crowd.GetAgent(m_CrowdIndex);
    // A full request is needed when there is no goal, when the goal lies in another polygon or
    // when the corridor is stale. Otherwise the path stays and only its end moves, which spares a
    // new search when a target shifts within one polygon.
    if (m_TargetPolygon == kNoTargetPolygon || m_TargetPolygon != polygon || agent.corridor.IsStale())
    {
        if (!crowd.SubmitTarget(m_CrowdIndex, polygon, nearest.GetPtr()))
            return false;
        // Recorded only after the crowd accepts, so a refused request is not mistaken for a
        // current goal by the next call.
        m_TargetPolygon = polygon;
    }
    else if (!crowd.ShiftTarget(m_CrowdIndex, polygon, nearest.GetPtr()))
    {
        return false;
    }
    m_Destination = nearest;
    // A new destination ends an earlier Stop. Its kFrozen bit goes at the next PreUpdate, once
    // kStopped is clear.
    if ((m_State & kStopped) != 0)
    {
        m_State &= static_cast<uint8_t>(~kStopped);
        SetUpdatePosition(true);
    }
    return true;
}

Vector3f NavMeshAgent::GetDestination() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    // The corridor's target is used only once a path exists and no request is waiting; until then
    // the corridor may still describe the previous goal, so the snapped point of the last accepted
    // SetDestination is returned.
    if (agent != nullptr && HasPath() && !agent->hasRequest)
        return Vector3f(agent->corridor.GetTarget());
    return m_Destination;
}

float NavMeshAgent::GetRemainingDistance()
{
    if (!CheckInCrowd("GetRemainingDistance"))
        return kInfinity;
    return Crowd()->RemainingDistance(m_CrowdIndex);
}

bool NavMeshAgent::Warp(const Vector3f& position)
{
    if (!CheckFinite("Warp", position))
        return false;
    // Leaving first keeps the move from reaching the crowd through OnTransformChanged as a
    // PlaceAgent; the agent then joins afresh at the new place.
    RemoveFromCrowd();
    if (Transform* transform = GetTransformOrNull())
        transform->SetPosition(position);
    AddToCrowd();
    // False when no mesh was near enough; the transform has moved all the same.
    return InCrowd();
}

void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!CheckInCrowd("Move") || !CheckFinite("Move", offset))
        return;
    NavCrowd& crowd = *Crowd();
    const Vector3f moved = Vector3f(crowd.GetAgent(m_CrowdIndex)->position) + offset;
    if (!crowd.MoveAgent(m_CrowdIndex, moved.GetPtr()))
        return;
    Transform* transform = GetTransformOrNull();
    // The position is read back from the crowd, not taken from the sum above, so the transform
    // follows where the agent really ended up.
    if (transform != nullptr && GetUpdatePosition())
        transform->PlaceLocalPointAt(Vector3f(crowd.GetAgent(m_CrowdIndex)->position), BasePoint());
}

void NavMeshAgent::Stop(bool stopUpdates)
{
    if (!CheckInCrowd("Stop"))
        return;
    // This bit alone makes PreUpdate hold the agent, while its transform still follows the
    // simulation.
    m_State |= kStopped;
    if (!stopUpdates)
        return;
    const float zero[3] = {0.0F, 0.0F, 0.0F};
    // The stronger stop also clears the velocity, ends the position updates and, through kFrozen,
    // the turning.
    Crowd()->SetAgentVelocity(m_CrowdIndex, zero);
    SetUpdatePosition(false);
    m_State |= kFrozen;
}

void NavMeshAgent::Resume()
{
    if (!CheckInCrowd("Resume"))
        return;
    m_State &= static_cast<uint8_t>(~kStopped);
    // After a stop with updates off, this places the agent where the transform is now; after a
    // plain stop, with updates still on, it does nothing.
    SetUpdatePosition(true);
}

void NavMeshAgent::ResetPath()
{
    if (!CheckInCrowd("ResetPath"))
        return;
    Crowd()->ClearPath(m_CrowdIndex);
    // Clearing kDestinationSet matters: otherwise PreUpdate would see the corridor without a valid
    // path and ask for the old destination again.
    m_State &= static_cast<uint8_t>(~(kHeldAtGoal | kStopped | kDestinationSet));
    m_TargetPolygon = kNoTargetPolygon;
}

bool NavMeshAgent::HasPath() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    if (agent == nullptr || m_TargetPolygon == kNoTargetPolygon)
        return false;
    // On or at a link the agent counts as having a path whatever its corners; when walking it
    // needs at least one corner left.
    return agent->state == kNavAgentOnLink || agent->state == kNavAgentAtLink ||
           (agent->state == kNavAgentWalking && agent->cornerCount > 0);
}

bool NavMeshAgent::PathPending() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    return agent != nullptr && agent->hasRequest;
}

bool NavMeshAgent::IsPathStale() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    return agent != nullptr && agent->corridor.IsStale();
}

int NavMeshAgent::GetPathStatus() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    // Validity is tested before kPartial, so a corridor that is not valid is never reported as
    // partial.
    if (agent == nullptr || (agent->corridor.GetFlags() & NavPathCorridor::kValid) == 0)
        return kPathInvalid;
    return (agent->corridor.GetFlags() & NavPathCorridor::kPartial) != 0 ? kPathPartial : kPathComplete;
}

Vector3f NavMeshAgent::GetPathEndPosition() const
{
    // Outside the crowd there is no corridor to read: the agent's own place stands for its end.
    const NavCrowdAgent* agent = CrowdAgent();
    return agent != nullptr ? Vector3f(agent->corridor.GetTarget()) : TransformPosition();
}

Vector3f NavMeshAgent::GetNextPosition() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    const Transform* transform = GetTransformOrNull();
    if (agent == nullptr || transform == nullptr)
        return TransformPosition();
    // Computes where ApplyToTransform would put the transform, without moving it, which serves
    // callers that switched position updates off.
    return transform->PositionPlacingLocalPointAt(Vector3f(agent->position), BasePoint());
}

void NavMeshAgent::SetNextPosition(const Vector3f& position)
{
    NavCrowd* crowd = Crowd();
    const Transform* transform = GetTransformOrNull();
    if (crowd == nullptr || transform == nullptr || !CheckFinite("nextPosition", position))
        return;
    const Vector3f base = transform->PositionPlacingLocalPointAt(position, Vector3f(0.0F, m_BaseOffset, 0.0F));
    crowd->MoveAgent(m_CrowdIndex, base.GetPtr());
}

Vector3f NavMeshAgent::GetVelocity() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    return agent != nullptr ? Vector3f(agent->measuredVelocity) : Vector3f(0.0F, 0.0F, 0.0F);
}

void NavMeshAgent::SetVelocity(const Vector3f& velocity)
{
    // Outside the crowd the call is dropped without a message, because the crowd is tested first.
    if (NavCrowd* crowd = Crowd(); crowd != nullptr && CheckFinite("velocity", velocity))
        crowd->SetAgentVelocity(m_CrowdIndex, velocity.GetPtr());
}

Vector3f NavMeshAgent::GetDesiredVelocity() const
{
    const NavCrowdAgent* agent = CrowdAgent();
    return agent != nullptr ? Vector3f(agent->desiredVelocity) : Vector3f(0.0F, 0.0F, 0.0F);
}

Vector3f NavMeshAgent::GetSteeringTarget() const
{
    const NavCrowd* crowd = Crowd();
    if (crowd == nullptr)
        return TransformPosition();
    Vector3f target;
    crowd->SteerTarget(*crowd->GetAgent(m_CrowdIndex), target.GetPtr());
    return target;
}

// ---------------------------------------------------------------------------------------------
// Per frame

void NavMeshAgent::PreUpdate()
{
    NavCrowd* crowd = Crowd();
    if (crowd == nullptr)
        return;
    const float remaining = crowd->RemainingDistance(m_CrowdIndex);
    // Strictly less: with a stopping distance of 2 the agent is held at 1.9 but not at 2. This is
    // worked out anew on each call, so the agent walks on when its goal moves away.
    const bool held = remaining < m_StoppingDistance && HasPath();
    m_State = static_cast<uint8_t>(held ? (m_State | kHeldAtGoal) : (m_State & ~kHeldAtGoal));
    // kFrozen lasts only as long as kStopped, so turning starts again after Resume or a new
    // destination.
    if ((m_State & kStopped) == 0)
        m_State &= static_cast<uint8_t>(~kFrozen);
    if ((m_State & (kHeldAtGoal | kStopped)) != 0)
        crowd->HoldAgent(m_CrowdIndex);
    else
        crowd->ReleaseAgent(m_CrowdIndex);

    // Only an agent that was given a destination looks for a new path; ResetPath takes it out of
    // this.
    if (!m_AutoRepath || (m_State & kDestinationSet) == 0)
        return;
    const NavCrowdAgent& agent = *crowd->GetAgent(m_CrowdIndex);
    const uint8_t flags = agent.corridor.GetFlags();
    const bool invalid = (flags & NavPathCorridor::kValid) == 0;
    // A partial path that has gone stale is walked to within one radius of its end before a new
    // search: with radius 0.5, a remaining distance of 0.3 triggers it and 2 does not. An agent
    // crossing a link is left to finish.
    const bool brokenNearEnd = agent.state != kNavAgentOnLink && (flags & NavPathCorridor::kPartial) != 0 &&
                               agent.corridor.IsStale() && !(remaining > agent.params.radius);
    if (invalid || brokenNearEnd)
    {
        // Without this, the same goal polygon could lead SetDestination to shift the old path
        // instead of requesting a new one.
        m_TargetPolygon = kNoTargetPolygon;
        SetDestination(m_RequestedDestination);
    }
}

void NavMeshAgent::TurnHeading(float dt, const NavCrowdAgent& agent)
{
    // The marker is resolved here, at the first turn after joining the crowd or after an outside
    // rotation.
    if (m_Heading == kInfinity)
        m_Heading = TransformYaw();
    const float vx = agent.velocity[0], vz = agent.velocity[2];
    const float speedSquared = vx * vx + vz * vz;
    // The limit is a speed of about 0.03; below it the direction of the velocity is too uncertain
    // to face. The negated test also stops on NaN.
    if (!(speedSquared > kTurnSpeedSquared))
        return;
    // With x as the first argument, zero faces +z and a velocity along +x gives a quarter turn.
    const float goal = std::atan2(vx, vz);
    float delta = goal - m_Heading;
    // Brings the difference into 0 to a full turn, then into minus to plus half a turn, so the
    // agent turns the short way. From heading 3.0 to goal -3.0 the raw -6.0 becomes about 0.28.
    // This also lets m_Heading grow past a full turn without harm.
    delta -= std::floor(delta / kTwoPi) * kTwoPi;
    if (delta > kPi)
        delta -= kTwoPi;
    // The angular speed is in degrees per second: 120 gives about 2.09 radians. Near the goal the
    // second term is smaller and eases the turn: at speed 3, a delta of 2 asks for 8 and is capped
    // at 2.09, while a delta of 0.1 turns at 0.4.
    const float step = dt * std::min(m_AngularSpeed / 360.0F * kTwoPi, std::fabs(delta) * (std::sqrt(speedSquared) + 1.0F));
    // Limiting the step to the remaining angle keeps a long frame from turning past the goal.
    m_Heading += (delta < 0.0F ? -1.0F : 1.0F) * std::min(step, std::fabs(delta));
}

void NavMeshAgent::ApplyToTransform(float dt)
{
    const NavCrowdAgent* agent = CrowdAgent();
    Transform* transform = GetTransformOrNull();
    if (agent == nullptr || transform == nullptr)
        return;
    int changed = 0;
    if (GetUpdatePosition())
    {
        // The setters without notification are used so that position and rotation go out as one
        // message below.
        transform->SetPositionWithoutNotification(
            transform->PositionPlacingLocalPointAt(Vector3f(agent->position), BasePoint()));
        changed |= Transform::kPositionChanged;
    }
    if (GetUpdateRotation() && (m_State & kFrozen) == 0)
    {
        TurnHeading(dt, *agent);
        // Any tilt is replaced: the agent stands upright, turned about +y only.
        const float half = 0.5F * m_Heading;
        // A unit quaternion about y holds the sine and cosine of half the angle: a quarter turn
        // gives about (0, 0.707, 0, 0.707).
        transform->SetRotationWithoutNotification(Quaternionf(0.0F, std::sin(half), 0.0F, std::cos(half)));
        changed |= Transform::kRotationChanged;
    }
    if (changed == 0)
        return;
    // Others hear of the move; agents (this one included) do not re-place themselves from it.
    MessageDispatchTable& table = GetMessageDispatchTable();
    // If the handler stayed on, each write-back would return through OnTransformChanged, place the
    // agent again and discard its heading. It is switched for the class, not for one agent, so it
    // has to come back on right after the call.
    table.SetClassHandlerEnabled(kOnTransformChanged.messageID, kClassID, false);
    transform->NotifyTransformChanged(changed);
    table.SetClassHandlerEnabled(kOnTransformChanged.messageID, kClassID, true);
}

void NavMeshAgent::OnTransformChanged(int flags)
{
    NavCrowd* crowd = Crowd();
    if (crowd == nullptr)
        return;
    if ((flags & Transform::kPositionChanged) != 0)
    {
        const Vector3f point = BasePointInWorld();
        // Something else moved the transform, so the simulation follows it, the reverse of
        // ApplyToTransform.
        crowd->PlaceAgent(m_CrowdIndex, point.GetPtr());
    }
    if ((flags & Transform::kRotationChanged) != 0)
        m_Heading = kInfinity;
    if ((flags & Transform::kScaleChanged) != 0)
        PushParameters();
}
