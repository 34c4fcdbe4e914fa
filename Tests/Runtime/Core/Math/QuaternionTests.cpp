/*
 * Checks the quaternion functions against GLM over generated cases, then on hand-picked inputs
 * where a formula changes branch or has no unique answer. The generated tests create their own
 * CaseGenerator, run an operation, and compare the result with GLM's answer for the same input or
 * with the value they started from. Tolerances are sized to float rounding, while EXPECT_EQ marks
 * results that have to be exact, such as the identity returned for degenerate input.
 */
#include "Tests/Runtime/Core/Math/MathTestSupport.h"

using namespace mathtest;

namespace
{
// The matrix product is Y * X * Z, which turns a column vector about z first, then x, then y. The
// arguments follow the order of the matrices, not that of the vector's fields.
glm::quat GlmEulerQuaternion(const Vector3f& angles)
{
    return glm::quat_cast(glm::eulerAngleYXZ(angles.y, angles.x, angles.z));
}
} // namespace

// Unit quaternion components carry a few float roundings from sin, cos and the products.
TEST(Quaternion, EulerToQuaternionAppliesZThenXThenY)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        Vector3f angles = cases.Vector(-2.0F * kPI, 2.0F * kPI);
        Quaternionf q = EulerToQuaternion(angles);
        EXPECT_TRUE(SameRotation(q, GlmEulerQuaternion(angles), 2e-6)) << "case " << n;

        // Applied to a vector: z first, then x, then y.
        Vector3f v = cases.Vector(-1.0F, 1.0F);
        glm::vec3 expected = glm::angleAxis(angles.y, glm::vec3(0, 1, 0)) *
                             (glm::angleAxis(angles.x, glm::vec3(1, 0, 0)) *
                                 (glm::angleAxis(angles.z, glm::vec3(0, 0, 1)) * ToGlm(v)));
        EXPECT_TRUE(VectorNear(RotateVectorByQuat(q, v), expected, 5e-6)) << "case " << n;
    }
}

TEST(Quaternion, QuaternionToEulerRoundTripsIntoZeroToTwoPi)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        // x stops at 1.4, short of pi / 2 (about 1.571), where the y and z turns share one axis
        // and the separate angles could no longer be recovered.
        Vector3f angles(cases.Uniform(-1.4F, 1.4F), cases.Uniform(-kPI, kPI), cases.Uniform(-kPI, kPI));
        Quaternionf q = EulerToQuaternion(angles);
        Vector3f back;
        ASSERT_TRUE(QuaternionToEuler(q, back)) << "case " << n;
        // The bounds span one full turn moved down by the 0.0001 tolerance: from -0.0001 to 2 pi -
        // 0.0001. Angles are then compared modulo a full turn, so an input of -0.5 that comes back
        // as 5.7832 differs by 6.2832, and the remainder is about 0.
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_GE(back[i], -0.0001F);
            EXPECT_LE(back[i], 6.2830853F);
            // x within [-1.4, 1.4] keeps asin well conditioned: a few 1e-6 of error at most.
            EXPECT_NEAR(std::remainder(back[i] - angles[i], 2.0F * kPI), 0.0F, 2e-5F) << "case " << n << " angle " << i;
        }
        EXPECT_TRUE(SameRotation(EulerToQuaternion(back), ToGlm(q), 2e-5)) << "case " << n;
    }
}

TEST(Quaternion, NegativeEulerAnglesComeBackShiftedByTwoPi)
{
    Vector3f back;
    ASSERT_TRUE(QuaternionToEuler(EulerToQuaternion(Vector3f(-0.1F, 0.0F, 0.0F)), back));
    // -0.1 comes back as about 6.1832. The angles that are exactly 0 must stay 0 and not become 2
    // pi.
    EXPECT_NEAR(back.x, 2.0F * kPI - 0.1F, 1e-5F);
    EXPECT_EQ(back.y, 0.0F);
    EXPECT_EQ(back.z, 0.0F);

    // Angles just below 0 by less than the tolerance stay where they are.
    Matrix3x3f nearlyZero;
    nearlyZero.SetAxisAngle(Vector3f::yAxis, -0.00005F);
    ASSERT_TRUE(MatrixToEuler(nearlyZero, back));
    // The result must still be negative: it is neither wrapped to nearly 2 pi nor clamped to 0.
    EXPECT_LT(back.y, 0.0F);
    EXPECT_GT(back.y, -0.0001F);
}

