/*
 * Edits keyframe curves in place and cuts time ranges out of whole clips. The slope functions set
 * a key's tangents from its neighbours, and smooth key insertion and quaternion sign alignment
 * build on them. SplitSegmentKey is the shared core: it computes a key lying on an existing
 * segment, both for merging a float curve into one component of a compound curve and for cutting
 * ranges. CopyClipSegment drives the cutting, one curve list at a time. Code that writes keys
 * directly has to invalidate the curve's cache afterwards, and the lookups expect keys in
 * ascending time.
 */
#include "Runtime/Animation/CurveEditing.h"

#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// In units of key time. Keys closer than this get a zero slope between them, and MoveCurveKey
// treats them as occupying the same time.
constexpr float kNeighbourEpsilon = 0.00001F;

float DifferenceQuotientOrZero(const Keyframe& from, const Keyframe& to)
{
    float dt = to.time - from.time;
    return std::fabs(dt) > kNeighbourEpsilon ? (to.value - from.value) / dt : 0.0F;
}
}

// Sets both tangents of one key to a weighted mean of the slopes on its two sides. A bias of 1
// takes only the incoming slope, -1 only the outgoing one. With incoming 2 and outgoing 4, bias 0
// gives 3 and bias 0.5 gives 0.75 * 2 + 0.25 * 4 = 2.5. The first and last key have one neighbour
// and ignore the bias. The index must be a valid key index; a curve of fewer than two keys is left
// unchanged.
void RecalculateSplineSlope(AnimationCurve& curve, int index, float bias)
{
    auto& keys = curve.GetKeysForEditing();
    const int n = static_cast<int>(keys.size());
    if (n < 2)
        return;
    float slope;
    if (index == 0)
        slope = (keys[1].value - keys[0].value) / (keys[1].time - keys[0].time);
    else if (index == n - 1)
        slope = (keys[n - 1].value - keys[n - 2].value) / (keys[n - 1].time - keys[n - 2].time);
    else
    {
        float incoming = DifferenceQuotientOrZero(keys[index - 1], keys[index]);
        float outgoing = DifferenceQuotientOrZero(keys[index], keys[index + 1]);
        slope = 0.5F * (1.0F + bias) * incoming + 0.5F * (1.0F - bias) * outgoing;
    }
    keys[index].inSlope = slope;
    keys[index].outSlope = slope;
    curve.InvalidateCache();
}

void SmoothTangents(AnimationCurve& curve, int index, float weight)
{
    RecalculateSplineSlope(curve, index, weight);
}

int AddKeySmoothTangents(AnimationCurve& curve, float time, float value)
{
    const int i = curve.AddKey(Keyframe(time, value));
    if (i < 0)
        return -1;
    // The new key is now a neighbour of the keys on either side, so their tangents are recomputed
    // too, replacing whatever was set on them before.
    if (i > 0)
        RecalculateSplineSlope(curve, i - 1, 0.0F);
    RecalculateSplineSlope(curve, i, 0.0F);
    if (i + 1 < curve.GetKeyCount())
        RecalculateSplineSlope(curve, i + 1, 0.0F);
    return i;
}

// Replaces a key by removing it and adding the new one, so the returned index follows the new time
// and can differ from the one passed in. A negative result means the move was refused.
int MoveCurveKey(AnimationCurve& curve, int index, const Keyframe& key)
{
    const Keyframe removed = curve.GetKey(index);
    curve.RemoveKeys(index, index + 1);

    Keyframe moved = key;
    // Searched after the removal, so that the key's own old position does not count as a
    // collision.
    const int s = curve.FindIndex(moved.time);
    if (s >= 0)
    {
        const int n = curve.GetKeyCount();
        auto near = [&](int k) { return std::fabs(curve.GetKey(k).time - moved.time) < kNeighbourEpsilon; };
        // On a collision only the time falls back; the new value and tangents still apply. With
        // keys at 0, 1 and 2, moving the middle one to 1.999999 leaves it at 1 with its new value.
        if ((s > 0 && near(s - 1)) || near(s) || (s + 1 < n && near(s + 1)) || near(n - 1))
            moved.time = removed.time;
    }
    const int result = curve.AddKey(moved);
    // A key already at the final time refuses the move; the key that was removed goes back
    // rather than being lost.
    if (result < 0)
        curve.AddKey(removed);
    return result;
}

