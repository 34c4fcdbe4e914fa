/*
 * Checks how a humanoid clip is split into the motion of the character and the pose that remains,
 * and how mirroring, targets, looping and the previous feet act on both. HumanClip builds a clip
 * of constant curves from a root, goals and muscles, and its Evaluate runs the two evaluation
 * calls in order. As the curves never change, expected numbers follow from the pose alone, and
 * differences between evaluations come from the flags and times a test alters. The last test
 * covers the transform division on its own.
 */
#include "Runtime/Animator/kinetra/HumanClipEvaluation.h"

#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"
#include "Runtime/Animator/kinetra/MathOps.h"
#include "Tests/Runtime/Animator/kinetra/ClipFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using kinetra::math::float4;
using kinetra::math::xform;
namespace animation = kinetra::animation;
namespace human = kinetra::human;
namespace math = kinetra::math;

namespace human_clip_test
{
// Pi / 180, from degrees to radians.
constexpr float kDegrees = 0.0174532924f;

// A rotation about axis 0, 1 or 2 (x, y, z), built from the half angle: Turn(1, 90) is {0, 0.7071,
// 0, 0.7071}. The indexing relies on x, y and z lying next to each other in float4.
float4 Turn(int axis, float degrees)
{
    float4 q{0, 0, 0, std::cos(0.5f * degrees * kDegrees)};
    (&q.x)[axis] = std::sin(0.5f * degrees * kDegrees);
    return q;
}

// A humanoid clip of constant curves: the body root, the four goals and a few muscles, each a
// curve of its own, so that every time samples the same pose.
struct HumanClip
{
    // Curve k has the value values[k]; the index array leads from a humanoid position to k.
    std::vector<float> values;
    // Held by pointer because it can only be made once the curve values are collected. `constant`
    // points at the clip inside it.
    std::unique_ptr<ClipFixture> fixture;
    std::unique_ptr<animation::ClipMuscleConstant> constant = std::make_unique<animation::ClipMuscleConstant>();
    animation::ClipMemory* memory = nullptr;

    HumanClip(const xform& root, const std::vector<xform>& goals, const std::vector<std::pair<int, float>>& muscles)
    {
        // Gives the next free curve to a position. Positions that are never added keep the index
        // entry of a default constant.
        const auto add = [&](std::int32_t position, float value) {
            constant->m_IndexArray[std::uint32_t(position)] = std::int32_t(values.size());
            values.push_back(value);
        };
        // Seven curves in the order translation x y z, rotation x y z w; scale has no curve. The
        // root takes curves 0 to 6 and goal 0 curves 7 to 13, so with one goal the first muscle is
        // curve 14.
        const auto addX = [&](std::int32_t first, const xform& x) {
            const float lanes[7] = {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w};
            for (int k = 0; k < 7; ++k)
                add(first + k, lanes[k]);
        };
        addX(animation::kRootCurveStart, root);
        for (std::size_t g = 0; g < goals.size(); ++g)
            addX(animation::kGoalCurveStart + animation::kCurvesPerXform * std::int32_t(g), goals[g]);
        for (const auto& [muscle, value] : muscles)
            add(animation::kBodyMuscleCurveStart + muscle, value);
        // Only after the last add, since the fixture takes the finished list as its constant
        // curves and the clip memory below is sized by it.
        fixture = std::make_unique<ClipFixture>(0, std::vector<std::uint32_t>{}, 0, 0, 0.0f, 0.0f,
                                                std::vector<float>{}, values);
        constant->m_Clip.Set(&fixture->clip);
        memory = animation::CreateClipMemory(fixture->clip, std::int32_t(values.size()), fixture->allocator);
    }
    // Runs before the members are destroyed, so the fixture's allocator is still there to take the
    // memory back.
    ~HumanClip() { animation::DestroyClipMemory(memory, fixture->allocator); }

