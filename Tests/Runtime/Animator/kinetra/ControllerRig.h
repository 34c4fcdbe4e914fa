/*
 * Turns short descriptions of machines, layers and clips into a controller with its runtime
 * records, advances it with Step and lets a test read back values, machine outputs and parameters.
 * The constructor builds in dependency order: value layouts, machines, layers, controller,
 * animation set, then the avatar records made from those. Step evaluates the state machines before
 * the layers on the same memory and workspace, so state carries over from one Step to the next.
 * Values are addressed by their index in `values`, which Output, Default and the layer masks
 * share.
 */
#pragma once

#include "Runtime/Animator/kinetra/ClipEvaluation.h"
#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"
#include "Runtime/Animator/kinetra/ControllerEvaluation.h"

#include "Tests/Runtime/Animator/kinetra/TestAllocator.h"
#include "Tests/Runtime/Animator/kinetra/TransitionFixture.h"

#include <cstring>
#include <vector>

// A generic controller of two layers over dense clips, with an animator's runtime records made
// as the animator binds them, stepped frame by frame through both evaluation steps. Every block
// comes from one test allocator, which gives them all back.
namespace controller_rig
{
using namespace kinetra;

// Added to an index to form an ID, so parameter 2 has ID 1002. State IDs count from the bases by
// state alone, so state 0 of two machines has the same path and name ID.
constexpr std::uint32_t kParameterBase = 1000, kPathBase = 2000, kNameBase = 3000;
// The animated values: P0 Q0 S0 of the root, P1 Q1 of "Hips/Spine", P2 Q2 S1 of its child, F0, F1.
constexpr std::uint32_t kValueCount = 10;
// The curves of a frame lie grouped by type: 3 positions of 3 curves, 3 rotations of 4, 2 scales
// of 3 and one float make 9 + 12 + 6 + 1 = 28.
constexpr std::uint32_t kCurveCount = 28;
// An index in value order, which groups by type: positions 0 to 2, rotations 3 to 5, scales 6 and
// 7, floats 8 and 9.
constexpr std::uint32_t kFloat0 = 8; // F0, which drives parameter p0
// The maps give the first curve of a value by its index within its type; the value's other lanes
// follow directly. Rotation 1 starts at curve 13 and so covers 13 to 16.
inline const std::int16_t kPositionMap[] = {0, 3, 6};
inline const std::int16_t kRotationMap[] = {9, 13, 17};
inline const std::int16_t kScaleMap[] = {21, 24};
inline const std::int16_t kFloatMap[] = {27, -1}; // F1 has a curve in no clip

using transition_fixture::ConditionDescription;
using transition_fixture::TransitionDescription;

struct StateDescription
{
    float speed = 1.0f;
    std::vector<TransitionDescription> transitions;
};

struct MachineDescription
{
    // The order counts: a state's index selects its clip in LayerDescription::clips and enters its
    // IDs.
    std::vector<StateDescription> states;
    std::vector<TransitionDescription> anyState;
    std::uint32_t defaultState = 0;
};

// One dense clip of kCurveCount curves, played by state `state` of a layer.
struct ClipDescription
{
    // With 2 frames at rate 1 a clip lasts one second, as the last frame sits at (frames - 1) /
    // rate.
    std::uint32_t frames = 2;
    float rate = 1.0f;
    bool loopTime = false, loopBlend = false;
    // Needs frames * kCurveCount floats, 56 for two frames; Clip reads the first and the last
    // frame without checking the size.
    std::vector<float> samples; // frame after frame
    // Also plays a humanoid: body muscle 0 reads curve 27 and the translation of goal g curves 3g
    // to 3g + 2.
    bool humanoid = false;
    bool loopBlendPositionY = false;
};

struct LayerDescription
{
    std::uint32_t machine = 0;
    // Selects which of the machine's blend trees the layer plays. Layers that name the same
    // machine with different sets share its states but play their own clips.
    std::uint32_t motionSet = 0;
    bool additive = false;
    float weight = 1.0f;
    bool syncedTiming = false;
    // The listed values are the ones left on, by index in value order: {0, 8} lets only P0 and F0
    // through.
    std::vector<std::uint32_t> maskedValues; // empty: every value
    // Entries beyond the clip count that the animation set has for the layer are ignored.
    std::vector<ClipDescription> clips;      // one per state of its machine; frames 0: no clip
    controller::HumanPoseMask bodyMask{0xFFFFFFFFu, 0xFFFFFFFFu};
};

struct ControllerRig
{
    // Declared first, so it is destroyed after the other members, whose pointers lead into its
    // blocks.
    TestAllocator allocator;
    animation::ValueArrayConstant* parameters = nullptr;
    animation::ValueArray* parameterDefaults = nullptr;
    animation::ValueArrayConstant* values = nullptr;
    animation::ValueArray* defaults = nullptr;
    std::vector<statemachine::StateMachineConstant*> machines;
    std::vector<controller::LayerConstant*> layers;
    controller::ControllerConstant* constant = nullptr;
    controller::AnimationSet* set = nullptr;
    avatar::AvatarConstant* avatarConstant = nullptr;
    avatar::AvatarInput* input = nullptr;
    avatar::AvatarMemory* memory = nullptr;
    avatar::AvatarWorkspace* workspace = nullptr;
    avatar::AvatarOutput* output = nullptr;
    controller::ControllerMemory* controllerMemory = nullptr;
    controller::ControllerWorkspace* controllerWorkspace = nullptr;
    controller::AnimationSetMemory* setMemory = nullptr;
    // The binding points at this array instead of holding a copy, so a test can switch a layer's
    // entry after construction. There is room for two layers.
    bool rootMotionLayers[2] = {false, false};
    controller::BindingEvaluationConstant binding;

