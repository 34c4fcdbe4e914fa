// VORTA_OWN_UNIT: its kPI is defined by other sources of this library too.
#include "Runtime/Core/Math/Matrix4x4.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/VertexTransformKernels.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr float kPI = 3.14159265358979323846F;

// The rotation of q into the upper 3x3 of m; the rest of m is left alone.
void SetRotationPart(Matrix4x4f& m, const Quaternionf& q)
{
    // q must have unit length for this to be a pure rotation. For 90 degrees about z, q = (0, 0,
    // 0.7071, 0.7071): element (0, 0) is 1 - 2 * 0.5 = 0 and (1, 0) is 2 * 0.5 = 1, so the x axis
    // lands on y.
    float x = q.x;
    float y = q.y;
    float z = q.z;
    float w = q.w;
    m.Get(0, 0) = 1.0F - 2.0F * (y * y + z * z);
    m.Get(1, 0) = 2.0F * (x * y + w * z);
    m.Get(2, 0) = 2.0F * (x * z - w * y);
    m.Get(0, 1) = 2.0F * (x * y - w * z);
    m.Get(1, 1) = 1.0F - 2.0F * (x * x + z * z);
    m.Get(2, 1) = 2.0F * (y * z + w * x);
    m.Get(0, 2) = 2.0F * (x * z + w * y);
    m.Get(1, 2) = 2.0F * (y * z - w * x);
    m.Get(2, 2) = 1.0F - 2.0F * (x * x + y * y);
}

// Setters that write rows 0 to 2 themselves need this as well, or row 3 would keep its old values.
void SetBottomRow(Matrix4x4f& m)
{
    m.Get(3, 0) = 0.0F;
    m.Get(3, 1) = 0.0F;
    m.Get(3, 2) = 0.0F;
    m.Get(3, 3) = 1.0F;
}

// Leaves (3, 3) alone, so callers pair it with SetIdentity or SetBottomRow.
void SetColumn3(Matrix4x4f& m, const Vector3f& v)
{
    m.Get(0, 3) = v.x;
    m.Get(1, 3) = v.y;
    m.Get(2, 3) = v.z;
}

// The arguments are the nine elements row by row, expanded along the first row.
double Determinant3x3(double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}
} // namespace

// The parameter is a plain pointer despite its [16]: the length is not checked, and 16 floats must
// be readable.
Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::copy(data, data + 16, m_Data);
}

Matrix4x4f Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    Matrix4x4f result;
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            result.Get(row, column) = m.Get(row, column);
        result.Get(3, column) = 0.0F;
        // column serves as a row index here, so the one loop clears both the bottom row and the
        // translation.
        result.Get(column, 3) = 0.0F;
    }
    result.Get(3, 3) = 1.0F;
    return result;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    SetZero();
    // Element (i, i) sits at 4i + i = 5i, hence 0, 5, 10 and 15.
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    std::fill(m_Data, m_Data + 16, 0.0F);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    SetIdentity();
    m_Data[0] = scale.x;
    m_Data[5] = scale.y;
    m_Data[10] = scale.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& translation)
{
    SetIdentity();
    SetColumn3(*this, translation);
    return *this;
}

