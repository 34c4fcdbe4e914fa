#include "Runtime/Animation/CurveEditing.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kNeighbourEpsilon = 0.00001F;

float DifferenceQuotientOrZero(const Keyframe& from, const Keyframe& to)
{
    float dt = to.time - from.time;
    return std::fabs(dt) > kNeighbourEpsilon ? (to.value - from.value) / dt : 0.0F;
}
}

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
    if (i > 0)
        RecalculateSplineSlope(curve, i - 1, 0.0F);
    RecalculateSplineSlope(curve, i, 0.0F);
    if (i + 1 < curve.GetKeyCount())
        RecalculateSplineSlope(curve, i + 1, 0.0F);
    return i;
}

int MoveCurveKey(AnimationCurve& curve, int index, const Keyframe& key)
{
    const Keyframe removed = curve.GetKey(index);
    curve.RemoveKeys(index, index + 1);

    Keyframe moved = key;
    const int s = curve.FindIndex(moved.time);
    if (s >= 0)
    {
        const int n = curve.GetKeyCount();
        auto near = [&](int k) { return std::fabs(curve.GetKey(k).time - moved.time) < kNeighbourEpsilon; };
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
        if (std::isnan(b.time))
            return !std::isnan(a.time);
        return a.time < b.time;
    });
    curve.InvalidateCache();
}
