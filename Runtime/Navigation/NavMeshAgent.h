#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Navigation/NavStatus.h"

#include <cstdint>

class NavCrowd;
class Transform;
struct NavCrowdAgent;
struct NavCrowdAgentParams;
struct NavMeshHit;
struct NavMeshPath;
struct OffMeshLinkData;

// Walks its game object over the level's navigation mesh as one agent of the manager's crowd.
// The crowd simulates the agent's base point, (0, -baseOffset, 0) in the transform's local
// space; after every crowd step the agent puts its transform back on that point and turns its
// heading toward the velocity. It is in the crowd while its crowd index is not -1; operations
// that need the crowd log "\"<name>\" can only be called on an active agent that has been placed
// on a NavMesh." and return a neutral value outside it. Main thread only.
class NavMeshAgent : public Behaviour
{
public:
    static constexpr int kClassID = 195;

    // State bits.
    enum : uint8_t
    {
        kUpdatePosition = 1 << 0,
        kUpdateRotation = 1 << 1,
        kHeldAtGoal = 1 << 2,
        kStopped = 1 << 3,
        kFrozen = 1 << 4,
        kDestinationSet = 1 << 5,
    };
    // GetPathStatus.
    enum PathStatus : int32_t
    {
        kPathComplete = 0,
        kPathPartial = 1,
        kPathInvalid = 2,
    };
    static constexpr float kMinimumSize = 1e-5F;
    static constexpr float kMaximumSpeed = 1e15F;

    NavMeshAgent(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Sizes the agent from its game object's local bounds.
    void FitToBounds() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Acceleration, "m_Acceleration");
        transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
        transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
        transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
        transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
        transfer.Transfer(m_AutoBraking, "m_AutoBraking");
        transfer.Transfer(m_AutoRepath, "m_AutoRepath");
        transfer.Align();
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_BaseOffset, "m_BaseOffset");
        transfer.Transfer(m_WalkableMask, "m_WalkableMask");
        transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
    }

    // Manager hooks.
    void OnNavMeshChanged();
    void RemoveFromCrowd();
    void PreUpdate();
    void ApplyToTransform(float dt);
    void OnTransformChanged(int flags);
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    int GetCrowdIndex() const { return m_CrowdIndex; }
    bool InCrowd() const { return m_CrowdIndex != -1; }

    // Parameters.
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetBaseOffset() const { return m_BaseOffset; }
    void SetBaseOffset(float offset);
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    float GetAngularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float speed);
    float GetAcceleration() const { return m_Acceleration; }
    void SetAcceleration(float acceleration);
    float GetStoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float distance);
    int GetAvoidancePriority() const { return m_AvoidancePriority; }
    void SetAvoidancePriority(int priority);
    int GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    void SetObstacleAvoidanceType(int type);
    uint32_t GetWalkableMask() const { return m_WalkableMask; }
    void SetWalkableMask(uint32_t mask);
    bool GetAutoTraverseOffMeshLink() const { return m_AutoTraverseOffMeshLink; }
    void SetAutoTraverseOffMeshLink(bool on);
    bool GetAutoBraking() const { return m_AutoBraking; }
    void SetAutoBraking(bool on);
    bool GetAutoRepath() const { return m_AutoRepath; }
    void SetAutoRepath(bool on);
    bool GetUpdatePosition() const { return (m_State & kUpdatePosition) != 0; }
    void SetUpdatePosition(bool on);
    bool GetUpdateRotation() const { return (m_State & kUpdateRotation) != 0; }
    void SetUpdateRotation(bool on);
    uint8_t GetStateBits() const { return m_State; }
    // Radians; +infinity while unknown.
    float GetHeading() const { return m_Heading; }
    // The crowd record the fields make at the transform's world scale.
    void FillCrowdParams(NavCrowdAgentParams& params) const;
    void PushParameters();

    // Movement.
    bool SetDestination(const Vector3f& target);
    Vector3f GetDestination() const;
    Vector3f GetRequestedDestination() const { return m_RequestedDestination; }
    float GetRemainingDistance();
    bool Warp(const Vector3f& position);
    void Move(const Vector3f& offset);
    void Stop(bool stopUpdates);
    void Resume();
    void ResetPath();
    bool HasPath() const;
    bool PathPending() const;
    bool IsPathStale() const;
    int GetPathStatus() const;
    Vector3f GetPathEndPosition() const;
    Vector3f GetNextPosition() const;
    void SetNextPosition(const Vector3f& position);
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetDesiredVelocity() const;
    Vector3f GetSteeringTarget() const;

    // Paths, queries and links (NavMeshAgentPaths.cpp).
    bool SetPath(const NavMeshPath& path);
    int CopyPathTo(NavMeshPath& path) const;
    int CalculatePolygonPath(const Vector3f& target, NavMeshPath& path);
    bool DistanceToEdge(NavMeshHit& hit);
    bool Raycast(const Vector3f& target, NavMeshHit& hit);
    bool SamplePathPosition(uint32_t areaMask, float maxDistance, NavMeshHit& hit);
    void SetLayerCost(unsigned layer, float cost);
    float GetLayerCost(unsigned layer);
    bool IsOnOffMeshLink() const;
    bool GetCurrentOffMeshLinkData(OffMeshLinkData& data) const;
    bool GetNextOffMeshLinkData(OffMeshLinkData& data) const;
    void ActivateCurrentOffMeshLink(bool activated);
    void CompleteOffMeshLink();

