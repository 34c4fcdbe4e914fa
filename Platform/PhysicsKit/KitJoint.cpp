#include "Platform/PhysicsKit/KitInternal.h"

#include "Runtime/Core/LogAssert.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <limits>

namespace PhysicsKit
{
namespace Bullet
{
namespace
{
constexpr float kLargestForce = std::numeric_limits<float>::max();
// The library's y rotation of a six-axis joint stays inside a quarter turn either way.
constexpr float kSwingLimitMax = 1.5607963F;

bool IsFiniteLimit(const JointLimit& limit)
{
    return IsFinite(limit.value) && IsFinite(limit.restitution) && IsFinite(limit.hardness);
}
bool IsFiniteLimit(const JointSoftLimit& limit)
{
    return IsFinite(limit.value) && IsFinite(limit.restitution) && IsFinite(limit.spring) && IsFinite(limit.damping);
}
bool IsFiniteDrive(const JointDrive& drive)
{
    return IsFinite(drive.spring) && IsFinite(drive.damping) && IsFinite(drive.forceLimit);
}
bool IsFiniteSpring(const JointSpring& spring)
{
    return IsFinite(spring.spring) && IsFinite(spring.damper) && IsFinite(spring.targetValue);
}
bool IsFiniteMotor(const JointMotor& motor)
{
    return IsFinite(motor.velocityTarget) && IsFinite(motor.maxForce);
}

// One row that keeps two anchors within a distance range: it pulls when they are further apart
// than the maximum and pushes when they are closer than the minimum.
class DistanceConstraint final : public btTypedConstraint
{
public:
    DistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB,
                       const JointDesc& desc)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), m_PivotA(pivotA), m_PivotB(pivotB), m_Desc(desc)
    {
    }

    void getInfo1(btConstraintInfo1* info) override
    {
        info->m_numConstraintRows = 0;
        info->nub = 6;
        m_Row = 0;
        // With the spring on, the range is held by the spring's force instead.
        if ((m_Desc.distanceFlags & kDistanceSpringEnabled) != 0)
            return;
        float distance = (WorldPivotB() - WorldPivotA()).length();
        if ((m_Desc.distanceFlags & kDistanceMaxEnabled) != 0 && distance > m_Desc.maxDistance)
            m_Row = 1;
        else if ((m_Desc.distanceFlags & kDistanceMinEnabled) != 0 && distance < m_Desc.minDistance)
            m_Row = -1;
        if (m_Row != 0)
        {
            info->m_numConstraintRows = 1;
            info->nub = 5;
        }
    }

    void getInfo2(btConstraintInfo2* info) override
    {
        if (m_Row == 0)
            return;
        btVector3 a = WorldPivotA();
        btVector3 b = WorldPivotB();
        btVector3 n = b - a;
        float distance = n.length();
        n = distance > 1e-6F ? n / distance : btVector3(1, 0, 0);
        btVector3 relA = a - m_rbA.getCenterOfMassPosition();
        btVector3 relB = b - m_rbB.getCenterOfMassPosition();
        btVector3 angularA = -relA.cross(n);
        btVector3 angularB = relB.cross(n);
        for (int k = 0; k < 3; ++k)
        {
            info->m_J1linearAxis[k] = -n[k];
            info->m_J1angularAxis[k] = angularA[k];
            info->m_J2linearAxis[k] = n[k];
            info->m_J2angularAxis[k] = angularB[k];
        }
        float target = m_Row > 0 ? m_Desc.maxDistance : m_Desc.minDistance;
        info->m_constraintError[0] = info->fps * info->erp * (target - distance);
        // Pulling only at the maximum, pushing only at the minimum.
        info->m_lowerLimit[0] = m_Row > 0 ? -SIMD_INFINITY : 0.0F;
        info->m_upperLimit[0] = m_Row > 0 ? 0.0F : SIMD_INFINITY;
    }

    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0.0F; }

    btVector3 WorldPivotA() const { return m_rbA.getCenterOfMassTransform() * m_PivotA; }
    btVector3 WorldPivotB() const { return m_rbB.getCenterOfMassTransform() * m_PivotB; }

private:
    btVector3 m_PivotA;
    btVector3 m_PivotB;
    const JointDesc& m_Desc;
    int m_Row = 0;
};

