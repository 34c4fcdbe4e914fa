// The animator's recorder: frames recorded after each update, played back exactly, rewound by a
// negative speed, the ring, and the warnings of each misuse.
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Tests/Runtime/Animator/AnimatorFixture.h"
#include "Tests/Runtime/Animator/RigControllerFixture.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Frame times that add up exactly in floats.
constexpr float kStep = 1.0f / 64.0f;

// Fixture for two kinds of animator: a walker, whose child's position shows which frame is in
// effect, and a rig, whose states, transitions and trigger show whether the controller's memory
// was recorded and restored. Tests drive either one through Step and compare positions, recorder
// indexes or logged texts.
class AnimatorRecorderTest : public ObjectTest
{
protected:
    // "Root" (with the animator) > "Child", which walks along x and y at different rates.
    Animator* MakeWalker()
    {
        Vorta::GameObject* root = MakeGameObject("Root");
        Vorta::GameObject* child = MakeGameObject("Child");
        // The child has to be in place under the name "Child" before the controller is set,
        // because the curve is bound to it by that name.
        child->GetTransform()->SetParent(root->GetTransform());
        auto* animator = static_cast<Animator*>(AddComponentByClassName(*root, "Animator", nullptr));
        auto* controller = CreateObjectFromCode<CodeController>(kMemAnimation);
        controller->Build({{"Child", 1, {0, 0, 0, 0}, {1, 3, -2, 0}}});
        animator->SetRuntimeAnimatorController(controller);
        EXPECT_TRUE(animator->IsBound());
        return animator;
    }
    Animator* MakeRigAnimator()
    {
        auto* animator = static_cast<Animator*>(AddComponentByClassName(*MakeGameObject("Rig"), "Animator", nullptr));
        animator->SetRuntimeAnimatorController(CreateObjectFromCode<RigController>(kMemAnimation));
        EXPECT_TRUE(animator->IsBound());
        return animator;
    }
    // Works for the walker only: it reads the root's first child, which the rig animator does not
    // have.
    static Vector3f ChildPosition(Animator& animator)
    {
        return animator.GetGameObject()->GetTransform()->GetChild(0)->GetLocalPosition();
    }
    static void Step(Animator& animator, float deltaTime)
    {
        // The manager takes an array of animators, so a single one is passed as a list of length
        // 1.
        Animator* list = &animator;
        AnimatorManager::UpdateAnimatorList(&list, 1, deltaTime, true, true);
    }
    // Records `frames` updates of kStep; the child's place after each.
    static std::vector<Vector3f> Record(Animator& animator, int frames, int frameCount = 0)
    {
        // Each recording starts over with its first frame at time 0, so one animator can be
        // recorded repeatedly. The default count of 0 sets no limit on the frames.
        animator.StartRecording(frameCount);
        std::vector<Vector3f> places;
        for (int frame = 0; frame < frames; ++frame)
        {
            Step(animator, kStep);
            places.push_back(ChildPosition(animator));
        }
        animator.StopRecording();
        return places;
    }
    // Returns every logged text in order, so comparing with an expected list also catches an extra
    // warning.
    static std::vector<std::string> Texts(const ObjectLog& log)
    {
        std::vector<std::string> texts;
        for (const ObjectLog::Entry& entry : log.Entries())
            texts.push_back(entry.text);
        return texts;
    }
};

TEST_F(AnimatorRecorderTest, PlaybackReproducesEachRecordedFrameExactly)
{
    Animator* animator = MakeWalker();
    const std::vector<Vector3f> recorded = Record(*animator, 120);
    EXPECT_EQ(animator->GetRecorderStartTime(), 0.0f) << "the first frame has time 0";
    // 120 frames with the first at time 0 put the last at 119 steps. Exact comparison works
    // because kStep is a power of two.
    EXPECT_EQ(animator->GetRecorderStopTime(), 119 * kStep);
    // The animator moves on before playback starts, so nothing is left over by chance.
    for (int frame = 0; frame < 10; ++frame)
        Step(*animator, kStep);
    animator->StartPlayback();
    animator->SetPlaybackTime(0.5f);
    EXPECT_EQ(animator->GetPlaybackTime(), 0.5f);
    // The step applies the frame at the playback time and does not advance past it: the result is
    // frame 32, not 33.
    Step(*animator, kStep);
    EXPECT_EQ(ChildPosition(*animator), recorded[32]) << "frame 32 has time 0.5";
    // Both ends, a few frames between and a jump back from 119 to 3, so a frame cannot depend on
    // the one played before it.
    for (int frame : {0, 7, 64, 119, 3})
    {
        SCOPED_TRACE(frame);
        animator->SetPlaybackTime(float(frame) * kStep);
        Step(*animator, kStep);
        EXPECT_EQ(ChildPosition(*animator), recorded[size_t(frame)]);
    }
    animator->StopPlayback();
    EXPECT_EQ(animator->GetRecorderStopTime(), 119 * kStep) << "the frames stay";
}

