/*
 * Builds and frees the data of an animation state machine and evaluates it one update at a time.
 * Constants describe states, transitions and blend trees and are only read during evaluation;
 * memory carries state times and the running transition from one update to the next; workspaces
 * hold the blend trees' inputs and results; outputs receive weighted leaves per motion set.
 * EvaluateStateMachine evaluates the current state, looks for a go-to or a firing transition, then
 * evaluates the destination and blends or completes. Evaluation indexes largely without bounds
 * checks, so ValidateStateMachineConstant belongs before it. A create function that fails midway
 * frees what it has made and returns null.
 */
#include "Runtime/Animator/kinetra/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace kinetra::statemachine
{
using animation::BlendTreeInput;
using animation::BlendTreeLeaf;
using animation::BlendTreeMemory;
using animation::BlendTreeOutput;
using animation::BlendTreeWorkspace;
using animation::FindValueIndex;
using animation::kFloatType;
using animation::kIntType;
using animation::kNoClip;
using animation::kTriggerType;
using animation::ValueArray;
using animation::ValueArrayConstant;
using animation::ValueConstant;

namespace
{
// A requested alignment below the element type's own is raised to it, so the default works for
// every T, over-aligned ones included.
template <typename T>
T* Array(memory::Allocator& allocator, std::uint32_t count, std::uint32_t alignment = memory::kDefaultAlignment)
{
    return memory::ConstructArray<T>(allocator, count, std::max<std::uint32_t>(alignment, alignof(T)));
}

// The size is set only once the block exists, so after a failure the array is as it was and can be
// walked or freed as such. A count of zero succeeds without taking a block.
template <typename T>
bool AllocateMachineArray(OffsetArray<T>& array, std::uint32_t count, memory::Allocator& allocator)
{
    if (count == 0)
        return true;
    T* elements = Array<T>(allocator, count);
    if (elements == nullptr)
        return false;
    array.m_Size = count;
    array.m_Data.Set(elements);
    return true;
}

// Releases only the block itself. Objects its elements refer to must be released before, while the
// array can still be walked.
template <typename T>
void FreeMachineArray(OffsetArray<T>& array, memory::Allocator& allocator)
{
    // By the reference, not the count: a creation that failed midway counts only what it filled.
    if (!array.m_Data.IsNull())
        allocator.Deallocate(array.m_Data.Get());
    array.clear();
}

// Dereferences without a check: the index must be below the state count and the entry must not be
// null, both of which ValidateStateMachineConstant tests.
const StateConstant& StateAt(const StateMachineConstant& constant, std::uint32_t index)
{
    return *constant.m_StateConstantArray[index].Get();
}

// Gives write access through a const memory: the const covers the array of references, not the
// StateMemory a reference leads to.
StateMemory& StateMemoryAt(const StateMachineMemory& memory, std::uint32_t index)
{
    return *memory.m_StateMemoryArray[index].Get();
}

// A blend tree that yielded no matched leaf counts the same as no motion at all, which is what the
// automatic weights are decided by.
bool HasLeaves(const StateOutput& output, std::uint32_t motionSet)
{
    return output.m_BlendNodeLayer[motionSet].m_OutputCount > 0;
}

// Only the counts are reset and old entries stay in the arrays, so readers must stop at
// m_OutputCount. EvaluateStateBlendTrees appends at the count and depends on this having run.
void ClearLeaves(StateOutput& output, std::uint32_t motionSets)
{
    for (std::uint32_t i = 0; i < motionSets; ++i)
        output.m_BlendNodeLayer[i].m_OutputCount = 0;
}

// The remainder after division by 1.
float Fraction(float value)
{
    // fmod keeps the sign of its argument: 2.25 gives 0.25, but -0.1 stays -0.1. Negative previous
    // times occur when EvaluateState starts a state one step before time 0.
    return std::fmod(value, 1.0f);
}

// Tests whether the exit time lies between previous (excluded) and current (included), so a time
// met exactly at the end of one update is not met again at the start of the next. The overshoot is
// how far current has run past the exit time, in normalised state time; it has a meaning only when
// the result is true.
bool ExitTimeReached(float exitTime, float previous, float current, float& overshoot)
{
    // Above 1 the exit time is compared with the unwrapped time: 2.5 is crossed once, halfway
    // through the third loop. At 1 or below only the fractions count, so 0.5 can be met again on
    // later loops.
    if (exitTime > 1.0f)
    {
        overshoot = current - exitTime;
        return previous < exitTime && exitTime <= current;
    }
    const float pf = Fraction(previous), cf = Fraction(current);
    // No wrap between the two times: from 1.8 to 1.95 with exit time 0.9 the fractions are 0.8 and
    // 0.95, which passes with an overshoot of 0.05.
    if (pf <= cf)
    {
        overshoot = cf - exitTime;
        return pf < exitTime && exitTime <= cf;
    }
    // The loop wrapped and the exit time may lie after the wrap. From 1.85 to 2.05 with exit time
    // 0.02 the span is taken as -0.15 to 0.05, and the overshoot is 0.03.
    if (pf - 1.0f < exitTime && exitTime <= cf)
    {
        overshoot = cf - exitTime;
        return true;
    }
    // Otherwise it may lie before the wrap: the same step with exit time 0.9 is taken as 0.85 to
    // 1.05, an overshoot of 0.15. An exit time of exactly 1 can be met only here, because a
    // fraction stays below 1.
    overshoot = cf + 1.0f - exitTime;
    return pf < exitTime && exitTime <= cf + 1.0f;
}

// Finds the parameter by id and reads its slot from the value array that suits the mode. A
// parameter that is unknown or whose slot is out of range fails the condition whatever the mode,
// so even IfNot and NotEqual are false then.
bool ParameterCondition(const ConditionConstant& condition, const TransitionContext& context)
{
    const std::int32_t entry = FindValueIndex(context.valuesConstant, condition.m_EventID);
    if (entry < 0 || context.values == nullptr)
        return false;
    const ValueConstant& parameter = context.valuesConstant->m_ValueArray[std::uint32_t(entry)];
    const ValueArray& values = *context.values;
    const std::uint32_t slot = parameter.m_Index;
    auto boolValue = [&](bool& out) {
        if (slot >= values.m_BoolCount)
            return false;
        out = values.m_BoolValues.Get()[slot];
        return true;
    };
    auto intValue = [&](float& out) {
        if (slot >= values.m_IntCount)
            return false;
        out = float(values.m_IntValues.Get()[slot]);
        return true;
    };
    // Greater and Less take int and float parameters alike; an int is converted to float because
    // the threshold is one.
    auto numberValue = [&](float& out) {
        if (parameter.m_Type == kIntType)
            return intValue(out);
        if (parameter.m_Type != kFloatType || slot >= values.m_FloatCount)
            return false;
        out = values.m_FloatValues.Get()[slot];
        return true;
    };
    bool flag = false;
    float number = 0.0f;
    switch (condition.m_ConditionMode)
    {
    case kConditionIf: return boolValue(flag) && flag;
    case kConditionIfNot: return boolValue(flag) && !flag;
    case kConditionGreater: return numberValue(number) && number > condition.m_EventThreshold;
    case kConditionLess: return numberValue(number) && number < condition.m_EventThreshold;
    case kConditionEquals: return intValue(number) && number == condition.m_EventThreshold;
    case kConditionNotEqual: return intValue(number) && number != condition.m_EventThreshold;
    // Exit time conditions do not arrive here, since EvaluateTransition handles that mode itself;
    // a mode not listed above never holds.
    default: return false;
    }
}

// The result is filled by position, so the order must follow TransitionContext's members. Call it
// after EvaluateState, which sets the output's normalised times and the duration. That call also
// overwrites the memory's previous time, so the caller passes in the value it saved beforehand.
TransitionContext ContextOf(const StateMachineWorkspace& workspace, const StateMachineInput& input,
                            const StateMemory& stateMemory, float previousTime, const StateOutput& output)
{
    return {workspace.m_ValuesConstant,    input.m_Values, previousTime, stateMemory.m_Duration,
            output.m_StateNormalizedTime, output.m_StatePreviousNormalizedTime};
}

// Resets the triggers a completed transition tested as true.
void ResetTriggers(const TransitionConstant& transition, const StateMachineWorkspace& workspace,
                   const StateMachineInput& input)
{
    if (input.m_Values == nullptr)
        return;
    for (std::uint32_t c = 0; c < transition.m_ConditionConstantArray.size(); ++c)
    {
        const ConditionConstant& condition = *transition.m_ConditionConstantArray[c].Get();
        if (condition.m_ConditionMode != kConditionIf)
            continue;
        const std::int32_t entry = FindValueIndex(workspace.m_ValuesConstant, condition.m_EventID);
        if (entry < 0)
            continue;
        const ValueConstant& parameter = workspace.m_ValuesConstant->m_ValueArray[std::uint32_t(entry)];
        // Plain bools share the bool array with triggers and must keep their value; the type test
        // tells them apart.
        if (parameter.m_Type == kTriggerType && parameter.m_Index < input.m_Values->m_BoolCount)
            input.m_Values->m_BoolValues.Get()[parameter.m_Index] = false;
    }
}

// The arguments are long long, so each placeholder must be %lld; a format with a single one
// ignores `b`. Messages are cut at 199 characters. The result is false so that a validator can
// report and fail in one statement.
bool FailMachine(std::string& error, const char* format, long long a, long long b = 0)
{
    char text[200];
    snprintf(text, sizeof text, format, a, b);
    error = text;
    return false;
}

// Gives each motion set's layer five parallel arrays of `capacity` entries, where one index
// describes one leaf. After a failure the partly filled layers stay attached to the output, and
// the caller must release them with FreeLayers. A capacity of zero leaves the layers without
// arrays.
bool AllocateLayers(StateOutput& output, std::uint32_t motionSets, std::uint32_t capacity, memory::Allocator& allocator)
{
    if (motionSets == 0)
        return true;
    output.m_BlendNodeLayer = Array<BlendNodeLayer>(allocator, motionSets);
    if (output.m_BlendNodeLayer == nullptr)
        return false;
    for (std::uint32_t i = 0; i < motionSets; ++i)
    {
        BlendNodeLayer& layer = output.m_BlendNodeLayer[i];
        if (capacity == 0)
            continue;
        layer.m_OutputIndexArray = Array<std::uint32_t>(allocator, capacity);
        layer.m_OutputBlendArray = Array<float>(allocator, capacity);
        layer.m_ReverseArray = Array<bool>(allocator, capacity);
        layer.m_MirrorArray = Array<bool>(allocator, capacity);
        layer.m_CycleOffsetArray = Array<float>(allocator, capacity);
        if (layer.m_OutputIndexArray == nullptr || layer.m_OutputBlendArray == nullptr ||
            layer.m_ReverseArray == nullptr || layer.m_MirrorArray == nullptr || layer.m_CycleOffsetArray == nullptr)
            return false;
    }
    return true;
}

// `motionSets` must be the count the layers were allocated with, which is why StateMachineOutput
// keeps its own copy. The layer array goes last, because the pointers to the other arrays are read
// from it.
void FreeLayers(StateOutput& output, std::uint32_t motionSets, memory::Allocator& allocator)
{
    if (output.m_BlendNodeLayer == nullptr)
        return;
    for (std::uint32_t i = 0; i < motionSets; ++i)
    {
        BlendNodeLayer& layer = output.m_BlendNodeLayer[i];
        allocator.Deallocate(layer.m_OutputIndexArray);
        allocator.Deallocate(layer.m_OutputBlendArray);
        allocator.Deallocate(layer.m_ReverseArray);
        allocator.Deallocate(layer.m_MirrorArray);
        allocator.Deallocate(layer.m_CycleOffsetArray);
    }
    allocator.Deallocate(output.m_BlendNodeLayer);
    output.m_BlendNodeLayer = nullptr;
}

// Tests transitions first to last; the first that fires gives its index.
std::int32_t FirstFiring(const OffsetArray<OffsetPtr<TransitionConstant>>& transitions, std::uint32_t count,
                         const TransitionContext& context, TransitionResult& result)
{
    for (std::uint32_t t = 0; t < count && t < transitions.size(); ++t)
    {
        // EvaluateTransition does not reset exitOvershoot. Without a fresh result, a transition
        // that passed its exit time but failed a later condition would hand its overshoot on to
        // the next one tested.
        result = TransitionResult{};
        EvaluateTransition(*transitions[t].Get(), context, result);
        if (result.fire)
            return std::int32_t(t);
    }
    return -1;
}
} // namespace

// Refers to the given transitions and blend trees without copying them, so they must outlive the
// state. `blendTrees` has one entry per motion set, null for a set without motion. The leaf index
// offsets are filled in later, by CreateStateMachineConstant.
StateConstant* CreateStateConstant(TransitionConstant* const* transitions, std::uint32_t transitionCount,
                                   BlendTreeConstant* const* blendTrees, std::uint32_t motionSetCount,
                                   std::uint32_t nameID, std::uint32_t pathID, std::uint32_t tagID, float speed,
                                   float cycleOffset, bool ikOnFeet, bool loop, bool mirror,
                                   memory::Allocator& allocator)
{
    StateConstant* state = memory::Construct<StateConstant>(allocator, alignof(StateConstant));
    if (state == nullptr)
        return nullptr;
    state->m_NameID = nameID;
    state->m_PathID = pathID;
    state->m_TagID = tagID;
    state->m_Speed = speed;
    state->m_CycleOffset = cycleOffset;
    state->m_IKOnFeet = ikOnFeet;
    state->m_Loop = loop;
    state->m_Mirror = mirror;
    std::uint32_t treeCount = 0;
    // Trees are stored without gaps: the motion sets {A, null, B} give the index array 0, -1, 1
    // and a tree array of two entries.
    for (std::uint32_t i = 0; i < motionSetCount; ++i)
        treeCount += blendTrees[i] != nullptr ? 1 : 0;
    bool complete = AllocateMachineArray(state->m_TransitionConstantArray, transitionCount, allocator) &&
                    AllocateMachineArray(state->m_BlendTreeConstantIndexArray, motionSetCount, allocator) &&
                    AllocateMachineArray(state->m_LeafInfoArray, motionSetCount, allocator) &&
                    AllocateMachineArray(state->m_BlendTreeConstantArray, treeCount, allocator);
    if (complete)
    {
        for (std::uint32_t t = 0; t < transitionCount; ++t)
            state->m_TransitionConstantArray[t].Set(transitions[t]);
        std::uint32_t running = 0;
        for (std::uint32_t i = 0; i < motionSetCount && complete; ++i)
        {
            LeafInfoConstant& info = state->m_LeafInfoArray[i];
            if (blendTrees[i] == nullptr)
            {
                state->m_BlendTreeConstantIndexArray[i] = -1;
                continue;
            }
            state->m_BlendTreeConstantIndexArray[i] = std::int32_t(running);
            state->m_BlendTreeConstantArray[running++].Set(blendTrees[i]);
            // EvaluateStateBlendTrees searches this list of clip ids to turn a leaf's id into an
            // output index.
            const std::uint32_t leaves = animation::GetBlendTreeLeafCount(*blendTrees[i]);
            complete = AllocateMachineArray(info.m_IDArray, leaves, allocator);
            if (complete && leaves != 0)
                animation::GetBlendTreeLeafClipIDs(*blendTrees[i], info.m_IDArray.data());
        }
    }
    // The single exit for every failure above. Arrays that were never allocated have no reference,
    // and FreeMachineArray passes over them.
    if (!complete)
    {
        DestroyStateConstant(state, allocator);
        return nullptr;
    }
    return state;
}

// Frees the state and the arrays made for it, but not the transitions and blend trees it refers
// to. The id arrays go first, because they are reached through the leaf info array.
void DestroyStateConstant(StateConstant* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    for (LeafInfoConstant& info : state->m_LeafInfoArray)
        FreeMachineArray(info.m_IDArray, allocator);
    FreeMachineArray(state->m_TransitionConstantArray, allocator);
    FreeMachineArray(state->m_BlendTreeConstantIndexArray, allocator);
    FreeMachineArray(state->m_LeafInfoArray, allocator);
    FreeMachineArray(state->m_BlendTreeConstantArray, allocator);
    allocator.Deallocate(state);
}

// Keeps references to the states and transitions and also writes leaf offsets into the states, so
// one state cannot serve two machines whose offsets differ. The entries of `states` are
// dereferenced when there are motion sets and must not be null. The default state is stored
// unchecked; ValidateStateMachineConstant tests it.
StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, std::uint32_t stateCount,
                                                 std::uint32_t defaultState,
                                                 TransitionConstant* const* anyStateTransitions,
                                                 std::uint32_t anyStateTransitionCount, std::uint32_t motionSetCount,
                                                 memory::Allocator& allocator)
{
    StateMachineConstant* constant = memory::Construct<StateMachineConstant>(allocator, alignof(StateMachineConstant));
    if (constant == nullptr)
        return nullptr;
    if (!AllocateMachineArray(constant->m_StateConstantArray, stateCount, allocator) ||
        !AllocateMachineArray(constant->m_AnyStateTransitionConstantArray, anyStateTransitionCount, allocator))
    {
        DestroyStateMachineConstant(constant, allocator);
        return nullptr;
    }
    for (std::uint32_t s = 0; s < stateCount; ++s)
        constant->m_StateConstantArray[s].Set(states[s]);
    for (std::uint32_t t = 0; t < anyStateTransitionCount; ++t)
        constant->m_AnyStateTransitionConstantArray[t].Set(anyStateTransitions[t]);
    constant->m_DefaultState = defaultState;
    constant->m_MotionSetCount = motionSetCount;
    for (std::uint32_t i = 0; i < motionSetCount; ++i)
    {
        // Within one motion set the leaves of all states are numbered in a row from zero. States
        // with 2, 3 and 1 leaves get the offsets 0, 2 and 5, so the second leaf of the second
        // state has index 3. The same clip used in two states gets two indices.
        std::uint32_t offset = 0;
        for (std::uint32_t s = 0; s < stateCount; ++s)
        {
            if (i >= states[s]->m_LeafInfoArray.size())
                continue;
            LeafInfoConstant& info = states[s]->m_LeafInfoArray[i];
            info.m_IndexOffset = offset;
            offset += info.m_IDArray.size();
        }
    }
    return constant;
}

