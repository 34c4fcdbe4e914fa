/*
 * Builds and takes apart the blocks a controller plays with: its constant, the animation set of
 * clips per layer, the state kept between evaluations and the scratch workspace. The constant
 * comes first, then the set, whose clip counts and slot count size the clip memory and the
 * workspace. Each larger builder tracks success in a `built` flag and hands a partial result to
 * its own destroy function. That works because pointers are stored before they are tested, and
 * counts that guard arrays are raised once those arrays exist. InitializeBlendTreeDurations then
 * links the set's clips to the blend trees' memory.
 */
#include "Runtime/Animator/kinetra/ControllerConstant.h"

#include "Runtime/Animator/kinetra/BlendTree.h"
#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"

#include <algorithm>

namespace kinetra::controller
{
using animation::ValueArrayConstant;
using statemachine::StateConstant;
using statemachine::StateMachineConstant;

namespace
{
// `count` value-initialised elements (null pointers, zero numbers); null for a count of 0.
template <typename T>
T* ClearedArray(memory::Allocator& allocator, std::uint32_t count, std::uint32_t alignment = alignof(T))
{
    // The alignment is at least 4, even for bool arrays, whose own alignment is smaller.
    T* elements = memory::ConstructArray<T>(allocator, count, std::max<std::uint32_t>(alignment, 4));
    if (elements != nullptr)
        std::fill_n(elements, count, T{});
    return elements;
}

// A count of 0 needs no block; any other count needs one.
template <typename T>
bool Got(const T* elements, std::uint32_t count)
{
    return count == 0 || elements != nullptr;
}

// Gives null for an index at or past the machine count, so a layer without a state machine is
// skipped by callers instead of reading outside the array.
const StateMachineConstant* StateMachineOfLayer(const ControllerConstant& constant, const LayerConstant& layer)
{
    if (layer.m_StateMachineIndex >= constant.m_StateMachineCount)
        return nullptr;
    return constant.m_StateMachineArray.Get()[layer.m_StateMachineIndex].Get();
}

// Follows both references unchecked: `index` must be below the layer count and the layer must be
// present.
const LayerConstant& Layer(const ControllerConstant& constant, std::uint32_t index)
{
    return *constant.m_LayerArray.Get()[index].Get();
}

// A state need not have leaves for every motion set; null tells the caller to pass over it.
const statemachine::LeafInfoConstant* LeafInfo(const StateConstant& state, std::uint32_t motionSet)
{
    return motionSet < state.m_LeafInfoArray.size() ? &state.m_LeafInfoArray[motionSet] : nullptr;
}

// What must be allocated for an avatar besides its value arrays: `motion` calls for a motion
// output, `human` for a human pose.
struct AvatarKind
{
    bool human;
    bool motion;
};

AvatarKind KindOf(const avatar::AvatarConstant& avatar)
{
    const bool human = avatar.IsHuman();
    // A human avatar gets motion as well, whether or not it has root motion, so `human` without
    // `motion` does not occur.
    return {human, human || avatar.HasRootMotion()};
}

// The value array of `values` into `slot`; false when it could not be had.
bool NewValues(animation::ValueArray*& slot, const ValueArrayConstant& values, memory::Allocator& allocator)
{
    // The slot is written even on failure, so a later destroy sees null there and not a stale
    // pointer.
    slot = animation::CreateValueArray(values, allocator);
    return slot != nullptr;
}

bool NewMask(animation::ValueArrayMask*& slot, const ValueArrayConstant& values, memory::Allocator& allocator)
{
    slot = animation::CreateValueArrayMask(values, allocator);
    return slot != nullptr;
}

template <typename T>
bool NewRecord(T*& slot, memory::Allocator& allocator)
{
    // Used for motion outputs and human poses, which are given vector alignment.
    slot = memory::Construct<T>(allocator, memory::kVectorAlignment);
    return slot != nullptr;
}
} // namespace

// Links existing layers, state machines and value records into a new constant. They are
// referenced, not copied, so they must live at least as long as the constant.
ControllerConstant* CreateControllerConstant(std::uint32_t layerCount, LayerConstant* const* layers,
                                             std::uint32_t stateMachineCount,
                                             StateMachineConstant* const* stateMachines, ValueArrayConstant* values,
                                             animation::ValueArray* defaultValues, memory::Allocator& allocator)
{
    ControllerConstant* constant = memory::Construct<ControllerConstant>(allocator, memory::kDefaultAlignment);
    if (constant == nullptr)
        return nullptr;
    auto* layerArray = memory::ConstructArray<OffsetPtr<LayerConstant>>(allocator, layerCount, alignof(OffsetPtr<int>));
    auto* machineArray =
        memory::ConstructArray<OffsetPtr<StateMachineConstant>>(allocator, stateMachineCount, alignof(OffsetPtr<int>));
    // Both arrays are attached before they are tested; if only one could be had, the destroy
    // function still finds and frees it.
    constant->m_LayerArray.Set(layerArray);
    constant->m_StateMachineArray.Set(machineArray);
    if (!Got(layerArray, layerCount) || !Got(machineArray, stateMachineCount))
    {
        DestroyControllerConstant(constant, allocator);
        return nullptr;
    }
    constant->m_LayerCount = layerCount;
    constant->m_StateMachineCount = stateMachineCount;
    // The references are self-relative, so each is set in its final place in the array and not
    // copied in from elsewhere.
    for (std::uint32_t i = 0; i < layerCount; ++i)
        layerArray[i].Set(layers[i]);
    for (std::uint32_t i = 0; i < stateMachineCount; ++i)
        machineArray[i].Set(stateMachines[i]);
    constant->m_Values.Set(values);
    constant->m_DefaultValues.Set(defaultValues);
    return constant;
}

// Frees the two reference arrays and the record itself. The layers, state machines, parameter
// values and defaults remain with whoever made them.
void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    if (!constant->m_LayerArray.IsNull())
        allocator.Deallocate(constant->m_LayerArray.Get());
    if (!constant->m_StateMachineArray.IsNull())
        allocator.Deallocate(constant->m_StateMachineArray.Get());
    allocator.Deallocate(constant);
}

