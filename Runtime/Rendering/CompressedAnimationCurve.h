#pragma once

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Rendering/PackedBitVector.h"

#include <string>

// A rotation curve stored in packed form: key times in hundredths of a second, measured from the
// earlier of 0 and the first key (so a curve starting before 0 comes back shifted), values at 32
// bits per rotation, slopes at 6 bits over their common range.
class CompressedAnimationCurve
{
public:
    // Replaces every field from the curve, its wrap modes and its path.
    void CompressRotationCurve(const AnimationCurveQuaternion& curve, const std::string& path);
    // Rebuilds the curve and the path. False, with the curve and path untouched, when the packed
    // vectors disagree: k times need k values and 4k or 8k slopes, and each vector's bytes must
    // hold its items.
    bool DecompressRotationCurve(AnimationCurveQuaternion& curve, std::string& path) const;

    void CompressTimes(const AnimationCurveQuaternion::KeyframeArray& keys);
    // Key times into the first keys; keys must hold the stored time count.
    void DecompressTimes(AnimationCurveQuaternion::KeyframeArray& keys) const;

    const std::string& GetPath() const { return m_Path; }
    const QuantizedIntVector& GetTimes() const { return m_Times; }
    const QuantizedRotationVector& GetValues() const { return m_Values; }
    const QuantizedFloatVector& GetSlopes() const { return m_Slopes; }
    int GetPreInfinity() const { return m_PreInfinity; }
    int GetPostInfinity() const { return m_PostInfinity; }

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }

private:
    std::string m_Path;
    QuantizedIntVector m_Times;
    QuantizedRotationVector m_Values;
    QuantizedFloatVector m_Slopes;
    int m_PreInfinity = 0;
    int m_PostInfinity = 0;
};
