/*
 * Registers the classes the tests need and builds their clips and curves, recording the instance
 * ID of each clip from NewClip so that teardown can destroy it.
 */
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

#include "Runtime/Animation/AnimationModule.h"
#include "Tests/Runtime/Animator/AvatarFormatModel.h"

void EnrolTestProgramClasses()
{
    EnrolAnimationClasses();
    EnrolAnimatorControllerTestClasses();
    EnrolAvatarTestClasses();
}

void AnimationClipTest::TearDown()
{
    // IDs are kept instead of pointers because a test may destroy a clip itself; the lookup then
    // gives null and the clip is skipped.
    for (int instanceID : m_Clips)
        if (Object* clip = Object::FindLoaded(instanceID))
            DestroyObjectNow(clip);
    m_Clips.clear();
    ObjectTest::TearDown();
}

AnimationClip* AnimationClipTest::NewClip(const char* name)
{
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    clip->Reset();
    clip->AwakeAfterLoad(0);
    clip->SetName(name);
    m_Clips.push_back(clip->GetInstanceID());
    return clip;
}

AnimationCurve MakeCurve(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& [time, value] : keys)
        curve.AddKey(Keyframe(time, value));
    return curve;
}
