/*
 * Keeps a wheel's tuning values as plain fields and mirrors them into a PhysicsKit wheel shape
 * while one exists. Create reads the fields and builds the shape. After that the setters store
 * their value first and then patch the live shape, mostly through ChangeWheel, which also wakes
 * the body. Without a shape, the setters for saved values still store them, and the next Create
 * picks them up. Radius and suspension travel pass through the world Y scale on their way to the
 * shape, so a scale change has to push both again.
 */
#include "Runtime/Physics/WheelCollider.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/JointSupport.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scene/GameObjectBounds.h"

#include <algorithm>
#include <cmath>

namespace
{
// Lower limit for radius, suspension travel and mass. It keeps lengths above zero and gives the
// inverse mass a divisor that is not zero.
constexpr float kSmallestWheelValue = 0.00001F;
// The scene's second extra material, the one without friction: the tyre model makes the forces.
constexpr int kWheelMaterialIndex = 2;
constexpr uint32_t kWheelFlags = 6;
constexpr float kWheelWakeCounter = 0.4F;

PhysicsKit::TireFunction ToTireFunction(const WheelFrictionCurve& curve)
{
    PhysicsKit::TireFunction tire;
    tire.extremumSlip = curve.extremumSlip;
    tire.extremumValue = curve.extremumValue;
    tire.asymptoteSlip = curve.asymptoteSlip;
    tire.asymptoteValue = curve.asymptoteValue;
    tire.stiffnessFactor = curve.stiffnessFactor;
    return tire;
}

// These numbers differ from the member initialisers of WheelFrictionCurve, so a
// default-constructed curve is not the wheel's default. Reset and FitToBounds have to assign this
// one explicitly.
WheelFrictionCurve DefaultWheelFriction()
{
    WheelFrictionCurve curve;
    curve.extremumSlip = 1.0F;
    curve.extremumValue = 20000.0F;
    curve.asymptoteSlip = 2.0F;
    curve.asymptoteValue = 10000.0F;
    curve.stiffnessFactor = 1.0F;
    return curve;
}

// Falls back to 1 when there is no game object or transform, so the scaled getters then return the
// unscaled size, subject to the lower limit.
float WorldScaleY(const Vorta::Component& component)
{
    Vorta::GameObject* gameObject = component.GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetLossyScale().y : 1.0F;
}
} // namespace

void WheelCollider::RegisterClass()
{
    if (Object::FindClassInfo(Collider::kClassID) == nullptr)
        Collider::RegisterClass();
    Object::RegisterClassType(kClassID, Collider::kClassID, "WheelCollider", sizeof(WheelCollider),
                              ProduceObject<WheelCollider>, false);
    ::RegisterTransferFunctions<WheelCollider>();
}

void WheelCollider::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

// Writes the fields directly and does not touch an existing shape, unlike FitToBounds, which goes
// through the setters.
void WheelCollider::Reset()
{
    Collider::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_SuspensionSpring = JointSpring();
    m_SuspensionSpring.spring = 1.0F;
    m_ForwardFriction = m_SidewaysFriction = DefaultWheelFriction();
    m_Radius = 1.0F;
    m_SuspensionDistance = 0.1F;
    m_Mass = 1.0F;
}

// The radius is the half height of the local bounds and the suspension a tenth of that: a half
// height of 0.5 gives radius 0.5 and travel 0.05. Spring and mass keep their current values.
void WheelCollider::FitToBounds()
{
    AABB bounds;
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
    {
        SetCenter(bounds.GetCenter());
        SetRadius(bounds.GetExtent().y);
        SetSuspensionDistance(0.1F * bounds.GetExtent().y);
    }
    else
    {
        SetCenter(Vector3f(0, 0, 0));
        SetRadius(1.0F);
        SetSuspensionDistance(0.1F);
    }
    SetForwardFriction(DefaultWheelFriction());
    SetSidewaysFriction(DefaultWheelFriction());
}

