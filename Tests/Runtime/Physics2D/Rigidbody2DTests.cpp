/*
 * Checks how the rigid body component and its Box2D body keep each other up to date. Setters are
 * compared with the values that arrive in the body, transform moves with the body's pose, and
 * simulated poses with what is written back to the transform. The body exists only while the game
 * object is active, so some tests set fields first and activate afterwards. The later tests put a
 * time manager on a driven clock and run whole frames, to cover the poses shown between fixed
 * steps and the root motion that moves or drives a body.
 */
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/RootMotionRecord.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/TimeManager.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
class Rigidbody2DTest : public Physics2DTest
{
protected:
    // Returns the component; the game object behind it also carries a message recorder and is
    // reached through GetGameObject.
    Rigidbody2D* MakeBody(const char* name = "Body", const Vector3f& position = Vector3f(0, 0, 0))
    {
        return BodyOf(*MakeObject(name, position, true));
    }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(Rigidbody2DTest, SettingsAreLimitedAsTheyAreStored)
{
    struct Case
    {
        const char* what;
        void (Rigidbody2D::*set)(float);
        float (Rigidbody2D::*get)() const;
        float value;
        float stored;
    };
    // Values outside a range go to the nearer limit, and NaN goes to the lower one: 0.0001 for the
    // mass, 0 for the drag and -1e6 for the gravity scale.
    const Case cases[] = {
        {"mass 0", &Rigidbody2D::SetMass, &Rigidbody2D::GetMass, 0.0F, 0.0001F},
        {"mass 2e6", &Rigidbody2D::SetMass, &Rigidbody2D::GetMass, 2e6F, 1e6F},
        {"mass NaN", &Rigidbody2D::SetMass, &Rigidbody2D::GetMass, kNaN, 0.0001F},
        {"drag -1", &Rigidbody2D::SetDrag, &Rigidbody2D::GetDrag, -1.0F, 0.0F},
        {"drag NaN", &Rigidbody2D::SetDrag, &Rigidbody2D::GetDrag, kNaN, 0.0F},
        {"angular drag 3e6", &Rigidbody2D::SetAngularDrag, &Rigidbody2D::GetAngularDrag, 3e6F, 1e6F},
        {"gravity scale -5e6", &Rigidbody2D::SetGravityScale, &Rigidbody2D::GetGravityScale, -5e6F, -1e6F},
        {"gravity scale NaN", &Rigidbody2D::SetGravityScale, &Rigidbody2D::GetGravityScale, kNaN, -1e6F},
    };
    Rigidbody2D* body = MakeBody();
    for (const Case& c : cases)
    {
        (body->*c.set)(c.value);
        EXPECT_EQ((body->*c.get)(), c.stored) << c.what;
    }
    // All cases share one body, so it now holds the last value stored for each setting: drag 0,
    // angular drag 1e6, gravity scale -1e6 and mass 0.0001.
    EXPECT_EQ(body->GetBody()->GetLinearDamping(), 0.0F);
    EXPECT_EQ(body->GetBody()->GetAngularDamping(), 1e6F);
    EXPECT_EQ(body->GetBody()->GetGravityScale(), -1e6F);
    EXPECT_EQ(body->GetBody()->GetMass(), 0.0001F);
}

TEST_F(Rigidbody2DTest, TheBodysMassIsTheComponentsAndWithoutCollidersItsInertiaIsTenTimesIt)
{
    Rigidbody2D* body = MakeBody();
    body->SetMass(3.0F);
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 3.0F);
    // Without fixtures Box2D has no shape to take an inertia from, so ten times the mass stands
    // in: 3 gives 30.
    EXPECT_FLOAT_EQ(body->GetBody()->GetInertia(), 30.0F);

    // A 2 x 4 box has an area of 8, but the body keeps the component's mass.
    Add<BoxCollider2D>(*body->GetGameObject(), "BoxCollider2D")->SetSize(Vector2f(2.0F, 4.0F));
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 3.0F);
    // A box has the inertia m(w² + h²) / 12, here 3 * 20 / 12 = 5. Box2D's own figures at density
    // 1 are mass 8 and inertia 13.33; scaling by 3 / 8 gives the same 5.
    EXPECT_NEAR(body->GetBody()->GetInertia(), 3.0F * (4.0F + 16.0F) / 12.0F, 1e-4F);
}

