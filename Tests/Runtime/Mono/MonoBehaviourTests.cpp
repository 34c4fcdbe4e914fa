/*
 * Drives script behaviours through real frames and checks which callbacks they get, in what order,
 * and how messages, timed calls and object lookups behave. The test scripts write lines to a
 * shared event log, and TakeEvents returns and empties it, so an expectation covers what happened
 * since the previous call. Frames pass when a test asks the frame driver for them, which keeps the
 * timing exact. Hosts are remembered by instance ID because some tests destroy objects midway. A
 * table test of the UTF-8 to UTF-16 conversion stands at the end, apart from the fixture.
 */
#include "Runtime/Core/Transform.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/Mono/BehaviourTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
class MonoBehaviourTest : public ScriptingRuntimeStarted, public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestManager();
        // Starts from an empty log, so events left by other tests do not count here.
        TakeEvents();
    }

    void TearDown() override
    {
        // IDs are resolved again, since a test may have destroyed its host already. Destroying a
        // host takes its scripts with it, and the events that causes are drained afterwards.
        for (int id : m_GameObjects)
            if (auto* gameObject = ObjectCast<Vorta::GameObject>(Object::FindLoaded(id)))
                DestroyObjectImmediateChecked(gameObject, true);
        TakeEvents();
    }

    Vorta::GameObject* Host(const char* name = "Host")
    {
        Vorta::GameObject* gameObject = NewTestGameObject(name);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    // One frame moves game time on by 0.02 seconds; the expectations about Invoke count on that
    // step.
    ScriptFrameDriver frames;
    std::vector<int> m_GameObjects;
};

TEST_F(MonoBehaviourTest, AwakeAndOnEnableComeFirstStartPrecedesTheFirstUpdateAndOnDestroyRunsOnce)
{
    Vorta::GameObject* host = Host();
    MonoBehaviour* behaviour = AddTestScript(*host, "LifeCycleRecorder");
    ASSERT_NE(nullptr, behaviour);
    // These three run inside AddTestScript, before it returns. Start waits for the first frame.
    EXPECT_EQ("ctor\nAwake\nOnEnable\n", TakeEvents());

    frames.RunFrame();
    EXPECT_EQ("Start\nFixedUpdate\nUpdate\nLateUpdate\n", TakeEvents());
    frames.RunFrame();
    EXPECT_EQ("FixedUpdate\nUpdate\nLateUpdate\n", TakeEvents());

    behaviour->SetEnabled(false);
    EXPECT_EQ("OnDisable\n", TakeEvents());
    frames.RunFrame();
    EXPECT_EQ("", TakeEvents());
    behaviour->SetEnabled(true);
    frames.RunFrame();
    EXPECT_EQ("OnEnable\nFixedUpdate\nUpdate\nLateUpdate\n", TakeEvents()) << "no second Awake or Start";

    // Taken before the destroy. The managed object outlives its engine half, and this local keeps
    // it from being collected while the checks below look at it.
    MonoObject* instance = behaviour->GetInstance();
    DestroyObjectImmediateChecked(behaviour, false);
    EXPECT_EQ("OnDisable\nOnDestroy\n", TakeEvents());
    EXPECT_EQ(nullptr, GetManagedObjectCachedPtr(instance)) << "a destroyed behaviour's instance is unlinked";
    EXPECT_FALSE(IsManagedObjectAlive(instance));
    EXPECT_TRUE(CompareBaseObjects(instance, nullptr)) << "a destroyed behaviour compares equal to null";
}

TEST_F(MonoBehaviourTest, DisablingInsideAwakeCancelsOnEnableAndStartUntilEnabledAgain)
{
    Vorta::GameObject* host = Host();
    MonoBehaviour* behaviour = AddTestScript(*host, "DisablesInAwake");
    // OnDisable is sent although OnEnable has not run: turning the behaviour off inside Awake is a
    // real change of state, and the OnEnable that would have followed is dropped.
    EXPECT_EQ("Awake\nOnDisable\n", TakeEvents());
    // Start is scheduled as a delayed call. With none pending, no Start can fire in the two frames
    // that follow.
    EXPECT_FALSE(GetDelayedCallManager().HasDelayedCall(behaviour->GetInstanceID(), &MonoBehaviour::DelayedStartCall));
    frames.RunFrames(2);
    EXPECT_EQ("", TakeEvents());

    behaviour->SetEnabled(true);
    EXPECT_EQ("OnEnable\n", TakeEvents());
    frames.RunFrame();
    EXPECT_EQ("Start\nUpdate\n", TakeEvents());
}