    template <typename T>
    T* Array(std::uint32_t count)
    {
        return memory::ConstructArray<T>(allocator, count, 16);
    }

    statemachine::TransitionConstant* Transition(const TransitionDescription& d)
    {
        return transition_fixture::BuildTransition(d, kParameterBase, allocator);
    }

    // Every state of machine `m` plays one clip in each of the `motionSets` sets.
    statemachine::StateMachineConstant* Machine(const MachineDescription& d, std::uint32_t m, std::uint32_t motionSets)
    {
        // The set count must cover the highest motion set used with this machine, since a state
        // gets exactly one tree per set.
        std::vector<statemachine::StateConstant*> states;
        for (std::uint32_t s = 0; s < d.states.size(); ++s)
        {
            std::vector<statemachine::TransitionConstant*> transitions;
            for (const TransitionDescription& t : d.states[s].transitions)
                transitions.push_back(Transition(t));
            std::vector<animation::BlendTreeConstant*> trees;
            // The clip ID encodes machine, set and state: state 2 of machine 1 in set 1 gets 1 + 2
            // + 100 + 1000 = 1103. IDs stay distinct while a machine has at most 100 states and 10
            // sets.
            for (std::uint32_t set = 0; set < motionSets; ++set)
                trees.push_back(animation::CreateSingleClipBlendTree(1 + s + 100 * set + 1000 * m, allocator));
            states.push_back(statemachine::CreateStateConstant(
                transitions.data(), std::uint32_t(transitions.size()), trees.data(), motionSets, kNameBase + s,
                kPathBase + s, 0, d.states[s].speed, 0.0f, true, false, false, allocator));
        }
        std::vector<statemachine::TransitionConstant*> any;
        for (const TransitionDescription& t : d.anyState)
            any.push_back(Transition(t));
        return statemachine::CreateStateMachineConstant(states.data(), std::uint32_t(states.size()), d.defaultState,
                                                        any.data(), std::uint32_t(any.size()), motionSets, allocator);
    }

