/*
 * Builds, combines and inverts 3x3 matrices, and converts rotations to Euler angles or from an
 * axis and angle, a pair of directions, or a view and up vector. The setters that return the
 * matrix can be chained. Inversion is done by widening to a Matrix4x4f, eliminating there and
 * narrowing the result.
 */
#include "Runtime/Core/Math/Matrix3x3.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cmath>
#include <utility>

namespace
{
constexpr float kPI = 3.14159265358979323846F;
constexpr float kTwoPI = 2.0F * kPI;
// Angles within this of the ends of [0, 2 pi) are left where they are, so that a
// rounding error does not turn 0 into 2 pi.
constexpr float kAngleWrapTolerance = 0.0001F;
// 2 pi less the tolerance: 6.2831853 - 0.0001.
constexpr float kAngleWrapUpper = 6.2830853F;

// Shifts by one turn at most, which is enough for the asin and atan2 results passed in. -pi / 2
// becomes 3 pi / 2, while -0.00005 comes back unchanged.
float WrapAngle(float angle)
{
    if (angle < -kAngleWrapTolerance)
        return angle + kTwoPI;
    if (angle > kAngleWrapUpper)
        return angle - kTwoPI;
    return angle;
}
} // namespace

Matrix3x3f::Matrix3x3f(
    float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
{
    Get(0, 0) = m00;
    Get(0, 1) = m01;
    Get(0, 2) = m02;
    Get(1, 0) = m10;
    Get(1, 1) = m11;
    Get(1, 2) = m12;
    Get(2, 0) = m20;
    Get(2, 1) = m21;
    Get(2, 2) = m22;
}

Matrix3x3f Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    Matrix3x3f result;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            result.Get(row, column) = m.Get(row, column);
    return result;
}

void Matrix3x3f::SetColumn(int column, const Vector3f& v)
{
    m_Data[column * 3 + 0] = v.x;
    m_Data[column * 3 + 1] = v.y;
    m_Data[column * 3 + 2] = v.z;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[4] = m_Data[8] = 1.0F;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& element : m_Data)
        element = 0.0F;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    for (int column = 0; column < 3; ++column)
    {
        Get(0, column) = x[column];
        Get(1, column) = y[column];
        Get(2, column) = z[column];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& scale)
{
    SetZero();
    m_Data[0] = scale.x;
    m_Data[4] = scale.y;
    m_Data[8] = scale.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    // Each pair is swapped once; running over all nine positions would swap every pair back.
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f widened = Matrix4x4f::FromMatrix3x3(*this);
    // Source and destination are the same object, so this relies on the elimination accepting
    // that. The result is copied back on failure too, and the original elements are lost.
    bool invertible = InvertMatrixByElimination(widened, widened);
    *this = FromMatrix4x4(widened);
    return invertible;
}

bool Matrix3x3f::InvertTranspose()
{
    // The transpose needs no check of the result, since a failed inversion leaves all zeros. A
    // scale of (2, 1, 1) becomes (0.5, 1, 1).
    bool invertible = Invert();
    Transpose();
    return invertible;
}

