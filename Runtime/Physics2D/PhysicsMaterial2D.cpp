/*
 * Holds the friction and bounciness of a 2-D surface and passes both the setters and the
 * consistency check through one limiter, so values set from code and values read from data obey
 * the same ranges.
 */
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
float Limit(float value, float maximum)
{
    // Every comparison with NaN is false, so the clamp would let it through; it has to be caught
    // first. Infinity needs no such case: it clamps to the maximum.
    return std::isnan(value) ? 0.0F : std::clamp(value, 0.0F, maximum);
}
} // namespace

void PhysicsMaterial2D::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "PhysicsMaterial2D", sizeof(PhysicsMaterial2D),
                              ProduceObject<PhysicsMaterial2D>, false);
    ::RegisterTransferFunctions<PhysicsMaterial2D>();
}

void PhysicsMaterial2D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void PhysicsMaterial2D::Reset()
{
    NamedObject::Reset();
    m_Friction = 0.4F;
    m_Bounciness = 0.0F;
}

void PhysicsMaterial2D::CheckConsistency()
{
    NamedObject::CheckConsistency();
    m_Friction = Limit(m_Friction, kMaximumFriction);
    m_Bounciness = Limit(m_Bounciness, 1.0F);
}

void PhysicsMaterial2D::SetFriction(float friction)
{
    m_Friction = Limit(friction, kMaximumFriction);
}

void PhysicsMaterial2D::SetBounciness(float bounciness)
{
    m_Bounciness = Limit(bounciness, 1.0F);
}