TEST_F(MonoBehaviourTest, DisabledInTheFrameItWasAddedStartWaitsForTheNextEnable)
{
    Vorta::GameObject* host = Host();
    MonoBehaviour* behaviour = AddTestScript(*host, "LifeCycleRecorder");
    // Unlike the case above, OnEnable has already run and Start is waiting. Disabling before the
    // first frame has to hold it back, and the next enable has to bring it again.
    behaviour->SetEnabled(false);
    TakeEvents();
    frames.RunFrame();
    EXPECT_EQ("", TakeEvents());
    EXPECT_FALSE(behaviour->DidStart());
    behaviour->SetEnabled(true);
    frames.RunFrame();
    EXPECT_EQ("OnEnable\nStart\nFixedUpdate\nUpdate\nLateUpdate\n", TakeEvents());
}

TEST_F(MonoBehaviourTest, AnExceptionInAwakeIsLoggedAndDisablesTheBehaviour)
{
    // Has to exist before the script is added, because Awake throws inside AddTestScript.
    LogCapture log;
    Vorta::GameObject* host = Host();
    MonoBehaviour* behaviour = AddTestScript(*host, "ThrowsInAwake");
    EXPECT_TRUE(log.Contains("awake failed")) << log.Text();
    // The exception leads to a disable, so OnDisable follows and OnEnable does not come. The next
    // frame then stays empty.
    EXPECT_EQ("Awake\nOnDisable\n", TakeEvents());
    EXPECT_FALSE(behaviour->GetEnabled());
    frames.RunFrame();
    EXPECT_EQ("", TakeEvents());
}

TEST_F(MonoBehaviourTest, AnExceptionInUpdateIsLoggedEachFrameAndThePassGoesOn)
{
    Vorta::GameObject* host = Host();
    MonoBehaviour* throwing = AddTestScript(*host, "ThrowsInUpdate");
    AddTestScript(*host, "LifeCycleRecorder");
    TakeEvents();
    LogCapture log;
    frames.RunFrames(2);
    // There are two LateUpdate lines per frame because both behaviours have that callback: the
    // throwing one still gets its LateUpdate in a frame where its Update failed. Start appears in
    // the first frame alone.
    EXPECT_EQ("Start\nFixedUpdate\nUpdate throws\nUpdate\nLateUpdate\nLateUpdate\n"
              "FixedUpdate\nUpdate throws\nUpdate\nLateUpdate\nLateUpdate\n",
              TakeEvents())
        << "the behaviour stays enabled, and the behaviours after it run";
    const std::string text = log.Text();
    // Contains could not tell one entry from two, so the occurrences are counted: one exception in
    // each of the two frames. Searching on from at + 1 keeps a hit from being counted twice.
    size_t logged = 0;
    for (size_t at = text.find("InvalidOperationException: update failed"); at != std::string::npos;
         at = text.find("InvalidOperationException: update failed", at + 1))
        ++logged;
    EXPECT_EQ(logged, 2u) << text;
    EXPECT_TRUE(throwing->GetEnabled());
}

void SetPassActorField(MonoBehaviour* behaviour, const char* name, void* value)
{
    // value goes to Mono as it is, which suits reference fields such as label, target and action.
    // The field is looked up in PassActor whichever behaviour is given, so the behaviour has to
    // run that script.
    mono_field_set_value(behaviour->GetInstance(), mono_class_get_field_from_name(ScriptClass("PassActor"), name), value);
}

// From their second frame on, behaviours are called through their Update's compiled entry
// without the managers going through the behaviour; what one does to another or to itself during
// the pass must still take effect at once.
struct PassActionCase
{
    const char* action; // done by "a" in the frame after framesBefore, with "b" as its target
    // 0 makes "a" act in its very first frame, where the call takes another path; 2 lets the
    // lead-in frames pass first.
    int framesBefore;
    bool targetStartsDisabled;
    // The log of the frame in which "a" acts. nextFrame is the log of the one after it and shows
    // whether the effect lasts and how the order has changed.
    const char* actingFrame;
    const char* nextFrame;
};

