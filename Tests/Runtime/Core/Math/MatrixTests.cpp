/*
 * Checks the engine's 4x4 and 3x3 matrices by comparing results with GLM, with a second engine
 * path, or with values known exactly. The randomized tests build their reference from the
 * untouched inputs, in double where a float reference would add too much rounding of its own.
 * Tolerances follow from the size of the elements, so widening an input range means working out
 * the tolerance beside it again. Other tests fix the behaviour at the edges: singular matrices,
 * empty projections, gimbal poles, opposite vectors, NaN, and strided or in-place arrays.
 */
#include "Tests/Runtime/Core/Math/GuardedBuffer.h"
#include "Tests/Runtime/Core/Math/MathTestSupport.h"

#include "Tests/Support/LogCapture.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace mathtest;

namespace
{
// Allowed error per element, given the cosine between the two vectors: 2e-6 plus 5e-7 over the
// squared sine. Perpendicular vectors get 2.5e-6; at a cosine of -0.99 the divisor is 0.0199 and
// the allowance grows to about 2.7e-5.
double FromToTolerance(float cosine)
{
    return 2e-6 + 5e-7 / (1.0 - static_cast<double>(cosine) * cosine);
}

// Exact on purpose: a tiny leftover or a NaN makes it false, while -0 passes as zero.
bool IsAllZero(const Matrix4x4f& m)
{
    for (float element : m.m_Data)
        if (element != 0.0F)
            return false;
    return true;
}

// Lets a matrix be written the way it reads on paper, whatever the storage order: value i goes to
// row i / 4, column i % 4, so the sixth value (i = 5) lands at (1, 1). More than 16 values would
// run past the matrix; fewer leave the constructor's values in the rest.
Matrix4x4f FromRows(std::initializer_list<float> rows)
{
    Matrix4x4f m;
    int i = 0;
    for (float value : rows)
    {
        m.Get(i / 4, i % 4) = value;
        ++i;
    }
    return m;
}
} // namespace

// Products are sums of four products of elements in [-2, 2]; both sides round each step to
// float, so a few units in the last place of 16 (the largest partial sum) bound the difference.
TEST(Matrix4x4, ProductsAgreeWithGlm)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        Matrix4x4f a = cases.GeneralMatrix(-2.0F, 2.0F);
        Matrix4x4f b = cases.GeneralMatrix(-2.0F, 2.0F);
        glm::mat4 expected = ToGlm(a) * ToGlm(b);
        EXPECT_TRUE(MatrixNear(a * b, expected, 1e-5)) << "case " << n;

        Matrix4x4f inPlace = a;
        // Multiplies on the right: the result is inPlace * b, not b * inPlace.
        inPlace.MultiplyInPlace(b);
        EXPECT_TRUE(MatrixNear(inPlace, expected, 1e-5)) << "case " << n;

        Matrix4x4f affineA = cases.WellConditionedAffine();
        Matrix4x4f affineB = b;
        affineB.Get(3, 0) = 7.0F; // the bottom row of b is taken as (0, 0, 0, 1) whatever it holds
        Matrix4x4f product;
        MultiplyMatrices3x4(affineA, affineB, product);
        glm::mat4 bAffine = ToGlm(b);
        // With three arguments glm::row returns a copy with that row replaced, so the reference
        // drops b's bottom row just as the 3x4 product must, including the 7 planted above.
        bAffine = glm::row(bAffine, 3, glm::vec4(0, 0, 0, 1));
        glm::mat4 expectedAffine = ToGlm(affineA) * bAffine;
        expectedAffine = glm::row(expectedAffine, 3, glm::vec4(0, 0, 0, 1));
        EXPECT_TRUE(MatrixNear(product, expectedAffine, 2e-5)) << "case " << n;

        // The 3x3 reference is built from the blocks themselves. The upper-left block of a * b
        // would not do, because it also contains a's fourth column times b's bottom row.
        Matrix3x3f a3 = Matrix3x3f::FromMatrix4x4(a);
        Matrix3x3f b3 = Matrix3x3f::FromMatrix4x4(b);
        Matrix3x3f product3 = a3;
        product3.MultiplyInPlace(b3);
        EXPECT_TRUE(MatrixNear(product3, ToGlm(a3) * ToGlm(b3), 1e-5)) << "case " << n;
    }
}

// ProductsAgreeWithGlm already checks the values, so here the result written to separate storage
// is the reference for the two overlapping calls.
TEST(Matrix4x4, MultiplyMatrices3x4MayWriteOverEitherInput)
{
    CaseGenerator cases;
    Matrix4x4f a = cases.WellConditionedAffine();
    Matrix4x4f b = cases.WellConditionedAffine();
    Matrix4x4f expected;
    MultiplyMatrices3x4(a, b, expected);
    Matrix4x4f intoA = a;
    MultiplyMatrices3x4(intoA, b, intoA);
    Matrix4x4f intoB = b;
    MultiplyMatrices3x4(a, intoB, intoB);
    EXPECT_TRUE(MatricesNearlyEqual(intoA, expected, 1e-7F));
    EXPECT_TRUE(MatricesNearlyEqual(intoB, expected, 1e-7F));
}

