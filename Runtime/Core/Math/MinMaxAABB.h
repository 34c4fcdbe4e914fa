#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"

#include <limits>

// A box by its corners. The default box is empty (min +inf, max -inf) so that the first point
// or box it is grown by becomes it.
struct MinMaxAABB
{
    Vector3f m_Min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity()};
    Vector3f m_Max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity()};

    MinMaxAABB() = default;
    MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    bool IsEmpty() const { return m_Min.x > m_Max.x || m_Min.y > m_Max.y || m_Min.z > m_Max.z; }
    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }
    // Grows every side by the amount (an empty box stays empty).
    void Expand(float amount)
    {
        const Vector3f grow(amount, amount, amount);
        m_Min = m_Min - grow;
        m_Max = m_Max + grow;
    }
    AABB ToAABB() const { return AABB((m_Min + m_Max) * 0.5F, (m_Max - m_Min) * 0.5F); }
};