TEST_F(MonoBehaviourTest, WhatABehaviourDoesDuringTheUpdatePassTakesEffectAtOnce)
{
    // Calls follow the order of registration. If "a" disables "b" before its turn, "Update b" is
    // missing in that same frame. Enabling "b" puts it at the end, so it first runs in the next
    // frame and after "c". An actor that turns itself off and on also moves to the end: a, b, c
    // becomes b, c, a.
    const PassActionCase cases[] = {
        {"disable target", 2, false, "Update a\nUpdate c\n", "Update a\nUpdate c\n"},
        {"destroy target", 2, false, "Update a\nUpdate c\n", "Update a\nUpdate c\n"},
        {"deactivate target's object", 2, false, "Update a\nUpdate c\n", "Update a\nUpdate c\n"},
        {"enable target", 2, true, "Update a\nUpdate c\n", "Update a\nUpdate c\nUpdate b\n"},
        {"disable and enable itself", 2, false, "Update a\nUpdate b\nUpdate c\n", "Update b\nUpdate c\nUpdate a\n"},
        {"destroy itself and throw", 2, false, "Update a\nUpdate b\nUpdate c\n", "Update b\nUpdate c\n"},
        // In its first frame the behaviour is still called through its own method.
        {"destroy itself and throw", 0, false, "Update a\nUpdate b\nUpdate c\n", "Update b\nUpdate c\n"},
    };
    for (const PassActionCase& test : cases)
    {
        SCOPED_TRACE(std::string(test.action) + " after " + std::to_string(test.framesBefore) + " frames");
        MonoBehaviour* actors[3];
        const char* labels[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i)
        {
            // Each actor gets its own host, so deactivating the target's object stops "b" without
            // touching "a" or "c".
            actors[i] = AddTestScript(*Host(labels[i]), "PassActor");
            ASSERT_NE(nullptr, actors[i]);
            SetPassActorField(actors[i], "label", NewScriptingString(labels[i]));
        }
        // The target is set for "a" alone, as is the action further down; "b" and "c" just log
        // their updates.
        SetPassActorField(actors[0], "target", actors[1]->GetInstance());
        if (test.targetStartsDisabled)
            actors[1]->SetEnabled(false);
        frames.RunFrames(test.framesBefore);
        TakeEvents();
        const int actingID = actors[0]->GetInstanceID();
        // Set after the lead-in frames, so the action falls into the next frame and not into one
        // of those.
        SetPassActorField(actors[0], "action", NewScriptingString(test.action));

        LogCapture log;
        frames.RunFrame();
        EXPECT_EQ(test.actingFrame, TakeEvents());
        frames.RunFrame();
        EXPECT_EQ(test.nextFrame, TakeEvents());
        // Logged once, by a behaviour that no longer exists (its instance ID was read beforehand).
        const bool throws = std::strcmp(test.action, "destroy itself and throw") == 0;
        const std::string text = log.Text();
        size_t logged = 0;
        for (size_t at = text.find("InvalidOperationException: thrown after destroying itself"); at != std::string::npos;
             at = text.find("InvalidOperationException: thrown after destroying itself", at + 1))
            ++logged;
        // The capture spans both frames. A count of 2 would mean the destroyed actor was called
        // again in the second one.
        EXPECT_EQ(throws ? 1u : 0u, logged) << text;

        // Cleaned up inside the loop, as leftover actors would write into the next case's log. The
        // list is emptied too, since those hosts no longer exist.
        for (int id : m_GameObjects)
            if (auto* gameObject = ObjectCast<Vorta::GameObject>(Object::FindLoaded(id)))
                DestroyObjectImmediateChecked(gameObject, true);
        m_GameObjects.clear();
        TakeEvents();
    }
}

