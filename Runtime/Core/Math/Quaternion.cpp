/*
 * Builds, interpolates and converts rotation quaternions. Conversions go through matrices: Euler
 * angles are extracted from the 3x3 form, and look and from-to rotations are built as a 3x3 and
 * turned back by MatrixToQuaternion. Normalize closes that path and the near-parallel branch of
 * Slerp, so degenerate lengths end as the identity.
 */
#include "Runtime/Core/Math/Quaternion.h"

#include <cmath>

Quaternionf Normalize(const Quaternionf& q)
{
    float length = Magnitude(q);
    // The negated comparison catches NaN as well as zero.
    if (!(length > 0.0F) || !std::isfinite(length))
        return Quaternionf::identity();
    return q / length;
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float radians)
{
    float half = radians * 0.5F;
    float s = std::sin(half);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    // v + 2 w (u x v) + 2 u x (u x v), u the vector part.
    Vector3f u(q.x, q.y, q.z);
    // For 90 degrees about z and v = (1, 0, 0), t is (0, 1.414, 0); the w term adds (0, 1, 0) and
    // the last cross product (-1, 0, 0), giving (0, 1, 0).
    Vector3f t = 2.0F * Cross(u, v);
    return v + q.w * t + Cross(u, t);
}

// Compares components, so q and -q differ although they are the same rotation.
bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon)
{
    return SqrMagnitude(a - b) <= epsilon * epsilon;
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float d = Dot(a, b);
    Quaternionf other = b;
    // q and -q are the same rotation, so negating b selects the shorter arc. At t = 1 the result
    // may therefore be -b.
    if (d < 0.0F)
    {
        d = -d;
        other = -b;
    }
    // Below 0.95 the sine is at least about 0.31, so the division is well conditioned.
    if (d < 0.95F)
    {
        float angle = std::acos(d);
        float sine = std::sin(angle);
        return (a * std::sin((1.0F - t) * angle) + other * std::sin(t * angle)) / sine;
    }
    // Normalize turns the one case that reaches zero length (t far outside [0, 1]
    // between non-unit inputs) into the identity.
    return Normalize(a + t * (other - a));
}

Quaternionf EulerToQuaternion(const Vector3f& angles)
{
    float hx = angles.x * 0.5F;
    float hy = angles.y * 0.5F;
    float hz = angles.z * 0.5F;
    Quaternionf qx(std::sin(hx), 0.0F, 0.0F, std::cos(hx));
    Quaternionf qy(0.0F, std::sin(hy), 0.0F, std::cos(hy));
    Quaternionf qz(0.0F, 0.0F, std::sin(hz), std::cos(hz));
    return (qy * qx) * qz;
}

bool QuaternionToEuler(const Quaternionf& q, Vector3f& angles)
{
    return MatrixToEuler(QuaternionToMatrix3x3(q), angles);
}

Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q)
{
    return Matrix3x3f::FromMatrix4x4(QuaternionToMatrix4x4(q));
}

Matrix4x4f QuaternionToMatrix4x4(const Quaternionf& q)
{
    Matrix4x4f m;
    m.SetTR(Vector3f::zero, q);
    return m;
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // For a rotation the trace is 4w^2 - 1, so r is 2w and s is 1 / (4w). The identity has trace
    // 3, r = 2 and w = 1.
    if (trace > 0.0F)
    {
        float r = std::sqrt(trace + 1.0F);
        q.w = r * 0.5F;
        float s = 0.5F / r;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        static const int kNext[3] = {1, 2, 0};
        // Dividing by the largest component avoids a tiny divisor when w is near 0. A half turn
        // about x has diagonal (1, -1, -1): i = 0, r = 2, x = 1 and w = 0.
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        int j = kNext[i];
        int k = kNext[j];
        // With i the largest diagonal element and a trace of at most 0, the radicand is at least 1.
        float r = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0F);
        q[i] = r * 0.5F;
        float s = 0.5F / r;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    return Normalize(q);
}

Quaternionf Matrix4x4ToQuaternion(const Matrix4x4f& m)
{
    return MatrixToQuaternion(Matrix3x3f::FromMatrix4x4(m));
}

bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(view, up, m))
        return false;
    q = MatrixToQuaternion(m);
    return true;
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    float fromLength = Magnitude(from);
    float toLength = Magnitude(to);
    // Checked before the divisions that give SetFromToRotation unit vectors.
    if (fromLength < 0.00001F || toLength < 0.00001F)
        return Quaternionf::identity();
    Matrix3x3f m;
    m.SetFromToRotation(from / fromLength, to / toLength);
    return MatrixToQuaternion(m);
}
