/*
 * Checks particle curves and gradients by comparing the several forms that one curve can take:
 * keyframes, a short polynomial form and a segmented polynomial form. The keyframe evaluation is
 * the reference, and numeric integration of it is the reference for the integrals. The polynomial
 * forms are derived data, so the tests build them after setting keys or scalar, and integrate
 * copies because integration changes an object in place. The last two tests pin the serialized
 * byte layout and what reading restores.
 */
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        curve.AddKey(key);
    return curve;
}

// Replaces only the maximum curve and the state; the minimum curve and the scalar keep their
// values. The rebuild comes last because the fast form is derived from the keys just copied.
void SetCurve(MinMaxCurve& curve, const AnimationCurve& max, int16_t state = kMMCCurve)
{
    CopyAnimationCurve(curve.maxCurve, max);
    curve.minMaxState = state;
    curve.BuildOptimizedCurves();
}

// Simpson's rule over [0, x].
template <class F>
double Integrate(F f, double x, int steps = 2000)
{
    // The number of steps must be even for the 4, 2, 4 weights to pair up. An x of 0 makes h zero,
    // so the result is 0.
    const double h = x / steps;
    double sum = f(0.0) + f(x);
    for (int i = 1; i < steps; ++i)
        sum += f(i * h) * (i % 2 == 1 ? 4.0 : 2.0);
    return sum * h / 3.0;
}

TEST(MinMaxCurve, ModesEvaluateTheirValues)
{
    MinMaxCurve curve;
    for (float x : {0.0f, 0.3f, 1.0f})
        for (float r : {0.0f, 0.5f, 1.0f})
            EXPECT_EQ(curve.Evaluate(x, r), 1.0f) << x << " " << r;

    curve.scalar = 2.0f;
    curve.minMaxState = kMMCTwoConstants;
    // A default curve already holds keys, so index 0 exists. With scalar 2, the constants 1 and 3
    // give 2 at a random value of 0 and 6 at 1.
    curve.minCurve.GetKeysForEditing()[0].value = 1.0f;
    curve.maxCurve.GetKeysForEditing()[0].value = 3.0f;
    EXPECT_EQ(curve.Evaluate(0.5f, 0.0f), 2.0f);
    EXPECT_EQ(curve.Evaluate(0.5f, 1.0f), 6.0f);
    EXPECT_EQ(curve.GetRange(), std::make_pair(2.0f, 6.0f));
}

TEST(MinMaxCurve, OnlyShortCurvesSpanningZeroToOneAreOptimized)
{
    const struct
    {
        AnimationCurve curve;
        bool optimized;
        float split;
    } cases[] = {
        {MakeCurve({Keyframe(0, 0), Keyframe(0.5f, 1), Keyframe(1, 0)}), true, 0.5f},
        {MakeCurve({Keyframe(0, 0), Keyframe(1, 1)}), true, 1.0f},
        {MakeCurve({Keyframe(0, 0), Keyframe(0.3f, 1), Keyframe(0.6f, 0), Keyframe(1, 1)}), false, 0},
        {MakeCurve({Keyframe(0.1f, 0), Keyframe(1, 1)}), false, 0},
    };
    for (const auto& c : cases)
    {
        MinMaxCurve curve;
        SetCurve(curve, c.curve);
        EXPECT_EQ(curve.IsOptimized(), c.optimized);
        // The split is the middle key's time, or 1 when there are just two keys. In the rejected
        // rows it is a filler and is not compared.
        if (c.optimized)
        {
            EXPECT_EQ(curve.polyMax.split, c.split);
        }
    }
    // At exactly the split the first segment is used: its value there is the middle key's.
    MinMaxCurve peak;
    SetCurve(peak, cases[0].curve);
    EXPECT_NEAR(peak.polyMax.Evaluate(0.5f), 1.0f, 1e-6f);
}

