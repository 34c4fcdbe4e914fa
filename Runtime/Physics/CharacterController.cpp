/*
 * Drives a kit capsule controller from the component's fields and copies the result back to the
 * Transform. Create builds the capsule, and the setters and Transform callbacks resize, move or
 * rebuild it. SimpleMove and ApplyAnimatorMove add gravity to the shared m_VerticalSpeed and go
 * through Move, which runs the kit under the physics world lock, delivers the queued hits once the
 * lock is released, and then updates flags, velocity and Transform. Handlers run in the middle of
 * Move and may move or destroy the controller, so the order of its steps matters.
 */
#include "Runtime/Physics/CharacterController.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/RootMotionRecord.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Scene/GameObjectBounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Floor for the kit radius and height, so that a zero scale or a squat capsule never yields zero
// or a negative size.
constexpr float kSmallestControllerExtent = 0.00001F;

// The hits of the move under way, taken out whole before they are delivered: a move started by
// a handler fills a fresh queue.
std::vector<ControllerHitRecord>& HitQueue()
{
    // One queue serves all controllers, which is why each record carries the controller's instance
    // ID.
    static std::vector<ControllerHitRecord> queue;
    return queue;
}

// Single report object shared by every capsule; it forwards a hit to the controller that Move has
// put in s_Moving and drops it when there is none.
class ControllerHits : public PhysicsKit::ControllerHitReport
{
public:
    void OnShapeHit(const PhysicsKit::ControllerHit& hit) override
    {
        // The mover is the one controller whose move is under way.
        if (s_Moving != nullptr)
            s_Moving->QueueHit(hit);
    }
    static CharacterController* s_Moving;
};
CharacterController* ControllerHits::s_Moving = nullptr;
ControllerHits s_ControllerHits;

Transform* OwnTransformOf(const Vorta::Component& component)
{
    Vorta::GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}
} // namespace

CharacterController::~CharacterController()
{
    // The kit controller's shape points back at this object, so it is released before the object
    // goes away.
    CharacterController::Cleanup();
}

void CharacterController::RegisterClass()
{
    // The base class must be known before a class that names it as parent is registered.
    if (Object::FindClassInfo(Collider::kClassID) == nullptr)
        Collider::RegisterClass();
    Object::RegisterClassType(kClassID, Collider::kClassID, "CharacterController", sizeof(CharacterController),
                              ProduceObject<CharacterController>, false);
    ::RegisterTransferFunctions<CharacterController>();
}

void CharacterController::InitializeClass()
{
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnAnimatorMoveBuiltin,
        [](Object* o, int, MessageData& data) {
            if (auto* record = data.GetObject<RootMotionRecord>())
                static_cast<CharacterController*>(o)->ApplyAnimatorMove(*record);
        },
        kMessageParameterAnimatorMove);
}

void CharacterController::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void CharacterController::Reset()
{
    // Restores the saved settings to the same values as the field initialisers. Motion state such
    // as m_VerticalSpeed is not assigned here.
    Collider::Reset();
    m_MinMoveDistance = 0.0F;
    m_SkinWidth = 0.08F;
    m_SlopeLimit = 45.0F;
    m_StepOffset = 0.3F;
    m_Height = 2.0F;
    m_Radius = 0.3F;
    m_Center = Vector3f(0, 0, 0);
}

void CharacterController::FitToBounds()
{
    AABB bounds;
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
    {
        // Measures the farthest positive reach from the local origin and leaves m_Center alone.
        // Bounds centred at the origin with extent (0.4, 1, 0.3) give radius 0.4 and height 2.
        const Vector3f& b = bounds.GetCenter();
        const Vector3f& e = bounds.GetExtent();
        SetRadius(std::max(b.x + e.x, b.z + e.z));
        SetHeight(2.0F * (b.y + e.y));
        return;
    }
    SetRadius(0.5F);
    SetHeight(2.0F);
}