// The reference inverse is computed in double. Gauss-Jordan in float loses about
// n x condition x epsilon = 4 x 4 x 1.2e-7 relative to the largest element; the matrices are
// rotations with translations up to 10 and scales in [0.5, 2].
TEST(Matrix4x4, InversesAgreeWithGlm)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        Matrix4x4f m = cases.WellConditionedAffine();
        glm::dmat4 expected = glm::inverse(ToGlmDouble(m));

        Matrix4x4f general;
        // ASSERT rather than EXPECT, because the comparisons that follow are meaningless if no
        // inverse was produced.
        ASSERT_TRUE(InvertMatrixByElimination(m, general)) << "case " << n;
        EXPECT_TRUE(MatrixNear(general, expected, 2e-5)) << "case " << n;

        Matrix4x4f affine;
        ASSERT_TRUE(InvertAffineMatrix(m, affine)) << "case " << n;
        EXPECT_TRUE(MatrixNear(affine, expected, 2e-5)) << "case " << n;

        Matrix3x3f m3 = Matrix3x3f::FromMatrix4x4(m);
        Matrix3x3f inverse3 = m3;
        ASSERT_TRUE(inverse3.Invert());
        EXPECT_TRUE(MatrixNear(inverse3, glm::inverse(ToGlm(m3)), 2e-5)) << "case " << n;
        Matrix3x3f inverseTranspose3 = m3;
        ASSERT_TRUE(inverseTranspose3.InvertTranspose());
        // This 3x3 reference is computed in float; with a condition number of at most 4, its own
        // rounding stays well below 2e-5.
        EXPECT_TRUE(MatrixNear(inverseTranspose3, glm::inverseTranspose(ToGlm(m3)), 2e-5)) << "case " << n;

        // A general matrix (projective bottom row) still inverts through elimination.
        Matrix4x4f projective = m;
        // With A the upper 3x3 block, t the translation and r = (0.25, 0, -0.5), the determinant
        // becomes det(A) x (1 - r A^-1 t). The second factor can come much closer to zero than
        // det(A) does, so this inverse needs the looser 1e-4.
        projective.Get(3, 0) = 0.25F;
        projective.Get(3, 2) = -0.5F;
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrixByElimination(projective, inverse));
        EXPECT_TRUE(MatrixNear(inverse, glm::inverse(ToGlmDouble(projective)), 1e-4)) << "case " << n;

        Matrix4x4f inPlace = m;
        // Source and destination are one object, so the elimination must not read elements of m
        // after overwriting them with the result.
        ASSERT_TRUE(InvertMatrixByElimination(inPlace, inPlace));
        EXPECT_TRUE(MatricesNearlyEqual(inPlace, general, 1e-7F));
    }
}

TEST(Matrix4x4, PivotingHandlesAZeroLeadingElement)
{
    // The first column's largest element is in row 2: without row swaps this divides by 0.
    Matrix4x4f m = FromRows({0, 1, 2, 0, 1, 0, 3, 0, 4, -3, 8, 0, 0, 0, 0, 1});
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrixByElimination(m, inverse));
    // The determinant is -2, so the matrix is far from singular and a failure here points at the
    // choice of pivot.
    EXPECT_TRUE(MatrixNear(inverse, glm::inverse(ToGlmDouble(m)), 1e-6));
}

