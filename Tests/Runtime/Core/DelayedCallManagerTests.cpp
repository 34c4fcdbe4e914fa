/*
 * Drives a DelayedCallManager pass by pass against a hand-set clock, and checks which callbacks
 * ran, in what order, and which user data was cleaned up. A test sets s_Time and s_Frame,
 * schedules calls on the target object, calls Update with a mode mask, and compares the names that
 * the callbacks appended to Ran() and CleanedUp(). Those two lists and the clock outlive a single
 * test, so SetUp resets them before it creates the manager. Time moves only when a test assigns
 * it, so each due time can be worked out by hand.
 */
#include "Runtime/Core/DelayedCallManager.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/GameTime.h"
#include "Runtime/Core/ManagerTable.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The game clock as the time manager would present it; the time manager itself lives above
// the core and is not part of this program.
double s_Time = 0.0;
// Advanced by hand and independently of s_Time, so a test can let seconds go by within one frame.
int s_Frame = 0;

std::vector<std::string>& Ran()
{
    // Built on first use and kept for the whole process, so callbacks without a fixture pointer
    // can reach it. Entries would carry over into the next test without the clear in SetUp.
    static std::vector<std::string> ran;
    return ran;
}

std::vector<std::string>& CleanedUp()
{
    static std::vector<std::string> cleaned;
    return cleaned;
}

// Reads the user data as a terminated string, so a call scheduled with null user data must never
// get as far as running this.
void Record(Object*, void* userData)
{
    Ran().push_back(static_cast<const char*>(userData));
}

// A second callback with its own address, to tell matching by function from matching by user data.
// The prefix shows in Ran() which of the two ran.
void RecordOther(Object*, void* userData)
{
    Ran().push_back(std::string("other ") + static_cast<const char*>(userData));
}

// Appends rather than sets a flag, so cleaning up the same call twice would show as an extra
// entry.
void RecordCleanup(void* userData)
{
    CleanedUp().push_back(static_cast<const char*>(userData));
}

// Compares the text, not the pointers, so a name held in another buffer still matches. Both
// arguments must be non-null.
bool SameName(void* callUserData, void* matchData)
{
    return strcmp(static_cast<const char*>(callUserData), static_cast<const char*>(matchData)) == 0;
}

class DelayedCallTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        // Due times build on this start: a delay of 0.5 is due at 100.5.
        s_Time = 100.0;
        s_Frame = 1;
        // The lambdas read the statics at each call, so the manager sees a later assignment to
        // s_Time or s_Frame without the hooks being set again.
        SetGameTimeHooks({[] { return s_Time; }, [] { return s_Frame; }});
        Ran().clear();
        CleanedUp().clear();
        manager = CreateObjectFromCode<DelayedCallManager>();
        // Functions that take no manager argument, such as DestroyObjectDelayed, find this one
        // through its slot.
        ManagerTable::SetManager(kDelayedCallManagerSlot, manager);
        target = MakeGameObject("Target");
        id = target->GetInstanceID();
    }

    void TearDown() override
    {
        // Null when the test has already destroyed the manager itself, which keeps it from being
        // destroyed twice.
        if (manager != nullptr)
            DestroyObjectNow(manager);
        SetGameTimeHooks({});
        ObjectTest::TearDown();
    }

public:
    void Schedule(const char* name, float delay, int mode, float repeatRate = 0.0F)
    {
        // Record only reads through the pointer, so the cast never leads to a write into a string
        // literal. No cleanup is passed, so these calls leave no trace in CleanedUp().
        manager->ScheduleCall(Record, id, delay, const_cast<char*>(name), repeatRate, nullptr, mode);
    }
    void ScheduleWithCleanup(const char* name, float delay, int mode, DelayedCallFunc func = Record)
    {
        manager->ScheduleCall(func, id, delay, const_cast<char*>(name), 0.0F, RecordCleanup, mode);
    }

    DelayedCallManager* manager = nullptr;
    Vorta::GameObject* target = nullptr;
    // Calls are tied to the object by this id, not by its pointer, so the id can still be used
    // once the target is gone.
    int id = 0;
};

using Names = std::vector<std::string>;