TEST(MinMaxCurve, PolynomialFormsAgreeWithHermiteEvaluation)
{
    const AnimationCurve curves[] = {
        MakeCurve({Keyframe(0, 0, 0, 2), Keyframe(1, 1, -1, 0)}),
        MakeCurve({Keyframe(0, 1, 0, -3), Keyframe(0.4f, -0.5f, 1, 1), Keyframe(1, 2, 4, 0)}),
        MakeCurve({Keyframe(0.2f, 1), Keyframe(0.5f, 3, 2, 2), Keyframe(0.8f, 0)}),
    };
    for (const AnimationCurve& source : curves)
    {
        MinMaxCurve curve;
        SetCurve(curve, source);
        curve.scalar = 1.5f;
        // SetCurve built the fast form with the earlier scalar, so it has to be built again once
        // the scalar is 1.5.
        curve.BuildOptimizedCurves();
        PolynomialCurve poly, unused;
        ASSERT_TRUE(curve.CanBuildPolynomialCurves());
        curve.BuildPolynomialCurves(poly, unused);
        for (int i = 0; i <= 100; ++i)
        {
            const float x = i / 100.0f;
            const float hermite = 1.5f * source.EvaluateWithoutCache(x);
            // The third source runs from 0.2 to 0.8 and has no fast form, so only the segmented
            // polynomial is compared for it.
            if (curve.IsOptimized())
            {
                EXPECT_NEAR(curve.Evaluate(x, 0.7f), hermite, 2e-5f) << x;
            }
            EXPECT_NEAR(poly.Evaluate(x), hermite, 2e-5f) << x;
        }
    }
    // A curve from 0.2 to 0.8 gets a leading and a trailing constant segment.
    PolynomialCurve poly;
    poly.Build(curves[2], 1.0f);
    // The segments end at 0.2, 0.5, 0.8 and 1.01. The last end lies past 1, so x = 1 still falls
    // inside a segment.
    EXPECT_EQ(poly.segmentCount, 4);
    EXPECT_EQ(poly.times[0], 0.2f);
    EXPECT_EQ(poly.times[3], 1.01f);
}

TEST(MinMaxCurve, IntegralsAgreeWithNumericIntegration)
{
    const AnimationCurve sources[] = {
        MakeCurve({Keyframe(0, 0, 0, 2), Keyframe(1, 1, -1, 0)}),
        MakeCurve({Keyframe(0, 1, 0, -3), Keyframe(0.4f, -0.5f, 1, 1), Keyframe(1, 2, 4, 0)}),
    };
    for (const AnimationCurve& source : sources)
    {
        OptimizedCurve single, dbl;
        ASSERT_TRUE(single.Build(source, 2.0f));
        // Copied before integrating, since each object can then be turned into either its single
        // or its double integral.
        dbl = single;
        single.Integrate();
        dbl.DoubleIntegrate();
        PolynomialCurve poly, polyDouble;
        poly.Build(source, 2.0f);
        polyDouble = poly;
        poly.Integrate();
        polyDouble.DoubleIntegrate();
        auto f = [&](double t) { return 2.0 * source.EvaluateWithoutCache(static_cast<float>(t)); };
        // For the second source, 0.4 is exactly the split, with samples on both sides of it.
        for (float x : {0.1f, 0.4f, 0.55f, 0.9f, 1.0f})
        {
            const double once = Integrate(f, x);
            // The nested integration uses 200 steps at both levels, about 40,000 curve evaluations
            // per sample; the default of 2000 would take about four million.
            const double twice = Integrate([&](double s) { return Integrate(f, s, 200); }, x, 200);
            EXPECT_NEAR(single.EvaluateIntegral(x), once, 1e-4) << x;
            EXPECT_NEAR(poly.EvaluateIntegral(x), once, 1e-4) << x;
            EXPECT_NEAR(dbl.EvaluateDoubleIntegral(x), twice, 1e-4) << x;
            EXPECT_NEAR(polyDouble.EvaluateDoubleIntegral(x), twice, 1e-4) << x;
        }
    }
    // The integral's range holds every sampled value of the integral.
    MinMaxCurve wave;
    SetCurve(wave, sources[1]);
    // This source dips below zero around 0.4, so its integral rises, falls and rises again. The
    // range must therefore cover turning points inside the interval, not just the two ends.
    const auto range = wave.GetIntegratedRange();
    OptimizedCurve integral = wave.polyMax;
    integral.Integrate();
    for (int i = 0; i <= 100; ++i)
    {
        EXPECT_GE(integral.EvaluateIntegral(i / 100.0f), range.first - 1e-5f);
        EXPECT_LE(integral.EvaluateIntegral(i / 100.0f), range.second + 1e-5f);
    }
    // A default curve is constantly 1, so its double integral is x * x / 2, which runs from 0 to
    // 0.5.
    EXPECT_EQ(MinMaxCurve().GetDoubleIntegratedRange(), std::make_pair(0.0f, 0.5f));
}

