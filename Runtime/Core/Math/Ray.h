#pragma once

#include "Runtime/Core/Math/Vector3.h"

// Distances along a ray are in units of its direction's length; the direction need not
// be normalised.
struct Ray
{
    Vector3f m_Origin;
    Vector3f m_Direction;

    constexpr Ray() = default;
    constexpr Ray(const Vector3f& origin, const Vector3f& direction) : m_Origin(origin), m_Direction(direction) {}

    constexpr Vector3f GetPoint(float t) const { return m_Origin + m_Direction * t; }
};