// The managers hold the instance the frame calls go to: releasing it (as an assembly reload does)
// must reach them while the behaviour stays registered.
TEST_F(MonoBehaviourTest, ReleasingARegisteredBehavioursInstanceStopsItsFrameCallsUntilItIsRebuilt)
{
    MonoBehaviour* behaviour = AddTestScript(*Host(), "PassActor");
    SetPassActorField(behaviour, "label", NewScriptingString("old"));
    frames.RunFrames(2);
    EXPECT_EQ("Update old\nUpdate old\n", TakeEvents());
    behaviour->ReleaseScriptInstance();
    // Still registered, so the silence in the next frame comes from the released instance and not
    // from leaving the managers.
    ASSERT_TRUE(behaviour->IsAddedToManager());
    frames.RunFrame();
    EXPECT_EQ("", TakeEvents());
    behaviour->RebuildScriptInstance();
    // A different label on the rebuilt instance tells its calls from those of the released one.
    SetPassActorField(behaviour, "label", NewScriptingString("new"));
    frames.RunFrames(2);
    EXPECT_EQ("Update new\nUpdate new\n", TakeEvents());
}

TEST_F(MonoBehaviourTest, UpdatesFollowTheScriptsExecutionOrderNotTheOrderOfAdding)
{
    // The lower number runs first, -5 before 10. The late script is added first, so following the
    // order of adding would give the opposite log.
    TestScript("OrderedUpdateLate")->m_ExecutionOrder = 10;
    TestScript("OrderedUpdateEarly")->m_ExecutionOrder = -5;
    Vorta::GameObject* host = Host();
    AddTestScript(*host, "OrderedUpdateLate");
    AddTestScript(*host, "OrderedUpdateEarly");
    frames.RunFrame();
    EXPECT_EQ("Update early\nUpdate late\n", TakeEvents());
}

TEST_F(MonoBehaviourTest, AScriptWithoutStartSchedulesNoStartCall)
{
    Vorta::GameObject* host = Host();
    MonoBehaviour* withoutStart = AddTestScript(*host, "OnlyAwake");
    MonoBehaviour* withStart = AddTestScript(*host, "LifeCycleRecorder");
    DelayedCallManager& calls = GetDelayedCallManager();
    // Asked before a frame runs, since the first frame uses up a pending Start and would make both
    // scripts look alike.
    EXPECT_FALSE(calls.HasDelayedCall(withoutStart->GetInstanceID(), &MonoBehaviour::DelayedStartCall));
    EXPECT_TRUE(calls.HasDelayedCall(withStart->GetInstanceID(), &MonoBehaviour::DelayedStartCall));
}

TEST_F(MonoBehaviourTest, AStartThatDestroysItsBehaviourEndsItsFrameCallsSafely)
{
    Vorta::GameObject* host = Host();
    AddTestScript(*host, "DestroysInStart");
    // Two frames, so the test sees both that no frame callback follows in the frame of the destroy
    // and that nothing stays registered for the next.
    frames.RunFrames(2);
    EXPECT_EQ("Start\nOnDestroy\n", TakeEvents());
    EXPECT_EQ(1u, host->GetComponentCount()) << "only the transform is left";
}

TEST_F(MonoBehaviourTest, DestroyingAgainFromOnDestroyIsRefusedAndOnDestroyRunsOnce)
{
    LogCapture log;
    Vorta::GameObject* host = Host();
    MonoBehaviour* behaviour = AddTestScript(*host, "DestroysAgainInOnDestroy");
    // OnDestroy asks for the same destroy again while this one is under way. The inner request is
    // turned down with a log line and the outer one finishes.
    DestroyObjectImmediateChecked(behaviour, false);
    EXPECT_EQ("OnDestroy\n", TakeEvents());
    EXPECT_TRUE(log.Contains("Destroying object multiple times")) << log.Text();
}

TEST_F(MonoBehaviourTest, AScriptObjectGetsAwakeAndOnEnableAtCreationAndOnDisableBeforeUnloadAndDestroy)
{
    TestScript("ScriptObjectRecorder");
    MonoObject* instance = CreateScriptableObjectFromName("ScriptObjectRecorder");
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ("Awake\nOnEnable\n", TakeEvents());
    auto* behaviour = static_cast<MonoBehaviour*>(GetManagedObjectCachedPtr(instance));
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ(nullptr, behaviour->GetGameObject());

    // Announces the unload and sends OnDisable but leaves the object loaded. The destroy below is
    // a separate path that sends its own OnDisable, followed by OnDestroy.
    EXPECT_TRUE(behaviour->WillUnloadScriptableObject());
    EXPECT_EQ("OnDisable\n", TakeEvents());
    DestroyObjectImmediateChecked(behaviour, false);
    EXPECT_EQ("OnDisable\nOnDestroy\n", TakeEvents());
}

