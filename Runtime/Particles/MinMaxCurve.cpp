/*
 * Turns animation curves into cubic segments that can be evaluated, integrated once or twice, and
 * searched for their range over 0..1. OptimizedCurve holds two segments and PolynomialCurve a
 * longer list; MinMaxCurve builds the first when its keys allow and the second on demand.
 * Integrating rewrites a curve's coefficients in place, so ranges and IntegratedCurve work on
 * copies or freshly built curves, and the integral evaluators expect the matching integration to
 * have been run. The scalar is part of the built coefficients, so changing it calls for a rebuild.
 */
#include "Runtime/Particles/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The Hermite segment from key left to key right as a cubic in local time from key left.
void SegmentCubic(const AnimationCurve& curve, int left, int right, float out[4])
{
    // The coefficients run from the cubic term in out[0] to the constant in out[3], the order
    // every helper here expects.
    AnimationCurve::Cache cache;
    curve.ComputeSegmentCache(left, right, 0.0f, cache);
    for (int i = 0; i < 4; ++i)
        out[i] = cache.coeff[i];
}

float EvaluateCubic(const float s[4], float t)
{
    return s[3] + t * (s[2] + t * (s[1] + t * s[0]));
}

void ToIntegral(float s[4])
{
    // Integrating a t^3 + b t^2 + c t + d gives t * (a/4 t^3 + b/3 t^2 + c/2 t + d). The outer t
    // is left to IntegralOf, so s[3] does not change.
    s[0] /= 4.0f;
    s[1] /= 3.0f;
    s[2] /= 2.0f;
}

void ToDoubleIntegral(float s[4])
{
    // Two integrations turn t^3 into t^5 / 20, t^2 into t^4 / 12, t into t^3 / 6 and a constant
    // into t^2 / 2. DoubleIntegralOf supplies the common t * t.
    s[0] /= 20.0f;
    s[1] /= 12.0f;
    s[2] /= 6.0f;
    s[3] /= 2.0f;
}

// The integral over [0, t] of a segment whose coefficients were turned by ToIntegral.
float IntegralOf(const float s[4], float t)
{
    return t * EvaluateCubic(s, t);
}

float DoubleIntegralOf(const float s[4], float t)
{
    return t * t * EvaluateCubic(s, t);
}

void Include(std::pair<float, float>& range, float value)
{
    range.first = std::min(range.first, value);
    range.second = std::max(range.second, value);
}

// Includes the integral at the roots of the segment's own polynomial (the integral's extremes)
// that fall in (0, span), then at the span's end. integral(t) gives the accumulated integral at
// local time t; poly are the coefficients before integration.
template <class Integral>
void IncludeIntegralExtremes(std::pair<float, float>& range, const float poly[4], float span, Integral integral)
{
    // An integral can turn only where its integrand is zero. Roots outside the segment belong to
    // no part of the curve and are skipped.
    double roots[3];
    const int count = SolveCubic(poly[0], poly[1], poly[2], poly[3], roots);
    for (int i = 0; i < count; ++i)
        if (roots[i] > 0.0 && roots[i] < span)
            Include(range, integral(static_cast<float>(roots[i])));
    Include(range, integral(span));
}

std::pair<float, float> Merge(std::pair<float, float> a, std::pair<float, float> b)
{
    return {std::min(a.first, b.first), std::max(a.second, b.second)};
}

template <class Curve>
std::pair<float, float> SampledDoubleIntegralRange(const Curve& curve)
{
    // Starts at 0, the integral's value at x = 0, and samples in steps of 0.05 up to 1, so the
    // result is an estimate rather than exact extremes.
    std::pair<float, float> range(0.0f, 0.0f);
    for (int i = 1; i <= 20; ++i)
        Include(range, curve.EvaluateDoubleIntegral(0.05f * static_cast<float>(i)));
    return range;
}
} // namespace

