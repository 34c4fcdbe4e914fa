/*
 * Runs an avatar's controller in two passes: the state machines advance first, then the layers
 * turn the states into values, root motion and a human pose. The machines leave their output in
 * the controller workspace and the layers read it from there, so the order of the passes matters.
 * Each layer samples clips into slots, blends the slots by weight and lays the result over the
 * layers before it. Masks carry which values a layer has and which are still unwritten, and the
 * unwritten ones take the defaults at the end. Controller memory keeps what must outlive one
 * evaluation, such as the snapshots of transitions.
 */
#include "Runtime/Animator/kinetra/ControllerEvaluation.h"

#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"
#include "Runtime/Animator/kinetra/HumanClipEvaluation.h"
#include "Runtime/Animator/kinetra/HumanPoseOperations.h"
#include "Runtime/Animator/kinetra/MathOps.h"
#include "Runtime/Animator/kinetra/MotionOutputBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Sections: the state machines; values from a clip; the blends of a layer's slots; one layer's
// clips; one layer; the layers over one another; the feet pivot.
namespace kinetra::controller
{
using animation::ClipMuscleConstant;
using animation::MotionOutput;
using animation::ValueArray;
using animation::ValueArrayMask;
using human::HumanPose;
using math::float4;
using math::xform;

namespace
{
// A slot weight this close to 1 is a single clip shown whole: copied, not blended.
constexpr float kWholeWeightTolerance = 1e-6f;
// The target-matching body parts: both feet, both hands, the root and the body.
constexpr std::int32_t kLastTargetIndex = 5;
// Stands for a rotation's w of 0 when its angles are measured.
constexpr float kSmallestRotationW = 1e-6f;

// The count is tested first, so no weight is read when no slot is filled. A lone slot can weigh
// less than 1: one clip in the next state at blend 0.3 weighs at most 0.3 and takes the weighted
// path.
bool IsWhole(std::uint32_t count, const float* weights)
{
    return count == 1 && std::fabs(weights[0] - 1.0f) <= kWholeWeightTolerance;
}

// word1 is widened before the shift so that its bits land above those of word0: bit 25 of word1
// becomes bit 57, the left-hand bit in BlendLayerPose.
animation::HumanPoseMaskBits MaskBits(const HumanPoseMask& mask)
{
    return animation::HumanPoseMaskBits(mask.word0) | (animation::HumanPoseMaskBits(mask.word1) << 32);
}

// Everything one layer's evaluation reads and writes, gathered once per layer.
struct LayerContext
{
    // EvaluateLayers fills these fields by position, so a change of order here needs the same
    // change there. slotCount is not in that list and starts from its own initializer.
    const BindingEvaluationConstant& binding;
    const avatar::AvatarInput& input;
    avatar::AvatarOutput& output;
    avatar::AvatarWorkspace& avatarWorkspace;
    ControllerWorkspace& workspace;
    AnimationSetMemory& setMemory;
    const LayerConstant& layer;
    std::uint32_t layerIndex;
    // Layers may share one machine, so this memory and the output below can belong to several
    // layers; the blending state is held per layer.
    statemachine::StateMachineMemory& machineMemory;
    const statemachine::StateMachineOutput& machineOutput;
    BlendingState& blendingState;
    bool human;
    // True whenever `human` is, which is why the human branches use the slot's motion without a
    // null test.
    bool motion;      // the avatar has a human or a root-motion bone
    // True at first for layer 0 alone, as nothing stands in the output before it; EvaluateLayer
    // clears it when a snapshot takes slot 0.
    bool passOutput;  // the layer's first clip may be sampled straight into the output values
    // Also the index of the next free slot. It runs on from the current state's clips to the next
    // state's, so both sit side by side in one blend.
    std::uint32_t slotCount = 0;
};

// The root-bone flag here is the avatar's alone. The per-layer root-motion mask comes in later,
// when EvaluateLayers lays the motion over the output.
animation::MotionOutputSelection SlotSelection(const LayerContext& c)
{
    return {c.binding.m_Avatar->HasRootMotion(), c.human, MaskBits(c.layer.m_BodyMask)};
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The state machines.

void EvaluateStateMachines(const avatar::AvatarConstant&, const avatar::AvatarInput& input, avatar::AvatarOutput&,
                           avatar::AvatarMemory& memory, avatar::AvatarWorkspace& workspace,
                           const ControllerConstant* constant)
{
    if (constant == nullptr)
        return;
    // Reset before the loop because each machine only adds to the flag: one state with foot IK,
    // current or next, in one machine is enough to set it.
    workspace.m_IKOnFeet = false;
    ControllerMemory* controllerMemory = memory.m_ControllerMemory.Get();
    ControllerWorkspace* controllerWorkspace = workspace.m_ControllerWorkspace;
    if (constant->m_StateMachineCount == 0 || controllerMemory == nullptr || controllerWorkspace == nullptr)
        return;
    const float* layerWeights = controllerMemory->m_LayerWeights.Get();
    for (std::uint32_t s = 0; s < constant->m_StateMachineCount; ++s)
    {
        const statemachine::StateMachineConstant& machine = *constant->m_StateMachineArray.Get()[s].Get();
        statemachine::StateMachineInput machineInput;
        machineInput.m_DeltaTime = input.m_DeltaTime;
        machineInput.m_Values = controllerMemory->m_Values.Get();
        // The machines share this scratch array, so it is filled anew for each one before the call
        // that reads it.
        machineInput.m_MotionSetTimingWeightArray = controllerWorkspace->m_MotionSetTimingWeightArray;
        // A motion set no layer plays has no say in the machine's timing.
        std::fill_n(machineInput.m_MotionSetTimingWeightArray, machine.m_MotionSetCount, 0.0f);
        // Every layer is searched for those that follow machine s. Motion set 0 counts in full
        // whatever its layer's weight; another set counts by layer weight only if it affects
        // timing. At weight 0.4 such a layer gives 0.4, and 0 if it does not affect timing.
        for (std::uint32_t j = 0; j < constant->m_LayerCount; ++j)
        {
            const LayerConstant& layer = *constant->m_LayerArray.Get()[j].Get();
            if (layer.m_StateMachineIndex != s)
                continue;
            const std::uint32_t m = layer.m_StateMachineMotionSetIndex;
            if (m == 0)
            {
                // The requests are indexed by layer, not by machine, and only the layer with
                // motion set 0 passes its request on.
                if (input.m_GotoStateInfos != nullptr)
                    machineInput.m_GotoStateInfo = &input.m_GotoStateInfos[j];
                machineInput.m_MotionSetTimingWeightArray[m] = 1.0f;
            }
            else
                machineInput.m_MotionSetTimingWeightArray[m] = layer.m_SyncedLayerAffectsTiming ? layerWeights[j] : 0.0f;
        }
        statemachine::StateMachineWorkspace& machineWorkspace = *controllerWorkspace->m_StateMachineWorkspace[s];
        statemachine::StateMachineOutput& machineOutput = *controllerWorkspace->m_StateMachineOutput[s];
        machineWorkspace.m_ValuesConstant = constant->m_Values.Get();
        statemachine::EvaluateStateMachine(machine, machineInput, machineOutput,
                                           *controllerMemory->m_StateMachineMemory.Get()[s].Get(), machineWorkspace);
        // Left is the current state and Right the next one, so foot IK holds during a transition
        // if either side asks for it.
        workspace.m_IKOnFeet = workspace.m_IKOnFeet || machineOutput.m_Left.m_IKOnFeet || machineOutput.m_Right.m_IKOnFeet;
    }
}

// ---------------------------------------------------------------------------------------------
// Values from a clip.

namespace
{
// Index -1 (or no map) gives the default and a cleared mask entry; otherwise `read` takes the
// value from the curves that start at the index.
template <typename T, typename Read>
void MapValues(std::uint32_t count, const std::int16_t* map, const T* defaults, T* values, bool* mask, Read read)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // A missing map acts like a map full of -1, so the whole kind falls back to its defaults.
        const std::int32_t curve = map != nullptr ? map[i] : -1;
        mask[i] = curve != -1;
        values[i] = curve != -1 ? read(curve) : defaults[i];
    }
}
} // namespace

// Every value and mask entry up to the counts in `values` is written, so neither needs clearing
// between clips. The defaults and the mask must have room for at least those counts.
void ValuesFromClip(const ValueArray& defaults, const AnimationSetClip& clip, const animation::ClipOutput& clipOutput,
                    std::int32_t objectReferenceStride, ValueArray& values, ValueArrayMask& clipMask)
{
    const float* curves = clipOutput.m_Values;
    // The index names the first of three curves in a row: 6 reads curves 6, 7 and 8. The fourth
    // lane is set by hand, to 0 here and to 1 for a scale.
    MapValues(values.m_PositionCount, clip.m_PositionMap, defaults.m_PositionValues.Get(), values.m_PositionValues.Get(),
              clipMask.m_PositionValues.Get(),
              [curves](std::int32_t c) { return float4{curves[c], curves[c + 1], curves[c + 2], 0.0f}; });
    MapValues(values.m_QuaternionCount, clip.m_RotationMap, defaults.m_QuaternionValues.Get(),
              values.m_QuaternionValues.Get(), clipMask.m_QuaternionValues.Get(),
              [curves](std::int32_t c) { return float4{curves[c], curves[c + 1], curves[c + 2], curves[c + 3]}; });
    MapValues(values.m_ScaleCount, clip.m_ScaleMap, defaults.m_ScaleValues.Get(), values.m_ScaleValues.Get(),
              clipMask.m_ScaleValues.Get(),
              [curves](std::int32_t c) { return float4{curves[c], curves[c + 1], curves[c + 2], 1.0f}; });
    MapValues(values.m_FloatCount, clip.m_FloatMap, defaults.m_FloatValues.Get(), values.m_FloatValues.Get(),
              clipMask.m_FloatValues.Get(), [curves](std::int32_t c) { return curves[c]; });
    // An object-reference curve's keys index the clip's target table (`m_ObjectReferenceTargetCount`
    // entries, `objectReferenceStride` bytes apart); a key outside it (a damaged clip: negative, too
    // large or not a number) gives the default rather than a read past the table.
    const auto* targets = static_cast<const std::uint8_t*>(clip.m_ObjectReferenceTargets);
    // The stride must cover a 32-bit integer, since that many bytes are read from the start of
    // each entry.
    const bool readable = targets != nullptr && clip.m_IntMap != nullptr &&
                          objectReferenceStride >= std::int32_t(sizeof(std::int32_t));
    const float count = float(clip.m_ObjectReferenceTargetCount);
    for (std::uint32_t i = 0; i < values.m_IntCount; ++i)
    {
        const std::int32_t curve = readable ? clip.m_IntMap[i] : -1;
        // -1 stands for a missing curve and fails the range test below, so a missing curve and a
        // bad key take the same path to the default.
        const float key = curve != -1 ? curves[curve] : -1.0f;
        // Tested while still a float, because converting a negative, too large or NaN float to an
        // unsigned integer is undefined. With 3 targets a key of 2.9 reads entry 2, and a key of
        // 3.0 gives the default.
        const bool inside = key >= 0.0f && key < count; // false for NaN
        clipMask.m_IntValues.Get()[i] = inside;
        // The default goes in first and is overwritten only for a key inside the table. The copy
        // is by bytes, so an entry need not be aligned for an integer.
        values.m_IntValues.Get()[i] = defaults.m_IntValues.Get()[i];
        if (inside)
            std::memcpy(&values.m_IntValues.Get()[i],
                        targets + std::size_t(std::uint32_t(key)) * std::size_t(objectReferenceStride),
                        sizeof(std::int32_t));
    }
}

namespace
{
// The start and stop of each curve of every value the clip mask has.
void LoopValuesFromClip(const ClipMuscleConstant& constant, const AnimationSetClip& clip,
                        const ValueArrayMask& clipMask, ValueArray& start, ValueArray& stop)
{
    const animation::ValueDelta* deltas = constant.m_ValueArrayDelta.data();
    const std::uint32_t deltaCount = constant.m_ValueArrayDelta.size();
    // Lanes is 3 for positions and scales, which leaves the fourth lane of start and stop
    // untouched, and 4 for rotations.
    auto vectors = [&](std::uint32_t count, const std::int16_t* map, const bool* mask, float4* starts, float4* stops,
                       std::uint32_t lanes) {
        for (std::uint32_t i = 0; map != nullptr && i < count; ++i)
        {
            const std::int32_t curve = map[i];
            // The whole run of lanes must fit: a rotation at curve 10 needs 14 deltas and is
            // skipped if there are 13. Skipped entries keep what an earlier clip left there, so
            // readers of start and stop must go by the same clip mask.
            if (!mask[i] || curve < 0 || std::uint32_t(curve) + lanes > deltaCount)
                continue;
            // The lanes are reached by stepping from x, which relies on x, y, z and w lying next
            // to each other as floats.
            float* a = &starts[i].x;
            float* b = &stops[i].x;
            for (std::uint32_t lane = 0; lane < lanes; ++lane)
            {
                a[lane] = deltas[curve + lane].m_Start;
                b[lane] = deltas[curve + lane].m_Stop;
            }
        }
    };
    vectors(start.m_PositionCount, clip.m_PositionMap, clipMask.m_PositionValues.Get(), start.m_PositionValues.Get(),
            stop.m_PositionValues.Get(), 3);
    vectors(start.m_QuaternionCount, clip.m_RotationMap, clipMask.m_QuaternionValues.Get(),
            start.m_QuaternionValues.Get(), stop.m_QuaternionValues.Get(), 4);
    vectors(start.m_ScaleCount, clip.m_ScaleMap, clipMask.m_ScaleValues.Get(), start.m_ScaleValues.Get(),
            stop.m_ScaleValues.Get(), 3);
    for (std::uint32_t i = 0; clip.m_FloatMap != nullptr && i < start.m_FloatCount; ++i)
    {
        const std::int32_t curve = clip.m_FloatMap[i];
        if (!clipMask.m_FloatValues.Get()[i] || curve < 0 || std::uint32_t(curve) >= deltaCount)
            continue;
        start.m_FloatValues.Get()[i] = deltas[curve].m_Start;
        stop.m_FloatValues.Get()[i] = deltas[curve].m_Stop;
    }
}

// ---------------------------------------------------------------------------------------------
// The blends of a layer's slots. Slot 0 may stand in the output values (`slot0`), when the layer's
// first clip was sampled straight into them. An override layer there has weight 1, so blending its
// layer values over the output would copy them exactly: its weighted blend goes straight into the
// output instead (it reads and writes each value once, so slot 0 may be the output it writes).

bool BlendSlotValues(const ValueArray& defaults, const ValueArrayMask& layerMask, ClipSlots& slots,
                     std::uint32_t count, ValueArray& layerValues, BlendingState* snapshot, ValueArray* slot0,
                     bool overrides)
{
    // True tells the caller that the result already stands in the output. The layer values then
    // hold nothing of this layer and must not be blended over it.
    bool writtenStraight = false;
    // Follows the result to wherever it lands, so that the snapshot below copies the right array.
    const ValueArray* shown = &layerValues;
    if (IsWhole(count, slots.m_Weights))
    {
        // The one clip was sampled into the output itself, so there is nothing to copy.
        if (slot0 != nullptr)
        {
            writtenStraight = true;
            shown = slot0;
        }
        else
            animation::ValueArrayCopyMasked(*slots.m_Values[0], layerValues, layerMask);
    }
    else if (count > 0)
    {
        // The workspace's own array is remembered because slot 0 may be pointed at the output for
        // the blend. It is put back afterwards; otherwise the next layer would sample its first
        // clip over the output.
        ValueArray* own = slots.m_Values[0];
        ValueArray* blended = &layerValues;
        if (slot0 != nullptr)
        {
            slots.m_Values[0] = slot0;
            // For an additive layer slot 0 is still read from the output, but the blend goes to
            // the layer values, to be laid over the output as a separate step.
            if (overrides)
            {
                blended = slot0;
                writtenStraight = true;
                shown = slot0;
            }
        }
        animation::ValueArrayWeightedBlend(defaults, *blended, slots.m_Values, slots.m_Weights, count, layerMask);
        slots.m_Values[0] = own;
    }
    else
        animation::ValueArrayCopyMasked(defaults, layerValues, layerMask);
    // The mask kept here is the one gathered from the clips, before EvaluateLayers narrows it by
    // the set's layer mask. A layer that later plays the snapshot has it narrowed then, like any
    // other.
    if (snapshot != nullptr)
    {
        animation::ValueArrayCopyMasked(*shown, *snapshot->m_DynamicValuesBlending.Get(), layerMask);
        animation::ValueArrayMaskCopy(*snapshot->m_DynamicValuesBlendingMask.Get(), layerMask);
    }
    return writtenStraight;
}

// The snapshot is taken from the blended result, so however many slots went in, an interrupted
// transition can bring it back as the single motion of slot 0.
void BlendSlotMotions(const ClipSlots& slots, std::uint32_t count, MotionOutput& layerMotion, MotionOutput* snapshot,
                      const animation::MotionOutputSelection& selection)
{
    if (IsWhole(count, slots.m_Weights))
        animation::MotionOutputCopy(layerMotion, *slots.m_Motions[0], selection);
    else if (count > 0)
        animation::MotionOutputWeightedBlend(layerMotion, slots.m_Motions, slots.m_Weights, count, selection);
    if (snapshot != nullptr)
        animation::MotionOutputCopy(*snapshot, layerMotion, selection);
}

// No body mask is applied at this stage: the slots are blended as whole poses, and BlendLayerPose
// cuts the result to the layer's body parts.
void BlendSlotPoses(const ClipSlots& slots, std::uint32_t count, HumanPose& layerPose, HumanPose* snapshot)
{
    if (IsWhole(count, slots.m_Weights))
        human::CopyHumanPose(layerPose, *slots.m_Poses[0], false);
    else if (count > 0)
        human::BlendHumanPoses(layerPose, slots.m_Poses, slots.m_Weights, count);
    if (snapshot != nullptr)
        human::CopyHumanPose(*snapshot, layerPose, false);
}

// The largest linear and angular speed of one foot between its previous transform and its goal
// carried by the slot's delta.
void FootSpeeds(const xform& delta, const xform& goal, const xform& previous, float deltaTime, float& linear,
                float& angular)
{
    // The goal is moved by the delta so that a planted foot measures no speed. With no turn or
    // scale, a previous foot at x 0.3, a delta of 0.1 and a goal at 0.2 give 0.1 + 0.2 = 0.3, a
    // distance of 0.
    const float4 t = delta.t + math::QuatRotate(delta.q, delta.s * goal.t);
    const float4 q = math::QuatMul(delta.q, goal.q);
    // The step is expressed in the previous foot's own frame, with that foot's scale divided out.
    const float4 local = math::QuatRotate(math::QuatConj(previous.q), t - previous.t) * math::Reciprocal(previous.s);
    // Only ever raised, so over all calls it ends as the largest speed seen. deltaTime must not be
    // 0, which the caller checks.
    linear = std::max(linear, math::Length3(local) / deltaTime);
    const float4 r = math::Normalize(math::QuatMul(math::QuatConj(previous.q), q));
    const float w = r.w != 0.0f ? r.w : kSmallestRotationW;
    // The ratio gives the same angles for a quaternion and its negative, since the signs cancel. A
    // quarter turn about x has x and w both near 0.707, so the angle is 2 * atan(1), about 1.57.
    const float4 angles{2.0f * std::atan(r.x / w), 2.0f * std::atan(r.y / w), 2.0f * std::atan(r.z / w), 0.0f};
    angular = std::max(angular, math::Length3(angles) / deltaTime);
}

// ---------------------------------------------------------------------------------------------
// One layer's clips: the leaves of the current state (`next` false) or of the next state.

void EvaluateLayerClips(LayerContext& c, const statemachine::StateOutput& state, bool next)
{
    const AnimationSet& set = *c.binding.m_AnimationSet;
    const ValueArray& defaults = *c.binding.m_DynamicValuesDefault;
    ControllerWorkspace& w = c.workspace;
    ClipSlots& slots = w.m_ClipSlots;
    // The layer's own motion set picks its leaves, so layers that share a machine can play
    // different clips for the same state.
    const std::uint32_t m = c.layer.m_StateMachineMotionSetIndex;
    const bool additive = c.layer.m_LayerBlendingMode == 1;
    // A state without leaves for this layer adds no slot. EvaluateLayer can therefore ask for the
    // next state without first checking that there is one.
    if (state.m_BlendNodeLayer == nullptr || m >= c.machineOutput.m_MotionSetCount)
        return;
    const statemachine::BlendNodeLayer& leaves = state.m_BlendNodeLayer[m];
    // Splits the weight between the two states. At blend 0.25 a leaf of 0.6 weighs 0.75 * 0.6 =
    // 0.45 in the current state and 0.25 * 0.6 = 0.15 in the next.
    const float blend = c.machineOutput.m_BlendFactor;
    // Leaves beyond the last free slot are dropped. Neither they nor the leaves skipped below have
    // their weight shared out among the rest, so a layer's weights may add up to less than 1.
    for (std::uint32_t k = 0; k < leaves.m_OutputCount && c.slotCount < slots.m_Count; ++k)
    {
        const std::uint32_t entry = leaves.m_OutputIndexArray[k];
        if (entry >= set.m_ClipCounts[c.layerIndex])
            continue;
        const AnimationSetClip& clipEntry = set.m_ClipConstants[c.layerIndex][entry];
        animation::ClipMemory* clipMemory = c.setMemory.m_ClipMemory[c.layerIndex][entry];
        if (clipEntry.m_Clip == nullptr || clipMemory == nullptr)
            continue;
        const ClipMuscleConstant& constant = *clipEntry.m_Clip;
        const std::uint32_t slot = c.slotCount;
        MotionOutput* motion = c.motion ? slots.m_Motions[slot] : nullptr;

        // 1. The clip's root motion between the state's previous and current time.
        animation::ClipMuscleInput clipInput;
        clipInput.m_Time = state.m_StateNormalizedTime;
        clipInput.m_PreviousTime = state.m_StatePreviousNormalizedTime;
        // A fixed target for the root-motion step; the avatar's requested target goes only into
        // the copy made for the pose step.
        clipInput.m_TargetIndex = 0;
        clipInput.m_TargetTime = 1.0f;
        clipInput.m_Reverse = leaves.m_ReverseArray[k];
        clipInput.m_Mirror = leaves.m_MirrorArray[k];
        clipInput.m_CycleOffset = leaves.m_CycleOffsetArray[k];
        if (c.human)
            animation::EvaluateHumanPrevious(constant, clipInput, *motion, *clipMemory);
        else if (c.motion)
            animation::EvaluateGenericRootMotion(constant, clipInput, *motion, *clipMemory);

        // 2. to 4. The clip sampled at its time onto the target values.
        ValueArray& target = c.passOutput && slot == 0 ? *c.output.m_Values : *slots.m_Values[slot];
        // The clip's own offset and the leaf's add up: 0.25 and 0.5 start the cycle at 0.75.
        const float cycleOffset = constant.m_CycleOffset + clipInput.m_CycleOffset;
        float normalized = 0.0f;
        float cycles = 0.0f;
        // `normalized` comes back from this call and is needed again below, where the loop
        // correction must know how far through the clip the sample lies.
        const float time = animation::ComputeClipTime(state.m_StateNormalizedTime, constant.m_StartTime,
                                                      constant.m_StopTime, cycleOffset, constant.m_LoopTime,
                                                      clipInput.m_Reverse, normalized, cycles);
        // The clip output is shared by all clips, so everything wanted from it, the values and the
        // pose curves, must be read before the next turn of the loop. The same goes for the clip
        // mask.
        animation::EvaluateClip(*constant.m_Clip.Get(), time, *clipMemory, *c.setMemory.m_ClipOutput);
        ValuesFromClip(defaults, clipEntry, *c.setMemory.m_ClipOutput, set.m_ObjectReferenceStride, target,
                       *w.m_ClipMask);
        // The layer mask is the union over its clips. Where only one of two clips animates a
        // value, the other's slot holds the default, so the blend runs between the clip and the
        // default.
        animation::ValueArrayMaskOr(*w.m_LayerMask, *w.m_ClipMask);
        const bool loopBlend = constant.m_LoopTime && constant.m_LoopBlend;
        // An additive clip needs only the start values, the loop correction needs both ends;
        // either is reason enough to fetch them.
        if (loopBlend || additive)
            LoopValuesFromClip(constant, clipEntry, *w.m_ClipMask, *w.m_LoopStartValues, *w.m_LoopStopValues);

        // 6. The human pose, or the root-motion bone's values without the root motion.
        if (c.human)
        {
            // Works on a copy, so the requested target does not get into the input used for the
            // root motion.
            animation::ClipMuscleInput poseInput = clipInput;
            poseInput.m_TargetIndex = std::clamp(c.input.m_TargetIndex, 0, kLastTargetIndex);
            poseInput.m_TargetTime = c.input.m_TargetTime;
            HumanPose& pose = *slots.m_Poses[slot];
            // The clip fills the pose's transforms but not their scales: start from the identity so
            // that what another layer left in this slot cannot reach this one.
            human::ClearHumanPose(pose);
            // Takes the motion that EvaluateHumanPrevious filled in step 1, so the two calls must
            // stay in this order.
            animation::EvaluateHumanClip(constant, poseInput, c.setMemory.m_ClipOutput->m_Values, *motion, pose,
                                         *clipMemory);
            if (additive)
            {
                // The goals are taken relative to the pose's root first, because the next step
                // replaces that root with one relative to the motion. In the other order the goals
                // would be measured from the wrong frame.
                for (human::HumanGoal& goal : pose.m_GoalArray)
                    goal.m_X = math::Relative(pose.m_RootX, goal.m_X);
                pose.m_RootX = math::Relative(motion->m_MotionX, pose.m_RootX);
                // Scratch shared through the avatar workspace: it is filled and used up within
                // this branch. The start pose is then subtracted in place, so the slot ends up
                // holding a difference.
                HumanPose& start = *c.avatarWorkspace.m_HumanPoseReference;
                animation::GetHumanPoseAtStart(constant, constant.m_ValueArrayDelta.data(), start);
                human::SubtractHumanPose(pose, pose, start);
            }
        }
        else if (c.motion)
            avatar::RemoveRootMotionFromValues(*c.binding.m_Avatar, c.binding.m_SkeletonNodeValueIndices, *motion,
                                               target, w, c.avatarWorkspace);

        // 7. The gravity weight: a curve's when the clip has one, else the clip's switch.
        if (motion != nullptr)
        {
            const std::int32_t gravity = set.m_GravityWeightIndex;
            // The clip mask must confirm the curve, as otherwise the target holds only the
            // default. The value is read before step 8, which for an additive layer would turn it
            // into a difference.
            const bool curve = gravity >= 0 && std::uint32_t(gravity) < target.m_FloatCount &&
                               w.m_ClipMask->m_FloatValues.Get()[gravity];
            motion->m_GravityWeight = curve ? target.m_FloatValues.Get()[gravity]
                                            : (constant.m_LoopBlendPositionY ? 1.0f : 0.0f);
        }

        // 8. Relative to the clip's start for an additive layer; the loop seam closed.
        if (additive)
            animation::ValueArrayMakeAdditive(*w.m_LoopStartValues, target, *w.m_ClipMask);
        // Both steps can apply to one clip, and then the correction works on values already made
        // additive. The clip mask keeps it to values this clip animates, as other entries of the
        // start and stop arrays may date from earlier clips.
        if (loopBlend)
            animation::ValueArrayLoopCorrect(*w.m_LoopStartValues, *w.m_LoopStopValues, target, normalized,
                                             *w.m_ClipMask);

        // 9. and 10. The slot's weight and the clip's record for the clip-state queries and events.
        slots.m_Weights[slot] = (next ? blend : 1.0f - blend) * leaves.m_OutputBlendArray[k];
        // The records of all layers share one array. Once it is full the clip still plays and is
        // blended, but leaves no record.
        const std::uint32_t infoCapacity = set.m_LayerCount * set.m_ClipSlotCount;
        if (w.m_ClipInfoCount < infoCapacity)
        {
            float previousNormalized = 0.0f;
            ClipInfo& info = w.m_ClipInfos[w.m_ClipInfoCount++];
            info.m_ClipIndex = clipEntry.m_ClipIndex;
            info.m_LayerIndex = std::int32_t(c.layerIndex);
            // The weight within the layer only; the layer's own weight is not multiplied in.
            info.m_Weight = slots.m_Weights[slot];
            // Computed with the same offset and reversal as the current time, so that the two
            // times describe one span of the clip.
            info.m_PreviousTime = animation::ComputeClipTime(state.m_StatePreviousNormalizedTime, constant.m_StartTime,
                                                             constant.m_StopTime, cycleOffset, constant.m_LoopTime,
                                                             clipInput.m_Reverse, previousNormalized, cycles);
            info.m_Time = time;
            info.m_Reverse = clipInput.m_Reverse;
        }
        // Counted only now, so a leaf skipped above uses no slot and the filled slots stay without
        // gaps.
        c.slotCount = slot + 1;
    }
}

// ---------------------------------------------------------------------------------------------
// One layer: the interrupted transition's snapshot or the current state's clips, then the next
// state's, blended into the layer's values, motion and pose. Gives whether the values were written
// straight into the output.

bool EvaluateLayer(LayerContext& c)
{
    ControllerWorkspace& w = c.workspace;
    ClipSlots& slots = w.m_ClipSlots;
    const BlendingState& frozen = c.blendingState;
    const animation::MotionOutputSelection selection = SlotSelection(c);
    // Cleared because each clip only adds to it.
    animation::ValueArrayMaskSetAll(*w.m_LayerMask, false);
    c.slotCount = 0;
    // An interrupted transition has no live current state to sample: its frozen result takes that
    // place as slot 0, and the next state's clips follow from slot 1.
    if (c.machineMemory.m_InInterruptedTransition && slots.m_Count > 0)
    {
        // Mind the argument orders: the value copies take the source first, while the mask, motion
        // and pose copies take the destination first.
        animation::ValueArrayCopy(*frozen.m_DynamicValuesBlending.Get(), *slots.m_Values[0]);
        animation::ValueArrayMaskCopy(*w.m_LayerMask, *frozen.m_DynamicValuesBlendingMask.Get());
        if (c.motion && frozen.m_MotionBlending.Get() != nullptr)
            animation::MotionOutputCopy(*slots.m_Motions[0], *frozen.m_MotionBlending.Get(), selection);
        if (c.human && frozen.m_HumanPoseBlending.Get() != nullptr)
            human::CopyHumanPose(*slots.m_Poses[0], *frozen.m_HumanPoseBlending.Get(), false);
        // The same share that the current state's clips would have had together: at blend 0.25 the
        // snapshot weighs 0.75.
        slots.m_Weights[0] = 1.0f - c.machineOutput.m_BlendFactor;
        c.slotCount = 1;
        // The snapshot holds slot 0: no clip goes straight into the output.
        c.passOutput = false;
    }
    else
        EvaluateLayerClips(c, c.machineOutput.m_Left, false);
    EvaluateLayerClips(c, c.machineOutput.m_Right, true);

    // What a transition shows is kept for the transition that may interrupt it; while an interrupted
    // transition runs, its snapshot stays as the interruption froze it, fading out by 1 - blend.
    const bool keepSnapshot = c.machineMemory.m_InTransition && !c.machineMemory.m_InInterruptedTransition;
    BlendingState* snapshot = keepSnapshot ? &c.blendingState : nullptr;
    // passOutput is read only at this point because the snapshot branch above may have cleared it.
    const bool straight = BlendSlotValues(*c.binding.m_DynamicValuesDefault, *w.m_LayerMask, slots, c.slotCount,
                                          *w.m_LayerValues, snapshot, c.passOutput ? c.output.m_Values : nullptr,
                                          c.layer.m_LayerBlendingMode != 1);
    if (c.motion)
        BlendSlotMotions(slots, c.slotCount, *w.m_LayerMotion,
                         snapshot != nullptr ? snapshot->m_MotionBlending.Get() : nullptr, selection);
    if (c.human)
    {
        BlendSlotPoses(slots, c.slotCount, *w.m_LayerPose,
                       snapshot != nullptr ? snapshot->m_HumanPoseBlending.Get() : nullptr);
        const float dt = c.input.m_DeltaTime;
        // x and y are the left foot's linear and angular speed, z and w the right foot's.
        float4& speeds = c.avatarWorkspace.m_FootSpeeds;
        // A time step of 0 would divide by zero, so the speeds then stay as they are. Slots count
        // whatever their weight, so even a faintly weighted clip can set the largest speed.
        for (std::uint32_t s = 0; dt != 0.0f && s < c.slotCount; ++s)
        {
            const MotionOutput& motion = *slots.m_Motions[s];
            const HumanPose& pose = *slots.m_Poses[s];
            FootSpeeds(motion.m_DX, pose.m_GoalArray[human::kLeftFootGoal].m_X, motion.m_PrevLeftFootX, dt, speeds.x,
                       speeds.y);
            FootSpeeds(motion.m_DX, pose.m_GoalArray[human::kRightFootGoal].m_X, motion.m_PrevRightFootX, dt,
                       speeds.z, speeds.w);
        }
    }
    return straight;
}

// ---------------------------------------------------------------------------------------------
// The layers over one another.

void BlendLayerMotion(const MotionOutput& layerMotion, std::uint32_t layerIndex, float weight, bool additive,
                      MotionOutput& output, const animation::MotionOutputSelection& selection)
{
    // The first layer replaces the output outright; weight, blending mode and selection have no
    // say.
    if (layerIndex == 0)
    {
        output.m_DX = layerMotion.m_DX;
        output.m_MotionX = layerMotion.m_MotionX;
        output.m_MotionStartX = layerMotion.m_MotionStartX;
        output.m_MotionStopX = layerMotion.m_MotionStopX;
        output.m_PrevRootX = layerMotion.m_PrevRootX;
        output.m_PrevLeftFootX = layerMotion.m_PrevLeftFootX;
        output.m_PrevRightFootX = layerMotion.m_PrevRightFootX;
        output.m_TargetX = layerMotion.m_TargetX;
        output.m_GravityWeight = layerMotion.m_GravityWeight;
    }
    else if (weight > 0.0f)
    {
        // Reached only with a weight above 0, so a faded-out layer leaves the motion below it
        // untouched.
        if (additive)
            animation::MotionOutputAdditiveBlend(output, layerMotion, weight, selection);
        else
            animation::MotionOutputOverrideBlend(output, layerMotion, weight, selection);
    }
}

// Two poses are built side by side. `full` receives every layer that has weight, while `base`
// follows only the first layer and those whose mask includes the root.
void BlendLayerPose(const human::Human& human, const HumanPose& layerPose, const HumanPoseMask& bodyMask,
                    std::uint32_t layerIndex, float weight, bool additive, HumanPose& full, HumanPose& base)
{
    constexpr animation::HumanPoseMaskBits kLeftHand = 1ull << 57;
    constexpr animation::HumanPoseMaskBits kRightHand = 1ull << 58;
    animation::HumanPoseMaskBits mask = MaskBits(bodyMask);
    if (layerIndex == 0)
    {
        human::CopyHumanPoseMasked(base, layerPose, mask);
        human::CopyHumanPoseMasked(full, layerPose, mask);
        return;
    }
    if (weight <= 0.0f)
        return;
    // Drops the hand bits for a hand the human does not have, so the blend is not asked to work on
    // it. The first layer has returned by now and uses its mask uncut.
    if (!human.m_HasLeftHand)
        mask &= ~kLeftHand;
    if (!human.m_HasRightHand)
        mask &= ~kRightHand;
    // One function serves both poses, so `full` and `base` cannot end up with different blending
    // modes.
    auto blend = additive ? human::BlendHumanPoseAdditive : human::BlendHumanPoseOver;
    blend(full, layerPose, weight, mask);
    if ((mask & animation::kHumanPoseMaskRoot) != 0)
        blend(base, layerPose, weight, mask);
}

// ---------------------------------------------------------------------------------------------
// The feet pivot: the root motion turns about the supporting foot, and the avatar root moves.

void EvaluateFeetPivot(const human::Human& human, const avatar::AvatarInput& input, avatar::AvatarOutput& output,
                       avatar::AvatarMemory& memory, avatar::AvatarWorkspace& workspace)
{
    MotionOutput& motion = *output.m_MotionOutput;
    // On the first evaluation there is no stored pivot to compare with, so the motion is left
    // alone and only the pivot for the next time is worked out.
    if (!memory.m_FirstEval)
    {
        const float4 left = motion.m_PrevLeftFootX.t;
        // The same point between the feet as the stored pivot, by the weight stored with it, but
        // measured on the previous foot transforms of the current motion. Their difference is how
        // far the supporting point has slipped.
        const float4 p = left + (motion.m_PrevRightFootX.t - left) * memory.m_PivotWeight;
        float4 d = memory.m_Pivot - p;
        // The height is dropped so that the correction moves the root only along the ground.
        d.y = 0.0f;
        // Fades the correction: 0 leaves the root motion as it is, 1 applies the whole shift.
        d = d * input.m_FeetPivotActive;
        // Refers to the very transform changed on the next line. That works because the new
        // translation is computed in full before it is stored.
        const xform& dx = motion.m_DX;
        motion.m_DX.t = dx.t + math::QuatRotate(dx.q, dx.s * d);
    }
    const float l = workspace.m_FootSpeeds.x;
    const float r = workspace.m_FootSpeeds.z;
    // Leans towards the slower foot. Two still feet give 0.25 / 0.5 = 0.5, the middle; a left
    // speed of 1 with a still right foot gives 1.25 / 1.5, about 0.83, close to the right foot.
    // The added 0.5 keeps the divisor above 0.
    memory.m_PivotWeight = std::clamp((l + 0.25f) / (l + r + 0.5f), 0.0f, 1.0f);
    const HumanPose& pose = *output.m_HumanPoseOutput;
    const float4 leftGoal = pose.m_GoalArray[human::kLeftFootGoal].m_X.t;
    const float4 rightGoal = pose.m_GoalArray[human::kRightFootGoal].m_X.t;
    // Kept for the next evaluation, so the weight must be updated before this line.
    memory.m_Pivot = leftGoal + (rightGoal - leftGoal) * memory.m_PivotWeight;

    const xform& x = memory.m_AvatarX;
    // Already holds the pivot correction from above, which is how the correction reaches the
    // avatar's root.
    const xform& delta = motion.m_DX;
    // Only the translation is multiplied by the human scale: at scale 0.5 a step of 0.2 moves an
    // unturned, unscaled avatar by 0.1. The transform in memory is read but not changed; the
    // result goes to the workspace.
    workspace.m_AvatarX.t = x.t + math::QuatRotate(x.q, x.s * (delta.t * human.m_Scale));
    // Normalized so that rounding does not build up as the rotation is multiplied time after time.
    workspace.m_AvatarX.q = math::Normalize(math::QuatMul(x.q, delta.q));
    workspace.m_AvatarX.s = x.s * delta.s;
}
} // namespace

namespace
{
// Whether and-ing the layer mask with the set's mask of layer i changes nothing: that mask has
// every value, and of each kind at least as many as the layer mask (the and clears the rest).
bool LeavesUnchanged(const AnimationSet& set, std::uint32_t i, const ValueArrayMask& layerMask)
{
    // Without the flag the answer is no, and the caller does the and. That costs time but gives
    // the same mask.
    if (set.m_LayerMaskAllOn == nullptr || !set.m_LayerMaskAllOn[i])
        return false;
    const ValueArrayMask& all = *set.m_LayerMasks[i];
    // A shorter mask does change something even when all its entries are on: 8 floats against a
    // layer mask of 10 would clear the last two.
    return all.m_IntCount >= layerMask.m_IntCount && all.m_FloatCount >= layerMask.m_FloatCount &&
           all.m_PositionCount >= layerMask.m_PositionCount && all.m_QuaternionCount >= layerMask.m_QuaternionCount &&
           all.m_ScaleCount >= layerMask.m_ScaleCount;
}
} // namespace

// Without a controller or state machines the values are left as they stand, while the motion is
// still cleared and the feet pivot still runs for a human.
void EvaluateLayers(const BindingEvaluationConstant& binding, const avatar::AvatarInput& input,
                    avatar::AvatarOutput& output, avatar::AvatarMemory& memory, avatar::AvatarWorkspace& workspace,
                    AnimationSetMemory& setMemory)
{
    const avatar::AvatarConstant& avatar = *binding.m_Avatar;
    const bool human = avatar.IsHuman();
    const bool motion = human || avatar.HasRootMotion();
    ControllerWorkspace* w = workspace.m_ControllerWorkspace;
    if (w == nullptr)
        return;
    // Starts with every value unwritten; the layers take away what they write, and what is left at
    // the end gets its default.
    animation::ValueArrayMaskSetAll(*w->m_UnwrittenMask, true);
    w->m_ClipInfoCount = 0;
    if (motion)
        animation::MotionOutputClear(*output.m_MotionOutput);
    // Reset once for all layers, because FootSpeeds only raises these numbers.
    if (human)
        workspace.m_FootSpeeds = float4{};

    const ControllerConstant* constant = binding.m_Controller;
    ControllerMemory* controllerMemory = memory.m_ControllerMemory.Get();
    if (constant != nullptr && controllerMemory != nullptr && controllerMemory->m_StateMachineCount > 0)
    {
        const AnimationSet& set = *binding.m_AnimationSet;
        for (std::uint32_t i = 0; i < constant->m_LayerCount; ++i)
        {
            const LayerConstant& layer = *constant->m_LayerArray.Get()[i].Get();
            const std::uint32_t s = layer.m_StateMachineIndex;
            // A layer without a machine writes nothing. If that is layer 0, its values stay marked
            // as unwritten for the later layers or the defaults.
            if (s == kNoStateMachine)
                continue;
            statemachine::StateMachineMemory& machineMemory = *controllerMemory->m_StateMachineMemory.Get()[s].Get();
            const std::uint32_t m = layer.m_StateMachineMotionSetIndex;
            // The first layer always counts in full. For the others the layer's weight is
            // multiplied by the machine's weight for the motion set: 0.5 and 0.8 give 0.4.
            const float weight = i == 0 ? 1.0f
                                        : controllerMemory->m_LayerWeights.Get()[i] *
                                              machineMemory.m_MotionSetAutoWeightArray[m];
            LayerContext c{binding,
                           input,
                           output,
                           workspace,
                           *w,
                           setMemory,
                           layer,
                           i,
                           machineMemory,
                           *w->m_StateMachineOutput[s],
                           controllerMemory->m_InteruptedTransitionsBlendingStateArray.Get()[i],
                           human,
                           motion,
                           i == 0};
            const bool straight = EvaluateLayer(c);
            // Read after the call, since EvaluateLayer does the counting.
            const std::uint32_t n = c.slotCount;
            // Narrows the mask before it is used for blending; the check skips the work when the
            // and would change nothing.
            if (set.m_LayerMasks != nullptr && set.m_LayerMasks[i] != nullptr &&
                !LeavesUnchanged(set, i, *w->m_LayerMask))
                animation::ValueArrayMaskAnd(*w->m_LayerMask, *set.m_LayerMasks[i]);
            const bool additive = layer.m_LayerBlendingMode == 1;

            // Sampling straight into the output also wrote values outside the layer mask.
            // Inverting the mask marks those as unwritten, so a later layer or the default fill
            // replaces them.
            if (straight)
            {
                animation::ValueArrayMaskCopy(*w->m_UnwrittenMask, *w->m_LayerMask);
                animation::ValueArrayMaskInvert(*w->m_UnwrittenMask);
            }
            else
                animation::ValueArrayBlendLayer(*binding.m_DynamicValuesDefault, *w->m_LayerValues, *w->m_LayerMask,
                                                weight, additive, *output.m_Values, *w->m_UnwrittenMask);
            if (motion)
            {
                // Layer i may move the root bone only if the avatar has root motion and the
                // binding's mask allows it for that layer.
                const bool rootBone = avatar.HasRootMotion() && binding.m_RootMotionLayerMask != nullptr &&
                                      binding.m_RootMotionLayerMask[i];
                // With no clip played, the layer motion holds nothing from this evaluation, so the
                // first layer clears the output instead of copying it.
                if (n == 0 && i == 0)
                    animation::MotionOutputClear(*output.m_MotionOutput);
                else
                    BlendLayerMotion(*w->m_LayerMotion, i, weight, additive, *output.m_MotionOutput,
                                     {rootBone, human, MaskBits(layer.m_BodyMask)});
            }
            if (human)
            {
                // The same rule for the pose; both poses are cleared, as the first layer would
                // have written both.
                if (n == 0 && i == 0)
                {
                    human::ClearHumanPose(*output.m_HumanPoseBase);
                    human::ClearHumanPose(*output.m_HumanPoseOutput);
                }
                else
                    BlendLayerPose(*avatar.m_Human.Get(), *w->m_LayerPose, layer.m_BodyMask, i, weight, additive,
                                   *output.m_HumanPoseOutput, *output.m_HumanPoseBase);
            }
        }
        // Must come after the last layer, when the mask shows what none of them wrote.
        animation::ValueArrayCopyMasked(*binding.m_DynamicValuesDefault, *output.m_Values, *w->m_UnwrittenMask);
        // Comes after the default fill, so the mapped values are complete. The controller's values
        // are the ones EvaluateStateMachines hands to the machines, so an animated parameter takes
        // effect there at the next evaluation.
        if (set.m_ParameterValueMap != nullptr)
            animation::ValueArrayCopyMapped(*binding.m_DynamicValuesConstant, *output.m_Values, *constant->m_Values.Get(),
                                            *controllerMemory->m_Values.Get(), set.m_ParameterValueMap);
    }
    // Last of all, because it needs the finished motion and pose and the foot speeds gathered over
    // every layer.
    if (human)
        EvaluateFeetPivot(*avatar.m_Human.Get(), input, output, memory, workspace);
}
} // namespace kinetra::controller
