// The Animation component on game objects: its clips and states, blending by layers and weights,
// the additive pass, binding, playback, the queue and the network state provider.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
// Plays clips on a small object hierarchy and checks the pose, the bindings, the queue and the
// messages that result. Most tests build a root with an arm, add clips that move the arm's x,
// start states with Play, Blend or CrossFade, and then call UpdateAnimation by hand. That call
// takes an absolute time, so a first call at 0 sets the starting point and a later one samples the
// pose. The last tests turn to the manager's lists, the network state provider and the module's
// class registration, which are shared by the whole program and not made by the fixture.
class AnimationComponentTest : public AnimationClipTest
{
protected:
    // An object "Root" with a child "Arm" and an Animation component.
    Animation* MakeAnimated()
    {
        Vorta::GameObject* root = MakeGameObject("Root");
        Vorta::GameObject* arm = MakeGameObject("Arm");
        arm->GetTransform()->SetParent(root->GetTransform());
        auto* animation = static_cast<Animation*>(AddComponentToGameObject(*root, Animation::kClassID, nullptr, nullptr));
        return animation;
    }
    Transform& Arm(Animation& animation)
    {
        // The arm is looked up by path at each call, so an object that has since taken the name is
        // found too. The result is dereferenced, so a child named "Arm" has to exist.
        return *AnimationBinder::FindRelativeTransform(*animation.GetGameObject()->GetTransform(), "Arm");
    }
    // A clip moving the arm's x from `from` to `to` over one second.
    AnimationClip* PositionClip(const char* name, float from, float to, int wrapMode = kWrapLoop, const char* path = "Arm")
    {
        AnimationClip* clip = NewClip(name);
        // The curve is flat at both ends and eases between them by 3u^2 - 2u^3. Half way this is
        // 0.75 - 0.25 = 0.5, so a sample at 0.5 seconds gives the exact middle of `from` and `to`.
        const AnimationCurve x = MakeCurve({{0.0f, from}, {1.0f, to}});
        clip->SetCurve(path, 4, 0, "localPosition.x", &x);
        clip->SetWrapMode(wrapMode);
        return clip;
    }
    // The clip goes in under its own name, so the component uses the clip itself and makes no
    // copy.
    void Add(Animation& animation, AnimationClip* clip) { animation.AddClip(*clip, clip->GetName()); }
};

TEST_F(AnimationComponentTest, WithoutClipsItHasNoStatesAndIsNeverLinked)
{
    Animation* animation = MakeAnimated();
    EXPECT_TRUE(animation->GetStates().empty());
    // The component joins the manager's list when its first clip gives it a state, so one without
    // clips costs the manager nothing.
    EXPECT_FALSE(animation->GetManagerNode().IsInList());
    animation->AddClip(*PositionClip("Move", 0, 1), "Move");
    EXPECT_NE(animation->GetState("Move"), nullptr);
    EXPECT_TRUE(animation->GetManagerNode().IsInList());
}