void CharacterController::AwakeAfterLoad(int awakeMode)
{
    Vorta::GameObject* gameObject = GetGameObject();
    // An inactive object gets no kit controller here, and the methods that need one then return
    // early or only store their value.
    if (gameObject != nullptr && gameObject->IsActive())
        Create(nullptr);
    Collider::AwakeAfterLoad(awakeMode);
}

Vector3f CharacterController::WorldCenter() const
{
    Transform* transform = OwnTransformOf(*this);
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

// The kit height is the straight part between the two caps, not the full height. Radius 0.3 and
// height 2 at scale 1 give {0.3, 1.4}; scale (2, 1, 1) gives {0.6, 0.8}. Absolute values keep
// mirrored scales positive, and a height below the diameter falls to the floor value.
std::pair<float, float> CharacterController::GetGlobalExtents() const
{
    Transform* transform = OwnTransformOf(*this);
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
    const float k = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    const float radius = std::max(kSmallestControllerExtent, k);
    const float height = std::max(kSmallestControllerExtent, std::max(kSmallestControllerExtent, std::fabs(m_Height * scale.y)) - 2.0F * k);
    return {radius, height};
}

// Also serves as the rebuild for settings that are fixed at creation: an existing kit controller
// is released and replaced. Without a scene or game object nothing changes. The rigidbody argument
// is ignored.
void CharacterController::Create(Rigidbody*)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    Vorta::GameObject* gameObject = GetGameObject();
    if (scene == nullptr || gameObject == nullptr)
        return;
    const std::pair<float, float> extents = GetGlobalExtents();
    PhysicsKit::CapsuleControllerDesc desc;
    desc.position = WorldCenter();
    constexpr float kRadiansPerDegree = 3.14159265358979F * 2.0F / 360.0F;
    // The kit takes the limit as a cosine: 45 degrees becomes about 0.707, and angles from 90 to
    // 180 degrees become 0.
    desc.slopeLimit = std::max(0.0F, std::cos(m_SlopeLimit * kRadiansPerDegree));
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.radius = extents.first;
    desc.height = extents.second;
    desc.hitReport = &s_ControllerHits;
    // The capsule shape's user data: what the queries and reports take for its collider.
    desc.userData = static_cast<Collider*>(this);

    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    if (m_Controller != nullptr)
        scene->ReleaseController(*m_Controller);
    m_Controller = scene->CreateCapsuleController(desc);
    // The old shape belonged to the released controller. If creation fails it stays null, and
    // GetBounds falls back to the base class.
    m_Shape = nullptr;
    if (m_Controller == nullptr)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "This collider has some illegal parameters. Choose 'Reset' in the component "
                                            "popup menu to fix it.");
        return;
    }
    m_Shape = m_Controller->GetActor().GetShape(0);
    // Stored as a Collider pointer because QueueHit casts it back to exactly that type.
    m_Shape->SetUserData(static_cast<Collider*>(this));
    m_Shape->SetGroup(static_cast<int>(gameObject->GetLayer()));
    // A new kit controller knows nothing of an earlier SetDetectCollisions call, so the stored
    // choice is applied again.
    m_Controller->SetCollision(m_DetectCollisions);
}

void CharacterController::Cleanup()
{
    // Makes repeated calls harmless, such as the destructor's after an earlier cleanup.
    if (m_Controller == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    if (PhysicsKit::Scene* scene = GetDynamicsScene())
        scene->ReleaseController(*m_Controller);
    m_Controller = nullptr;
    m_Shape = nullptr;
}

// Called from inside the kit's move with the world lock held, so it only records the hit. Nothing
// is queued when the game object has no handler for the message.
void CharacterController::QueueHit(const PhysicsKit::ControllerHit& hit)
{
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->HandlesMessage(kOnControllerColliderHit))
        return;
    auto* collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->GetUserData()) : nullptr;
    // Instance IDs are kept instead of pointers, since an earlier handler may destroy the collider
    // before this hit is delivered. A shape without a collider is recorded as 0.
    HitQueue().push_back({GetInstanceID(), collider != nullptr ? collider->GetInstanceID() : 0, hit.point, hit.normal,
                          hit.direction, hit.length});
}

