/*
 * Exercises rigid bodies end to end: each test builds game objects, drives them through a
 * Rigidbody and its colliders, steps the physics scene and compares the result with a value worked
 * out by hand. Most tests step the scene directly; those on the driven clock run player frames,
 * because interpolation and root motion depend on how frame time and fixed time relate. State is
 * read from two places, the body (the simulated pose) and the Transform (the pose shown), and much
 * of what is checked is when one follows the other. Table-driven tests destroy their objects at
 * the end of each case, since the next case builds its own at the same place.
 */
#include "Runtime/Core/RootMotionRecord.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Tests/Runtime/Loading/DrivenTimeManager.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class RigidbodyTest : public PhysicsTest
{
protected:
    // A free unit box of the mass given, gravity off, at the origin.
    Rigidbody* MakeFreeBox(float mass, BodyKind kind = kDynamic)
    {
        // A freshly reset Rigidbody has gravity on, and nothing in this helper turns it off, so
        // the gravity-free start comes from MakeObject. Tests that want the body to fall call
        // SetUseGravity(true) themselves.
        Vorta::GameObject* box = MakeObject("Box", Vector3f(0, 0, 0), kind);
        Add<BoxCollider>(*box, "BoxCollider");
        Rigidbody* body = BodyOf(*box);
        body->SetMass(mass);
        return body;
    }
};

TEST_F(RigidbodyTest, ANewBodyHasTheResetDefaults)
{
    Vorta::GameObject* gameObject = MakeGameObject("Body");
    Rigidbody* body = Add<Rigidbody>(*gameObject, "Rigidbody");
    // The actor must exist although the object has no collider: a Rigidbody alone is enough to
    // create one.
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_FLOAT_EQ(body->GetMass(), 1.0F);
    EXPECT_FLOAT_EQ(body->GetDrag(), 0.0F);
    EXPECT_FLOAT_EQ(body->GetAngularDrag(), 0.05F);
    EXPECT_TRUE(body->GetUseGravity());
    EXPECT_FALSE(body->GetIsKinematic());
    EXPECT_EQ(body->GetConstraints(), 0);
    EXPECT_EQ(body->GetCollisionDetectionMode(), 0);
    EXPECT_EQ(body->GetInterpolation(), 0);
}

TEST_F(RigidbodyTest, AFallingBodyFollowsTheSemiImplicitEulerSteps)
{
    Vorta::GameObject* box = MakeObject("Box", Vector3f(0, 10, 0), kDynamic);
    Add<SphereCollider>(*box, "SphereCollider");
    Rigidbody* body = BodyOf(*box);
    // Needed because the body from MakeObject starts with gravity off; without this line y would
    // stay at 10.
    body->SetUseGravity(true);
    constexpr float g = 9.81F;
    for (int n = 1; n <= 30; ++n)
    {
        Step();
        // v_n = -g dt n, y_n = y_0 - g dt^2 n (n + 1) / 2; written back to the Transform.
        EXPECT_NEAR(body->GetVelocity().y, -g * kStep * n, 1e-4F) << n;
        // The velocity is updated first and the new one moves the body. With a step of 0.02 s, the
        // first step gives v = -0.1962 and y = 10 - 0.003924, the second v = -0.3924 and y = 10 -
        // 0.011772. An integrator that moved with the old velocity would still be at 10 after the
        // first step.
        EXPECT_NEAR(box->GetTransform()->GetPosition().y, 10.0F - g * kStep * kStep * n * (n + 1) / 2.0F, 1e-4F)
            << n;
    }
}

