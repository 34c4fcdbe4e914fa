#include "Runtime/Animator/kinetra/HumanPoseToSkeleton.h"

#include "Runtime/Animator/kinetra/HumanPoseOperations.h"
#include "Tests/Runtime/Animator/kinetra/HumanFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <tuple>

using human_fixture::Fixture;
using kinetra::math::float4;
using kinetra::math::xform;
namespace human = kinetra::human;
namespace skeleton = kinetra::skeleton;
namespace math = kinetra::math;

namespace pose_to_skeleton_test
{
struct MuscleCase
{
    int kind; // 0 body, 1 left hand, 2 right hand
    int muscle;
    float value;
    int node;
    float4 expected;
};

std::map<int, std::vector<MuscleCase>> ReadMuscleCases()
{
    std::map<int, std::vector<MuscleCase>> cases;
    for (const std::string& line : animator_reference::ReadLines("human_pose_model"))
    {
        const auto groups = animator_reference::Groups(line);
        if (groups[0][0] != "E")
            continue;
        const auto q = animator_reference::Floats(groups[2]);
        cases[std::stoi(groups[0][1])].push_back(MuscleCase{std::stoi(groups[0][2]), std::stoi(groups[0][3]),
                                                            animator_reference::HexFloat(groups[0][4]),
                                                            std::stoi(groups[1][0]), float4{q[0], q[1], q[2], q[3]}});
    }
    return cases;
}

float& Muscle(human::HumanPose& pose, int kind, int muscle)
{
    if (kind == 1)
        return pose.m_LeftHandPose.m_DoFArray[muscle];
    if (kind == 2)
        return pose.m_RightHandPose.m_DoFArray[muscle];
    return pose.m_DoFArray[muscle];
}

// The lane of a muscle on its bone's axes: X, Y or Z.
int MuscleLane(int kind, int muscle)
{
    if (kind == 0)
    {
        const int bone = human::BodyBoneOfMuscle(muscle);
        for (int axis = 0; axis < 3; ++axis)
            if (human::BodyMuscleOfBone(bone, axis) == muscle)
                return axis;
    }
    return muscle % 4 == 1 ? 1 : 2; // "Spread" is on Y, the three stretches on Z
}

void ToSkeleton(Fixture& rig, const human::HumanPose& pose, human::HumanPose& working,
                const human::HumanPose* second = nullptr, const xform& root = xform{})
{
    human::HumanPoseToSkeleton(*rig.human, pose, second, root, working, *rig.local, *rig.global);
}

float Lane(const float4& v, int lane)
{
    return (&v.x)[lane];
}
} // namespace pose_to_skeleton_test
using namespace pose_to_skeleton_test;

// Each muscle turns its own bone by value times its limit about its axis of the bone frame (the
// reference builds the frames from the fixture's geometry), on a rig with identity joints, one with
// random joint orientations, that rig turned 90 degrees about y, its mirror image, and that turned.
TEST(HumanPoseToSkeletonTest, EachMuscleTurnsItsBoneAboutItsAxisOnEveryRig)
{
    const auto cases = ReadMuscleCases();
    ASSERT_EQ(cases.size(), 5u);
    for (const auto& [variant, list] : cases)
    {
        Fixture rig(variant);
        ASSERT_GT(rig.NodeCount(), 50u);
        human::HumanPose zero, working;
        ToSkeleton(rig, zero, working);
        const std::vector<xform> zeroLocal(rig.local->m_X.Get(), rig.local->m_X.Get() + rig.NodeCount());
        EXPECT_LT(human_fixture::RotationDistance(rig.L(0).q, math::Identity()), 1e-6f);
        for (const MuscleCase& c : list)
        {
            human::HumanPose pose;
            Muscle(pose, c.kind, c.muscle) = c.value;
            ToSkeleton(rig, pose, working);
            const std::string what = "variant " + std::to_string(variant) + " kind " + std::to_string(c.kind) +
                                     " muscle " + std::to_string(c.muscle) + " value " + std::to_string(c.value);
            EXPECT_LT(human_fixture::RotationDistance(rig.L(c.node).q, c.expected), 1e-3f) << what;
            const float4 values = skeleton::SkeletonGetAxesValues(*rig.skeleton, *rig.local, c.node);
            const int lane = MuscleLane(c.kind, c.muscle);
            for (int l = 0; l < 3; ++l)
                EXPECT_NEAR(Lane(values, l), l == lane ? c.value : 0.0f, 1e-3f) << what << " lane " << l;
            for (std::uint32_t node = 1; node < rig.NodeCount(); ++node)
            {
                if (int(node) == c.node || int(node) == rig.Node(human::kHips))
                    continue;
                ASSERT_LT(human_fixture::RotationDistance(rig.L(node).q, zeroLocal[node].q), 1e-6f)
                    << what << " node " << node;
            }
        }
    }
}