// Frees the arrays of references and the record itself; the states and transitions remain for
// their owner to release.
void DestroyStateMachineConstant(StateMachineConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    FreeMachineArray(constant->m_StateConstantArray, allocator);
    FreeMachineArray(constant->m_AnyStateTransitionConstantArray, allocator);
    allocator.Deallocate(constant);
}

// An id may be a path or a name, and the lowest matching index wins, so a name match on an early
// state beats a path match on a later one. Returns -1 when nothing matches.
std::int32_t FindStateIndex(const StateMachineConstant& constant, std::uint32_t id)
{
    for (std::uint32_t s = 0; s < constant.m_StateConstantArray.size(); ++s)
    {
        const StateConstant& state = StateAt(constant, s);
        if (state.m_PathID == id || state.m_NameID == id)
            return std::int32_t(s);
    }
    return -1;
}

// One range of numbers serves three kinds of id: below kAnyStateTransitionBase an index into the
// state's own transitions, from there up to kGotoTransitionId an any-state index plus the base,
// and from kGotoTransitionId on nothing, since a go-to has no constant. `state` must be the source
// of the transition, because own indices say nothing about another state.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& constant, const StateConstant& state,
                                                std::uint32_t transitionId)
{
    if (transitionId < kAnyStateTransitionBase)
        return transitionId < state.m_TransitionConstantArray.size()
                   ? state.m_TransitionConstantArray[transitionId].Get()
                   : nullptr;
    if (transitionId < kGotoTransitionId)
    {
        const std::uint32_t any = transitionId - kAnyStateTransitionBase;
        return any < constant.m_AnyStateTransitionConstantArray.size()
                   ? constant.m_AnyStateTransitionConstantArray[any].Get()
                   : nullptr;
    }
    return nullptr;
}

