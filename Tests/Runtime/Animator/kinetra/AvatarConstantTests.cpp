/*
 * Exercises the avatar constant and the input, memory, workspace and output records created from
 * it. Small chain skeletons with hand-picked identifiers are joined into a constant, and the tests
 * check which parts each kind of rig gets, how the index maps come out and what the validator
 * refuses. The later tests run the per-frame functions on such records: root movement, foot
 * stabilization, conversion between values and poses, and the removal of root motion from a bone.
 * The constant refers to skeletons and poses held elsewhere, so those have to outlive it.
 */
#include "Runtime/Animator/kinetra/AvatarConstant.h"

#include "Runtime/Animator/kinetra/MathOps.h"
#include "Tests/Runtime/Animator/kinetra/TestAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace avatar = kinetra::avatar;
namespace human = kinetra::human;
namespace skeleton = kinetra::skeleton;
using kinetra::math::float4;
using kinetra::math::xform;

namespace
{
// A chain skeleton whose node i has identifier ids[i].
skeleton::Skeleton* Chain(std::initializer_list<std::uint32_t> ids, kinetra::memory::Allocator& allocator)
{
    skeleton::Skeleton* sk = skeleton::CreateSkeleton(static_cast<std::uint32_t>(ids.size()), 0, allocator);
    std::int32_t i = 0;
    for (std::uint32_t id : ids)
    {
        // Node 0 gets the parent -1 and becomes the root, and each later node hangs from the one
        // before it. Parents therefore come before their children, which the validator insists on.
        sk->m_Node.Get()[i].m_ParentId = i - 1;
        sk->m_ID.Get()[i] = id;
        ++i;
    }
    return sk;
}

// The three shapes a constant can take here: no records at all, a skeleton with a root-motion
// chain, and a skeleton with a human body. The body and the root-motion chain are not combined in
// one rig.
enum class Rig
{
    kEmpty,
    kGenericRootMotion,
    kHuman,
};

// The records a constant refers to, kept by the fixture's own allocator.
struct AvatarRig
{
    // Separate from the allocator given to Create, so a test can count the constant's own blocks
    // without these records.
    TestAllocator records;
    skeleton::Skeleton* avatarSkeleton = nullptr;
    skeleton::SkeletonPose* avatarPose = nullptr;
    skeleton::Skeleton* humanSkeleton = nullptr;
    skeleton::SkeletonPose* humanPose = nullptr;
    human::Human* body = nullptr;
    skeleton::Skeleton* chain = nullptr;
    // An index into the avatar skeleton's nodes, with -1 for no root-motion bone.
    std::int32_t rootMotionBone = -1;

    explicit AvatarRig(Rig rig)
    {
        if (rig == Rig::kEmpty)
            return;
        // The identifiers decide the index maps. Of the human skeleton's 11, 13 and 99, the first
        // two are avatar nodes 1 and 3 and the last has no match. The root-motion chain's 10 and
        // 12 are avatar nodes 0 and 2.
        avatarSkeleton = Chain({10, 11, 12, 13}, records);
        avatarPose = skeleton::CreateSkeletonPose(*avatarSkeleton, records);
        if (rig == Rig::kHuman)
        {
            humanSkeleton = Chain({11, 13, 99}, records);
            humanPose = skeleton::CreateSkeletonPose(*humanSkeleton, records);
            body = human::CreateHuman(humanSkeleton, humanPose, 0, 0, records);
            // Any value other than 1 would show that the scale is applied; with 2, a root step of
            // 1.5 becomes 3.
            body->m_Scale = 2.0f;
        }
        else
        {
            chain = Chain({10, 12}, records);
            // Node 2 of the avatar skeleton has identifier 12, the same as the last node of the
            // root-motion chain.
            rootMotionBone = 2;
        }
    }