void SortCurveKeys(AnimationCurve& curve)
{
    auto& keys = curve.GetKeysForEditing();
    // Keys without a time (NaN) go last: the order must stay strict for the sort.
    std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) {
        // Two keys without a time compare as equal. When only a lacks one, the last comparison is
        // false, which places it after b. Keys with equal times may end up in either order.
        if (std::isnan(b.time))
            return !std::isnan(a.time);
        return a.time < b.time;
    });
    curve.InvalidateCache();
}

namespace
{
// Measured in the normalised position within a segment, not in key time, unlike the component
// epsilon below.
constexpr float kSplitOutsideEpsilon = 0.00001F;
constexpr float kShortestSplitSegment = 1.7453293e-7F;
constexpr float kShortSegmentSlope = 5729578.0F;
// A key this close in time counts as already present, so no second key is inserted beside it.
constexpr float kComponentKeyEpsilon = 0.000002F;

template <typename T>
T DifferenceQuotientOrZeroOf(const KeyframeTpl<T>& from, const KeyframeTpl<T>& to)
{
    const float dt = to.time - from.time;
    return std::fabs(dt) > kNeighbourEpsilon ? (to.value - from.value) / dt : CurveValueTraits<T>::Zero();
}

// The wrap modes as scripts see them: stored codes 0 ping-pong, 1 repeat, 2 clamp.
int PublicWrapOf(int stored)
{
    // Any stored code other than repeat and ping-pong reads as clamp.
    return stored == kCurveInternalRepeat ? kCurveWrapRepeat
                                          : (stored == kCurveInternalPingPong ? kCurveWrapPingPong : kCurveWrapClamp);
}
int StoredWrapOf(int wrapMode)
{
    return wrapMode == kCurveWrapRepeat ? kCurveInternalRepeat
                                        : (wrapMode == kCurveWrapPingPong ? kCurveInternalPingPong : kCurveInternalClamp);
}

// (value, in-slope, out-slope) of the float curve at time t, found from the segment hint.
struct ComponentSample
{
    float value = 0.0F;
    float inSlope = 0.0F;
    float outSlope = 0.0F;
};

// The hint is read and written: it carries the segment found to the next call, so a caller walking
// forward in time can resume there. An empty curve samples as zero, a single key as its value with
// flat tangents.
ComponentSample SampleComponent(const AnimationCurve& source, float t, int& hint)
{
    const int count = source.GetKeyCount();
    if (count == 0)
        return {};
    if (count == 1)
        return {source.GetKey(0).value, 0.0F, 0.0F};
    int left = 0, right = 0;
    source.FindSegment(t, hint, left, right);
    // Keeps left + 1 a valid index, also for times before the first or after the last key.
    left = std::clamp(left, 0, count - 2);
    right = left + 1;
    hint = left;
    const Keyframe& lhs = source.GetKey(left);
    const Keyframe& rhs = source.GetKey(right);
    // On an existing key its own tangents are returned, so an in-slope of 1 and an out-slope of 5
    // survive. A split would give one slope for both sides.
    if (std::fabs(lhs.time - t) < kComponentKeyEpsilon)
        return {lhs.value, lhs.inSlope, lhs.outSlope};
    if (std::fabs(rhs.time - t) < kComponentKeyEpsilon)
        return {rhs.value, rhs.inSlope, rhs.outSlope};
    const Keyframe split = SplitSegmentKey(lhs, rhs, t);
    return {split.value, split.inSlope, split.outSlope};
}

// Writes a float curve into one component of a compound curve in two passes. The first adds a
// destination key at each source time that lacks one; the second samples the source at every
// destination key. With destination keys at 0 and 2 and source keys at 0, 1 and 2, a key is split
// in at 1, then all three receive the component. Splitting on the existing curve lets the other
// components keep their shape.
template <typename T>
void SetCompoundComponent(const AnimationCurve& source, int component, AnimationCurveTpl<T>& destination)
{
    using Traits = CurveValueTraits<T>;
    // Component 0 alone decides the wrap modes of the whole curve. The round trip through the
    // public modes turns unknown codes into clamp.
    if (component == 0)
        destination.SetStoredInfinity(StoredWrapOf(PublicWrapOf(source.GetStoredPreInfinity())),
                                      StoredWrapOf(PublicWrapOf(source.GetStoredPostInfinity())));
    auto& keys = destination.GetKeysForEditing();
    // With no keys to merge with, the source's keys are taken over one for one; the other
    // components keep the values of a newly constructed key until they are set in turn.
    if (keys.empty())
    {
        for (const Keyframe& key : source.GetKeys())
        {
            KeyframeTpl<T> added;
            added.time = key.time;
            Traits::Component(added.value, component) = key.value;
            Traits::Component(added.inSlope, component) = key.inSlope;
            Traits::Component(added.outSlope, component) = key.outSlope;
            // A failed append ends the copy, and the keys added so far remain.
            if (keys.push_back() == nullptr)
                break;
            keys.back() = added;
        }
        destination.InvalidateCache();
        return;
    }
    int hint = -1;
    for (const Keyframe& key : source.GetKeys())
    {
        const float t = key.time;
        // One key forms no segment to split, so its values are repeated at the new time.
        if (destination.GetKeyCount() < 2)
        {
            KeyframeTpl<T> copy = destination.GetKey(0);
            copy.time = t;
            destination.AddKey(copy);
            hint = -1;
            continue;
        }
        int left = 0, right = 0;
        destination.FindSegment(t, hint, left, right);
        left = std::clamp(left, 0, destination.GetKeyCount() - 2);
        right = left + 1;
        hint = left;
        const auto& lhs = destination.GetKey(left);
        const auto& rhs = destination.GetKey(right);
        if (std::fabs(lhs.time - t) >= kComponentKeyEpsilon && std::fabs(rhs.time - t) >= kComponentKeyEpsilon)
        {
            // The split key is complete before AddKey changes the array; lhs and rhs refer into
            // that array and must not be used after it. The insertion also shifts indices, hence
            // the reset hint.
            destination.AddKey(SplitSegmentKey(lhs, rhs, t));
            hint = -1;
        }
    }
    // A hint of its own, because it indexes the source's segments rather than the destination's.
    int sourceHint = -1;
    for (auto& key : destination.GetKeysForEditing())
    {
        const ComponentSample sample = SampleComponent(source, key.time, sourceHint);
        Traits::Component(key.value, component) = sample.value;
        Traits::Component(key.inSlope, component) = sample.inSlope;
        Traits::Component(key.outSlope, component) = sample.outSlope;
    }
    destination.InvalidateCache();
}
} // namespace

