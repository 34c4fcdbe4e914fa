#include "Runtime/Physics/Joint.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Vorta::FixedJoint;
using Vorta::HingeJoint;
using Vorta::Joint;
using Vorta::SpringJoint;

constexpr float kPi = 3.14159265F;
constexpr float kRadiansPerDegree = kPi / 180.0F;
constexpr float kLargestFloat = std::numeric_limits<float>::max();

class JointTest : public PhysicsTest
{
protected:
    // A dynamic body with a unit sphere collider, gravity on.
    Vorta::GameObject* MakeWeight(const char* name, const Vector3f& position)
    {
        Vorta::GameObject* weight = MakeObject(name, position, kDynamic);
        Add<SphereCollider>(*weight, "SphereCollider");
        BodyOf(*weight)->SetUseGravity(true);
        return weight;
    }
    static PhysicsKit::JointDesc KitDescOf(const Joint& joint)
    {
        PhysicsKit::JointDesc desc;
        EXPECT_NE(joint.GetKitJoint(), nullptr);
        if (joint.GetKitJoint() != nullptr)
            joint.GetKitJoint()->SaveToDesc(desc);
        return desc;
    }
    static int CountMessages(const ObjectLog& log, const std::string& piece)
    {
        int count = 0;
        for (const ObjectLog::Entry& entry : log.Entries())
            count += entry.text.find(piece) != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(JointTest, AJointAddsItsRigidbodyAndAnchorsAtTheTopOfTheMeshBounds)
{
    // Bounds centre (0, 0.5, 0), extents (1, 0.5, 1).
    Mesh* mesh = MakeTestMesh({Vector3f(-1, 0, -1), Vector3f(1, 1, 1)}, {});
    Vorta::GameObject* gameObject = MakeObject("Door", Vector3f(0, 0, 0), kStatic);
    Add<MeshFilter>(*gameObject, "MeshFilter")->SetMesh(mesh);
    auto* hinge = Add<HingeJoint>(*gameObject, "HingeJoint");
    ASSERT_NE(BodyOf(*gameObject), nullptr) << "the joint's required body";
    EXPECT_EQ(hinge->GetAnchor(), Vector3f(0, 1, 0));
    EXPECT_EQ(hinge->GetAxis(), Vector3f(1, 0, 0));
    EXPECT_TRUE(hinge->GetAutoConfigureConnectedAnchor());

    Vorta::GameObject* bare = MakeObject("Bare", Vector3f(0, 0, 0), kStatic);
    EXPECT_EQ(Add<FixedJoint>(*bare, "FixedJoint")->GetAnchor(), Vector3f(0, 0, 0));
}

TEST_F(JointTest, ConnectedAnchorsAndLocalFramesFollowTheTransforms)
{
    Vorta::GameObject* door = MakeWeight("Door", Vector3f(2, 3, 0));
    door->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPi * 0.5F));
    auto* hinge = Add<HingeJoint>(*door, "HingeJoint");
    hinge->SetAnchor(Vector3f(0, 1, 0));
    hinge->SetAxis(Vector3f(0, 0, 2));
    // Without a connected body the connected anchor is the anchor's world position, the other
    // side's frame is the world.
    hinge->SetConnectedBody(PPtr<Rigidbody>());
    Vorta::GameObject* frame = MakeObject("Frame", Vector3f(0, 0, 0), kKinematic);
    Add<BoxCollider>(*frame, "BoxCollider");
    hinge->SetConnectedBody(PPtr<Rigidbody>(BodyOf(*frame)));
    hinge->SetConnectedBody(PPtr<Rigidbody>());
    EXPECT_EQ(hinge->GetConnectedAnchor(), Vector3f(2, 4, 0));
    PhysicsKit::JointDesc desc = KitDescOf(*hinge);
    EXPECT_EQ(desc.actors[0], BodyOf(*door)->GetActor());
    EXPECT_EQ(desc.actors[1], nullptr);
    EXPECT_NEAR(Magnitude(desc.localAnchor[0] - Vector3f(0, 1, 0)), 0.0F, 1e-5F);
    EXPECT_NEAR(Magnitude(desc.localAnchor[1] - Vector3f(2, 4, 0)), 0.0F, 1e-5F);
    // The axis normalised in the body's frame; turned a quarter about y in the world.
    EXPECT_NEAR(Magnitude(desc.localAxis[0] - Vector3f(0, 0, 1)), 0.0F, 1e-5F);
    EXPECT_NEAR(Magnitude(desc.localAxis[1] - Vector3f(1, 0, 0)), 0.0F, 1e-5F);
    EXPECT_NEAR(Dot(desc.localAxis[0], desc.localNormal[0]), 0.0F, 1e-5F);

