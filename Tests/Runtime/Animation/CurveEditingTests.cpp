// The curve-editing rules: slopes from neighbours, key moves, cutting a time range out of a curve
// and a clip, loop frames, and writing one component of a compound curve from a float curve.
#include "Runtime/Animation/CurveEditing.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
using CurveEditingTest = AnimationClipTest;

// Braced rows rely on this field order: {1, 2, 0.5f, 0.5f} is value 2 at time 1 with both slopes
// 0.5.
struct Key
{
    float time, value, inSlope, outSlope;
};

// The slopes go in as given, so a test can tell kept slopes from recomputed ones.
AnimationCurve CurveOf(const std::vector<Key>& keys)
{
    AnimationCurve curve;
    for (const Key& k : keys)
        curve.AddKey(Keyframe(k.time, k.value, k.inSlope, k.outSlope));
    return curve;
}

std::vector<Key> KeysOf(const AnimationCurve& curve)
{
    std::vector<Key> keys;
    for (const Keyframe& k : curve.GetKeys())
        keys.push_back({k.time, k.value, k.inSlope, k.outSlope});
    return keys;
}

// The size check is fatal because the loop indexes both lists. It leaves only this helper, so the
// calling test carries on with its next check.
void ExpectKeys(const AnimationCurve& curve, const std::vector<Key>& expected)
{
    const std::vector<Key> keys = KeysOf(curve);
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < keys.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(keys[i].time, expected[i].time);
        EXPECT_FLOAT_EQ(keys[i].value, expected[i].value);
        EXPECT_FLOAT_EQ(keys[i].inSlope, expected[i].inSlope);
        EXPECT_FLOAT_EQ(keys[i].outSlope, expected[i].outSlope);
    }
}

// The slope of the source curve at t, by central differences of its evaluation.
float NumericSlope(const AnimationCurve& curve, float t)
{
    // Both samples must lie on the same segment as t, or the quotient mixes two slopes. The cuts
    // at 0.5 and 2.5 are far enough from the whole-second keys for this.
    const float h = 1e-3f;
    return (curve.EvaluateWithoutCache(t + h) - curve.EvaluateWithoutCache(t - h)) / (2.0f * h);
}

