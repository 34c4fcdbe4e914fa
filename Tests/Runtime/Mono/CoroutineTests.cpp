/*
 * Checks when coroutines resume, what stops them and how long their native records live. Tests
 * start methods of the Yielder script by name and run frames through the driver, while the scripts
 * and the pass markers write to one shared event log. The order of its lines therefore shows in
 * which pass a step ran. TakeEvents also empties the log, so each comparison covers only what
 * happened since the last call. The last two tests work on the records themselves, whose release
 * from another thread is queued until the main thread processes it.
 */
#include "Runtime/Mono/Coroutine.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/Mono/BehaviourTestSupport.h"

#include <mono/metadata/mono-gc.h>

#include <thread>

namespace
{
class CoroutineTest : public ScriptingRuntimeStarted, public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Host = NewTestGameObject();
        m_Yielder = AddTestScript(*m_Host, "Yielder");
        // Drops whatever the log holds from creating the objects or from earlier tests, before the
        // pass markers are switched on.
        TakeEvents();
        RecordPasses(frames);
    }

    void TearDown() override
    {
        if (Object::FindLoaded(m_HostID()) == m_Host)
            DestroyObjectImmediateChecked(m_Host, true);
        TakeEvents();
        // Handles the scripts kept die with the behaviour; their finalisers release the records.
        mono_gc_collect(mono_gc_max_generation());
        // A collection only makes the finalisers due; they run on a thread of their own. Waiting
        // for them means that their releases are in the queue before it is processed below, and
        // not left over for the next test.
        MonoClass* gc = mono_class_from_name(mono_get_corlib(), "System", "GC");
        MonoObject* exception = nullptr;
        mono_runtime_invoke(mono_class_get_method_from_name(gc, "WaitForPendingFinalizers", 0), nullptr, nullptr,
                            &exception);
        ProcessQueuedCoroutineReleases();
    }

    int m_HostID() const { return m_Host->GetInstanceID(); }
    // Gives the native record, or null if the start was refused or the coroutine already finished
    // in its first step.
    Coroutine* Start(const char* name, MonoObject* argument = nullptr)
    {
        return StartCoroutineByName(*m_Yielder, name, argument);
    }
    // ASSERT_TRUE leaves only this helper, so a test goes on after a failed call.
    void Call(const char* name) { ASSERT_TRUE(m_Yielder->CallMethodByName(name)) << name; }

    ScriptFrameDriver frames;
    Vorta::GameObject* m_Host = nullptr;
    MonoBehaviour* m_Yielder = nullptr;
};

// A frame in which no script logs anything.
constexpr const char* kFrame = "[start]\n[fixed]\n[update]\n[late]\n[end]\n";

TEST_F(CoroutineTest, YieldingNullResumesOncePerFrameInThePassAfterUpdate)
{
    EXPECT_NE(nullptr, Start("YieldNull"));
    EXPECT_EQ("null 1\n", TakeEvents()) << "the first step runs inside the start";
    frames.RunFrames(3);
    EXPECT_EQ("[start]\n[fixed]\n[update]\nnull 2\n[late]\n[end]\n"
              "[start]\n[fixed]\n[update]\nnull 3\n[late]\n[end]\n" +
                  std::string(kFrame),
              TakeEvents());
    EXPECT_TRUE(m_Yielder->GetActiveCoroutines().IsEmpty()) << "a finished coroutine leaves the list";
}

TEST_F(CoroutineTest, WaitForSecondsResumesOnGameTime)
{
    MonoClassField* seconds = mono_class_get_field_from_name(ScriptClass("Yielder"), "waitSeconds");
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), ScriptClass("Yielder"));
    // The wait is a static field of the script class and keeps its value from test to test, so
    // each test that starts WaitSeconds sets it first. This one is meant to run out after the
    // fourth frame and by the fifth.
    float wait = 0.09F;
    mono_field_static_set_value(vtable, seconds, &wait);
    Start("WaitSeconds");
    TakeEvents();
    frames.RunFrames(4);
    EXPECT_EQ(std::string::npos, TakeEvents().find("seconds 2")) << "not before 0.09 s of game time";
    frames.RunFrame();
    EXPECT_EQ("[start]\n[fixed]\n[update]\nseconds 2\n[late]\n[end]\n", TakeEvents());
}

