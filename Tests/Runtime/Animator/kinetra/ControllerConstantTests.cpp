/*
 * Builds controller constants from small hand-made parts and checks the records derived from them:
 * the animation set and its memory, the per-animator memory and workspace, and the validator's
 * verdict. ControllerFixture supplies the controller and AvatarKinds three avatars; a test makes
 * the animation set first, because the memory and workspace are made from it. Expected counts
 * follow from the fixture's trees, so a change there moves the numbers in several tests. Where a
 * test ends on LiveBlocks, the records it made must have been destroyed through that same
 * allocator before.
 */
#include "Runtime/Animator/kinetra/ControllerConstant.h"

#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Tests/Runtime/Animator/kinetra/BlendTreeFixture.h"
#include "Tests/Runtime/Animator/kinetra/TestAllocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace animation = kinetra::animation;
namespace avatar = kinetra::avatar;
namespace controller = kinetra::controller;
namespace statemachine = kinetra::statemachine;
using kinetra::math::xform;

namespace
{
// One state machine of two motion sets and two states: state A blends clips 0 to 2 along a float
// parameter in set 0 and plays clip 5 in set 1; state B plays clip 3 in set 0 and nothing in set 1.
// Layer 0 plays set 0 (weight 1), layer 1 is synced on set 1 (weight 0.25), layer 2 plays nothing.
struct ControllerFixture
{
    TestAllocator records;
    // Kept in the order state A set 0, state A set 1, state B set 0, so that the validator test
    // can reach state A's blend as trees[0].
    std::vector<animation::BlendTreeConstant*> trees;
    statemachine::StateConstant* states[2] = {};
    statemachine::StateMachineConstant* machine = nullptr;
    controller::LayerConstant* layers[3] = {};
    animation::ValueArrayConstant* parameters = nullptr;
    animation::ValueArray* defaults = nullptr;
    controller::ControllerConstant* constant = nullptr;

    // With singleClipsOnly, state A's blend gives way to a tree of one clip, so no state mixes two
    // clips and the clip slots shrink from 4 to 2. Parts are made bottom up, since the later
    // create calls take pointers to the earlier parts.
    explicit ControllerFixture(bool singleClipsOnly = false)
    {
        // The same id is the blend's input and the id of the only parameter, which ties the tree
        // to parameter 0.
        const std::uint32_t speed = 77;
        TreeNode root;
        root.eventX = speed;
        root.children = {1, 2, 3};
        root.thresholds = {0.0f, 0.5f, 1.0f};
        std::vector<TreeNode> nodes(4);
        nodes[0] = root;
        // Nodes 1 to 3 are the leaves and hold clips 0 to 2. They come after the root in the
        // array, the order the validator insists on.
        for (std::uint32_t leaf = 1; leaf < 4; ++leaf)
            nodes[leaf].clip = leaf - 1;
        animation::BlendTreeConstant* blend =
            singleClipsOnly ? animation::CreateSingleClipBlendTree(0, records) : BuildTree(nodes, {speed}, records);
        trees = {blend, animation::CreateSingleClipBlendTree(5, records), animation::CreateSingleClipBlendTree(3, records)};
        animation::BlendTreeConstant* setsOfA[2] = {trees[0], trees[1]};
        // State B has no tree in set 1, which is why layer 1 counts a single clip although its
        // machine has two states.
        animation::BlendTreeConstant* setsOfB[2] = {trees[2], nullptr};
        states[0] = statemachine::CreateStateConstant(nullptr, 0, setsOfA, 2, 1, 1, 0, 1.0f, 0.0f, true, true, false,
                                                      records);
        states[1] = statemachine::CreateStateConstant(nullptr, 0, setsOfB, 2, 2, 2, 0, 1.0f, 0.0f, true, true, false,
                                                      records);
        machine = statemachine::CreateStateMachineConstant(states, 2, 0, nullptr, 0, 2, records);
        // Layers 0 and 1 name the same machine 0 and differ in the motion set, 0 against 1; that
        // is what makes layer 1 a synced layer.
        layers[0] = controller::CreateLayerConstant(0, 0, records);
        layers[0]->m_DefaultWeight = 1.0f;
        layers[1] = controller::CreateLayerConstant(0, 1, records);
        layers[1]->m_DefaultWeight = 0.25f;
        // The default weight is left as created; the memory test expects 0 for this layer.
        layers[2] = controller::CreateLayerConstant(controller::kNoStateMachine, 0, records);
        const std::uint32_t types[] = {animation::kFloatType};
        parameters = animation::CreateValueArrayConstant(types, 1, records);
        parameters->m_ValueArray[0].m_ID = speed;
        defaults = animation::CreateValueArray(*parameters, records);
        // Neither 0 nor a blend threshold, so a parameter left at zero cannot pass for one that
        // took its default.
        defaults->m_FloatValues.Get()[0] = 0.7f;
        constant = controller::CreateControllerConstant(3, layers, 1, &machine, parameters, defaults, records);
    }
};

// The avatars the per-animator records are made for.
struct AvatarKinds
{
    // Members are initialised in the order declared: the allocator before the records it makes,
    // and body before the human built on it.
    TestAllocator records;
    kinetra::skeleton::Skeleton* body = kinetra::skeleton::CreateSkeleton(2, 0, records);
    kinetra::human::Human* human = kinetra::human::CreateHuman(body, nullptr, 0, 0, records);
    // No human and a sixth argument of -1: this avatar gets neither motions nor poses.
    avatar::AvatarConstant* generic =
        avatar::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform{}, records);
    // Differs from generic only in the sixth argument, 0 instead of -1; that alone brings motions,
    // but no poses.
    avatar::AvatarConstant* rootMotion =
        avatar::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, 0, xform{}, records);
    // Keeps the -1 but has a human, which is enough for both motions and poses.
    avatar::AvatarConstant* humanoid =
        avatar::CreateAvatarConstant(nullptr, nullptr, nullptr, human, nullptr, -1, xform{}, records);
};

