/*
 * Compares animation curves with a separate reference that evaluates the same keys in double
 * precision and wraps time by remainders. One RefKey table feeds both sides: MakeCurve builds the
 * curve from it and RefEvaluate the expected number. The tests on the evaluation cache read a fill
 * counter that belongs to the class and not to one curve, so they compare differences from a
 * starting count. Others edit, scale, read and write keys, often after an evaluation that fills
 * the cache, so that a stale cache would show. Vector and rotation curves are checked against one
 * float curve per component.
 */
#include "Runtime/Core/Math/AnimationCurve.h"

#include "Tests/Runtime/Core/Math/LoggedErrors.h"
#include "Tests/Runtime/Core/Math/TestBytes.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// As a slope, infinity marks a step: the segment holds its left value instead of being
// interpolated.
const float kInfinity = std::numeric_limits<float>::infinity();

// Slopes are in value per unit of time, so RefHermite has to multiply them by the span.
struct RefKey
{
    double time, value, inSlope, outSlope;
};

// Cubic Hermite over one segment in double precision, from the basis functions.
double RefHermite(const RefKey& l, const RefKey& r, double t, double span)
{
    // u runs from 0 at the left key to 1 at the right one. The span is a parameter, not taken from
    // the keys, because one test needs a span longer than the distance between them.
    const double u = (t - l.time) / span;
    const double h00 = 2 * u * u * u - 3 * u * u + 1;
    const double h10 = u * u * u - 2 * u * u + u;
    const double h01 = -2 * u * u * u + 3 * u * u;
    const double h11 = u * u * u - u * u;
    // For the first segment of kKeys at t = 0.25, u is 0.5 and the weights are 0.5, 0.125, 0.5 and
    // -0.125. That gives 0 + 0.125 * 1.5 * 0.5 + 0.5 * 1 + 0.125 * 0.5 * 0.5 = 0.625.
    return h00 * l.value + h10 * l.outSlope * span + h01 * r.value + h11 * r.inSlope * span;
}

// Wrap by remainders rather than floors; modes are the public values.
double RefWrap(double t, double first, double last, int mode)
{
    const double range = last - first;
    if (mode == kCurveWrapRepeat)
    {
        // fmod keeps the sign of its first argument, so a time before the first key needs one
        // range added. With keys from 0 to 2, -0.5 leaves -0.5 and becomes 1.5.
        double x = std::fmod(t - first, range);
        if (x < 0)
            x += range;
        return first + x;
    }
    if (mode == kCurveWrapPingPong)
    {
        // One period is the way there and back, twice the range. With keys from 0 to 2, t = 2.5
        // lies on the way back and gives 4 - 2.5 = 1.5.
        double x = std::fmod(t - first, 2 * range);
        if (x < 0)
            x += 2 * range;
        return x <= range ? first + x : first + 2 * range - x;
    }
    return std::clamp(t, first, last);
}

// Needs at least two keys, since it reads the key after the one it finds. Times equal to the first
// or last key are not wrapped, so the last key keeps its own value under repeat instead of jumping
// to the first.
double RefEvaluate(const std::vector<RefKey>& keys, double t, int preMode, int postMode)
{
    const double first = keys.front().time, last = keys.back().time;
    if (t < first)
        t = RefWrap(t, first, last, preMode);
    else if (t > last)
        t = RefWrap(t, first, last, postMode);
    size_t k = 0;
    // Stops at the last but one key, so that a right neighbour exists. A time equal to an inner
    // key belongs to the segment that starts there: 0.5 in kKeys gives k = 1.
    while (k + 2 < keys.size() && t >= keys[k + 1].time)
        ++k;
    const RefKey& l = keys[k];
    const RefKey& r = keys[k + 1];
    // An infinite slope on either side of the segment is enough. Going on to the formula would
    // multiply infinity by a zero weight at the left key and give NaN.
    if (l.outSlope == kInfinity || r.inSlope == kInfinity)
        return l.value;
    return RefHermite(l, r, t, r.time - l.time);
}

// In and out slopes differ at each key and the first segment is shorter than the others, so mixing
// up neighbours or sides changes the result. The keys span 0 to 2, a range that later tests use in
// their sums.
const std::vector<RefKey> kKeys = {
    {0.0, 0.0, 0.0, 1.5},
    {0.5, 1.0, -0.5, 2.0},
    {1.25, -0.5, 0.75, -1.0},
    {2.0, 2.0, 3.0, 0.0},
};

