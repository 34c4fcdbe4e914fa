#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"
#include "Runtime/Animator/kinetra/ClipMuscle.h"
#include "Runtime/Animator/kinetra/MathTypes.h"
#include "Runtime/Animator/kinetra/OffsetPtr.h"

#include <cstdint>

// Typed value sets: a ValueArrayConstant names and places each value, a ValueArray holds one
// packed array per kind, a ValueArrayMask selects slots of one. The blends work in place on
// caller-owned arrays of one layout and allocate nothing.
namespace kinetra::animation
{
enum ValueType : std::uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kNoneType = 10,
};

struct ValueArray
{
    std::uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    std::uint32_t m_IntCount = 0;
    OffsetPtr<std::int32_t> m_IntValues;
    std::uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    std::uint32_t m_PositionCount = 0;
    OffsetPtr<math::float4> m_PositionValues;
    std::uint32_t m_QuaternionCount = 0;
    OffsetPtr<math::float4> m_QuaternionValues;
    std::uint32_t m_ScaleCount = 0;
    OffsetPtr<math::float4> m_ScaleValues;

    static const char* GetTypeString() { return "ValueArray"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferCountedArray(transfer, m_BoolCount, m_BoolValues, "m_BoolValues");
        TransferCountedArray(transfer, m_IntCount, m_IntValues, "m_IntValues");
        TransferCountedArray(transfer, m_FloatCount, m_FloatValues, "m_FloatValues");
        TransferCountedArray(transfer, m_PositionCount, m_PositionValues, "m_PositionValues");
        TransferCountedArray(transfer, m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues");
        TransferCountedArray(transfer, m_ScaleCount, m_ScaleValues, "m_ScaleValues");
    }
};

// One byte per slot, 1 selected. Bools and triggers are never selected: m_BoolCount stays 0.
struct ValueArrayMask
{
    std::uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    std::uint32_t m_IntCount = 0;
    OffsetPtr<bool> m_IntValues;
    std::uint32_t m_FloatCount = 0;
    OffsetPtr<bool> m_FloatValues;
    std::uint32_t m_PositionCount = 0;
    OffsetPtr<bool> m_PositionValues;
    std::uint32_t m_QuaternionCount = 0;
    OffsetPtr<bool> m_QuaternionValues;
    std::uint32_t m_ScaleCount = 0;
    OffsetPtr<bool> m_ScaleValues;
};

struct ValueDamper
{
    float m_DampTime = 0.0f; // seconds
    float m_Value = 0.0f;
};

// Constants. Each result belongs to the caller and goes back with DestroyValueArrayConstant on the
// same allocator; null when a block cannot be had (nothing is left allocated then).
// Entry i gets m_Type types[i] and m_Index = the number of earlier entries of its kind (bools and
// triggers count together).
ValueArrayConstant* CreateValueArrayConstant(const std::uint32_t* types, std::uint32_t count,
                                             memory::Allocator& allocator);
ValueArrayConstant* CreateValueArrayConstantOfType(std::uint32_t type, std::uint32_t count,
                                                   memory::Allocator& allocator);
// A byte copy of the source's first `count` entries (at most the source's count).
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, std::uint32_t count,
                                           memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
// The first entry whose m_ID is `id`; -1 when none or the constant is null.
std::int32_t FindValueIndex(const ValueArrayConstant* constant, std::uint32_t id);

// Value arrays laid out by a constant, filled with the defaults (false, 0, 0.0, position 0,
// rotation identity, scale 1). Owned by the caller, as above.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
void ValueArrayCopy(const ValueArray& source, ValueArray& destination);
// Destination entry i takes source entry map[i] when it is not -1 and of the same type.
void ValueArrayCopyMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                          const ValueArrayConstant& destinationConstant, ValueArray& destination,
                          const std::int32_t* map);
// Destination entry map[i] takes source entry i when it is not -1 and of the same type.
void ValueArrayCopyMappedReverse(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                 const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                 const std::int32_t* map);
void ValueArrayCopyMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);

// Masks: one cleared byte per int, float, position, rotation and scale entry of the constant.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
void ValueArrayMaskSetAll(ValueArrayMask& mask, bool value);
void ValueArrayMaskCopy(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskOr(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskAnd(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskInvert(ValueArrayMask& mask);
// Whether every entry of the mask is set (true for an empty mask).
bool ValueArrayMaskAllOn(const ValueArrayMask& mask);

// The weighted blend of `count` inputs (at least one); a weight sum below 1 is filled from the
// defaults. Only slots the mask selects are written.
void ValueArrayWeightedBlend(const ValueArray& defaults, ValueArray& output, const ValueArray* const* inputs,
                             const float* weights, std::uint32_t count, const ValueArrayMask& mask);
// One layer onto the layers below it; slots the unwritten mask still selects blend from the
// defaults, and are cleared from it once written.
void ValueArrayBlendLayer(const ValueArray& defaults, const ValueArray& input, const ValueArrayMask& layerMask,
                          float weight, bool additive, ValueArray& output, ValueArrayMask& unwritten);
// Values become differences from the reference.
void ValueArrayMakeAdditive(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
// Adds the weighted difference first - second.
void ValueArrayLoopCorrect(const ValueArray& first, const ValueArray& second, ValueArray& values, float weight,
                           const ValueArrayMask& mask);

void DampValue(ValueDamper& damper, float target, float deltaTime);
} // namespace kinetra::animation
