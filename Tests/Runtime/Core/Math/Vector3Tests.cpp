/*
 * Tests the vector helpers for orthonormal bases, limited steps, interpolation and normalisation.
 * Random inputs are compared with GLM or checked for the defining property, while hand-worked
 * cases cover the branches where the general formula breaks down: zero, parallel, opposite, tiny,
 * huge and NaN vectors. Results that come from a fallback are mostly compared exactly, computed
 * ones within a tolerance.
 */
#include "Tests/Runtime/Core/Math/MathTestSupport.h"

#include <glm/gtx/orthonormalize.hpp>

using namespace mathtest;

namespace
{
bool IsUnitAndPerpendicular(const Vector3f& v, const Vector3f& to)
{
    return std::fabs(Magnitude(v) - 1.0F) < 1e-5F && std::fabs(Dot(v, to)) < 1e-5F;
}

float AngleBetween(const Vector3f& a, const Vector3f& b)
{
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
    // NaN, so it is clamped first.
    return std::acos(std::fmin(1.0F, std::fmax(-1.0F, Dot(Normalize(a), Normalize(b)))));
}
} // namespace

TEST(Vector3, OrthoNormalizeAgreesWithGlmGramSchmidt)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        Vector3f a = cases.Vector(-4.0F, 4.0F);
        Vector3f b = cases.Vector(-4.0F, 4.0F);
        Vector3f c = cases.Vector(-4.0F, 4.0F);
        // The expected values are taken before the call, because OrthoNormalize3 overwrites its
        // arguments.
        glm::vec3 expectedA = glm::normalize(ToGlm(a));
        glm::vec3 expectedB = glm::orthonormalize(ToGlm(b), expectedA);
        // What remains of c once its parts along the first two axes are removed; normalised, it is
        // the expected third axis.
        glm::vec3 residualC =
            ToGlm(c) - expectedA * glm::dot(expectedA, ToGlm(c)) - expectedB * glm::dot(expectedB, ToGlm(c));
        // The cross product of two unit vectors has the sine of their angle as its length, so the
        // first test skips a and b that are nearly parallel. The second skips c when less than a
        // twentieth of it lies outside their plane.
        if (glm::length(glm::cross(expectedA, glm::normalize(ToGlm(b)))) < 0.05F ||
            glm::length(residualC) < 0.05F * Magnitude(c))
            continue;
        OrthoNormalize3(a, b, c);
        // Unit vectors; skipping nearly dependent inputs bounds the cancellation of the
        // subtractions to a factor of 20, so 20 x a few float roundings.
        EXPECT_TRUE(VectorNear(a, expectedA, 1e-6)) << "case " << n;
        EXPECT_TRUE(VectorNear(b, expectedB, 1e-5)) << "case " << n;
        EXPECT_TRUE(VectorNear(c, glm::normalize(residualC), 2e-5))
            << "case " << n;
    }
}

TEST(Vector3, OrthoNormalizeFallbacks)
{
    // A zero first vector becomes the x axis, and b is then made perpendicular to that, so (0, 3,
    // 0) only needs scaling.
    Vector3f a = Vector3f::zero;
    Vector3f b(0, 3, 0);
    OrthoNormalize(a, b);
    EXPECT_EQ(a, Vector3f::xAxis);
    EXPECT_EQ(b, Vector3f::yAxis);

    Vector3f parallelA(0, 0, 2);
    // Opposite counts as parallel here: subtracting the part along z leaves nothing to normalise,
    // so a perpendicular is chosen instead.
    Vector3f parallelB(0, 0, -7);
    OrthoNormalize(parallelA, parallelB);
    EXPECT_EQ(parallelA, Vector3f::zAxis);
    EXPECT_EQ(parallelB, OrthoNormalVector(Vector3f::zAxis));

    // By the time of the comparison x and y hold the finished axes (1, 0, 0) and (0, 1, 0). The
    // third vector lies in their plane and leaves no residual, so their cross product (0, 0, 1)
    // takes its place.
    Vector3f x(2, 0, 0), y(1, 1, 0), inPlane(3, -4, 0);
    OrthoNormalize3(x, y, inPlane);
    EXPECT_EQ(inPlane, Cross(x, y));
    EXPECT_TRUE(CompareApproximately(inPlane, Vector3f::zAxis, 1e-6F));

    Vector3f nanC(std::nanf(""), 0, 0);
    Vector3f x2(1, 0, 0), y2(0, 1, 0);
    OrthoNormalize3(x2, y2, nanC);
    EXPECT_EQ(nanC, Vector3f::zAxis);
}