TEST_F(RigidbodyTest, TheFourForceModesChangeVelocityByTheirFormulas)
{
    // Only force and impulse divide by the mass, and only force and acceleration multiply by the
    // step. The four results are therefore 0.1, 5, 10 and 0.2, all different, so two modes that
    // were swapped could not pass.
    struct Case
    {
        int mode;
        float expectedVelocity; // of a body of mass 2 pushed with 10 for one step of 0.02 s
    } cases[] = {
        {PhysicsKit::kForce, 10.0F / 2.0F * 0.02F},
        {PhysicsKit::kImpulse, 10.0F / 2.0F},
        {PhysicsKit::kVelocityChange, 10.0F},
        {PhysicsKit::kAcceleration, 10.0F * 0.02F},
    };
    for (const Case& c : cases)
    {
        // A new body for each mode, as velocities left over from an earlier push would add up.
        Rigidbody* body = MakeFreeBox(2.0F);
        body->AddForce(Vector3f(10, 0, 0), c.mode);
        Step();
        EXPECT_NEAR(body->GetVelocity().x, c.expectedVelocity, 1e-4F) << c.mode;
        // A box left behind would overlap the next one at the origin, and the contact would
        // disturb its velocity.
        DestroyGameObjectHierarchy(*body->GetGameObject());
    }
}

TEST_F(RigidbodyTest, ForcesOnAKinematicBodyAreIgnored)
{
    Rigidbody* body = MakeFreeBox(1.0F, kKinematic);
    body->AddForce(Vector3f(10, 0, 0), PhysicsKit::kVelocityChange);
    body->AddTorque(Vector3f(0, 10, 0), PhysicsKit::kVelocityChange);
    // The blast centre is well within its radius of 5 from the box, so a zero result comes from
    // the body being kinematic and not from the distance.
    body->AddExplosionForce(100.0F, Vector3f(1, 0, 0), 5.0F, 0.0F, PhysicsKit::kImpulse);
    Step();
    // Compared exactly: an ignored push leaves true zeros, not small remainders.
    EXPECT_EQ(body->GetVelocity(), Vector3f(0, 0, 0));
    EXPECT_EQ(body->GetAngularVelocity(), Vector3f(0, 0, 0));
    EXPECT_EQ(body->GetGameObject()->GetTransform()->GetPosition(), Vector3f(0, 0, 0));
}

TEST_F(RigidbodyTest, AnExplosionFallsOffWithTheDistanceToTheBodysBounds)
{
    // The factor is 1 - distance / radius, with the distance taken from the blast to the nearest
    // point of the bounds and not to the centre. From x = 3 the ball of radius 0.5 is 2.5 away, so
    // 10 * (1 - 2.5 / 5) = 5; from x = 8 it is 7.5 away, beyond the radius. The expected
    // velocities equal the impulse only for a body of mass 1.
    struct Case
    {
        Vector3f position;
        float radius;
        float upwards;
        Vector3f expectedVelocity;
    } cases[] = {
        // Closest point (0.5, 0, 0) at 2.5 of a radius 5: half the impulse, away from the blast.
        {Vector3f(3, 0, 0), 5.0F, 0.0F, Vector3f(-5, 0, 0)},
        // Radius 0: the whole impulse whatever the distance.
        {Vector3f(3, 0, 0), 0.0F, 0.0F, Vector3f(-10, 0, 0)},
        // Out of reach.
        {Vector3f(8, 0, 0), 5.0F, 0.0F, Vector3f(0, 0, 0)},
        // At the body's centre the direction is straight up.
        {Vector3f(0, 0, 0), 5.0F, 0.0F, Vector3f(0, 10, 0)},
    };
    for (const Case& c : cases)
    {
        Vorta::GameObject* ball = MakeObject("Ball", Vector3f(0, 0, 0), kDynamic);
        Add<SphereCollider>(*ball, "SphereCollider");
        Rigidbody* body = BodyOf(*ball);
        body->AddExplosionForce(10.0F, c.position, c.radius, c.upwards, PhysicsKit::kImpulse);
        // Read without a Step in between: an impulse has to show in the velocity as soon as it is
        // applied.
        EXPECT_NEAR(body->GetVelocity().x, c.expectedVelocity.x, 1e-4F) << c.position.x << " r " << c.radius;
        EXPECT_NEAR(body->GetVelocity().y, c.expectedVelocity.y, 1e-4F) << c.position.x << " r " << c.radius;
        DestroyGameObjectHierarchy(*ball);
    }
}