TEST_F(DelayedCallTest, CallsRunOnlyInThePassesTheirModeBitsName)
{
    Schedule("fixed", 0.0F, kRunFixedFrameRate);
    Schedule("update", 0.0F, kRunDynamicFrameRate);
    Schedule("start", 0.0F, kRunStartupFrame);
    Schedule("end", 0.0F, kEndOfFrame);
    // One matching bit is enough, and the first matching pass uses the call up. The fixed pass
    // takes it here, so the dynamic pass after it runs only "update".
    Schedule("fixed or update", 0.0F, kRunFixedFrameRate | kRunDynamicFrameRate);

    struct Pass
    {
        int mask;
        Names expected;
    };
    // The order of the rows matters, because a pass removes the one-shot calls it runs. The second
    // dynamic pass therefore finds nothing, and the last row, with all four bits set, proves that
    // the queue is empty.
    const Pass passes[] = {
        {kRunStartupFrame, {"start"}},
        {kRunFixedFrameRate, {"fixed", "fixed or update"}},
        {kRunDynamicFrameRate, {"update"}},
        {kRunDynamicFrameRate, {}},
        {kEndOfFrame, {"end"}},
        {kRunStartupFrame | kRunFixedFrameRate | kRunDynamicFrameRate | kEndOfFrame, {}},
    };
    for (const Pass& pass : passes)
    {
        SCOPED_TRACE(pass.mask);
        Ran().clear();
        manager->Update(pass.mask);
        EXPECT_EQ(Ran(), pass.expected);
    }
}

TEST_F(DelayedCallTest, ACallScheduledDuringAPassWaitsForTheNextMatchingPass)
{
    // The lambda below captures nothing, so it reaches the fixture through this static.
    static DelayedCallTest* s_Test;
    s_Test = this;
    manager->ScheduleCall(
        [](Object*, void*) {
            Ran().push_back("outer");
            // Due at once and with a matching bit, yet it must not run in the pass that is
            // scheduling it. Otherwise a callback that reschedules itself with no delay could keep
            // one pass going forever.
            s_Test->Schedule("inner", 0.0F, kRunDynamicFrameRate);
        },
        id, 0.0F, nullptr, 0.0F, nullptr, kRunDynamicFrameRate);

    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(Ran(), (Names{"outer"}));
    // The inner call lacks this mode bit; the pass must leave it queued, not drop it.
    manager->Update(kRunFixedFrameRate);
    EXPECT_EQ(Ran(), (Names{"outer"}));
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(Ran(), (Names{"outer", "inner"}));
}

TEST_F(DelayedCallTest, ACallThatMustWaitForTheNextFrameWaitsWhateverItsDueTime)
{
    s_Frame = 5;
    Schedule("next frame", 0.0F, kRunDynamicFrameRate | kWaitForNextFrame);
    // The call is now ten seconds overdue but the frame is still 5, so only the frame number can
    // hold it back.
    s_Time += 10.0;
    manager->Update(kRunDynamicFrameRate);
    manager->Update(kRunDynamicFrameRate);
    EXPECT_TRUE(Ran().empty());
    s_Frame = 6;
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(Ran(), (Names{"next frame"}));
}

TEST_F(DelayedCallTest, ADelayedCallRunsInTheFirstPassAtOrAfterItsDueTime)
{
    Schedule("half second", 0.5F, kRunFixedFrameRate | kRunDynamicFrameRate);
    s_Time = 100.4;
    manager->Update(kRunFixedFrameRate);
    manager->Update(kRunDynamicFrameRate);
    EXPECT_TRUE(Ran().empty());
    // 100.5 and 0.5 are exact in binary, so the clock equals the due time here and the test covers
    // "at", not just "after".
    s_Time = 100.5;
    manager->Update(kRunFixedFrameRate);
    EXPECT_EQ(Ran(), (Names{"half second"}));
}

TEST_F(DelayedCallTest, DueTimesKeepMillisecondsAfterDaysOfPlay)
{
    // Three days in, a 32-bit time would step in 1/32 s and make this call due at once.
    s_Time = 3.0 * 86400.0;
    Schedule("one millisecond", 0.001F, kRunDynamicFrameRate);
    // The call is due at 259200.001. This step reaches 259200.0005, which is too early, and the
    // next one reaches 259200.0011, just past it.
    s_Time += 0.0005;
    manager->Update(kRunDynamicFrameRate);
    EXPECT_TRUE(Ran().empty());
    s_Time += 0.0006;
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(Ran(), (Names{"one millisecond"}));
}

TEST_F(DelayedCallTest, CallsRunInDueOrderAndEqualDueTimesInSchedulingOrder)
{
    Schedule("later", 0.1F, kRunDynamicFrameRate);
    Schedule("now a", 0.0F, kRunDynamicFrameRate);
    // The negative delay puts the due time at 90, ahead of everything else, although this call is
    // scheduled third.
    Schedule("start", -10.0F, kRunStartupFrame | kRunFixedFrameRate | kRunDynamicFrameRate);
    Schedule("now b", 0.0F, kRunDynamicFrameRate);
    s_Time += 0.2;
    manager->Update(kRunDynamicFrameRate);
    // The due times are 90, 100, 100 and about 100.1. The tie at 100 goes to "now a", which was
    // scheduled first.
    EXPECT_EQ(Ran(), (Names{"start", "now a", "now b", "later"}));
}

