/*
 * Pairs a centre with a radius; the radius is zero by default.
 */
#pragma once

#include "Runtime/Core/Math/Vector3.h"

struct Sphere
{
    Vector3f m_Center;
    float m_Radius = 0.0F;

    constexpr Sphere() = default;
    constexpr Sphere(const Vector3f& center, float radius) : m_Center(center), m_Radius(radius) {}
};
