#pragma once

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/dynamic_array.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <cstring>
#include <utility>

// What a curve needs of its value type beyond the arithmetic operators: component access for
// the steps, which are marked per component, and the zero value (a default Quaternionf is the
// identity, not zero). kStepsAsWhole makes a step in any component hold the whole value, for
// values whose components only make sense together (a rotation must not mix two keys).
template <typename T>
struct CurveValueTraits;

template <>
struct CurveValueTraits<float>
{
    static constexpr int kComponentCount = 1;
    static constexpr bool kStepsAsWhole = false;
    static float& Component(float& value, int) { return value; }
    static float Component(const float& value, int) { return value; }
    static float Zero() { return 0.0f; }
};

template <>
struct CurveValueTraits<Vector3f>
{
    static constexpr int kComponentCount = 3;
    static constexpr bool kStepsAsWhole = false;
    static float& Component(Vector3f& value, int c) { return value[c]; }
    static float Component(const Vector3f& value, int c) { return value[c]; }
    static Vector3f Zero() { return Vector3f::zero; }
};

template <>
struct CurveValueTraits<Quaternionf>
{
    static constexpr int kComponentCount = 4;
    static constexpr bool kStepsAsWhole = true;
    static float& Component(Quaternionf& value, int c) { return value[c]; }
    static float Component(const Quaternionf& value, int c) { return value[c]; }
    static Quaternionf Zero() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }
};

template <typename T>
struct KeyframeTpl
{
    float time = 0.0f;
    T value = CurveValueTraits<T>::Zero();
    T inSlope = CurveValueTraits<T>::Zero();
    T outSlope = CurveValueTraits<T>::Zero();

    KeyframeTpl() = default;
    KeyframeTpl(float keyTime, const T& keyValue) : time(keyTime), value(keyValue) {}
    KeyframeTpl(float keyTime, const T& keyValue, const T& keyInSlope, const T& keyOutSlope)
        : time(keyTime), value(keyValue), inSlope(keyInSlope), outSlope(keyOutSlope)
    {
    }

    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

using Keyframe = KeyframeTpl<float>;

static_assert(sizeof(KeyframeTpl<float>) == 16);
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40);
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 52);

constexpr float kCurveStepSlope = std::numeric_limits<float>::infinity();

// Whether component c of the segment from lhs to rhs holds lhs's value (an infinite slope leaves
// lhs or enters rhs).
template <typename T>
bool IsSteppedComponent(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, int component)
{
    using Traits = CurveValueTraits<T>;
    return Traits::Component(lhs.outSlope, component) == kCurveStepSlope ||
           Traits::Component(rhs.inSlope, component) == kCurveStepSlope;
}

template <typename T>
bool IsSteppedAnyComponent(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    for (int c = 0; c < CurveValueTraits<T>::kComponentCount; ++c)
        if (IsSteppedComponent(lhs, rhs, c))
            return true;
    return false;
}

// A sampled value of the segment lhs -> rhs, with the stepping components replaced by lhs's.
template <typename T>
void HandleSteppedCurve(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T& value)
{
    using Traits = CurveValueTraits<T>;
    if constexpr (Traits::kStepsAsWhole)
    {
        if (IsSteppedAnyComponent(lhs, rhs))
            value = lhs.value;
    }
    else
    {
        for (int c = 0; c < Traits::kComponentCount; ++c)
            if (IsSteppedComponent(lhs, rhs, c))
                Traits::Component(value, c) = Traits::Component(lhs.value, c);
    }
}

// A sampled derivative of the segment lhs -> rhs; a stepping component has infinite slope.
template <typename T>
void HandleSteppedTangent(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T& tangent)
{
    using Traits = CurveValueTraits<T>;
    for (int c = 0; c < Traits::kComponentCount; ++c)
        if (IsSteppedComponent(lhs, rhs, c))
            Traits::Component(tangent, c) = kCurveStepSlope;
}

