// The Animator on game objects, its manager's passes and the write-back of its values, with a
// controller built in code.
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/AnimatorSampling.h"
#include "Runtime/Animator/KinetraAnimation.h"
#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"
#include "Runtime/Animator/kinetra/Skeleton.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/TypeTree.h"
#include "Runtime/Loading/TypeTreeTransfer.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Tests/Runtime/Animator/AnimatorFixture.h"
#include "Tests/Runtime/Animator/ControllerAssetFixture.h"
#include "Tests/Runtime/Animator/HumanoidRigFixture.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

// Three float fields whose component records each wake with the values it then holds.
class AwakeCountingFields : public Vorta::Component
{
public:
    static constexpr int kClassID = TestClassIDs::kAwakeCountingFields;
    AwakeCountingFields(MemLabelId label, int mode) : Vorta::Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Records the label and the sum of the fields at the moment of the wake. A wake that came too
    // early would show a smaller sum: with 1, 2 and 3 written one by one, only 6 means that all
    // three were there.
    void AwakeAfterLoad(int) override { TestEvents().push_back(label + " " + std::to_string(a + b + c)); }

    float a = 0.0f, b = 0.0f, c = 0.0f;
    // Set by the test after creation, so events recorded before that carry an empty label.
    std::string label;

protected:
    ~AwakeCountingFields() override = default;
};

// Takes "OnAnimatorMove" and "OnAnimatorIK" natively, as a script would (saying so through its
// supported-messages bits: 64 and 128), and runs what the test gives it.
class AnimatorMoveHandler : public Vorta::Component
{
public:
    static constexpr int kClassID = TestClassIDs::kAnimatorMoveHandler;
    AnimatorMoveHandler(MemLabelId label, int mode) : Vorta::Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Answers from a field, so a test can choose the messages. The game object has to be told with
    // UpdateSupportedMessages after a change.
    uint32_t GetSupportedMessagesMask() override { return mask; }

    // Starts with the bit for "OnAnimatorMove" alone. The humanoid helper changes it to 128 to
    // take "OnAnimatorIK" instead.
    uint32_t mask = 64;
    // Both functions may stay empty, and the registered handlers test for that. They may also
    // destroy objects or clear controllers in the middle of a pass, which is what several tests do
    // with them.
    std::function<void()> onMove;
    std::function<void(int layer)> onIK;

protected:
    ~AnimatorMoveHandler() override = default;
};