TEST_F(AnimationComponentTest, AddClipCopiesUnderANewNameAndReplacesUnderAnOldOne)
{
    Animation* animation = MakeAnimated();
    AnimationClip* clip = PositionClip("Move", 0, 1);
    animation->AddClip(*clip, "Move");
    ASSERT_EQ(animation->GetClipCount(), 1);
    // The given name equals the clip's own, so the list holds the very same object.
    EXPECT_EQ(animation->GetClips()[0].GetInstanceID(), clip->GetInstanceID());
    animation->AddClip(*clip, "Other");
    ASSERT_EQ(animation->GetClipCount(), 2);
    AnimationClip* copy = animation->GetClips()[1].Deref();
    EXPECT_NE(copy, clip);
    EXPECT_STREQ(copy->GetName(), "Other");
    EXPECT_EQ(copy->GetPositionCurves().size(), 1u);
    // NewClip did not make this copy, so its ID is put into the fixture's list by hand.
    m_Clips.push_back(copy->GetInstanceID());
    // The replaced state goes with its copy; a new state may come back at the freed address, so
    // the copy it plays tells them apart.
    ASSERT_NE(animation->GetState("Other"), nullptr);
    const int copyBefore = animation->GetState("Other")->GetClip()->GetInstanceID();
    animation->AddClip(*clip, "Other");
    // The old copy made way for the new one, so the count stays at two. A second entry named
    // "Other" would make three.
    EXPECT_EQ(animation->GetClipCount(), 2);
    ASSERT_NE(animation->GetState("Other"), nullptr);
    EXPECT_NE(animation->GetState("Other")->GetClip()->GetInstanceID(), copyBefore);
    m_Clips.push_back(animation->GetClips()[1].GetInstanceID());

    // A clip listed twice goes with both entries.
    animation->AddClip(*clip, "Move");
    std::vector<PPtr<AnimationClip>> twice = animation->GetClips();
    // The list now has three entries. Taking out both of the clip's own leaves the copy that was
    // made under "Other".
    twice.push_back(twice[0]);
    animation->SetClips(twice);
    animation->RemoveClip(*clip);
    EXPECT_EQ(animation->GetClipCount(), 1);
    EXPECT_EQ(animation->GetState("Move"), nullptr);
}

TEST_F(AnimationComponentTest, AddClipByFramesCutsTheSourceAndRefusesARateOfZero)
{
    Animation* animation = MakeAnimated();
    AnimationClip* clip = PositionClip("Move", 0, 1);
    clip->SetSampleRate(10.0f);
    // At 10 frames a second, frames 2 to 8 are the times 0.2 to 0.8. The cut is moved to start at
    // 0 and so ends at 0.6.
    animation->AddClip(*clip, "Part", 2, 8, false);
    AnimationClip* part = animation->GetClips().back().Deref();
    ASSERT_NE(part, nullptr);
    m_Clips.push_back(part->GetInstanceID());
    ASSERT_EQ(part->GetPositionCurves().size(), 1u);
    const auto& keys = part->GetPositionCurves()[0].curve;
    EXPECT_FLOAT_EQ(keys.GetKey(0).time, 0.0f);
    EXPECT_FLOAT_EQ(keys.GetKey(keys.GetKeyCount() - 1).time, 0.6f);
    // The cut's first key lies on the source curve (flat ends: 3u^2 - 2u^3 at u = 0.2).
    EXPECT_NEAR(keys.GetKey(0).value.x, 0.104f, 1e-5f);

    clip->SetSampleRate(0.0f);
    ObjectLog log;
    animation->AddClip(*clip, "Broken", 0, 5, false);
    // The one clip is "Part" from above: the source itself was not added, and the refused cut
    // leaves no entry behind.
    EXPECT_EQ(animation->GetClipCount(), 1);
    EXPECT_TRUE(log.Contains("cannot be cut by frames")) << log.AllMessages();
}