TEST_F(RigidbodyTest, ConstraintsKeepTheFreezeBitsAndFreezeRotationAddsOrRemovesTheRotationBits)
{
    Rigidbody* body = MakeFreeBox(1.0F);
    body->SetConstraints(0xFF);
    // Bits outside the mask 0x7E are dropped on the way in, here 0x01 and 0x80, so the getter
    // returns less than was set.
    EXPECT_EQ(body->GetConstraints(), 0x7E);
    body->SetConstraints(0x02);
    body->SetFreezeRotation(true);
    // Freezing rotation adds 0x70 to the 0x02 already there. Unfreezing takes away just those
    // three bits, which is why 0x02 is left afterwards.
    EXPECT_EQ(body->GetConstraints(), 0x72);
    EXPECT_TRUE(body->GetFreezeRotation());
    body->SetFreezeRotation(false);
    EXPECT_EQ(body->GetConstraints(), 0x02);
    EXPECT_FALSE(body->GetFreezeRotation());

    // Removing a freeze bit wakes a sleeping body.
    body->Sleep();
    // Going from 0x02 to 0x06 only adds a bit, so the body sleeps on; going back drops 0x04 and
    // has to wake it, as the body may now be free to move along that axis.
    body->SetConstraints(0x06);
    EXPECT_TRUE(body->IsSleeping());
    body->SetConstraints(0x02);
    EXPECT_FALSE(body->IsSleeping());
}

TEST_F(RigidbodyTest, SleepingBodiesStayPutUntilWokenAndAFrozenAxisDoesNotMove)
{
    Rigidbody* body = MakeFreeBox(1.0F);
    // Gravity gives the body a reason to move, so staying exactly at the origin for five steps
    // shows that sleep holds it.
    body->SetUseGravity(true);
    body->Sleep();
    Step(5);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_EQ(body->GetGameObject()->GetTransform()->GetPosition(), Vector3f(0, 0, 0));
    body->WakeUp();
    // Gravity is still on while y is frozen. Five free steps would take y to about -0.059, far
    // outside the tolerance below, while x travels 5 * 0.02 * 1 = 0.1.
    body->SetConstraints(PhysicsKit::kBodyFrozenPositionY);
    body->SetVelocity(Vector3f(1, 0, 0));
    Step(5);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_NEAR(body->GetGameObject()->GetTransform()->GetPosition().x, 0.1F, 1e-4F);
    EXPECT_NEAR(body->GetGameObject()->GetTransform()->GetPosition().y, 0.0F, 1e-6F);
}

TEST_F(RigidbodyTest, ADeactivatedBodyKeepsItsVelocityAndMovesOnWhenActiveAgain)
{
    Rigidbody* body = MakeFreeBox(1.0F);
    body->SetVelocity(Vector3f(2, 0, 0));
    Step();
    Vorta::GameObject* gameObject = body->GetGameObject();
    gameObject->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(body->IsInMainScene());
    // The count covers the whole scene, so this holds only while the box is the sole actor in the
    // test.
    EXPECT_EQ(GetDynamicsScene()->GetActorCount(), 0);
    Step(3);
    gameObject->Activate();
    ASSERT_TRUE(body->IsInMainScene());
    // Deactivation takes the body out of the scene, so the velocity has to be carried across by
    // the component and given to the actor made on activation.
    EXPECT_NEAR(body->GetVelocity().x, 2.0F, 1e-5F);
    // The box came back onto the new actor.
    ASSERT_NE(gameObject->GetComponent<BoxCollider>()->GetShape(), nullptr);
    EXPECT_EQ(gameObject->GetComponent<BoxCollider>()->GetRigidbody(), body);
    Step();
    // Two steps count, one before the deactivation and one after: 2 * 2 * 0.02 = 0.08. Had the
    // three steps in between moved the body, x would be 0.2.
    EXPECT_NEAR(gameObject->GetTransform()->GetPosition().x, 2.0F * 2.0F * kStep, 1e-4F);
}