TEST(Matrix4x4, SingularMatricesInvertToZeroAndFalse)
{
    struct Case
    {
        const char* name;
        Matrix4x4f m;
        // Expected verdict of InvertAffineMatrix alone. Elimination is expected to fail for all
        // the cases but the tiny scale, which the loop picks out by name.
        bool affineSingular;
    };
    Matrix4x4f zeroScale;
    // Scaling y by 0 makes the second column exactly zero whatever the rotation, so rounding
    // cannot hide the singularity.
    zeroScale.SetTRS(Vector3f(1, 2, 3), EulerToQuaternion(Vector3f(0.3F, 0.2F, 0.1F)), Vector3f(1, 0, 1));
    Matrix4x4f tinyScale;
    tinyScale.SetScale(Vector3f(1e-9F, 1e-9F, 1e-9F)); // determinant 1e-27, its square below 1e-25
    Matrix4x4f denormalScale;
    denormalScale.SetScale(Vector3f(1e-39F, 1.0F, 1.0F)); // 1 / pivot overflows to infinity
    const Case cases[] = {
        {"all zero", Matrix4x4f().SetZero(), true},
        {"zero scale", zeroScale, true},
        {"two equal rows", FromRows({1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 0, 1}), true},
        {"tiny scale", tinyScale, true},
        {"denormal pivot", denormalScale, true},
        {"zero bottom row", FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}), false},
    };
    for (const Case& c : cases)
    {
        // Starts as a scale of 5, so an output that was never written cannot pass for one that was
        // zeroed.
        Matrix4x4f out = Matrix4x4f().SetScale(Vector3f(5, 5, 5));
        // A scale of 1e-9 is still invertible by elimination.
        if (std::string(c.name) != "tiny scale")
        {
            EXPECT_FALSE(InvertMatrixByElimination(c.m, out)) << c.name;
            EXPECT_TRUE(IsAllZero(out)) << c.name;
        }

        // Set again because the failed elimination above has just zeroed it.
        out.SetScale(Vector3f(5, 5, 5));
        // The zero bottom row separates the two functions: elimination finds a row without a pivot
        // and fails, while the affine inverse judges only the upper part, here the identity, and
        // succeeds.
        EXPECT_EQ(InvertAffineMatrix(c.m, out), !c.affineSingular) << c.name;
        if (c.affineSingular)
        {
            EXPECT_TRUE(IsAllZero(out)) << c.name;
        }
    }

    // The second row is twice the first, so the determinant is 0. The 3x3 members work in place:
    // on failure the matrix itself is zeroed and the input is lost.
    Matrix3x3f singular3(1, 2, 3, 2, 4, 6, 0, 1, 1);
    EXPECT_FALSE(singular3.Invert());
    for (float element : singular3.m_Data)
        EXPECT_EQ(element, 0.0F);
    Matrix3x3f singularTranspose(0, 0, 0, 0, 1, 0, 0, 0, 1);
    EXPECT_FALSE(singularTranspose.InvertTranspose());
    for (float element : singularTranspose.m_Data)
        EXPECT_EQ(element, 0.0F);
}

TEST(Matrix4x4, DeterminantAgreesWithGlmInDouble)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        Matrix4x4f m = cases.GeneralMatrix(-3.0F, 3.0F);
        double expected = glm::determinant(ToGlmDouble(m));
        // Both work on the same float inputs in double: only double rounding separates them.
        EXPECT_NEAR(m.GetDeterminant(), expected, 1e-12 * std::fmax(1.0, std::fabs(expected))) << "case " << n;
    }
    // Small integers multiply exactly in floating point, so 2 x 3 x 4 can be compared with
    // equality.
    EXPECT_EQ(Matrix4x4f().SetScale(Vector3f(2, 3, 4)).GetDeterminant(), 24.0);
}

// TRS elements are at most 10 (translation) and 2 (scale) in size; the rotation terms carry
// a few float roundings each.
TEST(Matrix4x4, TranslationRotationScaleAgreeWithGlm)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        Vector3f t = cases.Vector(-10.0F, 10.0F);
        Quaternionf q = cases.UnitQuaternion();
        // Components may be negative, so mirrored axes are covered as well as plain scales.
        Vector3f s = cases.Vector(-2.0F, 2.0F);
        glm::mat4 rotation = glm::mat4_cast(ToGlm(q));
        glm::mat4 translation = glm::translate(glm::mat4(1.0F), ToGlm(t));

        Matrix4x4f tr;
        tr.SetTR(t, q);
        EXPECT_TRUE(MatrixNear(tr, translation * rotation, 1e-6)) << "case " << n;

        Matrix4x4f trs;
        trs.SetTRS(t, q, s);
        EXPECT_TRUE(MatrixNear(trs, translation * rotation * glm::scale(glm::mat4(1.0F), ToGlm(s)), 1e-6))
            << "case " << n;

        Matrix4x4f inverseTR;
        inverseTR.SetInverseOfTR(t, q);
        // The inverse of T x R holds the translation -(R^-1 t). Its elements are sums of three
        // products and can reach 10 x sqrt(3), about 17.3, so the tolerance is wider than for the
        // forward matrix.
        EXPECT_TRUE(MatrixNear(inverseTR, glm::inverse(glm::dmat4(translation * rotation)), 1e-5)) << "case " << n;

        EXPECT_TRUE(MatrixNear(QuaternionToMatrix4x4(q), rotation, 1e-6)) << "case " << n;
        EXPECT_TRUE(MatrixNear(QuaternionToMatrix3x3(q), glm::mat3_cast(ToGlm(q)), 1e-6)) << "case " << n;

        // Scale and Translate act on the right, in the matrix's own axes. If tr turns by 90
        // degrees about z, translating by (1, 0, 0) moves the position by (0, 1, 0).
        Matrix4x4f scaled = tr;
        scaled.Scale(s);
        EXPECT_TRUE(MatrixNear(scaled, glm::scale(ToGlm(tr), ToGlm(s)), 1e-6)) << "case " << n;
        Matrix4x4f translated = tr;
        translated.Translate(s);
        EXPECT_TRUE(MatrixNear(translated, glm::translate(ToGlm(tr), ToGlm(s)), 1e-5)) << "case " << n;
    }
}