LayerConstant* CreateLayerConstant(std::uint32_t stateMachineIndex, std::uint32_t motionSetIndex,
                                   memory::Allocator& allocator)
{
    LayerConstant* layer = memory::Construct<LayerConstant>(allocator, memory::kDefaultAlignment);
    if (layer == nullptr)
        return nullptr;
    layer->m_StateMachineIndex = stateMachineIndex;
    layer->m_StateMachineMotionSetIndex = motionSetIndex;
    return layer;
}

void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& allocator)
{
    allocator.Deallocate(layer);
}

// Sizes the set from the controller's states. Clip entries and layer masks stay at their defaults
// here, so the clips have to be filled in before anything plays. Layers and states are followed
// unchecked and must be present.
AnimationSet* CreateAnimationSet(const ControllerConstant& constant, memory::Allocator& allocator)
{
    AnimationSet* set = memory::Construct<AnimationSet>(allocator, memory::kDefaultAlignment);
    if (set == nullptr)
        return nullptr;
    const std::uint32_t layers = constant.m_LayerCount;
    // Set ahead of the arrays, which is why DestroyAnimationSet tests an array before it reads a
    // layer's entry.
    set->m_LayerCount = layers;
    set->m_ClipCounts = ClearedArray<std::uint32_t>(allocator, layers);
    set->m_ClipConstants = ClearedArray<AnimationSetClip*>(allocator, layers);
    set->m_LayerMasks = ClearedArray<animation::ValueArrayMask*>(allocator, layers);
    set->m_LayerMaskAllOn = ClearedArray<bool>(allocator, layers);
    set->m_ParameterCount = constant.m_Values.IsNull() ? 0 : constant.m_Values.Get()->m_ValueArray.size();
    set->m_ParameterValueMap = ClearedArray<std::int32_t>(allocator, set->m_ParameterCount);
    // All arrays are requested first and judged together; a missing one leaves the others to the
    // cleanup below.
    bool built = Got(set->m_ClipCounts, layers) && Got(set->m_ClipConstants, layers) &&
                 Got(set->m_LayerMasks, layers) && Got(set->m_LayerMaskAllOn, layers) &&
                 Got(set->m_ParameterValueMap, set->m_ParameterCount);
    // Index 0 is a possible entry, so an unmapped parameter is marked with -1 in place of the
    // cleared zero.
    if (built)
        std::fill_n(set->m_ParameterValueMap, set->m_ParameterCount, -1);
    std::uint32_t mostBlended = 0;
    for (std::uint32_t i = 0; built && i < layers; ++i)
    {
        const LayerConstant& layer = Layer(constant, i);
        const StateMachineConstant* machine = StateMachineOfLayer(constant, layer);
        // The layer needs one entry per leaf of every state in its motion set: states with 1, 3
        // and 2 leaves make 6.
        std::uint32_t clips = 0;
        for (std::uint32_t s = 0; machine != nullptr && s < machine->m_StateConstantArray.size(); ++s)
        {
            const StateConstant& state = *machine->m_StateConstantArray[s].Get();
            if (const statemachine::LeafInfoConstant* leaves = LeafInfo(state, layer.m_StateMachineMotionSetIndex))
                clips += leaves->m_IDArray.size();
            // The maximum runs over every tree of every state on all layers, not just the layer's
            // own motion set, because one slot count serves them all.
            for (const OffsetPtr<animation::BlendTreeConstant>& tree : state.m_BlendTreeConstantArray)
                mostBlended = std::max(mostBlended, animation::GetBlendTreeMaxBlendCount(*tree.Get()));
        }
        set->m_ClipConstants[i] = memory::ConstructArray<AnimationSetClip>(allocator, clips, memory::kDefaultAlignment);
        built = Got(set->m_ClipConstants[i], clips);
        // A failed array leaves the count at 0, so the count never promises entries that do not
        // exist.
        set->m_ClipCounts[i] = built ? clips : 0;
    }
    // A transition evaluates the current and the next state: never fewer than two slots.
    set->m_ClipSlotCount = 2 * mostBlended > 2 ? 2 * mostBlended : 2;
    // With at most 3 clips in a blend the slot count is 6; with none or one it is 2.
    if (!built)
    {
        DestroyAnimationSet(set, allocator);
        return nullptr;
    }
    return set;
}