// Polynomial coefficients of the segment lhs -> rhs, ordered cubic, quadratic, linear, constant;
// a stepping component becomes the constant lhs value.
template <typename T>
void HandleSteppedCoefficients(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T coefficients[4])
{
    using Traits = CurveValueTraits<T>;
    const bool whole = Traits::kStepsAsWhole && IsSteppedAnyComponent(lhs, rhs);
    for (int c = 0; c < Traits::kComponentCount; ++c)
    {
        if (whole || IsSteppedComponent(lhs, rhs, c))
        {
            Traits::Component(coefficients[0], c) = 0.0f;
            Traits::Component(coefficients[1], c) = 0.0f;
            Traits::Component(coefficients[2], c) = 0.0f;
            Traits::Component(coefficients[3], c) = Traits::Component(lhs.value, c);
        }
    }
}

// Wrap modes as scripts and serialized clips see them; the curve stores internal codes.
enum CurveWrapMode
{
    kCurveWrapRepeat = 2,
    kCurveWrapPingPong = 4,
    kCurveWrapClamp = 8,
};

enum CurveInternalWrapMode
{
    kCurveInternalPingPong = 0,
    kCurveInternalRepeat = 1,
    kCurveInternalClamp = 2,
};

template <typename T>
class AnimationCurveTpl
{
public:
    using Keyframe = KeyframeTpl<T>;
    using KeyframeArray = dynamic_array<Keyframe>;

    // One cubic segment shifted in time; valid for time <= t < timeEnd.
    struct Cache
    {
        int index = 0;
        float time = std::numeric_limits<float>::infinity();
        float timeEnd = 0.0f;
        T coeff[4] = {CurveValueTraits<T>::Zero(), CurveValueTraits<T>::Zero(),
                      CurveValueTraits<T>::Zero(), CurveValueTraits<T>::Zero()};

        bool Contains(float t) const { return t >= time && t < timeEnd; }
        T Evaluate(float t) const
        {
            const float d = t - time;
            return coeff[3] + d * (coeff[2] + d * (coeff[1] + d * coeff[0]));
        }
        void SetConstant(float start, float end, const T& value)
        {
            time = start;
            timeEnd = end;
            coeff[0] = coeff[1] = coeff[2] = CurveValueTraits<T>::Zero();
            coeff[3] = value;
        }
    };

    AnimationCurveTpl() : m_Curve(kMemAnimation) {}

    void InvalidateCache()
    {
        InvalidateOne(m_Cache);
        InvalidateOne(m_ClampCache);
    }

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const Keyframe& GetKey(int index) const { return m_Curve[static_cast<size_t>(index)]; }
    const KeyframeArray& GetKeys() const { return m_Curve; }
    // For the editing tools, which keep the keys in time order and invalidate the caches after
    // changing them.
    KeyframeArray& GetKeysForEditing() { return m_Curve; }