TEST(MinMaxCurve, StoredFormIsScalarTwoCurvesStateAndPadding)
{
    MinMaxCurve curve;
    curve.scalar = 2.5f;
    curve.minMaxState = kMMCTwoCurves;
    LayoutBytes expected;
    expected.F32(2.5f);
    // Each curve is a key count, then four floats per key starting with time and value, then two
    // more integers.
    expected.U32(2).F32(0).F32(1).F32(0).F32(0).F32(1).F32(1).F32(0).F32(0).U32(2).U32(2);
    expected.U32(2).F32(0).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).U32(2).U32(2);
    // The state takes two bytes, so padding follows it.
    expected.U16(2).Pad();
    EXPECT_EQ(WriteField(curve), expected.Get());
    MinMaxCurve read;
    ASSERT_TRUE(ReadField(expected.Get(), read));
    EXPECT_EQ(read.scalar, 2.5f);
    EXPECT_EQ(read.minMaxState, kMMCTwoCurves);
    EXPECT_TRUE(read.IsOptimized()) << "reading rebuilds the fast form";
}

TEST(MinMaxGradient, ModesBlendRoundingDownAndShortGradientsAreRepaired)
{
    MinMaxGradient gradient;
    gradient.minMaxState = kMMGRandomBetweenTwoColors;
    gradient.minColor = ColorRGBA32(0, 0, 0, 255);
    gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    // Halfway between 0 and 255 is 127.5, and the expected 127 fixes the rounding direction.
    EXPECT_EQ(gradient.Evaluate(0.3f, 128), ColorRGBA32(127, 127, 127, 255));
    gradient.minMaxState = kMMGColor;
    // A blend factor of 0 would give black in the two-colour mode; here the factor is ignored and
    // maxColor is returned.
    EXPECT_EQ(gradient.Evaluate(0.3f, 0), ColorRGBA32(255, 255, 255, 255));

    // A stored gradient with one colour key reads back as two keys of that colour.
    GradientNEW written;
    std::vector<uint8_t> bytes = WriteField(written);
    // Eight four-byte colours and sixteen two-byte values fill the first 64 bytes, which puts the
    // colour key count at offset 64. The size is asserted first because the edits below rely on
    // these fixed offsets.
    ASSERT_EQ(bytes.size(), 8u * 4 + 16 * 2 + 4);
    bytes[0] = 10;  // key0.r
    bytes[64] = 1; // m_NumColorKeys
    GradientNEW read;
    ASSERT_TRUE(ReadField(bytes, read));
    EXPECT_EQ(read.GetNumColorKeys(), 2);
    EXPECT_EQ(read.GetKey(1).r, 10);
    EXPECT_EQ(read.Evaluate(0.7f).r, 10);
    EXPECT_EQ(WriteField(gradient).size(), 2 * bytes.size() + 8 + 4) << "two gradients, two colours, the state, padding";
}
} // namespace