// An interior slope blends the chords to both neighbours, and the result goes to the in and out
// slopes alike.
TEST_F(CurveEditingTest, SlopesComeFromTheNeighboursWeighedByTheBias)
{
    // With keys (0, 0), (1, 2), (3, 0) the incoming chord is 2 / 1 = 2 and the outgoing one -2 / 2
    // = -1. Bias 0 gives 0.5 * 2 + 0.5 * -1 = 0.5. A neighbour that is too close counts as slope 0
    // yet keeps its half of the weight, hence 1 and -0.5. The end keys have one chord only, so
    // their bias of 0.7 or -0.7 changes nothing.
    const struct
    {
        const char* what;
        std::vector<Key> keys;
        int index;
        float bias;
        float slope;
    } cases[] = {
        {"an interior key averages both sides", {{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 0, 0, 0}}, 1, 0.0f, 0.5f * 2 - 0.5f},
        {"bias 1 takes the incoming side alone", {{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 0, 0, 0}}, 1, 1.0f, 2.0f},
        {"bias -1 the outgoing side alone", {{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 0, 0, 0}}, 1, -1.0f, -1.0f},
        {"a next key closer than 0.00001 s gives nothing", {{0, 0, 0, 0}, {1, 2, 0, 0}, {1.000005f, 9, 0, 0}}, 1, 0.0f, 1.0f},
        {"so does a previous one", {{0.999995f, 9, 0, 0}, {1, 2, 0, 0}, {3, 0, 0, 0}}, 1, 0.0f, -0.5f},
        {"the first key takes the chord to the second", {{0, 0, 0, 0}, {2, 3, 0, 0}, {3, 0, 0, 0}}, 0, 0.7f, 1.5f},
        {"the last key the chord from the one before", {{0, 0, 0, 0}, {2, 3, 0, 0}, {3, 0, 0, 0}}, 2, -0.7f, -3.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built anew for each row because SmoothTangents writes into the curve.
        AnimationCurve curve = CurveOf(c.keys);
        SmoothTangents(curve, c.index, c.bias);
        EXPECT_FLOAT_EQ(curve.GetKey(c.index).inSlope, c.slope);
        EXPECT_FLOAT_EQ(curve.GetKey(c.index).outSlope, c.slope);
    }
    // A lone key has no neighbour to take a slope from and keeps its own.
    AnimationCurve lone = CurveOf({{1, 1, 4, 5}});
    RecalculateSplineSlope(lone, 0, 0.0f);
    ExpectKeys(lone, {{1, 1, 4, 5}});
}

// MoveCurveKey returns the key's index after the move, or -1 when it refuses. A clash with an
// interior neighbour still takes the new value and slopes, while a clash with the first or last
// key changes nothing.
TEST_F(CurveEditingTest, AMovedKeyKeepsItsSlopesAndNeverTakesAnotherKeysTime)
{
    // Each key has slopes of its own, so a slope left behind when keys change places shows up in
    // the comparison.
    const std::vector<Key> four = {{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 2, 3, 3}, {3, 3, 4, 4}};
    const struct
    {
        const char* what;
        std::vector<Key> keys;
        int index;
        Key moved;
        // In the first row key 1 moves from time 1 to 2.5, past the key at 2, and so ends at index
        // 2.
        int result;
        std::vector<Key> after;
    } cases[] = {
        {"between two keys", four, 1, {2.5f, 7, 8, 9}, 2, {{0, 0, 1, 1}, {2, 2, 3, 3}, {2.5f, 7, 8, 9}, {3, 3, 4, 4}}},
        {"within 0.00001 s of an interior neighbour: the old time, the new value and slopes", four, 2,
         {1.000005f, 7, 8, 9}, 2, {{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 7, 8, 9}, {3, 3, 4, 4}}},
        {"onto the first key's time: refused, the key stays as it was", four, 2, {0, 7, 8, 9}, -1, four},
        {"onto the last key's time: refused, the key stays as it was", four, 1, {3, 7, 8, 9}, -1, four},
        {"the only key", {{1, 1, 0, 0}}, 0, {5, 2, 3, 4}, 0, {{5, 2, 3, 4}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationCurve curve = CurveOf(c.keys);
        EXPECT_EQ(MoveCurveKey(curve, c.index, Keyframe(c.moved.time, c.moved.value, c.moved.inSlope, c.moved.outSlope)),
                  c.result);
        // Checked for refused moves too: the curve must not be left with the key taken out.
        ExpectKeys(curve, c.after);
    }
    // Keys already in order stay where they are, slopes and all.
    AnimationCurve sorted = CurveOf(four);
    SortCurveKeys(sorted);
    ExpectKeys(sorted, four);
}

// Source: 0 -> 2 -> 1 -> 3 at whole seconds, with slopes of their own.
const std::vector<Key> kSource = {{0, 0, 1, 1}, {1, 2, 0.5f, 0.5f}, {2, 1, -1, -1}, {3, 3, 2, 2}};

// ExtractCurveRange first clamps the range to the source's keys, then takes or makes a key at each
// end, and keeps the keys between. Its result replaces whatever the destination held.
TEST_F(CurveEditingTest, ACutTakesKeysNearItsEndsAndSplitsTheSegmentsElsewhere)
{
    const AnimationCurve source = CurveOf(kSource);
    // A key at time 9 lies outside the source's 0 to 3, so it cannot be mistaken for a copied one.
    const std::vector<Key> untouched = {{9, 9, 0, 0}};
    // Refused cuts leave the destination as it was.
    const struct
    {
        const char* what;
        // Clamped to the source's 0 to 3, the first row becomes 3 to 3 and the second 0 to 0. The
        // third lies inside but is only 0.0009 s long.
        float start, end;
    } refused[] = {
        {"past the last key: nothing left after clamping", 3.0f, 5.0f},
        {"before the first key", -2.0f, -1.0f},
        {"shorter than 0.001 s", 1.2f, 1.2009f},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.what);
        AnimationCurve destination = CurveOf(untouched);
        EXPECT_FALSE(ExtractCurveRange(source, destination, c.start, c.end));
        ExpectKeys(destination, untouched);
    }
    AnimationCurve one = CurveOf({{1, 1, 0, 0}});
    AnimationCurve destination = CurveOf(untouched);
    EXPECT_FALSE(ExtractCurveRange(one, destination, 0.0f, 2.0f)) << "a single key cannot be cut";
    ExpectKeys(destination, untouched);

    // Ends within 0.001 s of a key take that key unchanged, slopes included; times move by -start.
    ASSERT_TRUE(ExtractCurveRange(source, destination, 0.9995f, 2.0008f));
    // The ends are 0.0005 s and 0.0008 s away from the keys at 1 and 2. Times shift by the
    // requested start and not by the key's time, so the first key lands at 0.0005 instead of 0.
    ExpectKeys(destination, {{1 - 0.9995f, 2, 0.5f, 0.5f}, {2 - 0.9995f, 1, -1, -1}});

    // Other ends are keys on the source curve: its value and slope there.
    ASSERT_TRUE(ExtractCurveRange(source, destination, 0.5f, 2.5f));
    // Two new end keys plus the source keys at 1 and 2, which land at 0.5 and 1.5 after the shift.
    ASSERT_EQ(destination.GetKeyCount(), 4);
    // Each pair is the index of an end key in the destination and the source time it was cut at.
    for (const auto& [index, at] : {std::pair{0, 0.5f}, std::pair{3, 2.5f}})
    {
        SCOPED_TRACE(at);
        const Keyframe& end = destination.GetKey(index);
        EXPECT_FLOAT_EQ(end.time, at - 0.5f);
        EXPECT_NEAR(end.value, source.EvaluateWithoutCache(at), 1e-5f);
        // The tolerance is wider than for the value because the numeric slope is itself an
        // approximation.
        EXPECT_NEAR(end.inSlope, NumericSlope(source, at), 1e-3f);
        // A split inside a smooth segment has one slope, so both sides must be exactly the same
        // number.
        EXPECT_EQ(end.inSlope, end.outSlope);
    }
    EXPECT_FLOAT_EQ(destination.GetKey(1).time, 0.5f);
    EXPECT_FLOAT_EQ(destination.GetKey(2).time, 1.5f);

    // A start before the first key shifts by the requested start, not the clamped one.
    ASSERT_TRUE(ExtractCurveRange(source, destination, -0.5f, 1.0f));
    // The start clamps to 0 but the shift stays +0.5, so the key at 0 lands at 0.5 and the one at
    // 1 lands at 1.5. The gap before the first key survives the cut.
    ExpectKeys(destination, {{0.5f, 0, 1, 1}, {1.5f, 2, 0.5f, 0.5f}});

    // Midway between two keys the earlier one is the closest.
    EXPECT_EQ(FindClosestKeyIndex(source, 1.5f), 1);
    // Just past the midpoint the later key wins, and a time beyond the last key gives the last
    // index.
    EXPECT_EQ(FindClosestKeyIndex(source, 1.5001f), 2);
    EXPECT_EQ(FindClosestKeyIndex(source, 7.0f), 3);
}

// SplitSegmentKey makes the key at t between two keys. Outside the segment it holds the nearer
// end's value with flat slopes, but keeps the time it was asked for.
TEST_F(CurveEditingTest, ASplitKeyOutsideItsSegmentOrOnAStepHoldsAnEndsValue)
{
    const Keyframe left(0, 1, 0, 0), right(1, 3, 0, 0);
    const struct
    {
        const char* what;
        float t;
        float value;
    } outside[] = {{"before the segment", -0.5f, 1.0f}, {"after it", 1.5f, 3.0f}};
    for (const auto& c : outside)
    {
        SCOPED_TRACE(c.what);
        const Keyframe key = SplitSegmentKey(left, right, c.t);
        EXPECT_EQ(key.time, c.t);
        EXPECT_EQ(key.value, c.value);
        EXPECT_EQ(key.inSlope, 0.0f);
        EXPECT_EQ(key.outSlope, 0.0f);
    }
    // An infinite slope marks a stepped segment, which holds its left value until the right key.
    const float step = std::numeric_limits<float>::infinity();
    // Halfway along, the value is still 1. The infinite out slope is carried over so that the rest
    // of the segment, from 0.5 to 1, remains a step.
    const Keyframe stepped = SplitSegmentKey(Keyframe(0, 1, 0, step), right, 0.5f);
    EXPECT_EQ(stepped.value, 1.0f);
    EXPECT_EQ(stepped.outSlope, step);

    // One stepped component of a rotation holds the whole left value.
    const Quaternionf a(0, 0, 0, 1), b(0, 0.6f, 0, 0.8f);
    KeyframeTpl<Quaternionf> from(0, a), to(1, b);
    // Only y is stepped; the other three out slopes stay finite.
    from.outSlope.y = step;
    const KeyframeTpl<Quaternionf> rotation = SplitSegmentKey(from, to, 0.5f);
    // Holding y alone while the others interpolate would mix two rotations, so the whole left
    // value is expected.
    EXPECT_EQ(rotation.value, a);
    EXPECT_EQ(rotation.outSlope.y, step);
    // The value is held as a whole, but the infinite slope stays with the component that had it.
    EXPECT_NE(rotation.outSlope.w, step);
}

// CopyClipSegment cuts each curve of the source into the target clip and, with the last argument
// true, adds a closing key that repeats the first one a frame after the end.
TEST_F(CurveEditingTest, AClipSegmentCopiesTheCurvesThatCanBeCutAndClosesTheLoop)
{
    AnimationClip* source = NewClip("Source");
    // Ten samples per second make a frame 0.1 s, which puts the closing key of a 1 s cut at 1.1.
    source->SetSampleRate(10.0f);
    QuaternionCurve rotation;
    rotation.path = "Arm";
    // The two keys lie on opposite hemispheres, so the closing copy of the first is flipped.
    const Quaternionf q0(0, 0, 0.6f, 0.8f), q1(0, 0, 0.6f, -0.8f);
    rotation.curve.AddKey(KeyframeTpl<Quaternionf>(0, q0));
    rotation.curve.AddKey(KeyframeTpl<Quaternionf>(1, q1));
    source->GetRotationCurves().push_back(std::move(rotation));
    Vector3Curve position;
    position.path = "Arm";
    position.curve.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(1, 2, 3)));
    position.curve.AddKey(KeyframeTpl<Vector3f>(1, Vector3f(4, 5, 6)));
    source->GetPositionCurves().push_back(std::move(position));
    FloatCurve alpha;
    alpha.path = "Arm";
    alpha.attribute = "_Color.a";
    alpha.classID = 21;
    alpha.curve = CurveOf({{0, 0, 0, 0}, {1, 1, 0, 0}});
    source->GetFloatCurves().push_back(std::move(alpha));
    // Keys only after the cut: clamped to nothing, this record is left out.
    FloatCurve late;
    late.path = "Arm";
    late.attribute = "_Color.r";
    late.classID = 21;
    late.curve = CurveOf({{5, 0, 0, 0}, {6, 1, 0, 0}});
    source->GetFloatCurves().push_back(std::move(late));

    AnimationClip* forward = NewClip("Forward");
    AnimationClip* backward = NewClip("Backward");
    CopyClipSegment(*source, *forward, 0.0f, 1.0f, true);
    // The ends are given in reverse order. Both clips go through the same checks, so a swapped
    // range must mean the same cut and not a reversed one.
    CopyClipSegment(*source, *backward, 1.0f, 0.0f, true);
    for (AnimationClip* clip : {forward, backward})
    {
        SCOPED_TRACE(clip->GetName());
        ASSERT_EQ(clip->GetRotationCurves().size(), 1u);
        ASSERT_EQ(clip->GetPositionCurves().size(), 1u);
        // The source has two float curves. The late one starts at 5, so the cut from 0 to 1 leaves
        // nothing of it and no empty record either.
        ASSERT_EQ(clip->GetFloatCurves().size(), 1u);
        EXPECT_TRUE(clip->GetScaleCurves().empty());
        const AnimationCurveQuaternion& r = clip->GetRotationCurves()[0].curve;
        // Two keys from the cut and the closing one.
        ASSERT_EQ(r.GetKeyCount(), 3);
        EXPECT_FLOAT_EQ(r.GetKey(2).time, 1.1f) << "one frame after the cut's length";
        // The dot product of q0 and q1 is 0.36 - 0.64 = -0.28. Negating q0 makes it 0.28, so
        // interpolation towards the closing key takes the short way round while the rotation stays
        // the same.
        EXPECT_EQ(r.GetKey(2).value, -q0) << "the closing key goes onto the hemisphere of the key before it";
        const AnimationCurveVector3& p = clip->GetPositionCurves()[0].curve;
        ASSERT_EQ(p.GetKeyCount(), 3);
        EXPECT_FLOAT_EQ(p.GetKey(2).time, 1.1f);
        EXPECT_EQ(p.GetKey(2).value, Vector3f(1, 2, 3)) << "the closing key holds the first key's value";
        const FloatCurve& copied = clip->GetFloatCurves()[0];
        EXPECT_EQ(copied.path, "Arm");
        EXPECT_EQ(copied.attribute, "_Color.a");
        EXPECT_EQ(copied.classID, 21);
        EXPECT_EQ(copied.curve.GetStoredPreInfinity(), kCurveInternalClamp);
        EXPECT_EQ(copied.curve.GetStoredPostInfinity(), kCurveInternalClamp);
    }
    // Compared key by key, as the checks above look only at the closing key's value.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(forward->GetRotationCurves()[0].curve.GetKey(k).value, backward->GetRotationCurves()[0].curve.GetKey(k).value);
}