    animation::ClipMuscleConstant* Clip(const ClipDescription& d)
    {
        // Expects at least one frame: with 0 the unsigned `frames - 1` would wrap around, which is
        // why the constructor skips such entries before calling this.
        auto* constant = animation::CreateClipMuscleConstant(allocator, 16);
        auto* clip = memory::Construct<animation::Clip>(allocator, 16);
        clip->m_DenseClip.m_FrameCount = std::int32_t(d.frames);
        clip->m_DenseClip.m_CurveCount = kCurveCount;
        clip->m_DenseClip.m_SampleRate = d.rate;
        clip->m_DenseClip.m_BeginTime = 0.0f;
        // The samples are copied into the rig's allocator, so the description may go away once the
        // rig is built.
        float* samples = Array<float>(std::uint32_t(d.samples.size()));
        std::memcpy(samples, d.samples.data(), d.samples.size() * sizeof(float));
        clip->m_DenseClip.m_SampleArray.m_Size = std::uint32_t(d.samples.size());
        clip->m_DenseClip.m_SampleArray.m_Data.Set(samples);
        // Every curve is bound as a single float; vectors and rotations only come about through
        // the curve maps set on the animation set's entry.
        clip->m_Binding.Set(animation::CreateValueArrayConstantOfType(animation::kFloatType, kCurveCount, allocator));
        constant->m_Clip.Set(clip);
        constant->m_StartTime = 0.0f;
        // 31 frames at rate 30 stop at 30 / 30 = 1 second.
        constant->m_StopTime = float(d.frames - 1) / d.rate;
        constant->m_LoopTime = d.loopTime;
        constant->m_LoopBlend = d.loopBlend;
        constant->m_LoopBlendPositionY = d.loopBlendPositionY;
        // The pair holds a curve's value in the first and the last frame. With two frames, curve 5
        // takes samples[5] and samples[28 + 5].
        auto* deltas = Array<animation::ValueDelta>(kCurveCount);
        for (std::uint32_t c = 0; c < kCurveCount; ++c)
            deltas[c] = {d.samples[c], d.samples[(d.frames - 1) * kCurveCount + c]};
        constant->m_ValueArrayDelta.m_Size = kCurveCount;
        constant->m_ValueArrayDelta.m_Data.Set(deltas);
        // The goals reuse curves 0 to 11, which also feed the three positions and the first lanes
        // of rotation 0, so changing those samples moves both the generic values and the goals.
        // Only the three translation lanes of a goal are set here.
        if (d.humanoid)
        {
            constant->m_IndexArray[animation::kBodyMuscleCurveStart] = 27;
            for (std::int32_t g = 0; g < 4; ++g)
                for (std::int32_t lane = 0; lane < 3; ++lane)
                    constant->m_IndexArray[animation::kGoalCurveStart + animation::kCurvesPerXform * g + lane] =
                        3 * g + lane;
        }
        return constant;
    }