TEST_F(Rigidbody2DTest, AngularVelocityIsInDegreesForScriptsAndRadiansInTheBody)
{
    Rigidbody2D* body = MakeBody();
    body->SetAngularVelocity(90.0F);
    // 90 degrees times pi / 180 is 1.5707963 radians.
    EXPECT_NEAR(body->GetBody()->GetAngularVelocity(), 1.5707963F, 1e-6F);
    EXPECT_NEAR(body->GetAngularVelocity(), 90.0F, 1e-4F);
}

TEST_F(Rigidbody2DTest, SwitchingToKinematicStopsTheBodyAndForcesThenDoNothing)
{
    Rigidbody2D* body = MakeBody();
    body->SetVelocity(Vector2f(3.0F, 4.0F));
    body->SetAngularVelocity(45.0F);
    body->SetIsKinematic(true);
    EXPECT_EQ(body->GetBody()->GetType(), b2_kinematicBody);
    EXPECT_EQ(body->GetVelocity(), Vector2f(0, 0));
    EXPECT_EQ(body->GetAngularVelocity(), 0.0F);
    // Put to sleep first, so that a push which still reached the body would show by waking it.
    body->SetSleeping(true);
    body->AddForce(Vector2f(10.0F, 0.0F));
    body->AddTorque(5.0F);
    body->AddForceAtPosition(Vector2f(10.0F, 0.0F), Vector2f(0.0F, 1.0F));
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_EQ(body->GetBody()->GetAngularVelocity(), 0.0F);
}

TEST_F(Rigidbody2DTest, ForcesWakeASleepingDynamicBody)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; it lets calls
        // with different arguments share one table.
        void (*push)(Rigidbody2D&);
    };
    const Case cases[] = {
        {"force", [](Rigidbody2D& b) { b.AddForce(Vector2f(1.0F, 0.0F)); }},
        {"torque", [](Rigidbody2D& b) { b.AddTorque(1.0F); }},
        {"force at position", [](Rigidbody2D& b) { b.AddForceAtPosition(Vector2f(1.0F, 0.0F), Vector2f(0.0F, 1.0F)); }},
    };
    Rigidbody2D* body = MakeBody();
    body->SetGravityScale(0.0F);
    for (const Case& c : cases)
    {
        body->SetSleeping(true);
        // The case before left the body awake. Without this check a body that failed to fall
        // asleep would pass the test below for the wrong reason.
        ASSERT_TRUE(body->IsSleeping());
        c.push(*body);
        EXPECT_TRUE(body->IsAwake()) << c.what;
    }
    // A force at a point above the centre turns the body.
    body->SetSleeping(true);
    body->AddForceAtPosition(Vector2f(10.0F, 0.0F), Vector2f(0.0F, 1.0F));
    Step();
    // The torque is r x F = 0 * 0 - 1 * 10 = -10, which turns the body clockwise, and that is
    // negative in Box2D.
    EXPECT_LT(body->GetBody()->GetAngularVelocity(), 0.0F);
}

TEST_F(Rigidbody2DTest, NonFiniteVelocitiesAndForcesNeverReachTheBody)
{
    Rigidbody2D* body = MakeBody();
    body->SetVelocity(Vector2f(1.0F, 2.0F));
    body->SetVelocity(Vector2f(kNaN, 0.0F));
    body->SetAngularVelocity(std::numeric_limits<float>::infinity());
    body->AddForce(Vector2f(0.0F, kNaN));
    body->AddTorque(kNaN);
    // Forces enter the velocity only when the world is stepped, so a stored NaN would not show
    // before this.
    Step();
    EXPECT_TRUE(std::isfinite(body->GetBody()->GetPosition().x));
    EXPECT_TRUE(std::isfinite(body->GetBody()->GetAngle()));
    // The refused calls leave the earlier velocity in place. Gravity changes only y, so x is still
    // the 1 set at the start.
    EXPECT_FLOAT_EQ(body->GetVelocity().x, 1.0F);
}

