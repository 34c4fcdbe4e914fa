#pragma once

#include "Runtime/Core/Math/Color.h"

#include <cstdint>

// Key records as scripts hand them over: a colour (its alpha unused) or an alpha, and a time in
// [0, 1].
struct GradientColorKey
{
    ColorRGBAf color;
    float time = 0.0f;
};

struct GradientAlphaKey
{
    float alpha = 0.0f;
    float time = 0.0f;
};

// Key colours at every distinct key time, for evaluation without division. Times are in the
// gradient's 0..65535 scale; reciprocalSteps[k] = 2^24 / (times[k] - times[k - 1]) + 1 for k >= 1.
struct GradientTable
{
    static constexpr int kMaxEntries = 16;
    ColorRGBA32 colors[kMaxEntries];
    uint32_t times[kMaxEntries];
    uint32_t reciprocalSteps[kMaxEntries];
    uint32_t count;
};

// A colour over time in [0, 1] from up to eight colour keys and eight alpha keys, in fixed point:
// key i's r, g, b bytes belong to colour key i and its a byte to alpha key i; times are 16-bit
// fractions of 65535.
class Gradient
{
public:
    static constexpr int kMaxKeys = 8;

    // Two opaque white keys of each kind, at times 0 and 1.
    Gradient();

    // At most kMaxKeys keys are used; with fewer than two the gradient becomes constant.
    void SetColorKeys(const GradientColorKey* keys, int count);
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    void SetKeys(const GradientColorKey* colorKeys, int colorCount, const GradientAlphaKey* alphaKeys,
                 int alphaCount);

    ColorRGBA32 Evaluate(float time) const;
    void BuildTable(GradientTable& table) const;

    const ColorRGBA32& GetKey(int index) const { return m_Keys[index]; }
    uint16_t GetColorTime(int index) const { return m_ColorTimes[index]; }
    uint16_t GetAlphaTime(int index) const { return m_AlphaTimes[index]; }
    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }

    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // Brings key counts read from a file back into 2..kMaxKeys.
    void RepairKeyCounts();

    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};

template <class TransferFunction>
void Gradient::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                    "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                          "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                          "atime4", "atime5", "atime6", "atime7"};
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_Keys[i], kKeyNames[i]);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i]);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i]);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys");
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys");
    transfer.Align();
    if (transfer.IsReading())
        RepairKeyCounts();
}
