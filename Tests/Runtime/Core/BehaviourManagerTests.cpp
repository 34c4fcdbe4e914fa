/*
 * Checks which behaviours the manager calls in a tick, in what order, and what happens when they
 * are enabled, disabled or destroyed while it runs. Behaviours are attached to a game object and
 * write each call to a shared event list; a tick empties that list, runs one update and returns
 * what was written. Hooks set on a behaviour change the queue from inside its own call, and the
 * following tick shows the lasting effect.
 */
#include "Runtime/Core/BehaviourManager.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

using Vorta::GameObject;

// Supplies labelled behaviours and a tick whose events can be compared directly with an expected
// list.
class BehaviourManagerTest : public ObjectTest
{
protected:
    // Label and execution order are set before attaching, because attaching to an active object
    // enters the behaviour in the manager at once, under the order it has then.
    TestBehaviour* Add(GameObject& gameObject, const char* label, int order = 0)
    {
        auto* behaviour = CreateObjectFromCode<TestBehaviour>();
        behaviour->label = label;
        behaviour->executionOrder = order;
        gameObject.AttachComponent(*behaviour);
        return behaviour;
    }
    std::vector<std::string> Tick()
    {
        // Cleared first, so events from setup or an earlier tick do not appear in the result,
        // which is returned as a copy.
        TestEvents().clear();
        GetBehaviourManager().Update();
        return TestEvents();
    }
    using Calls = std::vector<std::string>;
};

TEST_F(BehaviourManagerTest, QueuesRunInExecutionOrderAndBehavioursInEnableOrder)
{
    GameObject* gameObject = MakeGameObject("g", true);
    // Added out of order on purpose: -5, 0 and 10 are sorted, while the two behaviours of order 0
    // keep the order in which they were added.
    Add(*gameObject, "ten", 10);
    Add(*gameObject, "minus five", -5);
    Add(*gameObject, "zero a", 0);
    Add(*gameObject, "zero b", 0);
    EXPECT_EQ(Tick(), (Calls{"update minus five", "update zero a", "update zero b", "update ten"}));
}

TEST_F(BehaviourManagerTest, RedundantEnableAndDisableDoNotTouchTheManagers)
{
    GameObject* gameObject = MakeGameObject("g", true);
    TestBehaviour* behaviour = Add(*gameObject, "b");
    // Attaching to the active object has already added it once, so the enable that follows has
    // nothing to do.
    EXPECT_EQ(behaviour->addCount, 1);
    behaviour->SetEnabled(true);
    EXPECT_EQ(behaviour->addCount, 1);
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(false);
    EXPECT_EQ(behaviour->removeCount, 1);
    EXPECT_TRUE(Tick().empty());
}

TEST_F(BehaviourManagerTest, EnablingOnAnInactiveObjectWaitsForActivation)
{
    GameObject* gameObject = MakeGameObject("g", false);
    TestBehaviour* behaviour = Add(*gameObject, "b");
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    // Being enabled and being in the manager are separate states: the first is set here, and the
    // second waits for the object to become active.
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(Tick().empty());
    gameObject->Activate();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    EXPECT_EQ(Tick(), Calls{"update b"});
    gameObject->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    // The disable before activation is not counted, as the behaviour was not in the manager then;
    // the single removal is the deactivation's.
    EXPECT_EQ(behaviour->removeCount, 1);
}

TEST_F(BehaviourManagerTest, ABehaviourEnabledDuringATickStartsOnTheNextTick)
{
    GameObject* gameObject = MakeGameObject("g", true);
    TestBehaviour* first = Add(*gameObject, "first", 0);
    // Order 5 runs after order 0, so the later queue is still to come when the hook enables this
    // behaviour; even so it waits for the next tick.
    TestBehaviour* later = Add(*gameObject, "later", 5);
    later->SetEnabled(false);
    first->onUpdate = [later] { later->SetEnabled(true); };
    EXPECT_EQ(Tick(), Calls{"update first"});
    first->onUpdate = nullptr;
    EXPECT_EQ(Tick(), (Calls{"update first", "update later"}));
}

