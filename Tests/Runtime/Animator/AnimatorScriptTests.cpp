// The Animator's script operations on bound and unbound animators: parameters, layers, state
// changes, target matching and goals, with controllers built in code and the humanoid test rig.
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Tests/Runtime/Animator/AnimatorFixture.h"
#include "Tests/Runtime/Animator/RigControllerFixture.h"
#include "Tests/Runtime/Animator/HumanoidRigFixture.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Takes "OnAnimatorIK" natively, as a script would, and runs what the test gives it.
class AnimatorIKGoalSetter : public Vorta::Component
{
public:
    // MakeHumanoid adds the component by its registered name and SetterOf finds it by this number,
    // so the number and the name must belong to the same registration.
    static constexpr int kClassID = TestClassIDs::kAnimatorIKGoalSetter;
    AnimatorIKGoalSetter(MemLabelId label, int mode) : Vorta::Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // The mask does not depend on whether a test has assigned onIK, so the message also arrives at
    // a setter with nothing to run. The registered handler covers that case by testing onIK first.
    uint32_t GetSupportedMessagesMask() override { return 128; } // takes "OnAnimatorIK"

    // Empty until a test assigns it, and a test may replace it between steps. The lambdas given
    // here capture the test's locals by reference, so the animator must not be stepped once those
    // locals are gone.
    std::function<void(int layer)> onIK;

protected:
    // A protected destructor keeps test code from deleting the component or putting one on the
    // stack. It comes into being through AddComponentByClassName and goes with its game object.
    ~AnimatorIKGoalSetter() override = default;
};

// Must have run before MakeHumanoid adds the component by name. The first callback registers the
// class itself and the second its message handler, which refers to the same class ID.
void EnrolAnimatorScriptTestClasses()
{
    Object::RegisterClassCallbacks(
        AnimatorIKGoalSetter::kClassID,
        [] {
            // The string is the name MakeHumanoid passes to AddComponentByClassName, so both
            // spellings have to change together.
            Object::RegisterClassType(AnimatorIKGoalSetter::kClassID, Vorta::Component::kClassID,
                                      "AnimatorIKGoalSetter", sizeof(AnimatorIKGoalSetter),
                                      ProduceObject<AnimatorIKGoalSetter>, false);
        },
        [] {
            // The table is keyed by class ID and message, so the handler is a plain function that
            // receives the object as Object*. The layer travels as the message's integer, which is
            // why the entry is declared with kMessageParameterInt.
            GetMessageDispatchTable().RegisterClassHandler(
                AnimatorIKGoalSetter::kClassID, kOnAnimatorIK,
                [](Object* o, int, MessageData& data) {
                    // The cast is unchecked. It holds because this handler is registered under
                    // AnimatorIKGoalSetter's own class ID.
                    auto* setter = static_cast<AnimatorIKGoalSetter*>(o);
                    // Calling an empty std::function throws. The target matching test steps a
                    // humanoid without ever setting onIK, so this test is needed.
                    if (setter->onIK)
                        setter->onIK(data.GetInt());
                },
                kMessageParameterInt);
        },
        nullptr, nullptr);
}

