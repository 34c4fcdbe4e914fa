/*
 * Checks that the 2D joint components build the Box2D joint their properties describe, and that
 * they rebuild it, drop it or refuse to make it as properties, bodies and enabled states change.
 * Three tests measure real motion: a pendulum, a spring and a rope. The others cast GetJoint() to
 * the Box2D type that belongs to the component and read the values that arrived there. GetJoint()
 * is null whenever no joint could be built, so it is also how the tests see a refusal.
 */
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class Joint2DTest : public Physics2DTest
{
protected:
    // A dynamic body with a small circle at the position.
    Vorta::GameObject* MakeBall(const char* name, const Vector3f& position, float mass = 1.0F)
    {
        Vorta::GameObject* gameObject = MakeObject(name, position, true);
        Add<CircleCollider2D>(*gameObject, "CircleCollider2D")->SetRadius(0.1F);
        BodyOf(*gameObject)->SetMass(mass);
        return gameObject;
    }
    // The time between the first two downward crossings of y = level (a full period).
    static float MeasurePeriod(Rigidbody2D& body, float level, int maxSteps)
    {
        // Follows the body's x coordinate. A change of sign of x minus level counts as a crossing
        // in either direction, and neighbouring crossings are half a period apart, so the first
        // and the third span one full period.
        float previous = body.GetBody()->GetPosition().x;
        std::vector<float> crossings;
        for (int i = 1; i <= maxSteps && crossings.size() < 3; ++i)
        {
            GetPhysics2DManager()->FixedUpdate();
            const float x = body.GetBody()->GetPosition().x - level;
            // The starting value above is the plain x without level taken off, so the first step
            // only fills previous and records nothing.
            if ((previous < 0.0F) != (x < 0.0F) && i > 1)
                crossings.push_back(static_cast<float>(i) * kStep);
            previous = x;
        }
        // With fewer than three crossings the result is 0, which no expected period here comes
        // close to.
        return crossings.size() == 3 ? crossings[2] - crossings[0] : 0.0F;
    }
};

TEST_F(Joint2DTest, AHingePendulumSwingsWithItsPeriod)
{
    Vorta::GameObject* bob = MakeBall("Bob", Vector3f(0.3F, -2.0F, 0));
    auto* hinge = Add<HingeJoint2D>(*bob, "HingeJoint2D");
    // Pinned to the world at the origin: the bob hangs 2 units below it, slightly aside.
    hinge->SetAnchor(Vector2f(-0.3F, 2.0F));
    hinge->SetConnectedAnchor(Vector2f(0.0F, 0.0F));
    ASSERT_NE(hinge->GetJoint(), nullptr);
    // Angular drag would damp the swing and disturb the measured period.
    BodyOf(*bob)->SetAngularDrag(0.0F);
    const float length = std::sqrt(0.3F * 0.3F + 2.0F * 2.0F);
    // The small-swing formula: a length of about 2.02 gives roughly 2.85 seconds. The five percent
    // allowed cover the real swing angle and crossings that are timed in whole steps.
    const float expected = 2.0F * 3.14159265F * std::sqrt(length / 9.81F);
    EXPECT_NEAR(MeasurePeriod(*BodyOf(*bob), 0.0F, 1000), expected, 0.05F * expected);
}

TEST_F(Joint2DTest, ASpringOscillatesAtTheSquareRootOfStiffnessOverMass)
{
    // Without gravity the spring is the only force, and the weight moves along x alone. It starts
    // at 2.5 with a rest length of 2, so it swings around x = 2, the level given to MeasurePeriod.
    m_Settings->SetGravity(Vector2f(0, 0));
    Vorta::GameObject* weight = MakeBall("Weight", Vector3f(2.5F, 0, 0), 2.0F);
    auto* spring = Add<SpringJoint2D>(*weight, "SpringJoint2D");
    spring->SetFrequency(1.0F);
    spring->SetDistance(2.0F);
    spring->SetConnectedAnchor(Vector2f(0, 0));
    ASSERT_NE(spring->GetJoint(), nullptr);
    // The frequency was turned into a stiffness for the body's mass: omega = sqrt(k / m).
    auto* joint = static_cast<b2DistanceJoint*>(spring->GetJoint());
    // At 1 Hz omega is 2 pi, so a mass of 2 needs a stiffness of about 79 and a mass of 8 about
    // 316.
    EXPECT_NEAR(std::sqrt(joint->GetStiffness() / 2.0F), 2.0F * 3.14159265F, 1e-3F);
    EXPECT_NEAR(MeasurePeriod(*BodyOf(*weight), 2.0F, 500), 1.0F, 0.06F);
    // A new mass keeps the frequency: the stiffness follows.
    BodyOf(*weight)->SetMass(8.0F);
    EXPECT_NEAR(std::sqrt(joint->GetStiffness() / 8.0F), 2.0F * 3.14159265F, 1e-3F);
}

