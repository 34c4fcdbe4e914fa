#include "Tests/Platform/PhysicsKit/PhysicsKitTestScene.h"

#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <limits>

namespace
{
using namespace PhysicsKit;

class PhysicsKitWheelTest : public PhysicsKitTestScene
{
protected:
    static constexpr float kMass = 100.0F;
    static constexpr float kSpring = 20000.0F;
    static constexpr float kRadius = 0.3F;
    static constexpr float kTravel = 0.2F;

    static ShapeDesc Wheel(const Vector3f& at, float wheelMass = 10.0F)
    {
        ShapeDesc shape;
        shape.type = kShapeWheel;
        shape.radius = kRadius;
        shape.localPose.position = at;
        shape.wheel.suspensionTravel = kTravel;
        shape.wheel.suspensionSpring = kSpring;
        shape.wheel.suspensionDamper = 1500.0F;
        shape.wheel.inverseWheelMass = 1.0F / wheelMass;
        // The engine's reset curves: (1, 20000, 2, 10000, 1).
        for (TireFunction* tire : {&shape.wheel.longitudinal, &shape.wheel.lateral})
            *tire = TireFunction{1.0F, 20000.0F, 2.0F, 10000.0F, 1.0F};
        return shape;
    }

    // A box of 2 x 0.4 x 3 with a wheel under each corner, their rays starting at the box's middle
    // plane; the box is let down so that the wheels just reach the ground.
    Actor* MakeCar(float mass = kMass, float wheelMass = 10.0F)
    {
        m_Ground = MakeGround();
        std::vector<ShapeDesc> shapes = {Box(Vector3f(1.0F, 0.2F, 1.5F))};
        for (float x : {-0.9F, 0.9F})
            for (float z : {-1.2F, 1.2F})
                shapes.push_back(Wheel(Vector3f(x, 0, z), wheelMass));
        Actor* car = MakeBody(shapes, Vector3f(0, kTravel + kRadius, 0), mass);
        return car;
    }

    std::vector<Shape*> WheelsOf(Actor& car)
    {
        std::vector<Shape*> wheels;
        for (int i = 0; i < car.GetShapeCount(); ++i)
            if (car.GetShape(i)->GetType() == kShapeWheel)
                wheels.push_back(car.GetShape(i));
        return wheels;
    }