    // Both calls share the output: the first deals with the previous time, the second with the
    // current one. The second wants the curve values as an argument, and `values` can serve for
    // any time because the curves are constant.
    human::HumanPose Evaluate(const animation::ClipMuscleInput& input, animation::MotionOutput& output)
    {
        human::HumanPose pose;
        animation::EvaluateHumanPrevious(*constant, input, output, *memory);
        animation::EvaluateHumanClip(*constant, input, values.data(), output, pose, *memory);
        return pose;
    }
};

xform At(float4 t, float4 q = math::Identity())
{
    xform x;
    x.t = t;
    x.q = q;
    return x;
}

// Leaves out w. For rotations this is sensitive to sign, so q and -q do not match although they
// turn alike; the tests compare those through the absolute dot product where the sign does not
// matter.
void ExpectNear(const float4& actual, const float4& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
} // namespace human_clip_test
using namespace human_clip_test;

TEST(HumanClipEvaluationTest, YawMovesTheCharacterAndRollStaysInThePose)
{
    // At u = 0.5 the root carries a yaw of 20 + 90 u = 65 degrees and a roll of 15 u = 7.5 degrees.
    const float4 root = math::QuatMul(Turn(1, 65.0f), Turn(2, 7.5f));
    // The root is yaw times roll, so taking the yaw off on the left leaves exactly the roll for
    // the pose.
    HumanClip clip(At(float4{}, root), {At(float4{1.5f, 0.1f, 1.3f, 0.0f})}, {});
    animation::ClipMuscleInput input;
    input.m_Time = input.m_PreviousTime = 0.5f;
    animation::MotionOutput output;
    const human::HumanPose pose = clip.Evaluate(input, output);
    EXPECT_NEAR(std::fabs(math::Dot(output.m_MotionX.q, Turn(1, 65.0f))), 1.0f, 1e-6f) << "the pure yaw";
    EXPECT_NEAR(std::fabs(math::Dot(pose.m_RootX.q, Turn(2, 7.5f))), 1.0f, 1e-6f) << "the roll stays";
    ExpectNear(pose.m_RootX.t, float4{}, 1e-6f, "root translation");
    // The goal turned by 7.5 degrees about z: x = 1.5 * 0.99144 - 0.1 * 0.13053 = 1.47411 and y =
    // 1.5 * 0.13053 + 0.1 * 0.99144 = 0.29493. The yaw does not show up, as it has gone into the
    // motion.
    ExpectNear(pose.m_GoalArray[0].m_X.t, float4{1.47411f, 0.29493f, 1.3f, 0.0f}, 1e-5f, "the goal, rolled");
}

TEST(HumanClipEvaluationTest, KeepOriginalHeightLeavesTheHeightInThePose)
{
    struct Case
    {
        bool keep;
        float motionY, rootY, goalY;
    };
    // Motion and pose height add up to the root's 1.0 in both cases. Without keeping, the motion
    // takes it all; with it, the start height 0.9 stays in the pose and the motion gets 1.0 - 0.9
    // = 0.1. The goal is 0.1 above the pose's root.
    for (const Case& c : {Case{false, 1.0f, 0.0f, 0.1f}, Case{true, 0.1f, 0.9f, 1.0f}})
    {
        HumanClip clip(At(float4{0.3f, 1.0f, 0.2f, 0.0f}), {At(float4{0.0f, 0.1f, 0.0f, 0.0f})}, {});
        clip.constant->m_StartX.t = float4{0.0f, 0.9f, 0.0f, 0.0f};
        clip.constant->m_KeepOriginalPositionY = c.keep;
        animation::ClipMuscleInput input;
        input.m_Time = 0.4f;
        animation::MotionOutput output;
        const human::HumanPose pose = clip.Evaluate(input, output);
        EXPECT_NEAR(output.m_MotionX.t.y, c.motionY, 1e-6f) << c.keep;
        // The horizontal part goes to the motion whatever the height flag says.
        EXPECT_NEAR(output.m_MotionX.t.x, 0.3f, 1e-6f) << c.keep;
        EXPECT_NEAR(pose.m_RootX.t.y, c.rootY, 1e-6f) << c.keep;
        EXPECT_NEAR(pose.m_GoalArray[0].m_X.t.y, c.goalY, 1e-6f) << c.keep;
    }
}

TEST(HumanClipEvaluationTest, TargetsMirrorsAndPreviousFeet)
{
    const float4 tilted = math::QuatMul(Turn(1, 30.0f), Turn(0, 10.0f));
    const xform root = At(float4{0.5f, 1.0f, 0.0f, 0.0f}, tilted);
    const std::vector<xform> goals = {At(float4{-0.1f, -0.9f, 0.0f, 0.0f}), At(float4{0.1f, -0.9f, 0.2f, 0.0f}),
                                      At(float4{-0.6f, 0.3f, 0.0f, 0.0f}), At(float4{0.6f, 0.3f, 0.1f, 0.0f})};
    HumanClip clip(root, goals, {{3, 0.25f}, {1, 0.5f}, {18, 0.3f}, {26, -0.2f}});
    // The whole height goes into the motion, so the pose's root has no translation and the goals
    // below are expected to be only tilted, not shifted.
    clip.constant->m_KeepOriginalPositionY = false;
    animation::ClipMuscleInput input;
    input.m_Time = 0.6f;
    input.m_PreviousTime = 0.5f;
    // Equal to the current time, so that the target can be compared with the pose of the same
    // evaluation.
    input.m_TargetTime = 0.6f;

    // Index 1 keeps the target's tilt, index 0 takes it away; both sit at the root's place.
    animation::MotionOutput keep, level;
    input.m_TargetIndex = 1;
    clip.Evaluate(input, keep);
    input.m_TargetIndex = 0;
    clip.Evaluate(input, level);
    ExpectNear(keep.m_TargetX.t, level.m_TargetX.t, 1e-6f, "same translation");
    EXPECT_NEAR(std::fabs(level.m_TargetX.q.w), 1.0f, 1e-6f) << "relative to the yaw-only motion: no tilt left";
    EXPECT_NEAR(std::fabs(math::Dot(keep.m_TargetX.q, Turn(0, 10.0f))), 1.0f, 1e-6f);

    // Index 2 is the left foot, where the pose's left foot goal is; mirrored it reads the right
    // foot's curves and is reflected with the pose, so it is still where the pose's left foot is.
    animation::MotionOutput left, mirrored;
    input.m_TargetIndex = 2;
    const human::HumanPose unmirrored = clip.Evaluate(input, left);
    input.m_Mirror = true;
    const human::HumanPose mirror = clip.Evaluate(input, mirrored);
    // The tilt of 10 degrees takes {-0.1, -0.9, 0} to about {-0.1, -0.886, -0.156}.
    ExpectNear(left.m_TargetX.t, math::QuatRotate(Turn(0, 10.0f), goals[0].t), 1e-5f, "the left foot");
    ExpectNear(left.m_TargetX.t, unmirrored.m_GoalArray[0].m_X.t, 1e-5f, "the pose's left foot");
    // Tilting {0.1, -0.9, 0.2} gives about {0.1, -0.921, 0.041}, and the reflection turns x into
    // -0.1.
    const float4 rightFoot = math::QuatRotate(Turn(0, 10.0f), goals[1].t) * float4{-1, 1, 1, 1};
    ExpectNear(mirrored.m_TargetX.t, rightFoot, 1e-5f, "the right foot, reflected");
    ExpectNear(mirrored.m_TargetX.t, mirror.m_GoalArray[0].m_X.t, 1e-5f, "the mirrored pose's left foot");
    EXPECT_NEAR(std::fabs(math::Dot(mirrored.m_TargetX.q, mirror.m_GoalArray[0].m_X.q)), 1.0f, 1e-5f);
    // The value of muscle 26, its counterpart on the other leg. Mirroring only moves or negates
    // muscles, so exact comparison holds.
    EXPECT_EQ(mirror.m_DoFArray[18], -0.2f) << "legs exchange";
    EXPECT_EQ(mirror.m_DoFArray[1], -0.5f) << "left-right muscles change sign";

    // Both mirror flags cancel.
    clip.constant->m_Mirror = true;
    animation::MotionOutput twice, plain;
    const human::HumanPose both = clip.Evaluate(input, twice);
    clip.constant->m_Mirror = false;
    input.m_Mirror = false;
    const human::HumanPose none = clip.Evaluate(input, plain);
    // Byte for byte, which is stricter than comparing numbers: even 0 against -0 would fail.
    EXPECT_EQ(std::memcmp(&both, &none, sizeof both), 0);
    EXPECT_EQ(std::memcmp(&twice, &plain, sizeof twice), 0);

    // The previous feet come out in the previous motion's frame, like the goals in the current one.
    ExpectNear(plain.m_PrevLeftFootX.t, none.m_GoalArray[0].m_X.t, 1e-5f, "constant curves: previous = current");
    ExpectNear(mirrored.m_PrevLeftFootX.t, mirror.m_GoalArray[0].m_X.t, 1e-5f, "mirrored alike");
    // No absolute value here, so the two rotations must agree in sign as well.
    EXPECT_NEAR(math::Dot(mirrored.m_PrevRightFootX.q, mirror.m_GoalArray[1].m_X.q), 1.0f, 1e-5f);
}

TEST(HumanClipEvaluationTest, LoopBlendAddsTheDeltaPoseByTheCycle)
{
    HumanClip clip(At(float4{0.0f, 1.0f, 0.0f, 0.0f}), {At(float4{-0.1f, -0.9f, 0.0f, 0.0f})}, {{5, 0.47f}});
    clip.constant->m_DeltaPose.m_DoFArray[5] = 0.1f;
    clip.constant->m_DeltaPose.m_GoalArray[0].m_X.t = float4{0.0f, 0.0f, 0.2f, 0.0f};
    clip.constant->m_LoopTime = true;
    animation::ClipMuscleInput input;
    // Two whole cycles and 0.9 of the third; the previous time lies at 0.5 of the same cycle. Only
    // this fraction scales the delta, not the number of cycles passed.
    input.m_Time = 2.9f;
    input.m_PreviousTime = 2.5f;
    struct Case
    {
        bool blend;
        float muscle;
        float footZ; // the previous left foot, moved by u_prev = 0.5 of the delta
    };
    // With blending the muscle is 0.47 + 0.9 * 0.1 = 0.56 and the previous foot 0.5 * 0.2 = 0.1;
    // without it the curves come out unchanged.
    for (const Case& c : {Case{true, 0.47f + 0.9f * 0.1f, 0.1f}, Case{false, 0.47f, 0.0f}})
    {
        clip.constant->m_LoopBlend = c.blend;
        animation::MotionOutput output;
        const human::HumanPose pose = clip.Evaluate(input, output);
        EXPECT_NEAR(pose.m_DoFArray[5], c.muscle, 1e-6f) << c.blend;
        EXPECT_NEAR(pose.m_GoalArray[0].m_X.t.z, c.blend ? 0.9f * 0.2f : 0.0f, 1e-6f) << c.blend;
        EXPECT_NEAR(output.m_PrevLeftFootX.t.z, c.footZ, 1e-6f) << c.blend;
    }
    // Without m_LoopTime the switch does nothing.
    clip.constant->m_LoopTime = false;
    clip.constant->m_LoopBlend = true;
    // The same place in the cycle as 2.9 but within the first pass, so a delta added by mistake
    // would show as 0.56.
    input.m_Time = 0.9f;
    animation::MotionOutput output;
    EXPECT_NEAR(clip.Evaluate(input, output).m_DoFArray[5], 0.47f, 1e-6f);
}

TEST(HumanClipEvaluationTest, XformMulInverseUndoesTheSecondXform)
{
    xform a = At(float4{1, 2, 3, 0}, math::Normalize(float4{0.1f, 0.2f, 0.3f, 1.0f}));
    xform b = At(float4{-1, 0.5f, 2, 0}, math::Normalize(float4{-0.3f, 0.1f, 0.0f, 1.0f}));
    const xform unit = animation::XformMulInverse(a, b);
    // The rotation is a.q times the inverse of b.q. The translation then takes away b.t turned by
    // that result, not by a.q.
    const float4 q = math::Normalize(math::QuatMul(a.q, math::QuatConj(b.q)));
    ExpectNear(unit.q, q, 1e-6f, "rotation");
    ExpectNear(unit.t, a.t - math::QuatRotate(q, b.t), 1e-5f, "translation");
    b.s = float4{2, 4, 0.5f, 1};
    a.s = float4{3, 1, 1, 1};
    const xform scaled = animation::XformMulInverse(a, b);
    // Scales divide lane by lane: 3 / 2, 1 / 4 and 1 / 0.5.
    ExpectNear(scaled.s, float4{1.5f, 0.25f, 2.0f, 0}, 1e-6f, "scale");
    // With uniform scales composing b again gives a back.
    b.s = float4{2, 2, 2, 1};
    a.s = float4{3, 3, 3, 1};
    const xform back = math::Compose(animation::XformMulInverse(a, b), b);
    ExpectNear(back.t, a.t, 1e-5f, "composing b again gives a");
    ExpectNear(back.s, a.s, 1e-6f, "and its scale");
    b.s = float4{0, 1, 1, 1};
    // With 1 as the dividend the result is the substituted largest float itself, which allows an
    // exact comparison.
    a.s = float4{1, 1, 1, 1};
    EXPECT_EQ(animation::XformMulInverse(a, b).s.x, 3.4028235e38f) << "a zero scale divides as the largest float";
}