TEST_F(DelayedCallTest, ARepeatingCallRunsOncePerPassUntilItCatchesUp)
{
    // The next due time is the old one plus the rate, not the clock plus the rate. Counting from
    // the clock, the first run at 100.35 would move the call to 100.45 and the missed ticks would
    // be lost.
    Schedule("tick", 0.1F, kRunDynamicFrameRate, 0.1F);
    s_Time = 100.35;
    // Due at 100.1, 100.2 and 100.3: one run per pass, then it is ahead of the clock.
    for (int pass = 0; pass < 5; ++pass)
        manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(Ran(), (Names{"tick", "tick", "tick"}));
    EXPECT_TRUE(manager->HasDelayedCall(id, Record));
    // The fourth run is due at about 100.4. The first pass takes it and moves the call to about
    // 100.5, so the second pass finds nothing due.
    s_Time = 100.45;
    manager->Update(kRunDynamicFrameRate);
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(Ran().size(), 4u);
}

TEST_F(DelayedCallTest, ARepeatingCallRunsAgainInThePassWhenItsNewPlaceLiesAheadOfTheWalk)
{
    // Unlike the lone repeating call in the test before, this one has "x" (100.15) between its old
    // place at 100.1 and its new one at 100.3, so the same pass meets it again.
    Schedule("repeat", 0.1F, kRunDynamicFrameRate, 0.2F);
    Schedule("x", 0.15F, kRunDynamicFrameRate);
    Schedule("y", 0.32F, kRunDynamicFrameRate);
    s_Time = 100.35;
    manager->Update(kRunDynamicFrameRate);
    // After its first run it is due at 100.3, behind "x" and still due.
    EXPECT_EQ(Ran(), (Names{"repeat", "x", "repeat", "y"}));
}

TEST_F(DelayedCallTest, AWaitingRepeatRunsAtMostOncePerFrame)
{
    // As a wait for a download: due at every pass, limited by the next-frame bit.
    Schedule("poll", 0.0F, kRunDynamicFrameRate | kWaitForNextFrame, -1.0F);
    // The frame is still 1, in which the call was scheduled, so the next-frame bit holds it back.
    manager->Update(kRunDynamicFrameRate);
    EXPECT_TRUE(Ran().empty());
    // Of the two passes in each frame, the first runs the call and the second must find it waiting
    // again: six passes over frames 2, 3 and 4 give three runs.
    for (int frame = 2; frame <= 4; ++frame)
    {
        s_Frame = frame;
        s_Time += 0.02;
        manager->Update(kRunDynamicFrameRate);
        manager->Update(kRunDynamicFrameRate);
    }
    EXPECT_EQ(Ran(), (Names{"poll", "poll", "poll"}));
}

TEST_F(DelayedCallTest, CancellingFromInsideACallbackDropsTheCallsNotYetVisited)
{
    static DelayedCallTest* s_Test;
    s_Test = this;
    manager->ScheduleCall(
        [](Object* object, void* userData) {
            Ran().push_back(static_cast<const char*>(userData));
            // The running call was scheduled with the lambda, not with Record, so this cancel
            // matches only "second" and "third".
            s_Test->manager->CancelCalls(object->GetInstanceID(), Record);
        },
        id, 0.0F, const_cast<char*>("canceller"), 0.0F, RecordCleanup, kRunDynamicFrameRate);
    ScheduleWithCleanup("second", 0.01F, kRunDynamicFrameRate);
    ScheduleWithCleanup("third", 0.02F, kRunDynamicFrameRate);
    s_Time += 1.0;
    manager->Update(kRunDynamicFrameRate);

    EXPECT_EQ(Ran(), (Names{"canceller"}));
    // Cancelled calls are cleaned up at once, while the callback is still running. The running
    // call's own cleanup follows after its callback returns, so it comes last.
    EXPECT_EQ(CleanedUp(), (Names{"second", "third", "canceller"}));
    EXPECT_FALSE(manager->HasDelayedCall(id, Record));
}

TEST_F(DelayedCallTest, ACallOfADestroyedObjectNeverRunsAndIsCleanedUpOnce)
{
    ScheduleWithCleanup("orphan", 0.5F, kRunDynamicFrameRate);
    // Destroying the object does not remove its calls. The entry stays queued until it is due, and
    // is then dropped with its cleanup but without its callback.
    DestroyGameObjectHierarchy(*target);
    target = nullptr;
    manager->Update(kRunDynamicFrameRate);
    EXPECT_TRUE(CleanedUp().empty()) << "not due yet";
    s_Time += 1.0;
    manager->Update(kRunDynamicFrameRate);
    manager->Update(kRunDynamicFrameRate);
    EXPECT_TRUE(Ran().empty());
    EXPECT_EQ(CleanedUp(), (Names{"orphan"}));
}

