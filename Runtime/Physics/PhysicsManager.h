#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/IPhysicsKit.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"

#include <cstdint>
#include <vector>

class Collider;
class Rigidbody;
class SkinnedCloth;
struct Ray;
struct RaycastHit;
typedef struct _MonoObject MonoObject;

// One interpolated or extrapolated rigid body: its pose before the last fixed step.
struct InterpolationNode
{
    explicit InterpolationNode(Rigidbody* body) : node(this), rigidbody(body) {}
    ListNode<InterpolationNode> node;
    Vector3f previousPosition = Vector3f(0, 0, 0);
    Quaternionf previousRotation = Quaternionf::identity();
    Rigidbody* rigidbody;
    // Set on creation and by teleports; the body is not interpolated until the next fixed step.
    bool notSteppedYet = true;
};

// A trigger event of the current step. Components are held by instance ID and looked up at
// delivery, so one destroyed by an earlier handler is simply missing.
struct TriggerRecord
{
    int status = 0;
    int triggerCollider = 0;
    int otherCollider = 0;
};

struct ContactPointRecord
{
    int collider0 = 0;
    int collider1 = 0;
    Vector3f point;
    Vector3f normal;
};

// The argument of the collision messages.
struct ContactRecord
{
    uint32_t events = 0;
    // The side the message currently goes to (0 or 1).
    int receivingSide = 0;
    int rigidbody[2] = {0, 0};
    int collider[2] = {0, 0};
    // Velocity of side 0 minus that of side 1 (bodies that are not dynamic count as still).
    Vector3f relativeVelocity = Vector3f(0, 0, 0);
    std::vector<ContactPointRecord> points;
};

// The managed Collision of a record for its receiving side: the other side's rigid body,
// collider and velocity relative to the receiver, and every contact point with its normal turned
// towards the receiver. Null without scripting or a managed Collision class. Main thread.
MonoObject* ConvertContactRecordToCollision(const ContactRecord& record);

struct BrokenJointRecord
{
    float breakingImpulse = 0.0F;
    int joint = 0;
};

// The project's 3-D physics settings and the stepping of the kit's main scene: one kit step per
// fixed step, the poses written back to the Transforms, interpolation between steps, and the
// step's trigger, contact and joint-break reports sent to scripts afterwards. Main thread only.
class PhysicsManager : public GlobalGameManager
{
public:
    static constexpr int kClassID = 55;
    static constexpr int kLayerCount = 32;
    static constexpr int kDepthListCount = 64;

    PhysicsManager(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetBounceThreshold() const;
    void SetBounceThreshold(float threshold);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float velocity);
    float GetMinPenetrationForPenalty() const;
    void SetMinPenetrationForPenalty(float value);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    void SetSolverIterationCount(int count);
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool value) { m_RaycastsHitTriggers = value; }
    PPtr<Object> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<Object> material);
    uint32_t GetLayerCollisionMask(int layer) const { return m_LayerCollisionMatrix[layer]; }

    // Layers outside 0..31 are refused with a message (the query then answers false).
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);

    // Queries of the main scene over every shape kind; the layer mask selects the colliders'
    // layers. A max distance of +infinity is unbounded for rays and sweeps 1e6 units for
    // capsules. The arrays returned are reused by the next call of the same query.
    bool RaycastTest(const Ray& ray, float maxDistance, uint32_t layerMask);
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& outHit, uint32_t layerMask);
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask);
    bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                     float maxDistance, RaycastHit& outHit, uint32_t layerMask);
    const std::vector<RaycastHit>& CapsuleCastAll(const Vector3f& point1, const Vector3f& point2, float radius,
                                                  const Vector3f& direction, float maxDistance, uint32_t layerMask);
    // The colliders whose shapes overlap the sphere (bounds that only touch do not count).
    const std::vector<Collider*>& OverlapSphere(const Vector3f& centre, float radius, uint32_t layerMask);
    bool CheckSphere(const Vector3f& centre, float radius, uint32_t layerMask);
    bool CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, uint32_t layerMask);

    // StepAndRecord, then ProcessRecordedReports.
    void FixedUpdate();
    // The kit step and the write-back to the Transforms; the step's reports stay recorded.
    void StepAndRecord();
    void SimulatePaused();
    void ResetInterpolations();
    void InterpolateRigidbodies();
    // After a level unload: a main scene left without actors, static shapes and joints is made
    // again (materials carried over).
    void RecreateSceneIfEmpty();
    void ProcessRecordedReports();

    // The skinned-cloth pool: the scene a new skinned cloth goes in (the first empty slot gets a
    // new one, an empty scene is taken at once, else the scene of fewest particles), and each
    // frame's cloth stage: the renderers with cloth skin their meshes, each pooled scene steps
    // as a job by the smoothed frame time and writes its cloths back, and the renderers take the
    // results once every job has finished. A scene left without cloths is released at the next
    // stage.
    PhysicsKit::Scene* CreateSkinnedClothScene();
    void AddSkinnedCloth(SkinnedCloth& cloth);
    void RemoveSkinnedCloth(SkinnedCloth& cloth);
    void BeginSkinnedClothSimulation();
    void EndSkinnedClothSimulation();
    float GetSmoothedClothFrameTime() const;
    size_t GetSkinnedClothPoolSize() const;
    PhysicsKit::Scene* GetSkinnedClothScene(size_t slot) const;
    void ApplyDefaultMaterial();
    void ApplyLayerCollisionMatrix();
    void WakeUpAllRigidbodies();

    void LinkRigidbodyAtDepth(int depth, ListNode<Rigidbody>& link);
    List<InterpolationNode>& GetInterpolationList() { return m_InterpolationList; }

    std::vector<TriggerRecord>& GetTriggerBuffer() { return m_TriggerBuffer; }
    std::vector<ContactRecord>& GetContactBuffer() { return m_ContactBuffer; }
    // Contact records of the buffer not yet delivered.
    size_t GetRecordedContactCount() const { return m_ContactCount; }
    std::vector<BrokenJointRecord>& GetJointBreakBuffer() { return m_JointBreakBuffer; }