TEST_F(Rigidbody2DTest, APoseBeyondTheWorldsRangeLeavesTheBodyWhereItWas)
{
    Rigidbody2D* body = MakeBody("Thrown", Vector3f(1.0F, 2.0F, 0.0F));
    // Both positions are finite but out of range, one by x and the other by y, so each axis is
    // checked.
    for (const Vector3f& far : {Vector3f(1e30F, 0.0F, 0.0F), Vector3f(0.0F, -2e6F, 0.0F)})
    {
        // A new capture for each position, so that the count below means one message per refused
        // move.
        LogCapture log;
        body->GetGameObject()->GetTransform()->SetPosition(far);
        EXPECT_EQ(body->GetBody()->GetPosition(), b2Vec2(1.0F, 2.0F));
        EXPECT_TRUE(log.AnyMessageContains("a 2D body's position must lie within 1000000 units of the origin"));
        EXPECT_EQ(log.Texts().size(), 1U);
    }
    // A position just inside the limit is still taken, so the refusals have not cut the body off
    // from its transform.
    body->GetGameObject()->GetTransform()->SetPosition(Vector3f(9e5F, 0.0F, 0.0F));
    EXPECT_EQ(body->GetBody()->GetPosition(), b2Vec2(9e5F, 0.0F));
}

TEST_F(Rigidbody2DTest, WithoutABodyTheComponentAnswersFromItsFields)
{
    // The object is made inactive, and the component creates no Box2D body until it is activated.
    Vorta::GameObject* gameObject = MakeGameObject("Inactive", false);
    Rigidbody2D* body = Add<Rigidbody2D>(*gameObject, "Rigidbody2D");
    EXPECT_EQ(body->GetBody(), nullptr);
    EXPECT_TRUE(body->IsAwake());
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_EQ(body->GetVelocity(), Vector2f(0, 0));
    body->SetMass(4.0F);
    // There is no body to take this velocity; the call only has to go through without one.
    body->SetVelocity(Vector2f(1.0F, 1.0F));
    EXPECT_EQ(body->GetMass(), 4.0F);
    gameObject->Activate();
    ASSERT_NE(body->GetBody(), nullptr);
    // The mass set while there was no body is kept in the component and applied when activation
    // creates one.
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 4.0F);
    gameObject->Deactivate(kDeactivateNormal);
    // Deactivating removes the body again, so a pointer from GetBody must not be kept across a
    // change of activity.
    EXPECT_EQ(body->GetBody(), nullptr);
}

TEST_F(Rigidbody2DTest, SleepModesDecideHowANewBodyStartsAndWhetherItMaySleep)
{
    Vorta::GameObject* gameObject = MakeGameObject("Sleeper", false);
    Rigidbody2D* body = Add<Rigidbody2D>(*gameObject, "Rigidbody2D");
    // Set before activation, because this mode acts when the body is created.
    body->SetSleepMode(Rigidbody2D::kStartAsleep);
    gameObject->Activate();
    EXPECT_TRUE(body->IsSleeping());

    body->SetSleeping(false);
    body->SetSleepMode(Rigidbody2D::kStartAsleep);
    EXPECT_TRUE(body->IsAwake()) << "setting the mode later does not put an awake body to sleep";
    body->SetSleeping(true);
    body->SetSleepMode(Rigidbody2D::kNeverSleep);
    // This mode reaches a body that already exists: it wakes it and also turns off Box2D's
    // permission to sleep.
    EXPECT_TRUE(body->IsAwake());
    EXPECT_FALSE(body->GetBody()->IsSleepingAllowed());
}

