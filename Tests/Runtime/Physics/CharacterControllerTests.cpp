#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Tests/Runtime/Loading/DrivenTimeManager.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
class CharacterControllerTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        Vorta::GameObject* ground = MakeObject("Ground", Vector3f(0, -0.5F, 0), kStatic);
        Add<BoxCollider>(*ground, "BoxCollider")->SetSize(Vector3f(40, 1, 40));
    }
    // A controller whose feet stand at the position: its centre one unit above its origin.
    CharacterController* MakeController(const Vector3f& feet)
    {
        Vorta::GameObject* walker = MakeObject("Walker", feet, kStatic);
        auto* controller = Add<CharacterController>(*walker, "CharacterController");
        controller->SetCenter(Vector3f(0, 1, 0));
        return controller;
    }
    static Vector3f PositionOf(CharacterController& controller)
    {
        return controller.GetGameObject()->GetTransform()->GetPosition();
    }
    // Frames of the given length, each with one simple move at the speed.
    bool WalkFrames(CharacterController& controller, const Vector3f& speed, int frames)
    {
        bool grounded = false;
        for (int i = 0; i < frames; ++i)
        {
            time.Frame(kFrame);
            grounded = controller.SimpleMove(speed);
        }
        return grounded;
    }

    static constexpr double kFrame = 0.02;
    DrivenTimeManager time;
};

TEST_F(CharacterControllerTest, ANewControllerHasItsDefaultsAndIsNeverATrigger)
{
    Vorta::GameObject* walker = MakeObject("Walker", Vector3f(0, 5, 0), kStatic);
    auto* controller = Add<CharacterController>(*walker, "CharacterController");
    EXPECT_FLOAT_EQ(controller->GetRadius(), 0.5F) << "fitted to a game object without bounds";
    EXPECT_FLOAT_EQ(controller->GetHeight(), 2.0F);
    EXPECT_FLOAT_EQ(controller->GetSlopeLimit(), 45.0F);
    EXPECT_FLOAT_EQ(controller->GetStepOffset(), 0.3F);
    EXPECT_FLOAT_EQ(controller->GetSkinWidth(), 0.08F);
    EXPECT_FLOAT_EQ(controller->GetMinMoveDistance(), 0.0F);
    ASSERT_NE(controller->GetKitController(), nullptr);
    // A reset alone gives the component's own radius; only adding one fits it.
    controller->Reset();
    EXPECT_FLOAT_EQ(controller->GetRadius(), 0.3F) << "a reset component";
    EXPECT_FLOAT_EQ(controller->GetHeight(), 2.0F);
    ObjectLog log;
    controller->SetIsTrigger(true);
    EXPECT_TRUE(log.Contains("A Character Controller cannot be a trigger."));
    EXPECT_FALSE(controller->GetIsTrigger());
    // A ray finds the capsule as a collider of its own, without a body.
    RaycastHit hit;
    ASSERT_TRUE(m_Manager->Raycast(Ray(Vector3f(0, 5, -5), Vector3f(0, 0, 1)), 10.0F, hit, 0xFFFFFFFFu));
    EXPECT_EQ(hit.collider, controller);
    EXPECT_NEAR(hit.distance, 4.5F, 0.01F);
}

TEST_F(CharacterControllerTest, AMoveDownLandsOnTheGroundAndTheTransformFollowsTheCapsule)
{
    CharacterController* controller = MakeController(Vector3f(0, 3, 0));
    time.Frame(kFrame);
    const uint32_t flags = controller->Move(Vector3f(0, -10, 0));
    EXPECT_EQ(flags & CharacterController::kCollidedBelow, CharacterController::kCollidedBelow);
    EXPECT_TRUE(controller->IsGrounded());
    // The feet rest on the ground, the skin width above it.
    EXPECT_NEAR(PositionOf(*controller).y, 0.0F, controller->GetSkinWidth() + 0.02F);
    EXPECT_NEAR(controller->GetKitController()->GetPosition().y - PositionOf(*controller).y, 1.0F, 1e-4F);
    EXPECT_LT(controller->GetVelocity().y, -50.0F) << "about 3 units over one 0.02 s frame";

    // A move without a kit controller does nothing.
    controller->SetEnabled(false);
    const Vector3f resting = PositionOf(*controller);
    EXPECT_EQ(controller->Move(Vector3f(5, 0, 0)), 0u);
    EXPECT_EQ(PositionOf(*controller), resting);
}