TEST_F(AnimatorRecorderTest, ANegativeSpeedWhileRecordingRewindsThroughTheFrames)
{
    Animator* animator = MakeWalker();
    animator->StartRecording(0);
    std::vector<Vector3f> recorded;
    for (int frame = 0; frame < 20; ++frame)
    {
        Step(*animator, kStep);
        recorded.push_back(ChildPosition(*animator));
    }
    animator->SetSpeed(-1.0f);
    // The last recorded frame is 19 and is already showing, so the first step back lands on 18.
    for (int frame = 18; frame >= 0; --frame)
    {
        SCOPED_TRACE(frame);
        ObjectLog log;
        Step(*animator, kStep);
        EXPECT_EQ(ChildPosition(*animator), recorded[size_t(frame)]);
        EXPECT_TRUE(log.Entries().empty());
        // The recorder is still in recording mode here, yet rewinding refuses parameters just as
        // playback does.
        EXPECT_EQ(animator->SetFloat(0, 1.0f), Animator::kParameterRefusedInPlayback) << "refused, silently";
        EXPECT_TRUE(log.Entries().empty());
    }
    EXPECT_EQ(animator->GetRecorder().GetFrames().size(), 20u) << "rewinding records nothing";
    // One step before the first frame: that frame, moved back by the step that is missing.
    ObjectLog log;
    Step(*animator, kStep);
    // Frame 0 was recorded after one update, with the child one step along its way. Taking that
    // step back as well puts it at the origin.
    EXPECT_EQ(ChildPosition(*animator), Vector3f(0, 0, 0));
    EXPECT_EQ(Texts(log), std::vector<std::string>{"Cannot rewind Animator Recorder anymore. No more recorded data"});
}

TEST_F(AnimatorRecorderTest, TheRingAndTheFrameCounts)
{
    Animator* animator = MakeWalker();
    // -1 stands for no recorded data, since 0 is a valid time.
    EXPECT_EQ(animator->GetRecorderStartTime(), -1.0f);
    EXPECT_EQ(animator->GetRecorderStopTime(), -1.0f);
    struct Row
    {
        int frameCount, recorded, capacity, start, stop;
        float startTime, stopTime;
        std::vector<std::string> warnings;
    };
    // In the row with 5 frames and 3 slots, frames 0 to 2 fill slots 0 to 2, then frames 3 and 4
    // overwrite slots 0 and 1. The oldest one left is frame 2 in slot 2, hence start 2, stop 1 and
    // times of 2 and 4 steps. A count of zero or less gives capacity 0 and keeps every frame;
    // 20000 is cut to 10000 with a warning.
    const Row rows[] = {
        {0, 5, 0, 0, 4, 0, 4 * kStep, {}},
        {-3, 5, 0, 0, 4, 0, 4 * kStep, {}},
        {3, 2, 3, 0, 1, 0, kStep, {}},
        {3, 5, 3, 2, 1, 2 * kStep, 4 * kStep, {}},
        {20000, 2, 10000, 0, 1, 0, kStep,
         {"Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated."}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.frameCount);
        // Created before Record, so that it catches what StartRecording warns about.
        ObjectLog log;
        Record(*animator, row.recorded, row.frameCount);
        const AnimatorRecorder& recorder = animator->GetRecorder();
        EXPECT_EQ(recorder.GetCapacity(), row.capacity);
        EXPECT_EQ(recorder.GetStart(), row.start);
        EXPECT_EQ(recorder.GetStop(), row.stop);
        EXPECT_EQ(animator->GetRecorderStartTime(), row.startTime);
        EXPECT_EQ(animator->GetRecorderStopTime(), row.stopTime);
        EXPECT_EQ(Texts(log), row.warnings);
    }
}