TEST(ControllerConstant, AnimationSetCountsEachLayersClipsFromItsOwnMotionSet)
{
    ControllerFixture fixture;
    TestAllocator allocator;
    controller::AnimationSet* set = controller::CreateAnimationSet(*fixture.constant, allocator);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_LayerCount, 3u);
    // Layer 0 counts set 0: three leaves of state A and one clip of state B make 4. Layer 1 counts
    // set 1: one clip of A and none of B make 1. Layer 2 has no machine, hence 0.
    EXPECT_EQ(std::vector<std::uint32_t>(set->m_ClipCounts, set->m_ClipCounts + 3), (std::vector<std::uint32_t>{4, 1, 0}));
    EXPECT_EQ(set->m_ClipConstants[2], nullptr) << "a layer without a state machine has no clip entries";
    // Entry 3 is the last of layer 0's four. A fresh set has no clip bound, which shows as index
    // -1 and a null pointer.
    EXPECT_EQ(set->m_ClipConstants[0][3].m_ClipIndex, -1);
    EXPECT_EQ(set->m_ClipConstants[0][3].m_Clip, nullptr);
    EXPECT_EQ(set->m_ClipSlotCount, 4u) << "twice the two clips a 1-D blend mixes";
    ASSERT_EQ(set->m_ParameterCount, 1u);
    // Nothing is bound yet, so the parameter map and the two fields after it hold -1, which cannot
    // be mistaken for entry 0.
    EXPECT_EQ(set->m_ParameterValueMap[0], -1);
    EXPECT_EQ(set->m_GravityWeightIndex, -1);
    EXPECT_EQ(set->m_ObjectReferenceStride, -1);
    controller::DestroyAnimationSet(set, allocator);

    // With one clip per tree, one clip for each of two states gives 2 slots, where the blend
    // needed 2 x 2 = 4.
    ControllerFixture single(true);
    set = controller::CreateAnimationSet(*single.constant, allocator);
    EXPECT_EQ(set->m_ClipSlotCount, 2u) << "a transition still needs the current and the next state";
    controller::DestroyAnimationSet(set, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

// The run-time allocators pack records back to back: a layer's clip records, which hold pointers,
// start on their own alignment whatever the odd-sized arrays before them leave.
TEST(ControllerConstant, AnimationSetClipRecordsAreAlignedInAPackingAllocator)
{
    ControllerFixture fixture;
    kinetra::memory::ChainedAllocator allocator(4096);
    controller::AnimationSet* set = controller::CreateAnimationSet(*fixture.constant, allocator);
    ASSERT_NE(set, nullptr);
    // Layer 2 is left out because it has no clip records: its pointer is null.
    for (std::uint32_t layer = 0; layer < 2; ++layer)
    {
        ASSERT_NE(set->m_ClipConstants[layer], nullptr) << "layer " << layer;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(set->m_ClipConstants[layer]) % alignof(controller::AnimationSetClip), 0u)
            << "layer " << layer;
    }
}

