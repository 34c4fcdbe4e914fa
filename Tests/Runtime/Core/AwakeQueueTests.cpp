/*
 * Checks the order in which AwakeQueue awakes objects: bucket by bucket according to class, and
 * inside a bucket by insertion, by instance ID or, for behaviours, by script execution order. The
 * recording objects report a real class ID and write their name and awake mode to one shared log,
 * which the ordering tests compare with an expected list. The fixture notes the instance ID of
 * what it makes, destroys what is still loaded after the test and empties the log, because the log
 * outlives a single test.
 */
#include "Runtime/Core/AwakeQueue.h"

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/NamedObject.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One log serves every Recording instantiation, so the order between different classes can be
// seen; it is created on first use.
std::vector<std::string>& AwakeLog()
{
    static std::vector<std::string> log;
    return log;
}

// Stands in for an object of class ID under its real ID, so that the queue files it by that
// class, and records its awake steps instead of running them.
template <int ID, typename Base>
class Recording final : public Base
{
public:
    Recording(MemLabelId label, int mode) : Base(label, mode) {}
    int GetClassID() const override { return ID; }
    void AwakeAfterLoad(int awakeMode) override
    {
        // The entry, such as "time 3", is written before the hook runs, so a hook that destroys
        // objects cannot lose it.
        AwakeLog().push_back(name + " " + std::to_string(awakeMode));
        // Calling an empty std::function throws, and most objects here have no hook.
        if (onAwake)
            onAwake();
    }

    std::string name;
    std::function<void()> onAwake;

protected:
    ~Recording() override = default;
};

using RecordingTimeManager = Recording<5, GlobalGameManager>;
using RecordingTexture = Recording<28, NamedObject>;
using RecordingRigidbody = Recording<54, Vorta::Component>;
using RecordingGameObject = Recording<1, EditorExtension>;
using RecordingTransform = Recording<4, Vorta::Component>;
using RecordingBehaviour = Recording<114, Vorta::Component>;

// Creates registered recording objects and cleans up after each test by instance ID.
class AwakeQueueTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Objects are looked up by ID instead of kept as pointers: one that a test has already
        // destroyed is not found and is skipped, where a stored pointer would dangle.
        for (int instanceID : m_Created)
            if (Object* object = Object::FindLoaded(instanceID))
                DestroyObjectNow(object);
        AwakeLog().clear();
    }

    // Registered, with a run-time instance ID unless one is given.
    template <typename T>
    T* Make(const char* name, int instanceID = 0)
    {
        T* object = NewObject<T>();
        object->name = name;
        // Zero stands for "no ID given", so it cannot be requested as an explicit ID.
        if (instanceID == 0)
        {
            Object::AssignNewRuntimeInstanceID(object);
        }
        else
        {
            // The ID has to be set before registration, which files the object under it, and the
            // registration runs with object creation locked.
            object->SetInstanceID(instanceID);
            LockObjectCreation();
            Object::CacheClassIDAndRegister(object);
            UnlockObjectCreation();
        }
        // Noted last, because on the run-time path the ID exists only after the branch above.
        m_Created.push_back(object->GetInstanceID());
        return object;
    }

    std::vector<int> m_Created;
};

