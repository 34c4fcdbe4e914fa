#pragma once

#include "Runtime/Core/Math/AnimationCurve.h"

#include <cstdint>
#include <utility>

// A curve of at most three keys spanning 0..1 as two cubics, highest power first: segment 0
// covers x <= split, segment 1 covers x > split in local time x - split.
struct OptimizedCurve
{
    float segments[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    float split = 1.0f;
    // Segment 0's integral at the split, set by DoubleIntegrate.
    float integralAtSplit = 0.0f;

    // False (the curve kept as it was) for a curve that does not qualify.
    bool Build(const AnimationCurve& curve, float scale);
    float Evaluate(float x) const
    {
        const float* s = x <= split ? segments[0] : segments[1];
        const float t = x <= split ? x : x - split;
        return s[3] + t * (s[2] + t * (s[1] + t * s[0]));
    }
    // Turns the coefficients into those of the integral (EvaluateIntegral) or of the double
    // integral (EvaluateDoubleIntegral).
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegral(float x) const;
    float EvaluateDoubleIntegral(float x) const;
    // (min, max) over 0..1 of the integral, of an integrated copy.
    std::pair<float, float> GetIntegralRange() const;
    std::pair<float, float> GetDoubleIntegralRange() const;
};

// The general piecewise cubic form of a curve of up to 8 segments over 0..1 (the last segment
// ends at 1.01 so that 1 always falls inside).
struct PolynomialCurve
{
    static constexpr int kMaxSegments = 8;
    float segments[kMaxSegments][4] = {};
    float integrationCache[kMaxSegments] = {};
    float doubleIntegrationCache[kMaxSegments] = {};
    float times[kMaxSegments] = {};
    int segmentCount = 0;

    // The caller checks CanBuildPolynomialCurves first; more segments are cut at 8.
    void Build(const AnimationCurve& curve, float scale);
    float Evaluate(float x) const;
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegral(float x) const;
    float EvaluateDoubleIntegral(float x) const;
    std::pair<float, float> GetIntegralRange() const;
    std::pair<float, float> GetDoubleIntegralRange() const;

private:
    int FindSegment(float x, float& start) const;
};

// Copies keys and wrap modes (curves own their keys and are not copyable themselves).
void CopyAnimationCurve(AnimationCurve& destination, const AnimationCurve& source);

enum MinMaxCurveState : int16_t
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3,
};

// An animatable value of a particle module: a constant, a curve, or a random point between two
// curves or two constants, all times the scalar, over normalized time.
class MinMaxCurve
{
public:
    MinMaxCurve();
    MinMaxCurve(const MinMaxCurve& other) { *this = other; }
    MinMaxCurve& operator=(const MinMaxCurve& other);

    // x the normalized time, r the random value in 0..1 (1 gives the maximum).
    float Evaluate(float x, float r) const
    {
        switch (minMaxState)
        {
        case kMMCScalar:
            return scalar;
        case kMMCTwoConstants:
            return (1.0f - r) * (scalar * FirstValue(minCurve)) + r * (scalar * FirstValue(maxCurve));
        default:
            if (optimized)
                return (1.0f - r) * polyMin.Evaluate(x) + r * polyMax.Evaluate(x);
            return EvaluateSlow(x, r);
        }
    }

    float GetScalar() const { return scalar; }
    // Stores the scalar and rebuilds the fast form.
    void SetScalar(float value);
    // Both polynomials from the curves and the scalar; stores and returns whether both built.
    bool BuildOptimizedCurves();
    bool IsOptimized() const { return optimized; }
    // Whether the curves of the mode take at most 8 polynomial segments.
    bool CanBuildPolynomialCurves() const;
    void BuildPolynomialCurves(PolynomialCurve& max, PolynomialCurve& min) const;

    std::pair<float, float> GetRange() const;
    std::pair<float, float> GetIntegratedRange() const;
    std::pair<float, float> GetDoubleIntegratedRange() const;

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if (transfer.IsReading())
            BuildOptimizedCurves();
    }

    OptimizedCurve polyMax;
    OptimizedCurve polyMin;
    float scalar = 1.0f;
    int16_t minMaxState = kMMCScalar;
    bool optimized = false;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

private:
    static float FirstValue(const AnimationCurve& curve)
    {
        return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
    }
    float EvaluateSlow(float x, float r) const;
};

// The integral (or the double integral) from 0 to x of a curve's two forms, lerped by the random
// value: the closed forms of the velocity, force and rotation modules. Prepared once for a curve,
// evaluated per particle.
class IntegratedCurve
{
public:
    IntegratedCurve(const MinMaxCurve& curve, bool doubled);
    float Evaluate(float x, float r) const;

private:
    bool m_Doubled;
    bool m_Constant = false;
    bool m_Optimized = false;
    float m_Low = 0.0f, m_High = 0.0f;
    OptimizedCurve m_OptimizedMin, m_OptimizedMax;
    PolynomialCurve m_PolynomialMin, m_PolynomialMax;
};

// Cubic roots in [0, 1] helpers shared with the tests: the real roots of a t^3 + b t^2 + c t + d
// (double precision), returned count in 0..3.
int SolveCubic(double a, double b, double c, double d, double roots[3]);