TEST(Matrix4x4, BasisSettersPlaceVectorsInRowsOrColumns)
{
    // Twelve different values, so a swapped row, column or component shows up as a wrong number.
    Vector3f x(1, 2, 3), y(4, 5, 6), z(7, 8, 9), p(10, 11, 12);
    Matrix4x4f columns;
    columns.SetPositionAndBasis(p, x, y, z);
    EXPECT_EQ(columns.GetAxisX(), x);
    EXPECT_EQ(columns.GetAxisY(), y);
    EXPECT_EQ(columns.GetAxisZ(), z);
    EXPECT_EQ(columns.GetPosition(), p);
    EXPECT_EQ(columns.Get(3, 3), 1.0F);

    Matrix4x4f rows;
    rows.SetBasisTransposed(x, y, z);
    Matrix3x3f rows3;
    rows3.SetBasisTransposed(x, y, z);
    for (int c = 0; c < 3; ++c)
    {
        // Reading along a row must give back one source vector: rows.Get(1, 2) is y[2] = 6. Stored
        // as columns, it would be z[1] = 8.
        EXPECT_EQ(rows.Get(0, c), x[c]);
        EXPECT_EQ(rows.Get(1, c), y[c]);
        EXPECT_EQ(rows.Get(2, c), z[c]);
        EXPECT_EQ(rows3.Get(0, c), x[c]);
        EXPECT_EQ(rows3.Get(2, c), z[c]);
        EXPECT_EQ(rows.Get(c, 3), 0.0F);
    }

    // Widening the 3x3 must supply the same fourth row and column that the 4x4 setter leaves.
    Matrix4x4f widened = Matrix4x4f::FromMatrix3x3(rows3);
    EXPECT_TRUE(MatricesNearlyEqual(widened, rows, 1e-7F));
}

TEST(Matrix4x4, ProjectionsAgreeWithGlm)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        // In degrees, as SetPerspective takes it; GLM gets the same angle through glm::radians.
        float fov = cases.Uniform(10.0F, 150.0F);
        float aspect = cases.Uniform(0.3F, 3.0F);
        float zNear = cases.Uniform(0.01F, 5.0F);
        // Built from zNear, so the depth range is at least about 1 and the division by it stays
        // well conditioned.
        float zFar = zNear + cases.Uniform(1.0F, 1000.0F);

        Matrix4x4f perspective;
        perspective.SetPerspective(fov, aspect, zNear, zFar);
        // Float trigonometry of the half angle: relative error of a few ulps in the cotangent.
        EXPECT_TRUE(MatrixNear(perspective, glm::perspective(glm::radians(fov), aspect, zNear, zFar), 2e-5))
            << "case " << n;

        float cotangent = cases.Uniform(0.2F, 5.0F);
        Matrix4x4f fromCotangent;
        fromCotangent.SetPerspectiveFromCotangent(cotangent, zNear, zFar);
        // A cotangent c of the half angle means a full angle of 2 atan(1 / c), at aspect 1: c = 1
        // gives 90 degrees.
        glm::mat4 expected = glm::perspective(2.0F * std::atan(1.0F / cotangent), 1.0F, zNear, zFar);
        EXPECT_TRUE(MatrixNear(fromCotangent, expected, 2e-5)) << "case " << n;

        float left = cases.Uniform(-10.0F, 0.0F), right = left + cases.Uniform(0.5F, 20.0F);
        float bottom = cases.Uniform(-10.0F, 0.0F), top = bottom + cases.Uniform(0.5F, 20.0F);
        Matrix4x4f ortho;
        // A negative near distance puts the near plane behind the eye, which an orthographic
        // volume allows; the depth is then zFar + zNear.
        ortho.SetOrtho(left, right, bottom, top, -zNear, zFar);
        EXPECT_TRUE(MatrixNear(ortho, glm::ortho(left, right, bottom, top, -zNear, zFar), 1e-6)) << "case " << n;
    }
}