TEST(AwakeQueueBuckets, ClassesFallIntoTheirBuckets)
{
    struct Case
    {
        int classID;
        // The bucket number is also the place in the awake order: class 5 in bucket 0 awakes
        // before class 28 in bucket 1, and class 114 in bucket 6 after both.
        int bucket;
    } cases[] = {
        {95, 4},  {114, 6}, {156, 5}, {1, 3},   {50, 2},  {54, 2},  {4, 3},   {65, 3},
        {81, 3},  {5, 0},   {104, 0}, {116, 0}, {28, 1},  {43, 1},  {115, 1}, {150, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AwakeQueue::BucketOf(c.classID), c.bucket) << "class " << c.classID;
}

TEST_F(AwakeQueueTest, AwakeAllRunsBucketByBucketInInsertionOrderWithin)
{
    AwakeQueue queue;
    // Transform and game object share bucket 3, so the transform, added first, stays ahead of the
    // game object; the rest are reordered by bucket.
    queue.Add(*Make<RecordingTransform>("transform"));
    queue.Add(*Make<RecordingTexture>("texture"));
    queue.Add(*Make<RecordingBehaviour>("behaviour"));
    queue.Add(*Make<RecordingRigidbody>("rigidbody"));
    queue.Add(*Make<RecordingTimeManager>("time"));
    queue.Add(*Make<RecordingGameObject>("gameobject"));
    queue.AwakeAll(3);
    EXPECT_EQ(AwakeLog(), (std::vector<std::string>{"time 3", "texture 3", "rigidbody 3", "transform 3",
                                                    "gameobject 3", "behaviour 3"}));
}

TEST_F(AwakeQueueTest, AwakeAllByInstanceIDSortsEachBucketByID)
{
    AwakeQueue queue;
    queue.Add(*Make<RecordingTexture>("six", 6));
    queue.Add(*Make<RecordingTexture>("two", 2));
    // The manager has the highest ID of the four but still awakes first, since IDs are compared
    // only within a bucket.
    queue.Add(*Make<RecordingTimeManager>("manager", 10));
    queue.Add(*Make<RecordingTexture>("four", 4));
    queue.AwakeAllByInstanceID(1);
    EXPECT_EQ(AwakeLog(), (std::vector<std::string>{"manager 1", "two 1", "four 1", "six 1"}));
    // The bucket itself is left sorted, so its first record is now the one with ID 2 and not
    // "six", which was added first.
    EXPECT_EQ(queue.Bucket(1)[0].instanceID, 2);
}

TEST_F(AwakeQueueTest, BehavioursAwakeByScriptExecutionOrderThenHigherInstanceIDFirst)
{
    FakeScriptingHost host;
    Object* early = host.AddScript(host.AddClass("Early"));
    Object* plain = host.AddScript(host.AddClass("Plain"));
    // The host made the scripts, not Make, so their IDs are noted here for TearDown.
    m_Created.push_back(early->GetInstanceID());
    m_Created.push_back(plain->GetInstanceID());
    // Orders are kept by the script's ID, and a behaviour reaches its order through
    // behaviourScripts. The other script gets no entry.
    host.executionOrders[early->GetInstanceID()] = -100;

    AwakeQueue queue;
    RecordingBehaviour* plainFirst = Make<RecordingBehaviour>("made-first");
    RecordingBehaviour* plainSecond = Make<RecordingBehaviour>("made-second");
    RecordingBehaviour* scriptless = Make<RecordingBehaviour>("scriptless");
    RecordingBehaviour* earlyOne = Make<RecordingBehaviour>("early");
    host.behaviourScripts[plainFirst->GetInstanceID()] = plain->GetInstanceID();
    host.behaviourScripts[plainSecond->GetInstanceID()] = plain->GetInstanceID();
    host.behaviourScripts[earlyOne->GetInstanceID()] = early->GetInstanceID();
    // Run-time IDs count down: later objects have lower IDs.
    ASSERT_LT(plainSecond->GetInstanceID(), plainFirst->GetInstanceID());
    // The objects are added in an order unlike the expected one, so insertion order cannot produce
    // the result: "early" goes in last and comes out first through its -100.
    queue.Add(*plainSecond);
    queue.Add(*scriptless);
    queue.Add(*plainFirst);
    queue.Add(*earlyOne);
    queue.AwakeAll(0);
    EXPECT_EQ(AwakeLog(), (std::vector<std::string>{"early 0", "made-first 0", "made-second 0", "scriptless 0"}));
}

TEST_F(AwakeQueueTest, ARecordDestroyedByAnEarlierStepIsSkipped)
{
    for (bool byInstanceID : {false, true})
    {
        // Both rounds share the log, so the first round's entries must go before the second
        // begins.
        AwakeLog().clear();
        AwakeQueue queue;
        RecordingTexture* first = Make<RecordingTexture>("first");
        RecordingTexture* doomed = Make<RecordingTexture>("doomed");
        RecordingTexture* last = Make<RecordingTexture>("last");
        first->onAwake = [doomed] { DestroyObjectNow(doomed); };
        // By instance ID the lowest (latest made) comes first: make it the destroyer.
        if (byInstanceID)
        {
            first->onAwake = nullptr;
            // The IDs fall from first to doomed to last, so sorting gives last, doomed, first. The
            // destroyer runs just before the doomed object's turn in this round as in the other.
            last->onAwake = [doomed] { DestroyObjectNow(doomed); };
        }
        queue.Add(*first);
        queue.Add(*doomed);
        queue.Add(*last);
        if (byInstanceID)
            queue.AwakeAllByInstanceID(1);
        else
            queue.AwakeAll(1);
        EXPECT_EQ(AwakeLog(), byInstanceID ? (std::vector<std::string>{"last 1", "first 1"})
                                           : (std::vector<std::string>{"first 1", "last 1"}));
    }
}

TEST_F(AwakeQueueTest, RegisterAllEntersUnregisteredObjectsWithTheirClassID)
{
    AwakeQueue queue;
    // Made in loading-thread mode and not through Make, so it has an ID but is not registered, as
    // the failed lookup of 4000 confirms.
    auto* texture = NewObject<RecordingTexture>(kMemBaseObject, kCreateObjectFromLoadingThread);
    texture->name = "texture";
    texture->SetInstanceID(4000);
    auto* registered = Make<RecordingTimeManager>("time");
    queue.Add(*texture);
    queue.Add(*registered);
    ASSERT_EQ(Object::FindLoaded(4000), nullptr);
    queue.RegisterAll();
    // From here TearDown can find the object by this ID and destroy it.
    m_Created.push_back(4000);
    EXPECT_EQ(Object::FindLoaded(4000), texture);
    EXPECT_EQ(texture->GetCachedClassID(), 28);
    // An object registered earlier may be in the queue as well and is still found under its own ID
    // afterwards.
    EXPECT_EQ(Object::FindLoaded(registered->GetInstanceID()), registered);
    queue.AwakeAllByInstanceID(3);
    EXPECT_EQ(AwakeLog(), (std::vector<std::string>{"time 3", "texture 3"}));
}

TEST_F(AwakeQueueTest, ClearedBucketsAwakeNothing)
{
    AwakeQueue queue;
    queue.Add(*Make<RecordingTimeManager>("time"));
    queue.Add(*Make<RecordingTexture>("texture"));
    // Empties the one bucket and leaves the texture's record in bucket 1 for Clear to remove.
    queue.ClearBucket(0);
    EXPECT_EQ(queue.BucketSize(0), 0u);
    EXPECT_EQ(queue.BucketSize(1), 1u);
    queue.Clear();
    queue.AwakeAll(0);
    EXPECT_TRUE(AwakeLog().empty());
}
} // namespace