// The library constraint's first body is the description's second side and its second body the
// first side, so that the library's angle is side 0's turn relative to side 1.
btRigidBody& LibraryBody(const JointDesc& desc, int side)
{
    auto* actor = static_cast<KitActor*>(desc.actors[side]);
    if (actor != nullptr && actor->m_Body)
        return *actor->m_Body;
    return btTypedConstraint::getFixedBody();
}

// A frame (anchor, axis, normal) in the side's library body frame.
btTransform LocalFrame(const JointDesc& desc, int side)
{
    btVector3 axis = ToBt(desc.localAxis[side]);
    axis = axis.length2() < 1e-10F ? btVector3(1, 0, 0) : axis.normalized();
    btVector3 normal = ToBt(desc.localNormal[side]);
    normal -= axis * axis.dot(normal);
    if (normal.length2() < 1e-10F)
    {
        btVector3 other;
        btPlaneSpace1(axis, normal, other);
    }
    normal.normalize();
    btVector3 binormal = axis.cross(normal);
    btMatrix3x3 basis(axis.x(), normal.x(), binormal.x(), axis.y(), normal.y(), binormal.y(), axis.z(), normal.z(),
                      binormal.z());
    btTransform frame(basis, ToBt(desc.localAnchor[side]));
    auto* actor = static_cast<KitActor*>(desc.actors[side]);
    if (actor == nullptr)
        return frame;
    if (!actor->m_Body)
        return actor->m_StaticPose * frame;
    return ToBt(actor->m_MassLocalPose).inverse() * frame;
}

void SetMotion(btGeneric6DofSpring2Constraint& c, int index, int motion, float low, float high)
{
    if (motion == kMotionLocked)
    {
        low = 0.0F;
        high = 0.0F;
    }
    else if (motion == kMotionFree)
    {
        // A lower limit above the upper one leaves the axis free.
        low = 1.0F;
        high = -1.0F;
    }
    if (index < 3)
    {
        btVector3 lower;
        btVector3 upper;
        c.getLinearLowerLimit(lower);
        c.getLinearUpperLimit(upper);
        lower[index] = low;
        upper[index] = high;
        c.setLinearLowerLimit(lower);
        c.setLinearUpperLimit(upper);
    }
    else
    {
        // The library measures turns the other way round.
        if (low <= high)
        {
            float negatedLow = -high;
            high = -low;
            low = negatedLow;
        }
        btVector3 lower;
        btVector3 upper;
        c.getAngularLowerLimit(lower);
        c.getAngularUpperLimit(upper);
        lower[index - 3] = low;
        upper[index - 3] = high;
        c.setAngularLowerLimit(lower);
        c.setAngularUpperLimit(upper);
    }
}

void SetDrive(btGeneric6DofSpring2Constraint& c, int index, const JointDrive& drive, float targetPosition,
              float targetVelocity)
{
    bool position = (drive.driveType & kDrivePosition) != 0;
    bool velocity = (drive.driveType & kDriveVelocity) != 0;
    if (index >= 3)
    {
        targetPosition = -targetPosition;
        targetVelocity = -targetVelocity;
    }
    c.enableSpring(index, position);
    if (position)
    {
        c.setStiffness(index, drive.spring);
        c.setDamping(index, drive.damping);
        c.setEquilibriumPoint(index, targetPosition);
    }
    c.enableMotor(index, velocity);
    if (velocity)
    {
        c.setTargetVelocity(index, targetVelocity);
        c.setMaxMotorForce(index, std::min(drive.forceLimit, kLargestForce));
    }
}