    // `defaultValues`: 4 floats per position, rotation and scale, 1 per float, in value order.
    // `avatar`: the caller's (a human one); null for a generic avatar without root motion.
    ControllerRig(const std::vector<MachineDescription>& machineDescriptions,
                  const std::vector<LayerDescription>& layerDescriptions, const std::vector<float>& defaultValues,
                  avatar::AvatarConstant* avatar = nullptr)
    {
        using namespace animation;
        // The types fix what a test can do with a parameter by index: p0 is a float, p1 an int, p2
        // a bool, p3 and p4 are triggers.
        const std::uint32_t parameterTypes[] = {kFloatType, kIntType, kBoolType, kTriggerType, kTriggerType};
        parameters = CreateValueArrayConstant(parameterTypes, 5, allocator);
        for (std::uint32_t i = 0; i < 5; ++i)
            parameters->m_ValueArray[i].m_ID = kParameterBase + i;
        parameterDefaults = CreateValueArray(*parameters, allocator);
        const std::uint32_t valueTypes[kValueCount] = {kPositionType,   kPositionType,   kPositionType, kQuaternionType,
                                                       kQuaternionType, kQuaternionType, kScaleType,    kScaleType,
                                                       kFloatType,      kFloatType};
        values = CreateValueArrayConstant(valueTypes, kValueCount, allocator);
        defaults = CreateValueArray(*values, allocator);
        // A cursor through the caller's floats. The 8 vector values take 4 each and the 2 floats 1
        // each, so `defaultValues` must hold 34; a position or scale still has a fourth lane to
        // fill.
        const float* d = defaultValues.data();
        for (std::uint32_t i = 0; i < kValueCount; ++i)
        {
            const ValueConstant& v = values->m_ValueArray[i];
            math::float4* vectors = v.m_Type == kPositionType     ? defaults->m_PositionValues.Get()
                                    : v.m_Type == kQuaternionType ? defaults->m_QuaternionValues.Get()
                                    : v.m_Type == kScaleType      ? defaults->m_ScaleValues.Get()
                                                                  : nullptr;
            // m_Index counts within the value's own type, not in value order, hence the choice of
            // the typed array first. A null pointer here marks a float value.
            if (vectors != nullptr)
            {
                vectors[v.m_Index] = math::float4{d[0], d[1], d[2], d[3]};
                d += 4;
            }
            else
                defaults->m_FloatValues.Get()[v.m_Index] = *d++;
        }

        for (std::uint32_t m = 0; m < machineDescriptions.size(); ++m)
        {
            // One more than the highest set any layer uses on this machine, so sets 0 and 1 give
            // 2. It starts at 1 so that a machine without a layer still gets a blend tree per
            // state.
            std::uint32_t sets = 1;
            for (const LayerDescription& l : layerDescriptions)
                if (l.machine == m)
                    sets = std::max(sets, l.motionSet + 1);
            machines.push_back(Machine(machineDescriptions[m], m, sets));
        }
        for (const LayerDescription& l : layerDescriptions)
        {
            controller::LayerConstant* layer = controller::CreateLayerConstant(l.machine, l.motionSet, allocator);
            layer->m_LayerBlendingMode = l.additive ? 1 : 0;
            layer->m_DefaultWeight = l.weight;
            layer->m_SyncedLayerAffectsTiming = l.syncedTiming;
            layer->m_BodyMask = l.bodyMask;
            layers.push_back(layer);
        }
        constant = controller::CreateControllerConstant(std::uint32_t(layers.size()), layers.data(),
                                                        std::uint32_t(machines.size()), machines.data(), parameters,
                                                        parameterDefaults, allocator);

        // Made from the finished controller, because the layer count and the clip counts used
        // below come from it.
        set = controller::CreateAnimationSet(*constant, allocator);
        set->m_DynamicFullValuesConstant = values;
        set->m_ObjectReferenceStride = 4;
        set->m_ParameterValueMap[0] = kFloat0;
        set->m_ParameterValueMap[1] = kFloat0; // an int parameter on a float curve: never written
        set->m_LayerMasks = Array<ValueArrayMask*>(set->m_LayerCount);
        for (std::uint32_t i = 0; i < layerDescriptions.size(); ++i)
        {
            const LayerDescription& l = layerDescriptions[i];
            // Bounded by both sides: a layer may describe fewer clips than it has entries, and the
            // remaining entries stay as created.
            for (std::uint32_t s = 0; s < l.clips.size() && s < set->m_ClipCounts[i]; ++s)
            {
                controller::AnimationSetClip& entry = set->m_ClipConstants[i][s];
                if (l.clips[s].frames == 0)
                    continue;
                entry.m_Clip = Clip(l.clips[s]);
                // State 2 of layer 1 gets index 102, so an index tells the layer and the state
                // apart while a layer has at most 100 clips.
                entry.m_ClipIndex = std::int32_t(100 * i + s);
                // All clips share the constant maps above; the cast only fits the field's type.
                // They are neither writable nor blocks of the allocator, so nothing may write to
                // or free them through the entry.
                entry.m_PositionMap = const_cast<std::int16_t*>(kPositionMap);
                entry.m_RotationMap = const_cast<std::int16_t*>(kRotationMap);
                entry.m_ScaleMap = const_cast<std::int16_t*>(kScaleMap);
                entry.m_FloatMap = const_cast<std::int16_t*>(kFloatMap);
            }
            ValueArrayMask* mask = CreateValueArrayMask(*values, allocator);
            // An empty list switches everything on; otherwise everything starts off and the loop
            // switches on what is listed.
            ValueArrayMaskSetAll(*mask, l.maskedValues.empty());
            for (std::uint32_t v : l.maskedValues)
                MaskEntry(*mask, v) = true;
            set->m_LayerMasks[i] = mask;
            // As the bindings do: an all-on mask lets evaluation skip and-ing with it.
            set->m_LayerMaskAllOn[i] = ValueArrayMaskAllOn(*mask);
        }

        // An avatar passed in stays the caller's and has to live as long as the rig, since the
        // binding and Step keep using it.
        avatarConstant = avatar != nullptr ? avatar
                                           : avatar::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                          -1, math::xform{}, allocator);
        input = avatar::CreateAvatarInput(*avatarConstant, allocator);
        // One entry per layer, so the array has to be made after the layers are known.
        input->m_GotoStateInfos = Array<statemachine::GotoStateInfo>(std::uint32_t(layers.size()));
        memory = avatar::CreateAvatarMemory(*avatarConstant, allocator);
        workspace = avatar::CreateAvatarWorkspace(*avatarConstant, allocator);
        output = avatar::CreateAvatarOutput(*avatarConstant, true, allocator);
        // Uses the layout of `values`, so that Output can look up a value by the same index as
        // Default.
        output->m_Values = CreateValueArray(*values, allocator);
        controllerMemory = controller::CreateControllerMemory(*constant, *avatarConstant, *set, *values, allocator);
        setMemory = controller::CreateAnimationSetMemory(*set, false, allocator);
        controllerWorkspace = controller::CreateControllerWorkspace(*constant, *avatarConstant, *set, *values, allocator);
        // Step passes only the avatar's memory and workspace, so the controller's records have to
        // be hung into them here.
        memory->m_ControllerMemory.Set(controllerMemory);
        workspace->m_ControllerWorkspace = controllerWorkspace;
        // Comes last among the records because it takes the animation set with its clips filled in
        // as well as the controller memory.
        controller::InitializeBlendTreeDurations(*constant, *set, *controllerMemory);