int SolveCubic(double a, double b, double c, double d, double roots[3])
{
    // Nearly zero leading terms drop to the lower degree, avoiding a division by almost nothing.
    // For 0, 1, -3, 2 the discriminant is 9 - 8 = 1 and the roots are 2 and 1. A constant reports
    // no roots, even when it is zero everywhere.
    if (std::fabs(a) < 1e-4)
    {
        if (std::fabs(b) < 1e-5)
        {
            if (std::fabs(c) < 1e-5)
                return 0;
            roots[0] = -d / c;
            return 1;
        }
        const double discriminant = c * c - 4.0 * b * d;
        if (discriminant < 0.0)
            return 0;
        const double root = std::sqrt(discriminant);
        roots[0] = (-c + root) / (2.0 * b);
        roots[1] = (-c - root) / (2.0 * b);
        return 2;
    }
    // Depressed cubic t^3 + p t + q with x = t - b / 3a.
    const double bn = b / a, cn = c / a, dn = d / a;
    const double shift = bn / 3.0;
    const double p = cn - bn * bn / 3.0;
    const double q = 2.0 * bn * bn * bn / 27.0 - bn * cn / 3.0 + dn;
    const double discriminant = q * q / 4.0 + p * p * p / 27.0;
    double first;
    if (discriminant >= 0.0)
    {
        const double s = std::sqrt(discriminant);
        // std::cbrt accepts negative arguments, which std::pow with a fractional exponent does
        // not.
        first = std::cbrt(-q / 2.0 + s) + std::cbrt(-q / 2.0 - s) - shift;
    }
    else
    {
        // A negative discriminant means three real roots and implies p < 0, so r is positive. The
        // clamp keeps rounding from pushing the acos argument outside its domain.
        const double r = std::sqrt(-p * p * p / 27.0);
        const double phi = std::acos(std::clamp(-q / (2.0 * r), -1.0, 1.0));
        first = 2.0 * std::cbrt(r) * std::cos(phi / 3.0) - shift;
    }
    roots[0] = first;
    // The quadratic left after dividing out (x - first): x^2 + (bn + first) x + (cn + first (bn + first)).
    const double qb = bn + first;
    const double qc = cn + first * qb;
    const double qd = qb * qb - 4.0 * qc;
    if (qd < 0.0)
        return 1;
    const double root = std::sqrt(qd);
    roots[1] = (-qb + root) / 2.0;
    roots[2] = (-qb - root) / 2.0;
    return 3;
}

bool OptimizedCurve::Build(const AnimationCurve& curve, float scale)
{
    const int keys = curve.GetKeyCount();
    // Two segments hold at most three keys. A refusal here or just below leaves the object's
    // earlier contents untouched.
    if (keys > 3)
        return false;
    // The segments must cover 0..1, so the outer keys have to lie within 1e-4 of its ends. A
    // single key is constant and may sit anywhere.
    if (keys >= 2 && (std::fabs(curve.GetKey(0).time) > 1e-4f || std::fabs(curve.GetKey(keys - 1).time - 1.0f) > 1e-4f))
        return false;
    *this = OptimizedCurve();
    if (keys == 1)
    {
        segments[0][3] = curve.GetKey(0).value;
        segments[1][3] = curve.GetKey(0).value;
    }
    else if (keys == 2)
    {
        SegmentCubic(curve, 0, 1, segments[0]);
        std::copy(segments[0], segments[0] + 4, segments[1]);
    }
    else if (keys == 3)
    {
        SegmentCubic(curve, 0, 1, segments[0]);
        SegmentCubic(curve, 1, 2, segments[1]);
        split = curve.GetKey(1).time;
    }
    // With the scale multiplied in, evaluation needs no further factor.
    for (auto& segment : segments)
        for (float& c : segment)
            c *= scale;
    return true;
}

void OptimizedCurve::Integrate()
{
    ToIntegral(segments[0]);
    ToIntegral(segments[1]);
}

void OptimizedCurve::DoubleIntegrate()
{
    // integralAtSplit needs the single integral, so it is taken from a copy before segments[0] is
    // overwritten with double-integral coefficients.
    float first[4];
    std::copy(segments[0], segments[0] + 4, first);
    ToIntegral(first);
    integralAtSplit = IntegralOf(first, split);
    ToDoubleIntegral(segments[0]);
    ToDoubleIntegral(segments[1]);
}

float OptimizedCurve::EvaluateIntegral(float x) const
{
    // Adds the area up to the split and the area beyond it; before the split the second term is 0.
    return IntegralOf(segments[0], std::min(x, split)) + IntegralOf(segments[1], std::max(x - split, 0.0f));
}