TEST_F(RigidbodyTest, ABodyWhoseOnlyColliderIsATriggerHasItsOwnMassAndUnitInertia)
{
    Vorta::GameObject* gameObject = MakeObject("Trigger", Vector3f(0, 0, 0), kDynamic);
    BoxCollider* box = Add<BoxCollider>(*gameObject, "BoxCollider");
    box->SetSize(Vector3f(4, 4, 4));
    Rigidbody* body = BodyOf(*gameObject);
    body->SetMass(3.0F);
    // Makes sure the unit tensor below is a change. By the solid box formula m (b² + c²) / 12, a
    // box of side 4 and mass 3 has 3 * 32 / 12 = 8 on each axis.
    EXPECT_NE(body->GetInertiaTensor(), Vector3f(1, 1, 1));
    // Switching a live collider to a trigger must recompute the mass properties at once, with no
    // step. A trigger adds no volume, so the tensor falls back to (1, 1, 1) and the centre of mass
    // to the origin, while the mass set explicitly stays.
    box->SetIsTrigger(true);
    EXPECT_FLOAT_EQ(body->GetMass(), 3.0F);
    EXPECT_EQ(body->GetInertiaTensor(), Vector3f(1, 1, 1));
    EXPECT_EQ(body->GetCenterOfMass(), Vector3f(0, 0, 0));
}

TEST_F(RigidbodyTest, AnInertiaTensorWithoutVolumeIsRefused)
{
    Rigidbody* body = MakeFreeBox(1.0F);
    const Vector3f before = body->GetInertiaTensor();
    ObjectLog log;
    // One zero component is enough to refuse the whole tensor; the valid 1s are not taken over
    // either.
    body->SetInertiaTensor(Vector3f(1, 0, 1));
    // The text is matched as written, so the message and this line have to change together.
    EXPECT_TRUE(log.Contains("Inertia tensor must be larger then zero in all coordinates."));
    EXPECT_EQ(body->GetInertiaTensor(), before);
}

TEST_F(RigidbodyTest, AScriptMovingAnAwakeBodyTeleportsIt)
{
    Rigidbody* body = MakeFreeBox(1.0F);
    body->SetVelocity(Vector3f(1, 0, 0));
    body->GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 5, 0));
    // The write to the Transform reaches the body before any step. If it did not, the step below
    // would write the old y of 0 back over the new 5.
    EXPECT_EQ(body->GetPosition(), Vector3f(0, 5, 0));
    Step();
    EXPECT_NEAR(body->GetGameObject()->GetTransform()->GetPosition().y, 5.0F, 1e-5F);
}

TEST_F(RigidbodyTest, AKinematicBodyMovedByItsTransformIsNotWrittenBack)
{
    Rigidbody* body = MakeFreeBox(1.0F, kKinematic);
    Transform* transform = body->GetGameObject()->GetTransform();
    transform->SetPosition(Vector3f(1, 0, 0));
    EXPECT_TRUE(body->GetKinematicMoved());
    Step();
    // Exact on purpose: a pose written back from the simulation could carry rounding, whereas an
    // untouched Transform keeps the very value it was given.
    EXPECT_EQ(transform->GetPosition(), Vector3f(1, 0, 0));
    EXPECT_NEAR(body->GetPosition().x, 1.0F, 1e-5F);
}
TEST_F(RigidbodyTest, AKinematicBodyGivenAWholePoseByItsTransformIsPlacedThereUnlessThePoseIsNotFinite)
{
    const float nan = std::nanf("");
    const Quaternionf turned = AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964F);
    struct Case
    {
        const char* name;
        // In the refused case only x is not a number, yet y is expected to stay 0 and not become
        // 2: a pose is taken whole or not at all.
        Vector3f position;
        // Where the body is after the write and after the step; a refused pose leaves it at the
        // origin, reported by the placing and by the move.
        Vector3f expected;
        int messages;
    };
    const Case cases[] = {
        {"finite", Vector3f(1, 2, 0), Vector3f(1, 2, 0), 0},
        {"not finite", Vector3f(nan, 2, 0), Vector3f(0, 0, 0), 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rigidbody* body = MakeFreeBox(1.0F, kKinematic);
        Transform* transform = body->GetGameObject()->GetTransform();
        ObjectLog log;
        transform->SetPositionAndRotation(c.position, turned);
        EXPECT_EQ(log.Count("Physics kit: an actor's pose must be finite."), c.messages);
        // Holds for the refused pose too: the flag records that the Transform moved, not that the
        // body followed.
        EXPECT_TRUE(body->GetKinematicMoved());
        // The first pass checks the pose straight after the write, the second after one step. The
        // Step that ends the second pass comes before the rotation check.
        for (int step = 0; step < 2; ++step)
        {
            EXPECT_NEAR(body->GetPosition().x, c.expected.x, 1e-5F);
            EXPECT_NEAR(body->GetPosition().y, c.expected.y, 1e-5F);
            Step();
        }
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1;
        // hence the absolute value, here and in the other rotation checks.
        if (c.messages == 0)
            EXPECT_NEAR(std::abs(Dot(body->GetRotation(), turned)), 1.0F, 1e-5F);
        DestroyGameObjectHierarchy(*body->GetGameObject());
    }
}