void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // Each layer's clip array and mask go first, since their pointers are stored in the arrays
    // freed after the loop.
    for (std::uint32_t i = 0; i < set->m_LayerCount; ++i)
    {
        if (set->m_ClipConstants != nullptr)
            allocator.Deallocate(set->m_ClipConstants[i]);
        if (set->m_LayerMasks != nullptr)
            animation::DestroyValueArrayMask(set->m_LayerMasks[i], allocator);
    }
    allocator.Deallocate(set->m_ClipCounts);
    allocator.Deallocate(set->m_ClipConstants);
    allocator.Deallocate(set->m_LayerMasks);
    allocator.Deallocate(set->m_LayerMaskAllOn);
    allocator.Deallocate(set->m_ParameterValueMap);
    animation::DestroyValueArrayConstant(set->m_DynamicFullValuesConstant, allocator);
    allocator.Deallocate(set);
}

// Makes a cursor for every clip in the set, laid out so that [layer][entry] means the same in
// both, plus one output that all clips share. The set's clips must be in place by now, because
// entries without a clip get no cursor.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool exactCurveCount,
                                             memory::Allocator& allocator)
{
    AnimationSetMemory* memory = memory::Construct<AnimationSetMemory>(allocator, memory::kDefaultAlignment);
    if (memory == nullptr)
        return nullptr;
    const std::uint32_t layers = set.m_LayerCount;
    memory->m_LayerCount = layers;
    memory->m_ClipCounts = ClearedArray<std::uint32_t>(allocator, layers);
    memory->m_ClipMemory = ClearedArray<animation::ClipMemory**>(allocator, layers);
    bool built = Got(memory->m_ClipCounts, layers) && Got(memory->m_ClipMemory, layers);
    std::uint32_t mostCurves = 0;
    for (std::uint32_t i = 0; built && i < layers; ++i)
    {
        const std::uint32_t clips = set.m_ClipCounts[i];
        // Cleared to null so that a failure partway through the layer leaves recognizable gaps,
        // not random pointers.
        memory->m_ClipMemory[i] = ClearedArray<animation::ClipMemory*>(allocator, clips);
        built = Got(memory->m_ClipMemory[i], clips);
        // The count follows the array; until then the layer counts no clips.
        if (built)
            memory->m_ClipCounts[i] = clips;
        for (std::uint32_t j = 0; built && j < clips; ++j)
        {
            const AnimationSetClip& entry = set.m_ClipConstants[i][j];
            // The slot stays null and keeps its position, so later entries still line up with the
            // set.
            if (entry.m_Clip == nullptr || entry.m_Clip->m_Clip.IsNull())
                continue;
            // Chooses between the count recorded in the set's entry and the clip's full curve
            // count. It sizes both the cursor and the shared output, so the entry's count must be
            // filled in first when `exactCurveCount` is set.
            const std::uint32_t curves =
                exactCurveCount ? entry.m_TotalUsedOptimizedCurveCount : animation::GetClipCurveCount(*entry.m_Clip);
            // Clips of 12, 40 and 25 curves need an output of 40. Since it is shared, evaluating
            // another clip into it overwrites the previous values.
            mostCurves = std::max(mostCurves, curves);
            memory->m_ClipMemory[i][j] = animation::CreateClipMemory(*entry.m_Clip->m_Clip.Get(),
                                                                     static_cast<std::int32_t>(curves), allocator);
            built = memory->m_ClipMemory[i][j] != nullptr;
        }
    }
    if (built)
    {
        // Allocated after the loop, when the largest curve count is known.
        memory->m_ClipOutput = animation::CreateClipOutput(static_cast<std::int32_t>(mostCurves), allocator);
        built = memory->m_ClipOutput != nullptr;
    }
    if (!built)
    {
        DestroyAnimationSetMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The layer count is set before the arrays exist, so both the outer array and each layer's
    // array are tested before use.
    for (std::uint32_t i = 0; memory->m_ClipMemory != nullptr && i < memory->m_LayerCount; ++i)
    {
        animation::ClipMemory** clips = memory->m_ClipMemory[i];
        for (std::uint32_t j = 0; clips != nullptr && j < memory->m_ClipCounts[i]; ++j)
            animation::DestroyClipMemory(clips[j], allocator);
        allocator.Deallocate(clips);
    }
    allocator.Deallocate(memory->m_ClipMemory);
    allocator.Deallocate(memory->m_ClipCounts);
    animation::DestroyClipOutput(memory->m_ClipOutput, allocator);
    allocator.Deallocate(memory);
}

// Builds the state that lasts between evaluations: a memory per state machine, the parameters, and
// for each layer a weight and the buffers for blending out of an interrupted transition. `values`
// shapes those buffers, while the parameters take their shape from the constant's own value list.
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, const avatar::AvatarConstant& avatar,
                                         const AnimationSet&, const ValueArrayConstant& values,
                                         memory::Allocator& allocator)
{
    ControllerMemory* memory = memory::Construct<ControllerMemory>(allocator, memory::kDefaultAlignment);
    if (memory == nullptr)
        return nullptr;
    const std::uint32_t layers = constant.m_LayerCount;
    const std::uint32_t machines = constant.m_StateMachineCount;
    auto* machineMemories = memory::ConstructArray<OffsetPtr<statemachine::StateMachineMemory>>(
        allocator, machines, alignof(OffsetPtr<int>));
    auto* blending = memory::ConstructArray<BlendingState>(allocator, layers, alignof(BlendingState));
    float* weights = ClearedArray<float>(allocator, layers);
    // Attached before the test below, so the cleanup can reach each array that was obtained.
    memory->m_StateMachineMemory.Set(machineMemories);
    memory->m_InteruptedTransitionsBlendingStateArray.Set(blending);
    memory->m_LayerWeights.Set(weights);
    bool built = Got(machineMemories, machines) && Got(blending, layers) && Got(weights, layers);
    if (built)
    {
        // Counts are set only once their arrays exist, so a failed build is taken apart safely.
        memory->m_StateMachineCount = machines;
        memory->m_LayerCount = layers;
    }
    if (built && !constant.m_Values.IsNull())
    {
        animation::ValueArray* parameters = animation::CreateValueArray(*constant.m_Values.Get(), allocator);
        memory->m_Values.Set(parameters);
        built = parameters != nullptr;
        // Parameters begin at the controller's defaults; without a default array they keep the
        // state CreateValueArray gave them.
        if (built && !constant.m_DefaultValues.IsNull())
            animation::ValueArrayCopy(*constant.m_DefaultValues.Get(), *parameters);
    }
    const AvatarKind kind = KindOf(avatar);
    for (std::uint32_t i = 0; built && i < layers; ++i)
    {
        weights[i] = Layer(constant, i).m_DefaultWeight;
        BlendingState& state = blending[i];
        animation::ValueArray* valuesAtInterruption = animation::CreateValueArray(values, allocator);
        animation::ValueArrayMask* mask = animation::CreateValueArrayMask(values, allocator);
        // Both references are set before either is tested, so if one allocation failed the other
        // is still released.
        state.m_DynamicValuesBlending.Set(valuesAtInterruption);
        state.m_DynamicValuesBlendingMask.Set(mask);
        built = valuesAtInterruption != nullptr && mask != nullptr;
        if (built && kind.motion)
        {
            // NewRecord needs a plain pointer to write to, so the record is made in a local and
            // then attached through the reference. The attachment happens on failure too, which
            // leaves a null.
            animation::MotionOutput* motion = nullptr;
            built = NewRecord(motion, allocator);
            state.m_MotionBlending.Set(motion);
        }
        if (built && kind.human)
        {
            human::HumanPose* pose = nullptr;
            built = NewRecord(pose, allocator);
            state.m_HumanPoseBlending.Set(pose);
        }
    }
    // One memory per state machine, not per layer, so layers that play the same machine share its
    // state.
    for (std::uint32_t i = 0; built && i < machines; ++i)
    {
        statemachine::StateMachineMemory* machine =
            statemachine::CreateStateMachineMemory(*constant.m_StateMachineArray.Get()[i].Get(), allocator);
        machineMemories[i].Set(machine);
        built = machine != nullptr;
    }
    if (!built)
    {
        DestroyControllerMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

// Releases what each reference points to before the array holding it, and the record last, since
// all references are reached through it. The two counts are 0 if their arrays were incomplete, so
// neither loop touches a missing array.
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // Turns an unset reference into a plain null pointer, so a partly built memory takes the same
    // path as a complete one.
    const auto target = [](const auto& reference) { return reference.IsNull() ? nullptr : reference.Get(); };
    for (std::uint32_t i = 0; i < memory->m_LayerCount; ++i)
    {
        BlendingState& state = memory->m_InteruptedTransitionsBlendingStateArray.Get()[i];
        animation::DestroyValueArray(target(state.m_DynamicValuesBlending), allocator);
        animation::DestroyValueArrayMask(target(state.m_DynamicValuesBlendingMask), allocator);
        allocator.Deallocate(target(state.m_MotionBlending));
        allocator.Deallocate(target(state.m_HumanPoseBlending));
    }
    for (std::uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
        statemachine::DestroyStateMachineMemory(target(memory->m_StateMachineMemory.Get()[i]), allocator);
    animation::DestroyValueArray(target(memory->m_Values), allocator);
    allocator.Deallocate(target(memory->m_LayerWeights));
    allocator.Deallocate(target(memory->m_InteruptedTransitionsBlendingStateArray));
    allocator.Deallocate(target(memory->m_StateMachineMemory));
    allocator.Deallocate(memory);
}

namespace
{
// Creates `count` slots, each with a value array, a weight and, depending on the avatar, a motion
// output and a human pose. On false the partial slots stay in `slots` for DestroyClipSlots to
// release.
bool CreateClipSlots(ClipSlots& slots, std::uint32_t count, AvatarKind kind, const ValueArrayConstant& values,
                     memory::Allocator& allocator)
{
    slots.m_Values = ClearedArray<animation::ValueArray*>(allocator, count);
    slots.m_Weights = ClearedArray<float>(allocator, count);
    if (kind.motion)
        slots.m_Motions = ClearedArray<animation::MotionOutput*>(allocator, count);
    if (kind.human)
        slots.m_Poses = ClearedArray<human::HumanPose*>(allocator, count);
    // The motion and pose arrays count as missing only if the avatar needs them; otherwise null is
    // their normal state.
    if (!Got(slots.m_Values, count) || !Got(slots.m_Weights, count) ||
        (kind.motion && !Got(slots.m_Motions, count)) || (kind.human && !Got(slots.m_Poses, count)))
        return false;
    // Set before the elements are made: the arrays are cleared, so after a failure the cleanup can
    // walk all slots and find null where nothing was built.
    slots.m_Count = count;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!NewValues(slots.m_Values[i], values, allocator) || (kind.motion && !NewRecord(slots.m_Motions[i], allocator)) ||
            (kind.human && !NewRecord(slots.m_Poses[i], allocator)))
            return false;
    return true;
}

void DestroyClipSlots(ClipSlots& slots, memory::Allocator& allocator)
{
    for (std::uint32_t i = 0; i < slots.m_Count; ++i)
    {
        animation::DestroyValueArray(slots.m_Values[i], allocator);
        // Null here means either an avatar without motion or a failed build. m_Values needs no
        // such test, because the count is above 0 only once that array exists.
        if (slots.m_Motions != nullptr)
            allocator.Deallocate(slots.m_Motions[i]);
        if (slots.m_Poses != nullptr)
            allocator.Deallocate(slots.m_Poses[i]);
    }
    allocator.Deallocate(slots.m_Values);
    allocator.Deallocate(slots.m_Motions);
    allocator.Deallocate(slots.m_Poses);
    allocator.Deallocate(slots.m_Weights);
}
} // namespace

// Allocates the scratch memory for evaluating the controller, sized by the set's clip slot count
// and shaped by `values`. The set must therefore have been built from the same constant.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant,
                                               const avatar::AvatarConstant& avatar, const AnimationSet& set,
                                               const ValueArrayConstant& values, memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = memory::Construct<ControllerWorkspace>(allocator, memory::kDefaultAlignment);
    if (workspace == nullptr)
        return nullptr;
    const std::uint32_t machines = constant.m_StateMachineCount;
    const std::uint32_t slots = set.m_ClipSlotCount;
    workspace->m_StateMachineWorkspace = ClearedArray<statemachine::StateMachineWorkspace*>(allocator, machines);
    workspace->m_StateMachineOutput = ClearedArray<statemachine::StateMachineOutput*>(allocator, machines);
    bool built = Got(workspace->m_StateMachineWorkspace, machines) && Got(workspace->m_StateMachineOutput, machines);
    // Raised only when both arrays exist, because the destroy loop indexes the two of them by this
    // one count.
    if (built)
        workspace->m_StateMachineCount = machines;
    std::uint32_t mostMotionSets = 0;
    for (std::uint32_t i = 0; built && i < machines; ++i)
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray.Get()[i].Get();
        // One timing weight array serves all state machines, so it takes the size of the largest:
        // machines with 1 and 3 motion sets need 3 weights.
        mostMotionSets = std::max(mostMotionSets, machine.m_MotionSetCount);
        workspace->m_StateMachineWorkspace[i] = statemachine::CreateStateMachineWorkspace(machine, slots, allocator);
        workspace->m_StateMachineOutput[i] = statemachine::CreateStateMachineOutput(machine, slots, allocator);
        built = workspace->m_StateMachineWorkspace[i] != nullptr && workspace->m_StateMachineOutput[i] != nullptr;
    }
    const AvatarKind kind = KindOf(avatar);
    if (built)
    {
        workspace->m_MotionSetTimingWeightArray = ClearedArray<float>(allocator, mostMotionSets);
        // Each layer has its own run of clip infos: 3 layers with 4 slots need 12.
        const std::uint32_t infos = set.m_LayerCount * slots;
        workspace->m_ClipInfos = memory::ConstructArray<ClipInfo>(allocator, infos, memory::kDefaultAlignment);
        // The chain stops at the first failure, leaving the later members as the constructor set
        // them. A motion output or pose the avatar does not need counts as success without an
        // allocation.
        built = Got(workspace->m_MotionSetTimingWeightArray, mostMotionSets) && Got(workspace->m_ClipInfos, infos) &&
                CreateClipSlots(workspace->m_ClipSlots, slots, kind, values, allocator) &&
                NewValues(workspace->m_LayerValues, values, allocator) &&
                (!kind.motion || NewRecord(workspace->m_LayerMotion, allocator)) &&
                (!kind.human || NewRecord(workspace->m_LayerPose, allocator)) &&
                NewValues(workspace->m_LoopStartValues, values, allocator) &&
                NewValues(workspace->m_LoopStopValues, values, allocator) &&
                NewMask(workspace->m_ClipMask, values, allocator) && NewMask(workspace->m_LayerMask, values, allocator) &&
                NewMask(workspace->m_UnwrittenMask, values, allocator);
    }
    if (!built)
    {
        DestroyControllerWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (std::uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        statemachine::DestroyStateMachineOutput(workspace->m_StateMachineOutput[i], allocator);
        statemachine::DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[i], allocator);
    }
    // Slots keep their own count, which is 0 if the build stopped before reaching them.
    DestroyClipSlots(workspace->m_ClipSlots, allocator);
    animation::DestroyValueArray(workspace->m_LayerValues, allocator);
    allocator.Deallocate(workspace->m_LayerMotion);
    allocator.Deallocate(workspace->m_LayerPose);
    allocator.Deallocate(workspace->m_ClipInfos);
    allocator.Deallocate(workspace->m_MotionSetTimingWeightArray);
    allocator.Deallocate(workspace->m_StateMachineWorkspace);
    allocator.Deallocate(workspace->m_StateMachineOutput);
    animation::DestroyValueArray(workspace->m_LoopStartValues, allocator);
    animation::DestroyValueArray(workspace->m_LoopStopValues, allocator);
    animation::DestroyValueArrayMask(workspace->m_ClipMask, allocator);
    animation::DestroyValueArrayMask(workspace->m_LayerMask, allocator);
    animation::DestroyValueArrayMask(workspace->m_UnwrittenMask, allocator);
    allocator.Deallocate(workspace);
}

