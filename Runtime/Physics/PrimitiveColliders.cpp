/*
 * Gives box, sphere and capsule colliders their kit shapes and keeps those shapes in step with the
 * component's fields and the transform's scale. The fields hold local sizes; world dimensions are
 * derived from them on demand, so a setter stores its field first and then pushes the derived
 * values to the shape if one exists. Changes to a live shape's dimensions are made under the
 * physics world lock, which keeps batch ray casts on other threads from reading a half-changed
 * shape. The centre is handled as part of the pose, and the capsule adds a rotation there for its
 * axis.
 */
#include "Runtime/Physics/PrimitiveColliders.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/GameObjectBounds.h"

#include <algorithm>
#include <cmath>

namespace
{
// Floor for the sphere's radius and the capsule's radius and height, so a zero size or scale still
// gives the kit a positive dimension.
constexpr float kMinimumSize = 1e-5F;

Transform* TransformOf(const Vorta::Component& component)
{
    Vorta::GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

// A component without a game object or transform counts as unscaled.
Vector3f LossyScaleOf(const Vorta::Component& component)
{
    Transform* transform = TransformOf(component);
    return transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
}

template <typename T>
void RegisterCollider(const char* name)
{
    // The base class must be known before a class that names it as parent. Checking first lets the
    // three colliders register in any order, with whichever comes first registering the base.
    if (Object::FindClassInfo(Collider::kClassID) == nullptr)
        Collider::RegisterClass();
    Object::RegisterClassType(T::kClassID, Collider::kClassID, name, sizeof(T), ProduceObject<T>, false);
    ::RegisterTransferFunctions<T>();
}
} // namespace

// Shared by the three.

void PrimitiveCollider::SetCenter(const Vector3f& center)
{
    // Moving the centre alters the pose and not the dimensions, so it is passed on as a transform
    // change. Without a shape the value is just stored.
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kOwnGeometryChanged | 3);
}

bool PrimitiveCollider::GetRelativePose(Transform& colliderTransform, Transform& bodyTransform,
                                        PhysicsKit::Pose& outPose)
{
    // Box and sphere need just the centre as an offset; the capsule overrides this because its
    // axis also adds a rotation.
    return GetRelativePoseWithOffset(colliderTransform, bodyTransform, m_Center, outPose);
}

void PrimitiveCollider::FetchPoseFromTransform()
{
    SetGlobalPoseWithOffset(m_Center);
}

void PrimitiveCollider::TransformChanged(int changeMask)
{
    FollowTransformChange(changeMask, m_Center);
}

// Box.

void BoxCollider::RegisterClass()
{
    RegisterCollider<BoxCollider>("BoxCollider");
}

void BoxCollider::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

namespace
{
// Returns false when there is no game object or no bounds could be computed; callers then use
// their default size and centre.
bool LocalBoundsOf(Collider& collider, AABB& outBounds)
{
    Vorta::GameObject* gameObject = collider.GetGameObject();
    return gameObject != nullptr && CalculateLocalAABB(*gameObject, outBounds);
}
} // namespace

void BoxCollider::FitToBounds()
{
    AABB bounds;
    const bool found = LocalBoundsOf(*this, bounds);
    // Extents are half sizes, hence the doubling: extents (1, 2, 0.5) give a box of size (2, 4,
    // 1). Without bounds it becomes a unit cube at the origin.
    SetSize(found ? bounds.GetExtent() * 2.0F : Vector3f(1, 1, 1));
    SetCenter(found ? bounds.GetCenter() : Vector3f(0, 0, 0));
}

void SphereCollider::FitToBounds()
{
    AABB bounds;
    const bool found = LocalBoundsOf(*this, bounds);
    const Vector3f& e = bounds.GetExtent();
    // Takes the largest half extent, so extents (1, 2, 0.5) give radius 2. The sphere reaches the
    // faces of the longest axis, but the corners of the box can stick out.
    SetRadius(found ? std::max({e.x, e.y, e.z}) : 0.5F);
    SetCenter(found ? bounds.GetCenter() : Vector3f(0, 0, 0));
}

void CapsuleCollider::FitToBounds()
{
    AABB bounds;
    const bool found = LocalBoundsOf(*this, bounds);
    const Vector3f& e = bounds.GetExtent();
    // Treats y as the long axis whatever m_Direction holds. Extents (1, 2, 0.5) give radius 1 and
    // a total height of 4, caps included.
    SetRadius(found ? std::max(e.x, e.z) : 0.5F);
    SetHeight(found ? 2.0F * e.y : 1.0F);
    SetCenter(found ? bounds.GetCenter() : Vector3f(0, 0, 0));
}

void BoxCollider::Reset()
{
    // Sets the fields directly instead of through the setters, so an existing shape is not updated
    // here.
    Collider::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_Size = Vector3f(1, 1, 1);
}