TEST_F(CoroutineTest, WaitForSecondsOfZeroResumesInTheNextFrameNotTheSameOne)
{
    MonoClassField* seconds = mono_class_get_field_from_name(ScriptClass("Yielder"), "waitSeconds");
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), ScriptClass("Yielder"));
    float wait = 0.0F;
    mono_field_static_set_value(vtable, seconds, &wait);
    // Starts the coroutine from inside the update pass. The pass that resumes waiting coroutines
    // is still to come in that frame, so a wait of zero would already be due there if nothing held
    // it back to the next frame.
    frames.observer = [this](ScriptFrameDriver::Pass pass) {
        if (pass == ScriptFrameDriver::kPassUpdate)
        {
            AddEvent("[update]");
            if (m_Yielder->GetActiveCoroutines().IsEmpty() && frames.observer)
                Start("WaitSeconds");
        }
    };
    frames.RunFrame();
    // Without the observer the second frame neither logs markers nor starts another coroutine.
    frames.observer = nullptr;
    EXPECT_EQ("[update]\nseconds 1\n", TakeEvents());
    frames.RunFrame();
    EXPECT_EQ("seconds 2\n", TakeEvents());
}

TEST_F(CoroutineTest, WaitForFixedUpdateResumesInTheFixedPass)
{
    Start("WaitFixed");
    TakeEvents();
    frames.RunFrame();
    EXPECT_EQ("[start]\n[fixed]\nfixed 2\n[update]\n[late]\n[end]\n", TakeEvents());
}

TEST_F(CoroutineTest, WaitForEndOfFrameResumesAfterTheFrame)
{
    Start("WaitEnd");
    TakeEvents();
    frames.RunFrame();
    EXPECT_EQ("[start]\n[fixed]\n[update]\n[late]\n[end]\nend 2\n", TakeEvents());
}

TEST_F(CoroutineTest, ACoroutineWaitingForAnotherResumesWhenItFinishes)
{
    Start("Outer");
    EXPECT_EQ("outer 1\ninner 1\n", TakeEvents());
    frames.RunFrame();
    // The end of the inner coroutine resumes the outer one at once, in the same pass, and not a
    // frame later.
    EXPECT_EQ("[start]\n[fixed]\n[update]\ninner 2\nouter 2\n[late]\n[end]\n", TakeEvents());
    EXPECT_TRUE(m_Yielder->GetActiveCoroutines().IsEmpty());
}

TEST_F(CoroutineTest, YieldingAFinishedCoroutineContinuesWithinTheSameStep)
{
    Start("YieldFinished");
    frames.RunFrames(2);
    std::string events = TakeEvents();
    // The two lines must be neighbours: a pass marker between them would mean that waiting for a
    // finished coroutine had cost part of a frame.
    EXPECT_NE(std::string::npos, events.find("before finished\nafter finished\n")) << events;
}

TEST_F(CoroutineTest, ACoroutineFinishingInItsFirstStepGivesNoHandle)
{
    EXPECT_EQ(nullptr, Start("Immediate"));
    Call("StartImmediate");
    // The first line comes from the native start, the other two from the script's own, which sees
    // a null handle as well.
    EXPECT_EQ("immediate\nimmediate\nimmediate handle is null\n", TakeEvents());
    EXPECT_TRUE(m_Yielder->GetActiveCoroutines().IsEmpty());
}

TEST_F(CoroutineTest, OnlyOneCoroutineMayWaitForAnother)
{
    LogCapture log;
    Call("StartSharedWaiters");
    frames.RunFrames(4);
    std::string events = TakeEvents();
    // The first waiter keeps its place and resumes as soon as the shared coroutine is done. The
    // second is turned away with a log message and does not resume in these frames.
    EXPECT_NE(std::string::npos, events.find("shared done\nfirst waiter resumed\n")) << events;
    EXPECT_EQ(std::string::npos, events.find("second waiter resumed")) << events;
    EXPECT_TRUE(log.Contains("Another coroutine is already waiting for this coroutine!\n"
                             "Currently only one coroutine can wait for another coroutine!"))
        << log.Text();
}