TEST_F(BehaviourManagerTest, DisablingTheNextBehaviourSkipsItThisTick)
{
    GameObject* gameObject = MakeGameObject("g", true);
    TestBehaviour* a = Add(*gameObject, "a");
    TestBehaviour* b = Add(*gameObject, "b");
    Add(*gameObject, "c");
    // The hook runs in a's call, before b's turn, so b is dropped from a tick that is already
    // under way and c still gets its call.
    a->onUpdate = [b] { b->SetEnabled(false); };
    EXPECT_EQ(Tick(), (Calls{"update a", "update c"}));
}

TEST_F(BehaviourManagerTest, ReenablingItselfMovesABehaviourToTheEndOnce)
{
    GameObject* gameObject = MakeGameObject("g", true);
    TestBehaviour* a = Add(*gameObject, "a");
    Add(*gameObject, "b");
    // Leaving and joining again within its own call must not earn a second call in this tick; the
    // next tick shows it behind b.
    a->onUpdate = [a] {
        a->SetEnabled(false);
        a->SetEnabled(true);
    };
    EXPECT_EQ(Tick(), (Calls{"update a", "update b"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(Tick(), (Calls{"update b", "update a"}));
}

TEST_F(BehaviourManagerTest, BehavioursDestroyedDuringATickAreNotCalledAgain)
{
    GameObject* gameObject = MakeGameObject("g", true);
    TestBehaviour* a = Add(*gameObject, "a");
    TestBehaviour* b = Add(*gameObject, "b");
    TestBehaviour* c = Add(*gameObject, "c");
    // This destroys a behaviour whose turn is still to come, while the next hook destroys the one
    // being called; the tick has to get past both.
    a->onUpdate = [b] { DestroyObjectImmediateChecked(b, false); };
    c->onUpdate = [c] { DestroyObjectImmediateChecked(c, false); };
    EXPECT_EQ(Tick(), (Calls{"update a", "update c"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(Tick(), Calls{"update a"});
    // Of the three added behaviours only a is left; the other component is one the object had
    // before them.
    EXPECT_EQ(gameObject->GetComponentCount(), 2u);
}

TEST_F(BehaviourManagerTest, ABehaviourIsAskedForItsDirectCallOnceAfterItsFirstCallAndAgainAfterAReset)
{
    GameObject* gameObject = MakeGameObject("g", true);
    TestBehaviour* offering = Add(*gameObject, "offering");
    offering->offersDirectCall = true;
    TestBehaviour* declining = Add(*gameObject, "declining");
    // The first tick uses the ordinary update for both, and the question is put after that call,
    // so a direct call is possible from the second tick on.
    EXPECT_EQ(Tick(), (Calls{"update offering", "update declining"}));
    // Two ticks show that either answer is kept: the ask counts stay at 1 although the declining
    // behaviour goes on with ordinary updates.
    for (int tick = 0; tick < 2; ++tick)
        EXPECT_EQ(Tick(), (Calls{"direct offering", "update declining"}));
    EXPECT_EQ(offering->askCount, 1);
    EXPECT_EQ(declining->askCount, 1);

    // The reset drops the kept answer of this behaviour alone: one ordinary update, one new
    // question, then direct calls again, and its place in the queue is unchanged.
    offering->ResetDirectCall();
    EXPECT_EQ(Tick(), (Calls{"update offering", "update declining"}));
    EXPECT_EQ(Tick(), (Calls{"direct offering", "update declining"}));
    EXPECT_EQ(offering->askCount, 2);
    EXPECT_EQ(declining->askCount, 1);

    // Leaving and joining again starts over: called, then asked.
    offering->SetEnabled(false);
    // Joining again also moves it behind the declining behaviour, which is why the expected order
    // turns round here.
    offering->SetEnabled(true);
    EXPECT_EQ(Tick(), (Calls{"update declining", "update offering"}));
    EXPECT_EQ(Tick(), (Calls{"update declining", "direct offering"}));
    EXPECT_EQ(offering->askCount, 3);
}

TEST_F(BehaviourManagerTest, ADirectCallThatDestroysItsBehaviourHasItsExceptionReportedAgainstIt)
{
    // The address of this object stands in for an exception. Being static, it needs no capture in
    // the lambda and stays valid after the behaviour is gone.
    static int s_Exception;
    GameObject* gameObject = MakeGameObject("g", true);
    TestBehaviour* a = Add(*gameObject, "a");
    TestBehaviour* b = Add(*gameObject, "b");
    a->offersDirectCall = true;
    a->onDirect = [a]() -> void* {
        DestroyObjectImmediateChecked(a, false);
        return &s_Exception;
    };
    // Read in advance, because the behaviour no longer exists when the report is compared.
    const int id = a->GetInstanceID();
    EXPECT_EQ(Tick(), (Calls{"update a", "update b"}));
    // The hook runs in this second tick, the first with a direct call. The behaviour destroys
    // itself and then returns an exception, which is still reported under its ID, and b gets its
    // turn afterwards.
    EXPECT_EQ(Tick(), (Calls{"direct a", "exception " + std::to_string(id), "update b"}));
    EXPECT_EQ(Tick(), Calls{"update b"});
}

// A nested tick merges the behaviours enabled before it, which moves the queue's call array
// under the outer tick: the outer tick still skips what the nested one removed, and calls none
// of the joiners.
TEST_F(BehaviourManagerTest, ANestedTickThatMovesTheQueueLeavesTheOuterTickItsOwnBehaviours)
{
    GameObject* gameObject = MakeGameObject("g", true);
    TestBehaviour* a = Add(*gameObject, "a");
    TestBehaviour* b = Add(*gameObject, "b");
    TestBehaviour* c = Add(*gameObject, "c");
    Add(*gameObject, "d");
    // Brings a to d into the queue before the joiners exist, so the outer tick below starts with
    // just these four.
    Tick();
    constexpr int kJoiners = 40;
    std::vector<TestBehaviour*> joiners;
    for (int i = 0; i < kJoiners; ++i)
    {
        joiners.push_back(Add(*gameObject, ("joiner " + std::to_string(i)).c_str()));
        // Disabled straight after being added, so that the hook can enable all of them together in
        // the middle of a tick.
        joiners.back()->SetEnabled(false);
    }
    bool nested = false;
    a->onUpdate = [&] {
        // The nested update calls a again; without this guard it would nest without end.
        if (nested)
            return;
        nested = true;
        for (TestBehaviour* joiner : joiners)
            joiner->SetEnabled(true);
        // Update is called directly, because Tick would clear the events that the outer tick has
        // recorded so far.
        GetBehaviourManager().Update();
    };
    // This first takes effect in the nested tick, so the outer one must notice a removal made
    // below it. Its second run, in the outer tick, finds c already disabled.
    b->onUpdate = [c] { c->SetEnabled(false); };

    // The outer tick calls a, whose nested tick runs a, b, d and the 40 joiners; back outside only
    // b and d follow. That makes 1 + 43 + 2 = 46 events.
    Calls expected{"update a", "update a", "update b", "update d"};
    for (int i = 0; i < kJoiners; ++i)
        expected.push_back("update joiner " + std::to_string(i));
    expected.insert(expected.end(), {"update b", "update d"});
    EXPECT_EQ(Tick(), expected);

    a->onUpdate = nullptr;
    b->onUpdate = nullptr;
    // With the hooks gone, c stays disabled and the joiners keep their places behind d, each
    // called once.
    Calls next{"update a", "update b", "update d"};
    for (int i = 0; i < kJoiners; ++i)
        next.push_back("update joiner " + std::to_string(i));
    EXPECT_EQ(Tick(), next);
}