TEST_F(CharacterControllerTest, SimpleMovesFallUnderGravityAndKeepTheGroundedSpeedInTheAir)
{
    CharacterController* controller = MakeController(Vector3f(0, 20, 0));
    EXPECT_FALSE(WalkFrames(*controller, Vector3f(0, 0, 0), 10));
    // Ten frames of gravity: the last move's speed is 10 g dt.
    EXPECT_NEAR(controller->GetVelocity().y, -9.81F * 10.0F * kFrame, 0.05F);
    EXPECT_TRUE(WalkFrames(*controller, Vector3f(0, 0, 0), 200));
    EXPECT_NEAR(PositionOf(*controller).y, 0.0F, 0.15F);

    // Walking off the ground's edge at 3 units a second; in the air a new speed is not taken.
    controller->GetGameObject()->GetTransform()->SetPosition(Vector3f(18, 0.1F, 0));
    EXPECT_TRUE(WalkFrames(*controller, Vector3f(3, 0, 0), 5));
    WalkFrames(*controller, Vector3f(3, 0, 0), 60);
    ASSERT_FALSE(controller->IsGrounded()) << "over the edge at x = 20";
    const float x = PositionOf(*controller).x;
    WalkFrames(*controller, Vector3f(-10, 0, 0), 5);
    EXPECT_NEAR(PositionOf(*controller).x - x, 3.0F * 5.0F * kFrame, 1e-3F);
}

TEST_F(CharacterControllerTest, MovingTheTransformTeleportsTheCapsuleAndEndsAFall)
{
    CharacterController* controller = MakeController(Vector3f(0, 30, 0));
    WalkFrames(*controller, Vector3f(0, 0, 0), 20);
    controller->GetGameObject()->GetTransform()->SetPosition(Vector3f(5, 30, 5));
    EXPECT_NEAR(Magnitude(controller->GetKitController()->GetPosition() - Vector3f(5, 31, 5)), 0.0F, 1e-4F);
    WalkFrames(*controller, Vector3f(0, 0, 0), 1);
    EXPECT_NEAR(controller->GetVelocity().y, -9.81F * kFrame, 1e-3F) << "the fall starts again";

    // A turned Transform leaves the capsule upright.
    controller->GetGameObject()->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964F));
    const AABB bounds = controller->GetBounds();
    EXPECT_NEAR(bounds.GetExtent().y, 1.0F, 1e-4F);
    EXPECT_NEAR(bounds.GetExtent().x, 0.5F, 1e-4F);
}

TEST_F(CharacterControllerTest, TheSlopeLimitDecidesWhatRampTheControllerWalksUp)
{
    // A 60 degree ramp rising along +x from x = 2.
    Vorta::GameObject* ramp = MakeObject("Ramp", Vector3f(6, 0, 0), kStatic);
    ramp->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 60.0F * 3.14159265F / 180.0F));
    Add<BoxCollider>(*ramp, "BoxCollider")->SetSize(Vector3f(8, 0.2F, 4));
    // From 90 degrees on every slope that faces up is walked: the kit takes a cosine of 0, where
    // the cosine itself (below 0, by rounding even at 90) would be refused.
    for (float limit : {45.0F, 90.0F, 135.0F})
    {
        SCOPED_TRACE(limit);
        CharacterController* controller = MakeController(Vector3f(0, 0.1F, 0));
        ObjectLog log;
        controller->SetSlopeLimit(limit);
        EXPECT_NE(controller->GetKitController(), nullptr) << "the kit took the limit";
        EXPECT_TRUE(log.Messages().empty()) << log.AllMessages();
        for (int i = 0; i < 200; ++i)
            controller->Move(Vector3f(0.05F, -0.01F, 0));
        if (limit < 60.0F)
        {
            EXPECT_LT(PositionOf(*controller).y, 0.5F) << "refused the slope";
            EXPECT_GT(PositionOf(*controller).x, 4.0F) << "at its foot";
        }
        else
            EXPECT_GT(PositionOf(*controller).y, 1.0F) << "walked up";
        DestroyGameObjectHierarchy(*controller->GetGameObject());
    }
}

// The kit refuses a capsule it cannot make (here, a centre that is not a number): the component is
// left without a kit controller and without a shape, says so, and moves nothing.
TEST_F(CharacterControllerTest, AControllerTheKitRefusesIsLeftShapelessWithItsMessage)
{
    CharacterController* controller = MakeController(Vector3f(0, 0, 0));
    ASSERT_NE(controller->GetShape(), nullptr);
    ObjectLog log;
    controller->SetCenter(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    EXPECT_EQ(controller->GetKitController(), nullptr);
    EXPECT_EQ(controller->GetShape(), nullptr);
    EXPECT_TRUE(log.Contains("This collider has some illegal parameters. Choose 'Reset' in the component popup menu "
                             "to fix it."))
        << log.AllMessages();
    EXPECT_EQ(controller->Move(Vector3f(1, 0, 0)), 0u);
    EXPECT_EQ(PositionOf(*controller), Vector3f(0, 0, 0));
}
} // namespace