// Each case: two states in one layer (or two layers), their weights, and the arm's x afterwards.
TEST_F(AnimationComponentTest, LayersAndWeightsBlendAsTheWeightsSay)
{
    // Within a layer the weights are shared out by their sum, so 0.3 and 0.3 give each state 0.3 /
    // 0.6 = 0.5, the same as 1 and 1. Between layers the upper one takes its weight first and the
    // lower gets the rest: at 0.5 this is 0.5 * 2 + 0.5 * 4 = 3, at 1 nothing is left for the
    // lower.
    const struct
    {
        const char* what;
        int layerA, layerB;
        float weightA, weightB;
        float expected;
    } cases[] = {
        {"one layer 1 and 1", 0, 0, 1.0f, 1.0f, 0.5f * 2 + 0.5f * 4},
        {"one layer 0.3 and 0.3", 0, 0, 0.3f, 0.3f, 0.5f * 2 + 0.5f * 4},
        {"upper layer of weight 1 hides the lower", 0, 1, 1.0f, 1.0f, 4.0f},
        {"upper layer of weight 0.5 leaves half", 0, 1, 1.0f, 0.5f, 0.5f * 2 + 0.5f * 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Animation* animation = MakeAnimated();
        Add(*animation, PositionClip("A", 2, 2));
        Add(*animation, PositionClip("B", 4, 4));
        AnimationState* a = animation->GetState("A");
        AnimationState* b = animation->GetState("B");
        a->SetLayer(c.layerA);
        b->SetLayer(c.layerB);
        // A fade length of 0 puts the full weight in place at once, so the sample below does not
        // catch it part way.
        animation->Blend("A", c.weightA, 0.0f);
        animation->Blend("B", c.weightB, 0.0f);
        // The first update sets the component's clock and the second samples half a second later.
        // Both clips are constant, so the result depends on the weights and not on the time.
        animation->UpdateAnimation(0.0);
        animation->UpdateAnimation(0.5);
        EXPECT_NEAR(Arm(*animation).GetLocalPosition().x, c.expected, 1e-5f);
        DestroyGameObjectHierarchy(*animation->GetGameObject());
    }
}

// One playing state takes the curve's full value whatever its weight above the threshold; at or
// below it, the state leaves the target alone.
TEST_F(AnimationComponentTest, ALoneStateTakesItsFullValueAtAnyWeightAboveTheThreshold)
{
    // The last two cases lie on either side of the limit: 0.0002 still writes the full 5, while
    // 0.0001 is not above it and the arm keeps the -3 it was given. A weight of 1.7 does not
    // overshoot, since a lone state's share is its weight divided by itself.
    const struct
    {
        float weight;
        float expected;
    } cases[] = {{1.0f, 5.0f}, {0.3f, 5.0f}, {1.7f, 5.0f}, {0.0002f, 5.0f}, {0.0001f, -3.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.weight);
        Animation* animation = MakeAnimated();
        Add(*animation, PositionClip("Hold", 5, 5));
        // The start value differs from the clip's 5 and from 0, so a target left alone can be told
        // from one written with an empty blend.
        Arm(*animation).SetLocalPosition(Vector3f(-3.0f, 0.0f, 0.0f));
        animation->Blend("Hold", c.weight, 0.0f);
        animation->UpdateAnimation(0.0);
        animation->UpdateAnimation(0.25);
        EXPECT_NEAR(Arm(*animation).GetLocalPosition().x, c.expected, 1e-5f);
        DestroyGameObjectHierarchy(*animation->GetGameObject());
    }
}

TEST_F(AnimationComponentTest, APropertyOnlyALowerLayerAnimatesTakesItsFullValue)
{
    Animation* animation = MakeAnimated();
    Add(*animation, PositionClip("Low", 3, 3));
    AnimationClip* high = NewClip("High");
    const AnimationCurve y = MakeCurve({{0.0f, 7.0f}, {1.0f, 7.0f}});
    high->SetCurve("Arm", 4, 0, "localPosition.y", &y);
    Add(*animation, high);
    animation->GetState("High")->SetLayer(1);
    animation->Blend("Low", 0.2f, 0.0f);
    animation->Blend("High", 1.0f, 0.0f);
    animation->UpdateAnimation(0.0);
    animation->UpdateAnimation(0.1);
    // Both animate the arm's position record: x comes from the low layer's curve alone.
    EXPECT_NEAR(Arm(*animation).GetLocalPosition().x, 0.0f, 1e-5f);
}

TEST_F(AnimationComponentTest, OppositeRotationsBlendToOneNotToZero)
{
    Animation* animation = MakeAnimated();
    const Quaternionf q(0.0f, 0.6f, 0.0f, 0.8f);
    // Equal shares of q and -q add up to zero, which is no rotation at all. The blend has to bring
    // both to the same sign before it adds them.
    for (const auto& [name, value] : {std::pair{"P", q}, {"N", -q}})
    {
        AnimationClip* clip = NewClip(name);
        QuaternionCurve record;
        record.path = "Arm";
        record.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, value));
        record.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, value));
        clip->GetRotationCurves().push_back(std::move(record));
        // The record was put straight into the clip's array and did not go through SetCurve, so
        // the clip is told of the change before the component takes it.
        clip->ClipWasModified(true);
        Add(*animation, clip);
        animation->Blend(name, 1.0f, 0.0f);
    }
    animation->UpdateAnimation(0.0);
    animation->UpdateAnimation(0.5);
    const Quaternionf r = Arm(*animation).GetLocalRotation();
    // Either sign of the quaternion is the same rotation, so the sizes of the components are
    // compared.
    EXPECT_NEAR(std::fabs(r.y), 0.6f, 1e-5f);
    EXPECT_NEAR(std::fabs(r.w), 0.8f, 1e-5f);
}

