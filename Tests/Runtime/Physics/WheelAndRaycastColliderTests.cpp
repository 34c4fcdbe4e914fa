/*
 * Exercises ray and wheel colliders in a stepped simulation, reading either the live shape right
 * after a property is set or the body's motion after many steps. A static ground box is made for
 * each test, and resting heights are measured from its top. The car helper hangs its wheels on
 * child objects, so they act on the parent's body. The car test runs settling, driving and braking
 * in order, each phase starting from the state the one before it left.
 */
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class WheelAndRaycastTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // A centre at -0.5 and a height of 1 put the top face at y = 0, so expected contact and
        // rest heights need no offset.
        m_Ground = MakeObject("Ground", Vector3f(0, -0.5F, 0), kStatic);
        Add<BoxCollider>(*m_Ground, "BoxCollider")->SetSize(Vector3f(200, 1, 200));
    }
    // A 100 kg box body 1 x 0.5 x 2 with gravity, a 10 kg wheel at each corner on child objects.
    Vorta::GameObject* MakeCar(const Vector3f& position, std::vector<WheelCollider*>& outWheels)
    {
        Vorta::GameObject* car = MakeObject("Car", position, kDynamic);
        Add<BoxCollider>(*car, "BoxCollider")->SetSize(Vector3f(1, 0.5F, 2));
        BodyOf(*car)->SetMass(100.0F);
        BodyOf(*car)->SetUseGravity(true);
        for (const Vector3f& corner : {Vector3f(-0.6F, 0, 0.8F), Vector3f(0.6F, 0, 0.8F), Vector3f(-0.6F, 0, -0.8F),
                                       Vector3f(0.6F, 0, -0.8F)})
        {
            Vorta::GameObject* hub = MakeGameObject("Hub");
            // The hub has no body of its own, so it is parented before the wheel is added. A wheel
            // added where no body is found logs an error and gets no shape.
            hub->GetTransform()->SetParent(car->GetTransform());
            hub->GetTransform()->SetLocalPosition(corner);
            auto* wheel = Add<WheelCollider>(*hub, "WheelCollider");
            wheel->SetRadius(0.3F);
            wheel->SetSuspensionDistance(0.4F);
            wheel->SetSuspensionSpring({20000.0F, 2000.0F, 0.0F});
            wheel->SetMass(10.0F);
            outWheels.push_back(wheel);
        }
        return car;
    }

    Vorta::GameObject* m_Ground = nullptr;
};