void ConfigureD6(btGeneric6DofSpring2Constraint& c, const JointDesc& d)
{
    float linear = std::fabs(d.linearLimit.value);
    SetMotion(c, 0, d.xMotion, -linear, linear);
    SetMotion(c, 1, d.yMotion, -linear, linear);
    SetMotion(c, 2, d.zMotion, -linear, linear);
    float low = std::min(d.twistLimitLow.value, d.twistLimitHigh.value);
    float high = std::max(d.twistLimitLow.value, d.twistLimitHigh.value);
    SetMotion(c, 3, d.twistMotion, low, high);
    float swing1 = std::min(std::fabs(d.swing1Limit.value), kSwingLimitMax);
    float swing2 = std::fabs(d.swing2Limit.value);
    SetMotion(c, 4, d.swing1Motion, -swing1, swing1);
    SetMotion(c, 5, d.swing2Motion, -swing2, swing2);
    c.setBounce(0, d.linearLimit.restitution);
    c.setBounce(1, d.linearLimit.restitution);
    c.setBounce(2, d.linearLimit.restitution);
    c.setBounce(3, d.twistLimitLow.restitution);
    c.setBounce(4, d.swing1Limit.restitution);
    c.setBounce(5, d.swing2Limit.restitution);

    SetDrive(c, 0, d.xDrive, d.drivePosition.x, d.driveLinearVelocity.x);
    SetDrive(c, 1, d.yDrive, d.drivePosition.y, d.driveLinearVelocity.y);
    SetDrive(c, 2, d.zDrive, d.drivePosition.z, d.driveLinearVelocity.z);
    btQuaternion target = ToBt(d.driveOrientation);
    btScalar yaw;
    btScalar pitch;
    btScalar roll;
    btMatrix3x3(target).getEulerYPR(yaw, pitch, roll);
    // The slerp drive stands in for the twist and swing drives, on all three axes.
    bool slerp = (d.d6Flags & kD6SlerpDrive) != 0;
    SetDrive(c, 3, slerp ? d.slerpDrive : d.twistDrive, roll, d.driveAngularVelocity.x);
    SetDrive(c, 4, slerp ? d.slerpDrive : d.swingDrive, pitch, d.driveAngularVelocity.y);
    SetDrive(c, 5, slerp ? d.slerpDrive : d.swingDrive, yaw, d.driveAngularVelocity.z);
}

void ConfigureRevolute(btGeneric6DofSpring2Constraint& c, const JointDesc& d)
{
    for (int index : {0, 1, 2, 4, 5})
        SetMotion(c, index, kMotionLocked, 0.0F, 0.0F);
    bool limited = (d.revoluteFlags & kRevoluteLimitEnabled) != 0;
    float low = std::min(d.limitLow.value, d.limitHigh.value);
    float high = std::max(d.limitLow.value, d.limitHigh.value);
    SetMotion(c, 3, limited ? kMotionLimited : kMotionFree, low, high);
    c.setBounce(3, limited ? d.limitLow.restitution : 0.0F);
    bool spring = (d.revoluteFlags & kRevoluteSpringEnabled) != 0;
    c.enableSpring(3, spring);
    if (spring)
    {
        c.setStiffness(3, d.spring.spring);
        c.setDamping(3, d.spring.damper);
        c.setEquilibriumPoint(3, -d.spring.targetValue);
    }
    bool motor = (d.revoluteFlags & kRevoluteMotorEnabled) != 0;
    c.enableMotor(3, motor);
    if (motor)
    {
        c.setTargetVelocity(3, -d.motor.velocityTarget);
        c.setMaxMotorForce(3, std::min(d.motor.maxForce, kLargestForce));
    }
}
} // namespace

