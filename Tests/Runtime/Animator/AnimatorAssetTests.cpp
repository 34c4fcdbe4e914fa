// An animator playing a controller asset's clip assets, with the bindings the asset merges from
// its clips' curve names, in the engine's real classes.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Core/Transform.h"
#include "Tests/Runtime/Animator/AnimatorFixture.h"
#include "Tests/Runtime/Animator/ControllerAssetFixture.h"
#include "Tests/Runtime/Mono/BehaviourTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class AnimatorAssetTest : public ScriptingRuntimeStarted, public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (auto* gameObject = ObjectCast<Vorta::GameObject>(Object::FindLoaded(m_Host)))
            DestroyObjectImmediateChecked(gameObject, true);
        for (int instanceID : m_Assets)
            if (Object* asset = Object::FindLoaded(instanceID))
                DestroyObjectNow(asset);
    }

    // A generic clip moving "Child" along x from 0 to 1 over its one looping second.
    AnimationClip* WalkClip()
    {
        auto* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
        m_Assets.push_back(clip->GetInstanceID());
        controller_asset_fixture::MakeMovingClip(*clip, "Child", 1.0f, true);
        return clip;
    }

    int m_Host = 0;
    std::vector<int> m_Assets;
};
} // namespace

TEST_F(AnimatorAssetTest, AnAnimatorPlaysTheControllerAssetsClipOntoItsTransforms)
{
    // The constant comes from a controller built in code; the asset copies and checks it.
    auto* source = CreateObjectFromCode<CodeController>(kMemAnimation);
    m_Assets.push_back(source->GetInstanceID());
    source->Build({});
    auto* controller = CreateObjectFromCode<AnimatorController>(kMemAnimation);
    m_Assets.push_back(controller->GetInstanceID());
    AnimationClip* clip = WalkClip();
    ASSERT_TRUE(controller->AdoptConstant(*source->GetControllerConstant(), NameTable{}, {PPtr<AnimationClip>(clip)}));
    ASSERT_NE(controller->GetAnimationSetBindings(), nullptr);

    Vorta::GameObject* host = NewTestGameObject("Walker");
    m_Host = host->GetInstanceID();
    Vorta::GameObject* child = NewTestGameObject("Child");
    child->GetComponent<Transform>()->SetParent(host->GetComponent<Transform>());
    std::string error;
    auto* animator = static_cast<Animator*>(AddComponentToGameObject(*host, Animator::kClassID, nullptr, &error));
    ASSERT_NE(animator, nullptr) << error;
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(animator->IsBound());
    for (float expected : {0.25f, 0.5f})
    {
        Animator* list = animator;
        AnimatorManager::UpdateAnimatorList(&list, 1, 0.25f, true, true);
        EXPECT_NEAR(child->GetComponent<Transform>()->GetLocalPosition().x, expected, 1e-5f);
    }
    // A change of the clip drops the controller's bindings and the animator's set; the next pass
    // binds the rebuilt ones, its state starting over.
    clip->NotifyUsers(kOnDidModifyMotion);
    EXPECT_FALSE(animator->IsBound());
    Animator* list = animator;
    AnimatorManager::UpdateAnimatorList(&list, 1, 0.25f, true, true);
    EXPECT_TRUE(animator->IsBound());
    EXPECT_NEAR(child->GetComponent<Transform>()->GetLocalPosition().x, 0.25f, 1e-5f);
}