        // The binding gathers pointers to what was built above; it is what EvaluateLayers gets in
        // place of the separate records.
        binding.m_DynamicValuesConstant = values;
        binding.m_DynamicValuesDefault = defaults;
        binding.m_RootMotionLayerMask = rootMotionLayers;
        binding.m_Avatar = avatarConstant;
        binding.m_Controller = constant;
        binding.m_AnimationSet = set;
    }
    // A copy's binding would still point at the root motion flags of the rig it was copied from,
    // and its records would belong to that rig's allocator.
    ControllerRig(const ControllerRig&) = delete;
    ControllerRig& operator=(const ControllerRig&) = delete;

    // The mask byte of value v (ints have none here).
    bool& MaskEntry(animation::ValueArrayMask& mask, std::uint32_t v)
    {
        // Returns a reference so that the constructor can switch the entry on. It looks the type
        // up in `values`, which must therefore exist before the masks are made.
        const animation::ValueConstant& c = values->m_ValueArray[v];
        switch (c.m_Type)
        {
        case animation::kPositionType:
            return mask.m_PositionValues.Get()[c.m_Index];
        case animation::kQuaternionType:
            return mask.m_QuaternionValues.Get()[c.m_Index];
        case animation::kScaleType:
            return mask.m_ScaleValues.Get()[c.m_Index];
        default:
            return mask.m_FloatValues.Get()[c.m_Index];
        }
    }

    // Value v of an array laid out by `values` as four floats (a float in lane x).
    static math::float4 Value(const animation::ValueArrayConstant& values, const animation::ValueArray& array,
                              std::uint32_t v)
    {
        const animation::ValueConstant& c = values.m_ValueArray[v];
        switch (c.m_Type)
        {
        case animation::kPositionType:
            return array.m_PositionValues.Get()[c.m_Index];
        case animation::kQuaternionType:
            return array.m_QuaternionValues.Get()[c.m_Index];
        case animation::kScaleType:
            return array.m_ScaleValues.Get()[c.m_Index];
        // Any type that is not a vector is read from the float array, so this fits `values` but
        // not the int, bool and trigger entries of `parameters`.
        default:
            return math::float4{array.m_FloatValues.Get()[c.m_Index], 0.0f, 0.0f, 0.0f};
        }
    }
    math::float4 Output(std::uint32_t v) const { return Value(*values, *output->m_Values, v); }
    math::float4 Default(std::uint32_t v) const { return Value(*values, *defaults, v); }

    // Indexed by machine, not by layer: two layers on one machine share this memory. The reference
    // is mutable, so a test can set up a state before a Step.
    statemachine::StateMachineMemory& MachineMemory(std::uint32_t m)
    {
        return *controllerMemory->m_StateMachineMemory.Get()[m].Get();
    }
    const statemachine::StateMachineOutput& MachineOutput(std::uint32_t m) const
    {
        return *controllerWorkspace->m_StateMachineOutput[m];
    }
    // The live parameters, kept in the controller memory between steps; a change made here is
    // there for the next Step.
    animation::ValueArray& Parameters() { return *controllerMemory->m_Values.Get(); }

    void Step(float dt)
    {
        // The order matters: the layers are evaluated from the machine state that the first call
        // has just brought up to date. Swapped, they would show the state of the step before.
        input->m_DeltaTime = dt;
        controller::EvaluateStateMachines(*avatarConstant, *input, *output, *memory, *workspace, constant);
        controller::EvaluateLayers(binding, *input, *output, *memory, *workspace, *setMemory);
    }
};
} // namespace controller_rig
