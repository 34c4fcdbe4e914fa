#include "Runtime/Animator/kinetra/HumanIK.h"

#include "Runtime/Animator/kinetra/HumanPoseToSkeleton.h"
#include "Tests/Runtime/Animator/kinetra/HumanFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using human_fixture::Fixture;
using kinetra::math::float4;
using kinetra::math::xform;
namespace human = kinetra::human;
namespace skeleton = kinetra::skeleton;
namespace math = kinetra::math;

namespace human_ik_test
{
constexpr float kDegrees = 0.0174532924f;

struct Solver
{
    Fixture rig;
    human::HumanPose working;

    explicit Solver(int variant, std::uint32_t unmapped = 0) : rig(variant, unmapped) {}

    // The skeleton of `pose` with its globals current, as the avatar runtime hands it to the solver.
    void Build(const human::HumanPose& pose)
    {
        human::HumanPoseToSkeleton(*rig.human, pose, nullptr, xform{}, working, *rig.local, *rig.global);
        rig.ComputeGlobal();
    }
    void Solve()
    {
        human::SolveHumanIK(*rig.human, working, *rig.local, *rig.global, *rig.scratch);
        rig.ComputeGlobal();
    }
    std::vector<xform> Local() { return {rig.local->m_X.Get(), rig.local->m_X.Get() + rig.NodeCount()}; }
    float4 Frame(int bone) { return human::BoneFrame(*rig.human, rig.Node(bone), rig.G(rig.Node(bone)).q); }
    // Where the head looks: -y of its bone frame.
    float4 HeadForward() { return -math::QuatRotate(Frame(human::kHead), float4{0, 1, 0, 0}); }
};

float AngleBetweenVectors(const float4& a, const float4& b)
{
    const float cosine = math::Dot3(a, b) / std::sqrt(math::Dot3(a, a) * math::Dot3(b, b));
    return std::acos(std::clamp(cosine, -1.0f, 1.0f));
}

bool SameLocal(const std::vector<xform>& a, const std::vector<xform>& b)
{
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(xform)) == 0;
}

float TurnAngle(const float4& a, const float4& b)
{
    const float4 d = math::QuatMul(math::QuatConj(a), b);
    return 2.0f * std::atan2(std::sqrt(math::Dot3(d, d)), std::fabs(d.w));
}

// A small random body pose, so that no limb starts straight or at the reference.
human::HumanPose RandomPose(std::mt19937& random, float range)
{
    std::uniform_real_distribution<float> value(-range, range);
    human::HumanPose pose;
    for (float& m : pose.m_DoFArray)
        m = value(random);
    pose.m_RootX.t.y = 1.0f;
    return pose;
}

constexpr int kEndBones[4] = {human::kLeftFoot, human::kRightFoot, human::kLeftHand, human::kRightHand};
constexpr int kMiddleBones[4] = {human::kLeftLowerLeg, human::kRightLowerLeg, human::kLeftLowerArm,
                                 human::kRightLowerArm};
// Each limb's muscles: the upper, lower and end bones' muscle ranges.
constexpr int kLimbMuscles[4][2] = {{18, 25}, {26, 33}, {36, 42}, {45, 51}};
} // namespace human_ik_test
using namespace human_ik_test;

TEST(HumanIKTest, PositionGoalsPutTheLimbEndOnTheGoal)
{
    std::mt19937 random(31133);
    std::uniform_real_distribution<float> limb(-0.6f, 0.6f);
    for (int variant : {1, 2})
    {
        Solver solver(variant);
        for (int round = 0; round < 100; ++round)
        {
            const int goal = round % 4;
            human::HumanPose pose = RandomPose(random, 0.2f);
            // The goal: where another bend of the same limb puts its end, so it lies within reach.
            human::HumanPose reached = pose;
            for (int m = kLimbMuscles[goal][0]; m <= kLimbMuscles[goal][1]; ++m)
                reached.m_DoFArray[m] = limb(random);
            solver.Build(reached);
            const float4 target = solver.rig.G(solver.rig.Node(kEndBones[goal])).t;

            solver.Build(pose);
            solver.working.m_GoalArray[goal].m_X.t = target;
            solver.working.m_GoalArray[goal].m_WeightT = 1.0f;
            solver.Solve();
            const float4 d = solver.rig.G(solver.rig.Node(kEndBones[goal])).t - target;
            EXPECT_LT(std::sqrt(math::Dot3(d, d)), 1e-3f) << "variant " << variant << " round " << round;
        }
    }
}