TEST_F(WheelAndRaycastTest, ARaycastColliderIsAThinProbeDownItsTransformThatHoldsItsBodyUp)
{
    Vorta::GameObject* probe = MakeObject("Probe", Vector3f(0, 5, 0), kStatic);
    auto* ray = Add<RaycastCollider>(*probe, "RaycastCollider");
    ray->SetLength(2.0F);
    ASSERT_NE(ray->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(ray->GetShape()->GetRadius(), 0.00001F);
    EXPECT_FLOAT_EQ(ray->GetShape()->GetHeight(), 2.0F);
    ray->SetEnabled(false);
    ray->SetIsTrigger(true);
    ray->SetEnabled(true);
    EXPECT_FLOAT_EQ(ray->GetShape()->GetRadius(), 0.05F) << "a trigger probe is thicker";
    ray->SetEnabled(false);
    ray->SetIsTrigger(false);
    ray->SetEnabled(true);
    // Only the y scale differs from 1, and it stretches the length: 2 * 3 = 6.
    probe->GetTransform()->SetLocalScale(Vector3f(1, 3, 1));
    EXPECT_FLOAT_EQ(ray->GetShape()->GetHeight(), 6.0F);
    DestroyGameObjectHierarchy(*probe);

    // A falling body standing on its probe comes to rest with the probe's end on the ground.
    Vorta::GameObject* walker = MakeObject("Walker", Vector3f(0, 4, 0), kDynamic);
    Add<RaycastCollider>(*walker, "RaycastCollider")->SetLength(2.0F);
    BodyOf(*walker)->SetUseGravity(true);
    // A probe this thin gives no footing against tipping, so rotation is frozen to keep it
    // pointing down.
    BodyOf(*walker)->SetFreezeRotation(true);
    // The probe's end starts at 4 - 2 = 2, so the body falls 2 units and rests with its origin one
    // probe length above the ground.
    Step(200);
    EXPECT_NEAR(walker->GetTransform()->GetPosition().y, 2.0F, 0.05F);
}

TEST_F(WheelAndRaycastTest, AWheelNeedsABodyAndTakesItsValuesInTheKitsUnits)
{
    Vorta::GameObject* loose = MakeObject("Loose", Vector3f(0, 5, 0), kStatic);
    // The log has to be open before the wheel is added, because the message comes during the add.
    ObjectLog log;
    auto* orphan = Add<WheelCollider>(*loose, "WheelCollider");
    EXPECT_TRUE(log.Contains("WheelCollider requires an attached Rigidbody to function."));
    EXPECT_EQ(orphan->GetShape(), nullptr);
    // With no shape to ask, the queries still have to answer with neutral values.
    EXPECT_EQ(orphan->GetRpm(), 0.0F);
    EXPECT_FALSE(orphan->IsGrounded());

    Vorta::GameObject* axle = MakeObject("Axle", Vector3f(0, 5, 0), kDynamic);
    axle->GetTransform()->SetLocalScale(Vector3f(3, 0.5F, 3));
    auto* wheel = Add<WheelCollider>(*axle, "WheelCollider");
    ASSERT_NE(wheel->GetShape(), nullptr);
    // 2 times the y scale of 0.5 gives 1, where the x or z scale of 3 would give 6.
    wheel->SetRadius(2.0F);
    EXPECT_FLOAT_EQ(wheel->GetShape()->GetRadius(), 1.0F) << "only the y scale counts";
    EXPECT_FALSE(wheel->GetIsTrigger());
    // The component speaks degrees and the shape radians, so 90 is stored as pi / 2 and converted
    // back on reading.
    wheel->SetSteerAngle(90.0F);
    EXPECT_NEAR(wheel->GetShape()->GetWheel().steerAngle, 1.5707964F, 1e-6F);
    EXPECT_NEAR(wheel->GetSteerAngle(), 90.0F, 1e-4F);
    // Zero is raised to 0.00001, which keeps the inverse finite: 1 / 0.00001 = 100000.
    wheel->SetMass(0.0F);
    EXPECT_FLOAT_EQ(wheel->GetMass(), 0.00001F);
    EXPECT_NEAR(wheel->GetShape()->GetWheel().inverseWheelMass, 100000.0F, 1.0F);
    wheel->SetBrakeTorque(12.0F);
    wheel->SetMotorTorque(-3.0F);
    EXPECT_EQ(wheel->GetBrakeTorque(), 12.0F);
    EXPECT_EQ(wheel->GetMotorTorque(), -3.0F);
    // A curve equal to the stored one still reaches the kit and wakes the body.
    BodyOf(*axle)->Sleep();
    // Asserted first, since the wake check below would prove nothing on a body that never slept.
    ASSERT_TRUE(BodyOf(*axle)->IsSleeping());
    wheel->SetForwardFriction(wheel->GetForwardFriction());
    EXPECT_FALSE(BodyOf(*axle)->IsSleeping());
    EXPECT_EQ(wheel->GetShape()->GetWheel().longitudinal.extremumValue, 20000.0F);
    ObjectLog materialLog;
    wheel->SetMaterial(PPtr<Object>());
    EXPECT_TRUE(materialLog.Contains("Setting the Material property is not supported for Colliders of type WheelCollider."));
}

TEST_F(WheelAndRaycastTest, ACarSettlesOnItsSuspensionDrivesWithTorqueAndStopsWithTheBrake)
{
    std::vector<WheelCollider*> wheels;
    // Radius plus travel reach 0.7 below the hubs, so the wheels start 0.5 clear of the ground and
    // must drop before they settle.
    Vorta::GameObject* car = MakeCar(Vector3f(0, 1.2F, 0), wheels);
    Step(200);
    // Read before any torque moves the car. The height expected below is 0.7 - 981 / 80000, about
    // 0.688.
    const Vector3f rest = car->GetTransform()->GetPosition();
    for (WheelCollider* wheel : wheels)
    {
        ASSERT_TRUE(wheel->IsGrounded());
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, m_Ground->FindComponentDerived(Collider::kClassID));
        EXPECT_NEAR(hit.point.y, 0.0F, 1e-3F);
        EXPECT_NEAR(hit.normal.y, 1.0F, 1e-4F);
        // The four wheels carry the car's weight.
        EXPECT_NEAR(hit.force, 100.0F * 9.81F / 4.0F, 100.0F);
    }
    // Four springs carry the weight: the hubs sit the radius and the travel up, less m g / (4 k).
    EXPECT_NEAR(rest.y, 0.3F + 0.4F - 100.0F * 9.81F / (4.0F * 20000.0F), 2e-3F);

    for (WheelCollider* wheel : wheels)
        wheel->SetMotorTorque(60.0F);
    Step(100);
    const float speed = Magnitude(BodyOf(*car)->GetVelocity());
    EXPECT_GT(speed, 1.0F);
    EXPECT_GT(std::fabs(wheels[0]->GetRpm()), 10.0F);
    for (WheelCollider* wheel : wheels)
    {
        // The drive is cleared along with braking, so the brake does not work against the motor.
        wheel->SetMotorTorque(0.0F);
        wheel->SetBrakeTorque(1000.0F);
    }
    Step(200);
    EXPECT_LT(Magnitude(BodyOf(*car)->GetVelocity()), 0.05F);
}
} // namespace