TEST_F(Rigidbody2DTest, MovingTheTransformTeleportsAndWakesTheBody)
{
    Rigidbody2D* body = MakeBody();
    body->SetInterpolation(Rigidbody2D::kInterpolate);
    // The interpolation record exists only while a mode other than kNone is set.
    ASSERT_NE(body->GetInterpolationInfo(), nullptr);
    Step();
    // Seen at 0 after a step, so the 1 found below must come from moving the transform.
    EXPECT_EQ(body->GetInterpolationInfo()->skip, 0);
    body->SetSleeping(true);
    Transform* transform = body->GetGameObject()->GetTransform();
    transform->SetPosition(Vector3f(4.0F, 5.0F, 2.0F));
    transform->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5F));
    EXPECT_FLOAT_EQ(body->GetBody()->GetPosition().x, 4.0F);
    EXPECT_FLOAT_EQ(body->GetBody()->GetPosition().y, 5.0F);
    EXPECT_NEAR(body->GetBody()->GetAngle(), 0.5F, 1e-5F);
    EXPECT_TRUE(body->IsAwake());
    // Position and rotation were both changed, yet the value is 1 and not 2: it marks a teleport
    // and does not count moves.
    EXPECT_EQ(body->GetInterpolationInfo()->skip, 1);
    body->SetInterpolation(Rigidbody2D::kNone);
    EXPECT_EQ(body->GetInterpolationInfo(), nullptr);
}

TEST_F(Rigidbody2DTest, TheStepWritesOnlyXYAndTheZAngleBackKeepingDepthAndTheOtherAngles)
{
    Rigidbody2D* body = MakeBody("Tilted", Vector3f(1.0F, 2.0F, 7.0F));
    Transform* transform = body->GetGameObject()->GetTransform();
    // A 2-D body has no place for these tilts about x and y, so the step must take them from the
    // transform and replace only the z angle.
    transform->SetRotation(EulerToQuaternion(Vector3f(0.3F, 0.2F, 0.0F)));
    body->SetGravityScale(0.0F);
    body->SetVelocity(Vector2f(1.0F, 0.0F));
    body->SetAngularVelocity(90.0F);
    // Ten steps of 0.02 s at 90 degrees a second turn the body by about 18 degrees, enough for a
    // lost z angle to show.
    Step(10);
    const Vector3f position = transform->GetPosition();
    // Without a parent the body's floats are written as they are, so exact equality is expected.
    EXPECT_EQ(position.x, body->GetBody()->GetPosition().x);
    EXPECT_EQ(position.y, body->GetBody()->GetPosition().y);
    EXPECT_EQ(position.z, 7.0F);
    Vector3f angles;
    QuaternionToEuler(transform->GetRotation(), angles);
    EXPECT_NEAR(angles.x, 0.3F, 1e-4F);
    EXPECT_NEAR(angles.y, 0.2F, 1e-4F);
    EXPECT_NEAR(angles.z, body->GetBody()->GetAngle(), 1e-4F);
}

TEST_F(Rigidbody2DTest, UnderARotatedParentTheWriteBackUsesWorldAngles)
{
    Vorta::GameObject* parent = MakeGameObject("Parent");
    parent->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.0F));
    Rigidbody2D* body = MakeBody("Child", Vector3f(0, 0, 0));
    Transform* transform = body->GetGameObject()->GetTransform();
    transform->SetParent(parent->GetTransform());
    // With no rotation of its own the child's world angle is exactly the parent's.
    transform->SetLocalRotation(Quaternionf::identity());
    body->SetGravityScale(0.0F);
    // The body's world angle is the parent's 1 radian; a step must leave it there.
    ASSERT_NEAR(body->GetBody()->GetAngle(), 1.0F, 1e-5F);
    body->SetVelocity(Vector2f(0.5F, 0.0F));
    Step(5);
    // If the body's world angle were written as the local one, the parent's rotation would be
    // added again and this would read 2 radians.
    EXPECT_NEAR(ZAngleOfRotation(transform->GetRotation()), 1.0F, 1e-5F);
    EXPECT_NEAR(body->GetBody()->GetAngle(), 1.0F, 1e-5F);
    EXPECT_NEAR(transform->GetPosition().x, body->GetBody()->GetPosition().x, 1e-5F);
}