// Has to run before a test adds either component by name. The first class only needs its type; the
// second also gets a handler for each of its two messages.
void EnrolAnimatorTestClasses()
{
    Object::RegisterClassCallbacks(
        AwakeCountingFields::kClassID,
        [] {
            Object::RegisterClassType(AwakeCountingFields::kClassID, Vorta::Component::kClassID, "AwakeCountingFields",
                                      sizeof(AwakeCountingFields), ProduceObject<AwakeCountingFields>, false);
        },
        nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(
        AnimatorMoveHandler::kClassID,
        [] {
            Object::RegisterClassType(AnimatorMoveHandler::kClassID, Vorta::Component::kClassID, "AnimatorMoveHandler",
                                      sizeof(AnimatorMoveHandler), ProduceObject<AnimatorMoveHandler>, false);
        },
        [] {
            // The move message carries no value, hence the 0 as its parameter type, while the IK
            // message below is declared with an integer for the layer.
            GetMessageDispatchTable().RegisterClassHandler(
                AnimatorMoveHandler::kClassID, kOnAnimatorMove,
                [](Object* o, int, MessageData&) {
                    // The cast is unchecked and rests on the handler being registered under this
                    // class's own ID.
                    auto* handler = static_cast<AnimatorMoveHandler*>(o);
                    if (handler->onMove)
                        handler->onMove();
                },
                0);
            GetMessageDispatchTable().RegisterClassHandler(
                AnimatorMoveHandler::kClassID, kOnAnimatorIK,
                [](Object* o, int, MessageData& data) {
                    auto* handler = static_cast<AnimatorMoveHandler*>(o);
                    if (handler->onIK)
                        handler->onIK(data.GetInt());
                },
                kMessageParameterInt);
        },
        nullptr, nullptr);
}

namespace
{
using Curve = CodeController::Curve;

// Gives null if the object has no handler. The tests dereference the result directly, so they call
// it only on objects to which the component has been added.
AnimatorMoveHandler* HandlerOf(Animator* animator)
{
    return static_cast<AnimatorMoveHandler*>(animator->GetGameObject()->FindComponentExact(AnimatorMoveHandler::kClassID));
}

// Moves "Child" along x from 0 to 1 each second.
const Curve kChildWalk{"Child", 1, {0, 0, 0, 0}, {1, 0, 0, 0}};

// Builds small animated hierarchies whose expected values can be worked out by hand: with
// kChildWalk alone, the child's x equals the time stepped so far.
class AnimatorTest : public ObjectTest
{
protected:
    // "Root" (with the animator) > "Child" > "Grand".
    Animator* MakeAnimated(const char* name = "Root")
    {
        Vorta::GameObject* root = MakeGameObject(name);
        Vorta::GameObject* child = MakeGameObject("Child");
        Vorta::GameObject* grand = MakeGameObject("Grand");
        child->GetTransform()->SetParent(root->GetTransform());
        grand->GetTransform()->SetParent(child->GetTransform());
        return static_cast<Animator*>(AddComponentByClassName(*root, "Animator", nullptr));
    }
    // The constants name a transform by the hash of its path and a property, and the values hold
    // their numbers one after another, three for each position or scale, in the same order as the
    // constants.
    CodeController* NewController(const std::vector<Curve>& curves, const std::vector<TransformBinding>& constants = {},
                                  const std::vector<float>& values = {}, std::uint32_t layerCount = 1)
    {
        auto* controller = CreateObjectFromCode<CodeController>(kMemAnimation);
        controller->Build(curves, constants, values, {}, layerCount);
        return controller;
    }
    // Relies on "Child" being the root's first child. A test that adds a sibling has to add it
    // afterwards, or both helpers would reach the wrong object.
    static Transform& Child(Animator& animator) { return *animator.GetGameObject()->GetTransform()->GetChild(0); }
    static Transform& Grand(Animator& animator) { return *Child(animator).GetChild(0); }
    // Bypasses the manager's own lists and clock: this one animator moves by exactly deltaTime,
    // even if it is listed nowhere.
    static void Step(Animator& animator, float deltaTime)
    {
        Animator* list = &animator;
        AnimatorManager::UpdateAnimatorList(&list, 1, deltaTime, true, true);
    }
};

TEST_F(AnimatorTest, IsListedAndBoundExactlyWhileItHasAController)
{
    Animator* animator = MakeAnimated();
    EXPECT_FALSE(animator->IsListed());
    // Without a controller there is nothing to bind, so the call answers false instead of making
    // an empty set.
    EXPECT_FALSE(animator->EnsureRuntime());
    CodeController* controller = NewController({kChildWalk});
    animator->SetRuntimeAnimatorController(controller);
    // The index is 0 because this is the only animator in the normal list.
    EXPECT_EQ(animator->GetNormalListIndex(), 0);
    ASSERT_TRUE(animator->IsBound());
    // The same controller again binds nothing anew.
    const void* memory = animator->GetRuntimeSet().m_AvatarMemory;
    animator->SetRuntimeAnimatorController(controller);
    EXPECT_EQ(animator->GetRuntimeSet().m_AvatarMemory, memory);
    // A modification message drops the set; the next pass binds again.
    controller->NotifyUsers(kOnDidModifyAnimatorController);
    EXPECT_FALSE(animator->IsBound());
    // What a pass does first, called by hand: the dropped set is made again from the controller
    // that is still assigned.
    EXPECT_TRUE(animator->EnsureRuntime());
    animator->SetRuntimeAnimatorController(nullptr);
    EXPECT_FALSE(animator->IsListed());
    EXPECT_FALSE(animator->IsBound());
}

// Fixes the stored form twice, as a type tree and as raw bytes. Other tests in this code change
// byte 34 of that form to drop the hierarchy, so a change of layout breaks them as well.
TEST_F(AnimatorTest, IsStoredAsItsAssetsAndSettingsAfterTheBehaviourFields)
{
    Animator* animator = MakeAnimated();
    CodeController* controller = NewController({kChildWalk});
    animator->SetRuntimeAnimatorController(controller);
    // Both settings are moved away from the values Reset gives, so that storing, resetting and
    // reading back can be told apart.
    animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    animator->SetApplyRootMotion(false);

    TypeTree tree;
    GenerateTypeTreeOf(*animator, tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> fields;
    for (const auto& child : tree.m_Children)
        fields.push_back(child->m_Name + ":" + child->m_Type);
    EXPECT_EQ(fields, (std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8",
                                                "m_Avatar:PPtr<Avatar>", "m_Controller:PPtr<RuntimeAnimatorController>",
                                                "m_CullingMode:int", "m_ApplyRootMotion:bool", "m_AnimatePhysics:bool",
                                                "m_HasTransformHierarchy:bool"}));
    for (const char* setting : {"m_ApplyRootMotion", "m_AnimatePhysics", "m_HasTransformHierarchy"})
        EXPECT_NE(tree.FindByPath(setting)->m_MetaFlag & 0x800000u, 0u) << setting;

    // The game object (8 bytes), the enabled flag padded to 4, two references of 8 bytes, the mode,
    // then three bools without padding.
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToMemory(*animator, bytes, 0));
    // 32 bytes up to the end of the mode, then the three bools. The ASSERT keeps the reads below
    // inside the buffer.
    ASSERT_GE(bytes.size(), 35u);
    std::int32_t controllerID = 0, mode = 0;
    // 8 for the game object, 4 for the enabled flag and 8 for the avatar put the controller at 20.
    // Its first four bytes hold the instance ID, and the mode follows the 8 bytes of the
    // reference, at 28.
    std::memcpy(&controllerID, bytes.data() + 20, 4);
    std::memcpy(&mode, bytes.data() + 28, 4);
    EXPECT_EQ(controllerID, controller->GetInstanceID());
    EXPECT_EQ(mode, int(Animator::kCullBasedOnRenderers));
    EXPECT_EQ(bytes[32], 0);
    EXPECT_EQ(bytes[33], 0);
    EXPECT_EQ(bytes[34], 1);

    // Returns the settings to their defaults in between, so that the values seen after the read
    // can only have come from the bytes.
    animator->Reset();
    EXPECT_EQ(animator->GetCullingMode(), int(Animator::kCullAlwaysAnimate));
    EXPECT_TRUE(animator->GetApplyRootMotion());
    ASSERT_TRUE(ReadObjectFromMemory(*animator, bytes, 0));
    EXPECT_EQ(animator->GetCullingMode(), int(Animator::kCullBasedOnRenderers));
    EXPECT_FALSE(animator->GetApplyRootMotion());
}

TEST_F(AnimatorTest, WithoutAHierarchyTransformValuesReachOnlyTheExposedTransformsThroughTheSkeleton)
{
    Animator* animator = MakeAnimated();
    Vorta::GameObject& root = *animator->GetGameObject();
    auto* avatar = CreateObjectFromCode<Avatar>(kMemAnimation);
    ASSERT_EQ(AvatarBuilder::BuildAvatar(*avatar, root, HumanDescription{}, AvatarBuilder::kGeneric), "");
    // The stored flag is the only way to drop the hierarchy: the animator is read back without it.
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToMemory(*animator, bytes, 0));
    // The third bool after the 32 bytes of references and mode, which is m_HasTransformHierarchy.
    bytes[34] = 0;
    ASSERT_TRUE(ReadObjectFromMemory(*animator, bytes, 0));
    ASSERT_FALSE(animator->GetHasTransformHierarchy());
    // Moves the root away from the origin before the avatar is set, so that a child placed in
    // world space (10.25) cannot be confused with one placed relative to its parent (0.25).
    root.GetTransform()->SetPosition(Vector3f(10, 0, 0));
    // Assigned after the flag has been read back, so the skeleton is bound in the form without a
    // hierarchy.
    animator->SetAvatar(avatar);
    // "Nowhere" names no node of the avatar's skeleton: it binds nothing.
    animator->SetRuntimeAnimatorController(
        NewController({kChildWalk, {"Child/Grand", 1, {0, 0, 0, 0}, {0, 2, 0, 0}}, {"Nowhere", 1, {0, 0, 0, 0}, {5, 5, 5, 0}}}));
    ASSERT_TRUE(animator->IsBound());
    const SkeletonTransformBindings& skeleton = *animator->GetRuntimeSet().m_SkeletonBindings;
    // Only the root's direct child is exposed. The grandchild stays a node of the skeleton without
    // a transform to write to.
    ASSERT_EQ(skeleton.m_ExposedCount, 1u);
    EXPECT_EQ(skeleton.m_Exposed[0].m_Transform, &Child(*animator));
    // Without a hierarchy the transform curves drive the skeleton's pose, so the generic bindings
    // hold no transform at all, not even for "Child".
    EXPECT_EQ(animator->GetRuntimeSet().m_GenericBindings->m_TransformCount, 0u);
    // Scripts see the exposed transform as a bone, the one below it not; a generic avatar has no
    // human bones.
    EXPECT_TRUE(animator->IsBoneTransform(&Child(*animator)));
    EXPECT_FALSE(animator->IsBoneTransform(&Grand(*animator)));
    EXPECT_EQ(animator->GetBoneTransform(0), nullptr);

    // The child's curve gives 0.25 at this time, and with the root at x = 10 that makes 10.25. The
    // grandchild's curve would give y = 0.5, but nothing writes it to the object.
    Step(*animator, 0.25f);
    // The exposed child is placed in world space from the skeleton's global pose; the grandchild,
    // not exposed, keeps its place.
    EXPECT_NEAR(Child(*animator).GetPosition().x, 10.25f, 1e-5f);
    EXPECT_EQ(Grand(*animator).GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_TRUE(animator->GetRuntimeSet().m_AvatarMemory->m_SkeletonPoseOutputReady);
}

// Both curves run in a straight line over one second: after 0.25 the child's x is 0.25 and the
// grandchild's scale 1 + 2 * 0.25 = 1.5. The second step adds to the first, 0.25 + 0.5 = 0.75.
TEST_F(AnimatorTest, ThePassesPlayTheClipOntoTheBoundTransformsAndAZeroStepDoesNothing)
{
    Animator* animator = MakeAnimated();
    animator->SetRuntimeAnimatorController(NewController({kChildWalk, {"Child/Grand", 3, {1, 1, 1, 1}, {3, 3, 3, 1}}}));
    Step(*animator, 0.25f);
    EXPECT_NEAR(Child(*animator).GetLocalPosition().x, 0.25f, 1e-5f);
    EXPECT_NEAR(Grand(*animator).GetLocalScale().y, 1.5f, 1e-5f);
    Step(*animator, 0.5f);
    EXPECT_NEAR(Child(*animator).GetLocalPosition().x, 0.75f, 1e-5f);
    // Without a time manager the frame's step is 0: the manager's passes do not run.
    AnimatorManager::Get()->UpdateFirstPass();
    AnimatorManager::Get()->UpdateSecondPass();
    EXPECT_NEAR(Child(*animator).GetLocalPosition().x, 0.75f, 1e-5f);
}

TEST_F(AnimatorTest, CullingByRenderersWithoutRenderersRunsNoSecondPassUntilOneIsAdded)
{
    Animator* animator = MakeAnimated();
    animator->SetRuntimeAnimatorController(NewController({kChildWalk}));
    animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    // In this mode visibility comes from the renderers, and there are none yet.
    EXPECT_FALSE(animator->IsVisible());
    Step(*animator, 0.25f);
    // The first pass ran (the state advanced); nothing was written.
    EXPECT_EQ(Child(*animator).GetLocalPosition().x, 0.0f);
    // Reaches into the runtime set because the transforms cannot show that the first pass ran: the
    // state machine's time has moved to 0.25 while the child is still at 0.
    const auto* workspace = animator->GetRuntimeSet().m_AvatarWorkspace->m_ControllerWorkspace;
    EXPECT_NEAR(workspace->m_StateMachineOutput[0]->m_Left.m_StateNormalizedTime, 0.25f, 1e-5f);
    AddComponentByClassName(*animator->GetGameObject(), "MeshRenderer", nullptr);
    // Adding the component is enough for the animator to count it; no controller or avatar has to
    // be set again.
    EXPECT_EQ(animator->GetCullingRendererCount(), 1u);
    animator->SetCullingMode(Animator::kCullAlwaysAnimate);
    EXPECT_TRUE(animator->IsVisible());
    // The child lands on 0.5 and not on 0.25, because the time of the unseen step was kept.
    Step(*animator, 0.25f);
    EXPECT_NEAR(Child(*animator).GetLocalPosition().x, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, ARendererDestroyedWhileListedLeavesTheListBeforeVisibilityIsTakenAgain)
{
    Animator* animator = MakeAnimated();
    animator->SetRuntimeAnimatorController(NewController({kChildWalk}));
    // The renderer sits on the child, so the list covers the objects below the animator and not
    // just its own.
    Object* renderer = AddComponentByClassName(*Child(*animator).GetGameObject(), "MeshRenderer", nullptr);
    animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    ASSERT_EQ(animator->GetCullingRendererCount(), 1u);
    // Stands in for the renderer system, which would report the change. The animator hears it and
    // becomes visible.
    renderer->InvokeEvent(kEventBecameVisible);
    EXPECT_TRUE(animator->IsVisible());
    // The order inside matters: the renderer, still marked as visible, has to leave the list
    // before visibility is worked out again. Taken the other way round, the animator would remain
    // visible with no renderer left.
    DestroyObjectImmediateChecked(renderer, true);
    EXPECT_EQ(animator->GetCullingRendererCount(), 0u);
    EXPECT_FALSE(animator->IsVisible());
}

TEST_F(AnimatorTest, TheOwnersMovesReachTheAvatarRootOnlyWhileBound)
{
    Animator* animator = MakeAnimated();
    Transform& owner = *animator->GetGameObject()->GetTransform();
    // Without a controller only the avatar half exists: unbound, it keeps the place it was made at.
    ASSERT_NE(animator->GetRuntimeSet().m_AvatarMemory, nullptr);
    ASSERT_FALSE(animator->IsBound());
    owner.SetPosition(Vector3f(1, 0, 0));
    // Sends the notice by hand. Even then the avatar's place stays at 0, because the animator is
    // not bound.
    animator->TransformChanged(1);
    EXPECT_EQ(animator->GetRuntimeSet().m_AvatarMemory->m_AvatarX.t.x, 0.0f);
    animator->SetRuntimeAnimatorController(NewController({kChildWalk}));
    ASSERT_TRUE(animator->IsBound());
    // Binding reads the owner's present place, so the move made while unbound is not lost.
    EXPECT_EQ(animator->GetRuntimeSet().m_AvatarMemory->m_AvatarX.t.x, 1.0f);
    // From here on the changes arrive by themselves, the scale as well as the position.
    owner.SetPosition(Vector3f(3, 0, 0));
    owner.SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(animator->GetRuntimeSet().m_AvatarMemory->m_AvatarX.t.x, 3.0f);
    EXPECT_EQ(animator->GetRuntimeSet().m_AvatarMemory->m_AvatarX.s.y, 2.0f);
}

TEST_F(AnimatorTest, FindAvatarRootTakesTheEarliestOfEqualScores)
{
    kinetra::memory::ChainedAllocator allocator(4096);
    // Two nodes: the root, whose ID is 0, and below it "A", known by the hash of its name.
    kinetra::skeleton::Skeleton* skeleton = kinetra::skeleton::CreateSkeleton(2, 0, allocator);
    skeleton->m_Node.Get()[1].m_ParentId = 0;
    skeleton->m_ID.Get()[0] = 0;
    skeleton->m_ID.Get()[1] = ComputeCRC32("A");
    // One name hash for each node, in the order of the nodes.
    const std::uint32_t names[2] = {0, ComputeCRC32("A")};
    Vorta::GameObject* root = MakeGameObject("Root");
    Transform* first = nullptr;
    // "X" and "Y" each hold a child "A", so both match the skeleton equally well. The result then
    // depends only on the order of the search.
    for (const char* name : {"X", "Y"})
    {
        Vorta::GameObject* holder = MakeGameObject(name);
        holder->GetTransform()->SetParent(root->GetTransform());
        MakeGameObject("A")->GetTransform()->SetParent(holder->GetTransform());
        // Keeps the transform of "X", the earlier of the two, as the expected answer.
        if (first == nullptr)
            first = holder->GetTransform();
    }
    for (bool hierarchy : {true, false})
    {
        SCOPED_TRACE(hierarchy);
        EXPECT_EQ(FindAvatarRoot(*skeleton, names, *root->GetTransform(), hierarchy), first);
    }
}

// The fraction is the share of the remaining way to cover in this step: deltaTime / duration
// against what remains, as in 0.1 / 1 / 0.5 = 0.2. Nothing remaining or a duration of 0 gives 1,
// and a zero step in a state with a length gives 0.
TEST_F(AnimatorTest, TargetMatchingFractionTable)
{
    struct Row
    {
        float remaining, deltaTime, duration, fraction;
    };
    // A state of no length at a zero step has no way left to share: it finishes (0/0 before).
    for (const Row& row : {Row{0.0f, 0.1f, 1.0f, 1.0f}, Row{0.5f, 0.0f, 0.0f, 1.0f}, Row{0.5f, 0.1f, 0.0f, 1.0f},
                           Row{0.5f, 0.1f, 1.0f, 0.2f}, Row{0.5f, 0.0f, 1.0f, 0.0f}})
    {
        // Packs the three inputs into one number that differs for each row, so a failure can be
        // traced to its row: 0.5, 0.1 and 1 become 101.5.
        SCOPED_TRACE(row.remaining + 10 * row.deltaTime + 100 * row.duration);
        EXPECT_FLOAT_EQ(TargetMatchFraction(row.remaining, row.deltaTime, row.duration), row.fraction);
    }
}

TEST_F(AnimatorTest, ConstantCurvesEqualToTheirTargetsAreNeitherBoundNorEvaluated)
{
    struct Row
    {
        // The x of the grandchild's constant position. Its object stands at 0, so this is also the
        // difference that is tested.
        float grandX;
        // How many transform curves remain: the walk alone, or the walk and both constants.
        std::uint32_t evaluated;
        bool allMatch;
    };
    // The constants: "Child"'s scale at its default, then "Grand"'s position; a difference of
    // exactly 1e-5 counts, 0.9e-5 does not.
    for (const Row& row : {Row{0.0f, 1, true}, Row{0.9e-5f, 1, true}, Row{1e-5f, 3, false}, Row{0.5f, 3, false}})
    {
        SCOPED_TRACE(row.grandX);
        Animator* animator = MakeAnimated();
        // The six values are the child's scale (1, 1, 1) followed by the grandchild's position
        // (grandX, 0, 0). They must stay in step with the two bindings before them.
        animator->SetRuntimeAnimatorController(NewController(
            {kChildWalk}, {{ComputeCRC32("Child"), 3}, {ComputeCRC32("Child/Grand"), 1}}, {1, 1, 1, row.grandX, 0, 0}));
        ASSERT_TRUE(animator->IsBound());
        const AnimatorGenericBindingConstant& bindings = *animator->GetRuntimeSet().m_GenericBindings;
        EXPECT_EQ(bindings.m_TransformCount, row.evaluated);
        // The values array is cut down with the bindings. Each curve takes its value by counting,
        // so the two sizes must agree.
        EXPECT_EQ(bindings.m_EvaluatedValues->m_ValueArray.m_Size, row.evaluated);
        EXPECT_EQ(bindings.m_AllDefaultsMatch, row.allMatch);
        // Takes the row's animator away before the next row builds a hierarchy with the same
        // names.
        DestroyGameObjectHierarchy(*animator->GetGameObject());
    }
}

TEST_F(AnimatorTest, WriteBackSkipsWhatItMustNotWrite)
{
    Animator* animator = MakeAnimated();
    Transform& root = *animator->GetGameObject()->GetTransform();
    Transform& child = Child(*animator);
    Transform& grand = Grand(*animator);
    kinetra::memory::ChainedAllocator allocator(4096);

    // The skeleton write: never the root node, never a scale.
    Transform* nodes[3] = {&root, &child, nullptr};
    SkeletonTransformBindings skeleton;
    skeleton.m_NodeCount = 3;
    skeleton.m_NodeTransforms = nodes;
    kinetra::skeleton::SkeletonPose pose;
    // The pose only points at this array, so the array has to outlive the write.
    kinetra::math::xform x[3];
    // A position for the root that must not arrive: the root belongs to whoever places the object,
    // and its local position is expected to stay at 0.
    x[0].t = {5, 5, 5, 0};
    x[1].t = {1, 2, 3, 0};
    x[1].q = {0, 0, 2, 0}; // normalized on the way
    // Present in the pose but never written, so the child's scale is still 1 afterwards.
    x[1].s = {2, 2, 2, 1};
    pose.m_Count = 3;
    pose.m_X.Set(x);
    WriteSkeletonPoseToTransforms(skeleton, pose);
    EXPECT_EQ(root.GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_NEAR(child.GetLocalRotation().z, 1.0f, 1e-6f);
    EXPECT_EQ(child.GetLocalScale(), Vector3f(1, 1, 1));

    // The transform write: the skip transform keeps its value, later ones of its kind take theirs.
    const kinetra::animation::ValueArrayConstant* values = nullptr;
    {
        const std::uint32_t types[2] = {kinetra::animation::kPositionType, kinetra::animation::kPositionType};
        values = kinetra::animation::CreateValueArrayConstant(types, 2, allocator);
    }
    kinetra::animation::ValueArray* array = kinetra::animation::CreateValueArray(*values, allocator);
    array->m_PositionValues.Get()[0] = {7, 0, 0, 0};
    array->m_PositionValues.Get()[1] = {8, 0, 0, 0};
    animator::BoundCurve curves[2] = {{&child, kBindTransformPosition, nullptr, &child},
                                      {&grand, kBindTransformPosition, nullptr, &grand}};
    AnimatorGenericBindingConstant constant;
    constant.m_TransformCount = 2;
    constant.m_Transforms = curves;
    // The child is the transform to skip, so its 7 is not written and it keeps (1, 2, 3). The
    // count still moves past it: the grandchild takes the second value, 8, and not the 7.
    WriteTransformValues(constant, *array, &child);
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(grand.GetLocalPosition(), Vector3f(8, 0, 0));
}

TEST_F(AnimatorTest, FloatWritesWakeEachComponentOnceAfterItsLastField)
{
    auto* first = static_cast<AwakeCountingFields*>(
        AddComponentByClassName(*MakeGameObject("First"), "AwakeCountingFields", nullptr));
    auto* second = static_cast<AwakeCountingFields*>(
        AddComponentByClassName(*MakeGameObject("Second"), "AwakeCountingFields", nullptr));
    ASSERT_NE(second, nullptr);
    first->label = "first";
    second->label = "second";
    // The curves of one component stand next to each other. The wake comes when the target
    // component changes or the list ends, so a component whose curves were scattered could not be
    // woken just once this way.
    animator::BoundCurve curves[4] = {{&first->a, kBindFloat, nullptr, first},
                                      {&first->b, kBindFloat, nullptr, first},
                                      {&first->c, kBindFloat, nullptr, first},
                                      {&second->a, kBindFloat, nullptr, second}};
    kinetra::memory::ChainedAllocator allocator(4096);
    const std::uint32_t types[4] = {kinetra::animation::kFloatType, kinetra::animation::kFloatType,
                                    kinetra::animation::kFloatType, kinetra::animation::kFloatType};
    kinetra::animation::ValueArray* values =
        kinetra::animation::CreateValueArray(*kinetra::animation::CreateValueArrayConstant(types, 4, allocator), allocator);
    // The values are 1, 2, 3 and 4: three for the first component, one for the second.
    for (int i = 0; i < 4; ++i)
        values->m_FloatValues.Get()[i] = float(i + 1);
    AnimatorGenericBindingConstant constant;
    constant.m_FloatCount = 4;
    constant.m_Floats = curves;
    // Creating the components may already have recorded wakes, so the list is emptied just before
    // the write under test.
    TestEvents().clear();
    SetGenericFloatValues(constant, *values);
    // 1 + 2 + 3 = 6 shows that the first component woke after its last field. The second holds 4
    // in one field and 0 in the others.
    EXPECT_EQ(TestEvents(), (std::vector<std::string>{"first 6.000000", "second 4.000000"}));
}

TEST_F(AnimatorTest, ADestroyedBoundTransformIsClearedAndLaterWritesSkipIt)
{
    Animator* animator = MakeAnimated();
    Vorta::GameObject* side = MakeGameObject("Side");
    // Attached after "Child", so Child() still finds the right object at index 0.
    side->GetTransform()->SetParent(animator->GetGameObject()->GetTransform());
    // The grandchild's curve stands first on purpose for the check: the two positions after it are
    // the ones that would shift if it vanished from the count.
    animator->SetRuntimeAnimatorController(NewController(
        {{"Child/Grand", 1, {0, 0, 0, 0}, {0, 4, 0, 0}}, kChildWalk, {"Side", 1, {0, 0, 0, 0}, {0, 0, 8, 0}}}));
    ASSERT_TRUE(animator->IsBound());
    // The reference is kept across the destruction. The bindings are changed in place and not
    // rebuilt.
    const AnimatorGenericBindingConstant& bindings = *animator->GetRuntimeSet().m_GenericBindings;
    ASSERT_EQ(bindings.m_Transforms[0].target, &Grand(*animator));
    DestroyGameObjectHierarchy(*Grand(*animator).GetGameObject());
    // The curve keeps its kind, so the positions after it still find their own values.
    EXPECT_EQ(bindings.m_Transforms[0].target, nullptr);
    EXPECT_EQ(bindings.m_Transforms[0].targetType, std::uint32_t(kBindTransformPosition));
    // The values at 0.5 are 2 for the grandchild's y, 0.5 for the child's x and 4 for the side's
    // z. Had the cleared curve been left out of the count, the child would have received (0, 2,
    // 0).
    Step(*animator, 0.5f);
    EXPECT_EQ(Child(*animator).GetLocalPosition(), Vector3f(0.5f, 0, 0));
    EXPECT_EQ(side->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 4));
}

TEST_F(AnimatorTest, CallbacksCannotPullAPassFromUnderTheManager)
{
    // A: its handler destroys its own game object; B: its handler clears C's controller;
    // C: its handler would disable it, but C has left the lists by then; D: disables itself.
    std::vector<Animator*> animators;
    for (const char* name : {"A", "B", "C", "D"})
    {
        Animator* animator = MakeAnimated(name);
        animator->SetRuntimeAnimatorController(NewController({kChildWalk}));
        AddComponentByClassName(*animator->GetGameObject(), "AnimatorMoveHandler", nullptr);
        // Needed once the handler is on the object, or the move message would find no receiver
        // there.
        animator->GetGameObject()->UpdateSupportedMessages();
        animators.push_back(animator);
    }
    Animator* a = animators[0];
    Animator* b = animators[1];
    Animator* c = animators[2];
    Animator* d = animators[3];
    // Read while A is alive. After the pass the pointer is dead, and only the ID can be used to
    // ask whether the object still exists.
    const int aID = a->GetInstanceID();
    HandlerOf(a)->onMove = [a] { DestroyGameObjectHierarchy(*a->GetGameObject()); };
    // E is in no list of this pass: its change still takes effect at the pass's end.
    Animator* e = MakeAnimated("E");
    CodeController* other = NewController({kChildWalk});
    // Copies the pointers, since the handler runs later, inside the update. It changes one
    // animator that is part of the pass and one that is not.
    HandlerOf(b)->onMove = [c, e, other] {
        c->SetRuntimeAnimatorController(nullptr);
        e->SetRuntimeAnimatorController(other);
    };
    HandlerOf(c)->onMove = [c] { c->SetEnabled(false); };
    HandlerOf(d)->onMove = [d] { d->SetEnabled(false); };
    // Taken before the pass, so the check does not have to go through the animator that disabled
    // itself.
    Transform& dChild = Child(*d);
    AnimatorManager::UpdateAnimatorList(animators.data(), animators.size(), 0.25f, true, true);
    EXPECT_EQ(Object::FindLoaded(aID), nullptr);
    // C is still enabled, which proves that its handler did not run: losing its controller took it
    // out of the pass in time.
    EXPECT_TRUE(c->GetEnabled());
    EXPECT_FALSE(c->IsListed());
    EXPECT_FALSE(c->IsBound());
    EXPECT_FALSE(d->IsListed());
    // D's second pass did not run.
    EXPECT_EQ(dChild.GetLocalPosition().x, 0.0f);
    // B changed others but not itself, so its own second pass ran and wrote the value for 0.25.
    EXPECT_NEAR(Child(*b).GetLocalPosition().x, 0.25f, 1e-5f);
    EXPECT_TRUE(e->IsBound());
    // The change made inside the pass has fully taken hold: E is bound, and to the new
    // controller's data.
    EXPECT_EQ(e->GetRuntimeSet().m_ControllerConstant, other->GetControllerConstant());
}

// Builds the humanoid rig under "Rig" with its avatar; the animator sits on "Rig".
Animator* MakeHumanoid(CodeController& controller)
{
    std::map<std::string, Transform*> transforms;
    for (const RigJoint& joint : kHumanoidRig)
    {
        Transform& transform = *MakeGameObject(joint.name)->GetTransform();
        // As the table is walked once, a parent has to come before its children; at() throws
        // otherwise.
        if (joint.parent != nullptr)
            transform.SetParent(transforms.at(joint.parent), 0);
        transform.SetLocalPosition(joint.position);
        transforms.emplace(joint.name, &transform);
    }
    HumanDescription description;
    for (const RigJoint& joint : kHumanoidRig)
    {
        // Only joints with a human name are mapped to human bones, while every joint enters the
        // skeleton list below.
        if (joint.humanName != nullptr)
            description.m_Human.push_back({joint.name, joint.humanName, {}});
        description.m_Skeleton.push_back({joint.name, joint.position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)});
    }
    Vorta::GameObject& rig = *transforms.at("Rig")->GetGameObject();
    auto* avatar = CreateObjectFromCode<Avatar>(kMemAnimation);
    EXPECT_EQ(AvatarBuilder::BuildAvatar(*avatar, rig, description, AvatarBuilder::kHuman), "");
    auto* animator = static_cast<Animator*>(AddComponentByClassName(rig, "Animator", nullptr));
    animator->SetAvatar(avatar);
    animator->SetRuntimeAnimatorController(&controller);
    auto* handler = static_cast<AnimatorMoveHandler*>(AddComponentByClassName(rig, "AnimatorMoveHandler", nullptr));
    // Changed before UpdateSupportedMessages, which is when the game object takes the mask. The
    // handler then receives "OnAnimatorIK" and no move message.
    handler->mask = 128;
    rig.UpdateSupportedMessages();
    return animator;
}

TEST_F(AnimatorTest, AnIKCallbackMayDestroyItsOwnObjectOrClearTheNextAnimatorsController)
{
    // A's handler destroys A's object; B's clears C's controller; C's would disable C.
    std::vector<Animator*> animators;
    for (int i = 0; i < 3; ++i)
        animators.push_back(MakeHumanoid(*NewController({})));
    // IK is tied to the human avatar, so without this condition the handlers might never be called
    // and the counts below would say nothing.
    for (Animator* animator : animators)
        ASSERT_TRUE(animator->IsBound() && animator->IsHumanAvatar());
    Animator* a = animators[0];
    Animator* b = animators[1];
    Animator* c = animators[2];
    std::vector<std::string> calls;
    const int aID = a->GetInstanceID();
    HandlerOf(a)->onIK = [a, &calls](int layer) {
        calls.push_back("A " + std::to_string(layer));
        DestroyGameObjectHierarchy(*a->GetGameObject());
    };
    HandlerOf(b)->onIK = [c, &calls](int layer) {
        calls.push_back("B " + std::to_string(layer));
        c->SetRuntimeAnimatorController(nullptr);
    };
    HandlerOf(c)->onIK = [c, &calls](int layer) {
        calls.push_back("C " + std::to_string(layer));
        c->SetEnabled(false);
    };
    // Each frame lists the animators still alive, as the manager's own update does: A is gone after
    // the first.
    std::vector<int> ids;
    for (Animator* animator : animators)
        ids.push_back(animator->GetInstanceID());
    // The lists are made again from IDs each frame, because the pointer to A must not be used
    // after the first one. C is still loaded and stays in the list, though it has no controller
    // any more.
    for (int frame = 0; frame < 2; ++frame)
    {
        animators.clear();
        for (int instanceID : ids)
            if (auto* animator = dynamic_cast<Animator*>(Object::FindLoaded(instanceID)))
                animators.push_back(animator);
        AnimatorManager::UpdateAnimatorList(animators.data(), animators.size(), 0.25f, true, true);
    }
    EXPECT_EQ(Object::FindLoaded(aID), nullptr);
    EXPECT_FALSE(c->IsBound());
    EXPECT_TRUE(c->GetEnabled());
    animators = {b};
    AnimatorManager::UpdateAnimatorList(animators.data(), animators.size(), 0.25f, true, true);
    // A was called once and is gone, B was called in both frames and in the update after them, and
    // C never. That C is still enabled says the same, as its handler would have disabled it.
    EXPECT_EQ(calls, (std::vector<std::string>{"A 0", "B 0", "B 0", "B 0"}));
}

TEST_F(AnimatorTest, EachLayerWithAnIKPassCallsOnAnimatorIKOnlyUpToTheAnimatorsOwnLayerCount)
{
    Animator* two = MakeHumanoid(*NewController({}, {}, {}, 2));
    Animator* one = MakeHumanoid(*NewController({}));
    std::vector<std::string> calls;
    HandlerOf(two)->onIK = [&calls](int layer) { calls.push_back("two " + std::to_string(layer)); };
    HandlerOf(one)->onIK = [&calls](int layer) { calls.push_back("one " + std::to_string(layer)); };
    std::vector<Animator*> animators{two, one};
    AnimatorManager::UpdateAnimatorList(animators.data(), animators.size(), 0.25f, true, true);
    // The calls go layer by layer across all animators, not animator by animator: layer 0 for
    // both, then layer 1 for the one that has it.
    EXPECT_EQ(calls, (std::vector<std::string>{"two 0", "one 0", "two 1"}));
}

// Fifty animators, each a little different, stepped 300 frames: what the jobs write does not depend
// on how many workers run them.
std::vector<unsigned char> RunFiftyAnimators(int workers)
{
    // A scheduler that is already there is used as it is and left alone at the end. Only one
    // created here is destroyed here.
    const bool ownScheduler = GetJobSchedulerPtr() == nullptr;
    if (ownScheduler)
        CreateJobScheduler(workers);
    std::vector<Animator*> animators;
    std::vector<CodeController*> controllers;
    for (int i = 0; i < 50; ++i)
    {
        Vorta::GameObject* root = MakeGameObject("Root");
        Vorta::GameObject* child = MakeGameObject("Child");
        child->GetTransform()->SetParent(root->GetTransform());
        auto* animator = static_cast<Animator*>(AddComponentByClassName(*root, "Animator", nullptr));
        auto* controller = CreateObjectFromCode<CodeController>(kMemAnimation);
        // Sets each animator apart by a hundredth, so values written to the wrong animator would
        // change the recorded bytes.
        const float f = float(i) * 0.01f;
        // Position, rotation and scale of the child all move. The rotation's end value is not of
        // unit length, so normalizing is part of what has to come out the same.
        controller->Build({{"Child", 1, {f, 0, 0, 0}, {1, f, 2, 0}},
                           {"Child", 2, {0, 0, 0, 1}, {0, 0.7071f + f, 0, 0.7071f}},
                           {"Child", 3, {1, 1, 1, 1}, {2, 1 + f, 1, 1}}});
        animator->SetRuntimeAnimatorController(controller);
        animators.push_back(animator);
        controllers.push_back(controller);
    }
    std::vector<unsigned char> bytes;
    for (int frame = 0; frame < 300; ++frame)
    {
        // The step varies over a cycle of seven frames, from 1/60 up to 1/60 + 0.0006, so the runs
        // do not rest on one repeated number.
        AnimatorManager::UpdateAnimatorList(animators.data(), animators.size(), 1.0f / 60.0f + 1e-4f * float(frame % 7),
                                            true, true);
        for (Animator* animator : animators)
        {
            const Transform& child = *animator->GetGameObject()->GetTransform()->GetChild(0);
            // Ten floats for each child and frame. Over 50 animators and 300 frames that makes
            // 600,000 bytes for a run.
            const float lanes[10] = {child.GetLocalPosition().x, child.GetLocalPosition().y, child.GetLocalPosition().z,
                                     child.GetLocalRotation().x, child.GetLocalRotation().y, child.GetLocalRotation().z,
                                     child.GetLocalRotation().w, child.GetLocalScale().x,    child.GetLocalScale().y,
                                     child.GetLocalScale().z};
            const auto* begin = reinterpret_cast<const unsigned char*>(lanes);
            bytes.insert(bytes.end(), begin, begin + sizeof lanes);
        }
    }
    // The animators go before the controllers they use, and both go before the scheduler. The
    // second run then starts from the same empty state as the first.
    for (Animator* animator : animators)
        DestroyGameObjectHierarchy(*animator->GetGameObject());
    for (CodeController* controller : controllers)
        DestroyObjectNow(controller);
    if (ownScheduler)
        DestroyJobScheduler();
    return bytes;
}

TEST_F(AnimatorTest, FiftyAnimatorsWriteTheSameBitsOnZeroAndFourWorkers)
{
    const std::vector<unsigned char> inline_ = RunFiftyAnimators(0);
    const std::vector<unsigned char> workers = RunFiftyAnimators(4);
    // The sizes are compared first because memcmp reads that many bytes from both buffers.
    ASSERT_EQ(inline_.size(), workers.size());
    // Compares bits and not values, so a difference in the last digit, or between 0 and -0,
    // counts.
    EXPECT_EQ(std::memcmp(inline_.data(), workers.data(), inline_.size()), 0);
}

TEST_F(AnimatorTest, APhysicsRateAnimatorMovesToTheFixedStepListAndTheHooksAreInstalled)
{
    Animator* animator = MakeAnimated();
    animator->SetRuntimeAnimatorController(NewController({kChildWalk}));
    animator->SetAnimatePhysics(true);
    // -1 means "not in this list". An animator is in at most one of the two, and the switch moves
    // it at once, without a pass in between.
    EXPECT_EQ(animator->GetNormalListIndex(), -1);
    EXPECT_EQ(animator->GetPhysicsListIndex(), 0);
    EXPECT_TRUE(AnimatorManager::Get()->GetFrameList().empty());
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    for (PlayerLoopHooks::Hook hook : {hooks.animatePhysicsAnimatorsPass1, hooks.animatePhysicsAnimatorsPass2,
                                       hooks.animatorsPass1, hooks.animatorsPass2})
        EXPECT_NE(hook, nullptr);
}
// The player loop asks each pass's list whether it has an animator, to time the step only then.
TEST_F(AnimatorTest, TheHooksSayWhichListHasAnAnimator)
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    ASSERT_NE(hooks.animatorsHaveWork, nullptr);
    ASSERT_NE(hooks.animatePhysicsAnimatorsHaveWork, nullptr);
    // Asks both hooks together, so each step below checks that one list gained the animator and
    // that the other does not have it.
    auto lists = [&hooks] { return std::pair{hooks.animatorsHaveWork(), hooks.animatePhysicsAnimatorsHaveWork()}; };
    // Holds only if no listed animator is left over from an earlier test.
    EXPECT_EQ(lists(), std::pair(false, false));
    Animator* animator = MakeAnimated();
    EXPECT_EQ(lists(), std::pair(false, false)) << "not listed without a controller";
    animator->SetRuntimeAnimatorController(NewController({kChildWalk}));
    EXPECT_EQ(lists(), std::pair(true, false));
    // The pair turns around: the animator leaves the frame list as it enters the physics one.
    animator->SetAnimatePhysics(true);
    EXPECT_EQ(lists(), std::pair(false, true));
    animator->SetRuntimeAnimatorController(nullptr);
    EXPECT_EQ(lists(), std::pair(false, false));
}