namespace
{
using namespace controller_rig;
namespace statemachine = kinetra::statemachine;

// The identifiers run on from kParameterBase. The text 'Hash 1002' expected for kFlag below shows
// the base to be 1000. Speed and Count are driven by curves in the rig's controller, while Flag
// and Jump can be set.
constexpr std::uint32_t kSpeed = kParameterBase + 0, kCount = kParameterBase + 1, kFlag = kParameterBase + 2,
                        kJump = kParameterBase + 3;
// Used as a start time for Play, where it means "no time given": the current state carries on
// undisturbed and another state starts from 0.
constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();

// Offers two kinds of animator: MakeRigAnimator plays RigController on a single object, and
// MakeHumanoid puts a human avatar on a full joint tree. Both are already bound when returned, so
// a test may query them before its first Step.
class AnimatorScriptTest : public ObjectTest
{
protected:
    // The rig's controller has three layers: layer 0 with the states 2000 and 2001, layer 1
    // synchronized with it, and layer 2 without a state machine. The layer and state tests rely on
    // this arrangement.
    Animator* MakeRigAnimator()
    {
        Vorta::GameObject* root = MakeGameObject("Root");
        auto* animator = static_cast<Animator*>(AddComponentByClassName(*root, "Animator", nullptr));
        animator->SetRuntimeAnimatorController(CreateObjectFromCode<RigController>(kMemAnimation));
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot
        // stand in a function that returns a pointer.
        EXPECT_TRUE(animator->IsBound());
        return animator;
    }
    // The humanoid test rig under "Rig" with its avatar, playing `controller`; the animator and an
    // IK goal setter sit on "Rig".
    Animator* MakeHumanoid(RuntimeAnimatorController& controller)
    {
        // A test may build more than one rig, as the bone query test does. emplace leaves an
        // existing key alone, so without the clear the second rig's names would still lead to the
        // first rig's transforms, and the avatar and animator would land on the old "Rig".
        m_Joints.clear();
        for (const RigJoint& joint : kHumanoidRig)
        {
            // The joint table must list a parent before its children: the lookup of the parent
            // with at() throws if that parent has not been created yet.
            Transform& transform = *MakeGameObject(joint.name)->GetTransform();
            if (joint.parent != nullptr)
                transform.SetParent(m_Joints.at(joint.parent), 0);
            // Set after the parenting, since the table's position is an offset from the parent
            // joint.
            transform.SetLocalPosition(joint.position);
            m_Joints.emplace(joint.name, &transform);
        }
        HumanDescription description;
        for (const RigJoint& joint : kHumanoidRig)
        {
            // Joints without a human name are left out of the human mapping but still enter the
            // skeleton list below, so the avatar knows the whole tree, including the nodes between
            // "Rig" and the hips.
            if (joint.humanName != nullptr)
                description.m_Human.push_back({joint.name, joint.humanName, {}});
            // The described pose repeats the position just given to the transform, with no
            // rotation and a scale of 1. The two must agree, because the avatar is built from the
            // description and the live objects together.
            description.m_Skeleton.push_back({joint.name, joint.position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)});
        }
        Vorta::GameObject& rig = *m_Joints.at("Rig")->GetGameObject();
        auto* avatar = CreateObjectFromCode<Avatar>(kMemAnimation);
        // BuildAvatar reports failure as a text. An empty string is success, and comparing with it
        // makes a failing build print its reason.
        EXPECT_EQ(AvatarBuilder::BuildAvatar(*avatar, rig, description, AvatarBuilder::kHuman), "");
        auto* animator = static_cast<Animator*>(AddComponentByClassName(rig, "Animator", nullptr));
        animator->SetAvatar(avatar);
        animator->SetRuntimeAnimatorController(&controller);
        AddComponentByClassName(rig, "AnimatorIKGoalSetter", nullptr);
        // Comes after the setter has been added, so that the object's set of supported messages
        // takes in the setter's bit. Otherwise "OnAnimatorIK" would have no known receiver on
        // "Rig".
        rig.UpdateSupportedMessages();
        EXPECT_TRUE(animator->IsBound() && animator->IsHumanAvatar());
        return animator;
    }
    // Built from an empty curve list, which gives one layer, one state and one float parameter
    // with identifier 0. No clip curve moves a joint, so the matching and goal tests see the
    // effect of their own requests.
    CodeController* OneStateController()
    {
        auto* controller = CreateObjectFromCode<CodeController>(kMemAnimation);
        controller->Build({});
        return controller;
    }
    // Calls the manager's static update with a list of one. The step is then exactly deltaTime,
    // whatever the frame's clock says, and other animators made by the same test stand still.
    static void Step(Animator& animator, float deltaTime)
    {
        Animator* list = &animator;
        AnimatorManager::UpdateAnimatorList(&list, 1, deltaTime, true, true);
    }
    // Works only for an animator from MakeHumanoid, since only that function adds the setter. The
    // result of the lookup is dereferenced without a check.
    static AnimatorIKGoalSetter& SetterOf(Animator& animator)
    {
        return *static_cast<AnimatorIKGoalSetter*>(
            animator.GetGameObject()->FindComponentExact(AnimatorIKGoalSetter::kClassID));
    }
    // Keeps the order and the repetitions of the log, so a comparison checks how often and in
    // which sequence the messages came, as well as their wording.
    std::vector<std::string> Texts(const ObjectLog& log) const
    {
        std::vector<std::string> texts;
        for (const ObjectLog::Entry& entry : log.Entries())
            texts.push_back(entry.text);
        return texts;
    }
    // Joint name to transform for the rig built last. The pointers are borrowed from the game
    // objects, so they hold only while that rig exists.
    std::map<std::string, Transform*> m_Joints;
};