TEST_F(Rigidbody2DTest, TheWrittenRotationIsTheHalfAngleOfTheBodyHoweverFarItTurned)
{
    // Bodies turn without bound; the rotation written back is (0, 0, sin(a / 2), cos(a / 2)), its
    // sign following the half angle through every turn.
    Rigidbody2D* body = MakeBody();
    // A kinematic body without velocity is not turned by the step, so the angle set below is the
    // one written back.
    body->SetIsKinematic(true);
    Transform* transform = body->GetGameObject()->GetTransform();
    for (float angle : {0.0F, 0.5F, -0.5F, 2.0F, -2.0F, 3.1415925F, -3.1415925F, 3.2F, 4.0F, -4.0F, 6.2F, 7.0F,
                        -7.0F, 9.5F, 12.6F, -12.6F, 100.0F, -100.0F, 1000.3F})
    {
        body->GetBody()->SetTransform(b2Vec2(0.0F, 0.0F), angle);
        // Sleeping bodies are not written back, so the body must be awake for the step to reach
        // the transform.
        body->GetBody()->SetAwake(true);
        Step();
        const Quaternionf rotation = transform->GetRotation();
        // Worked out in double, so that rounding at large angles such as 1000.3 does not blur the
        // expected value.
        const double half = static_cast<double>(angle) * 0.5;
        EXPECT_EQ(rotation.x, 0.0F) << angle;
        EXPECT_EQ(rotation.y, 0.0F) << angle;
        // For 7 radians the half angle is 3.5, giving about (-0.351, -0.936). Wrapping the angle
        // to 0.717 first would give (0.351, 0.936), the same rotation with the opposite sign, and
        // would fail here.
        EXPECT_NEAR(rotation.z, std::sin(half), 2e-5) << angle;
        EXPECT_NEAR(rotation.w, std::cos(half), 2e-5) << angle;
    }
}

TEST_F(Rigidbody2DTest, ASleepingBodyIsNotWrittenBack)
{
    Rigidbody2D* body = MakeBody();
    body->SetSleeping(true);
    int changes = 0;
    Transform* transform = body->GetGameObject()->GetTransform();
    // Cleared after the object is set up, so that only a write by the steps below can set it
    // again.
    transform->SetHasChanged(false);
    Step(3);
    changes += transform->GetHasChanged() ? 1 : 0;
    EXPECT_EQ(changes, 0);
}

TEST_F(Rigidbody2DTest, ABodyAddedFromCodeTakesTheCollidersOffTheGroundBody)
{
    Vorta::GameObject* gameObject = MakeObject("Crate", Vector3f(2.0F, 0.0F, 0.0F), false);
    // The lid's collider sits on a child without a body, so it has to find the one on its parent.
    Vorta::GameObject* child = MakeGameObject("Lid");
    child->GetTransform()->SetParent(gameObject->GetTransform());
    auto* box = Add<BoxCollider2D>(*gameObject, "BoxCollider2D");
    auto* lid = Add<CircleCollider2D>(*child, "CircleCollider2D");
    ASSERT_TRUE(box->IsOnGround());
    ASSERT_TRUE(lid->IsOnGround());
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);

    Rigidbody2D* body = Add<Rigidbody2D>(*gameObject, "Rigidbody2D");
    EXPECT_FALSE(box->IsOnGround());
    EXPECT_FALSE(lid->IsOnGround());
    EXPECT_EQ(box->GetAttachedRigidbody(), body);
    EXPECT_EQ(lid->GetAttachedRigidbody(), body);
    // These two colliders are the only ones in the world, so once both have moved the ground body
    // holds no fixture.
    EXPECT_EQ(GetPhysics2DGroundBody()->GetFixtureList(), nullptr);

    // Box2D destroys a body's fixtures along with it, so the collider is left without shapes until
    // something makes it rebuild.
    DestroyObjectImmediateChecked(body, false);
    EXPECT_EQ(box->GetShapeCount(), 0) << "rebuilt on the next change";
    box->SetSize(Vector2f(2.0F, 2.0F));
    EXPECT_TRUE(box->IsOnGround());
}
// The time manager on a driven clock in its table slot, and frames through the real player loop.
class Rigidbody2DTimeTest : public Rigidbody2DTest
{
protected:
    void SetUp() override
    {
        Rigidbody2DTest::SetUp();
        // The time manager reads the member that Frame advances, so tests do not depend on the
        // real clock.
        time->SetRealTimeSource([this] { return now; });
        time->ResetTime();
        ManagerTable::SetManager(kTimeManagerSlot, time.get());
    }
    void TearDown() override
    {
        // The slot holds a plain pointer to a member of this fixture, so it is emptied before that
        // member is destroyed.
        ManagerTable::SetManager(kTimeManagerSlot, nullptr);
        DestroyPreloadManager();
        Rigidbody2DTest::TearDown();
    }
    void Frame(double seconds)
    {
        // The clock moves first, so the frame that follows sees the time that has passed.
        now += seconds;
        PlayerLoop();
    }