// Writes the length of each leaf's clip into the blend tree memory of its state. Run it after the
// set's clips are filled in, since an entry still without a clip counts as zero length.
void InitializeBlendTreeDurations(const ControllerConstant& constant, const AnimationSet& set,
                                  ControllerMemory& memory)
{
    for (std::uint32_t i = 0; i < constant.m_LayerCount && i < set.m_LayerCount; ++i)
    {
        const LayerConstant& layer = Layer(constant, i);
        const StateMachineConstant* machine = StateMachineOfLayer(constant, layer);
        // Covers layers without a state machine as well as a memory that holds fewer machines than
        // the constant.
        if (machine == nullptr || layer.m_StateMachineIndex >= memory.m_StateMachineCount)
            continue;
        const statemachine::StateMachineMemory& machineMemory =
            *memory.m_StateMachineMemory.Get()[layer.m_StateMachineIndex].Get();
        const std::uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
        for (std::uint32_t s = 0; s < machine->m_StateConstantArray.size(); ++s)
        {
            const StateConstant& state = *machine->m_StateConstantArray[s].Get();
            const statemachine::LeafInfoConstant* leaves = LeafInfo(state, motionSet);
            // Without leaves in this motion set there is no duration to write, and a state without
            // memory has nowhere to keep one.
            if (leaves == nullptr || s >= machineMemory.m_StateMemoryArray.size())
                continue;
            animation::BlendTreeMemory* tree =
                statemachine::GetBlendTreeMemory(state, *machineMemory.m_StateMemoryArray[s].Get(), motionSet);
            if (tree == nullptr)
                continue;
            // Bounded by both arrays, so a tree with fewer durations than the state has leaves is
            // not written past its end.
            for (std::uint32_t k = 0; k < leaves->m_IDArray.size() && k < tree->m_NodeDurationArray.size(); ++k)
            {
                // The leaves of a state take consecutive entries in the layer's clip list: with an
                // offset of 4, leaf 2 is entry 6.
                const std::uint32_t entry = leaves->m_IndexOffset + k;
                const AnimationSetClip* clip =
                    entry < set.m_ClipCounts[i] ? &set.m_ClipConstants[i][entry] : nullptr;
                // A clip from 0.5 s to 2 s lasts 1.5. An entry past the layer's list or without a
                // clip gives 0.
                tree->m_NodeDurationArray[k] =
                    clip == nullptr || clip->m_Clip == nullptr ? 0.0f : clip->m_Clip->m_StopTime - clip->m_Clip->m_StartTime;
            }
        }
    }
}