TEST(Quaternion, MatrixToQuaternionAgreesWithGlmOnEveryBranch)
{
    CaseGenerator cases;
    std::vector<Quaternionf> rotations;
    for (int n = 0; n < kGeneratedCases; ++n)
        rotations.push_back(cases.UnitQuaternion());
    // Half turns and near half turns have a trace of about -1: the largest diagonal element
    // then picks x, y or z.
    for (const Vector3f& axis : {Vector3f::xAxis, Vector3f::yAxis, Vector3f::zAxis, Normalize(Vector3f(1, 1, 0.2F))})
    {
        rotations.push_back(AxisAngleToQuaternion(axis, kPI));
        rotations.push_back(AxisAngleToQuaternion(axis, kPI * 0.9F));
        // The trace of a rotation is 1 + 2 cos(angle), so it turns negative beyond 120 degrees.
        // 0.7 pi is 126 degrees and gives about -0.18, which is just inside the diagonal branches.
        rotations.push_back(AxisAngleToQuaternion(axis, -kPI * 0.7F));
    }

    int branchCount[4] = {};
    for (const Quaternionf& q : rotations)
    {
        Matrix3x3f m = QuaternionToMatrix3x3(q);
        float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
        // Indices 0 to 2 stand for x, y or z as the largest diagonal element, and 3 for a positive
        // trace. A half turn about y has the diagonal (-1, 1, -1) and trace -1, so it counts as 1.
        // Ties between x and y go to x.
        int branch = trace > 0.0F ? 3 : (m.Get(2, 2) > std::fmax(m.Get(0, 0), m.Get(1, 1)) ? 2 : (m.Get(1, 1) > m.Get(0, 0) ? 1 : 0));
        ++branchCount[branch];

        Quaternionf result = MatrixToQuaternion(m);
        EXPECT_NEAR(Magnitude(result), 1.0F, 1e-6F);
        EXPECT_TRUE(SameRotation(result, glm::quat_cast(ToGlm(m)), 2e-6)) << q.x << " " << q.y << " " << q.z << " " << q.w;
        // This compares with the quaternion the matrix was built from, so it also takes in the
        // rounding of QuaternionToMatrix3x3 and needs a wider tolerance than the GLM check on the
        // same matrix.
        EXPECT_TRUE(SameRotation(result, ToGlm(q), 5e-6));

        Matrix4x4f m4 = QuaternionToMatrix4x4(q);
        m4.Get(0, 3) = 100.0F; // translation does not take part
        EXPECT_TRUE(SameRotation(Matrix4x4ToQuaternion(m4), ToGlm(q), 5e-6));
    }
    // Without this check, a change to the list of rotations could leave a branch untested while
    // everything still passed.
    for (int branch = 0; branch < 4; ++branch)
        EXPECT_GT(branchCount[branch], 0) << "branch " << branch << " not exercised";

    // A scaled rotation is normalised at the end.
    Matrix3x3f scaled = QuaternionToMatrix3x3(rotations[0]);
    for (float& element : scaled.m_Data)
        element *= 3.0F;
    // Only the length is checked here, not the rotation that comes out.
    EXPECT_NEAR(Magnitude(MatrixToQuaternion(scaled)), 1.0F, 1e-6F);
}