float OptimizedCurve::EvaluateDoubleIntegral(float x) const
{
    if (x <= split)
        return DoubleIntegralOf(segments[0], x);
    const float local = x - split;
    // Past the split, the area gathered so far keeps adding at a steady rate. For a constant 2
    // with split 0.5, x = 1 gives 0.25 + 1 * 0.5 + 0.25 = 1.
    return DoubleIntegralOf(segments[0], split) + integralAtSplit * local + DoubleIntegralOf(segments[1], local);
}

std::pair<float, float> OptimizedCurve::GetIntegralRange() const
{
    // The range always contains 0, the integral at x = 0. Roots come from the original segments
    // and values from the integrated copy, so this must be called on a curve not yet integrated.
    std::pair<float, float> range(0.0f, 0.0f);
    OptimizedCurve integrated = *this;
    integrated.Integrate();
    IncludeIntegralExtremes(range, segments[0], split,
                            [&](float t) { return integrated.EvaluateIntegral(t); });
    if (split < 1.0f)
        IncludeIntegralExtremes(range, segments[1], 1.0f - split,
                                [&](float t) { return integrated.EvaluateIntegral(split + t); });
    return range;
}

std::pair<float, float> OptimizedCurve::GetDoubleIntegralRange() const
{
    OptimizedCurve integrated = *this;
    integrated.DoubleIntegrate();
    return SampledDoubleIntegralRange(integrated);
}

void PolynomialCurve::Build(const AnimationCurve& curve, float scale)
{
    *this = PolynomialCurve();
    segmentCount = 1;
    // The end lies a little past 1 so that an x rounded slightly above 1 still finds a segment.
    times[0] = 1.01f;
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return;
    if (keys == 1)
    {
        segments[0][3] = curve.GetKey(0).value * scale;
        return;
    }
    int count = 0;
    auto add = [&](float end) -> float* {
        // When the array is full, further segments are dropped; CanBuildPolynomialCurves lets a
        // caller find out beforehand.
        if (count >= kMaxSegments)
            return nullptr;
        times[count] = end;
        return segments[count++];
    };
    // Holds the first key's value from 0 up to its time. Keys at 0.2 and 0.7 thus give three
    // segments: hold, cubic, hold.
    if (curve.GetKey(0).time != 0.0f)
        if (float* s = add(curve.GetKey(0).time))
            s[3] = curve.GetKey(0).value;
    for (int i = 0; i + 1 < keys; ++i)
        if (float* s = add(curve.GetKey(i + 1).time))
            SegmentCubic(curve, i, i + 1, s);
    if (curve.GetKey(keys - 1).time != 1.0f)
        if (float* s = add(1.0f))
            s[3] = curve.GetKey(keys - 1).value;
    segmentCount = std::max(count, 1);
    // Stretches whichever segment came last. Its added length does not enter the caches, which sum
    // only the segments before it.
    times[segmentCount - 1] = 1.01f;
    for (int i = 0; i < segmentCount; ++i)
        for (float& c : segments[i])
            c *= scale;
}

int PolynomialCurve::FindSegment(float x, float& start) const
{
    start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        // An x exactly on a boundary belongs to the earlier segment. start becomes the previous
        // end, from which local time is counted.
        if (times[i] >= x)
            return i;
        start = times[i];
    }
    return -1;
}

float PolynomialCurve::Evaluate(float x) const
{
    float start;
    const int i = FindSegment(x, start);
    // Beyond the last segment the curve keeps the value it has at that segment's end.
    if (i < 0)
        return EvaluateCubic(segments[segmentCount - 1], times[segmentCount - 1] - (segmentCount > 1 ? times[segmentCount - 2] : 0.0f));
    return EvaluateCubic(segments[i], x - start);
}

void PolynomialCurve::Integrate()
{
    float start = 0.0f;
    // integrationCache[i] is the whole area before segment i, so an evaluation needs just one
    // segment's polynomial. The last area is not stored, as no segment follows it.
    integrationCache[0] = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        ToIntegral(segments[i]);
        if (i + 1 < segmentCount)
            integrationCache[i + 1] = integrationCache[i] + IntegralOf(segments[i], times[i] - start);
        start = times[i];
    }
}