// Null for a motion set without motion or out of range. `memory` must have been created from the
// same `state`, since the tree index of the constant is used on the memory's array.
BlendTreeMemory* GetBlendTreeMemory(const StateConstant& state, const StateMemory& memory, std::uint32_t motionSet)
{
    if (motionSet >= state.m_BlendTreeConstantIndexArray.size())
        return nullptr;
    const std::int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    if (index < 0 || std::uint32_t(index) >= memory.m_BlendTreeMemoryArray.size())
        return nullptr;
    return memory.m_BlendTreeMemoryArray[std::uint32_t(index)].Get();
}

// Makes one blend tree memory per stored tree in the same order, so that
// m_BlendTreeConstantIndexArray serves the constant and the memory alike.
StateMemory* CreateStateMemory(const StateConstant& state, memory::Allocator& allocator)
{
    StateMemory* memory = memory::Construct<StateMemory>(allocator, alignof(StateMemory));
    if (memory == nullptr)
        return nullptr;
    const std::uint32_t trees = state.m_BlendTreeConstantArray.size();
    if (!AllocateMachineArray(memory->m_BlendTreeMemoryArray, trees, allocator))
    {
        allocator.Deallocate(memory);
        return nullptr;
    }
    for (std::uint32_t t = 0; t < trees; ++t)
    {
        BlendTreeMemory* tree = animation::CreateBlendTreeMemory(*state.m_BlendTreeConstantArray[t].Get(), allocator);
        if (tree == nullptr)
        {
            // Cuts the size to the trees made so far, so that the destroy function walks only
            // those: a failure at the third tree leaves a size of 2. The whole block is still
            // freed, because that goes by the reference.
            memory->m_BlendTreeMemoryArray.m_Size = t;
            DestroyStateMemory(memory, allocator);
            return nullptr;
        }
        memory->m_BlendTreeMemoryArray[t].Set(tree);
    }
    return memory;
}