TEST_F(CurveEditingTest, AFloatCurveWritesOneComponentOfACompoundCurve)
{
    // Into an empty curve: one key per float key, the other components 0.
    AnimationCurveVector3 empty;
    // Component 1 is y. The key {0, 1, 2, 3} therefore sets y to value 1, in slope 2 and out slope
    // 3, and leaves x and z at 0.
    SetVector3CurveComponent(CurveOf({{0, 1, 2, 3}, {1, 4, 5, 6}}), 1, empty);
    ASSERT_EQ(empty.GetKeyCount(), 2);
    EXPECT_EQ(empty.GetKey(0).value, Vector3f(0, 1, 0));
    EXPECT_EQ(empty.GetKey(0).inSlope, Vector3f(0, 2, 0));
    EXPECT_EQ(empty.GetKey(0).outSlope, Vector3f(0, 3, 0));
    EXPECT_EQ(empty.GetKey(1).value, Vector3f(0, 4, 0));

    // A single float key: a key is added at its time, and every key's component takes its value
    // with zero slopes while the other components keep theirs.
    AnimationCurveVector3 filled;
    // The slopes start at 1 so that the zeros written to y stand out from the untouched x and z.
    filled.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(1, 2, 3), Vector3f(1, 1, 1), Vector3f(1, 1, 1)));
    filled.AddKey(KeyframeTpl<Vector3f>(1, Vector3f(4, 5, 6), Vector3f(1, 1, 1), Vector3f(1, 1, 1)));
    // The float key at 0.5 falls between the two existing keys, so the new key takes index 1 and
    // the old key 1 becomes key 2.
    SetVector3CurveComponent(CurveOf({{0.5f, 7, 8, 9}}), 1, filled);
    ASSERT_EQ(filled.GetKeyCount(), 3);
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(filled.GetKey(k).value.y, 7.0f);
        EXPECT_EQ(filled.GetKey(k).inSlope.y, 0.0f);
        EXPECT_EQ(filled.GetKey(k).outSlope.y, 0.0f);
    }
    EXPECT_FLOAT_EQ(filled.GetKey(1).time, 0.5f);
    // Only y changed: (1, 2, 3) becomes (1, 7, 3), and its in slope (1, 0, 1).
    EXPECT_EQ(filled.GetKey(0).value, Vector3f(1, 7, 3));
    EXPECT_EQ(filled.GetKey(0).inSlope, Vector3f(1, 0, 1));
    EXPECT_EQ(filled.GetKey(2).value, Vector3f(4, 7, 6));

    // Component x also takes the float curve's wrap modes; the others leave them.
    AnimationCurve looping = CurveOf({{0, 1, 0, 0}, {1, 2, 0, 0}});
    // The two ends get different modes so that a swap of pre and post would be noticed.
    looping.SetPreInfinity(kCurveWrapRepeat);
    looping.SetPostInfinity(kCurveWrapPingPong);
    AnimationCurveQuaternion rotation;
    // An untouched curve supplies the default modes, so the test need not name them.
    const AnimationCurveQuaternion fresh;
    // Component 2 has to be written first. Once component 0 has passed its modes on, an unwanted
    // write by another component could no longer be seen.
    SetQuaternionCurveComponent(looping, 2, rotation);
    EXPECT_EQ(rotation.GetStoredPreInfinity(), fresh.GetStoredPreInfinity());
    EXPECT_EQ(rotation.GetStoredPostInfinity(), fresh.GetStoredPostInfinity());
    SetQuaternionCurveComponent(looping, 0, rotation);
    EXPECT_EQ(rotation.GetStoredPreInfinity(), looping.GetStoredPreInfinity());
    EXPECT_EQ(rotation.GetStoredPostInfinity(), looping.GetStoredPostInfinity());
    // If the chosen modes were also the defaults, the checks above could not tell a copy from no
    // copy.
    EXPECT_NE(looping.GetStoredPreInfinity(), fresh.GetStoredPreInfinity());
    EXPECT_NE(looping.GetStoredPostInfinity(), fresh.GetStoredPostInfinity());
    // The float curve's second key, value 2, was written to x and to z, while y and w stay at the
    // 0 they were created with.
    EXPECT_EQ(rotation.GetKey(1).value, Quaternionf(2, 0, 2, 0));
}
} // namespace