    // With a connected body its anchor is the same world point in the body's frame.
    frame->GetTransform()->SetPosition(Vector3f(1, 0, 0));
    hinge->SetConnectedBody(PPtr<Rigidbody>(BodyOf(*frame)));
    EXPECT_NEAR(Magnitude(hinge->GetConnectedAnchor() - Vector3f(1, 4, 0)), 0.0F, 1e-5F);
    desc = KitDescOf(*hinge);
    EXPECT_EQ(desc.actors[1], BodyOf(*frame)->GetActor());
    EXPECT_NEAR(Magnitude(desc.localAnchor[1] - Vector3f(1, 4, 0)), 0.0F, 1e-5F);

    // Set by hand, the connected anchor is kept and used as given.
    hinge->SetAutoConfigureConnectedAnchor(false);
    hinge->SetConnectedAnchor(Vector3f(0, 5, 0));
    EXPECT_EQ(hinge->GetConnectedAnchor(), Vector3f(0, 5, 0));
    EXPECT_NEAR(Magnitude(KitDescOf(*hinge).localAnchor[1] - Vector3f(0, 5, 0)), 0.0F, 1e-5F);
}

TEST_F(JointTest, AJointConnectedToItsOwnBodyIsClearedAtTheConsistencyCheck)
{
    Vorta::GameObject* weight = MakeWeight("Weight", Vector3f(0, 0, 0));
    auto* joint = Add<FixedJoint>(*weight, "FixedJoint");
    joint->SetConnectedBody(PPtr<Rigidbody>(BodyOf(*weight)));
    EXPECT_EQ(joint->GetKitJoint(), nullptr) << "the kit refuses one actor on both sides";
    joint->CheckConsistency();
    EXPECT_EQ(joint->GetConnectedBody(), nullptr);
}

TEST_F(JointTest, HingeLimitsAreClampedConvertedAndOrdered)
{
    Vorta::GameObject* weight = MakeWeight("Weight", Vector3f(0, 0, 0));
    auto* hinge = Add<HingeJoint>(*weight, "HingeJoint");
    EXPECT_EQ(hinge->GetAngle(), 0.0F);
    struct Case
    {
        float min, max;
        int messages;
        float low, lowBounce, high, highBounce;
    } cases[] = {
        {-20, 40, 0, -20, 0.1F, 40, 0.2F},
        {400, 90, 1, 90, 0.2F, 360, 0.1F},
        {-400, 500, 2, -360, 0.1F, 360, 0.2F},
        // Low above high: the halves change places, each with its own bounce.
        {30, -30, 0, -30, 0.2F, 30, 0.1F},
    };
    for (const Case& c : cases)
    {
        JointLimits limits;
        limits.min = c.min;
        limits.minBounce = 0.1F;
        limits.max = c.max;
        limits.maxBounce = 0.2F;
        ObjectLog log;
        hinge->SetLimits(limits);
        EXPECT_EQ(CountMessages(log, "Joint limits for hinge joint out of bounds. Limits need to be between -360 and "
                                     "360 degrees."),
                  c.messages)
            << c.min;
        const PhysicsKit::JointDesc desc = KitDescOf(*hinge);
        EXPECT_NEAR(desc.limitLow.value, c.low * kRadiansPerDegree, 1e-5F) << c.min;
        EXPECT_FLOAT_EQ(desc.limitLow.restitution, c.lowBounce) << c.min;
        EXPECT_NEAR(desc.limitHigh.value, c.high * kRadiansPerDegree, 1e-5F) << c.min;
        EXPECT_FLOAT_EQ(desc.limitHigh.restitution, c.highBounce) << c.min;
        // The component keeps what it was given.
        EXPECT_EQ(hinge->GetLimits().min, c.min);
    }
}