TEST_F(MonoBehaviourTest, AMissingOrUnusableScriptLeavesTheBehaviourWithoutInstance)
{
    LogCapture log;
    Vorta::GameObject* host = Host();
    // Built by hand instead of through AddTestScript, because the point is a behaviour whose
    // script reference leads nowhere.
    auto* behaviour = ObjectCastToMonoBehaviour(Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, 0));
    host->AttachComponent(*behaviour);
    behaviour->SetScript(PPtr<MonoScript>(0));
    EXPECT_TRUE(log.Contains("The referenced script on this Behaviour is missing!")) << log.Text();
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    // With no instance there is nothing to call: Update has to return without touching one, and
    // the callback mask stays 0.
    behaviour->Update();
    EXPECT_EQ(0u, behaviour->GetImplementedCallbackMask());
}

TEST_F(MonoBehaviourTest, ArgumentsAreConvertedToTheParameterTypeWithSaturatingIntegers)
{
    Vorta::GameObject* host = Host();
    AddTestScript(*host, "ArgumentTaker");
    // Floating-point values are cut toward zero for an int, so 2.75 gives 2 and -2.75 gives -2.
    // Values out of range stop at the limits, 1e20 at 2147483647 and -1e300 at -2147483648, and
    // NaN gives 0. A plain C++ cast would be undefined for the last three.
    struct Case
    {
        const char* method;
        // The boxed values are held by this array on the stack, which the conservative stack scan
        // covers while the loop runs.
        MonoObject* argument;
        const char* expected;
    } cases[] = {
        {"TakesFloat", BoxInt(3), "float 3\n"},
        {"TakesFloat", BoxFloat(1.5F), "float 1.5\n"},
        {"TakesDouble", BoxInt(4), "double 4\n"},
        {"TakesInt", BoxFloat(2.75F), "int 2\n"},
        {"TakesInt", BoxFloat(-2.75F), "int -2\n"},
        {"TakesInt", BoxFloat(1e20F), "int 2147483647\n"},
        {"TakesInt", BoxDouble(-1e300), "int -2147483648\n"},
        {"TakesInt", BoxFloat(std::numeric_limits<float>::quiet_NaN()), "int 0\n"},
        {"TakesString", reinterpret_cast<MonoObject*>(NewScriptingString("text")), "string text\n"},
        {"TakesNothing", BoxInt(1), "nothing\n"},
    };
    for (const Case& c : cases)
    {
        // In the TakesNothing row the argument is dropped and the method still runs: one surplus
        // argument is accepted by a method without parameters.
        EXPECT_TRUE(SendMessageToGameObject(*host, c.method, c.argument)) << c.method;
        EXPECT_EQ(c.expected, TakeEvents()) << c.method;
    }
}

TEST_F(MonoBehaviourTest, WrongParameterCountsAreReportedAndNotCalled)
{
    Vorta::GameObject* host = Host();
    AddTestScript(*host, "ArgumentTaker");
    LogCapture log;
    // true means a method of that name was found, not that it ran. The wrong count goes to the
    // log, and the event log stays empty.
    EXPECT_TRUE(SendMessageToGameObject(*host, "TakesTwo", BoxInt(1)));
    EXPECT_TRUE(log.Contains("Failed to call function TakesTwo of class ArgumentTaker\n"
                             "Calling function TakesTwo with 1 parameter but the function requires 2."))
        << log.Text();
    // A null argument counts as no argument here, hence "no parameters" in the message, even
    // though an int is expected.
    EXPECT_TRUE(SendMessageToGameObject(*host, "TakesInt", nullptr));
    EXPECT_TRUE(log.Contains("Failed to call function TakesInt of class ArgumentTaker\n"
                             "Calling function TakesInt with no parameters but the function requires 1."))
        << log.Text();
    EXPECT_EQ("", TakeEvents());

    // A string for an int goes through the reflection call, which refuses it with an exception.
    EXPECT_TRUE(SendMessageToGameObject(*host, "TakesInt", reinterpret_cast<MonoObject*>(NewScriptingString("x"))));
    EXPECT_EQ("", TakeEvents());
    EXPECT_TRUE(log.Contains("Exception")) << log.Text();
}

