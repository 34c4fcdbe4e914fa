#include "Platform/PhysicsKit/KitInternal.h"

#include "Runtime/Core/LogAssert.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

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

} // namespace

// Rows of a six-axis joint that the library's constraint has no form for, set before each step
// from the poses then (KitJoint::PrepareStep). A row acts on one direction of the two sides'
// relative motion: the solver brings its rate Jv to the target with an impulse within its
// bounds. A spring-damper is solved implicitly for the step when its row is made (Catto's soft
// constraint: the impulse that the spring of the step's end position gives), and its row
// carries the rate that impulse reaches; the library's own constraint-force mixing is not used,
// as its iterations do not settle for springs soft against the bodies' inertia.
class JointRowsConstraint final : public btTypedConstraint
{
public:
    struct Row
    {
        // Jacobian parts: the linear one acts on B with +linear and on A with -linear.
        btVector3 linear = btVector3(0, 0, 0);
        btVector3 angularA = btVector3(0, 0, 0);
        btVector3 angularB = btVector3(0, 0, 0);
        float target = 0.0F;
        float lower = -SIMD_INFINITY;
        float upper = SIMD_INFINITY;
    };

    JointRowsConstraint(btRigidBody& a, btRigidBody& b) : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b) {}

    void getInfo1(btConstraintInfo1* info) override
    {
        info->m_numConstraintRows = static_cast<int>(m_Rows.size());
        info->nub = 6 - info->m_numConstraintRows;
    }

    void getInfo2(btConstraintInfo2* info) override
    {
        for (size_t r = 0; r < m_Rows.size(); ++r)
        {
            const Row& row = m_Rows[r];
            const int at = static_cast<int>(r) * info->rowskip;
            for (int k = 0; k < 3; ++k)
            {
                info->m_J1linearAxis[at + k] = -row.linear[k];
                info->m_J2linearAxis[at + k] = row.linear[k];
                info->m_J1angularAxis[at + k] = row.angularA[k];
                info->m_J2angularAxis[at + k] = row.angularB[k];
            }
            info->m_constraintError[at] = row.target;
            info->m_lowerLimit[at] = row.lower;
            info->m_upperLimit[at] = row.upper;
        }
    }

    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0.0F; }

    std::vector<Row> m_Rows;
};