TEST(Vector3, OrthoNormalVectorIsUnitAndPerpendicular)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        Vector3f v = cases.UnitVector();
        EXPECT_TRUE(IsUnitAndPerpendicular(OrthoNormalVector(v), v)) << "case " << n;
    }
    // Both branches, exactly.
    EXPECT_EQ(OrthoNormalVector(Vector3f::zAxis), Vector3f(0, -1, 0));
    EXPECT_EQ(OrthoNormalVector(Vector3f::xAxis), Vector3f(0, 1, 0));
    // Inputs that are not unit length and would divide by zero.
    EXPECT_EQ(OrthoNormalVector(Vector3f(0, 0, 0.5F)), Vector3f(0, -1, 0));
    EXPECT_EQ(OrthoNormalVector(Vector3f::zero), Vector3f::xAxis);
}

TEST(Vector3, MoveTowardsStepsByAtMostTheDistance)
{
    struct Case
    {
        Vector3f current, target;
        float maxDistance;
        Vector3f expected;
    };
    // The second case may step 5 over a distance of 1 and must stop on the target. The fourth
    // covers 2.5 of a distance of 5 and so ends halfway, at (0, 1.5, 2).
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(10, 0, 0), 3, Vector3f(3, 0, 0)},
        {Vector3f(1, 1, 1), Vector3f(1, 1, 2), 5, Vector3f(1, 1, 2)},
        {Vector3f(0, 0, 0), Vector3f(0, 4, 0), 4, Vector3f(0, 4, 0)}, // exactly in reach
        {Vector3f(0, 0, 0), Vector3f(0, 3, 4), 2.5F, Vector3f(0, 1.5F, 2)},
        {Vector3f(2, 0, 0), Vector3f(2.000001F, 0, 0), 0, Vector3f(2, 0, 0)}, // too short to normalise
        {Vector3f(0, 0, 0), Vector3f(0, 8, 0), -2, Vector3f(0, -2, 0)},       // negative steps move away
    };
    for (const Case& c : cases)
    {
        Vector3f result = MoveTowards(c.current, c.target, c.maxDistance);
        EXPECT_TRUE(CompareApproximately(result, c.expected, 1e-6F))
            << result.x << " " << result.y << " " << result.z;
    }
}

TEST(Vector3, RotateTowardsLimitsAngleAndLength)
{
    Vector3f current(2, 0, 0);
    Vector3f target(0, 5, 0);
    // The directions are a quarter turn apart and the lengths are 2 and 5, so both limits bind:
    // the result turns by 0.5 radians and grows from 2 to 3.
    Vector3f step = RotateTowards(current, target, 0.5F, 1.0F);
    EXPECT_NEAR(AngleBetween(step, current), 0.5F, 1e-5F);
    EXPECT_NEAR(Magnitude(step), 3.0F, 1e-5F);
    EXPECT_NEAR(step.z, 0.0F, 1e-6F);
    EXPECT_GT(step.y, 0.0F); // towards the target

    // Limits beyond the remaining angle and length must land on the target without overshooting.
    Vector3f arrive = RotateTowards(current, target, 10.0F, 10.0F);
    EXPECT_TRUE(CompareApproximately(arrive, target, 1e-5F));

    // Shrinking: the length moves down by at most the limit.
    Vector3f shrink = RotateTowards(Vector3f(0, 0, 6), Vector3f(0, 1, 1), 0.1F, 2.0F);
    EXPECT_NEAR(Magnitude(shrink), 4.0F, 1e-5F);

    // Opposite directions turn about OrthoNormalVector(current direction).
    Vector3f opposite = RotateTowards(Vector3f(0, 0, 1), Vector3f(0, 0, -1), kPI * 0.5F, 0.0F);
    Matrix3x3f expected;
    expected.SetAxisAngle(OrthoNormalVector(Vector3f::zAxis), kPI * 0.5F);
    EXPECT_TRUE(CompareApproximately(opposite, expected.MultiplyVector3(Vector3f::zAxis), 1e-6F));

    // Parallel, or a zero length: MoveTowards.
    EXPECT_EQ(RotateTowards(Vector3f(1, 0, 0), Vector3f(9, 0, 0), 1.0F, 2.0F), Vector3f(3, 0, 0));
    EXPECT_EQ(RotateTowards(Vector3f::zero, Vector3f(0, 9, 0), 1.0F, 2.0F), Vector3f(0, 2, 0));
}