TEST_F(JointTest, SettingsReachTheKitJointInItsUnits)
{
    Vorta::GameObject* weight = MakeWeight("Weight", Vector3f(0, 0, 0));
    auto* hinge = Add<HingeJoint>(*weight, "HingeJoint");
    PhysicsKit::JointDesc desc = KitDescOf(*hinge);
    EXPECT_EQ(desc.type, PhysicsKit::kJointRevolute);
    EXPECT_EQ(desc.maxForce, kLargestFloat);
    EXPECT_EQ(desc.maxTorque, kLargestFloat);
    EXPECT_EQ(desc.revoluteFlags, 0u);

    hinge->SetMotor({90, 5, 1});
    hinge->SetSpring({3, 0.5F, 45});
    hinge->SetUseMotor(true);
    hinge->SetUseSpring(true);
    hinge->SetBreakForce(100);
    desc = KitDescOf(*hinge);
    EXPECT_NEAR(desc.motor.velocityTarget, kPi * 0.5F, 1e-5F);
    EXPECT_EQ(desc.motor.maxForce, 5.0F);
    EXPECT_TRUE(desc.motor.freeSpin);
    EXPECT_NEAR(desc.spring.targetValue, kPi * 0.25F, 1e-5F);
    EXPECT_EQ(desc.spring.spring, 3.0F);
    EXPECT_EQ(desc.revoluteFlags, PhysicsKit::kRevoluteMotorEnabled | PhysicsKit::kRevoluteSpringEnabled);
    EXPECT_EQ(desc.maxForce, 100.0F);
    EXPECT_EQ(desc.maxTorque, kLargestFloat);
    hinge->SetUseMotor(false);
    EXPECT_EQ(KitDescOf(*hinge).revoluteFlags, PhysicsKit::kRevoluteSpringEnabled);

    Vorta::GameObject* other = MakeWeight("Other", Vector3f(5, 0, 0));
    auto* spring = Add<SpringJoint>(*other, "SpringJoint");
    EXPECT_EQ(spring->GetMaxDistance(), 0.5F);
    EXPECT_EQ(spring->GetSpring(), 2.0F);
    EXPECT_EQ(spring->GetDamper(), 0.2F);
    spring->SetMinDistance(3);
    spring->SetMaxDistance(1);
    desc = KitDescOf(*spring);
    EXPECT_EQ(desc.type, PhysicsKit::kJointDistance);
    EXPECT_EQ(desc.minDistance, 1.0F);
    EXPECT_EQ(desc.maxDistance, 3.0F);
    EXPECT_EQ(desc.distanceFlags, PhysicsKit::kDistanceMaxEnabled | PhysicsKit::kDistanceMinEnabled |
                                      PhysicsKit::kDistanceSpringEnabled);
    EXPECT_EQ(desc.distanceSpring.spring, 2.0F);

    auto* fixed = Add<FixedJoint>(*MakeWeight("Third", Vector3f(10, 0, 0)), "FixedJoint");
    desc = KitDescOf(*fixed);
    EXPECT_EQ(desc.type, PhysicsKit::kJointD6);
    for (int motion : {desc.xMotion, desc.yMotion, desc.zMotion, desc.twistMotion, desc.swing1Motion, desc.swing2Motion})
        EXPECT_EQ(motion, PhysicsKit::kMotionLocked);
}