// With the axes as rows, MultiplyVector3(v) yields (Dot(x, v), Dot(y, v), Dot(z, v)). For
// orthonormal axes that is the inverse of the rotation SetPositionAndBasis builds from them.
Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetIdentity();
    for (int column = 0; column < 3; ++column)
    {
        Get(0, column) = x[column];
        Get(1, column) = y[column];
        Get(2, column) = z[column];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndBasis(
    const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    const Vector3f* columns[4] = {&x, &y, &z, &position};
    for (int column = 0; column < 4; ++column)
    {
        Get(0, column) = columns[column]->x;
        Get(1, column) = columns[column]->y;
        Get(2, column) = columns[column]->z;
    }
    SetBottomRow(*this);
    return *this;
}

// Multiplying on the right scales whole columns, so points are scaled before the existing
// transform acts. Row 3 is included to keep the product exact for projections too; column 3 does
// not change.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& scale)
{
    for (int row = 0; row < 4; ++row)
    {
        Get(row, 0) *= scale.x;
        Get(row, 1) *= scale.y;
        Get(row, 2) *= scale.z;
    }
    return *this;
}

// Adds M times (t, 0) to column 3. Columns 0 to 2 are only read, so the update can run in place.
// With a uniform scale of 2 and no position, translating by (3, 0, 0) gives a position of (6, 0,
// 0).
Matrix4x4f& Matrix4x4f::Translate(const Vector3f& translation)
{
    for (int row = 0; row < 4; ++row)
        Get(row, 3) += translation.x * Get(row, 0) + translation.y * Get(row, 1) + translation.z * Get(row, 2);
    return *this;
}

// The three helpers together write all 16 elements, so the previous contents do not matter.
Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& translation, const Quaternionf& rotation)
{
    SetRotationPart(*this, rotation);
    SetColumn3(*this, translation);
    SetBottomRow(*this);
    return *this;
}