    // (first key time, last key time); (+infinity, -infinity) without keys.
    std::pair<float, float> GetTimeRange() const
    {
        if (m_Curve.empty())
            return {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
        return {m_Curve[0].time, m_Curve.back().time};
    }

    // Position of the new key, or -1 when a key already has that time (or the keys cannot grow).
    int AddKey(const Keyframe& key)
    {
        InvalidateCache();
        const Keyframe* position =
            std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
        if (position != m_Curve.end() && position->time == key.time)
            return -1;
        const size_t at = static_cast<size_t>(position - m_Curve.begin());
        const Keyframe copy = key;
        if (m_Curve.push_back() == nullptr)
            return -1;
        std::memmove(m_Curve.data() + at + 1, m_Curve.data() + at,
                     (m_Curve.size() - 1 - at) * sizeof(Keyframe));
        m_Curve[at] = copy;
        return static_cast<int>(at);
    }

    // Erases the keys [first, last).
    void RemoveKeys(int first, int last)
        requires std::same_as<T, float>
    {
        VORTA_FAIL_COND(first < 0 || last < first || last > GetKeyCount(),
                        "RemoveKeys: invalid key range %d to %d (the curve has %d keys)", first, last,
                        GetKeyCount());
        InvalidateCache();
        const size_t count = m_Curve.size();
        if (first == last)
            return;
        std::memmove(m_Curve.data() + first, m_Curve.data() + last,
                     (count - static_cast<size_t>(last)) * sizeof(Keyframe));
        m_Curve.resize_uninitialized(count - static_cast<size_t>(last - first));
    }

    // Segment holding time, clamped to [0, count - 2]; -1 at or outside the first and last times.
    int FindIndex(float time) const
    {
        const int count = GetKeyCount();
        if (count < 2 || !(time > m_Curve[0].time) || !(time < m_Curve.back().time))
            return -1;
        int left, right;
        FindSegment(time, -1, left, right);
        return std::clamp(left, 0, count - 2);
    }

    int FindIndex(int hint, float time) const
    {
        int left = 0, right = 0;
        if (!m_Curve.empty())
            FindSegment(time, hint, left, right);
        return std::max(0, std::min(left, GetKeyCount() - 2));
    }

    // Left and right keys around time, starting the search from hintIndex (-1 for none).
    void FindSegment(float time, int hintIndex, int& left, int& right) const
    {
        const int count = GetKeyCount();
        const int last = count - 1;
        if (hintIndex >= 0 && hintIndex < count)
        {
            if (time > m_Curve[static_cast<size_t>(hintIndex)].time)
            {
                for (int j = 0; j < 3; ++j)
                {
                    const int next = hintIndex + j + 1;
                    if (next < count && m_Curve[static_cast<size_t>(next)].time > time)
                    {
                        left = hintIndex + j;
                        right = std::min(next, last);
                        return;
                    }
                }
            }
            else
            {
                for (int j = 0; j < 3; ++j)
                {
                    const int k = hintIndex - j;
                    if (k >= 0 && m_Curve[static_cast<size_t>(k)].time <= time)
                    {
                        left = k;
                        right = std::min(k + 1, last);
                        return;
                    }
                }
            }
        }
        auto after = std::upper_bound(m_Curve.begin(), m_Curve.end(), time,
                                      [](float t, const Keyframe& k) { return t < k.time; });
        const int afterIndex = static_cast<int>(after - m_Curve.begin());
        left = afterIndex - 1;
        right = std::min(afterIndex, last);
    }

    // Fills cache with the segment from key left to key right, shifted later by timeOffset.
    void ComputeSegmentCache(int left, int right, float timeOffset, Cache& cache) const
    {
        const Keyframe& lhs = m_Curve[static_cast<size_t>(left)];
        const Keyframe& rhs = m_Curve[static_cast<size_t>(right)];
        cache.index = left;
        cache.time = lhs.time + timeOffset;
        cache.timeEnd = rhs.time + timeOffset;

        float dx = rhs.time - lhs.time;
        // Keys closer than this (or a not-a-number span) would blow the coefficients up.
        if (!(dx >= 0.0001f))
            dx = 0.0001f;
        const float dx2 = dx * dx;
        const float dx3 = dx2 * dx;
        const T dy = rhs.value - lhs.value;
        const T m1 = lhs.outSlope * dx;
        const T m2 = rhs.inSlope * dx;
        cache.coeff[0] = (m1 + m2 - 2.0f * dy) / dx3;
        cache.coeff[1] = (3.0f * dy - 2.0f * m1 - m2) / dx2;
        cache.coeff[2] = lhs.outSlope;
        cache.coeff[3] = lhs.value;
        HandleSteppedCoefficients(lhs, rhs, cache.coeff);
        ++CacheFills();
    }

    // Maps time into [first, last] by the wrap mode of the side it lies on.
    float WrapCurveTime(float time) const
    {
        const float first = m_Curve[0].time;
        const float last = m_Curve.back().time;
        int mode;
        if (time < first)
            mode = m_PreInfinity;
        else if (time > last)
            mode = m_PostInfinity;
        else
            return time;
        if (mode == kCurveInternalClamp)
            return time < first ? first : last;
        const float range = last - first;
        // Keys that share one time leave nothing to repeat over.
        if (!(range > 0.0f))
            return first;
        const float x = time - first;
        if (mode == kCurveInternalRepeat)
            return first + x - range * std::floor(x / range);
        return first + range - std::fabs(x - 2.0f * range * std::floor(x / (2.0f * range)) - range);
    }

    // Hermite value at time, wrapped, without touching either cache.
    T EvaluateWithoutCache(float time) const
    {
        if (m_Curve.empty())
            return CurveValueTraits<T>::Zero();
        if (m_Curve.size() == 1)
            return m_Curve[0].value;
        const float w = WrapCurveTime(time);
        int left, right;
        FindSegment(w, m_Cache.index, left, right);
        left = std::max(left, 0);
        const Keyframe& lhs = m_Curve[static_cast<size_t>(left)];
        const Keyframe& rhs = m_Curve[static_cast<size_t>(right)];

        const float dx = rhs.time - lhs.time;
        const float u = dx != 0.0f ? (w - lhs.time) / dx : 0.0f;
        const float u2 = u * u;
        const float u3 = u2 * u;
        const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
        const float h10 = u3 - 2.0f * u2 + u;
        const float h01 = -2.0f * u3 + 3.0f * u2;
        const float h11 = u3 - u2;
        // Keys that share a time have no span to scale the slopes by; an infinite slope times
        // that zero span would be NaN.
        T result = dx != 0.0f ? h00 * lhs.value + h10 * (lhs.outSlope * dx) + h01 * rhs.value +
                                    h11 * (rhs.inSlope * dx)
                              : h00 * lhs.value + h01 * rhs.value;
        HandleSteppedCurve(lhs, rhs, result);
        return result;
    }

    // Value at time with the wrap modes applied, through the evaluation cache.
    T Evaluate(float time)
        requires std::same_as<T, float>
    {
        if (m_Cache.Contains(time))
            return m_Cache.Evaluate(time);
        const size_t count = m_Curve.size();
        if (count == 0)
            return CurveValueTraits<T>::Zero();
        if (count == 1)
            return m_Curve[0].value;

        const int lastIndex = static_cast<int>(count) - 1;
        const Keyframe& first = m_Curve[0];
        const Keyframe& last = m_Curve.back();
        if (time >= last.time || time < first.time)
        {
            const bool after = time >= last.time;
            const int mode = after ? m_PostInfinity : m_PreInfinity;
            if (mode == kCurveInternalPingPong)
                return EvaluateWithoutCache(time);
            if (mode == kCurveInternalRepeat)
                return EvaluateRepeated(time);
            if (after)
            {
                m_Cache.index = lastIndex;
                m_Cache.SetConstant(last.time, std::numeric_limits<float>::infinity(), last.value);
            }
            else
            {
                m_Cache.index = 0;
                m_Cache.SetConstant(time - 1000.0f, first.time, first.value);
            }
            ++CacheFills();
            return m_Cache.Evaluate(time);
        }

        int left, right;
        FindSegment(time, m_Cache.index, left, right);
        ComputeSegmentCache(left, right, 0.0f, m_Cache);
        return m_Cache.Evaluate(time);
    }

    // Value at time with the first and last values held outside the keys, through the clamp
    // cache. A curve without keys gives the zero value.
    T SampleClamped(float time)
    {
        if (m_ClampCache.Contains(time))
            return m_ClampCache.Evaluate(time);
        if (m_Curve.empty())
            return CurveValueTraits<T>::Zero();
        const Keyframe& first = m_Curve[0];
        const Keyframe& last = m_Curve.back();
        if (time >= last.time)
        {
            m_ClampCache.index = GetKeyCount() - 1;
            m_ClampCache.SetConstant(last.time, std::numeric_limits<float>::infinity(), last.value);
            ++CacheFills();
        }
        else if (time < first.time)
        {
            m_ClampCache.index = 0;
            m_ClampCache.SetConstant(time - 1000.0f, first.time, first.value);
            ++CacheFills();
        }
        else
        {
            int left, right;
            FindSegment(time, m_ClampCache.index, left, right);
            ComputeSegmentCache(left, right, 0.0f, m_ClampCache);
        }
        return m_ClampCache.Evaluate(time);
    }

    void SetPreInfinity(int wrapMode)
        requires std::same_as<T, float>
    {
        m_PreInfinity = InternalWrapMode(wrapMode);
        InvalidateCache();
    }
    void SetPostInfinity(int wrapMode)
        requires std::same_as<T, float>
    {
        m_PostInfinity = InternalWrapMode(wrapMode);
        InvalidateCache();
    }
    int GetPreInfinity() const
        requires std::same_as<T, float>
    {
        return PublicWrapMode(m_PreInfinity);
    }
    int GetPostInfinity() const
        requires std::same_as<T, float>
    {
        return PublicWrapMode(m_PostInfinity);
    }

    // Keys, caches and wrap modes of other; false (nothing changed) when the keys cannot grow.
    bool Assign(const AnimationCurveTpl& other)
    {
        if (this == &other)
            return true;
        if (!m_Curve.assign(other.m_Curve.begin(), other.m_Curve.end()))
            return false;
        m_Cache = other.m_Cache;
        m_ClampCache = other.m_ClampCache;
        m_PreInfinity = other.m_PreInfinity;
        m_PostInfinity = other.m_PostInfinity;
        return true;
    }

    // The wrap modes in their stored codes, for stored forms that copy them as they are.
    int GetStoredPreInfinity() const { return m_PreInfinity; }
    int GetStoredPostInfinity() const { return m_PostInfinity; }
    void SetStoredInfinity(int preInfinity, int postInfinity)
    {
        m_PreInfinity = preInfinity;
        m_PostInfinity = postInfinity;
        InvalidateCache();
    }

    const Cache& GetEvaluationCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    // Cache fills made by the calling thread over all curves of this value type; a cache hit adds
    // nothing.
    static uint64_t GetCacheFillCount() { return CacheFills(); }

    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Vector and rotation curves are stored only inside clips, whose layout versions them.
        constexpr uint32_t kFlags = std::same_as<T, float> ? 0 : 1;
        if constexpr (!std::same_as<T, float>)
            transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve", kFlags);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", kFlags);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", kFlags);
        if (transfer.IsReading())
            InvalidateCache();
    }