TEST_F(AnimationComponentTest, AnAdditiveStateAddsItsChangeFromTheFirstKey)
{
    Animation* animation = MakeAnimated();
    Add(*animation, PositionClip("Base", 5, 5));
    // The sample below is taken at 1.5 seconds, past the clip's one second. This wrap mode holds
    // the last value there, so the state still adds its change.
    Add(*animation, PositionClip("Add", 1, 3, kWrapClampForever));
    animation->GetState("Add")->SetBlendMode(AnimationState::kAdditive);
    animation->Blend("Base", 1.0f, 0.0f);
    animation->Blend("Add", 0.5f, 0.0f);
    animation->UpdateAnimation(0.0);
    animation->UpdateAnimation(1.5);
    // The additive clip goes from 1 to 3, a change of 2 from its first key. At weight 0.5 this
    // adds 1 to the base of 5. Adding the plain value 3 at that weight would give 6.5.
    EXPECT_NEAR(Arm(*animation).GetLocalPosition().x, 5.0f + 1.0f, 1e-5f);
}

TEST_F(AnimationComponentTest, AOnceClipStopsAtItsEndAndLeavesItsFinalPose)
{
    Animation* animation = MakeAnimated();
    Add(*animation, PositionClip("Once", 0, 2, kWrapOnce));
    animation->Play("Once", 0);
    animation->UpdateAnimation(0.0);
    animation->UpdateAnimation(0.5);
    EXPECT_NEAR(Arm(*animation).GetLocalPosition().x, 1.0f, 1e-5f);
    // The clip ended at 1 second, between the two samples. The state is stopped by this update,
    // but the end value 2 is written first, so the arm does not stay where the last sample left
    // it.
    animation->UpdateAnimation(1.25);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_NEAR(Arm(*animation).GetLocalPosition().x, 2.0f, 1e-5f);
}

TEST_F(AnimationComponentTest, CrossFadeOfNoLengthStopsTheLayerAndUnknownNamesAreReported)
{
    Animation* animation = MakeAnimated();
    Add(*animation, PositionClip("A", 1, 1));
    Add(*animation, PositionClip("B", 2, 2));
    animation->Play("A", 0);
    // With no fade to wait for, the other state of the layer is disabled here and its weight set
    // to 0, without an update in between.
    animation->CrossFade("B", 0.0f, 0);
    EXPECT_FALSE(animation->GetState("A")->GetEnabled());
    EXPECT_EQ(animation->GetState("A")->GetWeight(), 0.0f);
    animation->CrossFade("A", 0.5f, 0);
    // Fading over half a second keeps B running while its weight falls, so it is marked to stop at
    // the end of the fade and is not disabled yet.
    EXPECT_TRUE(animation->GetState("B")->HasFlag(AnimationState::kStopWhenFaded));

    ObjectLog log;
    EXPECT_TRUE(animation->Play("Missing", 0));
    EXPECT_TRUE(log.Contains("The animation state Missing could not be played because it couldn't be found!"));
}