// Sampling one clip onto a game object with an animator: an animator clip with muscle data goes
// through the animator (its constant curve places "Child"), and the animator's own runtime is left
// as it was; a legacy clip, and an animator clip without muscle data, are sampled by their legacy
// curves, with a rotation that evaluates to nearly nothing written as the identity.
TEST_F(AnimatorTest, SamplingTakesTheAnimatorOnlyForAnAnimatorClipWithMuscleData)
{
    using namespace controller_asset_fixture;
    Animator* animator = MakeAnimated();
    Vorta::GameObject& root = *animator->GetGameObject();
    animator->SetRuntimeAnimatorController(NewController({kChildWalk}));
    ASSERT_TRUE(animator->IsBound());
    // A copy of the pointers, not of what they point to. It serves to show later that the same
    // objects are still in place.
    const AnimatorRuntimeSet before = animator->GetRuntimeSet();

    auto* muscle = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    muscle->SetName("Pose");
    // The clip has no moving curve, just two constants: the child's position and the grandchild's
    // scale. The time 0.5 used for sampling therefore does not affect the result.
    MakeGenericClip(*muscle, {},
                    {{TransformCurve(ComputeCRC32("Child"), 1), {3, 4, 5}},
                     {TransformCurve(ComputeCRC32("Child/Grand"), 3), {2, 2, 2}}});
    // The result is true when the clip went through the animator and false when the legacy curves
    // were sampled.
    EXPECT_TRUE(SampleAnimation(root, *muscle, 0.5f, 0));
    EXPECT_EQ(Child(*animator).GetLocalPosition(), Vector3f(3, 4, 5));
    EXPECT_EQ(Grand(*animator).GetLocalScale(), Vector3f(2, 2, 2));
    // Sampling needs a controller and bindings of its own for the clip. Equal addresses show that
    // the animator's own ones were neither replaced nor rebuilt.
    EXPECT_EQ(animator->GetRuntimeSet().m_ControllerMemory, before.m_ControllerMemory);
    EXPECT_EQ(animator->GetRuntimeSet().m_GenericBindings, before.m_GenericBindings);
    EXPECT_TRUE(animator->IsListed());

    // Legacy curves: "Child" moves from (0, 0, 0) to (2, 0, 0) over a second; "Child/Grand" turns
    // through a quaternion of length 0.
    auto legacyCurves = [](AnimationClip& clip) {
        Vector3Curve position;
        position.path = "Child";
        position.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)));
        position.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(2, 0, 0)));
        clip.GetPositionCurves().push_back(std::move(position));
        QuaternionCurve rotation;
        rotation.path = "Child/Grand";
        // Both keys are zero in all four parts, so the evaluated rotation has no length and could
        // not be normalized.
        rotation.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 0)));
        rotation.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0, 0, 0)));
        clip.GetRotationCurves().push_back(std::move(rotation));
    };
    struct Case
    {
        const char* name;
        int type;
    };
    for (const Case& c : {Case{"legacy clip", AnimationClip::kLegacy}, Case{"animator clip without muscle data",
                                                                           AnimationClip::kGeneric}})
    {
        // Turned away from the identity before each case, so that finding the identity afterwards
        // means it was written and not merely left there.
        Grand(*animator).SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f));
        auto* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
        clip->SetAnimationType(c.type);
        legacyCurves(*clip);
        EXPECT_FALSE(SampleAnimation(root, *clip, 0.5f, 0)) << c.name;
        // Halfway between 0 and 2 at the time 0.5.
        EXPECT_NEAR(Child(*animator).GetLocalPosition().x, 1.0f, 1e-5f) << c.name;
        EXPECT_EQ(Grand(*animator).GetLocalRotation(), Quaternionf(0, 0, 0, 1)) << c.name;
    }
}