// Builds T x R x S: a point is scaled, then rotated, then moved. Row 3 needs no scaling because
// SetTR has left zeros in its first three elements.
Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& translation, const Quaternionf& rotation, const Vector3f& scale)
{
    SetTR(translation, rotation);
    for (int row = 0; row < 3; ++row)
    {
        Get(row, 0) *= scale.x;
        Get(row, 1) *= scale.y;
        Get(row, 2) *= scale.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetInverseOfTR(const Vector3f& translation, const Quaternionf& rotation)
{
    SetRotationPart(*this, Conjugate(rotation));
    // The inverse of p' = R p + t is p = R^T p' - R^T t. MultiplyVector3 reads the conjugate
    // rotation just stored, so SetRotationPart has to come first. For 90 degrees about z and t =
    // (1, 0, 0), the new position is (0, 1, 0).
    SetColumn3(*this, -MultiplyVector3(translation));
    SetBottomRow(*this);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar)
{
    // Halves the angle and converts it to radians: 90 degrees gives 45 / 360 * 2 * pi = pi / 4,
    // whose cotangent is 1.
    float halfAngle = fieldOfViewDegrees * 0.5F / 360.0F * 2.0F * kPI;
    float sine = std::sin(halfAngle);
    // Tested before the divisions by sine and aspect below; near and far are tested here too so
    // that the error reports all the parameters.
    if (sine == 0.0F || aspect == 0.0F || zNear == zFar)
    {
        VORTA_ERROR("Perspective projection is degenerate (field of view %g, aspect %g, near %g, far %g); using "
                    "the identity",
            fieldOfViewDegrees, aspect, zNear, zFar);
        return SetIdentity();
    }
    float cotangent = std::cos(halfAngle) / sine;
    SetPerspectiveFromCotangent(cotangent, zNear, zFar);
    // The field of view is vertical: only the x scale is divided by aspect. This must follow the
    // call above, which rewrites the whole matrix. A cotangent of 1 and an aspect of 2 give an x
    // scale of 0.5.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveFromCotangent(float cotangent, float zNear, float zFar)
{
    if (zNear == zFar)
    {
        VORTA_ERROR("Perspective projection is degenerate (near and far are both %g); using the identity", zNear);
        return SetIdentity();
    }
    float depth = zNear - zFar;
    // Starts from zero rather than the identity because (3, 3) must be 0: with -1 in (3, 2), clip
    // w is -z, the distance in front of the eye.
    SetZero();
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    // Near 1 and far 3 give depth -2, (2, 2) = -2 and (2, 3) = -3. At z = -1 clip z / w is (2 - 3)
    // / 1 = -1, and at z = -3 it is (6 - 3) / 3 = 1.
    Get(2, 2) = (zNear + zFar) / depth;
    Get(2, 3) = 2.0F * zNear * zFar / depth;
    Get(3, 2) = -1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    if (left == right || bottom == top || zNear == zFar)
    {
        VORTA_ERROR("Orthographic projection is degenerate (left %g, right %g, bottom %g, top %g, near %g, far %g); "
                    "using the identity",
            left, right, bottom, top, zNear, zFar);
        return SetIdentity();
    }
    SetIdentity();
    float width = right - left;
    float height = top - bottom;
    float depth = zFar - zNear;
    // Each axis is scaled to a length of 2 and then centred: left 0 and right 10 give x * 0.2 - 1,
    // taking 0 to -1 and 10 to 1. The z scale is negative since the view looks down -z, so z =
    // -zNear goes to -1 and z = -zFar to 1.
    Get(0, 0) = 2.0F / width;
    Get(1, 1) = 2.0F / height;
    Get(2, 2) = -2.0F / depth;
    Get(0, 3) = -(right + left) / width;
    Get(1, 3) = -(top + bottom) / height;
    Get(2, 3) = -(zFar + zNear) / depth;
    return *this;
}

// Source and destination may be the same matrix because the kernel builds the result in a local
// array first.
Matrix4x4f& Matrix4x4f::Transpose()
{
    TransposeMatrix4x4(this, this);
    return *this;
}

// other goes on the right, so it is applied to a point before the old value of this matrix.
Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& other)
{
    Matrix4x4f product;
    MultiplyMatrices4x4(this, &other, &product);
    CopyMatrix4x4(&product, this);
    return *this;
}

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f product;
    MultiplyMatrices4x4(&a, &b, &product);
    return product;
}

double Matrix4x4f::GetDeterminant() const
{
    // Expansion along row 0; each minor removes row 0 and one column.
    auto e = [this](int row, int column) { return static_cast<double>(Get(row, column)); };
    // Elements are widened to double before they are multiplied, so the products are not rounded
    // to float. The sign alternates +, -, +, - along row 0.
    double result = 0.0;
    double sign = 1.0;
    for (int skipped = 0; skipped < 4; ++skipped)
    {
        // The three columns left after dropping skipped, in rising order: skipped = 1 gives {0, 2,
        // 3}. A different order could flip the sign of the minor.
        int c[3];
        for (int column = 0, n = 0; column < 4; ++column)
            if (column != skipped)
                c[n++] = column;
        double minor = Determinant3x3(e(1, c[0]), e(1, c[1]), e(1, c[2]), e(2, c[0]), e(2, c[1]), e(2, c[2]),
            e(3, c[0]), e(3, c[1]), e(3, c[2]));
        result += sign * e(0, skipped) * minor;
        sign = -sign;
    }
    return result;
}

// The comparison is strict, so a threshold of 0 rejects even an exact identity.
bool Matrix4x4f::IsIdentity(float threshold) const
{
    Matrix4x4f identity;
    return MatricesNearlyEqual(*this, identity, threshold);
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // Collected in a local so that out may alias an input without later sums reading overwritten
    // elements.
    Matrix4x4f result;
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            float sum = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) +
                        a.Get(row, 2) * b.Get(2, column);
            // b's (3, 3) counts as 1, so a's translation is added in this column only. Two pure x
            // translations of 5 and 2 combine to 7.
            if (column == 3)
                sum += a.Get(row, 3);
            result.Get(row, column) = sum;
        }
    }
    SetBottomRow(result);
    out = result;
}

bool MatricesNearlyEqual(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    // The negated test makes a NaN difference count as unequal. Two equal infinities also fail,
    // since their difference is NaN.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) < epsilon))
            return false;
    return true;
}