protected:
    ~PhysicsManager() override;

private:
    Vector3f m_Gravity = Vector3f(0.0F, -9.81F, 0.0F);
    bool m_RaycastsHitTriggers = true;
    PPtr<Object> m_DefaultMaterial;
    std::vector<TriggerRecord> m_TriggerBuffer;
    std::vector<ContactRecord> m_ContactBuffer;
    size_t m_ContactCount = 0;
    std::vector<BrokenJointRecord> m_JointBreakBuffer;
    int m_SolverIterationCount = 6;
    List<InterpolationNode> m_InterpolationList;
    List<Rigidbody> m_DepthLists[kDepthListCount];
    std::vector<uint32_t> m_LayerCollisionMatrix;

    friend class PhysicsReportSink;
};

// Null before the module starts and while the host installed no kit ("no SDK"): every physics
// operation then does nothing.
PhysicsKit::Kit* GetPhysicsSDK();
PhysicsKit::Scene* GetDynamicsScene();
PhysicsKit::Scene* GetInactiveActorScene();
PhysicsManager* GetPhysicsManagerPtr();

// False only while the manager writes simulated or interpolated poses back: colliders (and,
// during interpolation, rigid bodies) then ignore their Transform's change messages.
bool ColliderTransformMessagesEnabled();
bool RigidbodyTransformMessagesEnabled();

// Module start-up and shut-down (class initialiser and clean-up of the manager's class).
void InitializePhysics();
void CleanupPhysics();

template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", 0x800);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 0x800);
    float bounceThreshold = GetBounceThreshold();
    float sleepVelocity = GetSleepVelocity();
    float sleepAngularVelocity = GetSleepAngularVelocity();
    float maxAngularVelocity = GetMaxAngularVelocity();
    float minPenetration = GetMinPenetrationForPenalty();
    int solverIterations = m_SolverIterationCount;
    transfer.Transfer(bounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngularVelocity, "m_MaxAngularVelocity");
    transfer.Transfer(minPenetration, "m_MinPenetrationForPenalty");
    transfer.Transfer(solverIterations, "m_SolverIterationCount");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    if (transfer.IsReading())
    {
        SetBounceThreshold(bounceThreshold);
        SetSleepVelocity(sleepVelocity);
        SetSleepAngularVelocity(sleepAngularVelocity);
        SetMaxAngularVelocity(maxAngularVelocity);
        SetMinPenetrationForPenalty(minPenetration);
        SetSolverIterationCount(solverIterations);
        // Stored data of any length: the matrix always has one word per layer (missing layers
        // collide with everything).
        m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    }
}