// Same weighting as the float version, applied per component. It expects neighbouring keys to have
// matching signs, since q and -q are the same rotation but would yield a large difference.
void RecalculateSplineSlope(AnimationCurveQuaternion& curve, int index, float bias)
{
    auto& keys = curve.GetKeysForEditing();
    const int n = static_cast<int>(keys.size());
    if (n < 2)
        return;
    Quaternionf slope;
    if (index == 0)
        slope = (keys[1].value - keys[0].value) / (keys[1].time - keys[0].time);
    else if (index == n - 1)
        slope = (keys[n - 1].value - keys[n - 2].value) / (keys[n - 1].time - keys[n - 2].time);
    else
    {
        const Quaternionf incoming = DifferenceQuotientOrZeroOf(keys[index - 1], keys[index]);
        const Quaternionf outgoing = DifferenceQuotientOrZeroOf(keys[index], keys[index + 1]);
        slope = 0.5F * (1.0F + bias) * incoming + 0.5F * (1.0F - bias) * outgoing;
    }
    keys[index].inSlope = slope;
    keys[index].outSlope = slope;
    curve.InvalidateCache();
}

// Evaluates the segment's cubic Hermite curve and its derivative at t. Tangents are scaled by the
// segment length going in, and the derivative is divided by it coming out. From (time 0, value 0)
// to (time 2, value 4) with flat tangents, t = 1 gives u = 0.5, value 2 and derivative 6, hence
// slope 6 / 2 = 3.
template <typename T>
KeyframeTpl<T> SplitSegmentKey(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float t)
{
    using Traits = CurveValueTraits<T>;
    const float dx = right.time - left.time;
    const float u = (t - left.time) / dx;
    KeyframeTpl<T> key;
    key.time = t;
    // Outside the segment the nearer end value is held and the tangents stay as constructed. The
    // tolerance lets a time that misses an end by rounding still be evaluated.
    if (u < -kSplitOutsideEpsilon || u > 1.0F + kSplitOutsideEpsilon)
    {
        key.value = u < -kSplitOutsideEpsilon ? left.value : right.value;
        return key;
    }
    const float u2 = u * u;
    const float u3 = u2 * u;
    const T m0 = left.outSlope * dx;
    const T m1 = right.inSlope * dx;
    key.value = (2.0F * u3 - 3.0F * u2 + 1.0F) * left.value + (u3 - 2.0F * u2 + u) * m0 +
                (3.0F * u2 - 2.0F * u3) * right.value + (u3 - u2) * m1;
    const T derivative = (6.0F * u2 - 6.0F * u) * left.value + (3.0F * u2 - 4.0F * u + 1.0F) * m0 +
                         (6.0F * u - 6.0F * u2) * right.value + (3.0F * u2 - 2.0F * u) * m1;
    T slope = derivative;
    // Dividing by a tiny length would blow the slope up, so very short segments get a fixed one in
    // each component.
    if (dx > kShortestSplitSegment)
        slope = derivative / dx;
    else
        for (int c = 0; c < Traits::kComponentCount; ++c)
            Traits::Component(slope, c) = kShortSegmentSlope;
    // Stepped segments override the smooth result, so this comes after the evaluation and before
    // the slope is stored in both tangents.
    HandleSteppedCurve(left, right, key.value);
    HandleSteppedTangent(left, right, slope);
    key.inSlope = slope;
    key.outSlope = slope;
    return key;
}