// A game object without an animator takes the legacy curves only.
TEST_F(AnimatorTest, SamplingWithoutAnAnimatorTakesTheLegacyCurves)
{
    using namespace controller_asset_fixture;
    Vorta::GameObject* root = MakeGameObject("Root");
    Vorta::GameObject* child = MakeGameObject("Child");
    child->GetTransform()->SetParent(root->GetTransform());
    auto* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    // The clip has muscle data and no legacy curves. Without an animator the muscle data is not
    // used, so the child stays where it was and the answer is false.
    MakeGenericClip(*clip, {}, {{TransformCurve(ComputeCRC32("Child"), 1), {3, 4, 5}}});
    EXPECT_FALSE(SampleAnimation(*root, *clip, 0.0f, 0));
    EXPECT_EQ(child->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0));
}

// The angle in degrees at the knee between thigh and shin of one leg, in world space.
float KneeAngle(Transform& rig, const std::string& upper)
{
    // The path starts below "Rig". The knee and the foot are then taken as first children, so the
    // rig must keep them in that place.
    Transform* hip = rig.FindByRelativePath(("Root/Hips/" + upper).c_str());
    Transform* knee = hip != nullptr && hip->GetChildrenCount() > 0 ? hip->GetChild(0) : nullptr;
    Transform* foot = knee != nullptr && knee->GetChildrenCount() > 0 ? knee->GetChild(0) : nullptr;
    // -1 cannot be an angle, so an incomplete leg fails each comparison instead of looking like a
    // straight knee.
    if (foot == nullptr)
        return -1.0f;
    const Vector3f thigh = Normalize(knee->GetPosition() - hip->GetPosition());
    const Vector3f shin = Normalize(foot->GetPosition() - knee->GetPosition());
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN,
    // hence the clamp. The factor is 180 divided by pi. A straight leg gives 0.
    return std::acos(std::min(1.0f, std::max(-1.0f, Dot(thigh, shin)))) * 57.2957795f;
}

