#include "Platform/PhysicsKit/KitInternal.h"

#include "Runtime/Core/LogAssert.h"

#include <algorithm>

namespace PhysicsKit
{
namespace Bullet
{
namespace
{
bool IsUsableTire(const TireFunction& tire)
{
    return IsFinite(tire.extremumSlip) && IsFinite(tire.extremumValue) && IsFinite(tire.asymptoteSlip) &&
           IsFinite(tire.asymptoteValue) && IsFinite(tire.stiffnessFactor) && tire.extremumSlip > 0.0F &&
           tire.extremumSlip < tire.asymptoteSlip && tire.stiffnessFactor >= 0.0F;
}

// The tyre curve at a slip of 0 or more: a smooth rise to the extremum, a smooth fall to the
// asymptote, then level.
float TireForce(const TireFunction& tire, float slip)
{
    float value;
    if (slip < tire.extremumSlip)
    {
        float t = slip / tire.extremumSlip;
        value = tire.extremumValue * (3.0F * t * t - 2.0F * t * t * t);
    }
    else if (slip < tire.asymptoteSlip)
    {
        float t = (slip - tire.extremumSlip) / (tire.asymptoteSlip - tire.extremumSlip);
        float s = 3.0F * t * t - 2.0F * t * t * t;
        value = tire.extremumValue + (tire.asymptoteValue - tire.extremumValue) * s;
    }
    else
    {
        value = tire.asymptoteValue;
    }
    return value * tire.stiffnessFactor;
}

float Sign(float value)
{
    return value > 0.0F ? 1.0F : value < 0.0F ? -1.0F : 0.0F;
}

// A tyre's force along its slip for one step, taken at the slip the step ends with (so that a
// light wheel under a strong torque stays stable): freeSlipSpeed is the slip speed the step would
// end with if the tyre gave no force, and each unit of force takes speedPerForce of it back. The
// force lies between none and the one that stops the slip; found by halving.
struct TireResult
{
    float force = 0.0F;
    float slipSpeed = 0.0F;
};

TireResult ImplicitTireForce(const TireFunction& tire, float freeSlipSpeed, float speedPerForce, float reference)
{
    TireResult result;
    result.slipSpeed = freeSlipSpeed;
    const float speed = std::fabs(freeSlipSpeed);
    if (!(speedPerForce > 0.0F) || speed == 0.0F)
        return result;
    float low = 0.0F;
    float high = speed / speedPerForce;
    for (int i = 0; i < 32; ++i)
    {
        const float force = 0.5F * (low + high);
        if (force < TireForce(tire, std::max(0.0F, speed - speedPerForce * force) / reference))
            low = force;
        else
            high = force;
    }
    const float force = 0.5F * (low + high);
    result.force = Sign(freeSlipSpeed) * force;
    result.slipSpeed = Sign(freeSlipSpeed) * std::max(0.0F, speed - speedPerForce * force);
    return result;
}
} // namespace

bool IsUsableWheelDesc(const WheelDesc& desc, float radius)
{
    bool finite = IsFinite(radius) && IsFinite(desc.suspensionTravel) && IsFinite(desc.suspensionSpring) &&
                  IsFinite(desc.suspensionDamper) && IsFinite(desc.suspensionTarget) &&
                  IsFinite(desc.inverseWheelMass) && IsFinite(desc.motorTorque) && IsFinite(desc.brakeTorque) &&
                  IsFinite(desc.steerAngle);
    if (!finite || !(radius > 0.0F))
    {
        VORTA_ERROR("Physics kit: a wheel needs a finite radius above 0 and finite values.");
        return false;
    }
    if (desc.suspensionTravel < 0.0F || desc.suspensionSpring < 0.0F || desc.suspensionDamper < 0.0F ||
        desc.brakeTorque < 0.0F || !(desc.inverseWheelMass > 0.0F))
    {
        VORTA_ERROR("Physics kit: a wheel's suspension travel, spring, damper and brake torque must be 0 or more, and "
                    "its inverse mass above 0.");
        return false;
    }
    if (!IsUsableTire(desc.longitudinal) || !IsUsableTire(desc.lateral))
    {
        VORTA_ERROR("Physics kit: a tyre curve needs finite values, 0 < extremum slip < asymptote slip and a stiffness "
                    "of 0 or more.");
        return false;
    }
    return true;
}

bool KitShape::SetWheel(const WheelDesc& desc)
{
    if (m_Type != kShapeWheel)
        return false;
    if (!IsUsableWheelDesc(desc, m_Radius))
        return false;
    m_Wheel = desc;
    return true;
}

Shape* KitShape::GetWheelContact(WheelContact& outContact) const
{
    if (m_Type != kShapeWheel || m_Contact.shape == nullptr)
        return nullptr;
    outContact = m_Contact;
    return m_Contact.shape;
}

bool KitShape::FindGround(RaycastHit& outHit) const
{
    btTransform pose = GetWorldTransform();
    btVector3 origin = pose.getOrigin();
    btVector3 down = -pose.getBasis().getColumn(1);
    float length = m_Wheel.suspensionTravel + m_Radius;
    btVector3 end = origin + down * length;
    btVector3 minimum = origin;
    btVector3 maximum = origin;
    minimum.setMin(end);
    maximum.setMax(end);
    std::vector<KitShape*> shapes;
    m_Actor.m_Scene.GatherShapes(minimum, maximum, kAllShapes, 0xFFFFFFFFU, shapes);
    bool found = false;
    for (KitShape* shape : shapes)
    {
        if (&shape->m_Actor == &m_Actor || shape->IsTrigger())
            continue;
        RaycastHit hit;
        if (shape->Raycast(FromBt(origin), FromBt(down), length, hit) && (!found || hit.distance < outHit.distance))
        {
            outHit = hit;
            found = true;
        }
    }
    return found;
}

void KitShape::UpdateWheel(float dt, int groundedWheels)
{
    btRigidBody& body = *m_Actor.m_Body;
    const float inertia = 0.5F * m_Radius * m_Radius / m_Wheel.inverseWheelMass;
    const float motor = m_Wheel.motorTorque;
    const float brake = m_Wheel.brakeTorque;
    RaycastHit ground;
    if (!FindGround(ground))
    {
        m_Contact = WheelContact();
        m_Compression = 0.0F;
        // A free wheel: the motor turns it, the brake holds it when strong enough.
        const float holding = -motor - m_AxleSpeed * inertia / dt;
        if (std::fabs(holding) <= brake)
            m_AxleSpeed = 0.0F;
        else
            m_AxleSpeed += (motor + Sign(holding) * brake) * dt / inertia;
        return;
    }
    btTransform pose = GetWorldTransform();
    btMatrix3x3 steered = pose.getBasis() * btMatrix3x3(btQuaternion(btVector3(0, 1, 0), m_Wheel.steerAngle));
    btVector3 normal = ToBt(ground.normal);
    btVector3 point = ToBt(ground.point);

    // The suspension pushes along the contact normal, never pulls.
    float compression = std::clamp(m_Wheel.suspensionTravel + m_Radius - ground.distance, 0.0F,
                                   m_Wheel.suspensionTravel);
    float compressionSpeed = (compression - m_Compression) / dt;
    m_Compression = compression;
    // What the body's mass and turning give behind the contact point along a direction, shared
    // among the wheels on the ground: the forces that stop a motion within the step stay below
    // it, so that stiff dampers and tyres stay stable.
    btVector3 offset = point - body.getCenterOfMassPosition();
    const float share = static_cast<float>(std::max(1, groundedWheels));
    auto massAlong = [&](const btVector3& direction) {
        float denominator = body.computeImpulseDenominator(point, direction);
        return denominator > 0.0F ? 1.0F / (denominator * share) : 0.0F;
    };
    float damping = m_Wheel.suspensionDamper * compressionSpeed;
    float dampingLimit = std::fabs(compressionSpeed) * massAlong(normal) / dt;
    damping = std::clamp(damping, -dampingLimit, dampingLimit);
    float suspension =
        m_Wheel.suspensionSpring * (compression - m_Wheel.suspensionTarget * m_Wheel.suspensionTravel) + damping;
    suspension = std::max(0.0F, suspension);

    // The tyre's directions in the ground's plane.
    btVector3 forward = steered.getColumn(2);
    forward -= normal * forward.dot(normal);
    forward = forward.length2() > 1e-12F ? forward.normalized() : btVector3(0, 0, 1);
    btVector3 lateral = normal.cross(forward);
    btVector3 velocity = body.getVelocityInLocalPoint(offset);
    float longitudinalSpeed = velocity.dot(forward);
    float lateralSpeed = velocity.dot(lateral);
    float reference = std::max(std::fabs(longitudinalSpeed), 1e-3F);
    float lateralSlip = std::atan2(lateralSpeed, std::fabs(longitudinalSpeed));

    // Along the tyre, the axle's spin, the road's force on the tyre and the brake's torque are
    // found together for the step. Held still by the brake, the tyre slides with the body; turning,
    // it meets the body's mass and its own inertia, driven by the motor and slowed by the brake.
    const float bodyMass = massAlong(forward);
    TireResult tyre;
    bool held = false;
    if (brake > 0.0F && bodyMass > 0.0F)
    {
        tyre = ImplicitTireForce(m_Wheel.longitudinal, -longitudinalSpeed, dt / bodyMass, reference);
        const float holding = tyre.force * m_Radius - motor - m_AxleSpeed * inertia / dt;
        held = std::fabs(holding) <= brake;
    }
    if (held)
    {
        m_AxleSpeed = 0.0F;
    }
    else
    {
        // The brake turns against the spin the axle would end with under the motor and the tyre.
        float braking = 0.0F;
        if (brake > 0.0F)
        {
            const float holding = tyre.force * m_Radius - motor - m_AxleSpeed * inertia / dt;
            braking = Sign(holding) * brake;
        }
        const float freeSpin = m_AxleSpeed + (motor + braking) * dt / inertia;
        const float speedPerForce = dt * (m_Radius * m_Radius / inertia + (bodyMass > 0.0F ? 1.0F / bodyMass : 0.0F));
        tyre = ImplicitTireForce(m_Wheel.longitudinal, freeSpin * m_Radius - longitudinalSpeed, speedPerForce,
                                 reference);
        const float spin = freeSpin - tyre.force * m_Radius * dt / inertia;
        // A brake never turns the axle the way it already goes.
        m_AxleSpeed = braking != 0.0F && Sign(spin) == Sign(braking) ? 0.0F : spin;
    }
    float longitudinalSlip = tyre.slipSpeed / reference;

    // Sideways, the force from the curve is held to what cancels the sliding speed within the step.
    float lateralLimit = std::fabs(lateralSpeed) * massAlong(lateral) / dt;
    float lateralForce =
        -Sign(lateralSpeed) * std::min(TireForce(m_Wheel.lateral, std::fabs(lateralSlip)), lateralLimit);

    body.applyForce(normal * suspension + forward * tyre.force + lateral * lateralForce, offset);

    m_Contact.shape = ground.shape;
    m_Contact.point = ground.point;
    m_Contact.normal = ground.normal;
    m_Contact.longitudinalDirection = FromBt(forward);
    m_Contact.lateralDirection = FromBt(lateral);
    m_Contact.contactForce = suspension;
    m_Contact.longitudinalSlip = longitudinalSlip;
    m_Contact.lateralSlip = lateralSlip;
}

void KitActor::UpdateWheels(float dt)
{
    if (!IsSimulatedBody())
        return;
    // A resting vehicle sleeps until a wheel is driven (or something wakes it).
    bool driven = false;
    for (auto& shape : m_Shapes)
        driven = driven || (shape->m_Type == kShapeWheel && shape->m_Wheel.motorTorque != 0.0F);
    if (IsSleeping())
    {
        if (!driven)
            return;
        WakeUp(kDefaultWakeCounter);
    }
    int grounded = 0;
    for (auto& shape : m_Shapes)
    {
        if (shape->m_Type == kShapeWheel && shape->m_Contact.shape != nullptr)
            ++grounded;
    }
    for (auto& shape : m_Shapes)
    {
        if (shape->m_Type == kShapeWheel)
            shape->UpdateWheel(dt, grounded);
    }
}
} // namespace Bullet
} // namespace PhysicsKit