TEST(Quaternion, SlerpAgreesWithGlm)
{
    CaseGenerator cases;
    int farCases = 0;
    int nearCases = 0;
    for (int n = 0; n < kGeneratedCases * 2; ++n)
    {
        Quaternionf a = cases.UnitQuaternion();
        // Odd cases take b close to a. The offset is at most 0.283 long, so the cosine between the
        // two stays at about 0.959 or more, and these pairs land in the near branch below.
        Quaternionf b = n % 2 == 0 ? cases.UnitQuaternion() : Normalize(a + Quaternionf(cases.Uniform(-0.2F, 0.2F),
                                                                         cases.Uniform(-0.2F, 0.2F), 0.0F, 0.0F));
        // Half of the near pairs are negated. Their dot product is then about -1 although the
        // rotations are close, so an interpolation that did not flip the sign would go the long
        // way round.
        if (n % 4 == 3)
            b = -b; // the shorter way round is taken
        float t = cases.Uniform(-0.5F, 1.5F); // not clamped
        Quaternionf result = Slerp(a, b, t);
        glm::quat expected = glm::slerp(ToGlm(a), ToGlm(b), t);
        float d = std::fabs(Dot(a, b));
        // Below 0.95 the result has to follow the spherical formula. From 0.95 up it has to follow
        // normalised linear interpolation, which the else branch computes by hand. Moving the
        // threshold in Slerp means moving it here too.
        if (d < 0.95F)
        {
            ++farCases;
            // The same formula in float: sin of angles up to 1.5 pi and one division.
            EXPECT_TRUE(SameRotation(result, expected, 1e-5)) << "case " << n;
            // q and -q are the same rotation, so the positive dot product also pins the sign of
            // the result to GLM's.
            EXPECT_GT(glm::dot(ToGlm(result), expected), 0.0F) << "case " << n;
        }
        else
        {
            ++nearCases;
            // b is brought to the same side as a before the linear step, so that a dot product of
            // -0.98 becomes 0.98.
            glm::quat bNear = glm::dot(ToGlm(a), ToGlm(b)) < 0.0F ? -ToGlm(b) : ToGlm(b);
            glm::quat lerped = glm::normalize(ToGlm(a) + t * (bNear - ToGlm(a)));
            EXPECT_TRUE(SameRotation(result, lerped, 1e-6)) << "case " << n;
            // Normalised linear interpolation stays within 5.2e-4 of the arc for cosines
            // of 0.95 and above over t in [0, 1].
            if (t >= 0.0F && t <= 1.0F)
            {
                EXPECT_TRUE(SameRotation(result, expected, 6e-4)) << "case " << n;
            }
        }
    }
    // Both formulas must see a fair share of the cases, or the comparisons above would prove
    // little.
    EXPECT_GT(farCases, 50);
    EXPECT_GT(nearCases, 50);
}

TEST(Quaternion, SlerpEdgeCases)
{
    Quaternionf q = Normalize(Quaternionf(0.1F, 0.7F, -0.3F, 0.5F));
    // q and -q are the same rotation, so every t should give q. Without the sign flip, the
    // midpoint would be the zero quaternion.
    Quaternionf half = Slerp(q, -q, 0.5F);
    EXPECT_TRUE(CompareApproximately(half, q, 1e-6F));

    Quaternionf a = EulerToQuaternion(Vector3f(0.2F, 0.4F, 0.1F));
    Quaternionf b = EulerToQuaternion(Vector3f(1.2F, -0.4F, 2.1F));
    EXPECT_TRUE(CompareApproximately(Slerp(a, b, 0.0F), a, 1e-6F));
    EXPECT_TRUE(CompareApproximately(Slerp(a, b, 1.0F), b, 1e-6F));

    // Non-unit inputs whose linear interpolation passes through zero: identity, not NaN.
    Quaternionf identity = Slerp(Quaternionf(1, 0, 0, 0), Quaternionf(2, 0, 0, 0), -1.0F);
    // The dot product is 2, so the linear branch runs: x becomes 1 + (-1) * (2 - 1) = 0, which
    // leaves a zero quaternion to normalise.
    EXPECT_EQ(identity, Quaternionf::identity());
    EXPECT_EQ(Normalize(Quaternionf(0, 0, 0, 0)), Quaternionf::identity());
}

