// An animator's root motion moving its object, a physics body or a character controller, with the
// animator's passes around the physics step as the fixed-step loop runs them.
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Physics/CharacterController.h"
#include "Tests/Runtime/Animator/AnimatorFixture.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The physics tests' program also runs the animator's classes.
void EnrolTestProgramModuleClasses()
{
    EnrolAnimatorClasses();
}

namespace
{
constexpr float kPi = 3.14159265358979f;
// Walking 1 unit/s along its own forward (+z) while turning 45 degrees/s about +y.
constexpr float kYawRate = kPi / 4.0f;

// The walk's root in clip space at time t: the arc that speed and turn make from the origin.
kinetra::math::xform WalkAt(float t)
{
    kinetra::math::xform x;
    x.t = {(1.0f - std::cos(kYawRate * t)) / kYawRate, 0.0f, std::sin(kYawRate * t) / kYawRate, 0.0f};
    x.q = {0.0f, std::sin(kYawRate * t / 2.0f), 0.0f, std::cos(kYawRate * t / 2.0f)};
    return x;
}

class AnimatorRootMotionTest : public PhysicsTest
{
protected:
    static constexpr int kFrames = 51; // the clip's samples fall on the fixed steps

    // "name" > "Hips", at `position`, with a generic avatar whose root-motion bone is "Hips" and a
    // controller playing the walk.
    Animator* MakeWalker(Vorta::GameObject& walker)
    {
        Vorta::GameObject* hips = MakeGameObject("Hips");
        hips->GetTransform()->SetParent(walker.GetTransform());
        auto* avatar = CreateObjectFromCode<Avatar>(kMemAnimation);
        HumanDescription description;
        description.m_RootMotionBoneName = "Hips";
        EXPECT_EQ(AvatarBuilder::BuildAvatar(*avatar, walker, description, AvatarBuilder::kGeneric), "");
        auto* controller = CreateObjectFromCode<CodeController>(kMemAnimation);
        std::vector<kinetra::math::xform> motion;
        for (int f = 0; f < kFrames; ++f)
            motion.push_back(WalkAt(float(f) / float(kFrames - 1)));
        controller->Build({}, {}, {}, motion);
        auto* animator = Add<Animator>(walker, "Animator");
        animator->SetAvatar(avatar);
        animator->SetRuntimeAnimatorController(controller);
        EXPECT_TRUE(animator->IsBound());
        return animator;
    }

    void SetUp() override
    {
        PhysicsTest::SetUp();
        m_Time = CreateObjectFromCode<TimeManager>();
        m_Time->SetFixedDeltaTime(kStep);
        ManagerTable::SetManager(kTimeManagerSlot, m_Time);
    }
    void TearDown() override
    {
        ManagerTable::SetManager(kTimeManagerSlot, nullptr);
        DestroyObjectNow(m_Time);
        PhysicsTest::TearDown();
    }

    // What the player loop runs of a fixed step: the physics-rate animators' first pass through its
    // hook, the physics step, then their second pass.
    void RunFixedSteps(int steps)
    {
        const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        for (int i = 0; i < steps; ++i)
        {
            hooks.animatePhysicsAnimatorsPass1();
            Step(1);
            hooks.animatePhysicsAnimatorsPass2();
        }
    }

    TimeManager* m_Time = nullptr;
};

TEST_F(AnimatorRootMotionTest, AWalkingTurningClipMovesTheTransformABodyAndAControllerAlongItsArc)
{
    Vorta::GameObject* plain = MakeGameObject("Plain");
    Vorta::GameObject* body = MakeObject("Body", Vector3f(10, 0, 0), kKinematic);
    Vorta::GameObject* walker = MakeObject("Walker", Vector3f(20, 0, 0), kStatic);
    auto* character = Add<CharacterController>(*walker, "CharacterController");
    character->SetCenter(Vector3f(0, 1, 0));
    Vorta::GameObject* still = MakeGameObject("Still");
    // Says it takes "OnAnimatorMove" (bit 64), as a script with that method does: the animator
    // leaves the moving to it, whatever applyRootMotion says.
    Vorta::GameObject* scripted = MakeObject("Scripted", Vector3f(30, 0, 0), kStatic, 64);
    std::vector<Animator*> animators;
    for (Vorta::GameObject* gameObject : {plain, body, walker, scripted, still})
        animators.push_back(MakeWalker(*gameObject));
    animators.back()->SetApplyRootMotion(false);
    // The layer has no skeleton mask: it does not move the root-motion bone, and layer 0's motion
    // is taken whole all the same.
    EXPECT_FALSE(animators[0]->GetRuntimeSet().m_GenericBindings->m_LayerRootMotionFlags[0]);
    for (Animator* animator : animators)
        animator->SetAnimatePhysics(true);
    ASSERT_EQ(AnimatorManager::Get()->GetFixedStepList().size(), animators.size());

    RunFixedSteps(100); // 2 s
    // After 2 s the arc has turned 90 degrees: (1, 0, 1) / (45 degrees in radians) from its start.
    const float reach = 1.0f / kYawRate;
    const float starts[3] = {0.0f, 10.0f, 20.0f};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        Transform& transform = *animators[size_t(i)]->GetGameObject()->GetTransform();
        const Vector3f position = transform.GetPosition();
        EXPECT_NEAR(position.x, starts[i] + reach, 1e-3f);
        EXPECT_NEAR(position.y, 0.0f, 1e-3f);
        EXPECT_NEAR(position.z, reach, 1e-3f);
        const Quaternionf rotation = transform.GetRotation();
        EXPECT_NEAR(std::fabs(rotation.y), std::sin(kPi / 4.0f), 1e-3f);
        EXPECT_NEAR(std::fabs(rotation.w), std::cos(kPi / 4.0f), 1e-3f);
    }
    if (Rigidbody* rigidbody = BodyOf(*body))
        EXPECT_NEAR(rigidbody->GetPosition().x, 10.0f + reach, 1e-3f);
    EXPECT_EQ(scripted->GetTransform()->GetPosition(), Vector3f(30, 0, 0));
    // Without root motion applied the object stays, though the frame's motion is still there to read.
    EXPECT_EQ(still->GetTransform()->GetPosition(), Vector3f(0, 0, 0));
    EXPECT_GT(animators.back()->GetDeltaPosition().z, 0.0f);
}
} // namespace