TEST_F(AnimationComponentTest, QueuedPlaysStartInTurnAndRemovingTheClipTakesTheirItems)
{
    Animation* animation = MakeAnimated();
    AnimationClip* once = PositionClip("Once", 0, 1, kWrapOnce);
    Add(*animation, once);
    animation->Play("Once", 0);
    // The state is already playing, so each queued play gets a clone of its own and two calls give
    // two different states. Both wait in the queue until the state before them is done.
    AnimationState* first = animation->QueueCrossFade("Once", 0.0f, 0, 0);
    AnimationState* second = animation->QueueCrossFade("Once", 0.0f, 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->GetName(), "Once - Queued Clone");
    EXPECT_EQ(animation->GetQueueLength(), 2u);
    animation->UpdateAnimation(0.0);
    // The first play ended after 1 second, so this update starts the first clone and takes it off
    // the queue. The second still waits, which leaves one item.
    animation->UpdateAnimation(1.5);
    EXPECT_EQ(animation->GetQueueLength(), 1u);
    EXPECT_TRUE(first->GetEnabled());
    // The state that runs now is the clone, named "Once - Queued Clone", and it still answers to
    // the name it was cloned from.
    EXPECT_TRUE(animation->IsPlaying("Once"));

    // The clip's states go, clones included, and no queue item is left holding one.
    animation->RemoveClip(*once);
    // `first` and `second` pointed at states that are now gone, so they must not be used from here
    // on.
    EXPECT_EQ(animation->GetQueueLength(), 0u);
    EXPECT_TRUE(animation->GetStates().empty());
    // One more update walks the emptied component. A queue item that still held a removed state
    // would be reached here.
    animation->UpdateAnimation(2.0);
}

TEST_F(AnimationComponentTest, BindingLeavesMissingPathsAndSingleKeysAlone)
{
    Animation* animation = MakeAnimated();
    AnimationClip* clip = PositionClip("Move", 0, 1, kWrapLoop, "Nowhere");
    // The value 9 is far from the scale of 2 set below, so a write by this one-key curve would
    // show.
    const AnimationCurve one = MakeCurve({{0.0f, 9.0f}});
    clip->SetCurve("Arm", 4, 0, "localScale.x", &one);
    Add(*animation, clip);
    Arm(*animation).SetLocalScale(Vector3f(2, 2, 2));
    animation->Play("Move", 0);
    animation->UpdateAnimation(0.0);
    animation->UpdateAnimation(0.5);
    // A curve without a target keeps its entry, marked as bound to nothing. Both curves are
    // therefore counted, though the path "Nowhere" leads to no object.
    ASSERT_EQ(animation->GetBoundCurves().size(), 2u);
    EXPECT_EQ(animation->GetBoundCurves()[0].boundType, kBoundNone);
    EXPECT_EQ(Arm(*animation).GetLocalScale().x, 2.0f);
}

TEST_F(AnimationComponentTest, BoolCurvesWriteByThreshold)
{
    // The limit for true lies between 0.0005 and 0.002, so a value that is nearly 0 counts as
    // false. The case of -0.5 shows that distance from 0 counts and not the sign.
    const struct
    {
        float value;
        bool enabled;
    } cases[] = {{0.0005f, false}, {0.002f, true}, {-0.5f, true}};
    for (const auto& c : cases)
    {
        Animation* animation = MakeAnimated();
        Vorta::GameObject* arm = Arm(*animation).GetGameObject();
        // The arm's own Animation serves here as a component with an enabled flag to write. It has
        // no clips and plays nothing.
        auto* target = static_cast<Animation*>(AddComponentToGameObject(*arm, Animation::kClassID, nullptr, nullptr));
        AnimationClip* clip = NewClip("Switch");
        const AnimationCurve curve = MakeCurve({{0.0f, c.value}, {1.0f, c.value}});
        clip->SetCurve("Arm", Animation::kClassID, 0, "m_Enabled", &curve);
        Add(*animation, clip);
        animation->Play("Switch", 0);
        animation->UpdateAnimation(0.0);
        animation->UpdateAnimation(0.5);
        EXPECT_EQ(target->GetEnabled(), c.enabled) << c.value;
        DestroyGameObjectHierarchy(*animation->GetGameObject());
    }
}