void BoxCollider::AwakeAfterLoad(int awakeMode)
{
    // Loading writes the fields without the setters, so an existing shape would keep its old
    // dimensions; passing the values through the setters brings it up to date before the base
    // class continues.
    if (m_Shape != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Collider::AwakeAfterLoad(awakeMode);
}

Vector3f BoxCollider::GetGlobalExtents() const
{
    // Half sizes in world scale, made positive because a mirrored transform has a negative scale.
    // Size (2, 1, 1) with scale (-3, 1, 1) gives (3, 0.5, 0.5).
    const Vector3f s = LossyScaleOf(*this);
    return Vector3f(std::fabs(m_Size.x * s.x * 0.5F), std::fabs(m_Size.y * s.y * 0.5F),
                    std::fabs(m_Size.z * s.z * 0.5F));
}

void BoxCollider::SetSize(const Vector3f& size)
{
    // Stored before anything else because GetGlobalExtents reads it, and kept even when there is
    // no shape yet.
    m_Size = size;
    if (m_Shape == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Shape->SetDimensions(GetGlobalExtents());
    UpdateRigidbodyMass();
    RefreshCCDSkeleton();
}

void BoxCollider::Create(Rigidbody* ignoreRigidbody)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeBox;
    // The scale is baked into the descriptor, so a later change of scale reaches the shape only
    // through ScaleChanged.
    desc.halfExtents = GetGlobalExtents();
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    // The local size is unchanged; only the world extents derived from it are pushed again.
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Shape->SetDimensions(GetGlobalExtents());
    RefreshCCDSkeleton();
}

PhysicsKit::CCDSkeleton* BoxCollider::CreateCCDSkeleton(float scale)
{
    const Vector3f e = GetGlobalExtents() * scale;
    // The index encodes the corner: 1 is added for +z, 2 for +y and 4 for -x, so corner 5 is (-x,
    // -y, +z). The triangles below rely on this order, two for each face.
    const Vector3f points[] = {{e.x, -e.y, -e.z}, {e.x, -e.y, e.z},  {e.x, e.y, -e.z},  {e.x, e.y, e.z},
                               {-e.x, -e.y, -e.z}, {-e.x, -e.y, e.z}, {-e.x, e.y, -e.z}, {-e.x, e.y, e.z}};
    const uint32_t triangles[] = {0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                  4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6};
    return MakeCCDSkeleton(points, 8, triangles, 12);
}


// Sphere.

void SphereCollider::RegisterClass()
{
    RegisterCollider<SphereCollider>("SphereCollider");
}

void SphereCollider::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void SphereCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5F;
    m_Center = Vector3f(0, 0, 0);
}

void SphereCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Collider::AwakeAfterLoad(awakeMode);
}

float SphereCollider::GetScaledRadius() const
{
    const Vector3f s = LossyScaleOf(*this);
    // A sphere cannot stretch along one axis, so the largest absolute scale applies to all: radius
    // 0.5 with scale (1, -3, 2) becomes 1.5.
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return std::max(kMinimumSize, std::fabs(m_Radius * scale));
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Shape->SetRadius(GetScaledRadius());
    UpdateRigidbodyMass();
    RefreshCCDSkeleton();
}

AABB SphereCollider::GetBounds()
{
    // Computed from the component rather than asked of the kit, so it reflects the current
    // transform. Without a shape or transform the base class answers.
    Transform* transform = TransformOf(*this);
    if (m_Shape == nullptr || transform == nullptr)
        return Collider::GetBounds();
    const float r = GetScaledRadius();
    return AABB(transform->TransformPoint(m_Center), Vector3f(r, r, r));
}

void SphereCollider::Create(Rigidbody* ignoreRigidbody)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeSphere;
    desc.radius = GetScaledRadius();
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Shape->SetRadius(GetScaledRadius());
    RefreshCCDSkeleton();
}

PhysicsKit::CCDSkeleton* SphereCollider::CreateCCDSkeleton(float scale)
{
    const float a = GetScaledRadius() * scale;
    // An octahedron with its corners on the scaled sphere: point 0 is the bottom, 1 to 4 form the
    // ring and 5 is the top. The first four triangles fan out from the bottom, the last four from
    // the top.
    const Vector3f points[] = {{0, -a, 0}, {-a, 0, 0}, {0, 0, -a}, {a, 0, 0}, {0, 0, a}, {0, a, 0}};
    const uint32_t triangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
    return MakeCCDSkeleton(points, 6, triangles, 8);
}


// Capsule.

void CapsuleCollider::RegisterClass()
{
    RegisterCollider<CapsuleCollider>("CapsuleCollider");
}

void CapsuleCollider::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void CapsuleCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5F;
    m_Height = 1.0F;
    m_Direction = 1;
    m_Center = Vector3f(0, 0, 0);
}

void CapsuleCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        TransformChanged(kOwnGeometryChanged);
    }
    Collider::AwakeAfterLoad(awakeMode);
}

std::pair<float, float> CapsuleCollider::GetGlobalExtents() const
{
    // The height returned is only the straight part between the cap centres, which is what the kit
    // shape takes. Unscaled, radius 0.5 and height 2 give 0.5 and 1. With height 1 the caps use up
    // everything, so the straight part falls to the minimum and the capsule is practically a
    // sphere.
    const Vector3f s = LossyScaleOf(*this);
    const float k = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    const float radius = std::max(kMinimumSize, k);
    const float height = std::max(kMinimumSize, std::max(kMinimumSize, std::fabs(m_Height * s.y)) - 2.0F * k);
    return {radius, height};
}

