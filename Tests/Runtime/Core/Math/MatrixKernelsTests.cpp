/*
 * Checks the free matrix kernels on random matrices, first against GLM with separate output
 * storage, then with the output placed over an input. Once the separate result is confirmed, it
 * serves as the reference for the in-place runs. The array product also writes into guarded
 * storage, whose guard is checked after the call.
 */
#include "Runtime/Core/Math/MatrixKernels.h"

#include "Tests/Runtime/Core/Math/GuardedBuffer.h"
#include "Tests/Runtime/Core/Math/MathTestSupport.h"

#include <vector>

using namespace mathtest;

// Same order of additions as GLM's product (k = 0..3), both in float: the results agree to
// the last bit apart from contraction into fused multiply-adds, which 1e-6 of the largest
// partial sum (16) absorbs.
TEST(MatrixKernels, MultiplyAgreesWithGlmAndAllowsAliasing)
{
    CaseGenerator cases;
    for (int n = 0; n < kGeneratedCases; ++n)
    {
        Matrix4x4f a = cases.GeneralMatrix(-2.0F, 2.0F);
        Matrix4x4f b = cases.GeneralMatrix(-2.0F, 2.0F);
        glm::mat4 expected = ToGlm(a) * ToGlm(b);

        Matrix4x4f out;
        MultiplyMatrices4x4(&a, &b, &out);
        EXPECT_TRUE(MatrixNear(out, expected, 1e-6)) << "case " << n;

        // Output over the left input: an element stored before the whole of its row was read would
        // corrupt the sums that follow.
        Matrix4x4f intoA = a;
        MultiplyMatrices4x4(&intoA, &b, &intoA);
        EXPECT_TRUE(MatricesNearlyEqual(intoA, out, 1e-7F)) << "case " << n;
        Matrix4x4f intoB = b;
        MultiplyMatrices4x4(&a, &intoB, &intoB);
        EXPECT_TRUE(MatricesNearlyEqual(intoB, out, 1e-7F)) << "case " << n;

        // One object plays all three roles, so the reference has to be squared from the untouched
        // a.
        Matrix4x4f square = a;
        MultiplyMatrices4x4(&square, &square, &square);
        EXPECT_TRUE(MatrixNear(square, ToGlm(a) * ToGlm(a), 1e-6)) << "case " << n;
    }
}

TEST(MatrixKernels, TransposeAndCopyInPlace)
{
    CaseGenerator cases;
    Matrix4x4f m = cases.GeneralMatrix(-5.0F, 5.0F);
    Matrix4x4f transposed = m;
    TransposeMatrix4x4(&transposed, &transposed);
    // Transposing only moves elements, so the tolerance is 0.
    EXPECT_TRUE(MatrixNear(transposed, glm::transpose(ToGlm(m)), 0.0));
    Matrix4x4f separate;
    TransposeMatrix4x4(&m, &separate);
    EXPECT_TRUE(MatrixNear(separate, glm::transpose(ToGlm(m)), 0.0));
    m.Transpose();
    // The nearness test is strict, so an epsilon of 0 would reject even equal matrices; 1e-30
    // stands in for equality.
    EXPECT_TRUE(MatricesNearlyEqual(m, separate, 1e-30F));

    Matrix4x4f copy;
    CopyMatrix4x4(&m, &copy);
    EXPECT_EQ(std::memcmp(copy.m_Data, m.m_Data, sizeof(m.m_Data)), 0);
}

TEST(MatrixKernels, ArrayProductWithBaseInPlaceMatchesSeparateArrays)
{
    CaseGenerator cases;
    // 37 = 9 x 4 + 1, so work done in pairs or fours would leave a remainder.
    constexpr size_t kCount = 37;
    Matrix4x4f base = cases.WellConditionedAffine();
    std::vector<Matrix4x4f> a(kCount), b(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        a[i] = cases.WellConditionedAffine();
        // The bottom row of b is arbitrary, so a product that assumed (0, 0, 0, 1) there would not
        // match.
        b[i] = cases.GeneralMatrix(-1.0F, 1.0F);
    }

    GuardedBuffer separateBuffer(kCount * sizeof(Matrix4x4f));
    Matrix4x4f* separate = separateBuffer.As<Matrix4x4f>();
    MultiplyMatrixArrayWithBase4x4(&base, a.data(), b.data(), separate, kCount);
    EXPECT_TRUE(separateBuffer.GuardIntact());

    std::vector<Matrix4x4f> inPlace = a;
    MultiplyMatrixArrayWithBase4x4(&base, inPlace.data(), b.data(), inPlace.data(), kCount);

    for (size_t i = 0; i < kCount; ++i)
    {
        glm::mat4 expected = ToGlm(base) * (ToGlm(a[i]) * ToGlm(b[i]));
        // Two products of elements up to 20 (translations) and 2: 1e-6 relative to the
        // largest partial sum of a few hundred.
        EXPECT_TRUE(MatrixNear(separate[i], expected, 2e-5)) << i;
        // Compared bit for bit: sharing the array must not change the arithmetic, only where the
        // result lands.
        EXPECT_EQ(std::memcmp(inPlace[i].m_Data, separate[i].m_Data, sizeof(Matrix4x4f)), 0) << i;
    }

    // One element: exactly one matrix written.
    GuardedBuffer single(sizeof(Matrix4x4f));
    MultiplyMatrixArrayWithBase4x4(&base, a.data(), b.data(), single.As<Matrix4x4f>(), 1);
    EXPECT_TRUE(single.GuardIntact());
    // A run of one must give the same bits as element 0 of the long run.
    EXPECT_EQ(std::memcmp(single.Data(), separate, sizeof(Matrix4x4f)), 0);
}