TEST_F(RigidbodyTest, AConstantForcePushesItsBodyEachFixedStepAndNeedsOne)
{
    Rigidbody* body = MakeFreeBox(2.0F);
    auto* force = Add<ConstantForce>(*body->GetGameObject(), "ConstantForce");
    force->SetForce(Vector3f(10, 0, 0));
    for (int n = 1; n <= 3; ++n)
    {
        // Called by hand before each Step, as the force lasts for one step and has to be applied
        // anew. The velocity then grows by 10 / 2 * 0.02 = 0.1 a step, to 0.1, 0.2 and 0.3; a
        // force that was kept between steps would grow faster.
        force->FixedUpdate();
        Step();
        EXPECT_NEAR(body->GetVelocity().x, 10.0F / 2.0F * kStep * n, 1e-4F) << n;
    }

    // Without a body (an all-zero force included) every step says so.
    Vorta::GameObject* alone = MakeGameObject("Alone");
    // Attached to an object that holds no Rigidbody, and its force is left as Reset set it, so the
    // message has to come before any shortcut for a zero force.
    auto* lonely = CreateObjectFromCode<ConstantForce>();
    lonely->Reset();
    alone->AttachComponent(*lonely);
    ObjectLog log;
    lonely->FixedUpdate();
    EXPECT_TRUE(log.Contains("ConstantForce requires a Rigidbody component, but non is present."));
}
TEST_F(RigidbodyTest, AFastBodyWithContinuousCollisionDetectionStopsAtAThinWall)
{
    // Bodies at 1000 units a second cross 20 units a fixed step; the wall 0.1 thick stands 10
    // units ahead. Discrete detection lets them through; continuous stops them in front of the
    // wall, for every primitive's skeleton, and a dynamic wall needs mode 2.
    struct Case
    {
        const char* collider;
        int mode;
        bool dynamicWall;
        bool stops;
    };
    const Case cases[] = {
        {"BoxCollider", 0, false, false},    {"BoxCollider", 1, false, true},
        {"SphereCollider", 0, false, false}, {"SphereCollider", 1, false, true},
        {"CapsuleCollider", 1, false, true}, {"SphereCollider", 1, true, false},
        {"SphereCollider", 2, true, true},
    };
    for (const Case& c : cases)
    {
        Vorta::GameObject* wall = MakeObject("Wall", Vector3f(10, 0, 0), c.dynamicWall ? kDynamic : kStatic);
        Add<BoxCollider>(*wall, "BoxCollider")->SetSize(Vector3f(0.1F, 10, 10));
        // A heavy wall hardly gives way when the bullet hits it, which keeps the stopping distance
        // checked below meaningful.
        if (c.dynamicWall)
            BodyOf(*wall)->SetMass(1000.0F);
        Vorta::GameObject* bullet = MakeObject("Bullet", Vector3f(0, 0, 0), kDynamic);
        // At a fifth of its size the bullet is small against the step of 20 units: it is at 0
        // before the first step and at 20 after it, and touches the wall at neither end, so
        // discrete detection finds no contact.
        bullet->GetTransform()->SetLocalScale(Vector3f(0.2F, 0.2F, 0.2F));
        // The collider class is picked by its name, so one table covers all three primitives.
        Add<Collider>(*bullet, c.collider);
        Rigidbody* body = BodyOf(*bullet);
        body->SetCollisionDetectionMode(c.mode);
        body->SetVelocity(Vector3f(1000, 0, 0));
        Step(5);
        const float x = bullet->GetTransform()->GetPosition().x;
        // Read after the steps, since a dynamic wall may have been pushed; 0.05 is half its
        // thickness.
        const float wallFront = wall->GetTransform()->GetPosition().x - 0.05F;
        if (c.stops)
        {
            EXPECT_LT(x, wallFront) << c.collider << " mode " << c.mode;
            // The lower bound tells a bullet stopped at the wall from one that bounced back or
            // never got there.
            EXPECT_GT(x, wallFront - 0.5F) << c.collider << " mode " << c.mode;
        }
        else
        {
            EXPECT_GT(x, 20.0F) << c.collider << " mode " << c.mode;
        }
        DestroyGameObjectHierarchy(*bullet);
        DestroyGameObjectHierarchy(*wall);
    }
}

