#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"
#include "Runtime/Animator/kinetra/BlendTree.h"
#include "Runtime/Animator/kinetra/OffsetArray.h"
#include "Runtime/Animator/kinetra/OffsetPtr.h"
#include "Runtime/Animator/kinetra/ValueArray.h"

#include <cstdint>
#include <string>

// A layer's state machine: states playing one blend tree per motion set, joined by transitions
// guarded by conditions on the parameters or the state's normalised time, plus transitions from
// any state. The constants live in the controller's block; the memory, workspace, input and output
// are one animator's.
namespace kinetra::statemachine
{
using animation::BlendTreeConstant;

enum ConditionMode : std::uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionExitTime = 5,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

// m_TransitionId values: below kAnyStateTransitionBase the current state's transition; from it the
// any-state transition id - kAnyStateTransitionBase; kGotoTransitionId a script's go-to.
constexpr std::uint32_t kAnyStateTransitionBase = 20000;
constexpr std::uint32_t kGotoTransitionId = 30000;

struct ConditionConstant
{
    std::uint32_t m_ConditionMode = 0;
    std::uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;

    static const char* GetTypeString() { return "ConditionConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }
};

struct TransitionConstant
{
    OffsetArray<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    std::uint32_t m_DestinationState = 0;
    std::uint32_t m_ID = 0;
    std::uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f; // in the source state's normalised time
    float m_TransitionOffset = 0.0f;   // the destination's start
    bool m_Atomic = false;

    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionConstantArray, "m_ConditionConstantArray");
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_Atomic, "m_Atomic");
        transfer.Align();
    }
};

struct LeafInfoConstant
{
    OffsetArray<std::uint32_t> m_IDArray;
    std::uint32_t m_IndexOffset = 0; // this state's first leaf among the motion set's leaves

    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_IDArray, "m_IDArray");
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }
};

struct StateConstant
{
    OffsetArray<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    OffsetArray<std::int32_t> m_BlendTreeConstantIndexArray; // per motion set; -1 when empty
    OffsetArray<LeafInfoConstant> m_LeafInfoArray;            // per motion set
    OffsetArray<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    std::uint32_t m_NameID = 0;
    std::uint32_t m_PathID = 0;
    std::uint32_t m_TagID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_TransitionConstantArray, "m_TransitionConstantArray");
        transfer.Transfer(m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray");
        transfer.Transfer(m_LeafInfoArray, "m_LeafInfoArray");
        transfer.Transfer(m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
        transfer.Transfer(m_NameID, "m_NameID");
        transfer.Transfer(m_PathID, "m_PathID");
        transfer.Transfer(m_TagID, "m_TagID");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(m_Loop, "m_Loop");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
    }
};

struct StateMachineConstant
{
    OffsetArray<OffsetPtr<StateConstant>> m_StateConstantArray;
    OffsetArray<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    std::uint32_t m_DefaultState = 0;
    std::uint32_t m_MotionSetCount = 0;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateConstantArray, "m_StateConstantArray");
        transfer.Transfer(m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray");
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

struct StateMemory
{
    OffsetArray<OffsetPtr<animation::BlendTreeMemory>> m_BlendTreeMemoryArray; // per non-empty set
    float m_PreviousTime = 0.0f; // normalised, after the last evaluation
    float m_Duration = 0.0f;     // seconds, at the last evaluation
};

struct StateMachineMemory
{
    OffsetArray<float> m_MotionSetAutoWeightArray;
    OffsetArray<OffsetPtr<StateMemory>> m_StateMemoryArray;
    std::uint32_t m_CurrentStateIndex = 0;
    std::uint32_t m_NextStateIndex = 0;
    std::uint32_t m_TransitionId = 0;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_ActiveGotoState = false;
};

struct TransitionWorkspace
{
    std::uint32_t m_ConditionCount = 0;
};

struct StateWorkspace
{
    TransitionWorkspace** m_TransitionWorkspaceArray = nullptr;
    std::uint32_t m_TransitionWorkspaceCount = 0;
    std::uint32_t m_MotionSetCount = 0;
    animation::BlendTreeInput** m_BlendTreeInputArray = nullptr; // null entries for empty sets
    animation::BlendTreeOutput** m_BlendTreeOutputArray = nullptr;
    animation::BlendTreeWorkspace** m_BlendTreeWorkspaceArray = nullptr;
};

struct StateMachineWorkspace
{
    StateWorkspace** m_StateWorkspaceArray = nullptr;
    std::uint32_t m_StateWorkspaceCount = 0;
    TransitionWorkspace** m_AnyStateTransitionWorkspaceArray = nullptr;
    std::uint32_t m_AnyStateTransitionWorkspaceCount = 0;
    const animation::ValueArrayConstant* m_ValuesConstant = nullptr; // the controller's parameters
};

struct GotoStateInfo
{
    std::uint32_t m_StateID = 0; // name or path identifier; 0 marks a start prepared by the evaluation
    float m_NormalizedTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_DenormalizedTimeOffset = 0.0f; // the start's overshoot, seconds
};

struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    animation::ValueArray* m_Values = nullptr;
    float* m_MotionSetTimingWeightArray = nullptr; // one per motion set
    GotoStateInfo* m_GotoStateInfo = nullptr;      // the caller's, written by both sides
};

