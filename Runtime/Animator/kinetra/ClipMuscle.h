/*
 * Describes a precomputed clip as a tree of records: the muscle constant refers to a clip, which
 * holds streamed, dense and constant curves plus a binding that names them. Each record has one
 * Transfer template that passes its fields by name to whatever transfer object visits it, so a
 * single field list defines the layout. Curves have one numbering across the three parts, and the
 * index array, the binding and the start and stop values all rely on it. Changing a part's curve
 * count therefore means updating those three as well.
 */
#pragma once

// The animator's precomputed clip as the animation clip stores it: every record lives in the
// blocks of one allocator and refers to its arrays by self-relative references, so the whole
// constant goes with the allocator's blocks. Field order is the stored order.

#include "Runtime/Animator/kinetra/MathTypes.h"
#include "Runtime/Animator/kinetra/OffsetArray.h"

#include <cstdint>

namespace kinetra
{
namespace human
{
// One goal of a human pose. The pose functions in ClipMuscleEvaluation.cpp fill only the
// translation and rotation of m_X; both weights keep what the caller put there.
struct HumanGoal
{
    math::xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;

    static const char* GetTypeString() { return "HumanGoal"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
    }
};

struct HandPose
{
    // Matches the 20 positions each hand takes in m_IndexArray: 94 to 113 for the left and 114 to
    // 133 for the right.
    static constexpr std::uint32_t kDoFCount = 20;

    math::xform m_GrabX;
    StaticArray<float, kDoFCount> m_DoFArray;
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;

    static const char* GetTypeString() { return "HandPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GrabX, "m_GrabX");
        transfer.Transfer(m_DoFArray, "m_DoFArray");
        transfer.Transfer(m_Override, "m_Override");
        transfer.Transfer(m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(m_InOut, "m_InOut");
        transfer.Transfer(m_Grab, "m_Grab");
    }
};

struct HumanPose
{
    // Four goals of seven curves each fill index positions 14 to 41, right before the body muscles
    // at 42.
    static constexpr std::uint32_t kGoalCount = 4;
    // Body muscles fill index positions 42 to 93, so another count would run into the left hand's
    // range at 94.
    static constexpr std::uint32_t kDoFCount = 52;

    math::xform m_RootX;
    math::float4 m_LookAtPosition;
    math::float4 m_LookAtWeight;
    StaticArray<HumanGoal, kGoalCount> m_GoalArray;
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    StaticArray<float, kDoFCount> m_DoFArray;

    static const char* GetTypeString() { return "HumanPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
        transfer.Transfer(m_GoalArray, "m_GoalArray");
        transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(m_RightHandPose, "m_RightHandPose");
        transfer.Transfer(m_DoFArray, "m_DoFArray");
    }
};
} // namespace human

namespace animation
{
// The start and stop value of one curve, held in an array that runs by curve index.
struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;

    static const char* GetTypeString() { return "ValueDelta"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

struct ValueConstant
{
    static constexpr std::uint32_t kDefaultType = 10;

    std::uint32_t m_ID = 0;
    std::uint32_t m_TypeID = 0;
    std::uint32_t m_Type = kDefaultType;
    // Counts among the values of the same type, not among all values: for a controller parameter
    // it must lie below the number of default values of that type.
    std::uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};

struct ValueArrayConstant
{
    OffsetArray<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ValueArray, "m_ValueArray");
    }
};

struct StreamedClip
{
    // A run of key blocks. Each has a two-word header whose second word is the key count, then
    // five words per key beginning with the curve index. A block of 2 keys is 2 + 2 * 5 = 12
    // words, or 48 bytes.
    OffsetArray<std::uint32_t> data;
    // Stored apart because the stream holds only the keys that occur; every curve index in a key
    // must be below this.
    std::uint32_t curveCount = 0;

    static const char* GetTypeString() { return "StreamedClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data, "data");
        transfer.Transfer(curveCount, "curveCount");
    }
};

struct DenseClip
{
    // Signed, so validation rejects a negative count before it is multiplied by the curve count.
    std::int32_t m_FrameCount = 0;
    std::uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    // Exactly m_FrameCount * m_CurveCount samples: 30 frames of 4 curves need 120.
    OffsetArray<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FrameCount, "m_FrameCount");
        transfer.Transfer(m_CurveCount, "m_CurveCount");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_BeginTime, "m_BeginTime");
        transfer.Transfer(m_SampleArray, "m_SampleArray");
    }
};