    double now = 10.0;
    // Declared after the clock value and so destroyed before it, as its time source reads that
    // value.
    ScopedManager<TimeManager> time;
};

TEST_F(Rigidbody2DTimeTest, BetweenFixedStepsTransformsAreInterpolatedOrExtrapolatedAndResetBeforeTheNextStep)
{
    for (int mode : {Rigidbody2D::kInterpolate, Rigidbody2D::kExtrapolate})
    {
        SCOPED_TRACE(mode == Rigidbody2D::kInterpolate ? "interpolate" : "extrapolate");
        Rigidbody2D* body = MakeBody("Moving", Vector3f(0.0F, 0.0F, 3.0F));
        body->SetGravityScale(0.0F);
        body->SetInterpolation(mode);
        body->SetVelocity(Vector2f(1.0F, 0.0F));
        Transform* transform = body->GetGameObject()->GetTransform();
        // Settle the clock into whole fixed steps, then one frame that ends part-way into a step.
        for (int i = 0; i < 4; ++i)
            Frame(0.02);
        const float before = body->GetBody()->GetPosition().x;
        // One and a half fixed steps, so at least one step runs and part of another is left over.
        Frame(0.03);
        const float after = body->GetBody()->GetPosition().x;
        ASSERT_GT(after, before) << "a fixed step ran in the frame";
        // At 1 unit a second each step moves the body 0.02.
        const float previous = after - 0.02F;
        const float elapsed = static_cast<float>(time->GetCurTime() - time->GetFixedTime());
        // The part of a step that has passed since the last one. With 0.01 s left over t is 0.5:
        // interpolation then shows the body 0.01 behind its simulated place, and extrapolation
        // 0.01 ahead of it.
        const float t = elapsed / time->GetFixedDeltaTime();
        ASSERT_GT(t, 0.0F);
        ASSERT_LT(t, 1.0F);
        const float shown = transform->GetPosition().x;
        if (mode == Rigidbody2D::kInterpolate)
        {
            EXPECT_NEAR(shown, previous + (after - previous) * t, 1e-5F);
            EXPECT_LT(shown, after);
        }
        else
            EXPECT_NEAR(shown, after + 1.0F * elapsed, 1e-5F);
        EXPECT_EQ(transform->GetPosition().z, 3.0F);
        EXPECT_FLOAT_EQ(body->GetBody()->GetPosition().x, after) << "showing moves no body";
        // What drew the shown pose (its world matrix) does not outlive the reset to the simulated one.
        Matrix4x4f shownMatrix;
        transform->GetLocalToWorldMatrix(shownMatrix);
        ASSERT_FLOAT_EQ(shownMatrix.Get(0, 3), shown);
        GetPhysics2DManager()->ResetInterpolatedTransforms();
        Matrix4x4f simulatedMatrix;
        transform->GetLocalToWorldMatrix(simulatedMatrix);
        EXPECT_FLOAT_EQ(transform->GetPosition().x, after);
        EXPECT_FLOAT_EQ(simulatedMatrix.Get(0, 3), after);

        // The next frame's steps start from the simulated pose, not the shown one.
        const float simulatedBefore = after;
        Frame(0.02);
        // Starting from the shown pose would put the result off by the distance between the two
        // poses, about 0.01 at half a step, far more than the tolerance.
        EXPECT_NEAR(body->GetBody()->GetPosition().x, simulatedBefore + 0.02F, 1e-4F);
        DestroyGameObjectHierarchy(*body->GetGameObject());
    }
}