TEST(Matrix4x4, DegenerateProjectionsGiveTheIdentityAndAnError)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*build)(Matrix4x4f&);
    };
    const Case cases[] = {
        {"zero field of view", [](Matrix4x4f& m) { m.SetPerspective(0.0F, 1.5F, 0.1F, 100.0F); }},
        {"zero aspect", [](Matrix4x4f& m) { m.SetPerspective(60.0F, 0.0F, 0.1F, 100.0F); }},
        {"near equals far", [](Matrix4x4f& m) { m.SetPerspective(60.0F, 1.5F, 5.0F, 5.0F); }},
        {"cotangent, near equals far", [](Matrix4x4f& m) { m.SetPerspectiveFromCotangent(1.0F, 0.0F, 0.0F); }},
        {"ortho zero width", [](Matrix4x4f& m) { m.SetOrtho(1, 1, 0, 1, 0, 1); }},
        {"ortho zero height", [](Matrix4x4f& m) { m.SetOrtho(0, 1, 2, 2, 0, 1); }},
        {"ortho zero depth", [](Matrix4x4f& m) { m.SetOrtho(0, 1, 0, 1, 3, 3); }},
    };
    for (const Case& c : cases)
    {
        // Created inside the loop, so the single error counted below belongs to this case.
        LogCapture errors;
        // Starts at zero, since a default matrix is already the identity and would hide a setter
        // that wrote nothing.
        Matrix4x4f m = Matrix4x4f().SetZero();
        c.build(m);
        EXPECT_TRUE(m.IsIdentity(1e-7F)) << c.name;
        EXPECT_EQ(errors.Texts(kLogTypeError).size(), 1U) << c.name;
    }
}

TEST(Matrix4x4, NearnessTestsAreStrict)
{
    Matrix4x4f a;
    Matrix4x4f b;
    b.Get(2, 1) = 0.5F;
    EXPECT_FALSE(MatricesNearlyEqual(a, b, 0.5F)); // difference exactly epsilon
    EXPECT_TRUE(MatricesNearlyEqual(a, b, 0.5000001F));
    // IsIdentity follows the same strict rule: element (2, 1) is 0.5 away from the identity's 0,
    // which is not below 0.5.
    EXPECT_FALSE(b.IsIdentity(0.5F));
    EXPECT_TRUE(b.IsIdentity(0.75F));
    // A NaN difference is not below any epsilon, so even the loose 1.0 must report the matrices as
    // different.
    b.Get(2, 1) = std::nanf("");
    EXPECT_FALSE(MatricesNearlyEqual(a, b, 1.0F));
}

TEST(Matrix4x4, ScaleKindClassifiesColumnLengths)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        ScaleKind kind;
        // Expected output factor: the common column length when the kind is uniform, 1 for the
        // other two kinds.
        float uniform;
    };
    const Case cases[] = {
        {"pure rotation", Vector3f(1, 1, 1), kNoScaleTransform, 1.0F},
        {"uniform 2", Vector3f(2, 2, 2), kUniformScaleTransform, 2.0F},
        {"uniform 0.5", Vector3f(0.5F, 0.5F, 0.5F), kUniformScaleTransform, 0.5F},
        {"non-uniform", Vector3f(1, 2, 1), kNonUniformScaleTransform, 1.0F},
        {"mirrored uniform", Vector3f(-3, 3, 3), kUniformScaleTransform, 3.0F},
        {"within epsilon of 1", Vector3f(1.00005F, 0.99995F, 1), kNoScaleTransform, 1.0F},
        {"zero column", Vector3f(0, 0, 0), kNonUniformScaleTransform, 1.0F},
    };
    Quaternionf rotation = EulerToQuaternion(Vector3f(0.4F, 1.1F, -0.7F));
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        // Rotation and translation leave the lengths of the first three columns alone, so only the
        // scale decides the kind. Lengths have no sign, which is why (-3, 3, 3) counts as uniform
        // 3.
        m.SetTRS(Vector3f(5, -4, 3), rotation, c.scale);
        // Starts at -1, so a branch that does not write the output is noticed.
        float uniform = -1.0F;
        // The all-zero scale is the odd one: its three lengths are equal, yet it must be reported
        // as non-uniform with factor 1.
        EXPECT_EQ(ComputeScaleKind(m, uniform, 0.0001F), c.kind) << c.name;
        EXPECT_NEAR(uniform, c.uniform, 1e-5F) << c.name;
    }
}