TEST_F(MonoBehaviourTest, SendMessageSkipsInactiveObjectsReachesDisabledBehavioursAndLogsExceptions)
{
    Vorta::GameObject* host = Host();
    MonoBehaviour* behaviour = AddTestScript(*host, "ArgumentTaker");
    // No script on the host has a method of this name, so nothing received the message and the
    // answer is false.
    EXPECT_FALSE(SendMessageToGameObject(*host, "Unknown", nullptr));
    behaviour->SetEnabled(false);
    EXPECT_TRUE(SendMessageToGameObject(*host, "TakesNothing", nullptr));
    EXPECT_EQ("nothing\n", TakeEvents());
    host->Deactivate(kDeactivateNormal);
    // The same false as for an unknown name, this time because the object is inactive. Disabling
    // just the behaviour, as above, does not stop messages sent by name.
    EXPECT_FALSE(SendMessageToGameObject(*host, "TakesNothing", nullptr));
    EXPECT_EQ("", TakeEvents());
    host->Activate();

    LogCapture log;
    // The method throws, yet the message counts as delivered: the exception ends in the log and
    // does not reach the sender.
    EXPECT_TRUE(SendMessageToGameObject(*host, "Throwing", nullptr));
    EXPECT_TRUE(log.Contains("by name")) << log.Text();
}

TEST_F(MonoBehaviourTest, AMessageMethodWrittenAsAnEnumeratorRunsAsACoroutine)
{
    Vorta::GameObject* host = Host();
    AddTestScript(*host, "ArgumentTaker");
    EXPECT_TRUE(SendMessageToGameObject(*host, "CoroutineByMessage", nullptr));
    // The part up to the first yield runs inside the send itself; the rest follows in the next
    // frame.
    EXPECT_EQ("message coroutine 1\n", TakeEvents());
    frames.RunFrame();
    EXPECT_EQ("message coroutine 2\n", TakeEvents());
}

TEST_F(MonoBehaviourTest, EngineMessagesCarryTheirValueAndSkipDisabledBehavioursWhenMarked)
{
    Vorta::GameObject* host = Host();
    MonoBehaviour* behaviour = AddTestScript(*host, "ArgumentTaker");
    float force = 12.5F;
    int32_t bits;
    // A float travels in the integer slot of MessageData as its raw bits. memcpy copies them
    // without converting the value and without breaking the aliasing rules, whereas a cast of 12.5
    // to int would leave 12.
    std::memcpy(&bits, &force, sizeof(bits));
    MessageData forceData = MessageData::Int(bits);
    // MessageData::Int marks the data as an integer, so the type is corrected here. With it the
    // receiver reads the bits as 12.5 again.
    forceData.parameterClass = kMessageParameterFloat;
    host->SendMessageToComponents(kOnJointBreak, forceData);
    MessageData level = MessageData::Int(3);
    host->SendMessageToComponents(kOnLevelWasLoaded, level);
    MessageData none;
    host->SendMessageToComponents(kOnWillRenderObject, none);
    EXPECT_EQ("joint 12.5\nlevel 3\nwill render\n", TakeEvents());

    behaviour->SetEnabled(false);
    // Drains what the disable may have recorded, so the next expectation sees just the two
    // messages.
    TakeEvents();
    host->SendMessageToComponents(kOnWillRenderObject, none);
    host->SendMessageToComponents(kOnLevelWasLoaded, level);
    EXPECT_EQ("level 3\n", TakeEvents()) << "OnWillRenderObject is not for disabled behaviours";
}

TEST_F(MonoBehaviourTest, TheCallbackMaskNamesTheCollisionMessagesTheScriptImplements)
{
    Vorta::GameObject* host = Host();
    EXPECT_EQ(2u, AddTestScript(*host, "CollisionExitOnly")->GetImplementedCallbackMask());
    EXPECT_EQ(256u, AddTestScript(*host, "CollisionStay2DOnly")->GetImplementedCallbackMask());
    // The two callbacks are separate bits, and the game object joins the masks of its components:
    // 2 | 256 = 258.
    EXPECT_EQ(258u, host->GetSupportedMessages());
}