AnimationCurve MakeCurve(const std::vector<RefKey>& keys)
{
    AnimationCurve curve;
    for (const RefKey& k : keys)
    {
        // AddKey gives -1 for a time already taken, so a table with duplicate times fails here.
        EXPECT_GE(curve.AddKey(Keyframe(static_cast<float>(k.time), static_cast<float>(k.value),
                                        static_cast<float>(k.inSlope), static_cast<float>(k.outSlope))),
                  0);
    }
    return curve;
}

// Times that fall between keys, before the first and after the last, over several repetitions.
std::vector<float> SampleTimes()
{
    std::vector<float> times;
    // Runs from about -7.42 to 9.90 over a key range of 2. The uneven step makes the samples fall
    // on different places in each repetition.
    for (int i = -60; i <= 80; ++i)
        times.push_back(0.1237f * static_cast<float>(i) + 0.0011f);
    return times;
}
} // namespace

TEST(AnimationCurveTests, EvaluateMatchesHermiteReferenceForEveryWrapModePair)
{
    const int modes[] = {kCurveWrapClamp, kCurveWrapRepeat, kCurveWrapPingPong};
    for (int pre : modes)
    {
        for (int post : modes)
        {
            // A new curve for each pair, so no cache is carried over from other modes.
            AnimationCurve curve = MakeCurve(kKeys);
            curve.SetPreInfinity(pre);
            curve.SetPostInfinity(post);
            for (float t : SampleTimes())
            {
                const double expected = RefEvaluate(kKeys, t, pre, post);
                EXPECT_NEAR(curve.Evaluate(t), expected, 2e-4)
                    << "pre " << pre << " post " << post << " t " << t;
            }
            // Walking backwards takes the hint search the other way.
            std::vector<float> times = SampleTimes();
            for (auto it = times.rbegin(); it != times.rend(); ++it)
                EXPECT_NEAR(curve.Evaluate(*it), RefEvaluate(kKeys, *it, pre, post), 2e-4)
                    << "pre " << pre << " post " << post << " t " << *it;
        }
    }
}

TEST(AnimationCurveTests, SampleClampedHoldsTheEndsWhateverTheWrapModes)
{
    AnimationCurve curve = MakeCurve(kKeys);
    // Neither side is set to clamp, so a SampleClamped that followed the wrap modes would miss the
    // clamped reference outside the keys.
    curve.SetPreInfinity(kCurveWrapRepeat);
    curve.SetPostInfinity(kCurveWrapPingPong);
    for (float t : SampleTimes())
    {
        const double expected = RefEvaluate(kKeys, t, kCurveWrapClamp, kCurveWrapClamp);
        EXPECT_NEAR(curve.SampleClamped(t), expected, 2e-4) << t;
        // The evaluation cache is separate: interleaving both never mixes them up.
        EXPECT_NEAR(curve.Evaluate(t), RefEvaluate(kKeys, t, kCurveWrapRepeat, kCurveWrapPingPong), 2e-4)
            << t;
    }
}

TEST(AnimationCurveTests, RepeatedTimesInOneSegmentAreServedFromTheCache)
{
    AnimationCurve curve = MakeCurve(kKeys);
    const uint64_t start = AnimationCurve::GetCacheFillCount();
    // 0.6, 0.7 and 1.2 all lie in the segment from 0.5 to 1.25 and share one fill. 1.3 lies in the
    // next segment and costs a second one.
    const float first = curve.Evaluate(0.6f);
    EXPECT_EQ(AnimationCurve::GetCacheFillCount(), start + 1);
    EXPECT_EQ(curve.Evaluate(0.6f), first);
    // The trailing 8, 8 are wrap modes that RefWrap treats as clamp; for times between the first
    // and last key they have no effect.
    EXPECT_NEAR(curve.Evaluate(0.7f), RefEvaluate(kKeys, 0.7, 8, 8), 2e-4);
    EXPECT_NEAR(curve.Evaluate(1.2f), RefEvaluate(kKeys, 1.2, 8, 8), 2e-4);
    EXPECT_EQ(AnimationCurve::GetCacheFillCount(), start + 1);

    curve.Evaluate(1.3f);
    EXPECT_EQ(AnimationCurve::GetCacheFillCount(), start + 2);

    // Held ends are cached too: every later time is one constant.
    curve.Evaluate(5.0f);
    curve.Evaluate(50.0f);
    // 2.0 is the value of the last key. The fill made for 5 also serves 50 and 5000.
    EXPECT_EQ(curve.Evaluate(5000.0f), 2.0f);
    EXPECT_EQ(AnimationCurve::GetCacheFillCount(), start + 3);

    // Any change of keys or wrap modes drops the cache.
    curve.SetPostInfinity(kCurveWrapClamp);
    curve.Evaluate(5.0f);
    EXPECT_EQ(AnimationCurve::GetCacheFillCount(), start + 4);
}