TEST(Matrix4x4, ArrayTransformsAgreeWithGlm)
{
    CaseGenerator cases;
    Matrix4x4f m = cases.WellConditionedAffine();
    m.Get(3, 1) = 9.0F; // the bottom row is ignored
    std::vector<Vector3f> in(64);
    for (Vector3f& v : in)
        v = cases.Vector(-100.0F, 100.0F);

    std::vector<Vector3f> points(in.size()), directions(in.size());
    TransformPointsAffine(m, in.data(), points.data(), in.size());
    TransformDirections3x3(m, in.data(), directions.data(), in.size());

    // Strided: every other input, into every third output slot.
    std::vector<Vector3f> strided(in.size() / 2 * 3);
    // Strides are in bytes. The 32 inputs used are elements 0, 2, 4 and so on, and their results
    // go to slots 0, 3, 6 up to 93 of 96.
    TransformPointsAffine(m, in.data(), 2 * sizeof(Vector3f), strided.data(), 3 * sizeof(Vector3f), in.size() / 2);
    std::vector<Vector3f> stridedDirections(in.size() / 2 * 3);
    TransformDirections3x3(
        m, in.data(), 2 * sizeof(Vector3f), stridedDirections.data(), 3 * sizeof(Vector3f), in.size() / 2);

    glm::mat4 g = ToGlm(m);
    for (size_t i = 0; i < in.size(); ++i)
    {
        // With w = 1 the point picks up the translation. The altered bottom row only affects the
        // resulting w, which the conversion to vec3 discards.
        glm::vec3 p = glm::vec3(g * glm::vec4(ToGlm(in[i]), 1.0F));
        glm::vec3 d = glm::mat3(g) * ToGlm(in[i]);
        EXPECT_TRUE(VectorNear(points[i], p, 1e-5)) << i;
        EXPECT_TRUE(VectorNear(directions[i], d, 1e-5)) << i;
        // Even inputs were also used by the strided calls: input 6 was their fourth point, so its
        // result sits in slot 9, and slot 10 must still be zero.
        if (i % 2 == 0)
        {
            EXPECT_EQ(strided[i / 2 * 3], points[i]) << i;
            EXPECT_EQ(stridedDirections[i / 2 * 3], directions[i]) << i;
            EXPECT_EQ(strided[i / 2 * 3 + 1], Vector3f::zero) << i;
        }
    }
}

// Rotation elements lie in [-1, 1] and carry a few float roundings. The from-to formula
// divides by |from x to|^2 = 1 - e^2, which float computes with an absolute error of a few
// 1e-7; near-opposite vectors (e towards -1) magnify it by 1 / (1 - e^2). The reference
// is GLM's from-to quaternion in double.
TEST(Matrix3x3, AxisAngleAndFromToRotationAgreeWithGlm)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        Vector3f axis = cases.UnitVector();
        float angle = cases.Uniform(-2.0F * kPI, 2.0F * kPI);
        Matrix3x3f m;
        m.SetAxisAngle(axis, angle);
        EXPECT_TRUE(MatrixNear(m, glm::mat3(glm::rotate(glm::mat4(1.0F), angle, ToGlm(axis))), 2e-6)) << "case " << n;

        Vector3f from = cases.UnitVector();
        Vector3f to = cases.UnitVector();
        Matrix3x3f fromTo;
        fromTo.SetFromToRotation(from, to);
        glm::dmat3 expected = glm::mat3_cast(glm::rotation(glm::dvec3(ToGlm(from)), glm::dvec3(ToGlm(to))));
        EXPECT_TRUE(ElementsNear(fromTo.m_Data, glm::value_ptr(expected), 9, FromToTolerance(Dot(from, to))))
            << "case " << n;
        // Needs no reference: whatever the formula, the rotation must carry from onto to.
        EXPECT_TRUE(CompareApproximately(fromTo.MultiplyVector3(from), to, 1e-5F)) << "case " << n;
    }
}

TEST(Matrix3x3, FromToRotationDegenerateCases)
{
    CaseGenerator cases;
    // Vectors along an axis have two zero components, where a perpendicular built from the wrong
    // pair would vanish; (1e-4, 1, 0) lies just beside such an axis.
    Vector3f vectors[] = {Vector3f::xAxis, Vector3f::yAxis, -Vector3f::zAxis, Vector3f(1e-4F, 1, 0),
        cases.UnitVector(), cases.UnitVector()};
    for (Vector3f& v : vectors)
    {
        v = Normalize(v);
        Matrix3x3f same;
        same.SetFromToRotation(v, v);
        // Tolerance 0: equal vectors must give the exact identity, even where normalizing left the
        // length a rounding step away from 1.
        EXPECT_TRUE(MatrixNear(same, glm::mat3(1.0F), 0.0));

        // Opposite: a half turn about an axis perpendicular to v.
        Matrix3x3f opposite;
        opposite.SetFromToRotation(v, -v);
        EXPECT_TRUE(CompareApproximately(opposite.MultiplyVector3(v), -v, 1e-5F));
        // Sending v to -v is not enough, as a reflection does that too. Determinant 1 rules out a
        // reflection, squaring to the identity leaves no turn or a half turn, and the trace, 1 + 2
        // cos(angle), is -1 only for the half turn.
        glm::mat3 g = ToGlm(opposite);
        EXPECT_NEAR(glm::determinant(g), 1.0F, 1e-5F);
        EXPECT_TRUE(MatrixNear(opposite * opposite, glm::mat3(1.0F), 1e-5));
        float trace = opposite.Get(0, 0) + opposite.Get(1, 1) + opposite.Get(2, 2);
        EXPECT_NEAR(trace, -1.0F, 1e-5F); // rotation by pi
    }

    // Vectors that are not unit length and have no cross product: identity, not NaN.
    Matrix3x3f zero;
    zero.SetFromToRotation(Vector3f::zero, Vector3f::zero);
    EXPECT_TRUE(MatrixNear(zero, glm::mat3(1.0F), 0.0));
    // The dot product here is 0.25, so comparing it with 1 would not reveal that the vectors are
    // parallel.
    Matrix3x3f parallelShort;
    parallelShort.SetFromToRotation(Vector3f(0.5F, 0, 0), Vector3f(0.5F, 0, 0));
    EXPECT_TRUE(MatrixNear(parallelShort, glm::mat3(1.0F), 0.0));
}