TEST_F(CoroutineTest, StoppingByNameEndsTheTimedCoroutinesOfThatNameOnly)
{
    Call("StartTwoCounters");
    Start("YieldNull");
    EXPECT_EQ("count 0\ncount 0\nnull 1\n", TakeEvents());
    m_Yielder->StopCoroutineByName("Counting");
    frames.RunFrames(2);
    std::string events = TakeEvents();
    EXPECT_EQ(std::string::npos, events.find("count 1")) << events;
    EXPECT_NE(std::string::npos, events.find("null 2")) << events;
}

TEST_F(CoroutineTest, StoppingByNameEndsEveryWaitingCoroutineOfThatName)
{
    Start("Outer");
    Start("Outer");
    Start("YieldNull");
    EXPECT_EQ("outer 1\ninner 1\nouter 1\ninner 1\nnull 1\n", TakeEvents());
    // Each "Outer" is waiting for an "Inner" of its own. Stopping removes only the waiters, so
    // both inner coroutines must be able to finish with nobody left to resume.
    m_Yielder->StopCoroutineByName("Outer");
    frames.RunFrames(2);
    const std::string events = TakeEvents();
    EXPECT_EQ(std::string::npos, events.find("outer 2")) << events;
    EXPECT_NE(std::string::npos, events.find("inner 2")) << "the awaited coroutines run on: " << events;
    EXPECT_NE(std::string::npos, events.find("null 2")) << "a coroutine of another name runs on: " << events;
    EXPECT_TRUE(m_Yielder->GetActiveCoroutines().IsEmpty());
}

TEST_F(CoroutineTest, StopAllAndDeactivationStopCoroutinesWhileDisablingDoesNot)
{
    Start("YieldNull");
    m_Yielder->SetEnabled(false);
    frames.RunFrame();
    EXPECT_NE(std::string::npos, TakeEvents().find("null 2")) << "disabled behaviours keep their coroutines";
    m_Yielder->SetEnabled(true);

    Start("YieldNull");
    m_Host->Deactivate(kDeactivateNormal);
    // Deactivation empties the list at once, without waiting for a frame. Activating again brings
    // nothing back, as the two plain frames below show.
    EXPECT_TRUE(m_Yielder->GetActiveCoroutines().IsEmpty());
    m_Host->Activate();
    TakeEvents();
    frames.RunFrames(2);
    EXPECT_EQ(std::string(kFrame) + kFrame, TakeEvents());

    Start("YieldNull");
    Start("WaitEnd");
    m_Yielder->StopAllCoroutines();
    frames.RunFrames(2);
    // Only the first steps, which ran inside the starts, are in the log; neither the null yield
    // nor the end-of-frame wait resumes.
    EXPECT_EQ("null 1\nend 1\n" + std::string(kFrame) + kFrame, TakeEvents());
}

TEST_F(CoroutineTest, StartingOnAnInactiveGameObjectIsRefused)
{
    LogCapture log;
    m_Host->Deactivate(kDeactivateNormal);
    EXPECT_EQ(nullptr, Start("YieldNull"));
    EXPECT_TRUE(log.Contains("Coroutine 'YieldNull' couldn't be started because the the game object 'Host' is inactive!"))
        << log.Text();
    m_Host->Activate();
    EXPECT_EQ(nullptr, Start("NoSuchMethod"));
    EXPECT_TRUE(log.Contains("Coroutine 'NoSuchMethod' couldn't be started!")) << log.Text();
    // Neither refused start ran a step of a script.
    EXPECT_EQ("", TakeEvents());
}

TEST_F(CoroutineTest, AnExceptionInAStepIsLoggedAndEndsTheCoroutine)
{
    LogCapture log;
    Start("Throws");
    frames.RunFrames(2);
    EXPECT_TRUE(log.Contains("step failed")) << log.Text();
    EXPECT_TRUE(m_Yielder->GetActiveCoroutines().IsEmpty());
}