void PolynomialCurve::DoubleIntegrate()
{
    // Integrate runs first because its cache feeds the sums below. Callers must not run it
    // themselves beforehand, or the coefficients would be divided twice.
    Integrate();
    float start = 0.0f;
    doubleIntegrationCache[0] = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        // The integral coefficients a/4, b/3, c/2, d become a/20, b/12, c/6, d/2.
        segments[i][0] /= 5.0f;
        segments[i][1] /= 4.0f;
        segments[i][2] /= 3.0f;
        segments[i][3] /= 2.0f;
        const float span = times[i] - start;
        // The next start value is this one, plus the area so far carried across the span, plus the
        // segment's own double integral.
        if (i + 1 < segmentCount)
            doubleIntegrationCache[i + 1] =
                doubleIntegrationCache[i] + integrationCache[i] * span + DoubleIntegralOf(segments[i], span);
        start = times[i];
    }
}

float PolynomialCurve::EvaluateIntegral(float x) const
{
    float start;
    const int i = FindSegment(x, start);
    if (i < 0)
        return 1.0f;
    return integrationCache[i] + IntegralOf(segments[i], x - start);
}

float PolynomialCurve::EvaluateDoubleIntegral(float x) const
{
    float start;
    const int i = FindSegment(x, start);
    if (i < 0)
        return 1.0f;
    const float local = x - start;
    return doubleIntegrationCache[i] + integrationCache[i] * local + DoubleIntegralOf(segments[i], local);
}

std::pair<float, float> PolynomialCurve::GetIntegralRange() const
{
    std::pair<float, float> range(0.0f, 0.0f);
    PolynomialCurve integrated = *this;
    integrated.Integrate();
    float start = 0.0f;
    for (int i = 0; i < segmentCount && start < 1.0f; ++i)
    {
        // Cuts the last segment's end from 1.01 back to 1, so the range covers 0..1 alone.
        const float end = std::min(times[i], 1.0f);
        const float from = start;
        IncludeIntegralExtremes(range, segments[i], end - from,
                                [&](float t) { return integrated.EvaluateIntegral(from + t); });
        start = times[i];
    }
    return range;
}

std::pair<float, float> PolynomialCurve::GetDoubleIntegralRange() const
{
    PolynomialCurve integrated = *this;
    integrated.DoubleIntegrate();
    return SampledDoubleIntegralRange(integrated);
}

void CopyAnimationCurve(AnimationCurve& destination, const AnimationCurve& source)
{
    destination.GetKeysForEditing().assign(source.GetKeys().begin(), source.GetKeys().end());
    destination.SetPreInfinity(source.GetPreInfinity());
    destination.SetPostInfinity(source.GetPostInfinity());
    // Anything cached from the old keys no longer fits the new ones.
    destination.InvalidateCache();
}

MinMaxCurve::MinMaxCurve()
{
    maxCurve.AddKey(Keyframe(0.0f, 1.0f));
    maxCurve.AddKey(Keyframe(1.0f, 1.0f));
    minCurve.AddKey(Keyframe(0.0f, 0.0f));
    minCurve.AddKey(Keyframe(1.0f, 0.0f));
    polyMax.Build(maxCurve, 1.0f);
    polyMin.Build(maxCurve, 1.0f);
}

MinMaxCurve& MinMaxCurve::operator=(const MinMaxCurve& other)
{
    // Without this return the keys would be assigned from their own range.
    if (this == &other)
        return *this;
    polyMax = other.polyMax;
    polyMin = other.polyMin;
    scalar = other.scalar;
    minMaxState = other.minMaxState;
    optimized = other.optimized;
    CopyAnimationCurve(maxCurve, other.maxCurve);
    CopyAnimationCurve(minCurve, other.minCurve);
    return *this;
}

void MinMaxCurve::SetScalar(float value)
{
    // The scalar is baked into the built curves, so storing it alone would leave them at the old
    // scale.
    scalar = value;
    BuildOptimizedCurves();
}