bool IsUsableJointDesc(const JointDesc& d)
{
    bool finite = true;
    for (int side = 0; side < 2; ++side)
        finite = finite && IsFinite(d.localAnchor[side]) && IsFinite(d.localAxis[side]) && IsFinite(d.localNormal[side]);
    finite = finite && !std::isnan(d.maxForce) && !std::isnan(d.maxTorque) && IsFiniteLimit(d.limitLow) &&
             IsFiniteLimit(d.limitHigh) && IsFiniteMotor(d.motor) && IsFiniteSpring(d.spring) &&
             IsFinite(d.minDistance) && IsFinite(d.maxDistance) && IsFiniteSpring(d.distanceSpring) &&
             IsFiniteLimit(d.linearLimit) && IsFiniteLimit(d.twistLimitLow) && IsFiniteLimit(d.twistLimitHigh) &&
             IsFiniteLimit(d.swing1Limit) && IsFiniteLimit(d.swing2Limit) && IsFiniteDrive(d.xDrive) &&
             IsFiniteDrive(d.yDrive) && IsFiniteDrive(d.zDrive) && IsFiniteDrive(d.swingDrive) &&
             IsFiniteDrive(d.twistDrive) && IsFiniteDrive(d.slerpDrive) && IsFinite(d.drivePosition) &&
             IsUsableRotation(d.driveOrientation) && IsFinite(d.driveLinearVelocity) &&
             IsFinite(d.driveAngularVelocity) && IsFinite(d.projectionDistance) && IsFinite(d.projectionAngle);
    if (!finite)
    {
        VORTA_ERROR("Physics kit: a joint description holds a value that is not finite.");
        return false;
    }
    if (d.type < kJointD6 || d.type > kJointDistance)
    {
        VORTA_ERROR("Physics kit: there is no joint type %d.", d.type);
        return false;
    }
    if (d.maxForce < 0.0F || d.maxTorque < 0.0F || d.minDistance < 0.0F || d.maxDistance < 0.0F ||
        d.spring.spring < 0.0F || d.spring.damper < 0.0F || d.distanceSpring.spring < 0.0F ||
        d.distanceSpring.damper < 0.0F || d.motor.maxForce < 0.0F)
    {
        VORTA_ERROR("Physics kit: a joint's break limits, distances, springs, dampers and motor force must be 0 or "
                    "more.");
        return false;
    }
    return true;
}

KitJoint::KitJoint(KitScene& scene, const JointDesc& desc) : m_Scene(scene), m_Desc(desc) {}

KitJoint::~KitJoint()
{
    if (m_Constraint)
        m_Scene.m_World->removeConstraint(m_Constraint.get());
}

bool KitJoint::Build()
{
    if (m_Constraint)
    {
        m_Scene.m_World->removeConstraint(m_Constraint.get());
        m_Constraint.reset();
    }
    if (m_State == kJointBroken)
        return false;
    // Library side A is the description's side 1.
    btRigidBody& a = LibraryBody(m_Desc, 1);
    btRigidBody& b = LibraryBody(m_Desc, 0);
    btTransform frameA = LocalFrame(m_Desc, 1);
    btTransform frameB = LocalFrame(m_Desc, 0);
    if (m_Desc.type == kJointDistance)
    {
        m_Constraint = std::make_unique<DistanceConstraint>(a, b, frameA.getOrigin(), frameB.getOrigin(), m_Desc);
    }
    else
    {
        auto constraint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
        if (m_Desc.type == kJointRevolute)
            ConfigureRevolute(*constraint, m_Desc);
        else
            ConfigureD6(*constraint, m_Desc);
        m_Constraint = std::move(constraint);
    }
    bool breakable = m_Desc.maxForce < kLargestForce || m_Desc.maxTorque < kLargestForce;
    m_Constraint->enableFeedback(breakable);
    m_Constraint->setJointFeedback(breakable ? &m_Feedback : nullptr);
    m_Scene.m_World->addConstraint(m_Constraint.get(), true);
    // Joined bodies wake, as a joint changed under them.
    for (int side = 0; side < 2; ++side)
    {
        auto* actor = static_cast<KitActor*>(m_Desc.actors[side]);
        if (actor != nullptr && actor->IsSimulatedBody() && !actor->IsSleeping())
            actor->m_Body->activate(true);
    }
    return true;
}

void KitJoint::Detach()
{
    if (m_Constraint)
    {
        m_Scene.m_World->removeConstraint(m_Constraint.get());
        m_Constraint.reset();
    }
    m_Desc.actors[0] = nullptr;
    m_Desc.actors[1] = nullptr;
    m_State = kJointBroken;
}

