#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"
#include "Runtime/Animator/kinetra/AvatarConstant.h"
#include "Runtime/Animator/kinetra/ClipEvaluation.h"
#include "Runtime/Animator/kinetra/ClipMuscle.h"
#include "Runtime/Animator/kinetra/OffsetPtr.h"
#include "Runtime/Animator/kinetra/RootMotion.h"
#include "Runtime/Animator/kinetra/StateMachine.h"
#include "Runtime/Animator/kinetra/ValueArray.h"

#include <cstdint>
#include <string>

// A controller's layers and state machines (the constant, part of the controller asset), the clips
// each layer can play (the animation set), and what one animator keeps around them: per-clip
// sampling state, what lasts between frames and the scratch of one evaluation.
namespace kinetra::controller
{
constexpr std::uint32_t kNoStateMachine = 0xFFFFFFFFu;

// Bit n set: human part n is included (bit 0 the root, bit i + 1 body muscle i, then goals and hands).
struct HumanPoseMask
{
    std::uint32_t word0 = 0;
    std::uint32_t word1 = 0;

    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(word0, "word0");
        transfer.Transfer(word1, "word1");
    }
};

struct SkeletonMaskElement
{
    std::uint32_t m_PathHash = 0; // name identifier of the transform path
    float m_Weight = 0.0f;

    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PathHash, "m_PathHash");
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

struct SkeletonMask
{
    std::uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;

    static const char* GetTypeString() { return "SkeletonMask"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferCountedArray(transfer, m_Count, m_Data, "m_Data");
    }
};

struct LayerConstant
{
    std::uint32_t m_StateMachineIndex = kNoStateMachine; // kNoStateMachine: the layer plays nothing
    std::uint32_t m_StateMachineMotionSetIndex = 0;     // 0 for the layer that owns the state machine
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask; // null when the layer has none
    std::uint32_t m_Binding = 0;            // name identifier of the layer
    std::int32_t m_LayerBlendingMode = 0;   // 0 override, 1 additive
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;

    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(m_BodyMask, "m_BodyMask");
        transfer.Transfer(m_SkeletonMask, "m_SkeletonMask");
        transfer.Transfer(m_Binding, "m_Binding");
        // Stored files name this node after the cast their writer applied to the enumeration.
        transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        transfer.Align();
    }
};

// The layers, state machines, parameters and their defaults belong to whoever built the constant;
// the constant owns its two reference arrays.
struct ControllerConstant
{
    std::uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray; // bottom layer first
    std::uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<statemachine::StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<animation::ValueArrayConstant> m_Values; // the parameters
    OffsetPtr<animation::ValueArray> m_DefaultValues;

    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferCountedArray(transfer, m_LayerCount, m_LayerArray, "m_LayerArray");
        TransferCountedArray(transfer, m_StateMachineCount, m_StateMachineArray, "m_StateMachineArray");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_DefaultValues, "m_DefaultValues");
    }
};

// One clip a layer can play. The curve maps and the object-reference targets belong to the
// bindings that set them.
struct AnimationSetClip
{
    const animation::ClipMuscleConstant* m_Clip = nullptr; // null when the clip is missing
    std::int32_t m_ClipIndex = -1;                          // in the controller's clip list
    std::uint32_t m_TotalUsedOptimizedCurveCount = 0;       // leading curves evaluation computes
    std::int16_t* m_PositionMap = nullptr;
    std::int16_t* m_RotationMap = nullptr;
    std::int16_t* m_ScaleMap = nullptr;
    std::int16_t* m_FloatMap = nullptr;
    std::int16_t* m_IntMap = nullptr;
    const void* m_ObjectReferenceTargets = nullptr;
    std::uint32_t m_ObjectReferenceTargetCount = 0; // entries of m_ObjectReferenceTargets
};

struct AnimationSet
{
    std::uint32_t m_ClipSlotCount = 0; // the most clips one layer evaluates in a frame, at least 2
    std::uint32_t m_LayerCount = 0;
    std::uint32_t* m_ClipCounts = nullptr;  // per layer
    AnimationSetClip** m_ClipConstants = nullptr; // per layer, its clip entries in state and leaf order
    std::uint32_t m_ParameterCount = 0;
    std::int32_t* m_ParameterValueMap = nullptr; // per parameter, the animated value driving it, or -1
    animation::ValueArrayConstant* m_DynamicFullValuesConstant = nullptr; // owned; set by the bindings
    animation::ValueArrayMask** m_LayerMasks = nullptr; // per layer; owned once the bindings set them
    // Per layer, set when its mask has every value, so and-ing a layer's values with it changes
    // nothing; null, or false for a layer, where that is not known.
    bool* m_LayerMaskAllOn = nullptr;
    std::int32_t m_GravityWeightIndex = -1;
    std::int32_t m_ObjectReferenceStride = -1;
};