TEST_F(Joint2DTest, ARopeNeverLetsTheBodiesGoFurtherThanItsDistance)
{
    Vorta::GameObject* load = MakeBall("Load", Vector3f(0, -1.0F, 0));
    auto* rope = Add<DistanceJoint2D>(*load, "DistanceJoint2D");
    // The load starts 1 below the origin, so the rope is slack by 0.5. It falls until the rope is
    // taut and should hang at 1.5.
    rope->SetDistance(1.5F);
    Step(200);
    const b2Vec2 position = BodyOf(*load)->GetBody()->GetPosition();
    EXPECT_NEAR(position.Length(), 1.5F, 0.02F);
    // The distance is clamped to 0.005 at the low end and 1e6 at the high end, and Box2D must
    // receive the clamped value as well.
    rope->SetDistance(0.0F);
    EXPECT_EQ(rope->GetDistance(), 0.005F);
    rope->SetDistance(2e6F);
    EXPECT_EQ(rope->GetDistance(), 1e6F);
    EXPECT_EQ(static_cast<b2DistanceJoint*>(rope->GetJoint())->GetMaxLength(), 1e6F);
}

TEST_F(Joint2DTest, SliderAxesFollowTheAngleAndBodyAsRotation)
{
    struct Case
    {
        float angle;
        float bodyAngle;
        b2Vec2 axis;
    };
    // The axis is given in body A's frame, so the cart's own turn is taken off the angle. With d =
    // angle - bodyAngle the axis is (sin d, -cos d): 90 - 0 gives (1, 0), and 90 - 90 gives (0,
    // -1) again.
    const Case cases[] = {{0.0F, 0.0F, b2Vec2(0, -1)}, {90.0F, 0.0F, b2Vec2(1, 0)}, {90.0F, 90.0F, b2Vec2(0, -1)}};
    for (const Case& c : cases)
    {
        Vorta::GameObject* cart = MakeBall("Cart", Vector3f(0, 0, 0));
        // The cart is turned before the slider is added, so the joint is built from the turned
        // pose. The factor converts degrees to radians.
        cart->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), c.bodyAngle * 0.017453292F));
        auto* slider = Add<SliderJoint2D>(*cart, "SliderJoint2D");
        slider->SetAngle(c.angle);
        ASSERT_NE(slider->GetJoint(), nullptr);
        const b2Vec2 axis = static_cast<b2PrismaticJoint*>(slider->GetJoint())->GetLocalAxisA();
        EXPECT_NEAR(axis.x, c.axis.x, 1e-5F) << c.angle << " " << c.bodyAngle;
        EXPECT_NEAR(axis.y, c.axis.y, 1e-5F) << c.angle << " " << c.bodyAngle;
        DestroyGameObjectHierarchy(*cart);
    }
}

TEST_F(Joint2DTest, LimitsAndMotorsAreClampedAndReachBox2DSorted)
{
    Vorta::GameObject* wheel = MakeBall("Wheel", Vector3f(0, 0, 0));
    auto* hinge = Add<HingeJoint2D>(*wheel, "HingeJoint2D");
    JointAngleLimits2D limits;
    // Out of range and in the wrong order on purpose. The component clamps each value but keeps
    // the order it was given, while Box2D gets the smaller one as the lower limit.
    limits.m_LowerAngle = 400.0F;
    limits.m_UpperAngle = -400.0F;
    hinge->SetLimits(limits);
    EXPECT_EQ(hinge->GetLimits().m_LowerAngle, 359.9999F);
    EXPECT_EQ(hinge->GetLimits().m_UpperAngle, -359.9999F);
    EXPECT_TRUE(hinge->GetUseLimits());
    auto* revolute = static_cast<b2RevoluteJoint*>(hinge->GetJoint());
    EXPECT_LE(revolute->GetLowerLimit(), revolute->GetUpperLimit());
    EXPECT_NEAR(revolute->GetUpperLimit(), 359.9999F * 0.017453292F, 1e-5F);

    JointMotor2D motor;
    motor.m_MotorSpeed = 90.0F;
    motor.m_MaximumMotorForce = 2e6F;
    hinge->SetMotor(motor);
    EXPECT_EQ(hinge->GetMotor().m_MaximumMotorForce, 1e6F);
    // Hinge speeds are in degrees per second and Box2D wants radians, so 90 becomes pi / 2.
    EXPECT_NEAR(static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetMotorSpeed(), 1.5707963F, 1e-6F);

    Vorta::GameObject* cart = MakeBall("Cart", Vector3f(3, 0, 0));
    auto* slider = Add<SliderJoint2D>(*cart, "SliderJoint2D");
    JointTranslationLimits2D travel;
    travel.m_LowerTranslation = 2.0F;
    travel.m_UpperTranslation = -1.0F;
    slider->SetLimits(travel);
    auto* prismatic = static_cast<b2PrismaticJoint*>(slider->GetJoint());
    EXPECT_EQ(prismatic->GetLowerLimit(), -1.0F);
    EXPECT_EQ(prismatic->GetUpperLimit(), 2.0F);
    motor.m_MotorSpeed = 3.0F;
    slider->SetMotor(motor);
    EXPECT_EQ(prismatic->GetMotorSpeed(), 3.0F) << "a linear speed is not an angle";
    // A slider angle is clamped, not wrapped: 360 stops at 359.9999, and -10 becomes 0 rather than
    // 350.
    slider->SetAngle(360.0F);
    EXPECT_EQ(slider->GetAngle(), 359.9999F);
    slider->SetAngle(-10.0F);
    EXPECT_EQ(slider->GetAngle(), 0.0F);
}