uint32_t CharacterController::Move(const Vector3f& displacement)
{
    if (m_Controller == nullptr)
        return 0;
    const Vector3f before = m_Controller->GetPosition();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Vorta::GameObject* gameObject = GetGameObject();
    // Without a manager or game object the move is tested against all layers.
    const uint32_t groups = manager != nullptr && gameObject != nullptr
                                ? manager->GetLayerCollisionMask(static_cast<int>(gameObject->GetLayer()))
                                : 0xFFFFFFFFu;
    uint32_t flags = 0;
    {
        // The lock covers only the kit's move and is released before the handlers run. The
        // previous mover is put back afterwards, not cleared.
        Mutex::AutoLock worldLock(GetPhysicsWorldLock());
        CharacterController* outer = ControllerHits::s_Moving;
        ControllerHits::s_Moving = this;
        flags = m_Controller->Move(displacement, groups, m_MinMoveDistance, 1.0F);
        ControllerHits::s_Moving = outer;
    }

    // The guard stays on while handlers run. Its earlier value is restored on both ways out, so a
    // move nested in a handler does not lift the guard of the outer one.
    const bool guarded = IsImmediateDestructionGuarded();
    SetImmediateDestructionGuard(true);
    std::vector<ControllerHitRecord> hits;
    hits.swap(HitQueue());
    for (const ControllerHitRecord& hit : hits)
    {
        // Fetched again for each hit because a handler may have changed it.
        Vorta::GameObject* owner = GetGameObject();
        if (owner == nullptr)
            break;
        MessageData data;
        data.parameterClass = kMessageParameterManagedObject;
        data.managedObject = reinterpret_cast<ScriptingObject*>(ConvertControllerHitToManaged(hit));
        owner->SendMessageToComponents(kOnControllerColliderHit, data);
        if (m_Controller == nullptr)
        {
            // A handler disabled or destroyed the controller: the rest of the move is dropped.
            SetImmediateDestructionGuard(guarded);
            return flags;
        }
    }
    SetImmediateDestructionGuard(guarded);

    // Stored after delivery, so handlers still see the previous move's flags, and the outer move's
    // flags replace those of a nested one.
    m_CollisionFlags = flags;
    // Landing ends the fall, but an upward speed is kept even when the capsule still touches the
    // ground.
    if ((flags & kCollidedBelow) != 0 && m_VerticalSpeed < 0.0F)
        m_VerticalSpeed = 0.0F;
    // Read after the handlers, so any moves they made count towards m_Velocity and the Transform.
    // The velocity reflects the distance really covered, not the one asked for.
    const Vector3f after = m_Controller->GetPosition();
    TimeManager* time = GetTimeManagerPtr();
    m_Velocity = (after - before) * (time != nullptr ? time->GetActiveTimeHolder().m_InvDeltaTime : 0.0F);
    if (Transform* transform = OwnTransformOf(*this))
    {
        // Without this flag TransformChanged would treat the write as a teleport and clear
        // m_VerticalSpeed.
        m_WritingTransform = true;
        // Shifts the Transform by the gap between the kit's centre and its own, which preserves
        // the m_Center offset. With the Transform's centre at y 1 and the kit's at 1.2, it rises
        // by 0.2.
        transform->SetPosition(transform->GetPosition() + (after - transform->TransformPoint(m_Center)));
        m_WritingTransform = false;
    }
    return flags;
}