TEST(Vector3, SlerpVectorsInterpolatesAngleAndLength)
{
    Vector3f a(1, 0, 0);
    Vector3f b(0, 3, 0);
    // Angle and length are interpolated separately: half of a quarter turn, and halfway between 1
    // and 3.
    Vector3f half = SlerpVectors(a, b, 0.5F);
    EXPECT_NEAR(AngleBetween(half, a), kPI * 0.25F, 1e-5F);
    EXPECT_NEAR(Magnitude(half), 2.0F, 1e-5F);
    EXPECT_TRUE(CompareApproximately(SlerpVectors(a, b, 1.0F), b, 1e-5F));
    EXPECT_TRUE(CompareApproximately(SlerpVectors(a, b, 0.0F), a, 1e-6F));

    // Opposite: a half turn about OrthoNormalVector(a), here (0, 1, 0) at t = 0.5.
    Vector3f turned = SlerpVectors(Vector3f(2, 0, 0), Vector3f(-2, 0, 0), 0.5F);
    EXPECT_NEAR(Magnitude(turned), 2.0F, 1e-5F);
    EXPECT_NEAR(Dot(turned, Vector3f::xAxis), 0.0F, 1e-5F);

    // Parallel or zero length: linear.
    EXPECT_EQ(SlerpVectors(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5F), Vector3f(2, 0, 0));
    EXPECT_EQ(SlerpVectors(Vector3f::zero, Vector3f(0, 4, 0), 0.25F), Vector3f(0, 1, 0));
}

TEST(Vector3, NormalizeByLargestComponent)
{
    struct Case
    {
        Vector3f v;
        Vector3f unit;
        float inverseLength;
    };
    // The inverse length belongs to the input vector: (3, 4, 0) has length 5 and gives 0.2, and
    // (3e-4, -4e-4, 0) has length 5e-4 and gives 2000.
    const Case cases[] = {
        {Vector3f(3, 4, 0), Vector3f(0.6F, 0.8F, 0), 0.2F},
        {Vector3f(0, 0, -2), Vector3f(0, 0, -1), 0.5F},
        {Vector3f(-4, 3, 0.000009F), Vector3f(-0.8F, 0.6F, 0), 0.2F}, // tiny component counts as 0
        {Vector3f(3e30F, 4e30F, 0), Vector3f(0.6F, 0.8F, 0), 2e-31F}, // squares would overflow
        {Vector3f(3e-4F, -4e-4F, 0), Vector3f(0.6F, -0.8F, 0), 2000.0F},
    };
    for (const Case& c : cases)
    {
        Vector3f unit;
        float inverseLength = -1.0F;
        NormalizeByLargestComponent(c.v, unit, inverseLength);
        EXPECT_TRUE(CompareApproximately(unit, c.unit, 1e-6F)) << unit.x << " " << unit.y << " " << unit.z;
        // The expected values run from 2e-31 to 2000, so the ratio is compared; an absolute
        // tolerance would accept any tiny result for the smallest.
        EXPECT_NEAR(inverseLength / c.inverseLength, 1.0F, 1e-6F);
    }

    // When every component counts as 0, the inverse length is set to 0 and the unit vector is not
    // written, so callers must test the inverse length before using the vector.
    Vector3f untouched(7, 8, 9);
    float inverseLength = -1.0F;
    NormalizeByLargestComponent(Vector3f(0.000009F, -0.000009F, 0), untouched, inverseLength);
    EXPECT_EQ(inverseLength, 0.0F);
    EXPECT_EQ(untouched, Vector3f(7, 8, 9));
}

TEST(Vector3, NormalizeSafeFallsBackInsteadOfNaN)
{
    EXPECT_EQ(NormalizeSafe(Vector3f(0, 0, 5)), Vector3f::zAxis);
    EXPECT_EQ(NormalizeSafe(Vector3f::zero), Vector3f::zero);
    // The vector is not zero, but it is too short to normalise and yields the fallback. Without a
    // fallback argument, as in the line above, the result is the zero vector.
    EXPECT_EQ(NormalizeSafe(Vector3f(1e-7F, 0, 0), Vector3f::yAxis), Vector3f::yAxis);
    EXPECT_EQ(NormalizeSafe(Vector3f(std::nanf(""), 0, 0), Vector3f::xAxis), Vector3f::xAxis);
}