bool KitJoint::LoadFromDesc(const JointDesc& desc)
{
    if (!IsUsableJointDesc(desc))
        return false;
    if (desc.type != m_Desc.type || desc.actors[0] != m_Desc.actors[0] || desc.actors[1] != m_Desc.actors[1])
    {
        VORTA_ERROR("Physics kit: a joint keeps its type and actors; release it and create another.");
        return false;
    }
    m_Desc = desc;
    Build();
    return true;
}

void KitJoint::SetBreakable(float maxForce, float maxTorque)
{
    if (std::isnan(maxForce) || std::isnan(maxTorque) || maxForce < 0.0F || maxTorque < 0.0F)
    {
        VORTA_ERROR("Physics kit: break limits must be numbers of 0 or more.");
        return;
    }
    m_Desc.maxForce = maxForce;
    m_Desc.maxTorque = maxTorque;
    if (m_Constraint)
    {
        bool breakable = maxForce < kLargestForce || maxTorque < kLargestForce;
        m_Constraint->enableFeedback(breakable);
        m_Constraint->setJointFeedback(breakable ? &m_Feedback : nullptr);
    }
}

btTransform KitJoint::WorldFrame(int side) const
{
    return LibraryBody(m_Desc, side).getCenterOfMassTransform() * LocalFrame(m_Desc, side);
}

float KitJoint::GetAngle() const
{
    if (m_Desc.type != kJointRevolute || !m_Constraint)
        return 0.0F;
    auto* constraint = static_cast<btGeneric6DofSpring2Constraint*>(m_Constraint.get());
    constraint->calculateTransforms();
    // The library measures the turn the other way round.
    return -constraint->getAngle(0);
}

float KitJoint::GetVelocity() const
{
    if (m_Desc.type != kJointRevolute || !m_Constraint)
        return 0.0F;
    btVector3 axis = WorldFrame(1).getBasis().getColumn(0);
    btVector3 w0 = LibraryBody(m_Desc, 0).getAngularVelocity();
    btVector3 w1 = LibraryBody(m_Desc, 1).getAngularVelocity();
    return (w0 - w1).dot(axis);
}

void KitJoint::SetRevoluteFlags(uint32_t flags)
{
    if (m_Desc.type != kJointRevolute)
        return;
    m_Desc.revoluteFlags = flags;
    Build();
}

void KitJoint::SetMotor(const JointMotor& motor)
{
    if (m_Desc.type != kJointRevolute)
        return;
    if (!IsFiniteMotor(motor) || motor.maxForce < 0.0F)
    {
        VORTA_ERROR("Physics kit: a motor needs a finite velocity and a finite force of 0 or more.");
        return;
    }
    m_Desc.motor = motor;
    Build();
}

void KitJoint::SetSpring(const JointSpring& spring)
{
    if (m_Desc.type != kJointRevolute)
        return;
    if (!IsFiniteSpring(spring) || spring.spring < 0.0F || spring.damper < 0.0F)
    {
        VORTA_ERROR("Physics kit: a spring needs finite values and a spring and damper of 0 or more.");
        return;
    }
    m_Desc.spring = spring;
    Build();
}

void KitJoint::SetLimits(const JointLimit& low, const JointLimit& high)
{
    if (m_Desc.type != kJointRevolute)
        return;
    if (!IsFiniteLimit(low) || !IsFiniteLimit(high))
    {
        VORTA_ERROR("Physics kit: joint limits must be finite.");
        return;
    }
    m_Desc.limitLow = low;
    m_Desc.limitHigh = high;
    Build();
}

