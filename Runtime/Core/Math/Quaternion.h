#pragma once

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cmath>

// Rotation quaternion (x, y, z, w), w the scalar part; the identity is (0, 0, 0, 1).
// Rotations are unit length; nothing enforces it except Normalize and the functions
// that say they normalise.
struct Quaternionf
{
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    float w = 1.0F;

    constexpr Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    constexpr bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    constexpr bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    static constexpr Quaternionf identity() { return Quaternionf(0.0F, 0.0F, 0.0F, 1.0F); }
};

constexpr Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
constexpr Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
constexpr Quaternionf operator-(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, -q.w); }
constexpr Quaternionf operator*(const Quaternionf& q, float s) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
constexpr Quaternionf operator*(float s, const Quaternionf& q) { return q * s; }
constexpr Quaternionf operator/(const Quaternionf& q, float s) { return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s); }

// Hamilton product: a * b rotates by b first, then by a.
constexpr Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

constexpr float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
constexpr float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(Dot(q, q)); }
constexpr Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
// The inverse of a unit rotation.
constexpr Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q); }

// A zero (or non-finite) quaternion normalises to the identity, not to NaN.
Quaternionf Normalize(const Quaternionf& q);

// Rotation of radians about a unit axis.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float radians);

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);

bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = 0.00001F);

// Spherical interpolation the shorter way round; near-parallel inputs (cosine >= 0.95)
// are interpolated linearly and normalised. t is not clamped.
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);

// Euler angles in radians, the rotation qy * qx * qz (z first, then x, then y).
Quaternionf EulerToQuaternion(const Vector3f& angles);
// Angles in [0, 2 pi); false at the gimbal pole (see MatrixToEuler).
bool QuaternionToEuler(const Quaternionf& q, Vector3f& angles);

Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q);
Matrix4x4f QuaternionToMatrix4x4(const Quaternionf& q);
// The rotation part of m as a unit quaternion.
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
Quaternionf Matrix4x4ToQuaternion(const Matrix4x4f& m);

// False, q untouched, when LookRotationToMatrix fails.
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& q);
// The identity when either vector is shorter than 0.00001.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);