// Checks the references and indices that the builders above follow blindly, stopping at the first
// fault. State machines come first because the layer checks read their motion set counts.
bool ValidateControllerConstant(const ControllerConstant& constant, std::string& error)
{
    for (std::uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
    {
        const OffsetPtr<StateMachineConstant>& machine = constant.m_StateMachineArray.Get()[i];
        std::string fault;
        // The null test comes first, so a missing machine is reported as such without being
        // dereferenced.
        if (machine.IsNull() || !statemachine::ValidateStateMachineConstant(*machine.Get(), fault))
        {
            error = "state machine " + std::to_string(i) + (machine.IsNull() ? " is missing" : ": " + fault);
            return false;
        }
    }
    for (std::uint32_t i = 0; i < constant.m_LayerCount; ++i)
    {
        const OffsetPtr<LayerConstant>& reference = constant.m_LayerArray.Get()[i];
        if (reference.IsNull())
        {
            error = "layer " + std::to_string(i) + " is missing";
            return false;
        }
        const LayerConstant& layer = *reference.Get();
        // kNoStateMachine is the one index allowed outside the array; such a layer plays nothing
        // and skips the motion set check below.
        if (layer.m_StateMachineIndex != kNoStateMachine && layer.m_StateMachineIndex >= constant.m_StateMachineCount)
        {
            error = "layer " + std::to_string(i) + " plays state machine " + std::to_string(layer.m_StateMachineIndex) +
                    " of " + std::to_string(constant.m_StateMachineCount);
            return false;
        }
        const StateMachineConstant* machine = StateMachineOfLayer(constant, layer);
        if (machine != nullptr && layer.m_StateMachineMotionSetIndex >= machine->m_MotionSetCount)
        {
            error = "layer " + std::to_string(i) + " plays motion set " +
                    std::to_string(layer.m_StateMachineMotionSetIndex) + " of " +
                    std::to_string(machine->m_MotionSetCount);
            return false;
        }
        // A mask that counts elements must also have them; an absent mask, or one with a count of
        // 0, is accepted.
        if (!layer.m_SkeletonMask.IsNull() && layer.m_SkeletonMask.Get()->m_Count != 0 &&
            layer.m_SkeletonMask.Get()->m_Data.IsNull())
        {
            error = "layer " + std::to_string(i) + "'s skeleton mask has no elements";
            return false;
        }
    }
    // Indices are checked against the default values, so without either record there is nothing to
    // compare.
    if (constant.m_Values.IsNull() || constant.m_DefaultValues.IsNull())
        return true;
    const animation::ValueArray& defaults = *constant.m_DefaultValues.Get();
    const ValueArrayConstant& values = *constant.m_Values.Get();
    for (std::uint32_t i = 0; i < values.m_ValueArray.size(); ++i)
    {
        const animation::ValueConstant& value = values.m_ValueArray[i];
        std::uint32_t count = 0;
        switch (value.m_Type)
        {
        case animation::kBoolType:
        // Bools and triggers share the bool values, so both are held to the same count.
        case animation::kTriggerType: count = defaults.m_BoolCount; break;
        case animation::kIntType: count = defaults.m_IntCount; break;
        case animation::kFloatType: count = defaults.m_FloatCount; break;
        case animation::kPositionType: count = defaults.m_PositionCount; break;
        case animation::kQuaternionType: count = defaults.m_QuaternionCount; break;
        case animation::kScaleType: count = defaults.m_ScaleCount; break;
        // Goes on to the next parameter: a type not listed here has no count to check against.
        default: continue;
        }
        // The index counts within its type, so with 2 default floats a float parameter may use 0
        // or 1, and 2 is reported.
        if (value.m_Index >= count)
        {
            error = "parameter " + std::to_string(i) + " has the index " + std::to_string(value.m_Index) +
                    " among the " + std::to_string(count) + " default values of its type";
            return false;
        }
    }
    return true;
}
} // namespace kinetra::controller