TEST(AnimationCurveTests, RepeatWrapKeepsTheCacheShiftedIntoTheRepetition)
{
    AnimationCurve curve = MakeCurve(kKeys);
    curve.SetPostInfinity(kCurveWrapRepeat);
    const double first = 0.0, last = 2.0, range = last - first;

    // t is 2 + 2 * 1.25 = 4.5, two whole ranges past 0.5.
    const float t = static_cast<float>(last + range * 1.25);
    EXPECT_NEAR(curve.Evaluate(t), RefEvaluate(kKeys, first + 0.25 * range, 8, 8), 2e-4);
    const uint64_t fills = AnimationCurve::GetCacheFillCount();
    const AnimationCurve::Cache& cache = curve.GetEvaluationCache();
    // t wraps onto the key at 0.5, so the cache holds the segment 0.5 to 1.25 of this repetition.
    EXPECT_NEAR(cache.time, 0.5f + (t - 0.5f), 1e-5);
    // The shift is 4.5 - 0.5 = 4, so the cached segment runs from 4.5 to 5.25 in unwrapped time.
    EXPECT_NEAR(cache.timeEnd, 1.25f + (t - 0.5f), 1e-5);

    // 4.51 is still before 5.25, so the cached segment answers without a new fill. In the first
    // repetition it matches 0.255 * 2 = 0.51.
    const float later = t + 0.01f;
    EXPECT_NEAR(curve.Evaluate(later), RefEvaluate(kKeys, first + 0.255 * range, 8, 8), 2e-4);
    EXPECT_EQ(AnimationCurve::GetCacheFillCount(), fills);
}

TEST(AnimationCurveTests, PingPongMirrorsTheKeysAndNeverFillsTheCache)
{
    AnimationCurve curve = MakeCurve(kKeys);
    curve.SetPostInfinity(kCurveWrapPingPong);
    curve.SetPreInfinity(kCurveWrapPingPong);
    const double range = 2.0;
    const uint64_t fills = AnimationCurve::GetCacheFillCount();
    // 2.5 is mirrored at the last key to 1.5, and -0.5 below at the first key to 0.5.
    EXPECT_NEAR(curve.Evaluate(static_cast<float>(2.0 + 0.25 * range)),
                RefEvaluate(kKeys, 2.0 - 0.25 * range, 8, 8), 2e-4);
    EXPECT_NEAR(curve.Evaluate(static_cast<float>(-0.25 * range)), RefEvaluate(kKeys, 0.25 * range, 8, 8),
                2e-4);
    // Asks for the same time again; even a repeated time must not fill the cache here.
    EXPECT_NEAR(curve.Evaluate(static_cast<float>(-0.25 * range)), RefEvaluate(kKeys, 0.25 * range, 8, 8),
                2e-4);
    EXPECT_EQ(AnimationCurve::GetCacheFillCount(), fills);
}

TEST(AnimationCurveTests, CurvesWithOneKeyOrNoneAreConstant)
{
    const int modes[] = {kCurveWrapClamp, kCurveWrapRepeat, kCurveWrapPingPong};
    for (int mode : modes)
    {
        AnimationCurve empty;
        empty.SetPreInfinity(mode);
        empty.SetPostInfinity(mode);
        AnimationCurve single;
        single.AddKey(Keyframe(1.5f, 4.25f, 3.0f, -2.0f));
        single.SetPreInfinity(mode);
        single.SetPostInfinity(mode);
        for (float t : {-100.0f, 0.0f, 1.5f, 1.6f, 1e6f})
        {
            EXPECT_EQ(empty.Evaluate(t), 0.0f) << mode << " " << t;
            EXPECT_EQ(empty.SampleClamped(t), 0.0f) << mode << " " << t;
            EXPECT_EQ(single.Evaluate(t), 4.25f) << mode << " " << t;
            EXPECT_EQ(single.SampleClamped(t), 4.25f) << mode << " " << t;
        }
    }
    AnimationCurve empty;
    // The range of an empty curve is inside out, so no time lies within it, and merging it with a
    // real range by minimum and maximum yields the real one.
    EXPECT_EQ(empty.GetTimeRange().first, kInfinity);
    EXPECT_EQ(empty.GetTimeRange().second, -kInfinity);
}