TEST_F(MonoBehaviourTest, InvokeRunsOnGameTimeRepeatsAndCancelsByName)
{
    Vorta::GameObject* host = Host();
    MonoBehaviour* behaviour = AddTestScript(*host, "ArgumentTaker");
    // Due at 0.03, while the frames end at 0.02 and 0.04, so it runs in the second frame. A repeat
    // rate of 0 means once, so nothing is pending afterwards.
    behaviour->InvokeRepeating("Repeated", 0.03F, 0.0F);
    EXPECT_TRUE(behaviour->IsInvoking("Repeated"));
    EXPECT_FALSE(behaviour->IsInvoking("TakesNothing"));
    frames.RunFrame();
    EXPECT_EQ("", TakeEvents()) << "due at 0.03, the first frame ends at 0.02";
    frames.RunFrame();
    EXPECT_EQ("repeated\n", TakeEvents());
    EXPECT_FALSE(behaviour->IsInvokingAny());

    // Counted from here, the call is due at 0.01, 0.05 and 0.09, and the four frames end at 0.02,
    // 0.04, 0.06 and 0.08. It therefore runs in the first and the third of them.
    behaviour->InvokeRepeating("Repeated", 0.01F, 0.04F);
    behaviour->InvokeRepeating("Missing", 0.0F, 0.0F);
    frames.RunFrames(4);
    EXPECT_EQ("repeated\nrepeated\n", TakeEvents()) << "every 0.04 seconds; a missing method is skipped";
    behaviour->CancelInvoke("Repeated");
    EXPECT_FALSE(behaviour->IsInvoking("Repeated"));
    // Three more frames reach 0.14, past the call that was due at 0.09, so one that had survived
    // the cancel would show up.
    frames.RunFrames(3);
    EXPECT_EQ("", TakeEvents());
}

TEST_F(MonoBehaviourTest, TheManagedCounterpartIsFoundOnceAndScriptComponentsOnlyHaveTheirInstance)
{
    Vorta::GameObject* host = Host();
    MonoObject* first = GetManagedWrapperForObject(host);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, GetManagedWrapperForObject(host));
    EXPECT_EQ(host->GetInstanceID(), GetManagedObjectInstanceID(first));
    // Cast to Object first, because the cached pointer is the address of the Object part and a
    // conversion straight to void* could give a different one.
    EXPECT_EQ(static_cast<void*>(static_cast<Object*>(host)), GetManagedObjectCachedPtr(first));

    // A behaviour without script has no instance, and none is made up for it: the answer is null.
    // It belongs to no host, so the test destroys it itself.
    auto* bare = ObjectCastToMonoBehaviour(Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, 0));
    EXPECT_EQ(nullptr, GetManagedWrapperForObject(bare));
    DestroyObjectNow(bare);

    MonoBehaviour* behaviour = AddTestScript(*host, "OnlyAwake");
    // For a script component the counterpart is the script instance, so both ways of asking give
    // the same object.
    EXPECT_EQ(behaviour->GetInstance(), GetManagedWrapperForObject(behaviour));
    EXPECT_EQ(behaviour->GetInstance(), GetComponentByClassNameFromScript(*host, "OnlyAwake"));
    // An engine class can be asked for by name as well, and gives the same wrapper as asking for
    // the transform directly.
    EXPECT_EQ(GetManagedWrapperForObject(host->GetTransform()), GetComponentByClassNameFromScript(*host, "Transform"));
    EXPECT_EQ(nullptr, GetComponentByClassNameFromScript(*host, "LifeCycleRecorder"));
}

TEST_F(MonoBehaviourTest, ManagedTypesMapToTheFirstEngineClassUpTheirChain)
{
    EXPECT_EQ(MonoBehaviour::kClassID, ManagedTypeToClassID(ScriptClass("OnlyAwake")));
    EXPECT_EQ(MonoBehaviour::kClassID, ManagedTypeToClassID(ScriptClass("ScriptObjectRecorder")))
        << "ScriptableObject stands for MonoBehaviour";
    // Events has no engine class among its base types, which is answered with -1. The search below
    // refuses such a type with null and a log line instead of an empty array.
    EXPECT_EQ(-1, ManagedTypeToClassID(ScriptClass("Events")));

    LogCapture log;
    EXPECT_EQ(nullptr, FindAllObjectsOfType(GetSystemTypeObject(ScriptClass("Events")), kFindObjectsAll));
    EXPECT_TRUE(log.Contains("FindAllObjectsOfType: The type has to be derived from VortaEngine.Object. Type is Events."))
        << log.Text();
}