// The statuses read here are 0 for done, 1 for a wrong type, 2 for an unknown parameter, 3 for an
// unbound animator and 4 for a parameter driven by a curve. A warning names the parameter by the
// given string, or by 'Hash' and the identifier when no string is given.
TEST_F(AnimatorScriptTest, ParameterStatusesAndTheirWarnings)
{
    Animator* bound = MakeRigAnimator();
    // Has no controller, and so nothing to bind: this is what leads to status 3.
    Animator* unbound = static_cast<Animator*>(AddComponentByClassName(*MakeGameObject("Loose"), "Animator", nullptr));
    struct Row
    {
        const char* what;
        std::function<int()> call;
        int status;
        std::vector<std::string> warnings;
    };
    // These start away from 0 and false so that a failing getter which clears its output can be
    // told from one that leaves it alone.
    float f = 7.0f;
    int i = 7;
    bool b = true;
    // The lambdas run later, in the loop, and in this order on the same two animators. The first
    // two rows leave Flag and Jump set, which the checks after the loop rely on, so moving or
    // removing them changes the outcome there.
    const Row rows[] = {
        {"a bool set", [&] { return bound->SetBool(kFlag, true, "Flag"); }, 0, {}},
        {"a trigger set as a bool", [&] { return bound->SetTrigger(kJump, "Jump"); }, 0, {}},
        {"a missing parameter by name", [&] { return bound->SetFloat(Animator::StringToHash("Nope"), 1, "Nope"); }, 2,
         {"Parameter 'Nope' does not exist."}},
        {"a missing parameter by identifier", [&] { return bound->SetFloat(99, 1); }, 2,
         {"Parameter 'Hash 99' does not exist."}},
        {"a curve-driven parameter is not set", [&] { return bound->SetFloat(kSpeed, 1, "Speed"); }, 4,
         {"Parameter 'Speed' is controlled by a curve."}},
        {"the curve is checked before the type", [&] { return bound->SetBool(kCount, true, "Count"); }, 4,
         {"Parameter 'Count' is controlled by a curve."}},
        {"a wrong type", [&] { return bound->SetInteger(kFlag, 1, "Flag"); }, 1,
         {"Parameter type 'Flag' does not match."}},
        {"a getter reads a curve-driven parameter", [&] { return bound->GetFloat(kSpeed, f); }, 0, {}},
        {"a wrong-typed getter gives 0", [&] { return bound->GetFloat(kFlag, f); }, 1,
         {"Parameter type 'Hash 1002' does not match."}},
        {"an unbound setter", [&] { return unbound->SetFloat(kSpeed, 1, "Speed"); }, 3,
         {"Animator has not been initialized."}},
        {"an unbound getter gives false", [&] { return unbound->GetBool(kFlag, b); }, 3,
         {"Animator has not been initialized."}},
        {"an unbound integer getter gives 0", [&] { return unbound->GetInteger(kCount, i); }, 3,
         {"Animator has not been initialized."}},
        {"the curve query answers 4 silently", [&] { return bound->ParameterControlledByCurve(kSpeed); }, 4, {}},
        {"the curve query on a plain parameter", [&] { return bound->ParameterControlledByCurve(kFlag); }, 0, {}},
        {"the curve query on a missing one", [&] { return bound->ParameterControlledByCurve(99); }, 2,
         {"Parameter 'Hash 99' does not exist."}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A new log for each row, opened before the call, so that row.warnings is compared with
        // the messages of that one call.
        ObjectLog log;
        EXPECT_EQ(row.call(), row.status);
        EXPECT_EQ(Texts(log), row.warnings);
    }
    EXPECT_EQ(f, 0.0f) << "the failed getter left 0";
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(b);
    // Both values come from the first two rows. Jump is a trigger, yet it is set by SetTrigger and
    // read by GetBool like a bool, and no step has run in between that could have used it up.
    bool flag = false, jump = false;
    EXPECT_EQ(bound->GetBool(kFlag, flag), 0);
    EXPECT_EQ(bound->GetBool(kJump, jump), 0);
    EXPECT_TRUE(flag && jump);
    EXPECT_EQ(bound->ResetTrigger(kJump), 0);
    EXPECT_EQ(bound->GetBool(kJump, jump), 0);
    EXPECT_FALSE(jump);

    // Without the log-warnings flag the statuses stay and nothing is written.
    bound->SetLogWarnings(false);
    // Opened after the flag is cleared. The call is the same kind as the row "a missing parameter
    // by identifier", so the only difference is the absent text.
    ObjectLog log;
    EXPECT_EQ(bound->SetFloat(99, 1), 2);
    EXPECT_TRUE(log.Entries().empty());
}

// The expected values follow start + (target - start) * step / (damp + step). From 0 to 1 with a
// damp time of 0.3 and a step of 0.1 that is 0.1 / 0.4 = 0.25.
TEST_F(AnimatorScriptTest, DampedFloatsMoveByTheStepsShareOfTheDampTime)
{
    // The rig's float is driven by a curve: the code controller's one float is not.
    Animator* animator = static_cast<Animator*>(AddComponentByClassName(*MakeGameObject("Root"), "Animator", nullptr));
    animator->SetRuntimeAnimatorController(OneStateController());
    ASSERT_TRUE(animator->IsBound());
    const std::uint32_t id = 0; // the code controller's one float parameter
    struct Row
    {
        float start, target, damp, step, expected;
    };
    // The edge cases: a damp time of 0 or below jumps to the target, a negative step counts by its
    // size (-0.1 also gives 0.25), and a step of 0 moves nothing. Row 2 to 1 goes downwards: 2 - 1
    // * 0.1 / 0.2 = 1.5.
    for (const Row& row : {Row{0, 1, 0, 0.1f, 1}, Row{0, 1, -1, 0.1f, 1}, Row{0, 1, 0.3f, 0.1f, 0.25f},
                           Row{0, 1, 0.3f, -0.1f, 0.25f}, Row{2, 1, 0.1f, 0.1f, 1.5f}, Row{0, 1, 0.3f, 0, 0}})
    {
        SCOPED_TRACE(std::to_string(row.damp) + " " + std::to_string(row.step));
        // The rows share one parameter, so each has to put its own start value back first.
        ASSERT_EQ(animator->SetFloat(id, row.start), 0);
        EXPECT_EQ(animator->SetFloatDamp(id, row.target, row.damp, row.step), 0);
        // No row expects -1, so a getter that failed to write would show up in the comparison.
        float value = -1;
        animator->GetFloat(id, value);
        EXPECT_FLOAT_EQ(value, row.expected);
    }
}

// Two different failures are kept apart here: an unbound animator answers defaults without a word,
// while a bound one logs each layer index out of range. The default weight is 1 for layer 0 and 0
// for the others, as if only the base layer played.
TEST_F(AnimatorScriptTest, LayersAnswerTheirDefaultsWhenTheCheckFails)
{
    Animator* unbound = static_cast<Animator*>(AddComponentByClassName(*MakeGameObject("Loose"), "Animator", nullptr));
    {
        ObjectLog log;
        EXPECT_EQ(unbound->GetLayerWeight(0), 1.0f);
        EXPECT_EQ(unbound->GetLayerWeight(1), 0.0f);
        EXPECT_EQ(unbound->GetLayerCount(), 0);
        EXPECT_EQ(unbound->GetLayerName(0), "");
        EXPECT_TRUE(log.Entries().empty()) << "an unbound animator fails the check silently";
    }
    Animator* animator = MakeRigAnimator();
    EXPECT_EQ(animator->GetLayerCount(), 3);
    EXPECT_EQ(animator->GetLayerName(0), "Base");
    animator->SetLayerWeight(1, 0.25f);
    EXPECT_EQ(animator->GetLayerWeight(1), 0.25f);
    ObjectLog log;
    // The two indices on either side of the valid range 0 to 2. Each is used once for reading and
    // once for writing, which makes the four messages counted at the end.
    for (int layer : {-1, 3})
    {
        EXPECT_EQ(animator->GetLayerWeight(layer), 0.0f);
        animator->SetLayerWeight(layer, 0.5f);
    }
    // Layer 2 is within range, so these two queries answer defaults and add nothing to the four
    // messages.
    EXPECT_EQ(animator->GetLayerWeight(2), 0.0f) << "a layer without a state machine";
    EXPECT_FALSE(animator->IsInTransition(2));
    EXPECT_EQ(Texts(log), std::vector<std::string>(4, "Invalid Layer Index"));
}

TEST_F(AnimatorScriptTest, StateChangesAndTheirErrors)
{
    // Each row on a fresh animator one step (0.1) into state 0: the request, then one more step.
    // A change starts as a transition to the requested state, which becomes current a step later.
    struct Row
    {
        // Names the row in a failure trace and is also compared below to pick out the one row that
        // fails without an error, so its wording matters there.
        const char* what;
        std::function<bool(Animator&)> call;
        std::vector<std::string> errors;
        // Whether the request starts a transition. It decides if the next or the current state is
        // read after the step.
        bool changes;
        std::uint32_t destinationPath; // the next state while changing, else the current one
        float normalizedTime;
    };
    // 2001 is the path of layer 0's second state and 3001 its name; Play accepts either. A layer
    // of -1 searches the layers. The expected times are the start time plus one step of 0.1, so
    // 0.5 becomes 0.6, while an undisturbed state 0 goes from 0.1 to 0.2.
    const Row rows[] = {
        {"Play a state by path", [](Animator& a) { return a.Play(2001, 0, 0.5f); }, {}, true, 2001, 0.6f},
        {"Play by name on the layer that has it", [](Animator& a) { return a.Play(3001, -1, 0.25f); }, {}, true, 2001,
         0.35f},
        {"CrossFade", [](Animator& a) { return a.CrossFade(2001, 0.25f, 0, 0.0f); }, {}, true, 2001, 0.1f},
        {"minus infinity on the current state does nothing",
         [](Animator& a) { return a.Play(2000, 0, kMinusInfinity); }, {}, false, 2000, 0.2f},
        {"minus infinity on another state starts it at 0", [](Animator& a) { return a.Play(2001, 0, kMinusInfinity); },
         {}, true, 2001, 0.1f},
        {"a state no layer has", [](Animator& a) { return a.Play(77, -1, 0); },
         {"Animator.GotoState: State could not be found", "Invalid Layer Index"}, false, 2000, 0.2f},
        {"a synchronized layer", [](Animator& a) { return a.Play(2001, 1, 0); },
         {"Calling Animator.GotoState on Synchronize layer"}, false, 2000, 0.2f},
        {"a layer out of range", [](Animator& a) { return a.CrossFade(2001, 0.1f, 3, 0); }, {"Invalid Layer Index"},
         false, 2000, 0.2f},
        {"a layer without a state machine", [](Animator& a) { return a.Play(2001, 2, 0); }, {}, false, 2000, 0.2f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A fresh animator for each row, since a request leaves a transition behind that would
        // change the starting point of the next row.
        Animator* animator = MakeRigAnimator();
        Step(*animator, 0.1f);
        ObjectLog log;
        // The call returns true exactly when it logged nothing, with one exception: a layer
        // without a state machine refuses the request silently.
        EXPECT_EQ(row.call(*animator), row.errors.empty() && std::string(row.what) != "a layer without a state machine");
        EXPECT_EQ(Texts(log), row.errors);
        Step(*animator, 0.1f);
        EXPECT_EQ(animator->IsInTransition(0), row.changes);
        const Animator::StateInfo info =
            row.changes ? animator->GetNextStateInfo(0) : animator->GetCurrentStateInfo(0);
        EXPECT_EQ(info.m_Path, row.destinationPath);
        EXPECT_NEAR(info.m_NormalizedTime, row.normalizedTime, 1e-5f);
        // Five steps make 0.5 since the request, longer than the 0.25 of the CrossFade row, so by
        // now the requested state must have become the current one. Rows that changed nothing
        // still show state 2000.
        for (int frame = 0; frame < 4; ++frame)
            Step(*animator, 0.1f);
        EXPECT_EQ(animator->GetCurrentStateInfo(0).m_Path, row.destinationPath);
    }
}

// Follows one transition of length 0.25 from before its start to after its end, in steps of 0.1.
TEST_F(AnimatorScriptTest, ATriggerStartsTheTransitionAndTheQueriesFollowIt)
{
    Animator* animator = MakeRigAnimator();
    Step(*animator, 0.1f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetNextStateInfo(0).m_Path, 0u) << "zeros while not in transition";
    EXPECT_EQ(animator->GetTransitionInfo(0).m_NormalizedTime, 0.0f);
    animator->SetTrigger(kJump);
    // The first step sees the trigger and starts the transition at 0; the second moves it on by
    // 0.1 of 0.25, which is the 0.4 expected below.
    Step(*animator, 0.1f);
    Step(*animator, 0.1f);
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetNextStateInfo(0).m_Name, 3001u);
    EXPECT_NEAR(animator->GetTransitionInfo(0).m_NormalizedTime, 0.4f, 1e-5f) << "0.1 of 0.25 a step";
    // Progress goes 0.8 and then past 1, so the transition is over within these three steps and
    // the next state has become the current one.
    for (int frame = 0; frame < 3; ++frame)
        Step(*animator, 0.1f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetCurrentStateInfo(0).m_Path, 2001u);
    ObjectLog log;
    // Layer 5 does not exist. The info comes back as zeros, just as it does outside a transition,
    // and only the logged text tells the two apart.
    EXPECT_EQ(animator->GetCurrentStateInfo(5).m_Path, 0u) << "a bad layer gives zeros";
    EXPECT_EQ(Texts(log), std::vector<std::string>{"Invalid Layer Index"});
}

// The root is to reach the target between the normalized times 0.2 and 0.6. The state has length
// 1, so steps and normalized time count alike, and the walk starts at 0.1 after the first step.
TEST_F(AnimatorScriptTest, TargetMatchingBringsTheRootToTheTargetAtTheTargetTime)
{
    Animator* animator = MakeHumanoid(*OneStateController());
    Transform& rig = *m_Joints.at("Rig");
    Step(*animator, 0.1f);
    const Vector3f target(0.4f, 0.0f, -0.3f);
    animator->MatchTarget(target, Quaternionf(0, 0, 0, 1), 0, Vector3f(1, 1, 1), 0.0f, 0.2f, 0.6f);
    // Already true at time 0.1, before the window opens at 0.2: a request counts as a match from
    // the moment it is accepted.
    ASSERT_TRUE(animator->IsMatchingTargetNow());
    {
        // A second request while matching is ignored without a word.
        ObjectLog log;
        animator->MatchTarget(Vector3f(9, 9, 9), Quaternionf(0, 0, 0, 1), 0, Vector3f(1, 1, 1), 0.0f, 0.2f, 0.9f);
        EXPECT_TRUE(log.Entries().empty());
        animator->SetTarget(1, 0.5f);
        EXPECT_EQ(Texts(log), std::vector<std::string>{
                                  "Calling Animator::SetTarget while already Matching Target does not have any effect"});
    }
    float time = animator->GetCurrentStateInfo(0).m_NormalizedTime;
    // Steps of 0.05 add up with rounding, so the end is compared with a margin of 1e-4. Without it
    // the loop could take one step too many and read the root after the match has ended.
    while (time < 0.6f - 1e-4f)
    {
        Step(*animator, 0.05f);
        time = animator->GetCurrentStateInfo(0).m_NormalizedTime;
        if (time < 0.2f - 1e-4f)
            EXPECT_NEAR(rig.GetPosition().x, 0.0f, 1e-5f) << "not before the start time";
    }
    EXPECT_NEAR(time, 0.6f, 1e-4f);
    EXPECT_NEAR(rig.GetPosition().x, target.x, 1e-3f);
    EXPECT_NEAR(rig.GetPosition().z, target.z, 1e-3f);
    EXPECT_FALSE(animator->IsMatchingTargetNow()) << "the match ended at the target time";

    // Interrupting with completion snaps the target at the next first pass and ends the match.
    const Vector3f snap(-0.5f, 0.0f, 0.5f);
    Step(*animator, 0.05f);
    // The state is now at 0.65, inside the window from 0 to 0.95, so the match is under way but
    // far from its end. The weight on y is 0, which is why only x and z are checked afterwards.
    animator->MatchTarget(snap, Quaternionf(0, 0, 0, 1), 0, Vector3f(1, 0, 1), 0.0f, 0.0f, 0.95f);
    ASSERT_TRUE(animator->IsMatchingTargetNow());
    animator->InterruptMatchTarget(true);
    Step(*animator, 0.05f);
    EXPECT_NEAR(rig.GetPosition().x, snap.x, 1e-3f);
    EXPECT_NEAR(rig.GetPosition().z, snap.z, 1e-3f);
    EXPECT_FALSE(animator->IsMatchingTargetNow());
    // Without completion the match just stops.
    animator->MatchTarget(target, Quaternionf(0, 0, 0, 1), 0, Vector3f(1, 1, 1), 0.0f, 0.0f, 0.95f);
    animator->InterruptMatchTarget(false);
    EXPECT_FALSE(animator->IsMatchingTargetNow());

    ObjectLog log;
    // 6 lies past the last target and -1 before the first. Both requests log the same text and
    // leave no match behind.
    animator->MatchTarget(target, Quaternionf(0, 0, 0, 1), 6, Vector3f(1, 1, 1), 0.0f, 0.0f, 0.5f);
    animator->SetTarget(-1, 0.5f);
    EXPECT_EQ(Texts(log), std::vector<std::string>(2, "Invalid Target Index"));
    EXPECT_FALSE(animator->IsMatchingTargetNow());
}

TEST_F(AnimatorScriptTest, AnIKHandlerPutsTheHandOnItsGoal)
{
    Animator* animator = MakeHumanoid(*OneStateController());
    Step(*animator, 0.1f);
    Transform& hand = *m_Joints.at("LeftHand");
    // Taken after a first step, when the hand has the place the animator gives it. The goal lies
    // about 0.13 away from there, within the arm's reach.
    const Vector3f start = hand.GetPosition();
    const Vector3f goal = start + Vector3f(0.0335f, 0.0f, 0.125f);
    int calls = 0;
    // The goal is set inside the callback, in the middle of the step, and the hand is on it when
    // that same step returns. With the position weight at 1 the goal counts fully; goal 2 is the
    // left hand.
    SetterOf(*animator).onIK = [&](int layer) {
        ++calls;
        EXPECT_EQ(layer, 0);
        animator->SetIKPosition(2, goal);
        animator->SetIKPositionWeight(2, 1.0f);
        EXPECT_EQ(animator->GetIKPositionWeight(2), 1.0f);
        const Vector3f stored = animator->GetIKPosition(2);
        EXPECT_EQ(stored.x, goal.x);
    };
    Step(*animator, 0.1f);
    // The controller has one layer, so one step means one call, for layer 0.
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(hand.GetPosition().x, goal.x, 1e-3f);
    EXPECT_NEAR(hand.GetPosition().y, goal.y, 1e-3f);
    EXPECT_NEAR(hand.GetPosition().z, goal.z, 1e-3f);

    // A rotation goal comes back as it was given, through the goal's axes.
    SetterOf(*animator).onIK = [&](int) {
        const Quaternionf given(0.0f, 0.38268343f, 0.0f, 0.92387953f);
        animator->SetIKRotation(3, given);
        const Quaternionf back = animator->GetIKRotation(3);
        // A quaternion and its negative are the same rotation, so the size of the dot product is
        // compared with 1 instead of the components.
        EXPECT_NEAR(std::fabs(back.x * given.x + back.y * given.y + back.z * given.z + back.w * given.w), 1.0f,
                    1e-5f);
    };
    // The check above sits in the handler and runs only because of this step.
    Step(*animator, 0.1f);
}

// Without a hierarchy the avatar root is the hips, whose children best match the skeleton, and only
// those children are bound, by name: the upper leg is found, the hips and the hand are not.
TEST_F(AnimatorScriptTest, BoneQueriesFollowTheBoundSkeletonWithAndWithoutAHierarchy)
{
    for (const bool hierarchy : {true, false})
    {
        SCOPED_TRACE(hierarchy ? "with a hierarchy" : "without one");
        CodeController* controller = OneStateController();
        // Refills m_Joints, so the three transforms must be looked up after this call. In the
        // second round they would otherwise belong to the first rig.
        Animator* animator = MakeHumanoid(*controller);
        Transform* hips = m_Joints.at("Hips");
        Transform* hand = m_Joints.at("LeftHand");
        Transform* leg = m_Joints.at("LeftUpLeg");
        if (!hierarchy)
        {
            dynamic_array<uint8_t> bytes;
            ASSERT_TRUE(WriteObjectToMemory(*animator, bytes, 0));
            // The flag has no setter in use here, so it is changed in the stored form. The offset
            // follows the stored layout: 8 + 4 + 8 + 8 + 4 bytes, then three bools of which this
            // is the last. A field added before it moves the offset.
            bytes[34] = 0; // the stored hierarchy flag
            ASSERT_TRUE(ReadObjectFromMemory(*animator, bytes, 0));
            // The skeleton is bound anew with the avatar.
            Avatar* avatar = animator->GetAvatar();
            // Passing through nullptr makes the second call a real change of avatar, so the
            // skeleton is bound under the new flag.
            animator->SetAvatar(nullptr);
            animator->SetAvatar(avatar);
        }
        ASSERT_TRUE(animator->IsBound());
        ASSERT_EQ(animator->GetHasTransformHierarchy(), hierarchy);
        EXPECT_EQ(animator->GetBoneTransform(1), leg) << "the left upper leg";
        // 17 is the left hand. Without a hierarchy it is a node of the skeleton but has no bound
        // transform, so the query answers null although the object exists in the scene.
        EXPECT_EQ(animator->GetBoneTransform(17), hierarchy ? hand : nullptr) << "the left hand";
        EXPECT_EQ(animator->GetBoneTransform(0), hierarchy ? hips : nullptr) << "the hips";
        EXPECT_TRUE(animator->IsBoneTransform(leg));
        EXPECT_EQ(animator->IsBoneTransform(hand), hierarchy);
        EXPECT_EQ(animator->IsBoneTransform(hips), hierarchy);
        EXPECT_FALSE(animator->IsBoneTransform(nullptr));
        // One index before the first human bone and one past the last.
        for (int bone : {-1, 54})
            EXPECT_EQ(animator->GetBoneTransform(bone), nullptr) << bone;
        // The skeleton stays bound without a controller; without the humanoid avatar there are no
        // human bones.
        animator->SetRuntimeAnimatorController(nullptr);
        EXPECT_EQ(animator->GetBoneTransform(1), leg) << "without a controller";
        animator->SetAvatar(nullptr);
        EXPECT_EQ(animator->GetBoneTransform(1), nullptr) << "without the avatar";
    }
}

// The animator is bound but has no avatar. A valid goal index is then ignored quietly, and the
// getters answer zero vectors, zero weights and identity rotations.
TEST_F(AnimatorScriptTest, GoalsAndBodyOnANonHumanoidDoNothingAndAnswerDefaults)
{
    Animator* animator = static_cast<Animator*>(AddComponentByClassName(*MakeGameObject("Root"), "Animator", nullptr));
    animator->SetRuntimeAnimatorController(OneStateController());
    ASSERT_TRUE(animator->IsBound());
    ObjectLog log;
    animator->SetIKPosition(2, Vector3f(1, 2, 3));
    animator->SetIKPositionWeight(2, 1.0f);
    animator->SetIKRotation(2, Quaternionf(0, 1, 0, 0));
    animator->SetLookAtPosition(Vector3f(1, 2, 3));
    animator->SetLookAtWeight(1, 1, 1, 1, 1);
    animator->SetBodyPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(animator->GetIKPosition(2), Vector3f(0, 0, 0));
    EXPECT_EQ(animator->GetIKPositionWeight(2), 0.0f);
    EXPECT_EQ(animator->GetIKRotation(2), Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(animator->GetBodyPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(animator->GetBodyRotation(), Quaternionf(0, 0, 0, 1));
    EXPECT_TRUE(log.Entries().empty()) << "the operations are quietly inert there";
    // The index is checked even without a humanoid: goals run from 0 to 3, so the two setters and
    // the one getter each log once, three texts in all.
    for (int goal : {-1, 4})
        animator->SetIKPosition(goal, Vector3f(1, 2, 3));
    EXPECT_EQ(animator->GetIKRotationWeight(4), 0.0f);
    EXPECT_EQ(Texts(log), std::vector<std::string>(3, "Invalid Goal Index"));
}
} // namespace

namespace
{
// The weights expected here come from the transition: at a progress of 0.4 the current state's
// clip has 0.6 and the next one's 0.4.
TEST_F(AnimatorScriptTest, ClipStatesFollowTheLayersLeavesAndTheTransitionBlend)
{
    Animator* animator = MakeRigAnimator();
    // The cast holds because MakeRigAnimator put a RigController there. No clip is created for the
    // numbers below: just the instance IDs are read back.
    auto* controller = static_cast<RigController*>(animator->GetRuntimeAnimatorController());
    // Layer 0's two states, then the synchronized layer's two.
    controller->m_Clips = {PPtr<AnimationClip>(11), PPtr<AnimationClip>(12), PPtr<AnimationClip>(13),
                           PPtr<AnimationClip>(14)};
    using Entries = std::vector<std::pair<int, float>>;
    // Reduces each clip state to its instance ID and weight so that whole lists can be compared at
    // once.
    const auto entries = [&](int layer, bool next) {
        Entries out;
        for (const Animator::ClipState& state : animator->GetClipStates(layer, next))
            out.push_back({state.m_Clip.GetInstanceID(), state.m_Weight});
        return out;
    };
    Step(*animator, 0.1f);
    EXPECT_EQ(entries(0, false), (Entries{{11, 1.0f}}));
    EXPECT_EQ(entries(0, true), Entries{}) << "no next state outside a transition";
    // The synchronized layer is in the same state as layer 0 but answers with its own clip for it,
    // 13 instead of 11.
    EXPECT_EQ(entries(1, false), (Entries{{13, 1.0f}}));
    EXPECT_EQ(entries(2, false), Entries{}) << "a layer without a state machine";
    animator->SetTrigger(kJump);
    // As in the trigger test, the first step starts the transition and the second brings it to
    // 0.4.
    Step(*animator, 0.1f);
    Step(*animator, 0.1f);
    const Entries current = entries(0, false), next = entries(0, true);
    ASSERT_EQ(current.size(), 1u);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(current[0].first, 11);
    EXPECT_NEAR(current[0].second, 0.6f, 1e-5f);
    EXPECT_EQ(next[0].first, 12);
    EXPECT_NEAR(next[0].second, 0.4f, 1e-5f);
    // at() throws on an empty list, so a synchronized layer without a next state fails the test
    // here instead of reading past the end.
    EXPECT_EQ(entries(1, true).at(0).first, 14);
}
} // namespace