TEST(HumanIKTest, GoalWeightsAboveOneCountAsOneAndZeroSkips)
{
    Solver solver(1);
    std::mt19937 random(5);
    const human::HumanPose pose = RandomPose(random, 0.3f);
    solver.Build(pose);
    const std::vector<xform> before = solver.Local();
    human::HumanPose goals = solver.working;
    for (human::HumanGoal& goal : goals.m_GoalArray)
    {
        goal.m_X.t = goal.m_X.t + float4{0.05f, 0.1f, 0.05f, 0.0f};
        goal.m_X.q = math::Normalize(float4{0.2f, 0.1f, 0.0f, 1.0f});
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
    }
    solver.working = goals;
    solver.Solve();
    EXPECT_TRUE(SameLocal(solver.Local(), before)) << "zero weights leave the pose";

    std::vector<std::vector<xform>> results;
    for (float weight : {1.0f, 1.5f, 40.0f})
    {
        solver.Build(pose);
        solver.working = goals;
        for (human::HumanGoal& goal : solver.working.m_GoalArray)
            goal.m_WeightT = goal.m_WeightR = weight;
        solver.Solve();
        results.push_back(solver.Local());
    }
    EXPECT_FALSE(SameLocal(results[0], before));
    EXPECT_TRUE(SameLocal(results[0], results[1]));
    EXPECT_TRUE(SameLocal(results[0], results[2]));
}

TEST(HumanIKTest, RotationGoalsTurnTheEndBoneFrameAndTwistTheMiddleBone)
{
    std::mt19937 random(77);
    std::uniform_real_distribution<float> angle(-1.0f, 1.0f);
    std::normal_distribution<float> axis(0.0f, 1.0f);
    Solver solver(2);
    for (int round = 0; round < 40; ++round)
    {
        const int goal = round % 4;
        const human::HumanPose pose = RandomPose(random, 0.3f);
        solver.Build(pose);
        const float4 frame = solver.Frame(kEndBones[goal]);
        const bool pureTwist = round % 2 == 0;
        const float turn = angle(random);
        float4 about = pureTwist ? float4{1, 0, 0, 0} : math::Normalize3(float4{axis(random), axis(random), axis(random), 0});
        // A turn of the frame about one of its own axes; the pure twists turn about the bone axis.
        const float4 local{about.x * std::sin(turn * 0.5f), about.y * std::sin(turn * 0.5f),
                           about.z * std::sin(turn * 0.5f), std::cos(turn * 0.5f)};
        const float4 target = math::Normalize(math::QuatMul(frame, local));
        const int middle = solver.rig.Node(kMiddleBones[goal]);
        const float middleTwistBefore = human::BoneTwistAngle(*solver.rig.skeleton, *solver.rig.local, middle);
        const float endTwistBefore =
            human::BoneTwistAngle(*solver.rig.skeleton, *solver.rig.local, solver.rig.Node(kEndBones[goal]));
        solver.working.m_GoalArray[goal].m_X.q = target;
        solver.working.m_GoalArray[goal].m_WeightR = 1.0f;
        solver.Solve();
        EXPECT_LT(human_fixture::RotationDistance(solver.Frame(kEndBones[goal]), target), 1e-3f) << round;
        if (pureTwist)
        {
            // All of the end's twist, its old one and the turn, now sits on the middle bone.
            const float endTwist =
                human::BoneTwistAngle(*solver.rig.skeleton, *solver.rig.local, solver.rig.Node(kEndBones[goal]));
            // Not quite 0: twist moved by angle onto a middle bone that the end is swung against.
            EXPECT_NEAR(endTwist, 0.0f, 5e-3f) << round;
            const float moved = human::BoneTwistAngle(*solver.rig.skeleton, *solver.rig.local, middle) - middleTwistBefore;
            EXPECT_NEAR(std::fabs(moved), std::fabs(endTwistBefore + turn), 2e-3f) << round;
        }
    }
}