// The template's body lives in this .cpp, so other files can link only against the types
// instantiated here.
template Keyframe SplitSegmentKey(const Keyframe&, const Keyframe&, float);
template KeyframeTpl<Vector3f> SplitSegmentKey(const KeyframeTpl<Vector3f>&, const KeyframeTpl<Vector3f>&, float);
template KeyframeTpl<Quaternionf> SplitSegmentKey(const KeyframeTpl<Quaternionf>&, const KeyframeTpl<Quaternionf>&,
                                                  float);

void EnsureQuaternionContinuityAndRecalculateSlope(AnimationCurveQuaternion& curve)
{
    auto& keys = curve.GetKeysForEditing();
    const int n = static_cast<int>(keys.size());
    if (n < 2)
        return;
    // Starting from the last key aligns the first key with the end of the curve, which suits
    // looping. Looking at w alone, a first key of 1 and a last key of -0.9 make the first one -1,
    // while the last stays.
    Quaternionf previous = keys[n - 1].value;
    for (auto& key : keys)
    {
        if (Dot(previous, key.value) < 0.0F)
            key.value = Quaternionf(-key.value.x, -key.value.y, -key.value.z, -key.value.w);
        previous = key.value;
    }
    // Needs a separate loop: a slope reads both neighbours, so all signs must be settled first.
    // Existing tangents are discarded.
    for (int i = 0; i < n; ++i)
        RecalculateSplineSlope(curve, i, 0.0F);
}

void SetVector3CurveComponent(const AnimationCurve& source, int component, AnimationCurveVector3& destination)
{
    SetCompoundComponent(source, component, destination);
}

// Components are written independently; aligning the signs of the finished keys is the separate
// step EnsureQuaternionContinuityAndRecalculateSlope.
void SetQuaternionCurveComponent(const AnimationCurve& source, int component, AnimationCurveQuaternion& destination)
{
    SetCompoundComponent(source, component, destination);
}

namespace
{
// In key time: a cut this close to a key uses that key, and a range shorter than this is not
// extracted.
constexpr float kCutSnap = 0.001F;
} // namespace