TEST(AnimationCurveTests, InfiniteSlopeHoldsTheLeftValueUntilTheNextKeyTime)
{
    struct Case
    {
        float outSlope;
        float inSlope;
    };
    // A step may come from the out slope of the left key or the in slope of the right one.
    for (const Case& c : {Case{kInfinity, 0.0f}, Case{0.0f, kInfinity}})
    {
        AnimationCurve curve;
        curve.AddKey(Keyframe(0.0f, 1.0f, 0.0f, c.outSlope));
        curve.AddKey(Keyframe(1.0f, 3.0f, c.inSlope, 0.0f));
        curve.AddKey(Keyframe(2.0f, 0.0f));
        // Turns 3.5 into 2 * 2 - 3.5 = 0.5, a time inside the stepped first segment.
        curve.SetPostInfinity(kCurveWrapPingPong);
        // nextafter gives the largest float below 1, so the hold has to last right up to the next
        // key.
        for (float t : {0.0f, 0.25f, 0.5f, 0.999f, std::nextafter(1.0f, 0.0f)})
        {
            EXPECT_EQ(curve.Evaluate(t), 1.0f) << t;
            EXPECT_EQ(curve.SampleClamped(t), 1.0f) << t;
        }
        EXPECT_EQ(curve.Evaluate(1.0f), 3.0f);
        EXPECT_EQ(curve.SampleClamped(1.0f), 3.0f);
        // The uncached path (ping-pong back into the step) holds as well.
        EXPECT_EQ(curve.Evaluate(3.5f), 1.0f);
    }
}

TEST(AnimationCurveTests, KeysCloserThanATenThousandthUseThatSpanForTheirCoefficients)
{
    const RefKey l{0.0, 1.0, 0.0, 2.0};
    const RefKey r{0.00001, 1.5, -3.0, 0.0};
    AnimationCurve curve = MakeCurve({l, r, {1.0, 0.0, 0.0, 0.0}});
    // Halfway between the two close keys, yet only u = 0.05 when the span is taken as 0.0001.
    const float t = 0.000005f;
    const double expected = RefHermite(l, r, t, 0.0001);
    EXPECT_NEAR(curve.Evaluate(t), expected, 1e-4);
    EXPECT_NEAR(curve.SampleClamped(t), expected, 1e-4);
    // Makes sure that the test can tell the spans apart: the result is about 1.004 with 0.0001 and
    // about 1.25 with the true distance, far beyond the tolerance above.
    EXPECT_GT(std::fabs(expected - RefHermite(l, r, t, 0.00001)), 0.01);
}

TEST(AnimationCurveTests, KeysReadWithOneSharedTimeGiveNumbersNotNaN)
{
    // Files may hold keys that AddKey would refuse; nothing divides by their zero span.
    TestBytes bytes;
    bytes.Put<int32_t>(2);
    // A key is stored as time, value, in slope and out slope. Both keys get the time 0.5, so the
    // segment and the whole key range have zero length.
    for (float value : {1.0f, 3.0f})
        bytes.Put(0.5f).Put(value).Put(1.0f).Put(2.0f);
    // The stored wrap modes use the internal values, pre before post; the getters below return the
    // public ones.
    bytes.Put<int32_t>(kCurveInternalRepeat).Put<int32_t>(kCurveInternalPingPong);
    AnimationCurve curve;
    ASSERT_TRUE(ReadWith(bytes.Get(), [&](BinaryReadTransfer& transfer) { curve.Transfer(transfer); }));
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetPreInfinity(), kCurveWrapRepeat);
    EXPECT_EQ(curve.GetPostInfinity(), kCurveWrapPingPong);
    // -3 and 9 lie outside the keys, so repeat and ping-pong have to cope with a range of zero.
    for (float t : {-3.0f, 0.0f, 0.5f, 0.75f, 9.0f})
    {
        EXPECT_FALSE(std::isnan(curve.Evaluate(t))) << t;
        EXPECT_FALSE(std::isnan(curve.SampleClamped(t))) << t;
    }
}

TEST(AnimationCurveTests, ReadingResetsTheEvaluationCache)
{
    AnimationCurve curve = MakeCurve(kKeys);
    // Fills the cache from the old keys, which would answer the same time below if reading didn't
    // drop it.
    curve.Evaluate(0.25f);
    TestBytes bytes;
    bytes.Put<int32_t>(2);
    // Both new keys have the value 10 and flat slopes, so the curve read in is 10 throughout.
    bytes.Put(0.0f).Put(10.0f).Put(0.0f).Put(0.0f);
    bytes.Put(1.0f).Put(10.0f).Put(0.0f).Put(0.0f);
    bytes.Put<int32_t>(kCurveInternalClamp).Put<int32_t>(kCurveInternalClamp);
    size_t consumed = 0;
    EXPECT_TRUE(ReadWith(
        bytes.Get(), [&](BinaryReadTransfer& transfer) { curve.Transfer(transfer); }, kNoTransferFlags, &consumed));
    EXPECT_EQ(curve.Evaluate(0.25f), 10.0f);
    EXPECT_EQ(consumed, bytes.Get().size());
}