// A mirrored pose on the mirror image of a rig gives the mirror image of the skeleton: the mirror
// flag, the templates' signs and the pose mirror agree.
TEST(HumanPoseToSkeletonTest, MirroredPoseOnMirroredRigMirrorsTheSkeleton)
{
    Fixture rig(1), mirror(3);
    std::mt19937 random(31132);
    std::uniform_real_distribution<float> value(-0.8f, 0.8f);
    for (int round = 0; round < 4; ++round)
    {
        human::HumanPose pose, working;
        for (float& m : pose.m_DoFArray)
            m = value(random);
        for (float& m : pose.m_LeftHandPose.m_DoFArray)
            m = value(random);
        for (float& m : pose.m_RightHandPose.m_DoFArray)
            m = value(random);
        pose.m_RootX.t = float4{value(random), 1.0f + value(random), value(random), 0.0f};
        pose.m_RootX.q = math::Normalize(float4{value(random), value(random), value(random), 2.0f});
        ToSkeleton(rig, pose, working);
        rig.ComputeGlobal();
        human::MirrorHumanPose(pose);
        ToSkeleton(mirror, pose, working);
        mirror.ComputeGlobal();
        // Shapes, seen from the hips: the model's centre of mass is not symmetric (the left lower arm's
        // mass lies between the upper arm and the hand), so the two bodies stand a little apart.
        const int hips = rig.Node(human::kHips);
        for (std::uint32_t node = 1; node < rig.NodeCount(); ++node)
        {
            const float4 expected = (rig.G(node).t - rig.G(hips).t) * float4{-1.0f, 1.0f, 1.0f, 1.0f};
            const float4 d = (mirror.G(node).t - mirror.G(hips).t) - expected;
            EXPECT_LT(std::sqrt(math::Dot3(d, d)), 2e-4f) << "round " << round << " node " << node;
        }
    }
}