struct BlendNodeLayer
{
    std::uint32_t m_OutputCount = 0;
    std::uint32_t* m_OutputIndexArray = nullptr; // state-machine-wide leaf index
    float* m_OutputBlendArray = nullptr;
    bool* m_ReverseArray = nullptr;
    bool* m_MirrorArray = nullptr;
    float* m_CycleOffsetArray = nullptr;
};

struct StateOutput
{
    BlendNodeLayer* m_BlendNodeLayer = nullptr; // one per motion set
    float m_StateNormalizedTime = 0.0f;
    float m_StatePreviousNormalizedTime = 0.0f;
    bool m_IKOnFeet = false;
};

struct StateMachineOutput
{
    float m_BlendFactor = 0.0f;
    StateOutput m_Left;  // the current state
    StateOutput m_Right; // the destination of a running transition
    std::uint32_t m_MotionSetCount = 0;
};

// Constants. Each create result belongs to the caller, freed with its destroy function on the same
// allocator (which frees the arrays the create took, not the records they refer to); null when a
// block cannot be had, with nothing left allocated.
StateConstant* CreateStateConstant(TransitionConstant* const* transitions, std::uint32_t transitionCount,
                                   BlendTreeConstant* const* blendTrees, std::uint32_t motionSetCount,
                                   std::uint32_t nameID, std::uint32_t pathID, std::uint32_t tagID, float speed,
                                   float cycleOffset, bool ikOnFeet, bool loop, bool mirror,
                                   memory::Allocator& allocator);
void DestroyStateConstant(StateConstant* state, memory::Allocator& allocator);
StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, std::uint32_t stateCount,
                                                 std::uint32_t defaultState,
                                                 TransitionConstant* const* anyStateTransitions,
                                                 std::uint32_t anyStateTransitionCount, std::uint32_t motionSetCount,
                                                 memory::Allocator& allocator);
void DestroyStateMachineConstant(StateMachineConstant* constant, memory::Allocator& allocator);

std::int32_t FindStateIndex(const StateMachineConstant& constant, std::uint32_t id);
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& constant, const StateConstant& state,
                                                std::uint32_t transitionId);
animation::BlendTreeMemory* GetBlendTreeMemory(const StateConstant& state, const StateMemory& memory,
                                               std::uint32_t motionSet);

// Runtime records, owned as above.
StateMemory* CreateStateMemory(const StateConstant& state, memory::Allocator& allocator);
void DestroyStateMemory(StateMemory* memory, memory::Allocator& allocator);
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
TransitionWorkspace* CreateTransitionWorkspace(const TransitionConstant& transition, memory::Allocator& allocator);
void DestroyTransitionWorkspace(TransitionWorkspace* workspace, memory::Allocator& allocator);
StateWorkspace* CreateStateWorkspace(const StateConstant& state, std::uint32_t blendCapacity,
                                     memory::Allocator& allocator);
void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, std::uint32_t blendCapacity,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant, std::uint32_t leafCapacity,
                                             memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);

// What a transition is tested against, and what it gives when it fires.
struct TransitionContext
{
    const animation::ValueArrayConstant* valuesConstant;
    const animation::ValueArray* values;
    float statePreviousTime;       // the state's m_PreviousTime before this frame
    float stateDuration;           // seconds
    float stateNormalizedTime;     // new
    float statePreviousNormalizedTime;
};

struct TransitionResult
{
    bool fire = false;
    float startProgress = 0.0f;
    float destinationOffset = 0.0f;
    float exitOvershoot = 0.0f; // in the source's normalised time
    float duration = 0.0f;
    float offset = 0.0f;
};

void EvaluateTransition(const TransitionConstant& transition, const TransitionContext& context,
                        TransitionResult& result);
// Fills the state's leaf lists; the state's duration in seconds.
float EvaluateStateBlendTrees(const StateConstant& state, StateOutput& output, const StateMemory& memory,
                              StateWorkspace& workspace, const animation::ValueArrayConstant& valuesConstant,
                              const StateMachineInput& input, float weightFactor);
void EvaluateState(const animation::ValueArrayConstant& valuesConstant, const StateConstant& state,
                   const StateMachineInput& input, StateMachineMemory& machineMemory, StateOutput& output,
                   StateMemory& memory, StateWorkspace& workspace);
// One frame of the state machine.
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);

// Checks a constant read from outside: destinations, the default state and blend-tree indices
// inside their arrays, one leaf list per motion set. False with the fault in `error`.
bool ValidateStateMachineConstant(const StateMachineConstant& constant, std::string& error);
} // namespace kinetra::statemachine