TEST(AnimationCurveTests, PublicWrapModesMapToRepeatPingPongOrClamp)
{
    struct Case
    {
        int set;
        int read;
    };
    // 2 and 4 read back as set, and other values become 8, so an unknown mode isn't remembered.
    const Case cases[] = {{2, 2}, {4, 4}, {8, 8}, {0, 8}, {1, 8}, {3, 8}, {-1, 8}, {16, 8}};
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreInfinity(c.set);
        curve.SetPostInfinity(c.set);
        EXPECT_EQ(curve.GetPreInfinity(), c.read) << c.set;
        EXPECT_EQ(curve.GetPostInfinity(), c.read) << c.set;
    }
}

TEST(AnimationCurveTests, AddKeyInsertsInTimeOrderAndRefusesATakenTime)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 10.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(3.0f, 30.0f)), 1);
    // The result is the index where the key landed: 2.0 goes in front of 3.0, which moves to index
    // 2.
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 20.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(0.0f, 0.0f)), 0);
    // A refused key changes nothing; the loop below still finds 20 at this time.
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 99.0f)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    const float times[] = {0.0f, 1.0f, 2.0f, 3.0f};
    const float values[] = {0.0f, 10.0f, 20.0f, 30.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(curve.GetKey(i).time, times[i]);
        EXPECT_EQ(curve.GetKey(i).value, values[i]);
        EXPECT_EQ(curve.GetKey(i).inSlope, 0.0f);
        EXPECT_EQ(curve.GetKey(i).outSlope, 0.0f);
    }
    EXPECT_EQ(curve.GetTimeRange(), std::make_pair(0.0f, 3.0f));
}

TEST(AnimationCurveTests, FindIndexAgreesWithALinearScanFromAnyHint)
{
    AnimationCurve curve;
    // The key times are 0, 0.5, 2, 4.5 and so on up to 60.5, with growing gaps, so an index can't
    // be had by simple division.
    for (int i = 0; i < 12; ++i)
        curve.AddKey(Keyframe(static_cast<float>(i * i) * 0.5f, 0.0f));
    const int count = curve.GetKeyCount();
    for (float t = -1.0f; t < 62.0f; t += 0.37f)
    {
        int expected = 0;
        while (expected + 2 < count && t >= curve.GetKey(expected + 1).time)
            ++expected;
        // FindIndex without a hint gives an index only strictly between the first and last key
        // times. With a hint it returns the nearest segment even for times outside.
        const bool inside = t > curve.GetKey(0).time && t < curve.GetKey(count - 1).time;
        EXPECT_EQ(curve.FindIndex(t), inside ? expected : -1) << t;
        // The hint may affect how the search runs but not its result, and -1 must be accepted as
        // well as hints far from the answer.
        for (int hint = -1; hint < count; ++hint)
            EXPECT_EQ(curve.FindIndex(hint, t), expected) << t << " hint " << hint;
    }
    EXPECT_EQ(curve.FindIndex(0.0f), -1);
    EXPECT_EQ(curve.FindIndex(curve.GetKey(count - 1).time), -1);
    EXPECT_EQ(curve.FindIndex(curve.GetKey(3).time), 3);
}

TEST(AnimationCurveTests, RemoveKeysErasesTheRangeAndRefusesABadOne)
{
    AnimationCurve curve = MakeCurve(kKeys);
    curve.Evaluate(0.3f);
    // The end is exclusive: keys 1 and 2 go, and the old key 3 becomes key 1.
    curve.RemoveKeys(1, 3);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);
    EXPECT_NEAR(curve.Evaluate(0.3f), RefEvaluate({kKeys[0], kKeys[3]}, 0.3, 8, 8), 2e-4);

    AnimationCurve empty;
    // An empty range is valid even on a curve without keys, and no key is touched.
    empty.RemoveKeys(0, 0);
    EXPECT_EQ(empty.GetKeyCount(), 0);

    LoggedErrors errors;
    // Two keys are left, so 5 is past the end; the next calls have a start after the end and a
    // negative start. Each logs one error and removes nothing.
    curve.RemoveKeys(1, 5);
    curve.RemoveKeys(2, 1);
    curve.RemoveKeys(-1, 1);
    EXPECT_EQ(errors.Get().size(), 3u);
    EXPECT_EQ(curve.GetKeyCount(), 2);
}