TEST_F(RigidbodyTest, ContinuousDetectionFollowsModeChangesAndNewSizesOfALiveBody)
{
    Vorta::GameObject* wall = MakeObject("Wall", Vector3f(10, 0, 0), kStatic);
    Add<BoxCollider>(*wall, "BoxCollider")->SetSize(Vector3f(0.1F, 10, 10));
    Vorta::GameObject* bullet = MakeObject("Bullet", Vector3f(0, 0, 0), kDynamic);
    auto* sphere = Add<SphereCollider>(*bullet, "SphereCollider");
    sphere->SetRadius(0.05F);
    Rigidbody* body = BodyOf(*bullet);
    // In mode 0 a shape carries no skeleton. The mode changes below must add and remove it on the
    // shape already in the scene, without a step.
    EXPECT_EQ(sphere->GetShape()->GetCCDSkeleton(), nullptr);
    body->SetCollisionDetectionMode(1);
    ASSERT_NE(sphere->GetShape()->GetCCDSkeleton(), nullptr);
    EXPECT_EQ(sphere->GetShape()->GetFlags() & PhysicsKit::kShapeDynamicDynamicCCD, 0U);
    // A new size gives a new skeleton: the sphere of radius 1 stops a unit earlier.
    sphere->SetRadius(1.0F);
    body->SetVelocity(Vector3f(1000, 0, 0));
    Step(5);
    const float x = bullet->GetTransform()->GetPosition().x;
    // The wall's front is at 9.95, so a sphere of radius 1 comes to rest near 8.95. With a
    // skeleton still made for radius 0.05 it would get to about 9.9 and fail this bound.
    EXPECT_LT(x, 9.7F);
    EXPECT_GT(x, 8.0F);
    body->SetCollisionDetectionMode(2);
    EXPECT_NE(sphere->GetShape()->GetFlags() & PhysicsKit::kShapeDynamicDynamicCCD, 0U);
    body->SetCollisionDetectionMode(0);
    EXPECT_EQ(sphere->GetShape()->GetCCDSkeleton(), nullptr);
    DestroyGameObjectHierarchy(*bullet);
    DestroyGameObjectHierarchy(*wall);
}

// Frames through the real player loop, with the time manager on a driven clock.
class RigidbodyTimeTest : public RigidbodyTest
{
protected:
    void Frame(double seconds) { time.Frame(seconds); }

    // As a fixture member it is built before SetUp and destroyed after TearDown, so the driven
    // clock covers both.
    DrivenTimeManager time;
};

