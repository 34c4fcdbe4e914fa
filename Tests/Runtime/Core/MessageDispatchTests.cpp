/*
 * Checks how messages get their numbers, which classes receive them and how a game object delivers
 * them to its components. The table under test is the program-wide one that the test environment
 * fills before the tests run, with handlers for HandlerComponent, for a class expecting the wrong
 * parameter and, where enabled, for script behaviours. HandlerComponent's handler writes into the
 * component's received list and into TestEvents(), which tests clear where earlier messages would
 * disturb the result. Because the table is shared, a test that changes it has to put it back or
 * run in a child process.
 */
#include "Runtime/Core/MessageDispatchTable.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using Vorta::GameObject;

// The base fixture destroys leftover objects and clears TestEvents() after each test, so a test
// may simply leave its game objects behind.
class MessageDispatchTest : public ObjectTest
{
};

// IDs are positions in the name-sorted list, so adding or renaming a message can shift the IDs of
// others. Code has to read messageID at run time instead of storing numbers.
TEST_F(MessageDispatchTest, MessageIDsFollowTheByteOrderOfNames)
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    EXPECT_EQ(table.GetMessageCount(), 53) << "54 built-in messages, one kept out of the table";
    // Strictly below zero: equal neighbours would fail too, so this also proves that no name
    // occurs twice.
    for (int id = 1; id < table.GetMessageCount(); ++id)
        EXPECT_LT(strcmp(table.GetMessageName(id - 1), table.GetMessageName(id)), 0);
    // Byte order puts F before O, and a name before a longer one that begins with it, hence the 2D
    // variant directly after the plain one.
    EXPECT_LT(kForceRecreateCollider.messageID, kOnAnimatorIK.messageID);
    EXPECT_EQ(kOnTriggerStay2D.messageID, kOnTriggerStay.messageID + 1);
    // The message kept out of the table has -1 as its ID, the same answer a lookup by name gives,
    // and GetDescriptor turns that into null.
    EXPECT_EQ(kOnDestroyedComponent.messageID, -1);
    EXPECT_EQ(table.MessageIDOfName("OnDestroyedComponent"), -1);
    const MessageDescriptor* copy = table.GetDescriptor(kOnPlayerConnected.messageID);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->scriptParameterType, "NetworkPlayer");
    EXPECT_EQ(table.GetParameterClass(kOnJointBreak.messageID), kMessageParameterFloat);
    EXPECT_EQ(table.GetDescriptor(-1), nullptr);
}

// Looks at chosen cases first, then compares every bit with the handler rows. A registered
// callback, one inherited from a base class and a generic handler each set the bit.
TEST_F(MessageDispatchTest, MatrixBitsFollowCallbacksGenericHandlersAndInheritance)
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    EXPECT_TRUE(table.HasMessageCallback(kOnTransformChanged.messageID, HandlerComponent::kClassID));
    EXPECT_TRUE(table.HasMessageCallback(kOnTransformChanged.messageID, DerivedHandlerComponent::kClassID))
        << "a class without its own handler inherits its base's";
    EXPECT_FALSE(table.HasMessageCallback(kOnTransformChanged.messageID, RecorderComponent::kClassID));
    // 114 is the class with the generic handler. RegisterHandlers adds that handler only while
    // TestProgramTakesScriptMessages() answers true, so this line depends on it.
    EXPECT_TRUE(table.HasMessageCallback(kOnBecameVisible.messageID, 114)) << "options 1 reach script behaviours";
    EXPECT_FALSE(table.HasMessageCallback(kOnTransformChanged.messageID, 114)) << "options 0 do not";
    EXPECT_FALSE(table.HasMessageCallback(kOnTransformChanged.messageID, TestClassIDs::kMismatchedHandler))
        << "a handler expecting another parameter class is dropped";
    // IDs outside the matrix answer false on either axis, here -1 as a message and 100000 as a
    // class.
    EXPECT_FALSE(table.HasMessageCallback(-1, HandlerComponent::kClassID));
    EXPECT_FALSE(table.HasMessageCallback(kOnTransformChanged.messageID, 100000));

    // Delivery reads the handlers message by message: a class has one exactly where it has the
    // bit, so a dropped handler is never reached that way either. A message counts as handled
    // exactly where its row has an entry.
    int handled = 0;
    for (int message = 0; message < table.GetMessageCount(); ++message)
    {
        const MessageCallback* row = table.GetHandlerRow(message);
        ASSERT_NE(row, nullptr) << table.GetMessageName(message);
        bool any = false;
        for (int classID = 0; classID < table.GetClassCount(); ++classID)
        {
            EXPECT_EQ(row[classID] != nullptr, table.HasMessageCallback(message, classID))
                << table.GetMessageName(message) << " to class " << classID;
            any = any || row[classID] != nullptr;
        }
        EXPECT_EQ(table.IsHandledByAnyClass(message), any) << table.GetMessageName(message);
        handled += any ? 1 : 0;
    }
    EXPECT_GT(handled, 0);
    EXPECT_LT(handled, table.GetMessageCount()) << "some message must reach no class for the check to mean anything";
    // GetMessageCount() is one past the last ID: with 53 messages the valid IDs run from 0 to 52,
    // so -1 and 53 are the nearest values outside.
    EXPECT_EQ(table.GetHandlerRow(-1), nullptr);
    EXPECT_EQ(table.GetHandlerRow(table.GetMessageCount()), nullptr);
    EXPECT_FALSE(table.IsHandledByAnyClass(-1));
    EXPECT_FALSE(table.IsHandledByAnyClass(table.GetMessageCount()));
}