TEST_F(DelayedCallTest, CancelAndQueryMatchByObjectCallbackAndUserData)
{
    Vorta::GameObject* other = MakeGameObject("Other");
    Schedule("Fire", 1.0F, kRunDynamicFrameRate);
    Schedule("Reload", 1.0F, kRunDynamicFrameRate);
    manager->ScheduleCall(Record, other->GetInstanceID(), 1.0F, const_cast<char*>("Fire"), 0.0F, nullptr,
                          kRunDynamicFrameRate);
    // Differs from the first call only in its callback, as the call before it differs only in its
    // object. Both must outlive the cancel below.
    manager->ScheduleCall(RecordOther, id, 1.0F, const_cast<char*>("Fire"), 0.0F, nullptr, kRunDynamicFrameRate);

    // A separate buffer with the same text, so that the match has to come from SameName and not
    // from equal pointers.
    char fire[] = "Fire";
    EXPECT_TRUE(manager->HasDelayedCall(id, Record, SameName, fire));
    manager->CancelCalls(id, Record, SameName, fire);
    EXPECT_FALSE(manager->HasDelayedCall(id, Record, SameName, fire));
    EXPECT_TRUE(manager->HasDelayedCall(id, Record));

    s_Time += 2.0;
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(Ran(), (Names{"Reload", "Fire", "other Fire"}));
}

TEST_F(DelayedCallTest, CancelCallsOfEitherRemovesBothCallbacksOfTheObjectOnly)
{
    Vorta::GameObject* other = MakeGameObject("Other");
    Schedule("a", 0.0F, kRunDynamicFrameRate);
    manager->ScheduleCall(RecordOther, id, 0.0F, const_cast<char*>("b"), 0.0F, RecordCleanup, kRunDynamicFrameRate);
    manager->ScheduleCall(Record, other->GetInstanceID(), 0.0F, const_cast<char*>("c"), 0.0F, nullptr,
                          kRunDynamicFrameRate);
    manager->CancelCallsOfEither(id, Record, RecordOther);
    // "a" was cancelled as well but has no cleanup function. The cleanup of "b" runs within the
    // cancel, before any pass.
    EXPECT_EQ(CleanedUp(), (Names{"b"}));
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(Ran(), (Names{"c"}));
}

TEST_F(DelayedCallTest, DestroyingTheManagerCleansUpWhatIsStillQueued)
{
    ScheduleWithCleanup("kept", 5.0F, kRunDynamicFrameRate);
    Schedule("no cleanup", 5.0F, kRunDynamicFrameRate);
    // With null user data the cleanup function is not called, so this entry adds nothing to
    // CleanedUp().
    manager->ScheduleCall(Record, id, 5.0F, nullptr, 0.0F, RecordCleanup, kRunDynamicFrameRate);
    DestroyObjectNow(manager);
    manager = nullptr;
    EXPECT_EQ(CleanedUp(), (Names{"kept"}));
    EXPECT_TRUE(Ran().empty());
}

TEST_F(DelayedCallTest, TheReservedModeBitSelectsNothing)
{
    Schedule("update", 0.0F, kRunDynamicFrameRate);
    manager->Update(kAfterLoadingCompleted);
    EXPECT_TRUE(Ran().empty());

    ObjectLog log;
    // The reserved bit is reported, but the call is still queued and runs through its other bit.
    Schedule("reserved", 0.0F, kAfterLoadingCompleted | kRunDynamicFrameRate);
    EXPECT_TRUE(log.Contains("Delayed-call mode bit 16 is reserved"));
    manager->Update(kAfterLoadingCompleted);
    EXPECT_TRUE(Ran().empty());
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(Ran(), (Names{"update", "reserved"}));
}

TEST_F(DelayedCallTest, DestroyObjectDelayedDestroysInTheFirstDuePass)
{
    Vorta::GameObject* doomed = MakeGameObject("Doomed");
    // Taken now because the pointer dangles once the object is destroyed; the id can still be
    // looked up.
    int doomedID = doomed->GetInstanceID();
    DestroyObjectDelayed(doomed, 0.25F);
    // The mode bits match, but the call is due at 100.25 and the clock stands at 100.
    manager->Update(kRunFixedFrameRate | kRunDynamicFrameRate);
    EXPECT_NE(Object::FindLoaded(doomedID), nullptr);
    s_Time += 0.25;
    // Now the call is due, but neither of these passes matches its mode, so the object must stay.
    manager->Update(kRunStartupFrame | kEndOfFrame);
    EXPECT_NE(Object::FindLoaded(doomedID), nullptr);
    manager->Update(kRunFixedFrameRate);
    EXPECT_EQ(Object::FindLoaded(doomedID), nullptr);
}
} // namespace