TEST_F(AnimationComponentTest, DestroyingAnAnimatedChildRebindsAtTheNextSample)
{
    Animation* animation = MakeAnimated();
    Add(*animation, PositionClip("Move", 0, 1));
    animation->Play("Move", 0);
    animation->UpdateAnimation(0.0);
    animation->UpdateAnimation(0.25);
    ASSERT_EQ(animation->GetBoundCurves().size(), 1u);
    EXPECT_EQ(animation->GetBoundCurves()[0].boundType, kBoundLocalPosition);
    // The binding made by the last sample still names the arm that is destroyed here. The next
    // update has to notice this before it writes through that binding.
    DestroyGameObjectHierarchy(*Arm(*animation).GetGameObject());
    animation->UpdateAnimation(0.5);
    // The entry stays in the list and loses its target, so the number of bound curves is the same
    // as before.
    ASSERT_EQ(animation->GetBoundCurves().size(), 1u);
    EXPECT_EQ(animation->GetBoundCurves()[0].boundType, kBoundNone);
}

// The component looks its targets up again only after something was destroyed or released its
// instance ID; whatever ended a target between two samples is still seen at the second, a child
// made under the old name takes the curve, and no binding is left naming what its ID does not.
TEST_F(AnimationComponentTest, ATargetEndedBetweenTwoSamplesIsSeenAtTheSecond)
{
    // `end` is what happens to the arm between the two samples, and `replaced` tells whether
    // another object takes over its name. The unrelated object and "nothing" are the counterparts,
    // in which the binding has to go on working as before.
    const struct
    {
        const char* what;
        void (*end)(Transform& arm);
        bool replaced;
    } cases[] = {
        {"the arm's object destroyed", [](Transform& arm) { DestroyGameObjectHierarchy(*arm.GetGameObject()); }, true},
        {"the arm given a new instance ID", [](Transform& arm) { Object::AssignNewRuntimeInstanceID(&arm); }, false},
        {"an unrelated object destroyed", [](Transform&) { DestroyGameObjectHierarchy(*MakeGameObject("Other")); }, false},
        {"nothing", [](Transform&) {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Animation* animation = MakeAnimated();
        Vorta::GameObject* leg = MakeGameObject("Leg");
        leg->GetTransform()->SetParent(animation->GetGameObject()->GetTransform());
        AnimationClip* clip = PositionClip("Move", 0, 1);
        const AnimationCurve legX = MakeCurve({{0.0f, 10.0f}, {1.0f, 11.0f}});
        clip->SetCurve("Leg", 4, 0, "localPosition.x", &legX);
        Add(*animation, clip);
        animation->Play("Move", 0);
        animation->UpdateAnimation(0.0);
        animation->UpdateAnimation(0.25);
        // The new arm is made first, so that it cannot take the old one's freed place: a binding
        // left on that address would otherwise still reach it.
        Vorta::GameObject* spare = nullptr;
        if (c.replaced)
        {
            spare = MakeGameObject("Spare");
            spare->GetTransform()->SetParent(animation->GetGameObject()->GetTransform());
            // This start value is far from the expected 0.5, so the check further down passes only
            // if the curve really writes to the new arm.
            spare->GetTransform()->SetLocalPosition(Vector3f(-5.0f, 0.0f, 0.0f));
        }
        c.end(Arm(*animation));
        // The spare gets the name after the old arm is gone, so the path does not lead to two
        // children at once.
        if (spare != nullptr)
            spare->SetName("Arm");
        animation->UpdateAnimation(0.5);
        EXPECT_NEAR(Arm(*animation).GetLocalPosition().x, 0.5f, 1e-5f);
        // The leg was not touched in any case, so its curve must go on as well: half way from 10
        // to 11 is 10.5.
        EXPECT_NEAR(leg->GetTransform()->GetLocalPosition().x, 10.5f, 1e-5f);
        // Looking up the stored ID has to lead back to the stored object. After the arm was given
        // a new ID, this fails for a record that kept the old one.
        for (const BoundCurve& record : animation->GetBoundCurves())
            EXPECT_EQ(Object::FindLoaded(record.targetInstanceID), record.targetObject);
        DestroyGameObjectHierarchy(*animation->GetGameObject());
    }
}

TEST_F(AnimationComponentTest, TheManagerUpdatesLinkedComponentsInOrder)
{
    ASSERT_NE(AnimationManager::Get(), nullptr);
    Animation* animation = MakeAnimated();
    Add(*animation, PositionClip("Move", 0, 1));
    animation->Play("Move", 0);
    EXPECT_TRUE(animation->GetManagerNode().IsInList());
    animation->SetEnabled(false);
    // Disabling takes the component out of the manager's list and enabling puts it back, so the
    // manager does not visit disabled components.
    EXPECT_FALSE(animation->GetManagerNode().IsInList());
    animation->SetEnabled(true);
    EXPECT_TRUE(animation->GetManagerNode().IsInList());
    animation->SetAnimatePhysics(true);
    // Animating with physics moves the component to the manager's list 1. The count of exactly one
    // also needs that no component of an earlier test is still linked there.
    EXPECT_EQ(AnimationManager::Get()->GetList(1).Count(), 1u);
}

TEST_F(AnimationComponentTest, NetworkStatesFromAPeerAreCheckedBeforeAnythingIsApplied)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    ASSERT_NE(provider, nullptr);
    Animation* animation = MakeAnimated();
    Add(*animation, PositionClip("A", 0, 1));
    AnimationClip* animator = PositionClip("NotLegacy", 0, 1);
    animator->SetAnimationType(AnimationClip::kGeneric);
    {
        // This log takes up what is reported for the clip of the wrong type, apart from the checks
        // on the logs below.
        ObjectLog quiet;
        animation->AddClip(*animator, "NotLegacy");
    }
    // The clip that is not legacy gets no state, so "A" alone is counted and a peer has to send
    // exactly one record.
    EXPECT_EQ(provider->GetStateCount(*animation), 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A record holds the enabled flag, the weight and the time, in this order. The first case
    // fits. The others have two records for one state, a weight that is not a number and an
    // infinite time, and each is refused as a whole.
    const struct
    {
        AnimationStateNetworkRecord records[2];
        int count;
        bool applied;
    } cases[] = {
        {{{true, 0.5f, 0.25f}}, 1, true},
        {{{true, 0.5f, 0.25f}, {true, 1.0f, 0.0f}}, 2, false},
        {{{true, nan, 0.25f}}, 1, false},
        {{{true, 0.5f, INFINITY}}, 1, false},
    };
    for (const auto& c : cases)
    {
        // The time is put back to 0 before each case, so 0.25 can come only from the record just
        // sent. A refused case has to leave the 0.
        animation->GetState("A")->SetTime(0.0f);
        ObjectLog log;
        EXPECT_EQ(provider->SetStates(*animation, c.records, c.count), c.applied);
        EXPECT_EQ(animation->GetState("A")->GetTime(), c.applied ? 0.25 : 0.0);
        // Each refusal must be reported and an accepted record must log nothing, so an empty log
        // and success go together.
        EXPECT_EQ(log.Texts().empty(), c.applied) << log.AllMessages();
    }
    AnimationStateNetworkRecord read{};
    provider->GetStates(*animation, &read, 1);
    EXPECT_TRUE(read.enabled);
    // This weight came with the accepted first case. The refused NaN did not replace it.
    EXPECT_EQ(read.weight, 0.5f);

    // A record that enables a stopped state starts it at the record's time and weight.
    AnimationState* state = animation->GetState("A");
    // The state was enabled by the accepted record, so it is stopped first to make the next record
    // start it.
    state->SetEnabled(false);
    const AnimationStateNetworkRecord start{true, 0.75f, 0.5f};
    EXPECT_TRUE(provider->SetStates(*animation, &start, 1));
    EXPECT_TRUE(state->GetEnabled());
    EXPECT_EQ(state->GetWeight(), 0.75f);
    // Values such as 0.5 and 0.75 have an exact binary form, so they pass between float and double
    // unchanged and can be compared for equality.
    EXPECT_EQ(state->GetTime(), 0.5);
    provider->GetStates(*animation, &read, 1);
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.weight, 0.75f);
    EXPECT_EQ(read.time, 0.5f);
}

// The module's classes as the object system knows them, and the manager and network state
// provider their start-up made.
TEST_F(AnimationComponentTest, TheModuleRegistersItsClassesAndStartsTheManagerAndProvider)
{
    const ClassInfo* animation = Object::FindClassInfo(Animation::kClassID);
    ASSERT_NE(animation, nullptr);
    EXPECT_STREQ(animation->name, "Animation");
    ASSERT_NE(animation->base, nullptr);
    EXPECT_EQ(animation->base->classID, Behaviour::kClassID);
    // The registered size has to be that of the whole class, so it is compared with the compiler's
    // own value and not with a number written here.
    EXPECT_EQ(animation->size, sizeof(Animation));
    EXPECT_FALSE(animation->isAbstract);
    EXPECT_NE(animation->factory, nullptr);
    EXPECT_TRUE(Object::IsDerivedFrom(AnimationClip::kClassID, Motion::kClassID));
    EXPECT_STREQ(Object::ClassNameOf(AnimationClip::kClassID), "AnimationClip");
    EXPECT_STREQ(Object::ClassNameOf(Motion::kClassID), "Motion");
    EXPECT_NE(AnimationManager::Get(), nullptr);
    EXPECT_NE(GetIAnimationStateNetworkProvider(), nullptr);
}

// The module enrols Animation before AnimationClip (whose type registration puts Motion in
// first): enrolling them again, each class ID's second enrolment is refused in the order the
// module makes them, and the callbacks stay the ones already there.
TEST_F(AnimationComponentTest, TheModuleEnrolsAnimationBeforeAnimationClip)
{
    std::vector<std::string> refused;
    {
        ObjectLog log;
        // The classes were enrolled before this test, so this second round changes nothing and
        // serves to make the refusals appear in the log.
        EnrolAnimationClasses();
        // Other messages are passed over, and of each refusal just the part before " is already"
        // is kept, for instance "ClassID: 74".
        for (const ObjectLog::Entry& entry : log.Entries())
            if (entry.text.find("is already registered") != std::string::npos)
                refused.push_back(entry.text.substr(0, entry.text.find(" is already")));
    }
    // The vectors are compared in order, so the test fails if the two enrolments are swapped, even
    // when both are still refused.
    EXPECT_EQ(refused, (std::vector<std::string>{"ClassID: 111", "ClassID: 74"}));
    // The base classes are read again after the second enrolment, to show that it did not disturb
    // the first.
    EXPECT_EQ(Object::BaseClassIDOf(AnimationClip::kClassID), Motion::kClassID);
    EXPECT_EQ(Object::BaseClassIDOf(Animation::kClassID), Behaviour::kClassID);
}

// Stored components may name two fields by their earlier names. The player makes the rename
// table in its start-up callbacks, before the class initialisers run; this program starts no
// runtime, so the test makes the table and runs the class's initialiser again (the manager it
// makes exists already and stays).
TEST_F(AnimationComponentTest, TheClassInitialiserRegistersTheTwoFieldRenames)
{
    // Remembers whether the table was made here, so that the end of the test destroys its own
    // table and leaves one that was there before.
    const bool made = SerializationRenames::Get() == nullptr;
    if (made)
        SerializationRenames::Create();
    AnimationManager* manager = AnimationManager::Get();
    Animation::InitializeClass();
    // Running the initialiser a second time must not replace the manager, since linked components
    // sit in its lists.
    EXPECT_EQ(AnimationManager::Get(), manager);
    // The look-up goes from the field's present name to the set of its earlier names.
    EXPECT_EQ(FindFieldNameConversions("Animation", "m_AnimatePhysics"), (std::set<std::string>{"m_PlayFixedFrameRate"}));
    EXPECT_EQ(FindFieldNameConversions("Animation", "m_AnimateOnlyIfVisible"), (std::set<std::string>{"m_AnimateIfVisible"}));
    // Renames are kept by class and field together: a field without a rename gives an empty set,
    // and so does a renamed field's name under another class.
    EXPECT_TRUE(FindFieldNameConversions("Animation", "m_WrapMode").empty());
    EXPECT_TRUE(FindFieldNameConversions("AnimationClip", "m_AnimatePhysics").empty());
    if (made)
        SerializationRenames::Destroy();
}
} // namespace