protected:
    ~NavMeshAgent() override = default;

private:
    void AddToCrowd();
    void Relocate();
    void TurnHeading(float dt, const NavCrowdAgent& agent);
    // The crowd's record of this agent, null outside the crowd.
    NavCrowd* Crowd() const;
    const NavCrowdAgent* CrowdAgent() const;
    // Logs the "can only be called on an active agent" error when outside the crowd.
    bool CheckInCrowd(const char* operation) const;
    // Logs "\"<name>\" was given a value that is not a finite number." for a NaN or infinity.
    bool CheckFinite(const char* operation, const Vector3f& value) const;
    Transform* GetTransformOrNull() const;
    Vector3f BasePointInWorld() const;
    Vector3f BasePoint() const { return Vector3f(0.0F, -m_BaseOffset, 0.0F); }
    Vector3f TransformPosition() const;
    float TransformYaw() const;
    // Where the crowd keeps the agent on the mesh; in the crowd only.
    Vector3f CorridorStart() const;
    // The current polygon's flags: the link polygon's while on a link, else the corridor start's.
    uint32_t CurrentPolygonMask() const;

    Vector3f m_Destination;
    Vector3f m_RequestedDestination;
    float m_Radius = 0.5F;
    float m_Height = 2.0F;
    float m_BaseOffset = 0.0F;
    float m_Speed = 3.5F;
    float m_AngularSpeed = 120.0F;
    float m_Heading;
    float m_Acceleration = 8.0F;
    float m_StoppingDistance = 0.0F;
    int32_t m_CrowdIndex = -1;
    int32_t m_CurrentLinkOwner = 0;
    int32_t m_ManagerIndex = -1;
    NavPolyRef m_TargetPolygon = kNoTargetPolygon;
    int32_t m_ObstacleAvoidanceType = 4;
    uint32_t m_WalkableMask = 0xFFFFFFFFu;
    int32_t m_AvoidancePriority = 50;
    bool m_AutoTraverseOffMeshLink = true;
    bool m_AutoBraking = true;
    bool m_AutoRepath = true;
    uint8_t m_State = kUpdatePosition | kUpdateRotation;

    // No target: the corridor's polygons are never all ones.
    static constexpr NavPolyRef kNoTargetPolygon = ~NavPolyRef(0);
};
