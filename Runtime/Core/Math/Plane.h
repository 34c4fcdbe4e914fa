#pragma once

#include "Runtime/Core/Math/Vector3.h"

// The points p with Dot(normal, p) + distance = 0. Positive signed distances lie in
// front of the plane (the kept side of a culling plane), negative ones behind it.
struct Plane
{
    Vector3f m_Normal;
    float m_Distance = 0.0F;

    constexpr Plane() = default;
    constexpr Plane(const Vector3f& normal, float distance) : m_Normal(normal), m_Distance(distance) {}

    const Vector3f& GetNormal() const { return m_Normal; }
    float GetDistance() const { return m_Distance; }
    constexpr float GetDistanceToPoint(const Vector3f& p) const { return Dot(m_Normal, p) + m_Distance; }
};