bool MinMaxCurve::BuildOptimizedCurves()
{
    const bool twoCurves = minMaxState == kMMCTwoCurves || minMaxState == kMMCTwoConstants;
    // Both builds run before the results are combined. When one fails, its polynomial may still
    // hold older data, so optimized must be checked before either is used.
    const bool maxBuilt = polyMax.Build(maxCurve, scalar);
    const bool minBuilt = polyMin.Build(twoCurves ? minCurve : maxCurve, scalar);
    optimized = maxBuilt && minBuilt;
    return optimized;
}

float MinMaxCurve::EvaluateSlow(float x, float r) const
{
    const float v = scalar * maxCurve.EvaluateWithoutCache(x);
    // r = 1 gives the max curve and r = 0 the min curve: scalar 2 with curve values 3 and 1 at r =
    // 0.25 gives 0.25 * 6 + 0.75 * 2 = 3.
    if (minMaxState == kMMCTwoCurves)
        return r * v + (1.0f - r) * (scalar * minCurve.EvaluateWithoutCache(x));
    return v;
}

namespace
{
int PolynomialSegmentsNeeded(const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return 1;
    // N keys span N - 1 cubics, plus one hold for each end the keys do not reach. Keys at 0 and 1
    // need 1 segment; keys at 0.2 and 0.7 need 3.
    return keys + (curve.GetKey(keys - 1).time != 1.0f ? 1 : 0) - (curve.GetKey(0).time == 0.0f ? 1 : 0);
}

void IncludeCurveRange(std::pair<float, float>& range, const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return;
    Include(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < keys; ++i)
    {
        float s[4];
        SegmentCubic(curve, i, i + 1, s);
        const float span = curve.GetKey(i + 1).time - curve.GetKey(i).time;
        Include(range, curve.GetKey(i + 1).value);
        // Inside a segment the extremes lie where the derivative a3 t^2 + b2 t + c is zero. For s
        // = (0, -4, 4, 0) over span 1, b2 = -8 puts the root at 0.5 with value 1, though both ends
        // are 0.
        const float a3 = 3.0f * s[0], b2 = 2.0f * s[1], c = s[2];
        float roots[2];
        int count = 0;
        if (std::fabs(a3) < 1e-5f)
        {
            if (std::fabs(b2) > 1e-5f)
                roots[count++] = -c / b2;
        }
        else
        {
            const float discriminant = b2 * b2 - 4.0f * a3 * c;
            if (discriminant >= 0.0f)
            {
                const float root = std::sqrt(discriminant);
                roots[count++] = (-b2 + root) / (2.0f * a3);
                roots[count++] = (-b2 - root) / (2.0f * a3);
            }
        }
        for (int k = 0; k < count; ++k)
            if (roots[k] >= 0.0f && roots[k] < span)
                Include(range, EvaluateCubic(s, roots[k]));
    }
}

std::pair<float, float> Scaled(std::pair<float, float> range, float scalar)
{
    // A negative scalar swaps the ends: (1, 3) times -2 becomes (-6, -2).
    const float a = range.first * scalar, b = range.second * scalar;
    return {std::min(a, b), std::max(a, b)};
}
} // namespace

bool MinMaxCurve::CanBuildPolynomialCurves() const
{
    const bool twoCurves = minMaxState == kMMCTwoCurves || minMaxState == kMMCTwoConstants;
    // Counts the segments without building them; the min curve matters only in the states that use
    // it.
    return PolynomialSegmentsNeeded(maxCurve) < 9 && (!twoCurves || PolynomialSegmentsNeeded(minCurve) < 9);
}

void MinMaxCurve::BuildPolynomialCurves(PolynomialCurve& max, PolynomialCurve& min) const
{
    max.Build(maxCurve, scalar);
    // Two constants are not treated as two curves here; the callers below handle both constant
    // states before they get this far.
    min.Build(minMaxState == kMMCTwoCurves ? minCurve : maxCurve, scalar);
}