struct AnimationSetMemory
{
    std::uint32_t m_LayerCount = 0;
    std::uint32_t* m_ClipCounts = nullptr;
    animation::ClipMemory*** m_ClipMemory = nullptr; // per layer and clip entry; null without a clip
    animation::ClipOutput* m_ClipOutput = nullptr;   // shared by every clip evaluation
};

// What a layer showed when its transition was interrupted.
struct BlendingState
{
    OffsetPtr<animation::ValueArray> m_DynamicValuesBlending;
    OffsetPtr<animation::ValueArrayMask> m_DynamicValuesBlendingMask;
    OffsetPtr<animation::MotionOutput> m_MotionBlending;  // null without root motion or a human
    OffsetPtr<human::HumanPose> m_HumanPoseBlending;      // null for a generic avatar
    float m_BlendFactor = 0.0f;
};

struct ControllerMemory
{
    std::uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<statemachine::StateMachineMemory>> m_StateMachineMemory;
    std::uint32_t m_LayerCount = 0;
    OffsetPtr<BlendingState> m_InteruptedTransitionsBlendingStateArray; // per layer
    OffsetPtr<float> m_LayerWeights;                                     // per layer
    OffsetPtr<animation::ValueArray> m_Values;                           // the parameters' values
};

struct ClipSlots
{
    animation::ValueArray** m_Values = nullptr;
    animation::MotionOutput** m_Motions = nullptr; // null without a human or a root-motion bone
    human::HumanPose** m_Poses = nullptr;          // null for a generic avatar
    float* m_Weights = nullptr;
    std::uint32_t m_Count = 0;
};

struct ClipInfo
{
    std::int32_t m_ClipIndex = -1;
    std::int32_t m_LayerIndex = -1;
    float m_Weight = 0.0f;
    float m_PreviousTime = 0.0f; // clip time at the state's previous time
    float m_Time = 0.0f;         // clip time used for sampling
    bool m_Reverse = false;
};

struct ControllerWorkspace
{
    statemachine::StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    statemachine::StateMachineOutput** m_StateMachineOutput = nullptr;
    std::uint32_t m_StateMachineCount = 0;
    float* m_MotionSetTimingWeightArray = nullptr; // as long as the largest motion-set count
    ClipSlots m_ClipSlots;
    animation::ValueArray* m_LayerValues = nullptr;
    animation::MotionOutput* m_LayerMotion = nullptr;
    human::HumanPose* m_LayerPose = nullptr;
    std::uint32_t m_ClipInfoCount = 0;
    ClipInfo* m_ClipInfos = nullptr; // layer count x clip slot count
    animation::ValueArray* m_LoopStartValues = nullptr;
    animation::ValueArray* m_LoopStopValues = nullptr;
    animation::ValueArrayMask* m_ClipMask = nullptr;
    animation::ValueArrayMask* m_LayerMask = nullptr;
    animation::ValueArrayMask* m_UnwrittenMask = nullptr;
};

// Each create result belongs to the caller and goes back through its destroy function on the same
// allocator; null when a block cannot be had, with everything it took given back. Destroy functions
// accept null and free exactly what their create function took.

// Refers to the given records; owns only its two reference arrays.
ControllerConstant* CreateControllerConstant(std::uint32_t layerCount, LayerConstant* const* layers,
                                             std::uint32_t stateMachineCount,
                                             statemachine::StateMachineConstant* const* stateMachines,
                                             animation::ValueArrayConstant* values,
                                             animation::ValueArray* defaultValues, memory::Allocator& allocator);
void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& allocator);
LayerConstant* CreateLayerConstant(std::uint32_t stateMachineIndex, std::uint32_t motionSetIndex,
                                   memory::Allocator& allocator);
void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& allocator);

// Counts each layer's clip entries from its motion set of its state machine; the entries start
// without a clip.
AnimationSet* CreateAnimationSet(const ControllerConstant& constant, memory::Allocator& allocator);
// Also destroys the value constant and the layer masks the bindings set.
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator);
// `exactCurveCount`: each clip memory covers the curves evaluation computes rather than all.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool exactCurveCount,
                                             memory::Allocator& allocator);
void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator);
// `values` lays out the values the clips animate.
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, const avatar::AvatarConstant& avatar,
                                         const AnimationSet& set, const animation::ValueArrayConstant& values,
                                         memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant,
                                               const avatar::AvatarConstant& avatar, const AnimationSet& set,
                                               const animation::ValueArrayConstant& values,
                                               memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);

// Gives every blend-tree leaf of every layer's states the length in seconds of its clip entry's
// clip (0 without a clip).
void InitializeBlendTreeDurations(const ControllerConstant& constant, const AnimationSet& set,
                                  ControllerMemory& memory);

// Checks a constant read from outside before anything is built from it: every layer present, its
// state machine and motion set inside the controller's, its skeleton mask's elements present, every
// state machine sound, and the default values laid out as the parameters are. False with the first
// fault in `error`.
bool ValidateControllerConstant(const ControllerConstant& constant, std::string& error);
} // namespace kinetra::controller