TEST(Quaternion, FromToAndLookRotationAgreeWithGlm)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        Vector3f from = cases.Vector(-3.0F, 3.0F);
        Vector3f to = cases.Vector(-3.0F, 3.0F);
        // The inputs are passed with arbitrary lengths, so FromToQuaternion has to allow for them
        // itself.
        Quaternionf q = FromToQuaternion(from, to);
        // glm::rotation wants unit vectors. The reference is in double: the float formula
        // loses accuracy as 1 / (1 - e^2) for near-opposite vectors (see the matrix test).
        glm::dvec3 unitFrom = glm::normalize(glm::dvec3(ToGlm(from)));
        glm::dvec3 unitTo = glm::normalize(glm::dvec3(ToGlm(to)));
        double e = glm::dot(unitFrom, unitTo);
        glm::quat expected = glm::quat(glm::rotation(unitFrom, unitTo));
        // e is the cosine between the vectors. At e = 0 the tolerance is 2.5e-6; at e = -0.99 it
        // is 2e-6 + 5e-7 / 0.0199, about 2.7e-5.
        EXPECT_TRUE(SameRotation(q, expected, 2e-6 + 5e-7 / (1.0 - e * e))) << "case " << n;

        Vector3f up = cases.UnitVector();
        // The cross product's length is the sine of the angle, so this skips views within about
        // 2.9 degrees of the up axis or its opposite, where the sideways axis is poorly
        // determined. The from-to check above has already run for such a case.
        if (Magnitude(Cross(Normalize(from), up)) < 0.05F)
            continue;
        Quaternionf look;
        ASSERT_TRUE(LookRotationToQuaternion(from, up, look));
        EXPECT_TRUE(SameRotation(look, glm::quatLookAtLH(glm::normalize(ToGlm(from)), ToGlm(up)), 1e-5))
            << "case " << n;
    }
}

TEST(Quaternion, FromToAndLookRotationDegenerateCases)
{
    EXPECT_EQ(FromToQuaternion(Vector3f(0.000001F, 0, 0), Vector3f::yAxis), Quaternionf::identity());
    EXPECT_EQ(FromToQuaternion(Vector3f::yAxis, Vector3f::zero), Quaternionf::identity());

    // Opposite vectors have a zero cross product and so do not define an axis. The test accepts
    // any axis that takes z to -z, and w near 0, the cosine of half of 180 degrees.
    Quaternionf halfTurn = FromToQuaternion(Vector3f(0, 0, 2), Vector3f(0, 0, -5));
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(halfTurn, Vector3f::zAxis), -Vector3f::zAxis, 1e-5F));
    EXPECT_NEAR(halfTurn.w, 0.0F, 1e-6F);

    // A failed call must leave the output alone. The starting value is not the identity, so
    // writing a default on failure would show up.
    Quaternionf untouched(0.5F, 0.5F, 0.5F, 0.5F);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 2, 0), Vector3f::yAxis, untouched));
    EXPECT_EQ(untouched, Quaternionf(0.5F, 0.5F, 0.5F, 0.5F));
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f::zero, Vector3f::yAxis, untouched));
    EXPECT_EQ(untouched, Quaternionf(0.5F, 0.5F, 0.5F, 0.5F));
}

TEST(Quaternion, ProductAndRotationAgreeWithGlm)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        Quaternionf a = cases.UnitQuaternion();
        Quaternionf b = cases.UnitQuaternion();
        Quaternionf product = a * b;
        Quaternionf expected = FromGlm(ToGlm(a) * ToGlm(b));
        // Comparing element by element fixes the sign as well as the order of the factors: a * b
        // applies b first.
        EXPECT_TRUE(ElementsNear(product.GetPtr(), expected.GetPtr(), 4, 1e-6)) << "case " << n;
        Vector3f v = cases.Vector(-5.0F, 5.0F);
        EXPECT_TRUE(VectorNear(RotateVectorByQuat(a, v), ToGlm(a) * ToGlm(v), 5e-6)) << "case " << n;
        EXPECT_TRUE(VectorNear(RotateVectorByQuat(Inverse(a), RotateVectorByQuat(a, v)), ToGlm(v), 5e-6));
    }
}