TEST_F(Joint2DTest, AJointToItselfWarnsAndMakesNothing)
{
    Vorta::GameObject* lonely = MakeBall("Lonely", Vector3f(0, 0, 0));
    auto* hinge = Add<HingeJoint2D>(*lonely, "HingeJoint2D");
    LogCapture log;
    hinge->SetConnectedBody(BodyOf(*lonely));
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    EXPECT_EQ(log.Count("Cannot create 2D joint on 'Lonely' as it connects to itself."), 1);
    // Enabling the hinge again is a new attempt to build it, so the same warning is logged a
    // second time.
    hinge->SetEnabled(false);
    hinge->SetEnabled(true);
    EXPECT_EQ(log.Count("Cannot create 2D joint on 'Lonely' as it connects to itself."), 2);
}

TEST_F(Joint2DTest, AConnectedBodyOnAnInactiveObjectMakesNoJoint)
{
    Vorta::GameObject* hidden = MakeGameObject("Hidden", false);
    Rigidbody2D* hiddenBody = Add<Rigidbody2D>(*hidden, "Rigidbody2D");
    Vorta::GameObject* ball = MakeBall("Ball", Vector3f(0, 0, 0));
    auto* hinge = Add<HingeJoint2D>(*ball, "HingeJoint2D");
    // The connected object is inactive, so its body does not exist yet. The hinge must go without
    // a joint instead of creating that body itself.
    hinge->SetConnectedBody(hiddenBody);
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    EXPECT_EQ(hiddenBody->GetBody(), nullptr) << "no phantom body at the origin";
    hidden->Activate();
    // Changing a property makes the hinge try again, and this time the connected body is there.
    hinge->SetCollideConnected(true);
    EXPECT_NE(hinge->GetJoint(), nullptr);
}

TEST_F(Joint2DTest, ChangingAnAnchorRebuildsWithTheOldReferenceAngle)
{
    Vorta::GameObject* arm = MakeBall("Arm", Vector3f(0, 0, 0));
    auto* hinge = Add<HingeJoint2D>(*arm, "HingeJoint2D");
    const float built = static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle();
    // The arm turns between two builds. If the rebuild took the new pose as its zero, angles and
    // limits would shift by 0.7 each time an anchor changed, so the old reference angle is carried
    // over.
    arm->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.7F));
    hinge->SetAnchor(Vector2f(0.1F, 0.0F));
    EXPECT_EQ(static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle(), built);
    hinge->SetEnabled(false);
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    hinge->SetAnchor(Vector2f(0.2F, 0.0F));
    EXPECT_EQ(hinge->GetJoint(), nullptr) << "a disabled joint builds nothing";
    hinge->SetEnabled(true);
    // Disabling gives up the old reference angle. The joint built on enabling measures afresh: the
    // world's 0 minus the arm's 0.7 is -0.7.
    EXPECT_NEAR(static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle(), -0.7F, 1e-5F);
    hinge->Reset();
    EXPECT_EQ(hinge->GetJoint(), nullptr);
}

TEST_F(Joint2DTest, DestroyingABodyDestroysItsJointsFirst)
{
    Vorta::GameObject* a = MakeBall("A", Vector3f(0, 0, 0));
    Vorta::GameObject* b = MakeBall("B", Vector3f(1, 0, 0));
    auto* spring = Add<SpringJoint2D>(*a, "SpringJoint2D");
    spring->SetConnectedBody(BodyOf(*b));
    ASSERT_NE(spring->GetJoint(), nullptr);
    // Box2D's DestroyBody also frees the joints attached to the body, which would leave the spring
    // with a dangling pointer. The spring has to let go of its joint before the body goes,
    // although it sits on the other object.
    b->Deactivate(kDeactivateNormal);
    EXPECT_EQ(spring->GetJoint(), nullptr);
    EXPECT_EQ(GetPhysics2DWorld()->GetJointCount(), 0);
    Step();
}
} // namespace