bool CharacterController::SimpleMove(const Vector3f& speed)
{
    TimeManager* time = GetTimeManagerPtr();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0F;
    const Vector3f gravity = manager != nullptr ? manager->GetGravity() : Vector3f(0, 0, 0);
    // Gravity is added even on the ground: the small downward push keeps the capsule in contact so
    // that kCollidedBelow is set again. At dt 0.02 and gravity -9.81 the speed from rest is
    // -0.1962, a drop of about 0.0039. The y of the speed argument is ignored.
    m_VerticalSpeed += dt * gravity.y;
    Vector3f velocity;
    // Uses the flags of the last completed move, so steering stops on the first call after contact
    // is lost.
    if ((m_CollisionFlags & kCollidedBelow) != 0)
    {
        velocity = Vector3f(speed.x, m_VerticalSpeed, speed.z);
        m_RememberedSpeed = velocity;
    }
    else
        velocity = Vector3f(m_RememberedSpeed.x, m_VerticalSpeed, m_RememberedSpeed.z);
    return (Move(velocity * dt) & kCollidedBelow) != 0;
}

void CharacterController::ApplyAnimatorMove(RootMotionRecord& record)
{
    if (!GetEnabled())
        return;
    TimeManager* time = GetTimeManagerPtr();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0F;
    m_VerticalSpeed += dt * (manager != nullptr ? manager->GetGravity().y : 0.0F);
    const float w = std::clamp(record.gravityWeight, 0.0F, 1.0F);
    const Vector3f& delta = record.deltaPosition;
    // Blends the fall with the animation's own vertical motion. With dt 0.02, vertical speed -5,
    // delta.y 0.1 and weight 0.25, y is 0.25 * -0.1 + 0.1 * 0.75 = 0.05. Gravity builds up in
    // m_VerticalSpeed even at weight 0.
    Move(Vector3f(delta.x, w * (dt * m_VerticalSpeed) + delta.y * (1.0F - w), delta.z));
    if (Transform* transform = OwnTransformOf(*this))
        transform->SetRotation(record.rotation);
    // Set only when the motion was taken over here; a disabled component leaves the record as it
    // came.
    record.handled = true;
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        VORTA_ERROR_OBJECT(GetInstanceID(), "A Character Controller cannot be a trigger.");
    // Stays false whatever was asked for; a request for true is only logged.
    m_IsTrigger = false;
}

AABB CharacterController::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const std::pair<float, float> extents = GetGlobalExtents();
    const float r = extents.first;
    // Adds the cap to half the straight part: 1.4 * 0.5 + 0.3 = 1 for the default size at scale 1.
    // The capsule stays upright, so rotation does not widen the box.
    return AABB(WorldCenter(), Vector3f(r, extents.second * 0.5F + r, r));
}

// Resizes the capsule in place. Without a kit controller nothing is lost, as Create computes the
// extents afresh.
void CharacterController::ApplyExtents()
{
    if (m_Controller == nullptr)
        return;
    const std::pair<float, float> extents = GetGlobalExtents();
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Controller->SetRadius(extents.first);
    m_Controller->SetHeight(extents.second);
}

void CharacterController::ScaleChanged()
{
    ApplyExtents();
}

void CharacterController::TransformChanged(int changeMask)
{
    constexpr int kPosition = 1, kScale = 8;
    // Change bits other than position and scale have no effect, and the controller's own write
    // from Move is skipped.
    if (m_Controller == nullptr || m_WritingTransform)
        return;
    if ((changeMask & kScale) != 0)
        ApplyExtents();
    if ((changeMask & kPosition) != 0)
    {
        Mutex::AutoLock worldLock(GetPhysicsWorldLock());
        m_Controller->SetPosition(WorldCenter());
        // A teleport ends a fall.
        m_VerticalSpeed = 0.0F;
    }
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ApplyExtents();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ApplyExtents();
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    // The limit reaches the kit only through the creation description, so a live controller is
    // rebuilt. Vertical speed and collision flags survive.
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    if (m_Controller != nullptr)
        m_Controller->SetStepOffset(offset);
}

void CharacterController::SetDetectCollisions(bool detect)
{
    // Remembered even without a kit controller, for Create to apply later.
    m_DetectCollisions = detect;
    if (m_Controller != nullptr)
    {
        Mutex::AutoLock worldLock(GetPhysicsWorldLock());
        m_Controller->SetCollision(detect);
    }
}