struct ConstantClip
{
    // One value per curve, so the array's size is also the number of constant curves.
    OffsetArray<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data, "data");
    }
};

struct Clip
{
    // With 5 streamed, 3 dense and 2 constant curves, indices 0 to 4 are streamed, 5 to 7 dense
    // and 8 to 9 constant.
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    // Has one entry per curve of all three parts. A null reference counts as no entries, which
    // suits only a clip without curves.
    OffsetPtr<ValueArrayConstant> m_Binding;

    static const char* GetTypeString() { return "Clip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
        transfer.Transfer(m_Binding, "m_Binding");
    }
};

struct ClipMuscleConstant
{
    // The sum of the humanoid ranges: 7 motion, 7 root, 28 goal, 52 body and 20 for each hand make
    // 134.
    static constexpr std::uint32_t kIndexCount = 134;

    human::HumanPose m_DeltaPose;
    math::xform m_StartX;
    math::xform m_LeftFootStartX;
    math::xform m_RightFootStartX;
    math::xform m_MotionStartX;
    math::xform m_MotionStopX;
    math::float4 m_AverageSpeed;
    // May be null in a fresh constant. The curve count is then 0, but the xform evaluation follows
    // the reference unchecked, so it needs a clip here.
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    // Maps a humanoid curve position to a curve index of the clip, or -1 where the clip has no
    // such curve.
    StaticArray<std::int32_t, kIndexCount> m_IndexArray;
    // One entry per curve, indexed like the clip's curves.
    OffsetArray<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    ClipMuscleConstant()
    {
        // Zero would be a valid entry naming the clip's first curve, so "no curve" has to be
        // written explicitly.
        for (std::int32_t& index : m_IndexArray)
            index = -1;
    }

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_DeltaPose, "m_DeltaPose");
        transfer.Transfer(m_StartX, "m_StartX");
        transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
        transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
        transfer.Transfer(m_MotionStartX, "m_MotionStartX");
        transfer.Transfer(m_MotionStopX, "m_MotionStopX");
        transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
        transfer.Transfer(m_Clip, "m_Clip");
        transfer.Transfer(m_StartTime, "m_StartTime");
        transfer.Transfer(m_StopTime, "m_StopTime");
        transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
        transfer.Transfer(m_Level, "m_Level");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
        transfer.Transfer(m_IndexArray, "m_IndexArray");
        transfer.Transfer(m_ValueArrayDelta, "m_ValueArrayDelta");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Transfer(m_LoopTime, "m_LoopTime");
        transfer.Transfer(m_LoopBlend, "m_LoopBlend");
        transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
        transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
        transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
        transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
        transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
        transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
        transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
        // The ten flags above do not add up to a multiple of four bytes, so the position is
        // aligned after them.
        transfer.Align();
    }
};

// The constant with its defaults (no clip record, every index -1), from the allocator; null when
// it has no block. The allocator owns the result.
ClipMuscleConstant* CreateClipMuscleConstant(memory::Allocator& allocator, std::uint32_t alignment);
// Returns a record with no values yet; it still has to be linked to the clip's m_Binding.
ValueArrayConstant* CreateValueArrayConstant(memory::Allocator& allocator, std::uint32_t alignment);
// Null for a count of 0 and when the allocator has no block.
ValueConstant* CreateValueConstantArray(memory::Allocator& allocator, std::uint32_t count, std::uint32_t alignment);

// The most bytes in memory that a muscle clip stored in `storedBytes` can take: the constant and
// its two referenced records, and each stored byte of arrays at most six times over (a 4-byte
// stored count becomes a count and a pointer-sized reference).
std::uint64_t MaximumMuscleClipMemory(std::uint64_t storedBytes);
} // namespace animation
} // namespace kinetra

// This and the next specialization cover the two element types whose sizes ClipMuscle.cpp asserts;
// a field added to either type has to respect that assertion.
template <>
struct SerializeTraits<kinetra::animation::ValueDelta> : ValueRecordSerializeTraits<kinetra::animation::ValueDelta>
{
};
template <>
struct SerializeTraits<kinetra::animation::ValueConstant>
    : ValueRecordSerializeTraits<kinetra::animation::ValueConstant>
{
};