TEST_F(Rigidbody2DTimeTest, RootMotionMovesKinematicBodiesAndDrivesDynamicOnesThroughVelocity)
{
    Frame(0.02);
    Frame(0.05);
    // Root motion is a distance per frame and this factor makes it a velocity: for a frame of 0.05
    // s it is 20, so a move of 0.1 becomes 2 units a second.
    const float inverseDelta = time->GetActiveTimeHolder().m_InvDeltaTime;
    ASSERT_GT(inverseDelta, 0.0F);
    constexpr float kQuarter = 1.5707964F;
    struct Case
    {
        const char* name;
        float weight;
        float transformAngle;
        Vector2f expectedVelocity;
    };
    const Vector3f delta(0.1F, 0.05F, 0.0F);
    const Case cases[] = {
        // Without gravity weight the animation gives the whole velocity.
        {"weight 0", 0.0F, 0.0F, Vector2f(0.1F * inverseDelta, 0.05F * inverseDelta)},
        // With full weight the body keeps its own vertical velocity.
        {"weight 1", 1.0F, 0.0F, Vector2f(0.1F * inverseDelta, 4.0F)},
        // Turned a quarter about z, "vertical" is the world's -x: the body keeps its x velocity
        // and the animation gives y.
        {"weight 1, turned", 1.0F, kQuarter, Vector2f(3.0F, 0.05F * inverseDelta)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rigidbody2D* body = MakeBody("Animated", Vector3f(1.0F, 2.0F, 0.0F));
        body->GetGameObject()->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), c.transformAngle));
        body->SetMass(5.0F);
        // Chosen to differ from the animation's velocity on both axes, so that each result shows
        // which source it came from.
        body->SetVelocity(Vector2f(3.0F, 4.0F));
        RootMotionRecord record;
        record.deltaPosition = delta;
        record.rotation = AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.25F);
        record.gravityWeight = c.weight;
        // The message carries a pointer to the local record, which is how the receiver can report
        // back through its handled flag.
        MessageData data = MessageData::Object(kMessageParameterAnimatorMove, &record);
        body->GetGameObject()->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
        EXPECT_TRUE(record.handled);
        EXPECT_NEAR(body->GetVelocity().x, c.expectedVelocity.x, 1e-3F);
        EXPECT_NEAR(body->GetVelocity().y, c.expectedVelocity.y, 1e-3F);
        // The record's rotation is a target and not an addition: the case that starts a quarter
        // turn round also ends at 0.25.
        EXPECT_NEAR(body->GetBody()->GetAngle(), 0.25F, 1e-5F);
        EXPECT_FLOAT_EQ(body->GetBody()->GetPosition().x, 1.0F) << "a dynamic body is not moved, only driven";
        if (c.weight == 0.0F)
        {
            // Gravity (0, -9.81) on a 5 kg body is cancelled for the animation's share.
            Step();
            // Left alone, gravity would change y by -9.81 * 0.02, about -0.196, in this one step.
            EXPECT_NEAR(body->GetVelocity().y, c.expectedVelocity.y, 1e-3F);
        }
        DestroyGameObjectHierarchy(*body->GetGameObject());
    }

    Rigidbody2D* body = MakeBody("Carried", Vector3f(1.0F, 2.0F, 0.0F));
    body->SetIsKinematic(true);
    RootMotionRecord record;
    // The body moves from (1, 2) to (1.5, 1.75) at once, without a step; the depth of 7 has no
    // counterpart in a 2-D body.
    record.deltaPosition = Vector3f(0.5F, -0.25F, 7.0F);
    record.rotation = AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5F);
    MessageData data = MessageData::Object(kMessageParameterAnimatorMove, &record);
    body->GetGameObject()->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(record.handled);
    EXPECT_FLOAT_EQ(body->GetBody()->GetPosition().x, 1.5F);
    EXPECT_FLOAT_EQ(body->GetBody()->GetPosition().y, 1.75F);
    EXPECT_NEAR(body->GetBody()->GetAngle(), 0.5F, 1e-5F);

    // A record another receiver already handled moves nothing.
    body->GetBody()->SetTransform(b2Vec2(0.0F, 0.0F), 0.0F);
    // The same record is sent again with its handled flag still set. Applying it twice would move
    // the body from the origin to (0.5, -0.25).
    body->GetGameObject()->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
    EXPECT_EQ(body->GetBody()->GetPosition(), b2Vec2(0.0F, 0.0F));
    EXPECT_EQ(body->GetBody()->GetAngle(), 0.0F);
}
} // namespace
