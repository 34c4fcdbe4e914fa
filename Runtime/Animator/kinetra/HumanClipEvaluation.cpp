#include "Runtime/Animator/kinetra/HumanClipEvaluation.h"

#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"
#include "Runtime/Animator/kinetra/HumanPoseOperations.h"
#include "Runtime/Animator/kinetra/MathOps.h"
#include "Runtime/Animator/kinetra/MotionOutputBlend.h"

#include <utility>

namespace kinetra::animation
{
using math::float4;
using math::xform;

namespace
{
constexpr std::int32_t kLeftFootGoal = 0;
constexpr std::int32_t kRightFootGoal = 1;

struct ClipTimes
{
    float clip;
    float normalized; // within the cycle, after looping and reversing
};

ClipTimes TimeOf(const ClipMuscleConstant& constant, const ClipMuscleInput& input, float normalizedTime)
{
    ClipTimes times{};
    float cycles = 0.0f;
    times.clip = ComputeClipTime(normalizedTime, constant.m_StartTime, constant.m_StopTime,
                                 constant.m_CycleOffset + input.m_CycleOffset, constant.m_LoopTime, input.m_Reverse,
                                 times.normalized, cycles);
    return times;
}

xform Target(const ClipMuscleConstant& constant, const ClipMuscleInput& input, bool mirror, ClipMemory& memory)
{
    const float time = TimeOf(constant, input, input.m_TargetTime).clip;
    std::int32_t index = input.m_TargetIndex;
    if (mirror && index >= 2)
        index = (index - 2) ^ 1; // left and right exchange: 2 with 3, 4 with 5
    else
        index -= 2;
    const xform root = EvaluateRootX(constant, memory, time);
    if (input.m_TargetIndex == 0)
        return MotionProjection(root);
    if (input.m_TargetIndex == 1)
        return root;
    return math::Compose(root, EvaluateGoalX(constant, memory, time, index));
}

// The target reflected with the pose it belongs to: the body root's way for indices 0 and 1, the
// (already exchanged) goal's way for the others.
xform MirrorTarget(const xform& target, std::int32_t index)
{
    return index < 2 ? human::MirrorHumanRootX(target) : human::MirrorHumanGoalX(target, std::uint32_t(index - 2));
}
} // namespace

xform XformMulInverse(const xform& a, const xform& b)
{
    return math::Compose(a, math::Inverse(b));
}

void EvaluateHumanPrevious(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output,
                           ClipMemory& memory)
{
    const float time = TimeOf(constant, input, input.m_PreviousTime).clip;
    output.m_PrevRootX = EvaluateRootX(constant, memory, time);
    output.m_PrevLeftFootX = EvaluateGoalX(constant, memory, time, kLeftFootGoal);
    output.m_PrevRightFootX = EvaluateGoalX(constant, memory, time, kRightFootGoal);
}

void EvaluateHumanClip(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values,
                       MotionOutput& output, human::HumanPose& pose, ClipMemory& memory)
{
    const float previousU = TimeOf(constant, input, input.m_PreviousTime).normalized;
    const float currentU = TimeOf(constant, input, input.m_Time).normalized;
    const bool mirror = constant.m_Mirror != input.m_Mirror;

    // The body root stands in for the motion curves: its xforms go through the root-motion steps.
    GetHumanPose(constant, values, pose);
    const xform previousRoot = output.m_PrevRootX;
    RootMotionXforms motion{previousRoot, pose.m_RootX, constant.m_StartX,
                            XformMulInverse(constant.m_StartX, constant.m_DeltaPose.m_RootX)};
    ApplyRootMotionSettings(constant, motion);
    output.m_DX = ComputeRootMotionDelta(constant, motion, previousU, currentU, input);
    output.m_MotionX = motion.current;

    // The pose keeps what the motion does not carry; goals (stored relative to the body root) and
    // the previous feet follow into the motion's frame.
    pose.m_RootX = math::Relative(motion.current, pose.m_RootX);
    for (human::HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = math::Compose(pose.m_RootX, goal.m_X);
    const xform previousBody = math::Relative(motion.previous, previousRoot);
    output.m_PrevLeftFootX = math::Compose(previousBody, output.m_PrevLeftFootX);
    output.m_PrevRightFootX = math::Compose(previousBody, output.m_PrevRightFootX);

    output.m_TargetX = math::Relative(motion.current, Target(constant, input, mirror, memory));

    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        // A looping clip moves towards its start pose over the cycle, so its end meets its start.
        human::HumanPose weighted;
        human::WeightHumanPose(weighted, constant.m_DeltaPose, currentU);
        human::AddHumanPose(pose, pose, weighted);
        const human::HumanGoal* delta = constant.m_DeltaPose.m_GoalArray.m_Items;
        output.m_PrevLeftFootX =
            math::Compose(output.m_PrevLeftFootX, WeightXform(delta[kLeftFootGoal].m_X, previousU));
        output.m_PrevRightFootX =
            math::Compose(output.m_PrevRightFootX, WeightXform(delta[kRightFootGoal].m_X, previousU));
    }

    if (mirror)
    {
        human::MirrorHumanPose(pose);
        output.m_DX.t.x = -output.m_DX.t.x;
        output.m_DX.q.y = -output.m_DX.q.y;
        output.m_DX.q.z = -output.m_DX.q.z;
        const xform left = output.m_PrevLeftFootX;
        output.m_PrevLeftFootX = human::MirrorHumanGoalX(output.m_PrevRightFootX, kLeftFootGoal);
        output.m_PrevRightFootX = human::MirrorHumanGoalX(left, kRightFootGoal);
        // The target was read from the other side's curves; it is reflected like what it stands for,
        // or target matching would steer the mirrored body towards the unmirrored side.
        output.m_TargetX = MirrorTarget(output.m_TargetX, input.m_TargetIndex);
    }
}
} // namespace kinetra::animation