PhysicsKit::Pose CapsuleCollider::GetWorldPose() const
{
    PhysicsKit::Pose pose;
    Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return pose;
    constexpr float kQuarterTurn = 1.57079632679F;
    // The capsule's own axis is y. A quarter turn about z lays it along x, and one about x lays it
    // along z; which end points forward makes no difference, as both are alike. Any other
    // m_Direction leaves it on y.
    Quaternionf direction = Quaternionf::identity();
    if (m_Direction == 0)
        direction = AxisAngleToQuaternion(Vector3f(0, 0, 1), kQuarterTurn);
    else if (m_Direction == 2)
        direction = AxisAngleToQuaternion(Vector3f(1, 0, 0), kQuarterTurn);
    pose.position = transform->TransformPoint(m_Center);
    // The axis turn stands on the right so that it applies in the collider's local space, before
    // the transform's rotation.
    pose.rotation = transform->GetRotation() * direction;
    return pose;
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    // Read after m_Radius is stored, because both values depend on it: at height 2, going from
    // radius 0.5 to 0.75 shortens the straight part from 1 to 0.5.
    const std::pair<float, float> extents = GetGlobalExtents();
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Shape->SetRadius(extents.first);
    // The kit height depends on the radius: keep the shape as tall as the component says.
    m_Shape->SetHeight(extents.second);
    UpdateRigidbodyMass();
    RefreshCCDSkeleton();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    if (m_Shape == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Shape->SetHeight(GetGlobalExtents().second);
    UpdateRigidbodyMass();
    RefreshCCDSkeleton();
}

void CapsuleCollider::SetDirection(int direction)
{
    // The axis is part of the pose and not of the dimensions, so the change goes out as a
    // transform change.
    m_Direction = direction;
    TransformChanged(kOwnGeometryChanged);
}

AABB CapsuleCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const std::pair<float, float> extents = GetGlobalExtents();
    const PhysicsKit::Pose pose = GetWorldPose();
    // The box around the two cap centres, grown by the radius on each side, encloses the turned
    // capsule. Upright at the origin with radius 0.5 and straight part 1, the centres lie at y =
    // -0.5 and 0.5 and the half extents are (0.5, 1, 0.5).
    const Vector3f a = pose.position + RotateVectorByQuat(pose.rotation, Vector3f(0, -extents.second * 0.5F, 0));
    const Vector3f b = pose.position + RotateVectorByQuat(pose.rotation, Vector3f(0, extents.second * 0.5F, 0));
    const Vector3f minimum(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Vector3f maximum(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    const Vector3f grow(extents.first, extents.first, extents.first);
    return AABB((minimum + maximum) * 0.5F, (maximum - minimum) * 0.5F + grow);
}

void CapsuleCollider::Create(Rigidbody* ignoreRigidbody)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeCapsule;
    const std::pair<float, float> extents = GetGlobalExtents();
    desc.radius = extents.first;
    desc.height = extents.second;
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    // Both dimensions are pushed together, since the scale affects the radius and the straight
    // part at once.
    const std::pair<float, float> extents = GetGlobalExtents();
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Shape->SetRadius(extents.first);
    m_Shape->SetHeight(extents.second);
    RefreshCCDSkeleton();
}

PhysicsKit::CCDSkeleton* CapsuleCollider::CreateCCDSkeleton(float scale)
{
    const std::pair<float, float> extents = GetGlobalExtents();
    const float a = extents.first * scale;
    const float y = extents.second * scale;
    const Vector3f points[] = {{0, -a - y, 0}, {-a, -y, 0}, {0, -y, -a}, {a, -y, 0}, {0, -y, a},
                               {-a, y, 0},     {0, y, -a},  {a, y, 0},   {0, y, a},  {0, a + y, 0}};
    // Indexes the points above: 0 and 9 are the poles, 1 to 4 the lower ring and 5 to 8 the upper.
    // Four triangles close each end and eight join the rings, 16 in all, so reordering the points
    // would break the mesh.
    const uint32_t triangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3,
                                  3, 7, 8, 3, 8, 4, 4, 8, 5, 4, 5, 1, 9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8};
    return MakeCCDSkeleton(points, 10, triangles, 16);
}

bool CapsuleCollider::GetRelativePose(Transform&, Transform& bodyTransform, PhysicsKit::Pose& outPose)
{
    // The collider's transform parameter is unused because GetWorldPose looks it up itself and
    // already includes the centre and the axis turn.
    return GetPoseRelativeToBody(GetWorldPose(), bodyTransform, outPose);
}

void CapsuleCollider::FetchPoseFromTransform()
{
    // Uses the full world pose rather than a centre offset, so that the axis turn is not lost.
    if (m_Shape != nullptr)
        SetStaticActorPose(GetWorldPose());
}