private:
    template <typename U>
    friend bool ScaleCurveTime(AnimationCurveTpl<U>& curve, float factor);

    static void InvalidateOne(Cache& cache)
    {
        cache.index = 0;
        cache.time = std::numeric_limits<float>::infinity();
    }

    static uint64_t& CacheFills()
    {
        static thread_local uint64_t s_Fills = 0;
        return s_Fills;
    }

    static int InternalWrapMode(int wrapMode)
    {
        if (wrapMode == kCurveWrapRepeat)
            return kCurveInternalRepeat;
        if (wrapMode == kCurveWrapPingPong)
            return kCurveInternalPingPong;
        return kCurveInternalClamp;
    }
    static int PublicWrapMode(int internalMode)
    {
        if (internalMode == kCurveInternalRepeat)
            return kCurveWrapRepeat;
        if (internalMode == kCurveInternalPingPong)
            return kCurveWrapPingPong;
        return kCurveWrapClamp;
    }

    // Evaluates one repetition of the keys, keeping the cache shifted to the repetition that
    // holds time so that later times of it hit.
    T EvaluateRepeated(float time)
    {
        const float first = m_Curve[0].time;
        const float range = m_Curve.back().time - first;
        if (!(range > 0.0f))
            return EvaluateWithoutCache(time);
        const float wrapped = time - range * std::floor((time - first) / range);
        int left, right;
        FindSegment(wrapped, m_Cache.index, left, right);
        left = std::max(left, 0);
        ComputeSegmentCache(left, right, time - wrapped, m_Cache);
        return m_Cache.Evaluate(time);
    }

    Cache m_Cache;
    Cache m_ClampCache;
    KeyframeArray m_Curve;
    int m_PreInfinity = kCurveInternalClamp;
    int m_PostInfinity = kCurveInternalClamp;
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVector3 = AnimationCurveTpl<Vector3f>;
// Components are interpolated separately and not normalised; the caller normalises the sample.
using AnimationCurveQuaternion = AnimationCurveTpl<Quaternionf>;

// Multiplies every key time by factor and divides both slopes by it. A factor that is not a
// positive finite number would fold or reverse the key order; it is refused and the curve kept.
template <typename T>
bool ScaleCurveTime(AnimationCurveTpl<T>& curve, float factor)
{
    static_assert(std::same_as<T, float>, "time scaling is defined for float curves");
    VORTA_FAIL_COND_V(!(factor > 0.0f) || !std::isfinite(factor), false,
                      "ScaleCurveTime: the factor must be a positive number (given %g)",
                      static_cast<double>(factor));
    for (auto& key : curve.m_Curve)
    {
        key.time *= factor;
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    curve.InvalidateCache();
    return true;
}

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