    avatar::AvatarConstant* Create(kinetra::memory::Allocator& allocator) const
    {
        // The one avatar pose serves as both pose arguments. For the empty rig the pointers are
        // null and the bone is -1, which the creation has to accept.
        return avatar::CreateAvatarConstant(avatarSkeleton, avatarPose, avatarPose, body, chain, rootMotionBone, xform{},
                                            allocator);
    }
};

const Rig kRigs[] = {Rig::kEmpty, Rig::kGenericRootMotion, Rig::kHuman};

TEST(AvatarConstant, EveryRecordIsCreatedWhole_OrNotAtAll_ForEachRig)
{
    for (Rig rig : kRigs)
    {
        SCOPED_TRACE(static_cast<int>(rig));
        AvatarRig fixture(rig);
        // Only a negative result fails. The exact number is left open because the rigs differ in
        // which records they need.
        EXPECT_GE(CheckCreateFailsCleanly([&](auto& a) { return fixture.Create(a); },
                                          [](auto* c, auto& a) { avatar::DestroyAvatarConstant(c, a); }),
                  0);
        // The other records are created from this constant, so it has to stay alive until the last
        // of those checks is done.
        TestAllocator constantAllocator;
        avatar::AvatarConstant* constant = fixture.Create(constantAllocator);
        ASSERT_NE(constant, nullptr);
        EXPECT_GE(CheckCreateFailsCleanly([&](auto& a) { return avatar::CreateAvatarInput(*constant, a); },
                                          [](auto* r, auto& a) { avatar::DestroyAvatarInput(r, a); }),
                  0);
        EXPECT_GE(CheckCreateFailsCleanly([&](auto& a) { return avatar::CreateAvatarMemory(*constant, a); },
                                          [](auto* r, auto& a) { avatar::DestroyAvatarMemory(r, a); }),
                  0);
        EXPECT_GE(CheckCreateFailsCleanly([&](auto& a) { return avatar::CreateAvatarWorkspace(*constant, a); },
                                          [](auto* r, auto& a) { avatar::DestroyAvatarWorkspace(r, a); }),
                  0);
        for (bool hierarchy : {false, true})
            EXPECT_GE(CheckCreateFailsCleanly(
                          [&](auto& a) { return avatar::CreateAvatarOutput(*constant, hierarchy, a); },
                          [](auto* r, auto& a) { avatar::DestroyAvatarOutput(r, a); }),
                      0);
        avatar::DestroyAvatarConstant(constant, constantAllocator);
        // The rig's own records are still alive in the fixture at this point, so a count of zero
        // covers exactly what creating the constant took.
        EXPECT_EQ(constantAllocator.LiveBlocks(), 0u);
    }
}

TEST(AvatarConstant, RecordsHoldWhatTheRigNeeds)
{
    // Each flag says whether a pointer must be set. The generic and human rigs differ in the
    // output pose: with the hierarchy kept only the human rig gets one, and without it both do.
    // The empty rig gets none of these parts.
    const struct
    {
        Rig rig;
        bool humanPoses;
        bool rootMotionPoses;
        bool outputPoseWithHierarchy;
        bool outputPoseWithoutHierarchy;
        bool motion;
    } cases[] = {
        {Rig::kEmpty, false, false, false, false, false},
        {Rig::kGenericRootMotion, false, true, false, true, true},
        {Rig::kHuman, true, false, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.rig));
        AvatarRig fixture(c.rig);
        TestAllocator allocator;
        avatar::AvatarConstant* constant = fixture.Create(allocator);
        avatar::AvatarWorkspace* workspace = avatar::CreateAvatarWorkspace(*constant, allocator);
        EXPECT_EQ(workspace->m_BodySkeletonPoseLocal != nullptr, c.humanPoses);
        EXPECT_EQ(workspace->m_BodySkeletonPoseWorkspace != nullptr, c.humanPoses);
        EXPECT_EQ(workspace->m_HumanPoseReference != nullptr, c.humanPoses);
        EXPECT_EQ(workspace->m_RootMotionSkeletonPoseGlobal != nullptr, c.rootMotionPoses);
        // The boolean is the hierarchy flag. Both variants are created from the same constant, so
        // the differences between them come from the flag alone.
        avatar::AvatarOutput* kept = avatar::CreateAvatarOutput(*constant, true, allocator);
        avatar::AvatarOutput* own = avatar::CreateAvatarOutput(*constant, false, allocator);
        EXPECT_EQ(kept->m_SkeletonPoseOutput != nullptr, c.outputPoseWithHierarchy);
        EXPECT_EQ(own->m_SkeletonPoseOutput != nullptr, c.outputPoseWithoutHierarchy);
        EXPECT_EQ(own->m_MotionOutput != nullptr, c.motion);
        EXPECT_EQ(own->m_HumanPoseOutput != nullptr, c.humanPoses);
        avatar::AvatarMemory* memory = avatar::CreateAvatarMemory(*constant, allocator);
        // These starting values are set by the creation itself, since nothing has been evaluated
        // yet. The same holds for the input's target index of -1 and target time of 1.
        EXPECT_TRUE(memory->m_FirstEval);
        EXPECT_EQ(memory->m_PivotWeight, 0.5f);
        avatar::AvatarInput* input = avatar::CreateAvatarInput(*constant, allocator);
        EXPECT_EQ(input->m_TargetIndex, -1);
        EXPECT_EQ(input->m_TargetTime, 1.0f);
        avatar::DestroyAvatarInput(input, allocator);
        avatar::DestroyAvatarMemory(memory, allocator);
        avatar::DestroyAvatarOutput(own, allocator);
        avatar::DestroyAvatarOutput(kept, allocator);
        avatar::DestroyAvatarWorkspace(workspace, allocator);
        avatar::DestroyAvatarConstant(constant, allocator);
        // One allocator served all the records, so a block left behind by any of the Destroy calls
        // shows up here.
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
    }
}