// Sampling onto BD's humanoid. A humanoid clip without muscle data first puts the body into the
// default human pose (every muscle 0: each knee bent 80 degrees, the centre of mass on the
// animator's root), whatever pose the bones held, and then applies its legacy curves; a humanoid
// clip with muscle data moves the bones its muscles name and only those.
TEST_F(AnimatorTest, SamplingOntoAHumanoidTakesTheDefaultPoseOrTheClipsMuscles)
{
    using namespace controller_asset_fixture;
    Animator* animator = MakeHumanoid(*NewController({}));
    ASSERT_TRUE(animator->IsHumanAvatar());
    Vorta::GameObject& rig = *animator->GetGameObject();
    Transform& rigTransform = *rig.GetTransform();
    // Added after the avatar was built, so it is no part of the human skeleton and only the clip's
    // legacy curve can move it.
    Transform& prop = *MakeGameObject("Prop")->GetTransform();
    prop.SetParent(&rigTransform, 0);
    Transform& leftUpLeg = *rigTransform.FindByRelativePath("Root/Hips/LeftUpLeg");
    const float kRestKnee = 80.0f;

    auto* plain = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    plain->SetAnimationType(AnimationClip::kHumanoid);
    Vector3Curve position;
    position.path = "Prop";
    position.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)));
    position.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(0, 4, 0)));
    plain->GetPositionCurves().push_back(std::move(position));
    Transform& leftKnee = *leftUpLeg.GetChild(0);
    Transform& leftFoot = *leftKnee.GetChild(0);
    std::vector<Vector3f> first;
    // Two different starting poses for the same leg: the result must be the same from both, since
    // the default pose replaces what the bones held.
    for (const Quaternionf& disturbed : {Quaternionf(0.6f, 0, 0, 0.8f), Quaternionf(0, 0, 0.6f, 0.8f)})
    {
        leftUpLeg.SetLocalRotation(disturbed);
        leftKnee.SetLocalRotation(disturbed);
        EXPECT_FALSE(SampleAnimation(rig, *plain, 0.5f, 0)) << "the legacy curves are sampled too";
        // The curve goes from 0 to 4 over a second, so 2 at the time 0.5 shows that the legacy
        // curves were applied after the pose.
        EXPECT_NEAR(prop.GetLocalPosition().y, 2.0f, 1e-5f);
        EXPECT_NEAR(KneeAngle(rigTransform, "LeftUpLeg"), kRestKnee, 0.05f);
        EXPECT_NEAR(KneeAngle(rigTransform, "RightUpLeg"), kRestKnee, 0.05f);
        // The first round stores where the foot came to rest, and the second compares with it.
        if (first.empty())
            first.push_back(leftFoot.GetPosition());
        else
            EXPECT_LT(Magnitude(leftFoot.GetPosition() - first[0]), 1e-4f) << "the pose does not depend on the one before";
    }

    // The left knee's stretch muscle (21, the lower leg's third degree, -80 to 80 degrees) at 1.
    auto* stretch = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    stretch->SetName("Stretch");
    MakeGenericClip(*stretch, {}, {{PropertyCurve(95, 21), {1.0f}}});
    stretch->SetAnimationType(AnimationClip::kHumanoid);
    // Points muscle 21 at curve 0, the clip's only one. The runtime asset is handed out as const,
    // so the test casts that away to complete the muscle table by hand.
    const_cast<kinetra::animation::ClipMuscleConstant*>(stretch->GetRuntimeAsset())
        ->m_IndexArray[kinetra::animation::kBodyMuscleCurveStart + 21] = 0;
    // The upper leg is disturbed again. The knee angle lies between thigh and shin and does not
    // depend on this turn.
    leftUpLeg.SetLocalRotation(Quaternionf(0.6f, 0, 0, 0.8f));
    EXPECT_TRUE(SampleAnimation(rig, *stretch, 0.5f, 0));
    // The default pose bends the knee by 80 degrees and the muscle at 1 stretches it by its full
    // 80, which leaves 0. The right knee is not named by the clip and keeps its 80.
    EXPECT_NEAR(KneeAngle(rigTransform, "LeftUpLeg"), 0.0f, 0.05f) << "the stretched knee";
    EXPECT_NEAR(KneeAngle(rigTransform, "RightUpLeg"), kRestKnee, 0.05f);
    EXPECT_GT(Magnitude(leftFoot.GetPosition() - first[0]), 0.1f);
}