TEST(HumanIKTest, ClampDrawsFarTargetsTowardsForward)
{
    const float4 origin{0.5f, 1.5f, -0.2f, 0.0f};
    const float4 forward{0.0f, 0.0f, 1.0f, 0.0f};
    struct Case
    {
        float degrees;
        float clampWeight;
        float expectedDegrees;
        float expectedDistance;
    };
    const Case cases[] = {
        {30, 0.5f, 30, 1},       {30, 0.83f, 30, 1},        {30, 0.0f, 30, 1},
        {30, 1.0f, 26.565f, 1.118034f}, // (0.5 sideways, 1 forward)
        {170, 1.0f, 9.85f, 1.0151f},    {120, 0.5f, 75.16f, 1.0046f}, {90, 0.5f, 90, 1},
    };
    for (const Case& c : cases)
    {
        const float a = c.degrees * kDegrees;
        const float4 target = origin + float4{std::sin(a), 0.0f, std::cos(a), 0.0f};
        const float4 clamped = human::ClampLookAtTarget(origin, forward, target, c.clampWeight);
        const float4 v = clamped - origin;
        EXPECT_NEAR(AngleBetweenVectors(v, forward) / kDegrees, c.expectedDegrees, 0.05f) << c.degrees << " " << c.clampWeight;
        EXPECT_NEAR(std::sqrt(math::Dot3(v, v)), c.expectedDistance, 2e-3f) << c.degrees << " " << c.clampWeight;
        EXPECT_GE(v.x, 0.0f) << "the target stays on its side";
    }
    const float4 atOrigin = human::ClampLookAtTarget(origin, forward, origin, 1.0f);
    EXPECT_EQ(atOrigin.x, origin.x);
    EXPECT_TRUE(std::isfinite(atOrigin.y));
}

