#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>

class Matrix3x3f;
struct Quaternionf;

enum ScaleKind
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
};

// Column-major 4x4: element (row r, column c) is m_Data[4c + r]. Columns 0 to 2 are the
// transformed axes and column 3 the translation; points are columns, p' = M p.
// A default-constructed matrix is the identity.
class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() { SetIdentity(); }
    // Elements in column-major order, as stored.
    explicit Matrix4x4f(const float data[16]);

    static Matrix4x4f FromMatrix3x3(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    float Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data + 0); }
    Vector3f GetAxisY() const { return Vector3f(m_Data + 4); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data + 8); }
    Vector3f GetPosition() const { return Vector3f(m_Data + 12); }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetScale(const Vector3f& scale);
    Matrix4x4f& SetTranslate(const Vector3f& translation);
    // Rows 0 to 2 become x, y and z; no translation.
    Matrix4x4f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Columns x, y, z and position.
    Matrix4x4f& SetPositionAndBasis(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z);

    // this = this x scale(v), this = this x translate(t).
    Matrix4x4f& Scale(const Vector3f& scale);
    Matrix4x4f& Translate(const Vector3f& translation);

    Matrix4x4f& SetTR(const Vector3f& translation, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& translation, const Quaternionf& rotation, const Vector3f& scale);
    // The inverse of SetTR(translation, rotation) for a unit rotation.
    Matrix4x4f& SetInverseOfTR(const Vector3f& translation, const Quaternionf& rotation);

    // OpenGL-style projections looking down -z into clip space [-1, 1]. Degenerate
    // parameters (a zero field of view, aspect or depth range, an empty ortho box)
    // give the identity and an error instead of infinities.
    Matrix4x4f& SetPerspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveFromCotangent(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    Matrix4x4f& Transpose();
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& other);

    double GetDeterminant() const;
    // Strict: every element differs from the identity's by less than threshold.
    bool IsIdentity(float threshold = 0.00001F) const;

    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
            m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
            m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
            m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z, m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
};

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b);

// Affine product: rows 0 to 2 of a x b, b's last row taken as (0, 0, 0, 1); out's last
// row is (0, 0, 0, 1). out may be a or b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

bool MatricesNearlyEqual(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);

// uniformScale is 1 unless the result is kUniformScaleTransform.
ScaleKind ComputeScaleKind(const Matrix4x4f& m, float& uniformScale, float epsilon);

// General inverse. False, with every element of out 0, when m is singular (or the
// inverse does not fit in a float). out may be m.
bool InvertMatrixByElimination(const Matrix4x4f& m, Matrix4x4f& out);
// Inverse of an affine matrix (the bottom row is not read). False with out all zero
// when the upper 3x3 is singular. out may be m.
bool InvertAffineMatrix(const Matrix4x4f& m, Matrix4x4f& out);

// out[i] = upper-left 3x3 of m times in[i]. Strides are in bytes.
void TransformDirections3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count);
void TransformDirections3x3(
    const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count);
// out[i] = m times (in[i], 1); the bottom row is not read.
void TransformPointsAffine(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count);
void TransformPointsAffine(
    const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count);