std::pair<float, float> MinMaxCurve::GetRange() const
{
    // A constant and two constants have no curve to range over: their values are the range.
    if (minMaxState == kMMCScalar)
        return {scalar, scalar};
    if (minMaxState == kMMCTwoConstants)
        return Scaled({std::min(FirstValue(minCurve), FirstValue(maxCurve)), std::max(FirstValue(minCurve), FirstValue(maxCurve))},
                      scalar);
    // Starts inverted so that the first included value sets both ends.
    std::pair<float, float> range(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    IncludeCurveRange(range, maxCurve);
    if (minMaxState == kMMCTwoCurves)
        IncludeCurveRange(range, minCurve);
    return Scaled(range, scalar);
}

std::pair<float, float> MinMaxCurve::GetIntegratedRange() const
{
    if (minMaxState == kMMCScalar || minMaxState == kMMCTwoConstants)
    {
        const std::pair<float, float> values = GetRange();
        // A constant v integrates to v * x, which runs from 0 to v over 0..1. Constants 2 and 3
        // therefore give (0, 3), not (2, 3).
        return {std::min(0.0f, values.first), std::max(0.0f, values.second)};
    }
    if (optimized)
        return Merge(polyMax.GetIntegralRange(), polyMin.GetIntegralRange());
    PolynomialCurve max, min;
    BuildPolynomialCurves(max, min);
    return Merge(max.GetIntegralRange(), min.GetIntegralRange());
}

std::pair<float, float> MinMaxCurve::GetDoubleIntegratedRange() const
{
    if (minMaxState == kMMCScalar || minMaxState == kMMCTwoConstants)
    {
        const std::pair<float, float> values = GetRange();
        // Integrated twice, v becomes v * x * x / 2, which ends at half of v.
        return {std::min(0.0f, values.first * 0.5f), std::max(0.0f, values.second * 0.5f)};
    }
    if (optimized)
        return Merge(polyMax.GetDoubleIntegralRange(), polyMin.GetDoubleIntegralRange());
    PolynomialCurve max, min;
    BuildPolynomialCurves(max, min);
    return Merge(max.GetDoubleIntegralRange(), min.GetDoubleIntegralRange());
}

IntegratedCurve::IntegratedCurve(const MinMaxCurve& curve, bool doubled) : m_Doubled(doubled)
{
    if (curve.minMaxState == kMMCScalar || curve.minMaxState == kMMCTwoConstants)
    {
        m_Constant = true;
        // Blend values 0 and 1 pick out the two ends, which Evaluate later mixes for each r.
        m_Low = curve.Evaluate(0.0f, 0.0f);
        m_High = curve.Evaluate(0.0f, 1.0f);
        return;
    }
    if (curve.IsOptimized())
    {
        m_Optimized = true;
        // These are copies, so integrating them leaves the source curve ready for plain
        // evaluation.
        m_OptimizedMin = curve.polyMin;
        m_OptimizedMax = curve.polyMax;
        if (doubled)
        {
            m_OptimizedMin.DoubleIntegrate();
            m_OptimizedMax.DoubleIntegrate();
        }
        else
        {
            m_OptimizedMin.Integrate();
            m_OptimizedMax.Integrate();
        }
        return;
    }
    curve.BuildPolynomialCurves(m_PolynomialMax, m_PolynomialMin);
    if (doubled)
    {
        m_PolynomialMin.DoubleIntegrate();
        m_PolynomialMax.DoubleIntegrate();
    }
    else
    {
        m_PolynomialMin.Integrate();
        m_PolynomialMax.Integrate();
    }
}

float IntegratedCurve::Evaluate(float x, float r) const
{
    float low, high;
    if (m_Constant)
    {
        // Constants 2 and 4 at x = 0.5 integrate to 1 and 2, and r = 0.25 blends them to 1.25;
        // doubled, the factor is 0.125.
        const float factor = m_Doubled ? 0.5f * x * x : x;
        low = m_Low * factor;
        high = m_High * factor;
    }
    else if (m_Optimized)
    {
        low = m_Doubled ? m_OptimizedMin.EvaluateDoubleIntegral(x) : m_OptimizedMin.EvaluateIntegral(x);
        high = m_Doubled ? m_OptimizedMax.EvaluateDoubleIntegral(x) : m_OptimizedMax.EvaluateIntegral(x);
    }
    else
    {
        low = m_Doubled ? m_PolynomialMin.EvaluateDoubleIntegral(x) : m_PolynomialMin.EvaluateIntegral(x);
        high = m_Doubled ? m_PolynomialMax.EvaluateDoubleIntegral(x) : m_PolynomialMax.EvaluateIntegral(x);
    }
    // r does not depend on x, so blending the two integrals equals integrating the blended curve.
    return low * (1.0f - r) + high * r;
}