void KitJoint::ApplySpringForces()
{
    if (m_Desc.type != kJointDistance || (m_Desc.distanceFlags & kDistanceSpringEnabled) == 0 || !m_Constraint)
        return;
    auto* constraint = static_cast<DistanceConstraint*>(m_Constraint.get());
    btRigidBody& a = LibraryBody(m_Desc, 1);
    btRigidBody& b = LibraryBody(m_Desc, 0);
    btVector3 pa = constraint->WorldPivotA();
    btVector3 pb = constraint->WorldPivotB();
    btVector3 n = pb - pa;
    float distance = n.length();
    float low = std::min(m_Desc.minDistance, m_Desc.maxDistance);
    float high = std::max(m_Desc.minDistance, m_Desc.maxDistance);
    float stretch = 0.0F;
    if ((m_Desc.distanceFlags & kDistanceMaxEnabled) != 0 && distance > high)
        stretch = distance - high;
    else if ((m_Desc.distanceFlags & kDistanceMinEnabled) != 0 && distance < low)
        stretch = distance - low;
    else
        return;
    n = distance > 1e-6F ? n / distance : btVector3(1, 0, 0);
    btVector3 relA = pa - a.getCenterOfMassPosition();
    btVector3 relB = pb - b.getCenterOfMassPosition();
    float separating = (b.getVelocityInLocalPoint(relB) - a.getVelocityInLocalPoint(relA)).dot(n);
    // A damped spring beyond the range: pulling the anchors together when apart, apart when close.
    btVector3 force = n * (m_Desc.distanceSpring.spring * stretch + m_Desc.distanceSpring.damper * separating);
    if (a.getInvMass() > 0.0F)
    {
        a.applyForce(force, relA);
        a.activate();
    }
    if (b.getInvMass() > 0.0F)
    {
        b.applyForce(-force, relB);
        b.activate();
    }
}

bool KitJoint::CheckBreak(float& outBreakingImpulse)
{
    if (m_State == kJointBroken || !m_Constraint || m_Constraint->getJointFeedback() == nullptr)
        return false;
    // The force on the joined side, and its torque about the anchor less the force's own moment.
    int side = LibraryBody(m_Desc, 0).getInvMass() > 0.0F ? 0 : 1;
    btRigidBody& body = LibraryBody(m_Desc, side);
    btVector3 force = side == 0 ? m_Feedback.m_appliedForceBodyB : m_Feedback.m_appliedForceBodyA;
    btVector3 torque = side == 0 ? m_Feedback.m_appliedTorqueBodyB : m_Feedback.m_appliedTorqueBodyA;
    btVector3 arm = WorldFrame(side).getOrigin() - body.getCenterOfMassPosition();
    torque -= arm.cross(force);
    float forceMagnitude = force.length();
    float torqueMagnitude = torque.length();
    bool byForce = forceMagnitude > m_Desc.maxForce;
    bool byTorque = torqueMagnitude > m_Desc.maxTorque;
    if (!byForce && !byTorque)
        return false;
    outBreakingImpulse = byForce ? forceMagnitude : torqueMagnitude;
    m_Scene.m_World->removeConstraint(m_Constraint.get());
    m_Constraint.reset();
    m_State = kJointBroken;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Scene side

Joint* KitScene::CreateJoint(const JointDesc& desc)
{
    if (!IsUsableJointDesc(desc))
        return nullptr;
    bool anyBody = false;
    for (int side = 0; side < 2; ++side)
    {
        auto* actor = static_cast<KitActor*>(desc.actors[side]);
        if (actor == nullptr)
            continue;
        if (std::find(m_Actors.begin(), m_Actors.end(), actor) == m_Actors.end())
        {
            VORTA_ERROR("Physics kit: a joint's actor is not in this scene.");
            return nullptr;
        }
        anyBody = anyBody || actor->IsDynamic();
    }
    if (desc.actors[0] == desc.actors[1] || !anyBody)
    {
        VORTA_ERROR("Physics kit: a joint needs a body, and two different actors.");
        return nullptr;
    }
    auto* joint = new KitJoint(*this, desc);
    joint->Build();
    m_Joints.push_back(joint);
    return joint;
}

void KitScene::ReleaseJoint(Joint& joint)
{
    auto found = std::find(m_Joints.begin(), m_Joints.end(), static_cast<KitJoint*>(&joint));
    if (found == m_Joints.end())
    {
        VORTA_ERROR("Physics kit: the joint to release is not in this scene.");
        return;
    }
    KitJoint* released = *found;
    m_Joints.erase(found);
    delete released;
}

void KitScene::RebuildJointsOf(const KitActor& actor)
{
    for (KitJoint* joint : m_Joints)
    {
        if (joint->Involves(actor))
            joint->Build();
    }
}
} // namespace Bullet
} // namespace PhysicsKit