// Loading writes the fields through Transfer and so bypasses the setters. A shape that already
// exists is brought into line with them here.
void WheelCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != nullptr)
    {
        // Mask 3 does not contain the scale bit 8, so TransformChanged updates the pose only. That
        // is why ScaleChanged is called separately to refresh radius and travel.
        TransformChanged(3);
        ScaleChanged();
        ChangeWheel([&](PhysicsKit::WheelDesc& wheel) {
            wheel.suspensionSpring = m_SuspensionSpring.spring;
            wheel.suspensionDamper = m_SuspensionSpring.damper;
            wheel.suspensionTarget = m_SuspensionSpring.targetPosition;
            wheel.longitudinal = ToTireFunction(m_ForwardFriction);
            wheel.lateral = ToTireFunction(m_SidewaysFriction);
            wheel.inverseWheelMass = 1.0F / m_Mass;
        });
    }
    Collider::AwakeAfterLoad(awakeMode);
}

// The absolute value lets a mirrored object keep a positive radius: scale -2 with radius 0.5 gives
// 1.0. A scale or radius of zero ends at 0.00001.
float WheelCollider::GetScaledRadius() const
{
    return std::max(kSmallestWheelValue, std::fabs(WorldScaleY(*this) * m_Radius));
}

float WheelCollider::GetScaledSuspensionDistance() const
{
    return std::max(kSmallestWheelValue, std::fabs(WorldScaleY(*this) * m_SuspensionDistance));
}

void WheelCollider::Create(Rigidbody* ignoreRigidbody)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeWheel;
    desc.radius = GetScaledRadius();
    desc.materialIndex = kWheelMaterialIndex;
    PhysicsKit::WheelDesc& wheel = desc.wheel;
    wheel.suspensionTravel = GetScaledSuspensionDistance();
    wheel.suspensionSpring = m_SuspensionSpring.spring;
    wheel.suspensionDamper = m_SuspensionSpring.damper;
    wheel.suspensionTarget = m_SuspensionSpring.targetPosition;
    wheel.longitudinal = ToTireFunction(m_ForwardFriction);
    wheel.lateral = ToTireFunction(m_SidewaysFriction);
    // The kit takes the inverse of the mass: 20 becomes 0.05. A mass of zero is raised to the
    // lower limit first, giving about 100000 instead of a division by zero.
    wheel.inverseWheelMass = 1.0F / std::max(kSmallestWheelValue, m_Mass);
    wheel.wheelFlags = kWheelFlags;
    m_IsTrigger = false;
    // A wheel is built only on a rigid body. With none found apart from the ignored one, the
    // method reports the error and returns before FinalizeCreate, so no new shape is made.
    if (FindNewAttachedRigidbody(ignoreRigidbody) == nullptr)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "WheelCollider requires an attached Rigidbody to function.");
        return;
    }
    FinalizeCreate(desc, false, ignoreRigidbody);
}

void WheelCollider::WakeBody()
{
    if (m_Shape != nullptr)
        m_Shape->GetActor().WakeUp(kWheelWakeCounter);
}

template <class Change>
void WheelCollider::ChangeWheel(Change change)
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::WheelDesc wheel = m_Shape->GetWheel();
    change(wheel);
    m_Shape->SetWheel(wheel);
    WakeBody();
}

bool WheelCollider::GetRelativePose(Transform& colliderTransform, Transform& bodyTransform, PhysicsKit::Pose& outPose)
{
    return GetRelativePoseWithOffset(colliderTransform, bodyTransform, m_Center, outPose);
}

// The shape's pose is relative to the body, so it is computed from both transforms. If either is
// missing the old pose stays, but the scale step and the wake-up still run.
void WheelCollider::TransformChanged(int changeMask)
{
    constexpr int kScale = 8;
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = GetRigidbody();
    Vorta::GameObject* bodyObject = body != nullptr ? body->GetGameObject() : nullptr;
    Transform* bodyTransform = bodyObject != nullptr ? bodyObject->GetTransform() : nullptr;
    Transform* transform = GetGameObject() != nullptr ? GetGameObject()->GetTransform() : nullptr;
    PhysicsKit::Pose pose;
    if (bodyTransform != nullptr && transform != nullptr && GetRelativePose(*transform, *bodyTransform, pose))
    {
        // The world lock covers just the pose write; the relative pose is worked out before it is
        // taken.
        Mutex::AutoLock worldLock(GetPhysicsWorldLock());
        m_Shape->SetLocalPose(pose);
    }
    if ((changeMask & kScale) != 0)
        ScaleChanged();
    WakeBody();
}

void WheelCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->SetRadius(GetScaledRadius());
    ChangeWheel([&](PhysicsKit::WheelDesc& wheel) { wheel.suspensionTravel = GetScaledSuspensionDistance(); });
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    // Must be stored before TransformChanged, which reads m_Center through GetRelativePose.
    m_Center = center;
    TransformChanged(3);
}

void WheelCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    // The radius belongs to the shape and not to the wheel description, so this bypasses
    // ChangeWheel and has to wake the body itself.
    m_Shape->SetRadius(GetScaledRadius());
    WakeBody();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (distance == m_SuspensionDistance)
        return;
    // Stored first because the callback reads it back through GetScaledSuspensionDistance.
    m_SuspensionDistance = distance;
    ChangeWheel([&](PhysicsKit::WheelDesc& wheel) { wheel.suspensionTravel = GetScaledSuspensionDistance(); });
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    m_SuspensionSpring = spring;
    ChangeWheel([&](PhysicsKit::WheelDesc& wheel) {
        wheel.suspensionSpring = spring.spring;
        wheel.suspensionDamper = spring.damper;
        wheel.suspensionTarget = spring.targetPosition;
    });
}

void WheelCollider::SetMass(float mass)
{
    if (mass == m_Mass)
        return;
    // GetMass returns the limited value: after SetMass(0) it answers 0.00001.
    m_Mass = std::max(kSmallestWheelValue, mass);
    ChangeWheel([&](PhysicsKit::WheelDesc& wheel) { wheel.inverseWheelMass = 1.0F / m_Mass; });
}

// There is no equality test here, so assigning the same curve again still rewrites the wheel and
// wakes the body.
void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    m_ForwardFriction = curve;
    ChangeWheel([&](PhysicsKit::WheelDesc& wheel) { wheel.longitudinal = ToTireFunction(curve); });
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    m_SidewaysFriction = curve;
    ChangeWheel([&](PhysicsKit::WheelDesc& wheel) { wheel.lateral = ToTireFunction(curve); });
}

float WheelCollider::GetMotorTorque() const
{
    return m_Shape != nullptr ? m_Shape->GetWheel().motorTorque : 0.0F;
}

void WheelCollider::SetMotorTorque(float torque)
{
    ChangeWheel([&](PhysicsKit::WheelDesc& wheel) { wheel.motorTorque = torque; });
}

float WheelCollider::GetBrakeTorque() const
{
    return m_Shape != nullptr ? m_Shape->GetWheel().brakeTorque : 0.0F;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    ChangeWheel([&](PhysicsKit::WheelDesc& wheel) { wheel.brakeTorque = torque; });
}

float WheelCollider::GetSteerAngle() const
{
    return m_Shape != nullptr ? Vorta::JointSupport::ToDegrees(m_Shape->GetWheel().steerAngle) : 0.0F;
}

// The kit wheel holds radians: 90 degrees is stored as about 1.571, and GetSteerAngle converts
// back.
void WheelCollider::SetSteerAngle(float degrees)
{
    ChangeWheel([&](PhysicsKit::WheelDesc& wheel) { wheel.steerAngle = Vorta::JointSupport::ToRadians(degrees); });
}

bool WheelCollider::IsGrounded() const
{
    PhysicsKit::WheelContact contact;
    return m_Shape != nullptr && m_Shape->GetWheelContact(contact) != nullptr;
}

// Leaves outHit untouched when it returns false, so callers must check the result before reading
// it.
bool WheelCollider::GetGroundHit(WheelHit& outHit) const
{
    PhysicsKit::WheelContact contact;
    if (m_Shape == nullptr || m_Shape->GetWheelContact(contact) == nullptr)
        return false;
    outHit.point = contact.point;
    outHit.normal = contact.normal;
    outHit.forwardDir = contact.longitudinalDirection;
    outHit.sidewaysDir = contact.lateralDirection;
    outHit.force = contact.contactForce;
    outHit.forwardSlip = contact.longitudinalSlip;
    outHit.sidewaysSlip = contact.lateralSlip;
    // The cast relies on the touched shape carrying its Collider in the user data.
    outHit.collider = static_cast<Collider*>(contact.shape->GetUserData());
    return true;
}

float WheelCollider::GetRpm() const
{
    // Dividing by two pi turns radians into turns, and 60 turns seconds into minutes: an axle
    // speed of 6.2831855 gives 60.
    return m_Shape != nullptr ? m_Shape->GetAxleSpeed() / 6.2831855F * 60.0F : 0.0F;
}