TEST_F(CoroutineTest, AStartWrittenAsAnEnumeratorRunsItsFirstStepBeforeTheFirstUpdate)
{
    MonoBehaviour* behaviour = AddTestScript(*m_Host, "CoroutineStart");
    TakeEvents();
    frames.observer = nullptr;
    frames.RunFrames(2);
    // The first step runs ahead of the first Update. The pass after that Update does not resume it
    // yet; the second step comes in the next frame.
    EXPECT_EQ("Start 1\nUpdate\nUpdate\nStart 2\n", TakeEvents());
    EXPECT_TRUE(behaviour->DidStart());
}

TEST_F(CoroutineTest, AManagedHandleReleasedOnAnotherThreadIsQueuedForTheMainThread)
{
    EXPECT_EQ(nullptr, StartCoroutineFromEnumerator(*m_Yielder, nullptr)) << "no enumerator, no coroutine";

    // The records stand as if a managed handle referred to them; the handles' finalisers are
    // played by other threads (a real handle would be finalised again by the collector). Only
    // these records are looked for in the queue: the finaliser thread may still be handing over
    // handles the earlier tests dropped.
    Coroutine* running = Start("YieldNull");
    ASSERT_NE(nullptr, running);
    // Set by hand in place of a real handle. The flag is what keeps a finished record alive until
    // its release.
    running->m_IsReferencedByMono = 1;
    std::thread finaliser([running] { ReleaseCoroutineFromManaged(running); });
    // Joining at once makes the outcome certain: the release call has returned before the queue is
    // looked at.
    finaliser.join();
    EXPECT_TRUE(IsCoroutineReleaseQueued(running));
    EXPECT_EQ(1, running->m_IsReferencedByMono) << "the other thread never touches the record";
    ProcessQueuedCoroutineReleases();
    EXPECT_FALSE(IsCoroutineReleaseQueued(running));
    // The coroutine is still running, so its release clears the flag and leaves the record to the
    // behaviour.
    EXPECT_EQ(0, running->m_IsReferencedByMono) << "a running record only forgets its handle";

    // A record that finishes while its handle lives stays until the handle's release.
    Coroutine* finishing = Start("Inner");
    finishing->m_IsReferencedByMono = 1;
    frames.RunFrame();
    EXPECT_TRUE(finishing->m_DoneRunning);
    // The record has left the behaviour's list but can still be read, because the flag marks a
    // handle as alive.
    EXPECT_FALSE(finishing->IsInList());
    std::thread second([finishing] { ReleaseCoroutineFromManaged(finishing); });
    second.join();
    EXPECT_TRUE(IsCoroutineReleaseQueued(finishing));
    // Finished and now without a handle, the record is given up here. It must not be read
    // afterwards; the check below passes only its address.
    ProcessQueuedCoroutineReleases();
    EXPECT_FALSE(IsCoroutineReleaseQueued(finishing)) << "released, so no longer waiting";
}

TEST_F(CoroutineTest, AHandleOfARunningCoroutinePointsAtItsRecord)
{
    Coroutine* running = Start("YieldNull");
    MonoObject* handle = WrapCoroutine(running);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(running, GetCoroutineNativePointer(handle));
    // Wrapping sets the flag that the test above sets by hand.
    EXPECT_EQ(1, running->m_IsReferencedByMono);
    EXPECT_EQ(nullptr, WrapCoroutine(nullptr));
    // The handle's own finaliser would release the record too: the release is made here once.
    *reinterpret_cast<void**>(reinterpret_cast<char*>(handle) +
                              mono_field_get_offset(mono_class_get_field_from_name(mono_object_get_class(handle), "m_Ptr"))) =
        nullptr;
    // Stopping comes first, while the flag still holds the record, so the pointer is valid for the
    // one release that follows.
    m_Yielder->StopAllCoroutines();
    ReleaseCoroutineFromManaged(running);
}
} // namespace
