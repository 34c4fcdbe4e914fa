/*
 * Tests draw inputs from CaseGenerator, run an engine function, feed the same inputs through ToGlm
 * to get a reference, and hand both to a comparison that returns a gtest AssertionResult. The
 * matrix, vector and rotation comparisons funnel into ElementsNear, which walks two raw arrays in
 * storage order, so both sides must share one layout. Draws advance a single random engine, so
 * adding or reordering a draw changes the later cases of that test.
 */
#pragma once

// Conversions between the engine's math records and GLM, the independent reference the
// math tests compare against, plus the fixed-seed case generator they share.

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace mathtest
{
// GLM is column-major with m[column][row], the same storage as Matrix4x4f.
inline glm::mat4 ToGlm(const Matrix4x4f& m)
{
    return glm::make_mat4(m.m_Data);
}
inline glm::dmat4 ToGlmDouble(const Matrix4x4f& m)
{
    // Widening float to double is exact, so a double reference starts from the very values the
    // engine saw.
    return glm::dmat4(ToGlm(m));
}
inline glm::mat3 ToGlm(const Matrix3x3f& m)
{
    return glm::make_mat3(m.m_Data);
}
inline glm::vec3 ToGlm(const Vector3f& v)
{
    return glm::vec3(v.x, v.y, v.z);
}
// glm::quat's constructor takes w first.
inline glm::quat ToGlm(const Quaternionf& q)
{
    return glm::quat(q.w, q.x, q.y, q.z);
}
inline Matrix4x4f FromGlm(const glm::mat4& m)
{
    return Matrix4x4f(glm::value_ptr(m));
}
inline Matrix3x3f FromGlm(const glm::mat3& m)
{
    Matrix3x3f result;
    std::memcpy(result.m_Data, glm::value_ptr(m), sizeof(result.m_Data));
    return result;
}
inline Vector3f FromGlm(const glm::vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
inline Quaternionf FromGlm(const glm::quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// Element-wise, with the tolerance scaled by the element's size where it exceeds 1.
template <typename Expected>
::testing::AssertionResult ElementsNear(const float* actual, const Expected* expected, int count, double tolerance)
{
    for (int i = 0; i < count; ++i)
    {
        double e = static_cast<double>(expected[i]);
        // With tolerance 1e-5, an expected 0.2 may be off by 1e-5 and an expected 200 by 2e-3.
        double scale = std::fmax(1.0, std::fabs(e));
        // Written as a negated <= so that a NaN on either side, for which the comparison is false,
        // counts as a failure. A tolerance of 0 demands equality.
        if (!(std::fabs(static_cast<double>(actual[i]) - e) <= tolerance * scale))
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual[i] << ", expected " << e << " (tolerance " << tolerance
                   << ")";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatrixNear(const Matrix4x4f& actual, const glm::mat4& expected, double tolerance)
{
    return ElementsNear(actual.m_Data, glm::value_ptr(expected), 16, tolerance);
}
inline ::testing::AssertionResult MatrixNear(const Matrix4x4f& actual, const glm::dmat4& expected, double tolerance)
{
    return ElementsNear(actual.m_Data, glm::value_ptr(expected), 16, tolerance);
}
inline ::testing::AssertionResult MatrixNear(const Matrix3x3f& actual, const glm::mat3& expected, double tolerance)
{
    return ElementsNear(actual.m_Data, glm::value_ptr(expected), 9, tolerance);
}
inline ::testing::AssertionResult VectorNear(const Vector3f& actual, const glm::vec3& expected, double tolerance)
{
    return ElementsNear(actual.GetPtr(), glm::value_ptr(expected), 3, tolerance);
}
// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const Quaternionf& actual, const glm::quat& expected, double tolerance)
{
    // A negative dot product means the two lie on opposite halves of the sphere: (0, 0, 0, -1)
    // against (0, 0, 0, 1) gives -1, and the expected value is negated before comparing.
    float sign = glm::dot(ToGlm(actual), expected) < 0.0F ? -1.0F : 1.0F;
    glm::quat flipped = expected * sign;
    // Copied by name into x, y, z, w order, since the memory order of glm::quat depends on how GLM
    // is configured.
    float e[4] = {flipped.x, flipped.y, flipped.z, flipped.w};
    return ElementsNear(actual.GetPtr(), e, 4, tolerance);
}

// Fixed seed: every run sees the same table of cases.
class CaseGenerator
{
public:
    explicit CaseGenerator(unsigned seed = 20240611U) : m_Engine(seed) {}

    // The distribution is built anew for each call, so the engine is the only state carried
    // between draws.
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_Engine); }
    Vector3f Vector(float low, float high) { return Vector3f(Uniform(low, high), Uniform(low, high), Uniform(low, high)); }
    Vector3f UnitVector()
    {
        for (;;)
        {
            Vector3f v = Vector(-1.0F, 1.0F);
            float length = Magnitude(v);
            // Points outside the unit ball are redrawn so that directions spread evenly instead of
            // bunching towards the cube's corners; very short ones are redrawn so the division
            // does not magnify rounding.
            if (length > 0.1F && length <= 1.0F)
                return v / length;
        }
    }
    Quaternionf UnitQuaternion()
    {
        for (;;)
        {
            Quaternionf q(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
            float length = Magnitude(q);
            // The same rejection in four dimensions gives evenly spread rotations. The ball fills
            // about 31% of the cube, so a result takes three or four attempts on average.
            if (length > 0.1F && length <= 1.0F)
                return q / length;
        }
    }
    Matrix4x4f GeneralMatrix(float low, float high)
    {
        Matrix4x4f m;
        for (float& element : m.m_Data)
            element = Uniform(low, high);
        return m;
    }
    // Rotation, translation and a scale in [0.5, 2] per axis: condition number at most 4.
    Matrix4x4f WellConditionedAffine()
    {
        Matrix4x4f m;
        m.SetTRS(Vector(-10.0F, 10.0F), UnitQuaternion(), Vector(0.5F, 2.0F));
        return m;
    }

private:
    std::mt19937 m_Engine;
};

constexpr int kGeneratedCases = 200;
constexpr float kPI = 3.14159265358979323846F;
} // namespace mathtest
