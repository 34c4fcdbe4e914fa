/*
 * Stores a gradient as two independent key lists, colour and alpha, with 8-bit channels and 16-bit
 * times, and samples it with integer arithmetic. Colour key i and alpha key i share the slot
 * m_Keys[i] but have separate time arrays, so each setter moves only its own channels. The setters
 * quantise, sort and then repair the counts, which gives the lookup at least two ordered keys per
 * list. Evaluate searches both lists separately, and BuildTable samples it at each distinct key
 * time.
 */
#include "Runtime/Core/Math/Gradient.h"

#include "Runtime/Core/LogAssert.h"

#include <algorithm>
#include <utility>

namespace
{
// Not-a-number clamps to 0 so that the conversion to an integer stays defined.
float Clamp01(float value)
{
    // Written as a negated comparison because every comparison with not-a-number is false, so that
    // input lands here too.
    if (!(value > 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

uint8_t ToByte(float value) { return static_cast<uint8_t>(Clamp01(value) * 255.0f + 0.5f); }

// Rounds to the nearest of 65536 steps: 0.25 gives 16383.75 + 0.5, stored as 16384.
uint16_t ToKeyTime(float time) { return static_cast<uint16_t>(Clamp01(time) * 65535.0f + 0.5f); }

// Stable neighbour-exchange sort by time; swap moves whatever belongs to a key with its time.
template <typename SwapKeys>
void SortByTime(uint16_t* times, int count, SwapKeys swapKeys)
{
    int i = 1;
    while (i < count)
    {
        // The strict comparison leaves keys with equal times in the order they were given. After a
        // swap the index steps back to compare the moved key with its new left neighbour: 3, 1, 2
        // becomes 1, 3, 2 and then 1, 2, 3.
        if (times[i - 1] > times[i])
        {
            std::swap(times[i - 1], times[i]);
            swapKeys(i - 1, i);
            if (i > 1)
                --i;
        }
        else
        {
            ++i;
        }
    }
}

// Finds the key pair around t (in 0..65535): returns the index i >= 1 of the right key and the
// 8-bit weight of key i against key i - 1, or -1 when no key qualifies.
int FindKeyPair(const uint16_t* times, int count, uint32_t t, int& weight)
{
    const uint32_t first = times[0];
    const uint32_t last = times[count - 1];
    // Times before the first key or after the last take that key's value, since the weight then
    // comes out as 0 or 256.
    t = std::max(t, first);
    t = std::min(t, last);
    for (int i = 1; i < count; ++i)
    {
        if (times[i] >= t)
        {
            // Two first keys at one time give a zero span; dividing by 1 instead yields weight 0,
            // the left key.
            int64_t span = static_cast<int64_t>(times[i]) - times[i - 1];
            if (span == 0)
                span = 1;
            // Needs 64 bits, as 65535 * 65536 exceeds a 32-bit int. With keys at 0 and 65535, t =
            // 32768 gives 32768 here and weight 128 after the shift.
            const int64_t fraction = (static_cast<int64_t>(t) - times[i - 1]) * 65536 / span;
            // Out of [0, 256] only for keys read out of order from a file.
            weight = static_cast<int>(std::clamp<int64_t>(fraction >> 8, 0, 256));
            return i;
        }
    }
    return -1;
}

uint8_t Blend(uint8_t from, uint8_t to, int weight)
{
    // The two weights sum to 256, so equal ends blend to themselves and weight 256 gives exactly
    // the right key. From 0 to 255 at weight 128 the result is 32640 >> 8 = 127.
    return static_cast<uint8_t>((from * (256 - weight) + to * weight) >> 8);
}
} // namespace

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32();
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void Gradient::SetColorKeys(const GradientColorKey* keys, int count)
{
    VORTA_FAIL_COND(keys == nullptr && count > 0, "SetColorKeys: no keys given for a count of %d",
                    count);
    // Keys beyond kMaxKeys are dropped before sorting, so the ones kept are the first given, not
    // the earliest in time. A negative count becomes 0.
    count = std::clamp(count, 0, static_cast<int>(kMaxKeys));
    if (count == 0)
    {
        // No keys at all: the colour of a new gradient, white from start to end.
        for (int i = 0; i < 2; ++i)
            m_Keys[i].r = m_Keys[i].g = m_Keys[i].b = 255;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
        m_NumColorKeys = 2;
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        m_Keys[i].r = ToByte(keys[i].color.r);
        m_Keys[i].g = ToByte(keys[i].color.g);
        m_Keys[i].b = ToByte(keys[i].color.b);
        m_ColorTimes[i] = ToKeyTime(keys[i].time);
    }
    m_NumColorKeys = static_cast<uint8_t>(count);
    // Swaps r, g and b only; the alpha in the same slot belongs to another key list and must stay.
    SortByTime(m_ColorTimes, count, [this](int a, int b) {
        std::swap(m_Keys[a].r, m_Keys[b].r);
        std::swap(m_Keys[a].g, m_Keys[b].g);
        std::swap(m_Keys[a].b, m_Keys[b].b);
    });
    RepairKeyCounts();
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    VORTA_FAIL_COND(keys == nullptr && count > 0, "SetAlphaKeys: no keys given for a count of %d",
                    count);
    count = std::clamp(count, 0, static_cast<int>(kMaxKeys));
    if (count == 0)
    {
        // No keys at all: the alpha of a new gradient, opaque from start to end.
        m_Keys[0].a = m_Keys[1].a = 255;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
        m_NumAlphaKeys = 2;
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        m_Keys[i].a = ToByte(keys[i].alpha);
        m_AlphaTimes[i] = ToKeyTime(keys[i].time);
    }
    m_NumAlphaKeys = static_cast<uint8_t>(count);
    SortByTime(m_AlphaTimes, count, [this](int a, int b) { std::swap(m_Keys[a].a, m_Keys[b].a); });
    RepairKeyCounts();
}

void Gradient::SetKeys(const GradientColorKey* colorKeys, int colorCount,
                       const GradientAlphaKey* alphaKeys, int alphaCount)
{
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

// Also widens a list of one key to two equal keys at 0 and 65535, so a single key gives a constant
// value and its own time is lost.
void Gradient::RepairKeyCounts()
{
    // Counts beyond the key arrays would read past them.
    m_NumColorKeys = std::min<uint8_t>(m_NumColorKeys, kMaxKeys);
    m_NumAlphaKeys = std::min<uint8_t>(m_NumAlphaKeys, kMaxKeys);
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

ColorRGBA32 Gradient::Evaluate(float time) const
{
    uint32_t t;
    if (!(time >= 0.0f))
        t = 0;
    else if (time > 1.0f)
        t = 65535;
    else
        t = static_cast<uint32_t>(time * 65535.0f + 0.5f);

    // Channels stay at 255 when no key pair is found.
    ColorRGBA32 result(255, 255, 255, 255);
    int weight = 0;
    const int colorKey = FindKeyPair(m_ColorTimes, m_NumColorKeys, t, weight);
    if (colorKey > 0)
    {
        const ColorRGBA32& from = m_Keys[colorKey - 1];
        const ColorRGBA32& to = m_Keys[colorKey];
        result.r = Blend(from.r, to.r, weight);
        result.g = Blend(from.g, to.g, weight);
        result.b = Blend(from.b, to.b, weight);
    }
    const int alphaKey = FindKeyPair(m_AlphaTimes, m_NumAlphaKeys, t, weight);
    if (alphaKey > 0)
        result.a = Blend(m_Keys[alphaKey - 1].a, m_Keys[alphaKey].a, weight);
    return result;
}

void Gradient::BuildTable(GradientTable& table) const
{
    // Must have room for all colour and alpha times together, before duplicates are removed.
    uint32_t times[GradientTable::kMaxEntries];
    int count = 0;
    for (int i = 0; i < m_NumColorKeys; ++i)
        times[count++] = m_ColorTimes[i];
    for (int i = 0; i < m_NumAlphaKeys; ++i)
        times[count++] = m_AlphaTimes[i];

    for (int i = 0; i < count; ++i)
    {
        int j = i + 1;
        while (j < count)
        {
            // The last entry fills the gap and j stays put, so that entry is checked as well. This
            // breaks the order, hence the sort below.
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    }
    int i = 1;
    while (i < count)
    {
        if (times[i - 1] > times[i])
        {
            std::swap(times[i - 1], times[i]);
            if (i > 1)
                --i;
        }
        else
        {
            ++i;
        }
    }

    for (int k = 0; k < count; ++k)
    {
        table.times[k] = times[k];
        // Dividing by 65535 and rounding inside Evaluate returns the same integer time, so each
        // entry is sampled exactly at its key.
        table.colors[k] = Evaluate(static_cast<float>(times[k]) / 65535.0f);
    }
    table.count = static_cast<uint32_t>(count);
    for (int k = 1; k < count; ++k)
    {
        uint32_t step = times[k] - times[k - 1];
        if (step == 0)
            step = 1;
        // Entry k describes the step from k - 1 to k; entry 0 is not written. The added 1 makes
        // step times reciprocal exceed 16777216 despite the truncating division: a step of 65535
        // gives 256 + 1 = 257.
        table.reciprocalSteps[k] = 16777216u / step + 1u;
    }
}