ScaleKind ComputeScaleKind(const Matrix4x4f& m, float& uniformScale, float epsilon)
{
    // Only the lengths of the three axes are compared, so mirroring and shear go unnoticed:
    // diag(-1, 1, 1) is reported as kNoScaleTransform.
    uniformScale = 1.0F;
    float lengths[3];
    for (int column = 0; column < 3; ++column)
        lengths[column] = Magnitude(Vector3f(m.m_Data + column * 4));
    float minimum = std::min({lengths[0], lengths[1], lengths[2]});
    float maximum = std::max({lengths[0], lengths[1], lengths[2]});

    if (static_cast<double>(minimum) >= 1.0 - static_cast<double>(epsilon) &&
        static_cast<double>(maximum) <= 1.0 + static_cast<double>(epsilon))
        return kNoScaleTransform;

    // Here epsilon bounds the ratio, not the difference. Lengths 2, 2 and 2.01 with epsilon 0.01
    // have a ratio of 1.005, so the scale is uniform and the smallest, 2, is reported. A
    // zero-length axis skips the division and is classed as non-uniform.
    if (minimum != 0.0F && maximum / minimum < 1.0F + epsilon)
    {
        uniformScale = minimum;
        return kUniformScaleTransform;
    }
    return kNonUniformScaleTransform;
}

bool InvertMatrixByElimination(const Matrix4x4f& m, Matrix4x4f& out)
{
    // Four rows of [m | I]; rows are swapped by swapping pointers.
    float storage[4][8];
    float* r[4] = {storage[0], storage[1], storage[2], storage[3]};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            r[row][column] = m.Get(row, column);
            r[row][column + 4] = row == column ? 1.0F : 0.0F;
        }
    }

    for (int pivotColumn = 0; pivotColumn < 4; ++pivotColumn)
    {
        // Picking the largest remaining element in the column keeps factor at magnitude 1 or less,
        // which limits error growth. The whole row moves, right half included, so the inverse
        // needs no reordering afterwards.
        int best = pivotColumn;
        for (int row = pivotColumn + 1; row < 4; ++row)
            if (std::fabs(r[row][pivotColumn]) > std::fabs(r[best][pivotColumn]))
                best = row;
        std::swap(r[pivotColumn], r[best]);

        float pivot = r[pivotColumn][pivotColumn];
        // The largest candidate is 0, so the column has no usable pivot and the matrix is
        // singular.
        if (pivot == 0.0F)
        {
            out.SetZero();
            return false;
        }

        for (int row = pivotColumn + 1; row < 4; ++row)
        {
            float factor = r[row][pivotColumn] / pivot;
            // Starts right of the pivot: the elements below it would become 0 and are not read
            // again, so they keep stale values.
            for (int column = pivotColumn + 1; column < 4; ++column)
                r[row][column] -= factor * r[pivotColumn][column];
            for (int column = 4; column < 8; ++column)
                if (r[pivotColumn][column] != 0.0F)
                    r[row][column] -= factor * r[pivotColumn][column];
        }
    }

    // Back substitution from the last row up. Only the right half is updated; the left half still
    // supplies the pivots and factors, and must stay unscaled until its row has been used.
    for (int pivotColumn = 3; pivotColumn >= 0; --pivotColumn)
    {
        float scale = 1.0F / r[pivotColumn][pivotColumn];
        for (int column = 4; column < 8; ++column)
            r[pivotColumn][column] *= scale;
        for (int row = 0; row < pivotColumn; ++row)
        {
            float factor = r[row][pivotColumn];
            for (int column = 4; column < 8; ++column)
                r[row][column] -= factor * r[pivotColumn][column];
        }
    }

    // A pivot too small to divide by (or a NaN input) overflows instead of reaching 0.
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 4; column < 8; ++column)
        {
            if (!std::isfinite(r[row][column]))
            {
                out.SetZero();
                return false;
            }
        }
    }

    // m was copied into storage at the start and out is written only now, which is what lets them
    // be the same matrix.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.Get(row, column) = r[row][column + 4];
    return true;
}