    Actor* m_Ground = nullptr;
};

TEST_F(PhysicsKitWheelTest, AWheeledBodySettlesOnItsSuspensionSpringsAndReportsItsGroundContact)
{
    Actor* car = MakeCar();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(WheelsOf(*car).size(), 4U);
    Step(200);
    // Four springs carry the weight: compression m g / (4 k).
    float compression = kMass * 9.81F / (4.0F * kSpring);
    EXPECT_NEAR(car->GetGlobalPose().position.y, kTravel + kRadius - compression, 2e-3F);
    for (Shape* wheel : WheelsOf(*car))
    {
        WheelContact contact;
        ASSERT_EQ(wheel->GetWheelContact(contact), m_Ground->GetShape(0));
        EXPECT_NEAR(contact.point.y, 0.0F, 1e-4F);
        EXPECT_NEAR(contact.normal.y, 1.0F, 1e-4F);
        EXPECT_NEAR(contact.contactForce, kMass * 9.81F / 4.0F, 5.0F);
        EXPECT_NEAR(contact.longitudinalDirection.z, 1.0F, 1e-4F);
        EXPECT_NEAR(std::fabs(contact.lateralDirection.x), 1.0F, 1e-4F);
        EXPECT_TRUE(std::isfinite(contact.longitudinalSlip) && std::isfinite(contact.lateralSlip));
    }
}

TEST_F(PhysicsKitWheelTest, MotorTorqueDrivesTheCarAsARollingWheelWouldAndBrakeTorqueStopsIt)
{
    // A wheel of mass w (inertia w r^2 / 2) rolling under a torque T pushes its car of mass M with
    // T / r less what spins the wheel up: four such wheels speed the car up at
    // 4 T / (r (M + 2 w)). A light wheel under a strong torque gains, within one step, a spin
    // many times the car's speed: the tyre must take it back in the same step.
    struct Case
    {
        const char* name;
        float carMass;
        float wheelMass;
        float torque;
    };
    const Case cases[] = {
        {"10 kg wheels", kMass, 10.0F, 60.0F},
        {"1 kg wheels", kMass, 1.0F, 20.0F},
        {"1 kg wheels under a strong torque", 1000.0F, 1.0F, 200.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Actor* car = MakeCar(c.carMass, c.wheelMass);
        Step(100);
        std::vector<Shape*> wheels = WheelsOf(*car);
        for (Shape* wheel : wheels)
        {
            WheelDesc desc = wheel->GetWheel();
            desc.motorTorque = c.torque;
            ASSERT_TRUE(wheel->SetWheel(desc));
        }
        const float acceleration = 4.0F * c.torque / (kRadius * (c.carMass + 2.0F * c.wheelMass));
        for (int steps = 25; steps <= 100; steps += 25)
        {
            Step(25);
            const float speed = car->GetLinearVelocity().z;
            EXPECT_NEAR(speed, acceleration * steps * kStep, 0.05F * acceleration * steps * kStep) << steps;
            for (Shape* wheel : wheels)
            {
                WheelContact contact;
                ASSERT_NE(wheel->GetWheelContact(contact), nullptr) << steps;
                // Rolling, a little faster than the car under the drive: the slip that gives the
                // tyre its force (some 0.1 of the curve's 20000 at a slip of 1, a few hundred).
                EXPECT_GT(contact.longitudinalSlip, 0.0F) << steps;
                EXPECT_LT(contact.longitudinalSlip, 0.15F) << steps;
                EXPECT_NEAR(wheel->GetAxleSpeed() * kRadius, speed, 0.15F * speed) << steps;
            }
        }

        for (Shape* wheel : wheels)
        {
            WheelDesc desc = wheel->GetWheel();
            desc.motorTorque = 0.0F;
            desc.brakeTorque = 2000.0F;
            wheel->SetWheel(desc);
        }
        Step(150);
        EXPECT_NEAR(car->GetLinearVelocity().z, 0.0F, 0.05F);
        EXPECT_EQ(wheels[0]->GetAxleSpeed(), 0.0F);
        EXPECT_GT(car->GetGlobalPose().rotation.w, 0.99F) << "the car stays on its wheels";
        m_Scene->ReleaseActor(*car);
        m_Scene->ReleaseActor(*m_Ground);
    }
}

TEST_F(PhysicsKitWheelTest, InvalidWheelDescriptionsAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        void (*spoil)(ShapeDesc&);
    };
    const Case cases[] = {
        {"zero radius", [](ShapeDesc& s) { s.radius = 0.0F; }},
        {"radius not finite", [](ShapeDesc& s) { s.radius = std::numeric_limits<float>::infinity(); }},
        {"negative spring", [](ShapeDesc& s) { s.wheel.suspensionSpring = -1.0F; }},
        {"negative damper", [](ShapeDesc& s) { s.wheel.suspensionDamper = -1.0F; }},
        {"negative brake", [](ShapeDesc& s) { s.wheel.brakeTorque = -5.0F; }},
        {"extremum slip 0", [](ShapeDesc& s) { s.wheel.longitudinal.extremumSlip = 0.0F; }},
        {"asymptote before extremum", [](ShapeDesc& s) { s.wheel.lateral.asymptoteSlip = 0.5F; }},
        {"slip equal", [](ShapeDesc& s) { s.wheel.lateral.asymptoteSlip = s.wheel.lateral.extremumSlip; }},
    };
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    Actor* body = MakeBody({Box(Vector3f(1, 1, 1))}, Vector3f(0, 5, 0));
    Shape* good = body->CreateShape(Wheel(Vector3f(0, 0, 0)));
    ASSERT_NE(good, nullptr);
    for (const Case& c : cases)
    {
        ShapeDesc shape = Wheel(Vector3f(0, 0, 0));
        c.spoil(shape);
        LogCapture log;
        EXPECT_EQ(body->CreateShape(shape), nullptr) << c.name;
        EXPECT_FALSE(good->SetWheel(shape.wheel) && shape.radius == kRadius) << c.name;
        EXPECT_FALSE(log.Messages().empty()) << c.name;
    }
    WheelDesc bad = good->GetWheel();
    bad.motorTorque = nan;
    LogCapture log;
    EXPECT_FALSE(good->SetWheel(bad));
    EXPECT_EQ(good->GetWheel().motorTorque, 0.0F);
    EXPECT_EQ(MakeStatic(Wheel(Vector3f(0, 0, 0)), Vector3f(0, 0, 0)), nullptr) << "a wheel needs a body";
}
} // namespace