void DestroyStateMemory(StateMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (std::uint32_t t = 0; t < memory->m_BlendTreeMemoryArray.size(); ++t)
        animation::DestroyBlendTreeMemory(memory->m_BlendTreeMemoryArray[t].Get(), allocator);
    FreeMachineArray(memory->m_BlendTreeMemoryArray, allocator);
    allocator.Deallocate(memory);
}

// Starts in the default state and gives every state a memory of its own, so a state's time stays
// stored while another one plays.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator)
{
    StateMachineMemory* memory = memory::Construct<StateMachineMemory>(allocator, alignof(StateMachineMemory));
    if (memory == nullptr)
        return nullptr;
    memory->m_CurrentStateIndex = constant.m_DefaultState;
    const std::uint32_t states = constant.m_StateConstantArray.size();
    if (!AllocateMachineArray(memory->m_MotionSetAutoWeightArray, constant.m_MotionSetCount, allocator) ||
        !AllocateMachineArray(memory->m_StateMemoryArray, states, allocator))
    {
        DestroyStateMachineMemory(memory, allocator);
        return nullptr;
    }
    for (std::uint32_t s = 0; s < states; ++s)
    {
        StateMemory* state = CreateStateMemory(StateAt(constant, s), allocator);
        if (state == nullptr)
        {
            // Limits the cleanup to the states already created, as CreateStateMemory does for its
            // trees.
            memory->m_StateMemoryArray.m_Size = s;
            DestroyStateMachineMemory(memory, allocator);
            return nullptr;
        }
        memory->m_StateMemoryArray[s].Set(state);
    }
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (std::uint32_t s = 0; s < memory->m_StateMemoryArray.size(); ++s)
        DestroyStateMemory(memory->m_StateMemoryArray[s].Get(), allocator);
    FreeMachineArray(memory->m_StateMemoryArray, allocator);
    FreeMachineArray(memory->m_MotionSetAutoWeightArray, allocator);
    allocator.Deallocate(memory);
}

// Copies only the number of conditions and keeps no reference to the transition.
TransitionWorkspace* CreateTransitionWorkspace(const TransitionConstant& transition, memory::Allocator& allocator)
{
    TransitionWorkspace* workspace = memory::Construct<TransitionWorkspace>(allocator, alignof(TransitionWorkspace));
    if (workspace != nullptr)
        workspace->m_ConditionCount = transition.m_ConditionConstantArray.size();
    return workspace;
}

void DestroyTransitionWorkspace(TransitionWorkspace* workspace, memory::Allocator& allocator)
{
    allocator.Deallocate(workspace);
}

// `blendCapacity` is the number of leaves each blend tree output can hold. EvaluateStateBlendTrees
// also fills the output layers up to that number, so it must not exceed the leafCapacity given to
// CreateStateMachineOutput.
StateWorkspace* CreateStateWorkspace(const StateConstant& state, std::uint32_t blendCapacity,
                                     memory::Allocator& allocator)
{
    StateWorkspace* workspace = memory::Construct<StateWorkspace>(allocator, alignof(StateWorkspace));
    if (workspace == nullptr)
        return nullptr;
    const std::uint32_t transitions = state.m_TransitionConstantArray.size();
    const std::uint32_t sets = state.m_BlendTreeConstantIndexArray.size();
    bool complete = true;
    if (transitions != 0)
    {
        workspace->m_TransitionWorkspaceArray = Array<TransitionWorkspace*>(allocator, transitions);
        complete = workspace->m_TransitionWorkspaceArray != nullptr;
        for (std::uint32_t t = 0; complete && t < transitions; ++t)
        {
            workspace->m_TransitionWorkspaceArray[t] =
                CreateTransitionWorkspace(*state.m_TransitionConstantArray[t].Get(), allocator);
            complete = workspace->m_TransitionWorkspaceArray[t] != nullptr;
            // The count grows with the loop and leaves out an entry that failed, so the cleanup
            // stops before it: a failure at t = 2 records 2.
            workspace->m_TransitionWorkspaceCount = t + (complete ? 1 : 0);
        }
    }
    if (complete && sets != 0)
    {
        workspace->m_BlendTreeInputArray = Array<BlendTreeInput*>(allocator, sets);
        workspace->m_BlendTreeOutputArray = Array<BlendTreeOutput*>(allocator, sets);
        workspace->m_BlendTreeWorkspaceArray = Array<BlendTreeWorkspace*>(allocator, sets);
        complete = workspace->m_BlendTreeInputArray != nullptr && workspace->m_BlendTreeOutputArray != nullptr &&
                   workspace->m_BlendTreeWorkspaceArray != nullptr;
        if (complete)
        {
            // The slots are nulled before the count is set, because DestroyStateWorkspace reads
            // every slot up to the count. Sets without a blend tree never fill theirs, and a
            // failure midway leaves the later ones unfilled.
            std::fill_n(workspace->m_BlendTreeInputArray, sets, nullptr);
            std::fill_n(workspace->m_BlendTreeOutputArray, sets, nullptr);
            std::fill_n(workspace->m_BlendTreeWorkspaceArray, sets, nullptr);
            workspace->m_MotionSetCount = sets;
        }
        for (std::uint32_t i = 0; complete && i < sets; ++i)
        {
            const std::int32_t index = state.m_BlendTreeConstantIndexArray[i];
            if (index < 0)
                continue;
            const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[std::uint32_t(index)].Get();
            workspace->m_BlendTreeInputArray[i] = animation::CreateBlendTreeInput(tree, allocator);
            workspace->m_BlendTreeOutputArray[i] = animation::CreateBlendTreeOutput(blendCapacity, allocator);
            workspace->m_BlendTreeWorkspaceArray[i] = animation::CreateBlendTreeWorkspace(tree, allocator);
            complete = workspace->m_BlendTreeInputArray[i] != nullptr && workspace->m_BlendTreeOutputArray[i] != nullptr &&
                       workspace->m_BlendTreeWorkspaceArray[i] != nullptr;
        }
    }
    if (!complete)
    {
        DestroyStateWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (std::uint32_t t = 0; t < workspace->m_TransitionWorkspaceCount; ++t)
        DestroyTransitionWorkspace(workspace->m_TransitionWorkspaceArray[t], allocator);
    allocator.Deallocate(workspace->m_TransitionWorkspaceArray);
    for (std::uint32_t i = 0; i < workspace->m_MotionSetCount; ++i)
    {
        animation::DestroyBlendTreeInput(workspace->m_BlendTreeInputArray[i], allocator);
        animation::DestroyBlendTreeOutput(workspace->m_BlendTreeOutputArray[i], allocator);
        animation::DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspaceArray[i], allocator);
    }
    allocator.Deallocate(workspace->m_BlendTreeInputArray);
    allocator.Deallocate(workspace->m_BlendTreeOutputArray);
    allocator.Deallocate(workspace->m_BlendTreeWorkspaceArray);
    allocator.Deallocate(workspace);
}