TEST(AvatarConstant, IndexMapsJoinTheSkeletonsByIdentifier)
{
    AvatarRig human(Rig::kHuman);
    TestAllocator allocator;
    avatar::AvatarConstant* constant = human.Create(allocator);
    ASSERT_EQ(constant->m_HumanSkeletonIndexCount, 3u);
    // One entry per human node, giving the avatar node with the same identifier: 11 is node 1, 13
    // is node 3, and 99 is in no avatar node, so it gets -1.
    EXPECT_EQ(std::vector<std::int32_t>(constant->m_HumanSkeletonIndexArray.Get(),
                                        constant->m_HumanSkeletonIndexArray.Get() + 3),
              (std::vector<std::int32_t>{1, 3, -1}));
    ASSERT_EQ(constant->m_HumanSkeletonReverseIndexCount, 4u);
    // The other direction, one entry per avatar node: 10 and 12 have no human node and get -1,
    // while 11 and 13 are human nodes 0 and 1.
    EXPECT_EQ(std::vector<std::int32_t>(constant->m_HumanSkeletonReverseIndexArray.Get(),
                                        constant->m_HumanSkeletonReverseIndexArray.Get() + 4),
              (std::vector<std::int32_t>{-1, 0, -1, 1}));
    EXPECT_EQ(constant->m_RootMotionSkeletonIndexCount, 0u);
    avatar::DestroyAvatarConstant(constant, allocator);

    AvatarRig generic(Rig::kGenericRootMotion);
    constant = generic.Create(allocator);
    ASSERT_EQ(constant->m_RootMotionSkeletonIndexCount, 2u);
    // The second node of the chain has identifier 12, which is avatar node 2.
    EXPECT_EQ(constant->m_RootMotionSkeletonIndexArray.Get()[1], 2);
    EXPECT_EQ(constant->m_HumanSkeletonIndexCount, 0u);
    // A map that is not needed has both a count of 0 and a null array, so readers must go by the
    // count before they touch the array.
    EXPECT_TRUE(constant->m_HumanSkeletonIndexArray.IsNull());
    avatar::DestroyAvatarConstant(constant, allocator);
}

TEST(AvatarConstant, RootMotionMovesTheAvatarRootByTheHumanScaleOnly)
{
    // The motion step is 1.5 along x. The generic rig takes it unscaled, the human rig multiplies
    // it by its scale of 2 to get 3, and the empty rig has no motion output and stays at 0.
    const struct
    {
        Rig rig;
        float expectedX;
    } cases[] = {{Rig::kEmpty, 0.0f}, {Rig::kGenericRootMotion, 1.5f}, {Rig::kHuman, 3.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.rig));
        AvatarRig fixture(c.rig);
        TestAllocator allocator;
        avatar::AvatarConstant* constant = fixture.Create(allocator);
        avatar::AvatarOutput* output = avatar::CreateAvatarOutput(*constant, true, allocator);
        avatar::AvatarMemory* memory = avatar::CreateAvatarMemory(*constant, allocator);
        // Starting at the origin makes the final position equal to the step.
        memory->m_AvatarX.t = float4{0.0f, 0.0f, 0.0f, 0.0f};
        if (output->m_MotionOutput != nullptr)
            output->m_MotionOutput->m_DX.t = float4{1.5f, 0.0f, 0.0f, 0.0f};
        avatar::UpdateAvatarRoot(*constant, *output, *memory);
        EXPECT_FLOAT_EQ(memory->m_AvatarX.t.x, c.expectedX);
        avatar::DestroyAvatarMemory(memory, allocator);
        avatar::DestroyAvatarOutput(output, allocator);
        avatar::DestroyAvatarConstant(constant, allocator);
    }
}