template <typename T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int index, float bias)
{
    auto& keys = curve.GetKeysForEditing();
    const int n = static_cast<int>(keys.size());
    if (n < 2)
        return;
    // The first and last key stand for the same point of the loop, so the neighbour search skips
    // the duplicate. With 5 keys, index 0 and index 4 both use keys 3 and 1.
    const int previous = index == 0 ? n - 2 : index - 1;
    const int next = index == n - 1 ? 1 : index + 1;
    const T incoming = DifferenceQuotientOrZeroOf(keys[previous], keys[index]);
    const T outgoing = DifferenceQuotientOrZeroOf(keys[index], keys[next]);
    const T slope = 0.5F * (1.0F + bias) * incoming + 0.5F * (1.0F - bias) * outgoing;
    keys[index].inSlope = slope;
    keys[index].outSlope = slope;
    curve.InvalidateCache();
}

// Requires ascending times. A tie goes to the earlier key: with keys at 0 and 1, time 0.5 gives 0.
// Times past the end give the last key, and an empty curve gives -1.
template <typename T>
int FindClosestKeyIndex(const AnimationCurveTpl<T>& curve, float time)
{
    const auto& keys = curve.GetKeys();
    auto at = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const KeyframeTpl<T>& k, float t) { return k.time < t; });
    if (at == keys.end())
        return static_cast<int>(keys.size()) - 1;
    const int p = static_cast<int>(at - keys.begin());
    if (p > 0 && !(std::fabs(keys[p].time - time) < std::fabs(keys[p - 1].time - time)))
        return p - 1;
    return p;
}

// Cuts [start, end] out of the source, with split keys where a cut falls between keys. For keys at
// 0, 1, 2 and 3 and a range of 0.4 to 2.6, the head is split at 0.4, keys 1 and 2 are kept and the
// tail is split at 2.6, giving times 0, 0.6, 1.6 and 2.2. False means nothing usable was
// extracted.
template <typename T>
bool ExtractCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float end)
{
    const auto& keys = source.GetKeys();
    if (keys.size() < 2)
        return false;
    const float first = keys[0].time;
    const float last = keys[keys.size() - 1].time;
    const float a = std::clamp(start, first, last);
    const float b = std::clamp(end, first, last);
    // Also catches a range wholly before or after the keys, where both ends clamp to the same
    // time.
    if (std::fabs(a - b) < kCutSnap)
        return false;
    int i = FindClosestKeyIndex(source, a);
    int j = FindClosestKeyIndex(source, b);
    std::vector<KeyframeTpl<T>> cut;
    cut.reserve(static_cast<size_t>(std::max(j - i + 3, 3)));
    auto split = [&](float t) {
        int left = 0, right = 0;
        source.FindSegment(t, -1, left, right);
        left = std::clamp(left, 0, static_cast<int>(keys.size()) - 2);
        return SplitSegmentKey(keys[left], keys[left + 1], t);
    };
    KeyframeTpl<T> head;
    // After this step i is the first key to copy behind the head. A snapped key is stepped over so
    // it is not added twice, and so is a closest key lying before the cut.
    if (std::fabs(a - keys[i].time) < kCutSnap)
        head = keys[i++];
    else
    {
        head = split(a);
        if (a > keys[i].time)
            ++i;
    }
    KeyframeTpl<T> tail;
    // Here j becomes the exclusive end of the copy: a snapped key is already the tail, while a
    // closest key before the cut still has to be copied.
    if (std::fabs(b - keys[j].time) < kCutSnap)
        tail = keys[j];
    else
    {
        tail = split(b);
        if (b > keys[j].time)
            ++j;
    }
    cut.push_back(head);
    for (int k = i; k < j; ++k)
        cut.push_back(keys[k]);
    cut.push_back(tail);
    // Shifts by the requested start, not the clamped one, so a curve that begins late keeps its
    // delay: a first key at 1 with start 0.5 lands at 0.5.
    for (auto& key : cut)
        key.time -= start;
    auto& out = destination.GetKeysForEditing();
    if (!out.assign(cut.data(), cut.data() + cut.size()))
        return false;
    destination.InvalidateCache();
    return true;
}