TEST(HumanPoseToSkeletonTest, RootScaleSecondPoseAndRoundTrip)
{
    Fixture rig(1);
    human::HumanPose pose, working;
    pose.m_RootX.t = float4{0.0f, 1.0f, 0.0f, 0.0f};
    rig.human->m_Scale = 2.0f;
    ToSkeleton(rig, pose, working);
    EXPECT_FLOAT_EQ(rig.L(0).t.y, 2.0f) << "the root translation is scaled by m_Scale";

    // The root transform X carries the pose's root and goals into avatar space.
    rig.human->m_Scale = 1.0f;
    xform root;
    root.t = float4{3.0f, 0.0f, -1.0f, 0.0f};
    root.q = math::Normalize(float4{0.0f, 0.3f, 0.0f, 1.0f});
    pose.m_GoalArray[2].m_X.t = float4{0.2f, 0.1f, 0.0f, 0.0f};
    pose.m_GoalArray[0].m_X.t = float4{-0.1f, 0.0f, 0.0f, 0.0f};
    ToSkeleton(rig, pose, working, nullptr, root);
    const float4 hand = root.t + math::QuatRotate(root.q, float4{0.2f, 0.1f, 0.0f, 0.0f});
    EXPECT_NEAR(working.m_GoalArray[2].m_X.t.x, hand.x, 1e-6f);
    EXPECT_NEAR(working.m_GoalArray[2].m_X.t.z, hand.z, 1e-6f);
    // A foot goal is the sole: the foot node stands its height above it (along the goal's -x).
    const float height = human::GetFootBottomHeight(*rig.human, true);
    const float4 sole = root.t + math::QuatRotate(root.q, float4{-0.1f - height, 0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(working.m_GoalArray[0].m_X.t.x, sole.x, 1e-6f);
    EXPECT_NEAR(working.m_GoalArray[0].m_X.t.z, sole.z, 1e-6f);

    // Round trip: the centre of mass and body rotation of the result are the working root.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-0.7f, 0.7f);
    for (int round = 0; round < 5; ++round)
    {
        human::HumanPose p;
        for (float& m : p.m_DoFArray)
            m = value(random);
        p.m_RootX.t = float4{value(random), 1.0f, value(random), 0.0f};
        p.m_RootX.q = math::Normalize(float4{value(random), value(random), value(random), 1.5f});
        ToSkeleton(rig, p, working, nullptr, root);
        rig.ComputeGlobal();
        const xform centre = human::ComputeHumanRootX(*rig.human, *rig.global);
        for (int lane = 0; lane < 3; ++lane)
            EXPECT_NEAR(Lane(centre.t, lane), Lane(working.m_RootX.t, lane), 1e-4f) << round;
        const float4 q = math::Dot(centre.q, working.m_RootX.q) < 0.0f ? -centre.q : centre.q;
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_NEAR(Lane(q, lane), Lane(working.m_RootX.q, lane), 1e-3f) << round;
    }

    // A second pose replaces every bone rotation but the hips' and the goals; the root stays.
    human::HumanPose first, second;
    first.m_DoFArray[0] = 0.5f;
    first.m_DoFArray[36] = -0.4f;
    second.m_DoFArray[36] = 0.6f;
    second.m_DoFArray[21] = 0.3f;
    second.m_GoalArray[3].m_X.t = float4{1.0f, 2.0f, 3.0f, 0.0f};
    second.m_RootX.t = float4{5.0f, 5.0f, 5.0f, 0.0f};
    ToSkeleton(rig, first, working, &second);
    const std::vector<xform> mixed(rig.local->m_X.Get(), rig.local->m_X.Get() + rig.NodeCount());
    EXPECT_EQ(working.m_GoalArray[3].m_X.t.z, 3.0f);
    EXPECT_EQ(rig.L(0).t.x, 0.0f) << "the root is the first pose's";
    human::HumanPose hipsOnly;
    ToSkeleton(rig, first, hipsOnly);
    const float4 firstHips = rig.L(rig.Node(human::kHips)).q;
    ToSkeleton(rig, second, hipsOnly);
    for (std::uint32_t node = 1; node < rig.NodeCount(); ++node)
    {
        const float4 expected = int(node) == rig.Node(human::kHips) ? firstHips : rig.L(node).q;
        EXPECT_LT(human_fixture::RotationDistance(mixed[node].q, expected), 1e-6f)
            << node << " (the hips come from the first pose, the rest from the second)";
    }
}

TEST(HumanPoseToSkeletonTest, MusclesOfMissingBonesMoveToTheirNeighbours)
{
    Fixture rig(0, (1u << human::kChest) | (1u << human::kLeftShoulder) | (1u << human::kNeck));
    human::HumanPose pose;
    pose.m_DoFArray[5] = 0.5f;  // chest twist
    pose.m_DoFArray[2] = 0.1f;  // spine twist
    pose.m_DoFArray[34] = 1.0f; // left shoulder down-up
    pose.m_DoFArray[35] = 1.0f; // left shoulder front-back
    pose.m_DoFArray[43] = 1.0f; // right shoulder is mapped: stays
    pose.m_DoFArray[8] = -0.25f;
    human::SpreadMissingBoneMuscles(*rig.human, pose);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[2], 0.6f);
    EXPECT_EQ(pose.m_DoFArray[5], 0.0f);
    EXPECT_EQ(pose.m_DoFArray[36], 0.15f);
    EXPECT_EQ(pose.m_DoFArray[37], 0.28125f);
    EXPECT_EQ(pose.m_DoFArray[34], 0.0f);
    EXPECT_EQ(pose.m_DoFArray[43], 1.0f);
    EXPECT_EQ(pose.m_DoFArray[45], 0.0f);
    EXPECT_EQ(pose.m_DoFArray[11], -0.25f) << "the neck turn goes to the head";
    EXPECT_EQ(pose.m_DoFArray[8], 0.0f);
}

namespace pose_to_skeleton_test
{
// The bone's rotation in its grandparent's frame.
float4 RelativeToGrandparent(Fixture& rig, int node)
{
    const int parent = rig.parents[node];
    return math::Normalize(math::QuatMul(rig.L(parent).q, rig.L(node).q));
}

// +1 when the node's bone axis points the same way as the other node's, -1 when it points back.
float AxisAlignment(Fixture& rig, int node, int other)
{
    rig.ComputeGlobal();
    const auto axis = [&](int n) {
        const float4 frame = math::QuatMul(rig.G(n).q, rig.skeleton->m_AxesArray.Get()[n].m_PostQ);
        return math::QuatRotate(frame, float4{1.0f, 0.0f, 0.0f, 0.0f});
    };
    return math::Dot3(axis(node), axis(other)) < 0.0f ? -1.0f : 1.0f;
}

void SetBoneTwist(Fixture& rig, int node, float angle)
{
    const skeleton::Axes& axes = rig.skeleton->m_AxesArray.Get()[node];
    const float4 twist{std::sin(angle * 0.5f), 0.0f, 0.0f, std::cos(angle * 0.5f)};
    rig.L(node).q =
        math::Normalize(math::QuatMul(math::QuatMul(axes.m_PreQ, twist), math::QuatConj(axes.m_PostQ)));
}
} // namespace pose_to_skeleton_test

TEST(HumanPoseToSkeletonTest, TwistMovesBetweenLimbBonesInRadians)
{
    Fixture rig(1);
    const int lowerArm = rig.Node(human::kLeftLowerArm);
    const int hand = rig.Node(human::kLeftHand);
    const float limit = 90.0f * 0.0174532924f;
    struct Case
    {
        float share;
        float armTwist;
        float handTwist;
        bool gather;
        float expectedArm;
        float expectedHandChange;
    };
    // Twist angles of the hand below are taken the lower arm's way round (the hand's own bone axis
    // points back along the lower arm).
    human::HumanPose zero, working;
    ToSkeleton(rig, zero, working);
    const float handSense = AxisAlignment(rig, hand, lowerArm);
    const Case cases[] = {
        {0.25f, 0.8f, 0.0f, false, 0.2f, 0.6f},
        {1.0f, 0.8f, 0.0f, false, 0.8f, 0.0f},
        {0.0f, -0.5f, 0.1f, false, 0.0f, -0.5f},
        {1.0f, 0.3f, 0.8f, true, 1.1f, -0.8f},
    };
    for (const Case& c : cases)
    {
        ToSkeleton(rig, zero, working);
        SetBoneTwist(rig, lowerArm, c.armTwist);
        SetBoneTwist(rig, hand, c.handTwist * handSense);
        const float4 before = RelativeToGrandparent(rig, hand);
        const float handBefore = human::BoneTwistAngle(*rig.skeleton, *rig.local, hand) * handSense;
        if (c.gather)
            human::GatherTwist(*rig.human, *rig.local, *rig.global, human::kLeftLowerArm, human::kLeftHand);
        else
            human::ShareTwist(*rig.human, *rig.local, *rig.global, human::kLeftLowerArm, human::kLeftHand, c.share);
        const float4 values = skeleton::SkeletonGetAxesValues(*rig.skeleton, *rig.local, lowerArm);
        const std::string what = "share " + std::to_string(c.share) + (c.gather ? " gather" : "");
        EXPECT_NEAR(values.x * limit * rig.skeleton->m_AxesArray.Get()[lowerArm].m_Sgn.x, c.expectedArm, 1e-4f) << what;
        const float handAfter = human::BoneTwistAngle(*rig.skeleton, *rig.local, hand) * handSense;
        EXPECT_NEAR(handAfter - handBefore, c.expectedHandChange, 1e-4f) << what;
        if (c.gather)
        {
            EXPECT_NEAR(handAfter, 0.0f, 1e-4f) << "the hand keeps only its swing";
        }
        EXPECT_LT(human_fixture::RotationDistance(RelativeToGrandparent(rig, hand), before), 1e-5f) << what;
    }
}

TEST(HumanPoseToSkeletonTest, DistributeTwistKeepsEveryLimbEndInPlace)
{
    Fixture rig(2);
    human::HumanPose pose, working;
    pose.m_DoFArray[38] = 0.7f;  // left arm twist
    pose.m_DoFArray[40] = -0.6f; // left forearm twist
    pose.m_DoFArray[22] = 0.5f;  // left lower leg twist
    pose.m_DoFArray[47] = -0.4f;
    ToSkeleton(rig, pose, working);
    rig.ComputeGlobal();
    std::vector<xform> before(rig.global->m_X.Get(), rig.global->m_X.Get() + rig.NodeCount());
    const float lowerArmBefore = human::BoneTwistAngle(*rig.skeleton, *rig.local, rig.Node(human::kLeftLowerArm));
    const float upperArmBefore = human::BoneTwistAngle(*rig.skeleton, *rig.local, rig.Node(human::kLeftUpperArm));
    human::DistributeTwist(*rig.human, *rig.local, *rig.scratch);
    rig.ComputeGlobal();
    for (std::uint32_t node = 0; node < rig.NodeCount(); ++node)
    {
        const float4 d = rig.G(node).t - before[node].t;
        EXPECT_LT(std::sqrt(math::Dot3(d, d)), 1e-5f) << "node " << node;
    }
    for (int bone : {human::kLeftHand, human::kRightHand, human::kLeftFoot, human::kRightFoot})
        EXPECT_LT(human_fixture::RotationDistance(rig.G(rig.Node(bone)).q, before[rig.Node(bone)].q), 1e-5f) << bone;
    // The upper arm keeps half of its twist; the lower arm half of what it then holds.
    const float upperArmAfter = human::BoneTwistAngle(*rig.skeleton, *rig.local, rig.Node(human::kLeftUpperArm));
    EXPECT_NEAR(upperArmAfter, 0.5f * upperArmBefore, 1e-4f);
    EXPECT_NE(human::BoneTwistAngle(*rig.skeleton, *rig.local, rig.Node(human::kLeftLowerArm)), lowerArmBefore);
}