TEST(AvatarConstant, ValidatorNamesTheFirstBadCountOrIndex)
{
    // Each row spoils one thing in a sound human rig, which has 4 avatar nodes and 3 human nodes.
    // Several rows use the first value out of range, such as bone index 3 of 3 or root-motion bone
    // 4 of 4, to catch a limit that is off by one. An empty message marks the row that must pass.
    const struct
    {
        const char* what;
        std::function<void(avatar::AvatarConstant&, AvatarRig&)> damage;
        const char* message;
    } cases[] = {
        {"a sound constant", [](avatar::AvatarConstant&, AvatarRig&) {}, ""},
        {"a parent above its own index",
         [](avatar::AvatarConstant&, AvatarRig& r) { r.avatarSkeleton->m_Node.Get()[1].m_ParentId = 3; },
         "node 1 has the parent 3"},
        {"a human bone past the node count", [](avatar::AvatarConstant&, AvatarRig& r) { r.body->m_HumanBoneIndex[2] = 3; },
         "the human bone index entry 2 is 3, outside the 3"},
        {"a collider index without colliders",
         [](avatar::AvatarConstant&, AvatarRig& r) { r.body->m_ColliderIndex[0] = 0; }, "the collider index entry 0"},
        {"a pose shorter than its skeleton", [](avatar::AvatarConstant&, AvatarRig& r) { r.avatarPose->m_Count = 2; },
         "the avatar skeleton has 4 nodes but its pose 2"},
        {"a reverse entry past the human nodes",
         [](avatar::AvatarConstant& c, AvatarRig&) { c.m_HumanSkeletonReverseIndexArray.Get()[0] = 7; },
         "the reverse index map entry 0 is 7"},
        {"an index map of another length",
         [](avatar::AvatarConstant& c, AvatarRig&) { c.m_HumanSkeletonIndexCount = 2; },
         "the human skeleton has 3 nodes but its index map 2"},
        {"a root-motion bone past the nodes", [](avatar::AvatarConstant& c, AvatarRig&) { c.m_RootMotionBoneIndex = 4; },
         "the root-motion bone is node 4 of 4"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Rebuilt for every row, because the damage is written into the records and would carry
        // over to the next case.
        AvatarRig fixture(Rig::kHuman);
        TestAllocator allocator;
        avatar::AvatarConstant* constant = fixture.Create(allocator);
        // Damage to the rig's skeleton, pose or body after the creation still reaches the
        // validator, because the constant points at those records and has no copies of them.
        c.damage(*constant, fixture);
        std::string error;
        EXPECT_EQ(avatar::ValidateAvatarConstant(*constant, error), *c.message == '\0');
        // Searching for an empty message succeeds at position 0, so the sound row passes this
        // check too.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        avatar::DestroyAvatarConstant(constant, allocator);
    }
}

TEST(AvatarConstant, StabilizedFeetMoveNoFasterThanTheBodyAndStayStillBelowTheThresholds)
{
    // The foot starts 1 away from its goal and may cover only speed times time. At speed 0.5 for
    // 0.5 seconds it moves 0.25. At speed 2 for 0.1 seconds the allowance doubles, giving 2 * 0.1
    // * 2 = 0.4. A speed of exactly 0.1 still counts as standing still. A root step of 1 in 0.1
    // seconds is enough for the whole distance, and the foot stops at the goal instead of passing
    // it.
    const struct
    {
        const char* what;
        float deltaTime;
        float rootStep;   // the avatar root's move this frame
        float footSpeed;  // the foot's own largest linear speed
        float expectedX;  // of the foot that starts at 0 with its goal at 1
    } cases[] = {
        {"no time passes", 0.0f, 1.0f, 5.0f, 0.0f},
        {"a still body", 0.1f, 0.0f, 0.0f, 0.0f},
        {"at the threshold", 0.1f, 0.0f, 0.1f, 0.0f},
        {"slow: as far as the speed allows", 0.5f, 0.0f, 0.5f, 0.25f},
        {"fast: twice the speed", 0.1f, 0.0f, 2.0f, 0.4f},
        {"the root carries it all the way", 0.1f, 1.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        avatar::AvatarMemory memory;
        avatar::AvatarWorkspace workspace;
        // The root moves along z while the goal lies along x, so it is the length of the root's
        // move that counts and not its direction. The memory is left at its defaults, which makes
        // this position the whole step.
        workspace.m_AvatarX.t = float4{0.0f, 0.0f, c.rootStep, 0.0f};
        workspace.m_FootSpeeds = float4{c.footSpeed, 0.0f, 0.0f, 0.0f};
        xform foot;
        // The start is turned slightly away from the goal's identity rotation, so any blending of
        // the rotation would be seen even when the position stays put.
        foot.q = kinetra::math::Normalize(float4{0.0f, 0.1f, 0.0f, 1.0f});
        const float4 startRotation = foot.q;
        human::HumanGoal goal;
        goal.m_X.t = float4{1.0f, 0.0f, 0.0f, 0.0f};
        goal.m_X.q = float4{0.0f, 0.0f, 0.0f, 1.0f};
        avatar::StabilizeFoot(memory, workspace, c.deltaTime, true, foot, goal);
        EXPECT_FLOAT_EQ(foot.t.x, c.expectedX);
        // The caller's goal is overwritten with the result, so later steps that read the goal aim
        // for the stabilized foot.
        EXPECT_EQ(goal.m_X.t.x, foot.t.x) << "the goal becomes the stabilized foot";
        if (c.expectedX == 0.0f)
        {
            // Compared exactly, without a tolerance, since even a tiny change in each frame would
            // add up to a sliding foot.
            EXPECT_EQ(foot.t.x, 0.0f) << "a planted foot stays exactly where it was";
            EXPECT_EQ(foot.q.y, startRotation.y);
            EXPECT_EQ(foot.q.w, startRotation.w);
        }
        // The first case has a delta time of 0, where a speed worked out by dividing by it would
        // not be finite.
        EXPECT_FALSE(std::isnan(foot.q.w));
    }
}
} // namespace

namespace
{
TEST(AvatarConstant, ValuesAndSkeletonPosesConvertThroughTheNodeValueIndices)
{
    TestAllocator allocator;
    skeleton::Skeleton* sk = Chain({1, 2, 3}, allocator);
    skeleton::SkeletonPose* fallback = skeleton::CreateSkeletonPose(*sk, allocator);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(*sk, allocator);
    // The fallback's x values are 10, 11 and 12, so a result of 12 can only have come from node 2
    // of the fallback.
    for (std::uint32_t i = 0; i < 3; ++i)
        fallback->m_X.Get()[i].t = float4{10.0f + i, 0.0f, 0.0f, 0.0f};
    const std::uint32_t types[] = {kinetra::animation::kPositionType, kinetra::animation::kPositionType,
                                   kinetra::animation::kQuaternionType, kinetra::animation::kScaleType};
    kinetra::animation::ValueArrayConstant* layout = kinetra::animation::CreateValueArrayConstant(types, 4, allocator);
    kinetra::animation::ValueArray* values = kinetra::animation::CreateValueArray(*layout, allocator);
    values->m_PositionValues.Get()[0] = float4{1.0f, 0.0f, 0.0f, 0.0f};
    values->m_PositionValues.Get()[1] = float4{2.0f, 0.0f, 0.0f, 0.0f};
    values->m_ScaleValues.Get()[0] = float4{3.0f, 3.0f, 3.0f, 3.0f};
    // The first number of each entry is the position index, and -1 means the node has no such
    // value. Node 0 has only a position, node 1 has all three kinds, and node 2 has none, so it
    // takes its transform from the fallback pose.
    const avatar::NodeValueIndices indices[] = {{0, -1, -1}, {1, 0, 0}, {-1, -1, -1}};
    // An entry other than -1 means the node is left alone, so 0 skips node 1 here. This is the
    // form of an index map, where -1 stands for no counterpart.
    static const std::int32_t kSkipNode1[] = {-1, 0, -1};

    const struct
    {
        const char* what;
        const std::int32_t* skip;
        std::uint32_t first;
        float expected[3];
    } cases[] = {
        {"every node", nullptr, 0, {1.0f, 2.0f, 12.0f}},
        {"from node 1", nullptr, 1, {-5.0f, 2.0f, 12.0f}},
        {"node 1 skipped", kSkipNode1, 0, {1.0f, -5.0f, 12.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A value found in neither the fallback nor the value array, so a node that was not
        // written still shows -5.
        for (std::uint32_t i = 0; i < 3; ++i)
            pose->m_X.Get()[i].t.x = -5.0f;
        avatar::ValuesToSkeletonPose(*sk, *fallback, *values, indices, *pose, c.skip, c.first);
        for (std::uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(pose->m_X.Get()[i].t.x, c.expected[i]) << i;
    }
    // The last case skipped node 1, so this scale was left by the earlier cases; the loop resets
    // only the x positions.
    EXPECT_EQ(pose->m_X.Get()[1].s.y, 3.0f);

    pose->m_X.Get()[1].t.x = 7.0f;
    pose->m_X.Get()[2].t.x = 8.0f;
    // Going back, node 1 writes its 7 to position value 1. Node 2 has no index, so its 8 goes
    // nowhere, and node 0 writes back the 1 it already had.
    avatar::SkeletonPoseToValues(*sk, *pose, indices, *values);
    EXPECT_EQ(values->m_PositionValues.Get()[1].x, 7.0f);
    EXPECT_EQ(values->m_PositionValues.Get()[0].x, 1.0f);
}
} // namespace

namespace
{
TEST(AvatarConstant, RootMotionComesOutOfTheRootMotionBonesValues)
{
    // A chain of three nodes whose last carries the root motion; nodes 1 and 2 are animated.
    TestAllocator allocator;
    skeleton::Skeleton* sk = Chain({1, 2, 3}, allocator);
    skeleton::SkeletonPose* rest = skeleton::CreateSkeletonPose(*sk, allocator);
    // One skeleton serves as both the avatar skeleton and the root-motion chain, so node numbers
    // are the same in both, and node 2 is the root-motion bone.
    avatar::AvatarConstant* constant =
        avatar::CreateAvatarConstant(sk, rest, rest, nullptr, sk, 2, xform{}, allocator);
    avatar::AvatarWorkspace* workspace = avatar::CreateAvatarWorkspace(*constant, allocator);
    const std::uint32_t types[] = {kinetra::animation::kPositionType, kinetra::animation::kPositionType};
    kinetra::animation::ValueArrayConstant* layout = kinetra::animation::CreateValueArrayConstant(types, 2, allocator);
    // Node 0 is not animated, while nodes 1 and 2 read position values 0 and 1. Value 1 is
    // therefore the bone that gets corrected, and value 0 is its parent.
    const avatar::NodeValueIndices indices[] = {{-1, -1, -1}, {0, -1, -1}, {1, -1, -1}};
    // The root's step is taken out of the bone's global position, and the rest is put back under
    // its parent. With the parent at 0.5 the bone is at 3.5 globally; less the step of 1 that is
    // 2.5, which is 2 relative to the parent. The result is thus the same as with an unmoved
    // parent.
    const struct
    {
        const char* what;
        float rootX;
        float parentX;
        float expectedBoneX;
    } cases[] = {
        {"no root motion", 0.0f, 0.0f, 3.0f},
        {"a step of the root", 1.0f, 0.0f, 2.0f},
        {"under a moved parent", 1.0f, 0.5f, 2.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Created anew for each case, because the call changes the bone's value in place.
        kinetra::animation::ValueArray* values = kinetra::animation::CreateValueArray(*layout, allocator);
        values->m_PositionValues.Get()[0] = float4{c.parentX, 0.0f, 0.0f, 0.0f};
        values->m_PositionValues.Get()[1] = float4{3.0f, 0.0f, 0.0f, 0.0f};
        xform step;
        step.t = float4{c.rootX, 0.0f, 0.0f, 0.0f};
        // The two workspace poses are scratch space for the call and are reused from case to case
        // without being reset.
        avatar::RemoveRootMotionFromBone(*constant, step, *values, indices, *workspace->m_RootMotionSkeletonPoseLocal,
                                         *workspace->m_RootMotionSkeletonPoseGlobal);
        EXPECT_FLOAT_EQ(values->m_PositionValues.Get()[1].x, c.expectedBoneX);
        EXPECT_FLOAT_EQ(values->m_PositionValues.Get()[0].x, c.parentX) << "the parent keeps its value";
        kinetra::animation::DestroyValueArray(values, allocator);
    }
    avatar::DestroyAvatarWorkspace(workspace, allocator);
    avatar::DestroyAvatarConstant(constant, allocator);
}
} // namespace