template <typename T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.GetKeyCount() < 2)
        return;
    // A copy, because AddKey changes the array it comes from. The time passed in must lie after
    // the last key, as the slope step below takes the final key for the new one.
    const KeyframeTpl<T> first = curve.GetKey(0);
    curve.AddKey(KeyframeTpl<T>(time, first.value, first.outSlope, first.outSlope));
    RecalculateSplineSlopeLoop(curve, 0, 0.0F);
    RecalculateSplineSlopeLoop(curve, curve.GetKeyCount() - 1, 0.0F);
}

void FixLoopFrameContinuity(AnimationCurveQuaternion& curve)
{
    auto& keys = curve.GetKeysForEditing();
    const int n = static_cast<int>(keys.size());
    if (n < 2)
        return;
    // The appended frame has the first key's sign, which can oppose the key before it. Only the
    // last key is flipped, and its tangents then have to be recomputed.
    if (Dot(keys[n - 2].value, keys[n - 1].value) < 0.0F)
        keys[n - 1].value = -keys[n - 1].value;
    RecalculateSplineSlopeLoop(curve, n - 1, 0.0F);
}

// The expansion ends in its own semicolon, so its uses have none.
#define VORTA_CURVE_SEGMENT_INSTANCES(T)                                                                         \
    template void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>&, int, float);                                 \
    template int FindClosestKeyIndex(const AnimationCurveTpl<T>&, float);                                        \
    template bool ExtractCurveRange(const AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float);           \
    template void AddLoopingFrame(AnimationCurveTpl<T>&, float);
VORTA_CURVE_SEGMENT_INSTANCES(float)
VORTA_CURVE_SEGMENT_INSTANCES(Vector3f)
VORTA_CURVE_SEGMENT_INSTANCES(Quaternionf)
#undef VORTA_CURVE_SEGMENT_INSTANCES

namespace
{
template <class Records, class Close>
void CopySegments(Records& from, Records& to, float start, float end, float loopTime, bool addLoopFrame, Close close)
{
    for (auto& record : from)
    {
        typename Records::value_type copy;
        // A curve with nothing in the range is dropped, leaving no record for it in the
        // destination.
        if (!ExtractCurveRange(record.curve, copy.curve, start, end))
            continue;
        copy.path = record.path;
        copy.hash = record.hash;
        // Compiled in only for record types that have an attribute, so one template serves all the
        // curve lists.
        if constexpr (requires { copy.attribute; })
        {
            copy.attribute = record.attribute;
            copy.classID = record.classID;
            copy.script = record.script;
        }
        copy.curve.SetStoredInfinity(kCurveInternalClamp, kCurveInternalClamp);
        if (addLoopFrame)
        {
            AddLoopingFrame(copy.curve, loopTime);
            close(copy.curve);
        }
        to.push_back(std::move(copy));
    }
}
} // namespace

// The two times may come in either order. Records are appended to the destination while the
// source's lists are being walked, so the two must be different clips.
void CopyClipSegment(AnimationClip& source, AnimationClip& destination, float time1, float time2, bool addLoopFrame)
{
    const float from = std::min(time1, time2);
    const float to = std::max(time1, time2);
    // One frame past the segment, in its shifted time: from 1 to 2 at 30 samples per second gives
    // 1 + 1/30, about 1.033. The sample rate must not be zero.
    const float loopTime = (to - from) + 1.0F / source.GetSampleRate();
    auto none = [](auto&) {};
    CopySegments(source.GetRotationCurves(), destination.GetRotationCurves(), from, to, loopTime, addLoopFrame,
                 [](AnimationCurveQuaternion& curve) { FixLoopFrameContinuity(curve); });
    CopySegments(source.GetPositionCurves(), destination.GetPositionCurves(), from, to, loopTime, addLoopFrame, none);
    CopySegments(source.GetScaleCurves(), destination.GetScaleCurves(), from, to, loopTime, addLoopFrame, none);
    CopySegments(source.GetFloatCurves(), destination.GetFloatCurves(), from, to, loopTime, addLoopFrame, none);
}