// The bone indices of skinned meshes are skeleton nodes only when the animator keeps no hierarchy;
// the first bone the skeleton lacks is logged once and the later indices are left alone.
TEST_F(AnimatorTest, BoneIndicesComeFromTheSkeletonOfAnAnimatorWithoutAHierarchy)
{
    KinetraAnimation animation;
    Animator* animator = MakeAnimated();
    Vorta::GameObject& root = *animator->GetGameObject();
    auto* avatar = CreateObjectFromCode<Avatar>(kMemAnimation);
    avatar->SetName("Rig");
    ASSERT_EQ(AvatarBuilder::BuildAvatar(*avatar, root, HumanDescription{}, AvatarBuilder::kGeneric), "");
    animator->SetAvatar(avatar);
    // Bones are known by the hash of their path below the root, so the grandchild's hash covers
    // "Child/Grand" and not just its own name.
    const std::uint32_t child = ComputeCRC32("Child"), grand = ComputeCRC32("Child/Grand");
    // A recognizable start value, so that indices written by a call stand out.
    std::uint16_t indices[3] = {9, 9, 9};
    {
        ObjectLog log;
        EXPECT_FALSE(animation.GetBoneIndices(*animator, &child, 1, indices)) << "the hierarchy keeps its bones";
        EXPECT_TRUE(log.Entries().empty());
    }
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToMemory(*animator, bytes, 0));
    bytes[34] = 0;
    ASSERT_TRUE(ReadObjectFromMemory(*animator, bytes, 0));
    ASSERT_FALSE(animator->GetHasTransformHierarchy());
    // Set again after the flag was read back, so that the runtime set is made for the form without
    // a hierarchy.
    animator->SetAvatar(avatar);

    // No bones to look up is a success, and the null pointer is not read.
    EXPECT_TRUE(animation.GetBoneIndices(*animator, nullptr, 0, indices));
    // Asked for in the opposite order to the hierarchy: each index must follow the order of the
    // question and not that of the skeleton.
    const std::uint32_t found[2] = {grand, child};
    ASSERT_TRUE(animation.GetBoneIndices(*animator, found, 2, indices));
    const kinetra::skeleton::Skeleton& sk = *animator->GetRuntimeSet().m_AvatarConstant->m_AvatarSkeleton.Get();
    EXPECT_EQ(sk.m_ID.Get()[indices[0]], grand);
    EXPECT_EQ(sk.m_ID.Get()[indices[1]], child);

    ObjectLog log;
    // The first bone exists and the other two do not. Two unknown bones but one message show that
    // the search stops at the first.
    const std::uint32_t missing[3] = {child, ComputeCRC32("Child/Nowhere"), ComputeCRC32("Elsewhere")};
    indices[1] = indices[2] = 77;
    EXPECT_FALSE(animation.GetBoneIndices(*animator, missing, 3, indices));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].text,
              "The input bones do not match the skeleton of the Avatar(Rig).\nPlease check if the Avatar is generated "
              "in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.");
    // The message is tied to the avatar and not to the animator, so it leads to the asset whose
    // skeleton does not fit.
    EXPECT_EQ(log.Entries()[0].instanceID, avatar->GetInstanceID());
    EXPECT_EQ(indices[2], 77) << "nothing written after the first missing bone";
}
} // namespace