TEST_F(MonoBehaviourTest, FindingObjectsOfAScriptTypeGivesOnlyInstancesOfThatType)
{
    Vorta::GameObject* host = Host();
    MonoBehaviour* wanted = AddTestScript(*host, "OnlyAwake");
    // Shares the engine class with the wanted script, so a search that compared class IDs alone
    // would return it too.
    AddTestScript(*host, "EmptyUpdate");
    Vorta::GameObject* inactive = Host("Inactive");
    AddTestScript(*inactive, "OnlyAwake");
    inactive->Deactivate(kDeactivateNormal);

    // The scene search leaves out the script on the inactive object and finds 1. With
    // kFindObjectsAll the inactive one counts too, which makes 2.
    MonoArray* scene = FindAllObjectsOfType(GetSystemTypeObject(ScriptClass("OnlyAwake")), kFindSceneObjects);
    ASSERT_EQ(1u, GetScriptingArrayLength(scene));
    EXPECT_EQ(wanted->GetInstance(), GetScriptingArrayElement(scene, 0));
    MonoArray* all = FindAllObjectsOfType(GetSystemTypeObject(ScriptClass("OnlyAwake")), kFindObjectsAll);
    EXPECT_EQ(2u, GetScriptingArrayLength(all));
}

TEST_F(MonoBehaviourTest, DestroyWithoutDelayDisablesAtOnceAndDestroysInTheNextPass)
{
    Vorta::GameObject* host = Host();
    MonoBehaviour* behaviour = AddTestScript(*host, "LifeCycleRecorder");
    // Kept because the pointer is no longer valid after the frame below, while the ID can still be
    // looked up.
    int behaviourID = behaviour->GetInstanceID();
    TakeEvents();
    // A delay of 0 still waits for the next frame: OnDisable comes at once, but the object stays
    // loaded until then. That frame sends neither Start nor Update, as the behaviour is already
    // disabled.
    DestroyObjectAfterDelay(behaviourID, 0.0F);
    EXPECT_EQ("OnDisable\n", TakeEvents());
    EXPECT_NE(nullptr, Object::FindLoaded(behaviourID));
    frames.RunFrame();
    EXPECT_EQ(nullptr, Object::FindLoaded(behaviourID));
    EXPECT_EQ("OnDestroy\n", TakeEvents());
}

struct Utf8Case
{
    std::vector<unsigned char> bytes;
    bool succeeds;
    // The expected output. It is empty in the rows that fail, so a failed conversion must not
    // leave the units it had already produced.
    std::vector<uint16_t> units;
};

TEST(ScriptingUtilityTest, UTF8ToUTF16FollowsTheReferenceConversion)
{
    // The first row shows one character that needs two UTF-16 units. A sequence cut off by the end
    // of the text is dropped and still counts as success, so the second row keeps its two letters.
    // The four rejected rows give no units, although two of them begin with a valid 'A'. Empty
    // text succeeds with empty output.
    const Utf8Case cases[] = {
        {{'A', 0xF0, 0x9F, 0x98, 0x80}, true, {0x0041, 0xD83D, 0xDE00}},
        {{'A', 'B', 0xE2, 0x82}, true, {0x0041, 0x0042}},
        {{0xC3, 0xA9}, true, {0x00E9}},
        {{'A', 0xED, 0xA0, 0x80, 'B'}, false, {}},
        {{0xC0, 0x80, 'A'}, false, {}},
        {{0xF4, 0x90, 0x80, 0x80}, false, {}},
        {{'A', 0x80, 'B'}, false, {}},
        {{}, true, {}},
    };
    for (const Utf8Case& c : cases)
    {
        // Built from the iterators, so the length comes from the vector and the text needs no
        // terminator.
        std::string text(c.bytes.begin(), c.bytes.end());
        // New for each row, so units from an earlier row cannot hide a missing result or spoil an
        // empty one.
        std::vector<uint16_t> units;
        EXPECT_EQ(c.succeeds, ConvertUTF8ToUTF16Array(text, units)) << text;
        EXPECT_EQ(c.units, units) << text;
    }
}
} // namespace
