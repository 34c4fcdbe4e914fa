#pragma once

// Shared by the joint sources: unit conversions into the kit's records and class registration.

#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/Joint.h"

#include <utility>

namespace Vorta
{
namespace JointSupport
{
constexpr float kPi = 3.14159265358979F;
// Axes shorter than this (squared) count as none.
constexpr float kShortestAxis = 0.00001F;

inline float ToRadians(float degrees)
{
    return degrees / 360.0F * 2.0F * kPi;
}

inline float ToDegrees(float radians)
{
    return radians * 0.5F / kPi * 360.0F;
}

// The kit's soft limit; angular limits are in degrees here and in radians there.
inline PhysicsKit::JointSoftLimit ToKitLimit(const SoftJointLimit& limit, bool angular)
{
    PhysicsKit::JointSoftLimit kit;
    kit.value = angular ? ToRadians(limit.limit) : limit.limit;
    kit.restitution = limit.bounciness;
    kit.spring = limit.spring;
    kit.damping = limit.damper;
    return kit;
}

// The twist pair, the lower below the upper: the two limits change places whole.
inline void SetTwistLimits(PhysicsKit::JointDesc& desc, const SoftJointLimit& low, const SoftJointLimit& high)
{
    desc.twistLimitLow = ToKitLimit(low, true);
    desc.twistLimitHigh = ToKitLimit(high, true);
    if (desc.twistLimitLow.value > desc.twistLimitHigh.value)
        std::swap(desc.twistLimitLow, desc.twistLimitHigh);
}

inline PhysicsKit::JointDrive ToKitDrive(const JointDrive& drive)
{
    PhysicsKit::JointDrive kit;
    kit.driveType = drive.mode;
    kit.spring = drive.positionSpring;
    kit.damping = drive.positionDamper;
    kit.forceLimit = drive.maximumForce;
    return kit;
}

template <typename T>
void RegisterJointClass(const char* name)
{
    if (Object::FindClassInfo(Joint::kClassID) == nullptr)
        Joint::RegisterClass();
    Object::RegisterClassType(T::kClassID, Joint::kClassID, name, sizeof(T), ProduceObject<T>, false);
    ::RegisterTransferFunctions<T>();
}
} // namespace JointSupport
} // namespace Vorta