namespace
{
// How much of a hard row's position error a step removes (the library's own default for joints).
constexpr float kHardRowErp = 0.2F;
// Below this (radians) a swing limit is a plane, not the axis of a cone.
constexpr float kSmallestConeLimit = 1e-3F;

// The two sides' relative angular motion about a world direction (B = side 0 turning positive).
JointRowsConstraint::Row AngularRow(const btVector3& axis)
{
    JointRowsConstraint::Row row;
    row.angularA = -axis;
    row.angularB = axis;
    return row;
}

// The relative motion of B's pivot from A's along a world direction.
JointRowsConstraint::Row LinearRow(const btVector3& direction, const btVector3& leverA, const btVector3& leverB)
{
    JointRowsConstraint::Row row;
    row.linear = direction;
    row.angularA = -leverA.cross(direction);
    row.angularB = leverB.cross(direction);
    return row;
}

// What the row's rate would be after the step without it (the forces and gravity of the step
// included), and how much one unit of impulse along it changes that rate.
struct RowResponse
{
    float rate = 0.0F;
    float inverseMass = 0.0F;
};

RowResponse ResponseOf(const JointRowsConstraint::Row& row, const btRigidBody& a, const btRigidBody& b, float dt)
{
    auto part = [&](const btRigidBody& body, const btVector3& linear, const btVector3& angular, RowResponse& out) {
        if (body.getInvMass() == 0.0F)
            return;
        const btVector3 v = body.getLinearVelocity() +
                            (body.getTotalForce() * body.getInvMass() + body.getGravity()) * dt;
        const btVector3 w = body.getAngularVelocity() + body.getInvInertiaTensorWorld() * body.getTotalTorque() * dt;
        out.rate += linear.dot(v) + angular.dot(w);
        out.inverseMass += body.getInvMass() * linear.length2() + angular.dot(body.getInvInertiaTensorWorld() * angular);
    };
    RowResponse response;
    part(a, -row.linear, row.angularA, response);
    part(b, row.linear, row.angularB, response);
    return response;
}

// The rate a spring-damper (stiffness k, damping c) brings the row to over the step from the
// position error (its target is `error` ahead) and toward the target rate; false when it has
// nothing to act with.
bool SpringRate(const RowResponse& response, float k, float c, float error, float targetRate, float dt,
                float& outRate)
{
    const float stiffness = dt * k + c;
    if (!(stiffness > 0.0F) || !(response.inverseMass > 0.0F))
        return false;
    const float softRate = (k * error + c * targetRate) / stiffness;
    const float softness = 1.0F / (dt * stiffness);
    outRate = response.rate + (softRate - response.rate) * response.inverseMass / (response.inverseMass + softness);
    return true;
}

// A limit passed by `excess` (> 0) along the row: with a spring it pushes back as a spring-damper,
// else as a hard stop that throws the motion back by the limit's restitution. It only pushes.
void MakeLimitRow(JointRowsConstraint::Row& row, const JointSoftLimit& limit, float excess, const RowResponse& response,
                  float dt)
{
    row.lower = -SIMD_INFINITY;
    row.upper = 0.0F;
    if (limit.spring > 0.0F && SpringRate(response, limit.spring, limit.damping, -excess, 0.0F, dt, row.target))
        return;
    row.target = std::min(-kHardRowErp * excess / dt, -limit.restitution * std::max(response.rate, 0.0F));
}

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
    return actor->m_MassFrameInverse * frame;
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

// The twist limit pair, low first, each with its own restitution, spring and damping.
std::pair<JointSoftLimit, JointSoftLimit> OrderedTwistLimits(const JointDesc& d)
{
    if (d.twistLimitLow.value <= d.twistLimitHigh.value)
        return {d.twistLimitLow, d.twistLimitHigh};
    return {d.twistLimitHigh, d.twistLimitLow};
}

bool HasSoftTwistLimit(const JointDesc& d)
{
    return d.twistMotion == kMotionLimited && (d.twistLimitLow.spring > 0.0F || d.twistLimitHigh.spring > 0.0F);
}

// Both swings limited and neither flat: the swing is one elliptical cone.
bool HasSwingCone(const JointDesc& d)
{
    return d.swing1Motion == kMotionLimited && d.swing2Motion == kMotionLimited &&
           std::fabs(d.swing1Limit.value) > kSmallestConeLimit && std::fabs(d.swing2Limit.value) > kSmallestConeLimit;
}

// A limited motion whose limit has a spring: the joint's own rows hold it, the library leaves
// the axis free.
bool IsSoftAxis(const JointDesc& d, int index)
{
    switch (index)
    {
    case 0:
        return d.xMotion == kMotionLimited && d.linearLimit.spring > 0.0F;
    case 1:
        return d.yMotion == kMotionLimited && d.linearLimit.spring > 0.0F;
    case 2:
        return d.zMotion == kMotionLimited && d.linearLimit.spring > 0.0F;
    case 3:
        return HasSoftTwistLimit(d);
    case 4:
        return d.swing1Motion == kMotionLimited && d.swing1Limit.spring > 0.0F;
    default:
        return d.swing2Motion == kMotionLimited && d.swing2Limit.spring > 0.0F;
    }
}

bool UsesSlerpDrive(const JointDesc& d)
{
    return (d.d6Flags & kD6SlerpDrive) != 0;
}

bool NeedsOwnRows(const JointDesc& d)
{
    if (d.type != kJointD6)
        return false;
    for (int index = 0; index < 6; ++index)
        if (IsSoftAxis(d, index))
            return true;
    return HasSwingCone(d) || (UsesSlerpDrive(d) && d.slerpDrive.driveType != 0);
}

void ConfigureD6(btGeneric6DofSpring2Constraint& c, const JointDesc& d)
{
    auto motion = [&](int index, int value) { return IsSoftAxis(d, index) ? kMotionFree : value; };
    float linear = std::fabs(d.linearLimit.value);
    SetMotion(c, 0, motion(0, d.xMotion), -linear, linear);
    SetMotion(c, 1, motion(1, d.yMotion), -linear, linear);
    SetMotion(c, 2, motion(2, d.zMotion), -linear, linear);
    auto [low, high] = OrderedTwistLimits(d);
    SetMotion(c, 3, motion(3, d.twistMotion), low.value, high.value);
    float swing1 = std::min(std::fabs(d.swing1Limit.value), kSwingLimitMax);
    float swing2 = std::fabs(d.swing2Limit.value);
    const bool cone = HasSwingCone(d);
    SetMotion(c, 4, cone ? kMotionFree : motion(4, d.swing1Motion), -swing1, swing1);
    SetMotion(c, 5, cone ? kMotionFree : motion(5, d.swing2Motion), -swing2, swing2);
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
    // The slerp drive is the joint's own rotation drive about the error axis: the library's
    // twist and swing drives stay off.
    const JointDrive none;
    bool slerp = UsesSlerpDrive(d);
    SetDrive(c, 3, slerp ? none : d.twistDrive, roll, d.driveAngularVelocity.x);
    SetDrive(c, 4, slerp ? none : d.swingDrive, pitch, d.driveAngularVelocity.y);
    SetDrive(c, 5, slerp ? none : d.swingDrive, yaw, d.driveAngularVelocity.z);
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
    RemoveConstraints();
}

void KitJoint::RemoveConstraints()
{
    if (m_Rows)
        m_Scene.m_World->removeConstraint(m_Rows.get());
    m_Rows.reset();
    if (m_Constraint)
        m_Scene.m_World->removeConstraint(m_Constraint.get());
    m_Constraint.reset();
}

bool KitJoint::Build()
{
    RemoveConstraints();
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
    if (NeedsOwnRows(m_Desc))
    {
        m_Rows = std::make_unique<JointRowsConstraint>(a, b);
        m_Scene.m_World->addConstraint(m_Rows.get(), true);
    }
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
    RemoveConstraints();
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

void KitJoint::PrepareStep(float dt)
{
    ApplySpringForces();
    if (!m_Constraint || m_Desc.type == kJointDistance)
        return;
    auto& c = static_cast<btGeneric6DofSpring2Constraint&>(*m_Constraint);
    if (m_Desc.type == kJointRevolute)
    {
        // A free-spinning motor only ever speeds the hinge up toward its target, never brakes it.
        if ((m_Desc.revoluteFlags & kRevoluteMotorEnabled) != 0 && m_Desc.motor.freeSpin)
        {
            const float target = m_Desc.motor.velocityTarget;
            const float velocity = GetVelocity();
            c.enableMotor(3, (target > 0.0F && velocity < target) || (target < 0.0F && velocity > target));
        }
        return;
    }
    if (!m_Rows)
        return;
    m_Rows->m_Rows.clear();
    c.calculateTransforms();
    const btRigidBody& a = LibraryBody(m_Desc, 1);
    const btRigidBody& b = LibraryBody(m_Desc, 0);
    const btTransform& frameA = c.getCalculatedTransformA();
    const btTransform& frameB = c.getCalculatedTransformB();
    auto limitRow = [&](JointRowsConstraint::Row row, const JointSoftLimit& limit, float excess) {
        MakeLimitRow(row, limit, excess, ResponseOf(row, a, b, dt), dt);
        m_Rows->m_Rows.push_back(row);
    };

    // Soft linear limits: each limited axis of A's frame, the pivot's offset within +-limit.
    const btVector3 leverA = frameA.getOrigin() - a.getCenterOfMassPosition();
    const btVector3 leverB = frameB.getOrigin() - b.getCenterOfMassPosition();
    const float linear = std::fabs(m_Desc.linearLimit.value);
    for (int i = 0; i < 3; ++i)
    {
        if (!IsSoftAxis(m_Desc, i))
            continue;
        const float offset = c.getRelativePivotPosition(i);
        const btVector3 direction = frameA.getBasis().getColumn(i);
        if (offset > linear)
            limitRow(LinearRow(direction, leverA, leverB), m_Desc.linearLimit, offset - linear);
        else if (offset < -linear)
            limitRow(LinearRow(-direction, leverA, leverB), m_Desc.linearLimit, -linear - offset);
    }

    // Soft angular limits on the library's own angles (which turn the other way round, so that
    // side 0 turning along an axis raises the joint's angle): the twist pair, and the swings
    // where they make no cone.
    const auto [low, high] = OrderedTwistLimits(m_Desc);
    const bool cone = HasSwingCone(m_Desc);
    for (int i = 3; i < 6; ++i)
    {
        if (!IsSoftAxis(m_Desc, i) || (cone && i > 3))
            continue;
        const float angle = -c.getAngle(i - 3);
        const btVector3 axis = c.getAxis(i - 3);
        const JointSoftLimit& swing = i == 4 ? m_Desc.swing1Limit : m_Desc.swing2Limit;
        const JointSoftLimit& upper = i == 3 ? high : swing;
        const JointSoftLimit& lower = i == 3 ? low : swing;
        const float upperValue = i == 3 ? high.value : std::fabs(swing.value);
        const float lowerValue = i == 3 ? low.value : -std::fabs(swing.value);
        if (angle > upperValue)
            limitRow(AngularRow(axis), upper, angle - upperValue);
        else if (angle < lowerValue)
            limitRow(AngularRow(-axis), lower, lowerValue - angle);
    }

    // The swing cone: B's twist axis seen from A's frame, as the rotation vector r = (0, ry, rz)
    // of the shortest turn from A's axis to it, stays inside (ry / s1)^2 + (rz / s2)^2 <= 1.
    if (cone)
    {
        const btVector3 d = frameA.getBasis().transpose() * frameB.getBasis().getColumn(0);
        const btVector3 turn(0.0F, -d.z(), d.y());
        const float sine = turn.length();
        const float s1 = std::fabs(m_Desc.swing1Limit.value);
        const float s2 = std::fabs(m_Desc.swing2Limit.value);
        if (sine > 1e-6F)
        {
            const btVector3 r = turn * (std::atan2(sine, d.x()) / sine);
            const float g = (r.y() * r.y()) / (s1 * s1) + (r.z() * r.z()) / (s2 * s2);
            if (g > 1.0F)
            {
                const btVector3 normal = btVector3(0.0F, r.y() / (s1 * s1), r.z() / (s2 * s2)).normalized();
                // The part of r past the ellipse, along the ray from the centre, on the normal.
                const float excess = (r * (1.0F - 1.0F / std::sqrt(g))).dot(normal);
                // Only a turn across B's axis moves it on the cone: the row's axis is the
                // normal's part across that axis, so B's spin about its own axis is left free.
                const btVector3 across = frameB.getBasis().getColumn(0);
                btVector3 axis = frameA.getBasis() * normal;
                axis -= across * across.dot(axis);
                if (axis.length2() > 1e-12F)
                    limitRow(AngularRow(axis.normalized()), m_Desc.swing1Limit, excess);
            }
        }
    }

    // The slerp drive: one spring about the axis of the turn from the current orientation to
    // the target, and its damper on all three axes. The target is taken the way round the
    // library's angles run, as the twist and swing drives' targets are.
    const JointDrive& drive = m_Desc.slerpDrive;
    if (UsesSlerpDrive(m_Desc) && drive.driveType != 0)
    {
        btQuaternion current;
        (frameA.getBasis().transpose() * frameB.getBasis()).getRotation(current);
        btQuaternion error = current.inverse() * ToBt(m_Desc.driveOrientation).inverse();
        if (error.w() < 0.0F)
            error = -error;
        const float angle = error.getAngle();
        btVector3 axis = angle > 1e-6F ? frameB.getBasis() * error.getAxis() : frameA.getBasis().getColumn(0);
        btVector3 second;
        btVector3 third;
        btPlaneSpace1(axis, second, third);
        const bool position = (drive.driveType & kDrivePosition) != 0;
        const bool velocity = (drive.driveType & kDriveVelocity) != 0;
        const btVector3 targetVelocity = frameA.getBasis() * -ToBt(m_Desc.driveAngularVelocity);
        const btVector3 axes[3] = {axis, second, third};
        const float impulseLimit = std::min(drive.forceLimit, kLargestForce) * dt;
        for (int k = 0; k < 3; ++k)
        {
            JointRowsConstraint::Row row = AngularRow(axes[k]);
            row.lower = -impulseLimit;
            row.upper = impulseLimit;
            const float rate = velocity ? targetVelocity.dot(axes[k]) : 0.0F;
            bool acts = true;
            if (!position)
                row.target = rate;
            else
                acts = SpringRate(ResponseOf(row, a, b, dt), k == 0 ? drive.spring : 0.0F, drive.damping,
                                  k == 0 ? angle : 0.0F, rate, dt, row.target);
            if (acts)
                m_Rows->m_Rows.push_back(row);
        }
    }
}

void KitJoint::Project()
{
    if (m_Desc.type != kJointD6 || m_Desc.projectionMode == 0 || !m_Constraint)
        return;
    btRigidBody& a = LibraryBody(m_Desc, 1);
    btRigidBody& b = LibraryBody(m_Desc, 0);
    // The joint's own body moves back onto the joint; the connected one only when the own body
    // cannot move.
    const bool moveB = b.getInvMass() > 0.0F;
    if (!moveB && !(a.getInvMass() > 0.0F))
        return;
    btRigidBody& moved = moveB ? b : a;
    auto& c = static_cast<btGeneric6DofSpring2Constraint&>(*m_Constraint);
    auto place = [&](const btTransform& frame) {
        const btTransform com = frame * (moveB ? c.getFrameOffsetB() : c.getFrameOffsetA()).inverse();
        moved.setWorldTransform(com);
        moved.setInterpolationWorldTransform(com);
        moved.activate();
        c.calculateTransforms();
    };
    c.calculateTransforms();

    if (m_Desc.projectionMode == 1)
    {
        // The nearest turn the motions allow: locked angles at 0, hard limits clamped (in the
        // library's own angles), free and soft ones as they are.
        const auto [low, high] = OrderedTwistLimits(m_Desc);
        const int motions[3] = {m_Desc.twistMotion, m_Desc.swing1Motion, m_Desc.swing2Motion};
        const float upper[3] = {-low.value, std::fabs(m_Desc.swing1Limit.value), std::fabs(m_Desc.swing2Limit.value)};
        const float lower[3] = {-high.value, -upper[1], -upper[2]};
        float allowed[3];
        for (int i = 0; i < 3; ++i)
        {
            const float angle = c.getAngle(i);
            allowed[i] = motions[i] == kMotionLocked                                  ? 0.0F
                         : motions[i] == kMotionLimited && !IsSoftAxis(m_Desc, i + 3) ? std::clamp(angle, lower[i], upper[i])
                                                                                     : angle;
        }
        const btQuaternion target = btQuaternion(btVector3(1, 0, 0), allowed[0]) *
                                    btQuaternion(btVector3(0, 1, 0), allowed[1]) *
                                    btQuaternion(btVector3(0, 0, 1), allowed[2]);
        btQuaternion current;
        (c.getCalculatedTransformA().getBasis().transpose() * c.getCalculatedTransformB().getBasis())
            .getRotation(current);
        if (current.angleShortestPath(target) > m_Desc.projectionAngle)
        {
            const btTransform frameA = c.getCalculatedTransformA();
            const btTransform frameB = c.getCalculatedTransformB();
            if (moveB)
                place(btTransform(frameA.getBasis() * btMatrix3x3(target), frameB.getOrigin()));
            else
                place(btTransform(frameB.getBasis() * btMatrix3x3(target.inverse()), frameA.getOrigin()));
        }
    }

    // The pivot's offset in A's frame: locked axes at 0, hard limits clamped.
    const int motions[3] = {m_Desc.xMotion, m_Desc.yMotion, m_Desc.zMotion};
    const float linear = std::fabs(m_Desc.linearLimit.value);
    btVector3 offset;
    btVector3 allowed;
    for (int i = 0; i < 3; ++i)
    {
        offset[i] = c.getRelativePivotPosition(i);
        allowed[i] = motions[i] == kMotionLocked                              ? 0.0F
                     : motions[i] == kMotionLimited && !IsSoftAxis(m_Desc, i) ? std::clamp(offset[i], -linear, linear)
                                                                             : offset[i];
    }
    if ((offset - allowed).length() <= m_Desc.projectionDistance)
        return;
    const btVector3 shift = c.getCalculatedTransformA().getBasis() * (allowed - offset);
    btTransform frame = moveB ? c.getCalculatedTransformB() : c.getCalculatedTransformA();
    frame.setOrigin(frame.getOrigin() + (moveB ? shift : -shift));
    place(frame);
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
    RemoveConstraints();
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