TEST(HumanIKTest, LookAtWeightsTurnTheirBones)
{
    std::mt19937 random(3);
    const human::HumanPose pose = RandomPose(random, 0.1f);
    const auto aimed = [&](Solver& solver, float4 weights, const float4& target) {
        solver.Build(pose);
        solver.working.m_LookAtPosition = target;
        solver.working.m_LookAtWeight = weights;
        const std::vector<xform> before = solver.Local();
        solver.Solve();
        return before;
    };
    Solver solver(2);
    solver.Build(pose);
    const float4 head = solver.rig.G(solver.rig.Node(human::kHead)).t;
    // A target 50 degrees to the side of and a little below the current look, 2 m away.
    const float4 forward = solver.HeadForward();
    const float4 side = math::Normalize3(math::Cross(float4{0, 1, 0, 0}, forward));
    const float4 target = head + (forward * std::cos(0.87f) + side * std::sin(0.87f) + float4{0, -0.2f, 0, 0}) * 2.0f;

    // All weights 0 leave the pose.
    std::vector<xform> before = aimed(solver, float4{}, target);
    EXPECT_TRUE(SameLocal(before, solver.Local()));

    // Body weight 1: only the spine and chest turn, and together they bring the look onto the target
    // (nearly: each aim turns about its own bone, not about the head).
    before = aimed(solver, float4{0, 1, 0, 0}, target);
    const std::vector<xform> after = solver.Local();
    for (std::uint32_t node = 0; node < solver.rig.NodeCount(); ++node)
    {
        const bool turns = int(node) == solver.rig.Node(human::kSpine) || int(node) == solver.rig.Node(human::kChest);
        EXPECT_EQ(std::memcmp(&before[node], &after[node], sizeof(xform)) != 0, turns) << node;
    }
    const float4 headAfter = solver.rig.G(solver.rig.Node(human::kHead)).t;
    EXPECT_LT(AngleBetweenVectors(solver.HeadForward(), target - headAfter), 0.02f);

    // Without a chest the spine aims with the whole body weight.
    Solver noChest(2, 1u << human::kChest);
    aimed(noChest, float4{0, 1, 0, 0}, target);
    EXPECT_LT(AngleBetweenVectors(noChest.HeadForward(), target - noChest.rig.G(noChest.rig.Node(human::kHead)).t),
              0.02f);

    // Head weight w: the neck turns by the aim weighted w / 2 (tangent of the half angle scaled).
    for (float w : {0.5f, 0.2f})
    {
        solver.Build(pose);
        const int neck = solver.rig.Node(human::kNeck);
        const float4 full = human::AimRotation(solver.rig.G(neck).t, head, solver.Frame(human::kHead),
                                               float4{0, 1, 0, 0}, target, 1.0f);
        const float fullAngle = 2.0f * std::atan2(std::sqrt(math::Dot3(full, full)), full.w);
        before = aimed(solver, float4{0, 0, w, 0}, target);
        const float expected = 2.0f * std::atan(0.5f * w * std::tan(0.5f * fullAngle));
        EXPECT_NEAR(TurnAngle(before[neck].q, solver.rig.L(neck).q), expected, 1e-4f) << w;
    }

    // Head weight 0.5: after the neck's aim at 0.25 the head aims three times at 0.25 (0.5 squared),
    // each aim starting from where the last one left the head.
    {
        solver.Build(pose);
        const int neck = solver.rig.Node(human::kNeck), headNode = solver.rig.Node(human::kHead);
        const auto aimBone = [&](int node, float weight) {
            const float4 aim = human::AimRotation(solver.rig.G(node).t, solver.rig.G(headNode).t,
                                                  solver.Frame(human::kHead), float4{0, 1, 0, 0}, target, weight);
            solver.rig.G(node).q = math::Normalize(math::QuatMul(aim, solver.rig.G(node).q));
            kinetra::skeleton::SkeletonPoseComputeLocalRotationChain(*solver.rig.skeleton, *solver.rig.global,
                                                                     *solver.rig.local, node, node);
            kinetra::skeleton::SkeletonPoseComputeGlobalNode(*solver.rig.skeleton, *solver.rig.local,
                                                             *solver.rig.global, headNode, node);
        };
        aimBone(neck, 0.25f);
        for (int i = 0; i < 3; ++i)
            aimBone(headNode, 0.25f);
        const float4 expectedNeck = solver.rig.L(neck).q, expectedHead = solver.rig.L(headNode).q;
        aimed(solver, float4{0, 0, 0.5f, 0}, target);
        EXPECT_LT(human_fixture::RotationDistance(solver.rig.L(neck).q, expectedNeck), 1e-6f);
        EXPECT_LT(human_fixture::RotationDistance(solver.rig.L(headNode).q, expectedHead), 1e-6f);
    }

    // The head's angle to a target inside the cone falls as the head weight grows.
    float previous = 10.0f;
    for (float w : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        aimed(solver, float4{0, 0, w, 0}, target);
        const float angle = AngleBetweenVectors(solver.HeadForward(), target - solver.rig.G(solver.rig.Node(human::kHead)).t);
        EXPECT_LT(angle, previous) << w;
        previous = angle;
    }

    // Eyes at weight 1 look straight at the target (along +x of their bone frames), also after the
    // body and head have turned under them.
    for (const float4& weights : {float4{0, 0, 0, 1}, float4{0, 0.5f, 0.7f, 1}})
    {
        aimed(solver, weights, target);
        for (int eye : {human::kLeftEye, human::kRightEye})
        {
            const float4 look = math::QuatRotate(solver.Frame(eye), float4{1, 0, 0, 0});
            EXPECT_LT(AngleBetweenVectors(look, target - solver.rig.G(solver.rig.Node(eye)).t), 1e-3f)
                << eye << " body " << weights.y;
        }
    }

    // A target at the look origin or a pivot gives no direction: those aims are skipped, no NaN.
    struct Degenerate
    {
        int at;    // the bone the target sits on
        int stays; // a bone whose aim is skipped
        float4 weights;
    };
    for (const Degenerate& d : {Degenerate{human::kHead, human::kHead, float4{0, 1, 1, 0}},
                                Degenerate{human::kHead, human::kNeck, float4{0, 1, 1, 0}},
                                Degenerate{human::kSpine, human::kSpine, float4{0, 1, 0, 0}},
                                Degenerate{human::kLeftEye, human::kLeftEye, float4{0, 0, 0, 1}}})
    {
        solver.Build(pose);
        before = aimed(solver, d.weights, solver.rig.G(solver.rig.Node(d.at)).t);
        for (std::uint32_t node = 0; node < solver.rig.NodeCount(); ++node)
            ASSERT_TRUE(std::isfinite(solver.rig.L(node).q.x) && std::isfinite(solver.rig.L(node).q.w)) << d.at;
        const int node = solver.rig.Node(d.stays);
        EXPECT_EQ(std::memcmp(&before[node], &solver.rig.L(node), sizeof(xform)), 0) << d.at << " " << d.stays;
    }
    // With the clamp too, a target at the eyes' midpoint (the look origin) stays finite.
    solver.Build(pose);
    const float4 eyes = (solver.rig.G(solver.rig.Node(human::kLeftEye)).t + solver.rig.G(solver.rig.Node(human::kRightEye)).t) * 0.5f;
    aimed(solver, float4{1, 1, 1, 1}, eyes);
    for (std::uint32_t node = 0; node < solver.rig.NodeCount(); ++node)
        ASSERT_TRUE(std::isfinite(solver.rig.L(node).q.y)) << node;
}