// Each kind of record is tried with its create step and the matching destroy step; a result below
// 0 from the helper fails the test. The memory and workspace are tried for all three avatars,
// because the avatar decides which parts they contain.
TEST(ControllerConstant, EveryRecordIsCreatedWhole_OrNotAtAll_ForEachAvatar)
{
    ControllerFixture fixture;
    AvatarKinds kinds;
    TestAllocator setAllocator;
    controller::AnimationSet* set = controller::CreateAnimationSet(*fixture.constant, setAllocator);
    animation::ClipMuscleConstant* clip = animation::CreateClipMuscleConstant(setAllocator, 16);
    clip->m_Clip.Set(kinetra::memory::Construct<animation::Clip>(setAllocator, 16));
    // Layer 0 now has one entry with a clip and three without, so the records made from the set
    // have to cope with both.
    set->m_ClipConstants[0][1].m_Clip = clip;
    const auto* layers = fixture.layers;
    // The lambdas are generic because the helper decides which allocator they are called with.
    EXPECT_GE(CheckCreateFailsCleanly(
                  [&](auto& a) {
                      return controller::CreateControllerConstant(3, layers, 1, &fixture.machine, fixture.parameters,
                                                                  fixture.defaults, a);
                  },
                  [](auto* r, auto& a) { controller::DestroyControllerConstant(r, a); }),
              0);
    EXPECT_GE(CheckCreateFailsCleanly([&](auto& a) { return controller::CreateLayerConstant(0, 0, a); },
                                      [](auto* r, auto& a) { controller::DestroyLayerConstant(r, a); }),
              0);
    EXPECT_GE(CheckCreateFailsCleanly([&](auto& a) { return controller::CreateAnimationSet(*fixture.constant, a); },
                                      [](auto* r, auto& a) { controller::DestroyAnimationSet(r, a); }),
              0);
    // Both values of the flag are tried, so that neither way of making the set's memory goes
    // unchecked.
    for (bool exact : {false, true})
        EXPECT_GE(CheckCreateFailsCleanly([&](auto& a) { return controller::CreateAnimationSetMemory(*set, exact, a); },
                                          [](auto* r, auto& a) { controller::DestroyAnimationSetMemory(r, a); }),
                  0);
    for (const avatar::AvatarConstant* kind : {kinds.generic, kinds.rootMotion, kinds.humanoid})
    {
        SCOPED_TRACE(kind == kinds.generic ? "generic" : kind == kinds.rootMotion ? "root motion" : "human");
        EXPECT_GE(CheckCreateFailsCleanly(
                      [&](auto& a) {
                          return controller::CreateControllerMemory(*fixture.constant, *kind, *set, *fixture.parameters,
                                                                    a);
                      },
                      [](auto* r, auto& a) { controller::DestroyControllerMemory(r, a); }),
                  0);
        EXPECT_GE(CheckCreateFailsCleanly(
                      [&](auto& a) {
                          return controller::CreateControllerWorkspace(*fixture.constant, *kind, *set,
                                                                       *fixture.parameters, a);
                      },
                      [](auto* r, auto& a) { controller::DestroyControllerWorkspace(r, a); }),
                  0);
    }
    controller::DestroyAnimationSet(set, setAllocator);
}