TEST_F(JointTest, JointsHoldSwingAndDriveBodiesUnderGravity)
{
    // Held in the world by a fixed joint, a body does not fall.
    Vorta::GameObject* held = MakeWeight("Held", Vector3f(0, 5, 0));
    Add<FixedJoint>(*held, "FixedJoint");
    Vorta::GameObject* free = MakeWeight("Free", Vector3f(5, 5, 0));
    // A pendulum of length 2 about the world's z axis, let go from the side.
    Vorta::GameObject* bob = MakeWeight("Bob", Vector3f(12, 5, 0));
    auto* pendulum = Add<HingeJoint>(*bob, "HingeJoint");
    pendulum->SetAnchor(Vector3f(-2, 0, 0));
    pendulum->SetAxis(Vector3f(0, 0, 1));
    // A wheel driven by its motor at 180 degrees per second.
    Vorta::GameObject* wheel = MakeObject("Wheel", Vector3f(20, 5, 0), kDynamic);
    Add<SphereCollider>(*wheel, "SphereCollider");
    auto* motor = Add<HingeJoint>(*wheel, "HingeJoint");
    motor->SetAnchor(Vector3f(0, 0, 0));
    motor->SetAxis(Vector3f(0, 1, 0));
    motor->SetMotor({180, 1000, 0});
    motor->SetUseMotor(true);
    Step(50);
    EXPECT_NEAR(Magnitude(held->GetTransform()->GetPosition() - Vector3f(0, 5, 0)), 0.0F, 0.01F);
    EXPECT_LT(free->GetTransform()->GetPosition().y, 0.0F);
    // The bob stays on its circle about (10, 5, 0) and has swung down.
    const Vector3f bobPosition = bob->GetTransform()->GetPosition();
    EXPECT_NEAR(Magnitude(bobPosition - Vector3f(10, 5, 0)), 2.0F, 0.05F);
    EXPECT_LT(bobPosition.y, 4.0F);
    EXPECT_NE(pendulum->GetAngle(), 0.0F);
    EXPECT_NEAR(std::fabs(motor->GetVelocity()), 180.0F, 2.0F);
}

TEST_F(JointTest, ABrokenJointIsReportedAndItsComponentDestroyed)
{
    Vorta::GameObject* weight = MakeWeight("Weight", Vector3f(0, 0, 0));
    auto* joint = Add<FixedJoint>(*weight, "FixedJoint");
    joint->SetBreakForce(0.01F);
    const int jointID = joint->GetInstanceID();
    for (int i = 0; i < 10 && Object::FindLoaded(jointID) != nullptr; ++i)
        Step();
    EXPECT_EQ(Object::FindLoaded(jointID), nullptr);
    EXPECT_EQ(GetDynamicsScene()->GetJointCount(), 0);
    const std::vector<std::string> messages = Take(*weight);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "OnJointBreak");
}

TEST_F(JointTest, TheKitJointGoesWithTheGameObjectsActivityAndComesBack)
{
    Vorta::GameObject* weight = MakeWeight("Weight", Vector3f(0, 0, 0));
    Vorta::GameObject* frame = MakeObject("Frame", Vector3f(0, 2, 0), kKinematic);
    Add<BoxCollider>(*frame, "BoxCollider");
    auto* joint = Add<SpringJoint>(*weight, "SpringJoint");
    joint->SetConnectedBody(PPtr<Rigidbody>(BodyOf(*frame)));
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    EXPECT_EQ(GetDynamicsScene()->GetJointCount(), 1);
    weight->SetActive(false);
    EXPECT_EQ(joint->GetKitJoint(), nullptr);
    EXPECT_EQ(GetDynamicsScene()->GetJointCount(), 0);
    weight->SetActive(true);
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    EXPECT_EQ(KitDescOf(*joint).actors[1], BodyOf(*frame)->GetActor());
    EXPECT_EQ(GetDynamicsScene()->GetJointCount(), 1);
    DestroyGameObjectHierarchy(*weight);
    EXPECT_EQ(GetDynamicsScene()->GetJointCount(), 0);
}
} // namespace