TEST(AnimationCurveTests, ScaleCurveTimeStretchesTimeAndRefusesNonPositiveFactors)
{
    AnimationCurve curve = MakeCurve(kKeys);
    // Fills the cache in the old time scale, so the first checks after scaling also test that it
    // was dropped.
    curve.Evaluate(0.3f);
    ASSERT_TRUE(ScaleCurveTime(curve, 2.5f));
    // The last key moves to 2 * 2.5 = 5. The shape survives only if the slopes are divided by the
    // same factor.
    for (float t = 0.0f; t < 5.0f; t += 0.11f)
        EXPECT_NEAR(curve.Evaluate(t), RefEvaluate(kKeys, t / 2.5, 8, 8), 2e-4) << t;

    LoggedErrors errors;
    // NaN and infinity are refused along with zero and negative factors. Each logs one error and
    // leaves the curve as the first scaling made it.
    for (float factor : {0.0f, -1.0f, std::nanf(""), kInfinity})
        EXPECT_FALSE(ScaleCurveTime(curve, factor)) << factor;
    EXPECT_EQ(errors.Get().size(), 4u);
    EXPECT_EQ(curve.GetKey(3).time, 5.0f);
    EXPECT_NEAR(curve.Evaluate(1.0f), RefEvaluate(kKeys, 0.4, 8, 8), 2e-4);
}

namespace
{
// Per-component keys built from kKeys, each component scaled and shifted differently so that a
// swapped or shared component shows.
template <typename T>
AnimationCurveTpl<T> MakeComponentCurve(const std::vector<RefKey>& keys)
{
    using Traits = CurveValueTraits<T>;
    AnimationCurveTpl<T> curve;
    for (const RefKey& k : keys)
    {
        KeyframeTpl<T> key(static_cast<float>(k.time), Traits::Zero());
        for (int c = 0; c < Traits::kComponentCount; ++c)
        {
            // A key value of 2 becomes 2, 4 and 6 in components 0, 1 and 2. Slopes take the scale
            // but not the shift, because shifting a curve doesn't change its steepness.
            const float scale = 1.0f + 0.5f * static_cast<float>(c);
            Traits::Component(key.value, c) = static_cast<float>(k.value) * scale + static_cast<float>(c);
            Traits::Component(key.inSlope, c) = static_cast<float>(k.inSlope) * scale;
            Traits::Component(key.outSlope, c) = static_cast<float>(k.outSlope) * scale;
        }
        EXPECT_GE(curve.AddKey(key), 0);
    }
    return curve;
}

// Builds the float curve that component c of MakeComponentCurve should behave like, so the scale
// and shift must stay the same in both.
AnimationCurve ComponentOf(const std::vector<RefKey>& keys, int c)
{
    std::vector<RefKey> scaled = keys;
    const double scale = 1.0 + 0.5 * c;
    for (RefKey& k : scaled)
    {
        // Computed in float as in MakeComponentCurve, so both curves start from the same numbers
        // and the samples can be held to EXPECT_FLOAT_EQ.
        k.value = static_cast<float>(k.value) * static_cast<float>(scale) + static_cast<float>(c);
        k.inSlope *= scale;
        k.outSlope *= scale;
    }
    return MakeCurve(scaled);
}

template <typename T>
void ExpectSamplesMatchFloatCurves()
{
    using Traits = CurveValueTraits<T>;
    AnimationCurveTpl<T> curve = MakeComponentCurve<T>(kKeys);
    std::vector<AnimationCurve> components;
    for (int c = 0; c < Traits::kComponentCount; ++c)
        components.push_back(ComponentOf(kKeys, c));
    std::vector<float> times = SampleTimes();
    std::vector<float> backwards(times.rbegin(), times.rend());
    // The same curves serve both passes, so the backward one begins with whatever the forward one
    // left cached and enters segments from their end.
    for (const std::vector<float>& order : {times, backwards})
    {
        for (float t : order)
        {
            const T value = curve.SampleClamped(t);
            for (int c = 0; c < Traits::kComponentCount; ++c)
                EXPECT_FLOAT_EQ(Traits::Component(value, c), components[static_cast<size_t>(c)].SampleClamped(t))
                    << "component " << c << " t " << t;
        }
    }
}
} // namespace

