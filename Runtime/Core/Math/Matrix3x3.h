#pragma once

#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;

// Column-major 3x3: element (row r, column c) is m_Data[3c + r]; vectors are columns.
// A default-constructed matrix is the identity.
class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() { SetIdentity(); }
    // Elements in reading order: row 0 first.
    Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);

    static Matrix3x3f FromMatrix4x4(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    float Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int column) const { return Vector3f(m_Data + column * 3); }
    void SetColumn(int column, const Vector3f& v);

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // Rows become x, y and z: for an orthonormal basis, the inverse of the matrix with those columns.
    Matrix3x3f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix3x3f& SetScale(const Vector3f& scale);
    Matrix3x3f& Transpose();

    // False, and every element 0, when the matrix is singular.
    bool Invert();
    bool InvertTranspose();

    Matrix3x3f& MultiplyInPlace(const Matrix3x3f& other);

    // The axis must be unit length; the rotation is right-handed about it.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float radians);
    // Both vectors unit length.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
            m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z, m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
            m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z, m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
    }
};

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);

// Euler angles are radians about x, y and z, the rotation being Ry(y) Rx(x) Rz(z):
// z is applied first, then x, then y. Angles come back in [0, 2 pi). False when the
// rotation is at the gimbal pole (|m(1,2)| >= 0.999), where z is fixed at 0.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& angles);

// Columns (up x view, view x (up x view), view), all normalised. False with the
// identity when view or up x view is nearly zero; false with m unchanged when the
// result would not be orthonormal.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& m);