// Run in a child process: building the table again renumbers every message of the program.
TEST(MessageDispatchDeathTest, BuildingTheTableReportsConflictsAndMismatchedHandlers)
{
    // The parent sees only how the child exits, so each condition goes into ok and becomes exit
    // code 0 or 1. The two extra descriptors reuse the name OnJointBreak, one with an int
    // parameter and one with options 5, and each conflict must be logged exactly once. They merge
    // into the existing message: the float parameter stays and again gets the same ID. Being local
    // statics, they come into existence only in the child. _exit leaves without running exit
    // handlers or static destructors.
    EXPECT_EXIT(
        {
            ObjectLog log;
            static MessageDescriptor again("OnJointBreak", 1, kMessageParameterInt);
            static MessageDescriptor otherOptions("OnJointBreak", 5, kMessageParameterFloat);
            MessageDispatchTable::Create();
            MessageDispatchTable& table = GetMessageDispatchTable();
            table.RegisterClassHandler(TestClassIDs::kMismatchedHandler, kOnTransformChanged,
                                       [](Object*, int, MessageData&) {}, kMessageParameterFloat);
            table.Finalize();
            char mismatch[256];
            snprintf(mismatch, sizeof(mismatch),
                     "The message: OnTransformChanged in the class with classID: %d uses a parameter type that is "
                     "different from the message's parameter type: 100002 != 100000.",
                     TestClassIDs::kMismatchedHandler);
            bool ok = log.Count("There are conflicting definitions of the message: OnJointBreak. The parameter of one "
                                "message has to be the same across all definitions of that message.") == 1 &&
                      log.Count("There are conflicting options of the message: OnJointBreak") == 1 &&
                      log.Count(mismatch) == 1 &&
                      table.GetParameterClass(kOnJointBreak.messageID) == kMessageParameterFloat &&
                      again.messageID == kOnJointBreak.messageID &&
                      !table.HasMessageCallback(kOnTransformChanged.messageID, TestClassIDs::kMismatchedHandler);
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The list is Transform, handler, recorder, derived handler. The walk skips the recorder, which
// has no handler for the message, and reaches the other two in list order.
TEST_F(MessageDispatchTest, DeliveryReachesOnlyHandlingComponentsInListOrder)
{
    GameObject* gameObject = MakeGameObject("g", true);
    auto* first = AddTestComponent<HandlerComponent>(*gameObject);
    AddTestComponent<RecorderComponent>(*gameObject);
    auto* second = AddTestComponent<DerivedHandlerComponent>(*gameObject);
    // Adding components can deliver messages of its own, as HandlerComponent also handles
    // OnDidAddComponent, so the records are emptied here.
    first->received.clear();
    second->received.clear();
    TestEvents().clear();
    MessageData data = MessageData::Int(7);
    gameObject->SendMessageToComponents(kOnTransformChanged, data);
    ASSERT_EQ(TestEvents().size(), 2u);
    EXPECT_EQ(TestEvents()[0], "message OnTransformChanged " + std::to_string(first->GetInstanceID()));
    EXPECT_EQ(TestEvents()[1], "message OnTransformChanged " + std::to_string(second->GetInstanceID()));
    // The event text leaves out the payload, so the value 7 is checked in the component's own
    // record.
    EXPECT_EQ(second->received[0].second, 7);
    TestEvents().clear();
    MessageData none;
    gameObject->SendMessageToComponents(kOnBecameVisible, none);
    EXPECT_TRUE(TestEvents().empty()) << "nobody handles it, nothing is called";
    // Sends to a single component. back() is needed, since the record still holds the earlier
    // OnTransformChanged.
    SendMessageToComponent(*first, kOnLayersChanged, none);
    EXPECT_EQ(first->received.back().first, "OnLayersChanged");
}

// Muting acts on the entry of one class and not on the classes below it: the derived class holds
// the inherited handler in an entry of its own and still receives.
TEST_F(MessageDispatchTest, AMutedClassIsPassedOverUntilItsHandlerIsRestored)
{
    GameObject* gameObject = MakeGameObject("g", true);
    auto* base = AddTestComponent<HandlerComponent>(*gameObject);
    auto* derived = AddTestComponent<DerivedHandlerComponent>(*gameObject);
    MessageDispatchTable& table = GetMessageDispatchTable();
    // The steps run in order on one table. Muting twice must not lose the handler that the third
    // step brings back, and ending on the restored state leaves the shared table as other tests
    // expect it.
    const struct
    {
        const char* what;
        bool enabled;
        size_t baseCount, derivedCount;
    } steps[] = {
        {"muted: the derived class has a row entry of its own", false, 0, 1},
        {"muted twice", false, 0, 1},
        {"restored", true, 1, 1},
    };
    for (const auto& step : steps)
    {
        base->received.clear();
        derived->received.clear();
        table.SetClassHandlerEnabled(kOnTransformChanged.messageID, HandlerComponent::kClassID, step.enabled);
        MessageData data = MessageData::Int(3);
        gameObject->SendMessageToComponents(kOnTransformChanged, data);
        EXPECT_EQ(base->received.size(), step.baseCount) << step.what;
        EXPECT_EQ(derived->received.size(), step.derivedCount) << step.what;
        // The bit stays set through the muting, so it does not tell whether a message is being
        // delivered at the moment.
        EXPECT_TRUE(table.HasMessageCallback(kOnTransformChanged.messageID, HandlerComponent::kClassID)) << step.what;
    }
    // A class without a handler stays without one.
    table.SetClassHandlerEnabled(kOnTransformChanged.messageID, RecorderComponent::kClassID, true);
    EXPECT_FALSE(table.HasMessageCallback(kOnTransformChanged.messageID, RecorderComponent::kClassID));
    EXPECT_EQ(table.GetHandlerRow(kOnTransformChanged.messageID)[RecorderComponent::kClassID], nullptr);
}

// The walk has to look at the list's size anew as it goes: a count taken before the first handler
// ran would miss the appended component.
TEST_F(MessageDispatchTest, ComponentsAddedByAHandlerAreReachedInTheSameWalk)
{
    GameObject* gameObject = MakeGameObject("g", true);
    auto* first = AddTestComponent<HandlerComponent>(*gameObject);
    bool added = false;
    HandlerComponent* late = nullptr;
    first->onMessage = [&](const char* name) {
        // The callback runs for any message the component handles, so the name is checked, and the
        // flag limits the append to a single time.
        if (!added && std::string(name) == "OnLayersChanged")
        {
            added = true;
            late = CreateObjectFromCode<HandlerComponent>();
            gameObject->AppendComponent(*late);
        }
    };
    MessageData none;
    gameObject->SendMessageToComponents(kOnLayersChanged, none);
    ASSERT_NE(late, nullptr);
    // Exactly one entry: appending by itself records nothing in the new component, and the walk
    // reaches it once.
    ASSERT_EQ(late->received.size(), 1u);
    EXPECT_EQ(late->received[0].first, "OnLayersChanged");
}

// A game object keeps its first few component entries inside itself: a handler that adds
// components during the walk can move the list out of the game object half-way through it.
TEST_F(MessageDispatchTest, ComponentsAddedDuringTheWalkPastTheInlineRoomAreEachReachedOnce)
{
    // With the Transform and three late handlers the list grows from 2 to 5 entries in the first
    // round and from 6 to 9 in the last. These sizes place the move out of the inline room at
    // different points of the walk.
    for (int before = 1; before <= 5; ++before)
    {
        SCOPED_TRACE("handlers before the walk: " + std::to_string(before));
        GameObject* gameObject = MakeGameObject("g", true);
        std::vector<HandlerComponent*> handlers;
        for (int i = 0; i < before; ++i)
            handlers.push_back(AddTestComponent<HandlerComponent>(*gameObject));
        bool added = false;
        // The push_back below may reallocate the vector while this runs. That moves only pointers,
        // as the running function lives in the component.
        handlers[0]->onMessage = [&](const char* name) {
            if (added || std::string(name) != "OnLayersChanged")
                return;
            added = true;
            for (int i = 0; i < 3; ++i)
            {
                auto* late = CreateObjectFromCode<HandlerComponent>();
                gameObject->AppendComponent(*late);
                handlers.push_back(late);
            }
        };
        MessageData none;
        gameObject->SendMessageToComponents(kOnLayersChanged, none);
        // One Transform, the earlier handlers and the three late ones. The Transform holds index
        // 0, so handler i sits at i + 1.
        ASSERT_EQ(gameObject->GetComponentCount(), static_cast<size_t>(1 + before + 3));
        for (size_t i = 0; i < handlers.size(); ++i)
        {
            EXPECT_EQ(gameObject->IndexOfComponent(handlers[i]), static_cast<int>(i + 1)) << "handler " << i;
            const auto& received = handlers[i]->received;
            // Counts this one message instead of using received.size(), as adding a component may
            // have recorded others.
            EXPECT_EQ(std::count_if(received.begin(), received.end(),
                                    [](const auto& message) { return message.first == "OnLayersChanged"; }),
                      1)
                << "handler " << i;
        }
        // The handler captures locals of this round by reference, so its component has to go
        // before they do.
        DestroyGameObjectHierarchy(*gameObject);
    }
}

// A handler may destroy the game object it was sent to (a script destroying its own object from a
// callback): the walk ends there, and does not go on into whatever takes the freed game object's
// place.
TEST_F(MessageDispatchTest, AHandlerThatDestroysItsGameObjectEndsTheWalk)
{
    GameObject* gameObject = MakeGameObject("g", true);
    auto* first = AddTestComponent<HandlerComponent>(*gameObject);
    AddTestComponent<HandlerComponent>(*gameObject);
    std::vector<HandlerComponent*> replacements;
    first->onMessage = [gameObject, &replacements](const char*) {
        // Copied out first: destroying the game object destroys this function too.
        GameObject* doomed = gameObject;
        std::vector<HandlerComponent*>* made = &replacements;
        // Frees the game object, its components and the function now running, so from here on only
        // locals are used. OnHandlerMessage likewise touches nothing of the receiver after this
        // call.
        DestroyGameObjectHierarchy(*doomed);
        GameObject* next = MakeGameObject("next", true);
        // Three handlers behind the Transform fill indices 1 to 3, so a walk going on at index 2
        // in reused memory would find one and call it.
        for (int i = 0; i < 3; ++i)
            made->push_back(AddTestComponent<HandlerComponent>(*next));
    };
    MessageData none;
    gameObject->SendMessageToComponents(kOnLayersChanged, none);
    // Three entries also show that the destroying handler ran exactly once.
    ASSERT_EQ(replacements.size(), 3u);
    for (size_t i = 0; i < replacements.size(); ++i)
    {
        const auto& received = replacements[i]->received;
        EXPECT_EQ(std::count_if(received.begin(), received.end(),
                                [](const auto& message) { return message.first == "OnLayersChanged"; }),
                  0)
            << "a component of the game object made by the handler, " << i;
    }
}

// A script behaviour is asked only where its class has the bit for the message; the query event
// shows whether that happened.
TEST_F(MessageDispatchTest, HandlesMessageAsksScriptBehavioursOnlyForScriptMessages)
{
    GameObject* gameObject = MakeGameObject("g", true);
    AddComponentToGameObject(*gameObject, 114, nullptr, nullptr);
    Object* behaviour = Object::CreateByClassID(114, 0, kMemBaseObject, 0);
    gameObject->AttachComponent(*static_cast<Vorta::Component*>(behaviour));
    TestEvents().clear();
    EXPECT_TRUE(gameObject->HandlesMessage(kOnWillRenderObject));
    EXPECT_EQ(TestEvents(), std::vector<std::string>{"query OnWillRenderObject"});
    TestEvents().clear();
    // The bit is set here too, but the behaviour's own answer decides, and ScriptWillHandle says
    // yes to OnWillRenderObject alone.
    EXPECT_FALSE(gameObject->HandlesMessage(kOnBecameVisible));
    EXPECT_EQ(TestEvents(), std::vector<std::string>{"query OnBecameVisible"});
    TestEvents().clear();
    EXPECT_FALSE(gameObject->HandlesMessage(kOnTransformChanged));
    EXPECT_TRUE(TestEvents().empty());
    // An ordinary handler needs no query: having a component of the class on the object is enough.
    AddTestComponent<HandlerComponent>(*gameObject);
    EXPECT_TRUE(gameObject->HandlesMessage(kOnTransformChanged));
}
