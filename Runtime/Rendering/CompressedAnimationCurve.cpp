/*
 * Packs a rotation curve into quantized vectors and rebuilds it from them. Times become whole
 * hundredths of a second stored as steps from key to key, so reading them back means summing from
 * the first key. Slopes are laid out as one block of in-slopes, followed by a block of out-slopes
 * only when the two differ somewhere. Decompression tells the two layouts apart by the slope count
 * alone, so both directions must agree on that order.
 */
#include "Runtime/Rendering/CompressedAnimationCurve.h"

#include "Runtime/Core/LogAssert.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int kSlopeBits = 6;
constexpr float kTimeUnitsPerSecond = 100.0f;

// Hundredths of a second since the start, kept within what a stored step can hold: a loaded
// clip may carry any float as a key time, and the conversion of one out of range is undefined.
uint32_t TimeUnits(float secondsFromStart)
{
    // Fractions of a unit are dropped: 0.259 seconds gives 25.
    const float units = secondsFromStart * kTimeUnitsPerSecond;
    // The negated test also sends NaN to 0.
    if (!(units > 0.0f))
        return 0;
    // As a float this limit is 2 to the power 32, so whatever passes the test fits the cast below.
    if (units >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(units);
}
} // namespace

void CompressedAnimationCurve::CompressTimes(const AnimationCurveQuaternion::KeyframeArray& keys)
{
    // Starting from 0 keeps the lead-in of a curve that begins later: a first key at 2 seconds
    // stores a first step of 200.
    float start = 0.0f;
    for (const auto& key : keys)
        start = std::min(start, key.time);
    std::vector<uint32_t> steps(keys.size());
    uint32_t previous = 0;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const uint32_t units = TimeUnits(keys[i].time - start);
        // Steps are differences of already truncated times, so rounding does not build up along
        // the curve. Keys at 0, 0.5 and 1.25 seconds give units 0, 50, 125 and steps 0, 50, 75.
        steps[i] = units - previous;
        previous = units;
    }
    m_Times.Pack(steps.data(), steps.size());
}

void CompressedAnimationCurve::DecompressTimes(AnimationCurveQuaternion::KeyframeArray& keys) const
{
    std::vector<uint32_t> steps(m_Times.GetItemCount());
    m_Times.Unpack(steps.data());
    // A float would start losing whole units above 2 to the power 24, so the running sum is a
    // double and is narrowed per key.
    double sum = 0.0;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        sum += steps[i];
        keys[i].time = static_cast<float>(sum * 0.01);
    }
}

void CompressedAnimationCurve::CompressRotationCurve(const AnimationCurveQuaternion& curve, const std::string& path)
{
    const auto& keys = curve.GetKeys();
    const size_t count = keys.size();
    CompressTimes(keys);

    std::vector<Quaternionf> values(count);
    bool slopesDiffer = false;
    for (size_t i = 0; i < count; ++i)
    {
        values[i] = keys[i].value;
        // One differing component on one key is enough to store out-slopes for the whole curve.
        for (int c = 0; c < 4; ++c)
            slopesDiffer = slopesDiffer || keys[i].inSlope[c] != keys[i].outSlope[c];
    }
    m_Values.Pack(values.data(), values.size());

    std::vector<float> slopes;
    slopes.reserve(count * (slopesDiffer ? 8 : 4));
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            slopes.push_back(keys[i].inSlope[c]);
    if (slopesDiffer)
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < 4; ++c)
                slopes.push_back(keys[i].outSlope[c]);
    m_Slopes.Pack(slopes.data(), 1, sizeof(float), slopes.size(), kSlopeBits, false);

    m_PreInfinity = curve.GetStoredPreInfinity();
    m_PostInfinity = curve.GetStoredPostInfinity();
    m_Path = path;
}

bool CompressedAnimationCurve::DecompressRotationCurve(AnimationCurveQuaternion& curve, std::string& path) const
{
    const size_t count = m_Times.GetItemCount();
    const size_t slopeCount = m_Slopes.GetItemCount();
    // Runs before any buffer is sized from the stored item counts.
    VORTA_FAIL_COND_V(!m_Times.IsConsistent() || !m_Values.IsConsistent() || !m_Slopes.IsConsistent(), false,
                      "The compressed rotation curve \"%s\" holds fewer bytes than its items need", m_Path.c_str());
    // Three keys need 12 slopes, or 24 with separate out-slopes. The copy loop below indexes by
    // these counts without further checks.
    VORTA_FAIL_COND_V(m_Values.GetItemCount() != count || (slopeCount != 4 * count && slopeCount != 8 * count), false,
                      "The compressed rotation curve \"%s\" has %zu times, %u values and %zu slopes (expected %zu "
                      "values and %zu or %zu slopes)",
                      m_Path.c_str(), count, m_Values.GetItemCount(), slopeCount, count, 4 * count, 8 * count);

    AnimationCurveQuaternion::KeyframeArray& keys = curve.GetKeysForEditing();
    if (!keys.resize_initialized(count))
        return false;
    DecompressTimes(keys);
    std::vector<Quaternionf> values(count);
    m_Values.Unpack(values.data());
    std::vector<float> slopes(slopeCount);
    if (slopeCount != 0)
        m_Slopes.Unpack(slopes.data(), 1, sizeof(float), 0);
    const bool separateOut = slopeCount == 8 * count && count != 0;
    for (size_t i = 0; i < count; ++i)
    {
        keys[i].value = values[i];
        for (int c = 0; c < 4; ++c)
        {
            keys[i].inSlope[c] = slopes[4 * i + c];
            // Out-slopes start after 4 * count in-slopes: with three keys, key 1 reads its
            // in-slope from item 4 and its out-slope from item 16.
            keys[i].outSlope[c] = separateOut ? slopes[4 * (count + i) + c] : slopes[4 * i + c];
        }
    }
    curve.SetStoredInfinity(m_PreInfinity, m_PostInfinity);
    path = m_Path;
    return true;
}