TEST_F(RigidbodyTimeTest, BetweenFixedStepsTransformsAreInterpolatedOrExtrapolatedAndATeleportedBodyWaitsForTheNextStep)
{
    constexpr float kSpeed = 2.0F;
    for (int mode : {Rigidbody::kInterpolate, Rigidbody::kExtrapolate})
    {
        SCOPED_TRACE(mode == Rigidbody::kInterpolate ? "interpolate" : "extrapolate");
        Rigidbody* body = MakeFreeBox(1.0F);
        // An offset along z, where the body has no velocity, shows that interpolating leaves the
        // other axes alone.
        body->GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, 3));
        body->SetInterpolation(mode);
        body->SetVelocity(Vector3f(kSpeed, 0, 0));
        // A quarter turn a second about y.
        body->SetAngularVelocity(Vector3f(0, 1.5707964F, 0));
        Transform* transform = body->GetGameObject()->GetTransform();
        // Settle the clock into whole fixed steps, then one frame that ends part-way into a step.
        for (int i = 0; i < 4; ++i)
            Frame(0.02);
        const Vector3f before = body->GetPosition();
        Frame(0.03);
        const Vector3f after = body->GetPosition();
        ASSERT_GT(after.x, before.x) << "a fixed step ran in the frame";
        // The remainder is read from the clock and not assumed. Its share of a step must lie
        // strictly between 0 and 1, because at either end a shown pose would coincide with a
        // simulated one and prove nothing.
        const float elapsed = static_cast<float>(time->GetCurTime() - time->GetFixedTime());
        const float t = elapsed / time->GetFixedDeltaTime();
        ASSERT_GT(t, 0.0F);
        ASSERT_LT(t, 1.0F);
        const Vector3f shown = transform->GetPosition();
        if (mode == Rigidbody::kInterpolate)
        {
            // Between the pose before the frame's last step and the simulated one.
            const float previous = after.x - kSpeed * time->GetFixedDeltaTime();
            // Interpolation shows the past: with the simulated x at 0.20 and half a step elapsed,
            // the step before was at 0.16 and the Transform is at 0.18. Extrapolation in the same
            // situation shows 0.20 + 2 * 0.01 = 0.22.
            EXPECT_NEAR(shown.x, previous + (after.x - previous) * t, 1e-4F);
            EXPECT_LT(shown.x, after.x);
        }
        else
        {
            EXPECT_NEAR(shown.x, after.x + kSpeed * elapsed, 1e-4F);
            // Turned on by the angular velocity over the time since the step.
            const Quaternionf ahead = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964F * elapsed) * body->GetRotation();
            EXPECT_NEAR(std::fabs(Dot(transform->GetRotation(), ahead)), 1.0F, 1e-5F);
        }
        EXPECT_NEAR(shown.z, 3.0F, 1e-5F);
        EXPECT_EQ(body->GetPosition(), after) << "showing moves no body";
        // What drew the shown pose (its world matrix) does not outlive the reset to the simulated one.
        Matrix4x4f shownMatrix;
        // Asked for before the reset so that a world matrix for the shown pose has been computed.
        // Only then can the second request reveal one that was kept too long.
        transform->GetLocalToWorldMatrix(shownMatrix);
        ASSERT_NEAR(shownMatrix.Get(0, 3), shown.x, 1e-5F);
        GetPhysicsManagerPtr()->ResetInterpolations();
        Matrix4x4f simulatedMatrix;
        transform->GetLocalToWorldMatrix(simulatedMatrix);
        EXPECT_NEAR(transform->GetPosition().x, after.x, 1e-5F);
        EXPECT_NEAR(simulatedMatrix.Get(0, 3), after.x, 1e-5F);

        // The next frame's steps start from the simulated pose, not the shown one.
        Frame(0.02);
        // One step adds 0.04 to the simulated x. Starting from the shown pose instead would be off
        // by the distance between the two.
        EXPECT_NEAR(body->GetPosition().x, after.x + kSpeed * 0.02F, 1e-4F);

        // A body a script teleports is left alone until the next step: nothing is shown between
        // its old pose and the new one.
        const Vector3f shownBeforeTeleport = transform->GetPosition();
        // Moves the body and not the Transform, so the two differ until a step brings them
        // together.
        body->SetPosition(Vector3f(50, 0, 3));
        Frame(0.005);
        ASSERT_EQ(body->GetPosition(), Vector3f(50, 0, 3)) << "no step in so short a frame";
        EXPECT_EQ(transform->GetPosition(), shownBeforeTeleport);
        Frame(0.02);
        // Both poses used for showing have to be at or beyond the teleport target. Blending from
        // the pose before the teleport would give an x somewhere between the old place and 50.
        EXPECT_GE(transform->GetPosition().x, 50.0F);
        EXPECT_LT(transform->GetPosition().x, 50.0F + kSpeed * 0.06F);
        DestroyGameObjectHierarchy(*body->GetGameObject());
    }
}