TEST(AnimationCurveTests, VectorAndRotationCurvesSampleEachComponentLikeAFloatCurve)
{
    ExpectSamplesMatchFloatCurves<Vector3f>();
    ExpectSamplesMatchFloatCurves<Quaternionf>();

    // Without keys the sample is the zero value, not the identity rotation.
    EXPECT_EQ(AnimationCurveVector3().SampleClamped(1.0f), Vector3f::zero);
    EXPECT_EQ(AnimationCurveQuaternion().SampleClamped(1.0f), Quaternionf(0, 0, 0, 0));
    // A key made from a time and value alone has zero slopes, whatever the type's default.
    const AnimationCurveQuaternion::Keyframe key(1.0f, Quaternionf::identity());
    EXPECT_EQ(key.inSlope, Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(key.outSlope, Quaternionf(0, 0, 0, 0));
}

TEST(AnimationCurveTests, VectorCurvesStepPerComponent)
{
    AnimationCurveVector3 curve;
    // Only y has an infinite slope, so y alone steps while x and z are interpolated.
    curve.AddKey({0.0f, Vector3f(0, 10, 20), Vector3f(0, 0, 0), Vector3f(1, kInfinity, -1)});
    curve.AddKey({1.0f, Vector3f(2, 30, 40), Vector3f(0.5f, 0, 2), Vector3f(0, 0, 0)});
    const RefKey x0{0, 0, 0, 1}, x1{1, 2, 0.5, 0};
    const RefKey z0{0, 20, 0, -1}, z1{1, 40, 2, 0};
    for (float t : {-1.0f, 0.0f, 0.3f, 0.8f, 1.0f, 4.0f})
    {
        const Vector3f value = curve.SampleClamped(t);
        // RefHermite doesn't clamp, so the time is held to the keys by hand. With a span of 1 from
        // time 0, time and u are the same.
        const double u = std::clamp<double>(t, 0, 1);
        EXPECT_NEAR(value.x, RefHermite(x0, x1, u, 1), 1e-5) << t;
        EXPECT_EQ(value.y, t < 1.0f ? 10.0f : 30.0f) << t;
        EXPECT_NEAR(value.z, RefHermite(z0, z1, u, 1), 1e-4) << t;
    }
    Vector3f tangent(1, 2, 3);
    // Components that step become infinite and the others keep what was passed in.
    HandleSteppedTangent(curve.GetKey(0), curve.GetKey(1), tangent);
    EXPECT_EQ(tangent, Vector3f(1, kInfinity, 3));

    Vector3f sampled(0.5f, 0.5f, 0.5f);
    HandleSteppedCurve(curve.GetKey(0), curve.GetKey(1), sampled);
    EXPECT_EQ(sampled, Vector3f(0.5f, 10, 0.5f));

    Vector3f coefficients[4] = {Vector3f::one, Vector3f::one, Vector3f::one, Vector3f::one};
    // A stepped component becomes the constant polynomial 0, 0, 0 and the left value, with the
    // constant term last. The ones filled in beforehand show that x and z aren't touched.
    HandleSteppedCoefficients(curve.GetKey(0), curve.GetKey(1), coefficients);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(coefficients[i], Vector3f(1, 0, 1)) << i;
    EXPECT_EQ(coefficients[3], Vector3f(1, 10, 1));
}

TEST(AnimationCurveTests, RotationCurvesHoldTheWholeKeyWhenAnyComponentSteps)
{
    AnimationCurveQuaternion curve;
    const Quaternionf zero(0, 0, 0, 0);
    // Only the z slope is infinite, and z is 0 in all three keys, yet the whole rotation has to
    // hold until the next key.
    curve.AddKey({0.0f, Quaternionf(0, 0, 0, 1), zero, Quaternionf(0, 0, kInfinity, 0)});
    curve.AddKey({1.0f, Quaternionf(0, 0.6f, 0, 0.8f), zero, zero});
    curve.AddKey({2.0f, Quaternionf(0, 1, 0, 0), zero, zero});
    for (float t : {0.0f, 0.5f, 0.99f})
        EXPECT_EQ(curve.SampleClamped(t), Quaternionf(0, 0, 0, 1)) << t;
    EXPECT_EQ(curve.SampleClamped(1.0f), Quaternionf(0, 0.6f, 0, 0.8f));
    // Past the step the components interpolate freely (no normalisation).
    const Quaternionf middle = curve.SampleClamped(1.5f);
    EXPECT_EQ(middle.x, 0.0f);
    EXPECT_NEAR(middle.y, RefHermite({1, 0.6, 0, 0}, {2, 1, 0, 0}, 1.5, 1), 1e-5);
    EXPECT_EQ(middle.z, 0.0f);
    EXPECT_NEAR(middle.w, RefHermite({1, 0.8, 0, 0}, {2, 0, 0, 0}, 1.5, 1), 1e-5);
    // Halfway, y is 0.8 and w is 0.4, a length of about 0.894; a normalised result would have
    // length 1.
    EXPECT_GT(std::fabs(Magnitude(middle) - 1.0f), 0.1f);

    Quaternionf sampled(0.1f, 0.2f, 0.3f, 0.4f);
    // Unlike the vector form, the whole sample is replaced by the left key and not just z.
    HandleSteppedCurve(curve.GetKey(0), curve.GetKey(1), sampled);
    EXPECT_EQ(sampled, Quaternionf(0, 0, 0, 1));

    Quaternionf coefficients[4] = {Quaternionf(1, 1, 1, 1), Quaternionf(1, 1, 1, 1), Quaternionf(1, 1, 1, 1),
                                   Quaternionf(1, 1, 1, 1)};
    HandleSteppedCoefficients(curve.GetKey(0), curve.GetKey(1), coefficients);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(coefficients[i], zero) << i;
    EXPECT_EQ(coefficients[3], Quaternionf(0, 0, 0, 1));

    // The derivative steps per component even for rotations.
    Quaternionf tangent(1, 2, 3, 4);
    HandleSteppedTangent(curve.GetKey(0), curve.GetKey(1), tangent);
    EXPECT_EQ(tangent, Quaternionf(1, 2, kInfinity, 4));

    // A segment without a step is left alone by all three helpers.
    Quaternionf untouched(0.1f, 0.2f, 0.3f, 0.4f);
    HandleSteppedCurve(curve.GetKey(1), curve.GetKey(2), untouched);
    HandleSteppedTangent(curve.GetKey(1), curve.GetKey(2), untouched);
    EXPECT_EQ(untouched, Quaternionf(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(AnimationCurveTests, CurvesRoundTripThroughTheBinaryTransfers)
{
    AnimationCurve curve = MakeCurve(kKeys);
    // Different modes before and after the keys, so swapping them while writing or reading would
    // show.
    curve.SetPreInfinity(kCurveWrapPingPong);
    curve.SetPostInfinity(kCurveWrapRepeat);
    const std::vector<uint8_t> bytes = WriteWith([&](BinaryWriteTransfer& transfer) { curve.Transfer(transfer); });
    // Count, 16 bytes per key, two wrap modes.
    EXPECT_EQ(bytes.size(), 4 + 16 * kKeys.size() + 8);
    AnimationCurve read;
    ASSERT_TRUE(ReadWith(bytes, [&](BinaryReadTransfer& transfer) { read.Transfer(transfer); }));
    ASSERT_EQ(read.GetKeyCount(), curve.GetKeyCount());
    for (int i = 0; i < curve.GetKeyCount(); ++i)
    {
        EXPECT_EQ(read.GetKey(i).time, curve.GetKey(i).time);
        EXPECT_EQ(read.GetKey(i).value, curve.GetKey(i).value);
        EXPECT_EQ(read.GetKey(i).inSlope, curve.GetKey(i).inSlope);
        EXPECT_EQ(read.GetKey(i).outSlope, curve.GetKey(i).outSlope);
    }
    EXPECT_EQ(read.GetPreInfinity(), kCurveWrapPingPong);
    EXPECT_EQ(read.GetPostInfinity(), kCurveWrapRepeat);

    AnimationCurveVector3 vectors;
    vectors.AddKey({0.0f, Vector3f(1, 2, 3), Vector3f(0, 1, 0), Vector3f(0, 0, 1)});
    vectors.AddKey({2.0f, Vector3f(4, 5, 6), Vector3f(1, 0, 0), Vector3f(kInfinity, 0, 0)});
    const std::vector<uint8_t> vectorBytes =
        WriteWith([&](BinaryWriteTransfer& transfer) { vectors.Transfer(transfer); });
    // A vector key is one time and three vectors of three floats, 40 bytes in all, so the total is
    // 4 + 80 + 8 = 92.
    EXPECT_EQ(vectorBytes.size(), 4 + 40 * 2 + 8u);
    AnimationCurveVector3 readVectors;
    ASSERT_TRUE(ReadWith(vectorBytes, [&](BinaryReadTransfer& transfer) { readVectors.Transfer(transfer); }));
    ASSERT_EQ(readVectors.GetKeyCount(), 2);
    EXPECT_EQ(readVectors.GetKey(1).value, Vector3f(4, 5, 6));
    EXPECT_EQ(readVectors.GetKey(1).outSlope.x, kInfinity);
}

TEST(AnimationCurveTests, AKeyCountBeyondTheStoredBytesIsRefused)
{
    LoggedErrors errors;
    TestBytes bytes;
    // Announces 1000 keys but supplies the 16 bytes of a single one.
    bytes.Put<int32_t>(1000).Put(0.0f).Put(1.0f).Put(0.0f).Put(0.0f);
    // Starts with four keys, so the empty curve below is a result of the refused read: neither the
    // old keys nor a partly read set remain.
    AnimationCurve curve = MakeCurve(kKeys);
    EXPECT_FALSE(ReadWith(bytes.Get(), [&](BinaryReadTransfer& transfer) { curve.Transfer(transfer); }));
    EXPECT_EQ(curve.GetKeyCount(), 0);
    EXPECT_FALSE(errors.Get().empty());
}