TEST(Matrix3x3, ScaleAndTransposeAreExact)
{
    Matrix3x3f scale;
    scale.SetScale(Vector3f(2, 3, 4));
    EXPECT_EQ(scale.MultiplyVector3(Vector3f(1, 1, 1)), Vector3f(2, 3, 4));
    Matrix3x3f m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    Matrix3x3f t = m;
    t.Transpose();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(t.Get(r, c), m.Get(c, r));
    // The transposed product with the x axis picks out the first row, which also fixes the
    // constructor's argument order as row by row.
    EXPECT_EQ(m.MultiplyVector3Transpose(Vector3f(1, 0, 0)), Vector3f(1, 2, 3));
}

TEST(Matrix3x3, MatrixToEulerAgreesWithGlmAwayFromThePoles)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        // x stays short of the poles at pi / 2, about 1.5708, while y and z cover a full turn.
        Vector3f angles(cases.Uniform(-1.5F, 1.5F), cases.Uniform(-kPI, kPI), cases.Uniform(-kPI, kPI));
        glm::mat4 g = glm::eulerAngleYXZ(angles.y, angles.x, angles.z);
        Matrix3x3f m = FromGlm(glm::mat3(g));
        // For this rotation order m(1,2) is -sin(x), so skipping from 0.99 keeps |x| below about
        // 1.43.
        if (std::fabs(m.Get(1, 2)) >= 0.99F)
            continue;

        Vector3f result;
        ASSERT_TRUE(MatrixToEuler(m, result)) << "case " << n;
        float yaw, pitch, roll;
        glm::extractEulerAngleYXZ(g, yaw, pitch, roll);
        // GLM returns the angles in the order y, x, z; they are rearranged to match the x, y, z of
        // the result.
        float expected[3] = {pitch, yaw, roll};
        for (int i = 0; i < 3; ++i)
        {
            // The accepted range is one full turn shifted down by 0.0001: 6.2830853 is 2 pi -
            // 0.0001. An angle of -0.00005 may therefore stay negative instead of jumping to
            // nearly 2 pi.
            EXPECT_GE(result[i], -0.0001F);
            EXPECT_LE(result[i], 6.2830853F);
            // Compared modulo 2 pi. Both read the same float matrix; GLM takes z by another
            // formula, whose rounding is amplified about sevenfold near |m(1,2)| = 0.99.
            float difference = std::remainder(result[i] - expected[i], 2.0F * kPI);
            EXPECT_NEAR(difference, 0.0F, 1e-5F) << "case " << n << " angle " << i;
        }
    }
}

TEST(Matrix3x3, MatrixToEulerAtTheGimbalPoles)
{
    // Rotations with m(1,2) exactly at the thresholds take the degenerate branches.
    struct Case
    {
        const char* name;
        float s; // m(1,2)
        bool regular;
        // Expected x at a pole, not read for the regular case. Since m(1,2) = -sin(x), +1 means x
        // = -pi / 2, reported as 3 pi / 2, and -1 means pi / 2.
        float x;
    };
    const Case cases[] = {
        {"just inside +0.999", 0.99899F, true, 0.0F},
        {"+0.999 exactly", 0.999F, false, kPI * 1.5F},
        {"+1", 1.0F, false, kPI * 1.5F},
        {"-0.999 exactly", -0.999F, false, kPI * 0.5F},
        {"-1", -1.0F, false, kPI * 0.5F},
    };
    for (const Case& c : cases)
    {
        // Ry(0.3) Rx(asin(-s)) Rz(0.2), with m(1,2) then set exactly.
        float x = std::asin(-c.s);
        glm::mat4 g = glm::eulerAngleYXZ(0.3F, x, 0.2F);
        Matrix3x3f m = FromGlm(glm::mat3(g));
        // Going through asin and back may change the last bit, enough to land on the other side of
        // 0.999.
        m.Get(1, 2) = c.s;
        Vector3f angles;
        EXPECT_EQ(MatrixToEuler(m, angles), c.regular) << c.name;
        if (c.regular)
            continue;
        EXPECT_EQ(angles.x, c.x) << c.name;
        EXPECT_EQ(angles.z, 0.0F) << c.name;
        // At a pole y and z turn about the same axis, so z is reported as 0 and y takes the
        // combined turn: 0.3 + 0.2 = 0.5 when m(1,2) is +1, and 0.3 - 0.2 = 0.1 when it is -1. The
        // opposite signs of m(0,1) reflect this.
        float expectedY = c.s >= 0.999F ? std::atan2(-m.Get(0, 1), m.Get(0, 0)) : std::atan2(m.Get(0, 1), m.Get(0, 0));
        if (expectedY < -0.0001F)
            expectedY += 2.0F * kPI;
        EXPECT_FLOAT_EQ(angles.y, expectedY) << c.name;
        EXPECT_GE(angles.y, -0.0001F) << c.name;
    }
}