TEST_F(RigidbodyTimeTest, RootMotionMovesKinematicBodiesAndDrivesDynamicOnesThroughVelocity)
{
    Frame(0.02);
    Frame(0.05);
    // Root motion comes as a distance per frame; multiplying by the inverse frame time turns it
    // into a velocity. An inverse of 0 would make every expected velocity 0, hence the check that
    // follows.
    const float inverseDelta = time->GetActiveTimeHolder().m_InvDeltaTime;
    ASSERT_GT(inverseDelta, 0.0F);
    const Vector3f delta(0.1F, 0.05F, -0.2F);
    struct Case
    {
        const char* name;
        float weight;
        Vector3f expected;
    } cases[] = {
        // Without gravity weight the animation gives the whole velocity.
        {"weight 0", 0.0F, delta * inverseDelta},
        // With full weight the body keeps its own vertical velocity.
        {"weight 1", 1.0F, Vector3f(delta.x * inverseDelta, 4.0F, delta.z * inverseDelta)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rigidbody* body = MakeFreeBox(5.0F);
        body->SetUseGravity(true);
        // The x of 3 must be replaced in both cases; the y of 4 survives only with full gravity
        // weight, where falling is left to the physics.
        body->SetVelocity(Vector3f(3, 4, 0));
        RootMotionRecord record;
        record.deltaPosition = delta;
        record.rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.25F);
        record.gravityWeight = c.weight;
        // The message carries the record's address, so the receiver reads the motion from it and
        // reports back through its handled flag.
        MessageData data = MessageData::Object(kMessageParameterAnimatorMove, &record);
        body->GetGameObject()->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
        EXPECT_TRUE(record.handled);
        EXPECT_NEAR(Magnitude(body->GetVelocity() - c.expected), 0.0F, 1e-3F);
        EXPECT_EQ(body->GetPosition(), Vector3f(0, 0, 0)) << "a dynamic body is driven, not moved";
        if (c.weight == 0.0F)
        {
            // Gravity is cancelled for the animation's share over the next step.
            m_Manager->FixedUpdate();
            // Uncancelled gravity would take 9.81 * 0.02 = 0.196 off the vertical velocity in one
            // step, far more than the tolerance.
            EXPECT_NEAR(body->GetVelocity().y, c.expected.y, 1e-3F);
        }
        DestroyGameObjectHierarchy(*body->GetGameObject());
    }

    Rigidbody* carried = MakeFreeBox(1.0F, kKinematic);
    RootMotionRecord record;
    record.deltaPosition = Vector3f(0.5F, -0.25F, 7.0F);
    record.rotation = AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5F);
    MessageData data = MessageData::Object(kMessageParameterAnimatorMove, &record);
    carried->GetGameObject()->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(record.handled);
    // A kinematic body takes the motion as a change of pose, at once and without a step.
    EXPECT_EQ(carried->GetPosition(), Vector3f(0.5F, -0.25F, 7.0F));
    EXPECT_NEAR(std::fabs(Dot(carried->GetRotation(), record.rotation)), 1.0F, 1e-6F);
    // A record another receiver handled moves nothing.
    carried->GetGameObject()->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
    // The same record is sent twice and its handled flag is still set from the first time. Were
    // the flag ignored, the body would now be at (1, -0.5, 14).
    EXPECT_EQ(carried->GetPosition(), Vector3f(0.5F, -0.25F, 7.0F));
}

} // namespace