// The table says which avatar gets motions and poses, and memory and workspace must both agree
// with it. An absent part is a null pointer, so code using these parts has to test for it first.
TEST(ControllerConstant, MotionsAndPosesAreMadeOnlyForAvatarsThatHaveThem)
{
    ControllerFixture fixture;
    AvatarKinds kinds;
    TestAllocator allocator;
    controller::AnimationSet* set = controller::CreateAnimationSet(*fixture.constant, allocator);
    const struct
    {
        const char* what;
        const avatar::AvatarConstant* avatar;
        bool motion;
        bool pose;
    } cases[] = {
        {"generic", kinds.generic, false, false},
        {"root motion", kinds.rootMotion, true, false},
        {"human", kinds.humanoid, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        controller::ControllerMemory* memory =
            controller::CreateControllerMemory(*fixture.constant, *c.avatar, *set, *fixture.parameters, allocator);
        // Entry 1 rather than 0, so that filling in just the first entry would not be enough to
        // pass.
        const controller::BlendingState& blending = memory->m_InteruptedTransitionsBlendingStateArray.Get()[1];
        EXPECT_EQ(!blending.m_MotionBlending.IsNull(), c.motion);
        EXPECT_EQ(!blending.m_HumanPoseBlending.IsNull(), c.pose);
        // Value blending is needed whatever the avatar, so it has no column in the table.
        EXPECT_FALSE(blending.m_DynamicValuesBlending.IsNull());
        EXPECT_EQ(blending.m_BlendFactor, 0.0f);
        EXPECT_EQ((std::vector<float>(memory->m_LayerWeights.Get(), memory->m_LayerWeights.Get() + 3)),
                  (std::vector<float>{1.0f, 0.25f, 0.0f}))
            << "every layer starts at its default weight";
        EXPECT_EQ(memory->m_Values.Get()->m_FloatValues.Get()[0], 0.7f) << "parameters start at their defaults";
        // Layers 0 and 1 share the fixture's one machine and layer 2 has none, hence one machine
        // memory for three layers.
        ASSERT_EQ(memory->m_StateMachineCount, 1u);
        EXPECT_FALSE(memory->m_StateMachineMemory.Get()[0].IsNull());

        controller::ControllerWorkspace* workspace =
            controller::CreateControllerWorkspace(*fixture.constant, *c.avatar, *set, *fixture.parameters, allocator);
        EXPECT_EQ(workspace->m_ClipSlots.m_Count, 4u);
        EXPECT_EQ(workspace->m_ClipSlots.m_Motions != nullptr, c.motion);
        EXPECT_EQ(workspace->m_ClipSlots.m_Poses != nullptr, c.pose);
        EXPECT_EQ(workspace->m_LayerMotion != nullptr, c.motion);
        EXPECT_EQ(workspace->m_LayerPose != nullptr, c.pose);
        EXPECT_NE(workspace->m_MotionSetTimingWeightArray, nullptr);
        // Index 11 is the last of the 12 entries, so an array initialised only in part would be
        // noticed here.
        EXPECT_EQ(workspace->m_ClipInfos[11].m_ClipIndex, -1) << "3 layers x 4 slots of clip infos";
        EXPECT_EQ(workspace->m_ClipInfos[11].m_LayerIndex, -1);
        controller::DestroyControllerWorkspace(workspace, allocator);
        controller::DestroyControllerMemory(memory, allocator);
    }
    controller::DestroyAnimationSet(set, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST(ControllerConstant, BlendTreeDurationsAreTheLengthsOfEachLayersClips)
{
    ControllerFixture fixture;
    AvatarKinds kinds;
    TestAllocator allocator;
    controller::AnimationSet* set = controller::CreateAnimationSet(*fixture.constant, allocator);
    // The set points at these clips on the stack, so they have to stay in scope as long as the set
    // is used.
    animation::ClipMuscleConstant clips[3];
    // Start and stop times. Two rows start after 0, so taking the stop time for the length would
    // show: the second clip lasts 2.5 - 0.5 = 2.
    const float lengths[][2] = {{0.0f, 1.5f}, {0.5f, 2.5f}, {1.0f, 1.25f}};
    for (int i = 0; i < 3; ++i)
    {
        clips[i].m_StartTime = lengths[i][0];
        clips[i].m_StopTime = lengths[i][1];
    }
    set->m_ClipConstants[0][0].m_Clip = &clips[0];
    set->m_ClipConstants[0][2].m_Clip = &clips[1]; // entry 1 has no clip
    set->m_ClipConstants[1][0].m_Clip = &clips[2];
    controller::ControllerMemory* memory =
        controller::CreateControllerMemory(*fixture.constant, *kinds.generic, *set, *fixture.parameters, allocator);
    // Has to come after the clips are assigned and the memory is created: it takes the lengths
    // from the set and stores them in the states' blend-tree memory.
    controller::InitializeBlendTreeDurations(*fixture.constant, *set, *memory);
    const statemachine::StateMachineMemory& machine = *memory->m_StateMachineMemory.Get()[0].Get();
    const auto durations = [&](std::uint32_t state, std::uint32_t motionSet) {
        const animation::BlendTreeMemory* tree = statemachine::GetBlendTreeMemory(
            *fixture.machine->m_StateConstantArray[state].Get(), *machine.m_StateMemoryArray[state].Get(), motionSet);
        return std::vector<float>(tree->m_NodeDurationArray.begin(), tree->m_NodeDurationArray.end());
    };
    // One duration for each clip, not for each node: the tree has 4 nodes but 3 leaves. The middle
    // entry has no clip and gets 0.
    EXPECT_EQ(durations(0, 0), (std::vector<float>{1.5f, 0.0f, 2.0f}));
    EXPECT_EQ(durations(0, 1), (std::vector<float>{0.25f})) << "the synced layer's own motion set";
    // State B's clip is entry 3 of layer 0, after the three of state A. No clip was assigned
    // there, so its length is 0.
    EXPECT_EQ(durations(1, 0), (std::vector<float>{0.0f}));
    controller::DestroyControllerMemory(memory, allocator);
    controller::DestroyAnimationSet(set, allocator);
}

// Each row damages one record through the pointers the fixture kept; the validator sees the damage
// because the controller refers to those same records. It must then refuse the controller with an
// error that contains the row's text.
TEST(ControllerConstant, ValidatorNamesTheFirstBadLayerMaskOrParameter)
{
    const struct
    {
        const char* what;
        // A plain function pointer, which only a lambda without captures converts to. What a row
        // needs beyond the fixture is therefore static.
        void (*damage)(ControllerFixture&);
        const char* message;
    } cases[] = {
        {"a sound controller", [](ControllerFixture&) {}, ""},
        {"a layer playing a state machine it lacks", [](ControllerFixture& f) { f.layers[0]->m_StateMachineIndex = 1; },
         "layer 0 plays state machine 1 of 1"},
        {"a motion set past the machine's", [](ControllerFixture& f) { f.layers[1]->m_StateMachineMotionSetIndex = 2; },
         "layer 1 plays motion set 2 of 2"},
        {"a missing layer", [](ControllerFixture& f) { f.constant->m_LayerArray.Get()[2].Set(nullptr); },
         "layer 2 is missing"},
        {"a skeleton mask without its elements",
         [](ControllerFixture& f) {
             // Static, because the layer still points at the mask when the validator runs, after
             // this lambda has returned. A count of 3 with no element pointer is the mismatch
             // under test.
             static controller::SkeletonMask mask;
             mask.m_Count = 3;
             f.layers[0]->m_SkeletonMask.Set(&mask);
         },
         "layer 0's skeleton mask has no elements"},
        {"a parameter past its default values", [](ControllerFixture& f) { f.parameters->m_ValueArray[0].m_Index = 1; },
         "parameter 0 has the index 1 among the 1 default values"},
        {"a state machine whose default state is missing", [](ControllerFixture& f) { f.machine->m_DefaultState = 5; },
         "state machine 0: "},
        {"a transition to state 99",
         [](ControllerFixture& f) {
             // The transition and the list that points to it must both outlive the lambda, so both
             // are static.
             static statemachine::TransitionConstant toNowhere;
             static kinetra::OffsetPtr<statemachine::TransitionConstant> list[1];
             toNowhere.m_DestinationState = 99;
             list[0].Set(&toNowhere);
             // Size and data are set together, so the list itself is sound and only the
             // destination is wrong: the machine has states 0 and 1.
             f.machine->m_AnyStateTransitionConstantArray.m_Size = 1;
             f.machine->m_AnyStateTransitionConstantArray.m_Data.Set(list);
         },
         "state machine 0: a transition leads to state 99 of 2"},
        {"a blend-tree child before its parent",
         [](ControllerFixture& f) { f.trees[0]->m_NodeArray[0].Get()->m_ChildIndices[1] = 0; },
         "state 0's blend tree 0: node 0 has the child 0, which does not come after it"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new controller for each row, so that one row's damage does not reach the next.
        ControllerFixture fixture;
        c.damage(fixture);
        std::string error;
        // An empty message marks the sound controller, the one row for which the validator must
        // return true.
        EXPECT_EQ(controller::ValidateControllerConstant(*fixture.constant, error), *c.message == '\0');
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
} // namespace