// Each state has its own workspace, so two different states evaluated in one update do not
// overwrite each other's blend tree results. m_ValuesConstant is left for the caller to set; while
// it is null, EvaluateStateMachine produces no leaves.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, std::uint32_t blendCapacity,
                                                   memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace =
        memory::Construct<StateMachineWorkspace>(allocator, alignof(StateMachineWorkspace));
    if (workspace == nullptr)
        return nullptr;
    const std::uint32_t states = constant.m_StateConstantArray.size();
    const std::uint32_t any = constant.m_AnyStateTransitionConstantArray.size();
    bool complete = true;
    if (states != 0)
    {
        workspace->m_StateWorkspaceArray = Array<StateWorkspace*>(allocator, states);
        complete = workspace->m_StateWorkspaceArray != nullptr;
        for (std::uint32_t s = 0; complete && s < states; ++s)
        {
            workspace->m_StateWorkspaceArray[s] = CreateStateWorkspace(StateAt(constant, s), blendCapacity, allocator);
            complete = workspace->m_StateWorkspaceArray[s] != nullptr;
            workspace->m_StateWorkspaceCount = s + (complete ? 1 : 0);
        }
    }
    if (complete && any != 0)
    {
        workspace->m_AnyStateTransitionWorkspaceArray = Array<TransitionWorkspace*>(allocator, any);
        complete = workspace->m_AnyStateTransitionWorkspaceArray != nullptr;
        for (std::uint32_t t = 0; complete && t < any; ++t)
        {
            workspace->m_AnyStateTransitionWorkspaceArray[t] =
                CreateTransitionWorkspace(*constant.m_AnyStateTransitionConstantArray[t].Get(), allocator);
            complete = workspace->m_AnyStateTransitionWorkspaceArray[t] != nullptr;
            workspace->m_AnyStateTransitionWorkspaceCount = t + (complete ? 1 : 0);
        }
    }
    if (!complete)
    {
        DestroyStateMachineWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Both loops go by the filled counts and not by the constant's sizes, so the same code undoes
    // a complete workspace and one whose creation stopped midway.
    for (std::uint32_t s = 0; s < workspace->m_StateWorkspaceCount; ++s)
        DestroyStateWorkspace(workspace->m_StateWorkspaceArray[s], allocator);
    allocator.Deallocate(workspace->m_StateWorkspaceArray);
    for (std::uint32_t t = 0; t < workspace->m_AnyStateTransitionWorkspaceCount; ++t)
        DestroyTransitionWorkspace(workspace->m_AnyStateTransitionWorkspaceArray[t], allocator);
    allocator.Deallocate(workspace->m_AnyStateTransitionWorkspaceArray);
    allocator.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant, std::uint32_t leafCapacity,
                                             memory::Allocator& allocator)
{
    StateMachineOutput* output = memory::Construct<StateMachineOutput>(allocator, alignof(StateMachineOutput));
    if (output == nullptr)
        return nullptr;
    // Set before the layers are allocated, because a failure calls DestroyStateMachineOutput,
    // which needs the count to find what was allocated.
    output->m_MotionSetCount = constant.m_MotionSetCount;
    // Both sides get the same number of layers and the same capacity; EvaluateStateMachine relies
    // on that when it swaps them at the end of a transition.
    if (!AllocateLayers(output->m_Left, constant.m_MotionSetCount, leafCapacity, allocator) ||
        !AllocateLayers(output->m_Right, constant.m_MotionSetCount, leafCapacity, allocator))
    {
        DestroyStateMachineOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    FreeLayers(output->m_Left, output->m_MotionSetCount, allocator);
    FreeLayers(output->m_Right, output->m_MotionSetCount, allocator);
    allocator.Deallocate(output);
}

// Every condition must hold, and a transition without conditions never fires. startProgress stays
// 0 unless an exit time is among the conditions. The other fields apply only when `fire` is true,
// since a failing condition returns after some of them were written.
void EvaluateTransition(const TransitionConstant& transition, const TransitionContext& context,
                        TransitionResult& result)
{
    result.fire = false;
    result.startProgress = 0.0f;
    result.offset = transition.m_TransitionOffset;
    result.destinationOffset = transition.m_TransitionOffset;
    result.duration = transition.m_TransitionDuration;
    const std::uint32_t count = transition.m_ConditionConstantArray.size();
    if (count == 0)
        return;
    for (std::uint32_t c = 0; c < count; ++c)
    {
        const ConditionConstant& condition = *transition.m_ConditionConstantArray[c].Get();
        if (condition.m_ConditionMode == kConditionExitTime)
        {
            float overshoot = 0.0f;
            if (!ExitTimeReached(condition.m_ExitTime, context.statePreviousNormalizedTime, context.stateNormalizedTime,
                                 overshoot))
                return;
            // The part of the transition already covered since the exit time: exit time 0.9, state
            // time 0.95 and duration 0.25 give 0.05 / 0.25 = 0.2. A zero duration gives 1, and the
            // transition then completes in the update that starts it.
            result.startProgress =
                transition.m_TransitionDuration != 0.0f ? overshoot / transition.m_TransitionDuration : 1.0f;
            result.exitOvershoot = overshoot;
        }
        else if (!ParameterCondition(condition, context))
            return;
    }
    result.fire = true;
}

// Runs the blend tree of each motion set, appends its leaves to that set's output layer and
// returns the combined length of the motions, before the state's speed is applied. The layers must
// be cleared beforehand. `weightFactor` scales the leaf weights but not the length.
float EvaluateStateBlendTrees(const StateConstant& state, StateOutput& output, const StateMemory& memory,
                              StateWorkspace& workspace, const ValueArrayConstant& valuesConstant,
                              const StateMachineInput& input, float weightFactor)
{
    const std::uint32_t sets = std::min(state.m_BlendTreeConstantIndexArray.size(), workspace.m_MotionSetCount);
    float duration = 0.0f;
    for (std::uint32_t i = 0; i < sets; ++i)
    {
        const std::int32_t index = state.m_BlendTreeConstantIndexArray[i];
        if (index < 0)
            continue;
        const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[std::uint32_t(index)].Get();
        BlendTreeInput& treeInput = *workspace.m_BlendTreeInputArray[i];
        BlendTreeOutput& treeOutput = *workspace.m_BlendTreeOutputArray[i];
        if (!tree.m_BlendEventArrayConstant.IsNull() && treeInput.m_BlendValueArray != nullptr)
        {
            const ValueArrayConstant& events = *tree.m_BlendEventArrayConstant.Get();
            // Feeds the tree's blend parameters from the machine's float values, matched by id. A
            // parameter without a value is set to 0, so it does not keep what the last evaluation
            // wrote.
            for (const ValueConstant& event : events.m_ValueArray)
            {
                const std::int32_t entry = FindValueIndex(&valuesConstant, event.m_ID);
                float value = 0.0f;
                if (entry >= 0 && input.m_Values != nullptr)
                {
                    const std::uint32_t slot = valuesConstant.m_ValueArray[std::uint32_t(entry)].m_Index;
                    if (slot < input.m_Values->m_FloatCount)
                        value = input.m_Values->m_FloatValues.Get()[slot];
                }
                if (event.m_Index < treeInput.m_BlendValueArray->m_FloatCount)
                    treeInput.m_BlendValueArray->m_FloatValues.Get()[event.m_Index] = value;
            }
        }
        const BlendTreeMemory& treeMemory = *memory.m_BlendTreeMemoryArray[std::uint32_t(index)].Get();
        animation::EvaluateBlendTree(tree, treeInput, treeMemory, treeOutput, *workspace.m_BlendTreeWorkspaceArray[i]);

        BlendNodeLayer& layer = output.m_BlendNodeLayer[i];
        const LeafInfoConstant& info = state.m_LeafInfoArray[i];
        // Each search begins just after the previous match, so leaves that share a clip get
        // different indices: leaves 7, 7, 9 against the list 7, 7, 9 give 0, 1 and 2. This depends
        // on the tree reporting its leaves in the order of the list.
        std::uint32_t searchFrom = 0;
        for (std::uint32_t l = 0; l < treeOutput.m_Capacity && treeOutput.m_Leaves[l].m_ID != kNoClip; ++l)
        {
            const BlendTreeLeaf& leaf = treeOutput.m_Leaves[l];
            const std::uint32_t n = layer.m_OutputCount;
            if (n >= treeOutput.m_Capacity)
                break;
            // The slot is written before the id is matched, and the count moves on only with a
            // match. The slot of an unmatched leaf is therefore overwritten by the next leaf, or
            // lies beyond the count.
            layer.m_OutputBlendArray[n] = weightFactor * leaf.m_Weight;
            // The leaf's flag flips the direction given by the sign of the speed: a reversed leaf
            // in a state with negative speed plays forwards. A speed of 0 counts as forwards.
            layer.m_ReverseArray[n] = leaf.m_Reverse ? state.m_Speed >= 0.0f : state.m_Speed < 0.0f;
            // Mirroring twice cancels out, so a mirrored leaf in a mirrored state is not mirrored.
            layer.m_MirrorArray[n] = leaf.m_Mirror != state.m_Mirror;
            layer.m_CycleOffsetArray[n] = state.m_CycleOffset + leaf.m_CycleOffset;
            for (std::uint32_t k = searchFrom; k < info.m_IDArray.size(); ++k)
                if (info.m_IDArray[k] == leaf.m_ID)
                {
                    layer.m_OutputIndexArray[n] = k + info.m_IndexOffset;
                    layer.m_OutputCount = n + 1;
                    searchFrom = k + 1;
                    break;
                }
        }

        // A motion set's share of the length shrinks with the timing weight of each later set that
        // has a blend tree. Lengths 2 and 4 with timing weights 1 and 0.25 give 1 * 2 * 0.75 +
        // 0.25 * 4 = 2.5.
        float above = 1.0f;
        for (std::uint32_t j = i + 1; j < sets; ++j)
            if (state.m_BlendTreeConstantIndexArray[j] >= 0)
                above *= 1.0f - input.m_MotionSetTimingWeightArray[j];
        duration += input.m_MotionSetTimingWeightArray[i] * treeOutput.m_Duration * above;
    }
    return duration;
}

// The blend trees come first, because their combined length is what turns the delta time into
// normalised time. The new time goes to the output and replaces m_PreviousTime in the memory, so a
// caller that still needs the old one must save it before the call.
void EvaluateState(const ValueArrayConstant& valuesConstant, const StateConstant& state,
                   const StateMachineInput& input, StateMachineMemory& machineMemory, StateOutput& output,
                   StateMemory& memory, StateWorkspace& workspace)
{
    ClearLeaves(output, state.m_BlendTreeConstantIndexArray.size());
    output.m_IKOnFeet = state.m_IKOnFeet;
    // Only the size of the speed changes the length; its sign goes into the leaves' reverse flags.
    const float speed = std::fabs(state.m_Speed);
    const float blended = EvaluateStateBlendTrees(state, output, memory, workspace, valuesConstant, input, 1.0f);
    // A motion of 2 seconds at speed -2 lasts 1 second, so a delta time of 0.1 advances it by 0.1.
    // Where the length is 0, the time advances by the plain delta time, as if the state lasted one
    // second.
    const float duration = speed != 0.0f ? blended / speed : 0.0f;
    const float step = duration != 0.0f ? input.m_DeltaTime / duration : input.m_DeltaTime;
    GotoStateInfo* start = input.m_GotoStateInfo;
    // State id 0 asks for the state being evaluated to start at the given time; any other id is
    // left to EvaluateStateMachine. Clearing the flag lets just one state take the request.
    if (machineMemory.m_ActiveGotoState && start != nullptr && start->m_StateID == 0)
    {
        // The offset is an amount of time and not a fraction, so it is converted with this state's
        // own length: 0.1 seconds in a 2 second state adds 0.05.
        const float overshoot = duration != 0.0f ? start->m_DenormalizedTimeOffset / duration : 0.0f;
        output.m_StateNormalizedTime = start->m_NormalizedTime + overshoot;
        // The previous time is put one step before the start, below zero for a start at 0, so that
        // an exit time right at the start counts as crossed.
        output.m_StatePreviousNormalizedTime = start->m_NormalizedTime - step;
        machineMemory.m_ActiveGotoState = false;
        start->m_DenormalizedTimeOffset = 0.0f;
    }
    else
    {
        output.m_StateNormalizedTime = memory.m_PreviousTime + step;
        output.m_StatePreviousNormalizedTime = memory.m_PreviousTime;
    }
    // Stored without wrapping, so it grows past 1 as the state loops; exit times above 1 depend on
    // that.
    memory.m_PreviousTime = output.m_StateNormalizedTime;
    memory.m_Duration = duration;
}

// On return m_Left holds the current state and m_Right the destination of a running transition,
// with m_BlendFactor going from 0 (left) to 1 (right). Output, memory and workspace must all have
// been created from this constant, because they are indexed by its states and motion sets.
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    const std::uint32_t sets = constant.m_MotionSetCount;
    output.m_BlendFactor = 0.0f;
    ClearLeaves(output.m_Left, sets);
    ClearLeaves(output.m_Right, sets);
    float* weights = memory.m_MotionSetAutoWeightArray.data();
    // With nothing to evaluate the output stays empty, and of the memory only the weights are
    // changed.
    if (constant.m_StateConstantArray.size() == 0 || workspace.m_ValuesConstant == nullptr)
    {
        std::fill_n(weights, sets, 0.0f);
        return;
    }
    const ValueArrayConstant& values = *workspace.m_ValuesConstant;

    // 1. The current state.
    const std::uint32_t current = memory.m_CurrentStateIndex;
    const StateConstant& currentState = StateAt(constant, current);
    StateMemory& currentMemory = StateMemoryAt(memory, current);
    const float currentPreviousTime = currentMemory.m_PreviousTime;
    EvaluateState(values, currentState, input, memory, output.m_Left, currentMemory,
                  *workspace.m_StateWorkspaceArray[current]);
    // Taken before the search below can replace the running transition; the interruption limits
    // and the later `continuing` test need the situation from before this update.
    const bool wasInTransition = memory.m_InTransition;
    const std::uint32_t runningId = memory.m_TransitionId;
    const TransitionConstant* running =
        wasInTransition ? GetTransitionConstant(constant, currentState, memory.m_TransitionId) : nullptr;
    // These weights are final when no transition runs. Otherwise step 3 corrects the sets that
    // only one of the two states plays.
    for (std::uint32_t i = 0; i < sets; ++i)
        weights[i] = HasLeaves(output.m_Left, i) ? 1.0f : 0.0f;

    // 2. A script's go-to, or a transition search.
    bool startedNow = false;
    GotoStateInfo* start = input.m_GotoStateInfo;
    std::int32_t gotoState = -1;
    // An active request with id 0 was already used up by EvaluateState above. An id that matches
    // no state leaves the request active, and the update goes on as if there were none.
    if (memory.m_ActiveGotoState && start != nullptr && start->m_StateID != 0)
        gotoState = FindStateIndex(constant, start->m_StateID);
    if (gotoState >= 0)
    {
        // With the flag cleared, EvaluateState takes its plain branch for the destination and adds
        // one step to the m_PreviousTime set below.
        memory.m_ActiveGotoState = false;
        memory.m_InTransition = true;
        memory.m_NextStateIndex = std::uint32_t(gotoState);
        memory.m_TransitionId = kGotoTransitionId;
        memory.m_TransitionDuration = start->m_TransitionDuration;
        memory.m_TransitionOffset = start->m_NormalizedTime;
        memory.m_TransitionTime = start->m_TransitionTime;
        StateMemoryAt(memory, std::uint32_t(gotoState)).m_PreviousTime = start->m_NormalizedTime + start->m_TransitionTime;
        memory.m_InInterruptedTransition = wasInTransition;
        startedNow = true;
    }
    else if (!(wasInTransition && (runningId == kGotoTransitionId || (running != nullptr && running->m_Atomic))))
    {
        // Reached when no go-to was taken and the running transition, if there is one, may be
        // interrupted. A go-to or an atomic transition keeps running until it completes or another
        // go-to replaces it.
        const TransitionContext context = ContextOf(workspace, input, currentMemory, currentPreviousTime, output.m_Left);
        std::uint32_t anyLimit = constant.m_AnyStateTransitionConstantArray.size();
        std::uint32_t ownLimit = currentState.m_TransitionConstantArray.size();
        // Only transitions tested earlier than the running one may interrupt it. While any-state
        // transition 2 runs, any-state 0 and 1 are tested; while the state's own transition 2
        // runs, all any-state transitions and own 0 and 1 are.
        if (wasInTransition)
        {
            if (runningId >= kAnyStateTransitionBase)
            {
                anyLimit = runningId - kAnyStateTransitionBase;
                ownLimit = 0;
            }
            else
                ownLimit = runningId;
        }
        TransitionResult result;
        // Any-state transitions are tested before the state's own, so when one of each would fire,
        // the any-state one is taken.
        std::int32_t fired = FirstFiring(constant.m_AnyStateTransitionConstantArray, anyLimit, context, result);
        std::uint32_t firedId = fired >= 0 ? kAnyStateTransitionBase + std::uint32_t(fired) : 0;
        const TransitionConstant* firing = fired >= 0 ? constant.m_AnyStateTransitionConstantArray[std::uint32_t(fired)].Get() : nullptr;
        if (fired < 0)
        {
            fired = FirstFiring(currentState.m_TransitionConstantArray, ownLimit, context, result);
            // A search without a result wraps -1 to a large value here; firedId is read only when
            // `firing` is set.
            firedId = std::uint32_t(fired);
            firing = fired >= 0 ? currentState.m_TransitionConstantArray[std::uint32_t(fired)].Get() : nullptr;
        }
        if (firing != nullptr)
        {
            memory.m_InTransition = true;
            memory.m_NextStateIndex = firing->m_DestinationState;
            memory.m_TransitionId = firedId;
            memory.m_TransitionDuration = result.duration;
            memory.m_TransitionOffset = result.offset;
            memory.m_TransitionTime = result.startProgress;
            // An interruption keeps the current state as the source and replaces the destination
            // and the progress, so the former destination drops out of the output at once.
            memory.m_InInterruptedTransition = wasInTransition;
            // Makes the destination start at the transition's offset when it is evaluated further
            // down in this update. The exit overshoot is passed on as time, because the two states
            // can differ in length: 0.05 of a 2 second state is 0.1 seconds. The caller's go-to
            // record is overwritten, including a request still waiting in it.
            memory.m_ActiveGotoState = true;
            if (start != nullptr)
                *start = GotoStateInfo{0, result.offset, 0.0f, 0.0f, result.exitOvershoot * currentMemory.m_Duration};
            startedNow = true;
        }
    }
    if (!memory.m_InTransition)
        return;

    // 3. The running transition and its destination.
    const bool continuing = wasInTransition && !startedNow;
    // A transition started in this update already has its first progress, so only one from an
    // earlier update advances here.
    if (continuing)
    {
        // Dividing by a zero duration is avoided by adding a full 1, which completes the
        // transition in this update.
        if (memory.m_TransitionDuration == 0.0f)
            memory.m_TransitionTime += 1.0f;
        else
        {
            // The duration is a fraction of the current state's length: 0.25 of a 2 second state
            // is 0.5 seconds, so a delta time of 0.1 adds 0.2. The length has to be read before
            // the destination is evaluated, because a transition back to the same state shares
            // this memory.
            const float seconds = currentMemory.m_Duration != 0.0f ? currentMemory.m_Duration : 1.0f;
            memory.m_TransitionTime += input.m_DeltaTime / (memory.m_TransitionDuration * seconds);
        }
    }
    // The progress itself may run past 1, which the completion test below allows for; only the
    // blend factor is clamped.
    output.m_BlendFactor = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);
    const std::uint32_t next = memory.m_NextStateIndex;
    // Also done in the update that completes the transition, so that the new current state has its
    // leaves ready for the swap.
    EvaluateState(values, StateAt(constant, next), input, memory, output.m_Right, StateMemoryAt(memory, next),
                  *workspace.m_StateWorkspaceArray[next]);
    // A set that both states play keeps the weight 1 from above. One that only the destination
    // plays fades in, and one that only the current state plays fades out: at blend factor 0.3
    // they get 0.3 and 0.7.
    for (std::uint32_t i = 0; i < sets; ++i)
    {
        const bool inCurrent = HasLeaves(output.m_Left, i), inNext = HasLeaves(output.m_Right, i);
        if (inNext && !inCurrent)
            weights[i] = output.m_BlendFactor;
        else if (inCurrent && !inNext)
            weights[i] = 1.0f - output.m_BlendFactor;
    }

    // 4. Completion.
    if (memory.m_TransitionTime >= 1.0f)
    {
        // Own transition ids are looked up in the source state, so this must use the old
        // `currentState`. A finished go-to has no constant and resets no triggers.
        if (continuing)
            if (const TransitionConstant* completed = GetTransitionConstant(constant, currentState, memory.m_TransitionId))
                ResetTriggers(*completed, workspace, input);
        memory.m_InTransition = false;
        memory.m_InInterruptedTransition = false;
        memory.m_TransitionId = 0;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionDuration = 0.0f;
        memory.m_TransitionOffset = 0.0f;
        memory.m_CurrentStateIndex = next;
        // The destination is now the current state, so its leaves move to the left side and the
        // right side is emptied. The weights from above still fit: the blend factor was 1, so a
        // set that only the old state played already has weight 0.
        std::swap(output.m_Left, output.m_Right);
        ClearLeaves(output.m_Right, sets);
        output.m_BlendFactor = 0.0f;
    }
}