TEST_F(AnimatorRecorderTest, MisuseWarnsAndChangesNothing)
{
    Animator* animator = MakeWalker();
    struct Row
    {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> warnings;
    };
    // The rows share one animator and depend on their order: some leave it in playback mode for
    // the next one, so moving or removing a row changes what the later ones test.
    const Row rows[] = {
        {"playback time outside playback",
         [&] { EXPECT_EQ(animator->GetPlaybackTime(), -1.0f); },
         {"Can't call GetPlaybackTime while not in playback mode. You must call StartPlayback before."}},
        {"setting it outside playback", [&] { animator->SetPlaybackTime(0.25f); },
         {"Can't call SetPlaybackTime while not in playback mode. You must call StartPlayback before."}},
        {"playback without frames",
         [&] {
             animator->StartPlayback();
             animator->SetPlaybackTime(0.25f);
             // The time stays 0 without frames to play, and the calls in this row give one warning
             // between them. Playback mode is on all the same, which the next row needs.
             EXPECT_EQ(animator->GetPlaybackTime(), 0.0f);
         },
         {"Can't playback from recorder, no recorded data found"}},
        {"recording while playing back",
         [&] {
             animator->StartRecording(0);
             EXPECT_EQ(animator->GetRecorderMode(), Animator::kRecorderPlayback);
             // Leaves playback, as the next row has to be able to record.
             animator->StopPlayback();
         },
         {"Can't call StartRecording while in playback mode. You must call StopPlayback."}},
        {"playing back while recording",
         [&] {
             Record(*animator, 4);
             animator->StartRecording(0);
             Step(*animator, kStep);
             animator->StartPlayback();
             EXPECT_EQ(animator->GetRecorderMode(), Animator::kRecorderRecording);
             animator->StopRecording();
         },
         {"Can't call StartPlayback while in record mode. You must call StopRecording."}},
        {"a time before the first frame",
         [&] {
             Record(*animator, 4);
             animator->StartPlayback();
             animator->SetPlaybackTime(-1.0f);
             // A time that is too early is held at the oldest frame.
             EXPECT_EQ(animator->GetRecorder().GetCursor(), animator->GetRecorder().GetStart());
         },
         {"Animator Recorder does not have recorded data at given time"}},
        {"a time after the last frame",
         [&] {
             animator->SetPlaybackTime(10.0f);
             // Still in the playback that the row before started. The cursor stops at the newest
             // frame, while the playback time keeps the 10 seconds asked for.
             EXPECT_EQ(animator->GetRecorder().GetCursor(), animator->GetRecorder().GetStop());
             EXPECT_EQ(animator->GetPlaybackTime(), 10.0f);
         },
         {"Animator Recorder does not have recorded data at given time, Animator will update based on current "
          "AnimatorParameters"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ObjectLog log;
        row.call();
        EXPECT_EQ(Texts(log), row.warnings);
    }
}

TEST_F(AnimatorRecorderTest, StateChangesAndParametersReachTheMemoryEvaluationReads)
{
    // Recording compacts the avatar memory into a block of its own; a GotoState and a parameter
    // must land in that block's controller memory, which evaluation reads from then on.
    Animator* animator = MakeRigAnimator();
    Step(*animator, 0.1f);
    animator->StartRecording(0);
    // A size other than zero shows that the memory really was compacted; otherwise the checks
    // below would not test the separate block.
    ASSERT_NE(animator->GetRuntimeSet().m_CompactMemorySize, 0u);
    animator->Play(2001, 0, 0.0f);
    // Play starts a transition, as the end of this test shows, so a second update is needed before
    // the new state is the current one.
    Step(*animator, 0.1f);
    Step(*animator, 0.1f);
    EXPECT_EQ(animator->GetCurrentStateInfo(0).m_Path, 2001u);
    animator->Play(2000, 0, 0.0f);
    Step(*animator, 0.1f);
    Step(*animator, 0.1f);
    EXPECT_EQ(animator->GetCurrentStateInfo(0).m_Path, 2000u);
    // 0 means the trigger was accepted; that alone does not show that evaluation sees it, which
    // the transition after the next update does.
    ASSERT_EQ(animator->SetTrigger(1003), 0);
    Step(*animator, 0.1f);
    EXPECT_TRUE(animator->IsInTransition(0)) << "the trigger reached the evaluated parameters";
    animator->StopRecording();

    // In playback the frame copied back is what a state change then acts on.
    animator->StartPlayback();
    // The five updates since StartRecording have times 0, 0.1, 0.2, 0.3 and 0.4, so 0.35 falls in
    // the fourth, frame 3.
    animator->SetPlaybackTime(0.35f); // frame 3: state 2000 reached, the trigger not yet set
    // Read without an update in between: setting the playback time already copies the frame's
    // memory back.
    EXPECT_EQ(animator->GetCurrentStateInfo(0).m_Path, 2000u);
    EXPECT_FALSE(animator->IsInTransition(0));
    animator->StopPlayback();
    animator->Play(2001, 0, 0.0f);
    Step(*animator, 0.1f);
    // One update after Play the rig is on its way from the restored state 2000 to 2001, so 2001 is
    // the next state and not yet the current one.
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetNextStateInfo(0).m_Path, 2001u);
}
} // namespace