bool InvertAffineMatrix(const Matrix4x4f& m, Matrix4x4f& out)
{
    float e00 = m.Get(0, 0), e01 = m.Get(0, 1), e02 = m.Get(0, 2);
    float e10 = m.Get(1, 0), e11 = m.Get(1, 1), e12 = m.Get(1, 2);
    float e20 = m.Get(2, 0), e21 = m.Get(2, 1), e22 = m.Get(2, 2);
    Vector3f translation = m.GetPosition();

    // Summing the positive and negative products apart keeps the cancellation to one step.
    float positive = 0.0F;
    float negative = 0.0F;
    auto accumulate = [&](float product) {
        if (product >= 0.0F)
            positive += product;
        else
            negative += product;
    };
    accumulate(e00 * e11 * e22);
    accumulate(e10 * e21 * e02);
    accumulate(e20 * e01 * e12);
    accumulate(-e20 * e11 * e02);
    accumulate(-e10 * e01 * e22);
    accumulate(-e00 * e21 * e12);
    float determinant = positive + negative;

    // Rejects determinants of magnitude below about 3.2e-13, so very small scales count as
    // singular too. A uniform scale of 0.0001 passes (1e-12 squared is 1e-24), while 0.00005 fails
    // (1.25e-13 squared is about 1.6e-26).
    if (determinant * determinant < 1e-25F)
    {
        out.SetZero();
        return false;
    }

    float inverse = 1.0F / determinant;
    Matrix4x4f result;
    // The transposed cofactors over the determinant: element (r, c) comes from the minor of m
    // without row c and column r.
    result.Get(0, 0) = (e11 * e22 - e21 * e12) * inverse;
    result.Get(0, 1) = -(e01 * e22 - e21 * e02) * inverse;
    result.Get(0, 2) = (e01 * e12 - e11 * e02) * inverse;
    result.Get(1, 0) = -(e10 * e22 - e20 * e12) * inverse;
    result.Get(1, 1) = (e00 * e22 - e20 * e02) * inverse;
    result.Get(1, 2) = -(e00 * e12 - e10 * e02) * inverse;
    result.Get(2, 0) = (e10 * e21 - e20 * e11) * inverse;
    result.Get(2, 1) = -(e00 * e21 - e20 * e01) * inverse;
    result.Get(2, 2) = (e00 * e11 - e10 * e01) * inverse;
    // Needs the inverted 3x3 already in result. A uniform scale of 2 with position (6, 0, 0)
    // inverts to a scale of 0.5 and position (-3, 0, 0).
    SetColumn3(result, -result.MultiplyVector3(translation));
    SetBottomRow(result);
    out = result;
    return true;
}

// Byte pointers let the vectors sit inside larger vertex records. Each result is computed before
// it is stored, so in and out may be the same array with equal strides. Translation is ignored and
// results are not renormalised.
void TransformDirections3x3(
    const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count)
{
    const unsigned char* source = reinterpret_cast<const unsigned char*>(in);
    unsigned char* destination = reinterpret_cast<unsigned char*>(out);
    for (size_t i = 0; i < count; ++i, source += inStride, destination += outStride)
        *reinterpret_cast<Vector3f*>(destination) = m.MultiplyVector3(*reinterpret_cast<const Vector3f*>(source));
}

void TransformDirections3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

// Walks memory as the strided TransformDirections3x3 does, but adds the translation. There is no
// divide by w, so projections do not belong here.
void TransformPointsAffine(
    const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count)
{
    const unsigned char* source = reinterpret_cast<const unsigned char*>(in);
    unsigned char* destination = reinterpret_cast<unsigned char*>(out);
    for (size_t i = 0; i < count; ++i, source += inStride, destination += outStride)
        *reinterpret_cast<Vector3f*>(destination) = m.MultiplyPoint3(*reinterpret_cast<const Vector3f*>(source));
}

// Takes a different path from the strided overload, so a change to the point arithmetic has to be
// made in both.
void TransformPointsAffine(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    // Packed points are the positions-only vertex layout: the batching kernel does it.
    TransformPositions<0>(in, in + count, nullptr, m, out, sizeof(Vector3f), nullptr);
}