// Tests state indices, references and counts that creation and evaluation use unchecked, and stops
// at the first fault with its text in `error`. A machine without states passes only when it has no
// any-state transitions, because every destination would be out of range.
bool ValidateStateMachineConstant(const StateMachineConstant& constant, std::string& error)
{
    const std::uint32_t states = constant.m_StateConstantArray.size();
    if (states != 0 && constant.m_DefaultState >= states)
        return FailMachine(error, "its default state %lld is not one of its %lld states", constant.m_DefaultState, states);
    // Used for the any-state list and for each state's own list. A transition is tested for null
    // before its destination and conditions are read.
    auto checkTransitions = [&](const OffsetArray<OffsetPtr<TransitionConstant>>& transitions) {
        for (std::uint32_t t = 0; t < transitions.size(); ++t)
        {
            if (transitions[t].IsNull())
                return FailMachine(error, "transition %lld is missing", t);
            const TransitionConstant& transition = *transitions[t].Get();
            if (transition.m_DestinationState >= states)
                return FailMachine(error, "a transition leads to state %lld of %lld", transition.m_DestinationState, states);
            for (std::uint32_t c = 0; c < transition.m_ConditionConstantArray.size(); ++c)
                if (transition.m_ConditionConstantArray[c].IsNull())
                    return FailMachine(error, "condition %lld of a transition is missing", c);
        }
        return true;
    };
    if (!checkTransitions(constant.m_AnyStateTransitionConstantArray))
        return false;
    for (std::uint32_t s = 0; s < states; ++s)
    {
        // This test must come before StateAt, which dereferences the entry.
        if (constant.m_StateConstantArray[s].IsNull())
            return FailMachine(error, "state %lld is missing", s);
        const StateConstant& state = StateAt(constant, s);
        if (!checkTransitions(state.m_TransitionConstantArray))
            return false;
        // The output layers are allocated by the machine's motion set count, while EvaluateState
        // clears them by the state's own. A state with more sets than the machine would index past
        // the layers.
        if (state.m_BlendTreeConstantIndexArray.size() != constant.m_MotionSetCount ||
            state.m_LeafInfoArray.size() != constant.m_MotionSetCount)
            return FailMachine(error, "state %lld does not have one motion for each of the %lld motion sets", s,
                        constant.m_MotionSetCount);
        for (std::uint32_t i = 0; i < constant.m_MotionSetCount; ++i)
        {
            const std::int32_t index = state.m_BlendTreeConstantIndexArray[i];
            // -1 is the one negative index allowed and means no motion. The sign is tested before
            // the cast, because a negative value would become a huge unsigned one.
            if (index < -1 || (index >= 0 && std::uint32_t(index) >= state.m_BlendTreeConstantArray.size()))
                return FailMachine(error, "state %lld names blend tree %lld", s, index);
            if (index >= 0 && state.m_BlendTreeConstantArray[std::uint32_t(index)].IsNull())
                return FailMachine(error, "state %lld is missing blend tree %lld", s, index);
            std::string treeError;
            if (index >= 0 &&
                !animation::ValidateBlendTreeConstant(*state.m_BlendTreeConstantArray[std::uint32_t(index)].Get(), treeError))
            {
                // The prefix is written first and the tree's message appended afterwards, so the
                // latter is not cut by FailMachine's fixed buffer.
                FailMachine(error, "state %lld's blend tree %lld: ", s, index);
                error += treeError;
                return false;
            }
        }
    }
    return true;
}
} // namespace kinetra::statemachine
