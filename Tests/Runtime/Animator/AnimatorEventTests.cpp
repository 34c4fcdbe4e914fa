// The clip events of an animator's states reach the scripts of its game object, in the real
// managed runtime.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Core/Transform.h"
#include "Tests/Runtime/Animator/AnimatorFixture.h"
#include "Tests/Runtime/Mono/BehaviourTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class AnimatorEventTest : public ScriptingRuntimeStarted, public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The game object goes first, and its animator with it, so that nothing is still playing
        // the controller and the clip when they are destroyed. A host ID of 0 means that the test
        // ended before making one.
        if (auto* gameObject = ObjectCast<Vorta::GameObject>(Object::FindLoaded(m_Host)))
            DestroyObjectImmediateChecked(gameObject, true);
        for (int instanceID : m_Assets)
            if (Object* asset = Object::FindLoaded(instanceID))
                DestroyObjectNow(asset);
    }

    int m_Host = 0;
    std::vector<int> m_Assets;
};

// The number comes back in the receiver's text, as in "hit 1", which tells the two events apart.
AnimationEvent HitAt(float time, int which)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = "Hit";
    event.intParameter = which;
    return event;
}
} // namespace

TEST_F(AnimatorEventTest, EachFrameFiresTheEventsItsStatesPassedOnceAndInOrderRoundTheLoop)
{
    Vorta::GameObject* host = NewTestGameObject("Walker");
    m_Host = host->GetInstanceID();
    Vorta::GameObject* child = NewTestGameObject("Child");
    child->GetComponent<Transform>()->SetParent(host->GetComponent<Transform>());
    ASSERT_NE(AddTestScript(*host, "AnimatorEventReceiver"), nullptr);

    auto* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    m_Assets.push_back(clip->GetInstanceID());
    clip->AddEvent(HitAt(0.1f, 1));
    clip->AddEvent(HitAt(0.6f, 2));
    auto* controller = CreateObjectFromCode<CodeController>(kMemAnimation);
    m_Assets.push_back(controller->GetInstanceID());
    controller->Build({{"Child", 1, {0, 0, 0, 0}, {1, 0, 0, 0}}});
    // The controller's only clip entry has index 0, so this clip has to come first in the list for
    // its events to be found.
    controller->SetClips({PPtr<AnimationClip>(clip)});
    std::string error;
    auto* animator =
        static_cast<Animator*>(AddComponentToGameObject(*host, Animator::kClassID, nullptr, &error));
    ASSERT_NE(animator, nullptr) << error;
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(animator->IsBound());

    // Empties the receiver's record, so that the first frame's text holds only what that frame
    // fired.
    TakeEvents();
    std::vector<std::string> frames;
    // Six steps of 0.25 s cover 1.5 s of a 1 s loop. The fifth, from 1.0 to 1.25 s, passes 0.1 for
    // the second time.
    for (int frame = 0; frame < 6; ++frame)
    {
        Animator* list = animator;
        AnimatorManager::UpdateAnimatorList(&list, 1, 0.25f, true, true);
        frames.push_back(TakeEvents());
    }
    // 0.1 in the first frame, 0.6 in the third, 0.1 again once the state came round.
    EXPECT_EQ(frames, (std::vector<std::string>{"hit 1\n", "", "hit 2\n", "", "hit 1\n", ""}));
    // Without the fire-events flag nothing is called.
    animator->SetFireEvents(false);
    // Four more frames run from 1.5 to 2.5 s, a full loop that passes both events, so silence can
    // only come from the flag.
    for (int frame = 0; frame < 4; ++frame)
    {
        Animator* list = animator;
        AnimatorManager::UpdateAnimatorList(&list, 1, 0.25f, true, true);
    }
    EXPECT_EQ(TakeEvents(), "");
}