TEST(Matrix3x3, LookRotationAgreesWithGlm)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        Vector3f view = cases.Vector(-5.0F, 5.0F);
        Vector3f up = cases.UnitVector();
        // The cross product's length is the sine of the angle between view and up. Below 0.05,
        // about 3 degrees, the side axis is so short that normalizing it would magnify rounding
        // past the tolerance.
        if (Magnitude(Cross(Normalize(view), up)) < 0.05F)
            continue;
        Matrix3x3f m;
        ASSERT_TRUE(LookRotationToMatrix(view, up, m)) << "case " << n;
        // The left-handed variant looks along +z, which makes the third column the view direction,
        // as the last check of the loop expects.
        glm::mat3 expected = glm::mat3_cast(glm::quatLookAtLH(glm::normalize(ToGlm(view)), ToGlm(up)));
        EXPECT_TRUE(MatrixNear(m, expected, 1e-5)) << "case " << n;
        EXPECT_TRUE(CompareApproximately(m.GetColumn(2), Normalize(view), 1e-6F));
    }
}

TEST(Matrix3x3, LookRotationDegenerateCases)
{
    // All nines, so an output set to the identity can be told from one left untouched; m is
    // refilled from it before each later case.
    Matrix3x3f garbage(9, 9, 9, 9, 9, 9, 9, 9, 9);

    Matrix3x3f m = garbage;
    // A view 1e-6 long has no usable direction. The call returns false but still writes the
    // identity, so the output is a valid rotation.
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 0.000001F), Vector3f::yAxis, m));
    EXPECT_TRUE(MatrixNear(m, glm::mat3(1.0F), 0.0)) << "short view";

    m = garbage;
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 3, 0), Vector3f::yAxis, m));
    EXPECT_TRUE(MatrixNear(m, glm::mat3(1.0F), 0.0)) << "view parallel to up";

    // A NaN up vector gets past both length tests (NaN is not below them) and fails the
    // orthonormality test: the output is left as it was.
    m = garbage;
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 1), Vector3f(std::nanf(""), 1, 0), m));
    EXPECT_TRUE(MatrixNear(m, ToGlm(garbage), 0.0)) << "NaN up";
}

// The packed array path works four points at a time; every count, and the same array as
// input and output, must give exactly the one-point formula (same sums, same order).
TEST(Matrix4x4, PackedPointTransformIsExactForEveryCountAndInPlace)
{
    CaseGenerator cases;
    Matrix4x4f m = cases.WellConditionedAffine();
    // Counts around the group size: 1 and 3 fill no group, 4 fills one, 5 leaves one point over,
    // and 103 = 25 x 4 + 3 mixes many groups with the longest remainder.
    for (size_t count : {size_t(1), size_t(3), size_t(4), size_t(5), size_t(103)})
    {
        std::vector<Vector3f> in(count);
        for (Vector3f& v : in)
            v = cases.Vector(-50.0F, 50.0F);
        GuardedBuffer out(count * sizeof(Vector3f));
        TransformPointsAffine(m, in.data(), out.As<Vector3f>(), count);
        // A point is three floats, so a four-float store for the last one would spill into the
        // guard.
        EXPECT_TRUE(out.GuardIntact()) << count;
        std::vector<Vector3f> inPlace = in;
        // A group's inputs must all be loaded before its outputs are stored, or later points would
        // be transformed twice.
        TransformPointsAffine(m, inPlace.data(), inPlace.data(), count);
        for (size_t i = 0; i < count; ++i)
        {
            Vector3f expected = m.MultiplyPoint3(in[i]);
            EXPECT_EQ(out.As<Vector3f>()[i], expected) << count << " " << i;
            EXPECT_EQ(inPlace[i], expected) << count << " " << i;
        }
    }
}
