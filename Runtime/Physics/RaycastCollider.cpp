/*
 * Keeps a thin downward capsule in the physics world matched to a centre, a length and a
 * Transform. Create builds the shape from the scaled length, and the setters store a value first
 * and then call TransformChanged if a shape exists. That method updates either the shape's pose
 * within its Rigidbody or the static actor's pose, and passes on to ScaleChanged when the scale
 * bit is set. Both routes start from GetWorldPose, so a shape on a body and a static one sit at
 * the same place in the world.
 */
#include "Runtime/Physics/RaycastCollider.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scene/GameObjectBounds.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kShortestProbe = 0.00001F;
constexpr float kSolidProbeRadius = 0.00001F;
constexpr float kTriggerProbeRadius = 0.05F;
} // namespace

void RaycastCollider::RegisterClass()
{
    // The parent class must be known before a child can be registered under its ID; the check
    // keeps it from being registered twice.
    if (Object::FindClassInfo(Collider::kClassID) == nullptr)
        Collider::RegisterClass();
    Object::RegisterClassType(kClassID, Collider::kClassID, "RaycastCollider", sizeof(RaycastCollider),
                              ProduceObject<RaycastCollider>, false);
    ::RegisterTransferFunctions<RaycastCollider>();
}

void RaycastCollider::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void RaycastCollider::Reset()
{
    Collider::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_Length = 1.0F;
}

void RaycastCollider::FitToBounds()
{
    AABB bounds;
    Vorta::GameObject* gameObject = GetGameObject();
    // An object without bounds, or a collider without an object, falls back to the values Reset
    // gives: length 1 at the origin.
    const bool found = gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds);
    SetLength(found ? bounds.GetExtent().y : 1.0F);
    SetCenter(found ? bounds.GetCenter() : Vector3f(0, 0, 0));
}

void RaycastCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != nullptr)
    {
        // Without the scale bit in the mask, TransformChanged does not set the height a second
        // time.
        ScaleChanged();
        TransformChanged(3);
    }
    Collider::AwakeAfterLoad(awakeMode);
}

float RaycastCollider::GetScaledLength() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    const float scale = transform != nullptr ? transform->GetLossyScale().y : 1.0F;
    // A mirrored scale still gives a positive length: scale -2 and length 1.5 give 3. A zero scale
    // or length gives 0.00001 rather than a capsule of no height.
    return std::max(kShortestProbe, std::fabs(scale * m_Length));
}

PhysicsKit::Pose RaycastCollider::GetWorldPose() const
{
    PhysicsKit::Pose pose;
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    // A capsule is placed by its middle, half a length below the centre: centre (0, 0, 0) and
    // length 2 give (0, -1, 0). The offset is in local space, so TransformPoint also scales it.
    const Vector3f middle = m_Center - Vector3f(0, m_Length * 0.5F, 0);
    const Quaternionf halfTurn = AxisAngleToQuaternion(Vector3f(1, 0, 0), 3.14159265F);
    pose.position = transform != nullptr ? transform->TransformPoint(middle) : middle;
    // The half turn is on the right, so it acts in local space before the Transform's rotation and
    // points the capsule's +y axis down.
    pose.rotation = (transform != nullptr ? transform->GetRotation() : Quaternionf::identity()) * halfTurn;
    return pose;
}

void RaycastCollider::Create(Rigidbody* ignoreRigidbody)
{
    // Cleanup comes first, so that calling Create again replaces the old shape instead of adding
    // another.
    Cleanup();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeCapsule;
    desc.radius = m_IsTrigger ? kTriggerProbeRadius : kSolidProbeRadius;
    desc.height = GetScaledLength();
    desc.capsuleFlags = PhysicsKit::kCapsuleSwept;
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void RaycastCollider::SetLength(float length)
{
    if (length == m_Length)
        return;
    m_Length = length;
    // The probe's middle moves with its length, so that it still starts at the centre.
    if (m_Shape != nullptr)
        TransformChanged(3 | 8);
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(3);
}

void RaycastCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Shape->SetHeight(GetScaledLength());
}

bool RaycastCollider::GetRelativePose(Transform&, Transform& bodyTransform, PhysicsKit::Pose& outPose)
{
    return GetPoseRelativeToBody(GetWorldPose(), bodyTransform, outPose);
}

void RaycastCollider::FetchPoseFromTransform()
{
    if (m_Shape != nullptr)
        SetStaticActorPose(GetWorldPose());
}

void RaycastCollider::TransformChanged(int changeMask)
{
    constexpr int kScale = 8;
    if (m_Shape == nullptr)
        return;
    // A shape on a body is stored relative to it, so it needs the body's Transform as well; if
    // either Transform is absent the pose stays as it was. A shape without a body moves its static
    // actor instead.
    if (Rigidbody* body = GetRigidbody())
    {
        Vorta::GameObject* bodyObject = body->GetGameObject();
        Transform* bodyTransform = bodyObject != nullptr ? bodyObject->GetTransform() : nullptr;
        Transform* transform = GetGameObject() != nullptr ? GetGameObject()->GetTransform() : nullptr;
        PhysicsKit::Pose pose;
        if (bodyTransform != nullptr && transform != nullptr && GetRelativePose(*transform, *bodyTransform, pose))
        {
            Mutex::AutoLock worldLock(GetPhysicsWorldLock());
            m_Shape->SetLocalPose(pose);
        }
    }
    else
        FetchPoseFromTransform();
    if ((changeMask & kScale) != 0)
        ScaleChanged();
}