// The product is complete before it is assigned, so other may be this same matrix. On column
// vectors, other acts first.
Matrix3x3f& Matrix3x3f::MultiplyInPlace(const Matrix3x3f& other)
{
    *this = *this * other;
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f result;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            result.Get(row, column) =
                a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) + a.Get(row, 2) * b.Get(2, column);
    return result;
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float radians)
{
    float s = std::sin(radians);
    float c = std::cos(radians);
    float k = 1.0F - c;
    float x = axis.x;
    float y = axis.y;
    float z = axis.z;

    // Sums cos * I, (1 - cos) times the axis's outer product, and sin times its cross-product
    // matrix. A quarter turn about z gives element (1, 0) = 1 and (0, 1) = -1, taking x to y.
    Get(0, 0) = c + k * x * x;
    Get(1, 0) = k * x * y + z * s;
    Get(2, 0) = k * x * z - y * s;
    Get(0, 1) = k * x * y - z * s;
    Get(1, 1) = c + k * y * y;
    Get(2, 1) = k * y * z + x * s;
    Get(0, 2) = k * x * z + y * s;
    Get(1, 2) = k * y * z - x * s;
    Get(2, 2) = c + k * z * z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    float e = Dot(from, to);
    if (e > 0.999999F)
        return SetIdentity();

    if (e < -0.999999F)
    {
        // Opposite vectors: a half turn about any axis perpendicular to from.
        Vector3f a = Cross(from, Vector3f::xAxis);
        // The cross product with the x axis has squared length y * y + z * z, so it vanishes when
        // from lies along x; the y axis then serves instead.
        if (from.y * from.y + from.z * from.z < 0.000001F)
            a = Cross(from, Vector3f::yAxis);
        a = Normalize(a);
        Vector3f w = Cross(a, from);
        // Keeps w and negates both from and a, a half turn about w. For from = (1, 0, 0), a is z
        // and w is y, giving the diagonal (-1, 1, -1).
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                Get(row, column) = w[row] * w[column] - from[row] * from[column] - a[row] * a[column];
        return *this;
    }

    Vector3f v = Cross(from, to);
    float lengthSquared = Dot(v, v);
    // Only vectors that are not unit length get here with a zero cross product.
    if (lengthSquared == 0.0F)
        return SetIdentity();
    // For unit vectors this equals 1 / (1 + e), because the squared cross product is 1 - e * e.
    // From x to y, e = 0, v = (0, 0, 1) and h = 1.
    float h = (1.0F - e) / lengthSquared;
    float hvx = h * v.x;
    float hvz = h * v.z;
    float hvxy = hvx * v.y;
    float hvxz = hvx * v.z;
    float hvyz = hvz * v.y;

    Get(0, 0) = e + hvx * v.x;
    Get(1, 1) = e + h * v.y * v.y;
    Get(2, 2) = e + hvz * v.z;
    Get(1, 0) = hvxy + v.z;
    Get(0, 1) = hvxy - v.z;
    Get(2, 0) = hvxz - v.y;
    Get(0, 2) = hvxz + v.y;
    Get(2, 1) = hvyz + v.x;
    Get(1, 2) = hvyz - v.x;
    return *this;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& angles)
{
    // In Ry Rx Rz this element is -sin(x), untouched by y and z.
    float s = m.Get(1, 2);
    bool regular = true;
    if (s < 0.999F && s > -0.999F)
    {
        angles.x = std::asin(-s);
        angles.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        angles.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
    }
    else if (s <= -0.999F)
    {
        // At the pole y and z turn about one axis, so only y - z can be recovered here, and y + z
        // in the branch below; y takes it all. x snaps to a quarter turn although asin(0.999) is
        // about 87.4 degrees.
        angles.x = kPI * 0.5F;
        angles.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
        angles.z = 0.0F;
        regular = false;
    }
    else
    {
        angles.x = kPI * 1.5F;
        angles.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
        angles.z = 0.0F;
        regular = false;
    }

    angles.x = WrapAngle(angles.x);
    angles.y = WrapAngle(angles.y);
    angles.z = WrapAngle(angles.z);
    return regular;
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& m)
{
    float viewLength = Magnitude(view);
    if (viewLength < 0.00001F)
    {
        m.SetIdentity();
        return false;
    }
    Vector3f z = view / viewLength;

    // up need be neither unit length nor perpendicular to view, but a zero or parallel one leaves
    // no x axis.
    Vector3f x = Cross(up, z);
    float xLength = Magnitude(x);
    if (xLength < 0.00001F)
    {
        m.SetIdentity();
        return false;
    }
    x /= xLength;

    Vector3f y = Cross(z, x);
    // y is not normalised, so its length checks the basis. The negated comparison also stops NaN
    // input, which passes both length checks above.
    if (!(std::fabs(SqrMagnitude(y) - 1.0F) < 0.000001F))
        return false;

    m.SetColumn(0, x);
    m.SetColumn(1, y);
    m.SetColumn(2, z);
    return true;
}
