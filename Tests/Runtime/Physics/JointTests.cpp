/*
 * Checks how joint components are turned into PhysicsKit joints and how those joints then hold,
 * move and break under simulation. The tests of settings call a component's setters and read the
 * kit joint back through KitDescOf, whose result is a snapshot that has to be taken again after a
 * change. The tests of behaviour hang bodies in the world, advance the scene with Step and look at
 * transforms, instance IDs or the scene's joint count. In a descriptor, side 0 is the joint's own
 * body and side 1 the connected one, or null for the world, unless the bodies are swapped.
 */
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Vorta::CharacterJoint;
using Vorta::ConfigurableJoint;
using Vorta::FixedJoint;
using Vorta::HingeJoint;
using Vorta::Joint;
using Vorta::SpringJoint;

constexpr float kPi = 3.14159265F;
// The components take angles in degrees and the kit holds radians, so expected kit values are
// multiplied by this.
constexpr float kRadiansPerDegree = kPi / 180.0F;
// What the kit joint holds for a force or torque without a limit.
constexpr float kLargestFloat = std::numeric_limits<float>::max();

// Adds what the joint tests share: a body that gravity pulls on, a readable copy of the kit
// joint's state, and a count of logged messages.
class JointTest : public PhysicsTest
{
protected:
    // A dynamic body with a unit sphere collider, gravity on.
    Vorta::GameObject* MakeWeight(const char* name, const Vector3f& position)
    {
        // kDynamic gives the object its body, which must exist before BodyOf is used to switch
        // gravity on.
        Vorta::GameObject* weight = MakeObject(name, position, kDynamic);
        Add<SphereCollider>(*weight, "SphereCollider");
        BodyOf(*weight)->SetUseGravity(true);
        return weight;
    }
    // Returns the kit joint's current state by value, so a descriptor fetched earlier does not
    // follow later changes to the joint.
    static PhysicsKit::JointDesc KitDescOf(const Joint& joint)
    {
        PhysicsKit::JointDesc desc;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The test fails but goes on, so the null check below is still needed,
        // and the caller then gets a descriptor with nothing saved into it.
        EXPECT_NE(joint.GetKitJoint(), nullptr);
        if (joint.GetKitJoint() != nullptr)
            joint.GetKitJoint()->SaveToDesc(desc);
        return desc;
    }
    // Counts log entries, not occurrences: an entry that holds the piece twice adds one.
    static int CountMessages(const ObjectLog& log, const std::string& piece)
    {
        int count = 0;
        for (const ObjectLog::Entry& entry : log.Entries())
            count += entry.text.find(piece) != std::string::npos ? 1 : 0;
        return count;
    }
};

// Adding a joint to an object without a body must bring the body along. The anchor starts at the
// bounds' centre raised by the y extent: 0.5 + 0.5 = 1.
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

    // Without a mesh there are no bounds to start from, and the anchor is the object's origin.
    Vorta::GameObject* bare = MakeObject("Bare", Vector3f(0, 0, 0), kStatic);
    EXPECT_EQ(Add<FixedJoint>(*bare, "FixedJoint")->GetAnchor(), Vector3f(0, 0, 0));
}

// The anchor and the axis are given in the body's own frame, and the other side must describe the
// same point and direction in its frame. The door stands at (2, 3, 0), so its anchor (0, 1, 0) is
// at (2, 4, 0) in the world; the turn about y leaves it there.
TEST_F(JointTest, ConnectedAnchorsAndLocalFramesFollowTheTransforms)
{
    Vorta::GameObject* door = MakeWeight("Door", Vector3f(2, 3, 0));
    door->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPi * 0.5F));
    auto* hinge = Add<HingeJoint>(*door, "HingeJoint");
    hinge->SetAnchor(Vector3f(0, 1, 0));
    // Length 2 on purpose: the kit has to receive a unit axis.
    hinge->SetAxis(Vector3f(0, 0, 2));
    // Without a connected body the connected anchor is the anchor's world position, the other
    // side's frame is the world.
    hinge->SetConnectedBody(PPtr<Rigidbody>());
    Vorta::GameObject* frame = MakeObject("Frame", Vector3f(0, 0, 0), kKinematic);
    Add<BoxCollider>(*frame, "BoxCollider");
    // Connected and released again, so that the checks below prove the connected anchor is worked
    // out anew at each change and nothing of the frame is left behind.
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
    // The normal completes the joint's frame with the axis and has to be at a right angle to it.
    EXPECT_NEAR(Dot(desc.localAxis[0], desc.localNormal[0]), 0.0F, 1e-5F);

    // With a connected body its anchor is the same world point in the body's frame.
    frame->GetTransform()->SetPosition(Vector3f(1, 0, 0));
    // The frame was moved first, as the connected anchor is worked out from where it stands now:
    // (2, 4, 0) - (1, 0, 0) = (1, 4, 0).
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

// Connecting a joint to its own body leaves it without a kit joint at once, but the reference
// itself stays until CheckConsistency removes it.
TEST_F(JointTest, AJointConnectedToItsOwnBodyIsClearedAtTheConsistencyCheck)
{
    Vorta::GameObject* weight = MakeWeight("Weight", Vector3f(0, 0, 0));
    auto* joint = Add<FixedJoint>(*weight, "FixedJoint");
    joint->SetConnectedBody(PPtr<Rigidbody>(BodyOf(*weight)));
    EXPECT_EQ(joint->GetKitJoint(), nullptr) << "the kit refuses one actor on both sides";
    joint->CheckConsistency();
    EXPECT_EQ(joint->GetConnectedBody(), nullptr);
}

// Limits go through three steps on their way to the kit: clamping to the range from -360 to 360
// with one message for each value outside it, ordering, and conversion to radians.
TEST_F(JointTest, HingeLimitsAreClampedConvertedAndOrdered)
{
    Vorta::GameObject* weight = MakeWeight("Weight", Vector3f(0, 0, 0));
    auto* hinge = Add<HingeJoint>(*weight, "HingeJoint");
    EXPECT_EQ(hinge->GetAngle(), 0.0F);
    struct Case
    {
        // The first two are given to the component and the last four are expected in the kit, with
        // angles in degrees. In the second case 400 is clamped to 360 with one message; since 360
        // is above 90, the two then change places, and the high side carries the bounce 0.1 that
        // came with the minimum.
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
        // The two bounces differ, so that each tells which half of the limits ended up on which
        // side.
        limits.minBounce = 0.1F;
        limits.max = c.max;
        limits.maxBounce = 0.2F;
        // A new log for each case, so that only the messages of this SetLimits call are counted.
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

// Follows single settings of the hinge, spring and fixed joints into the descriptor, defaults
// first.
TEST_F(JointTest, SettingsReachTheKitJointInItsUnits)
{
    Vorta::GameObject* weight = MakeWeight("Weight", Vector3f(0, 0, 0));
    auto* hinge = Add<HingeJoint>(*weight, "HingeJoint");
    PhysicsKit::JointDesc desc = KitDescOf(*hinge);
    EXPECT_EQ(desc.type, PhysicsKit::kJointRevolute);
    // A new joint does not break: both limits are the largest float.
    EXPECT_EQ(desc.maxForce, kLargestFloat);
    EXPECT_EQ(desc.maxTorque, kLargestFloat);
    EXPECT_EQ(desc.revoluteFlags, 0u);

    // 90 degrees per second become pi / 2 radians per second, with a force of 5 and free spin on.
    // The spring's target of 45 degrees becomes pi / 4.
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
    // The break force and the break torque are separate, so setting one leaves the other without a
    // limit.
    EXPECT_EQ(desc.maxTorque, kLargestFloat);
    hinge->SetUseMotor(false);
    // Switching the motor off clears its own flag and leaves the spring's flag set.
    EXPECT_EQ(KitDescOf(*hinge).revoluteFlags, PhysicsKit::kRevoluteSpringEnabled);

    Vorta::GameObject* other = MakeWeight("Other", Vector3f(5, 0, 0));
    auto* spring = Add<SpringJoint>(*other, "SpringJoint");
    EXPECT_EQ(spring->GetMaxDistance(), 0.5F);
    EXPECT_EQ(spring->GetSpring(), 2.0F);
    EXPECT_EQ(spring->GetDamper(), 0.2F);
    // The minimum 3 is above the maximum 1, and the kit must get them in order, as 1 and 3.
    spring->SetMinDistance(3);
    spring->SetMaxDistance(1);
    desc = KitDescOf(*spring);
    EXPECT_EQ(desc.type, PhysicsKit::kJointDistance);
    EXPECT_EQ(desc.minDistance, 1.0F);
    EXPECT_EQ(desc.maxDistance, 3.0F);
    EXPECT_EQ(desc.distanceFlags, PhysicsKit::kDistanceMaxEnabled | PhysicsKit::kDistanceMinEnabled |
                                      PhysicsKit::kDistanceSpringEnabled);
    EXPECT_EQ(desc.distanceSpring.spring, 2.0F);

    // The kit joint behind a fixed joint is the six-axis one with all three linear and all three
    // angular motions locked.
    auto* fixed = Add<FixedJoint>(*MakeWeight("Third", Vector3f(10, 0, 0)), "FixedJoint");
    desc = KitDescOf(*fixed);
    EXPECT_EQ(desc.type, PhysicsKit::kJointD6);
    for (int motion : {desc.xMotion, desc.yMotion, desc.zMotion, desc.twistMotion, desc.swing1Motion, desc.swing2Motion})
        EXPECT_EQ(motion, PhysicsKit::kMotionLocked);
}

// One simulation run covers four bodies, set far enough apart along x that they do not touch each
// other.
TEST_F(JointTest, JointsHoldSwingAndDriveBodiesUnderGravity)
{
    // Held in the world by a fixed joint, a body does not fall.
    Vorta::GameObject* held = MakeWeight("Held", Vector3f(0, 5, 0));
    Add<FixedJoint>(*held, "FixedJoint");
    // The counterpart to the held body: it has no joint and has to fall by more than 5, which
    // proves that gravity was acting on the scene.
    Vorta::GameObject* free = MakeWeight("Free", Vector3f(5, 5, 0));
    // A pendulum of length 2 about the world's z axis, let go from the side.
    Vorta::GameObject* bob = MakeWeight("Bob", Vector3f(12, 5, 0));
    auto* pendulum = Add<HingeJoint>(*bob, "HingeJoint");
    // Two units to the side of the bob, which puts the pivot at (12, 5, 0) + (-2, 0, 0) = (10, 5,
    // 0).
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
    // The component reports degrees per second, like the motor's target. Only the speed is
    // checked, not the direction of the turn.
    EXPECT_NEAR(std::fabs(motor->GetVelocity()), 180.0F, 2.0F);
}

// A joint that breaks must send its object one message, destroy its component and leave the scene,
// while the object itself stays.
TEST_F(JointTest, ABrokenJointIsReportedAndItsComponentDestroyed)
{
    Vorta::GameObject* weight = MakeWeight("Weight", Vector3f(0, 0, 0));
    auto* joint = Add<FixedJoint>(*weight, "FixedJoint");
    // So small that holding the body against gravity is enough to break the joint.
    joint->SetBreakForce(0.01F);
    // Kept because the component is destroyed during a step, after which its pointer must not be
    // used. Looking up the ID is how the test learns that it is gone.
    const int jointID = joint->GetInstanceID();
    // Ends as soon as the joint is gone, and after ten steps at the latest, so a joint that never
    // breaks fails the checks below instead of looping forever.
    for (int i = 0; i < 10 && Object::FindLoaded(jointID) != nullptr; ++i)
        Step();
    EXPECT_EQ(Object::FindLoaded(jointID), nullptr);
    EXPECT_EQ(GetDynamicsScene()->GetJointCount(), 0);
    const std::vector<std::string> messages = Take(*weight);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "OnJointBreak");
}

// The component outlives its kit joint: deactivating the object releases the kit joint, and
// activating it builds a new one from the settings the component kept, including the connected
// body.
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
    // Destroying the object outright must release the kit joint as well, which the scene's count
    // shows once the component can no longer be asked.
    DestroyGameObjectHierarchy(*weight);
    EXPECT_EQ(GetDynamicsScene()->GetJointCount(), 0);
}
// A connected body whose object is inactive has no actor in the simulated scene: the joint ties
// its own body to the world instead, without a message, and takes the body once it is active.
TEST_F(JointTest, AConnectedBodyOfAnInactiveObjectLeavesTheJointToTheWorld)
{
    Vorta::GameObject* weight = MakeWeight("Weight", Vector3f(0, 0, 0));
    Vorta::GameObject* frame = MakeObject("Frame", Vector3f(0, 2, 0), kKinematic);
    Add<BoxCollider>(*frame, "BoxCollider");
    frame->SetActive(false);
    // Starts before the joint is added, so that both its creation and the connecting are covered
    // by the check for no messages.
    ObjectLog log;
    auto* joint = Add<HingeJoint>(*weight, "HingeJoint");
    joint->SetConnectedBody(PPtr<Rigidbody>(BodyOf(*frame)));
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    EXPECT_EQ(KitDescOf(*joint).actors[0], BodyOf(*weight)->GetActor());
    EXPECT_EQ(KitDescOf(*joint).actors[1], nullptr) << "to the world";
    EXPECT_TRUE(log.Messages().empty()) << log.AllMessages();
    EXPECT_EQ(GetDynamicsScene()->GetJointCount(), 1);

    frame->SetActive(true);
    // Turning the joint's own object off and on builds its kit joint again, and this time the
    // frame has an actor to connect to.
    weight->SetActive(false);
    weight->SetActive(true);
    EXPECT_EQ(KitDescOf(*joint).actors[1], BodyOf(*frame)->GetActor());
}

// Two joints break in the same step, and the handler of the first break removes the other
// joint's game object (the engine's own kind of removal): its record is skipped, and nothing
// reaches the freed objects (the address sanitizer build shows it).
TEST_F(JointTest, AHandlerOfOneBreakMayRemoveTheNextBrokenJointsObject)
{
    // Both joints get the same tiny break force and carry the same kind of body, so one step
    // breaks both.
    Vorta::GameObject* weights[2] = {MakeWeight("First", Vector3f(0, 0, 0)), MakeWeight("Second", Vector3f(5, 0, 0))};
    for (Vorta::GameObject* weight : weights)
        Add<FixedJoint>(*weight, "FixedJoint")->SetBreakForce(0.01F);
    ASSERT_EQ(GetDynamicsScene()->GetJointCount(), 2);
    // The handler looks the second object up by ID, and the same ID shows afterwards that it was
    // destroyed.
    const int secondID = weights[1]->GetInstanceID();
    int breaks = 0;
    // Runs while the breaks are being reported. It captures the locals by reference, which holds
    // because Step is called while they are still in scope.
    RecorderOf(*weights[0])->onMessage = [&](const std::string& message) {
        if (message != "OnJointBreak")
            return;
        ++breaks;
        // Immediate destruction is guarded while the handler runs, so the guard is lifted for this
        // one removal and put back before control returns to the code that reports the breaks.
        SetImmediateDestructionGuard(false);
        DestroyGameObjectHierarchy(*static_cast<Vorta::GameObject*>(Object::FindLoaded(secondID)));
        SetImmediateDestructionGuard(true);
    };
    Step();
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(Object::FindLoaded(secondID), nullptr);
    // Looks for the base class, so a joint of any derived type left on the object would be found.
    EXPECT_EQ(weights[0]->FindComponentDerived(Joint::kClassID), nullptr) << "the broken joint is destroyed";
    EXPECT_EQ(GetDynamicsScene()->GetJointCount(), 0);
    // The handler left the guard on, so finding it off here shows that the step itself ends the
    // guarded section.
    EXPECT_FALSE(IsImmediateDestructionGuarded());
}

// Covers the starting limits, the clamping to 180 degrees either way, and the order of the twist
// pair in the kit.
TEST_F(JointTest, ACharacterJointStartsWithItsRagdollLimitsAndKeepsThemInRange)
{
    auto* joint = Add<CharacterJoint>(*MakeWeight("Arm", Vector3f(0, 0, 0)), "CharacterJoint");
    EXPECT_EQ(joint->GetSwingAxis(), Vector3f(0, 1, 0));
    EXPECT_EQ(joint->GetLowTwistLimit().limit, -20.0F);
    EXPECT_EQ(joint->GetHighTwistLimit().limit, 70.0F);
    EXPECT_EQ(joint->GetSwing1Limit().limit, 40.0F);
    EXPECT_EQ(joint->GetSwing2Limit().limit, 0.0F);
    EXPECT_EQ(joint->GetRotationDrive().positionSpring, 50.0F);
    PhysicsKit::JointDesc desc = KitDescOf(*joint);
    // The position is locked and the twist limited: the limb stays on its anchor and turns only
    // within its range.
    EXPECT_EQ(desc.xMotion, PhysicsKit::kMotionLocked);
    EXPECT_EQ(desc.twistMotion, PhysicsKit::kMotionLimited);
    EXPECT_NEAR(desc.twistLimitLow.value, -20.0F * kRadiansPerDegree, 1e-5F);
    EXPECT_NEAR(desc.twistLimitHigh.value, 70.0F * kRadiansPerDegree, 1e-5F);
    EXPECT_NEAR(desc.swing1Limit.value, 40.0F * kRadiansPerDegree, 1e-5F);
    EXPECT_EQ(desc.twistDrive.driveType, 0) << "the rotation drive does not act";

    SoftJointLimit low;
    low.limit = -200.0F;
    SoftJointLimit swing;
    swing.limit = 190.0F;
    joint->SetLowTwistLimit(low);
    joint->SetSwing1Limit(swing);
    // The range is checked after this call, which brings -200 up to -180 and 190 down to 180.
    joint->CheckConsistency();
    EXPECT_EQ(joint->GetLowTwistLimit().limit, -180.0F);
    EXPECT_EQ(joint->GetSwing1Limit().limit, 180.0F);
    // The upper twist limit below the lower one: the kit pair stays ordered, each with its bounce.
    SoftJointLimit high;
    high.limit = -30.0F;
    high.bounciness = 0.5F;
    low.limit = 10.0F;
    // The high limit -30 ends up below the low limit 10, so the kit gets -30 as its lower value
    // together with the bounce 0.5 that was set on the high limit.
    joint->SetHighTwistLimit(high);
    joint->SetLowTwistLimit(low);
    desc = KitDescOf(*joint);
    EXPECT_NEAR(desc.twistLimitLow.value, -30.0F * kRadiansPerDegree, 1e-5F);
    EXPECT_EQ(desc.twistLimitLow.restitution, 0.5F);
    EXPECT_NEAR(desc.twistLimitHigh.value, 10.0F * kRadiansPerDegree, 1e-5F);
}

// Every motion checked here starts free or is set by hand, so the values in the descriptor can be
// traced to a single setter.
TEST_F(JointTest, AConfigurableJointPassesItsSettingsToTheKit)
{
    auto* joint = Add<ConfigurableJoint>(*MakeWeight("Part", Vector3f(0, 0, 0)), "ConfigurableJoint");
    PhysicsKit::JointDesc desc = KitDescOf(*joint);
    EXPECT_EQ(desc.xMotion, PhysicsKit::kMotionFree);
    // A drive that was not configured has no force limit of its own.
    EXPECT_EQ(desc.xDrive.forceLimit, kLargestFloat);
    EXPECT_NEAR(desc.projectionAngle, 5.0F * kRadiansPerDegree, 1e-6F);

    // The fields are limit, bounciness, spring and damping. The low limit 30 is above the high
    // limit -30, so the two change places in the kit, and each must take all of its fields along,
    // not just the angle.
    SoftJointLimit low{30.0F, 0.1F, 2.0F, 3.0F};
    SoftJointLimit high{-30.0F, 0.4F, 5.0F, 6.0F};
    joint->SetLowAngularXLimit(low);
    joint->SetHighAngularXLimit(high);
    // The angular y motion arrives as the kit's first swing, while the angular x limits are its
    // twist.
    joint->SetAngularYMotion(ConfigurableJoint::kLimited);
    joint->SetXDrive({1, 10.0F, 2.0F, 50.0F});
    joint->SetRotationDriveMode(5);
    joint->SetTargetPosition(Vector3f(1, 2, 3));
    desc = KitDescOf(*joint);
    EXPECT_NEAR(desc.twistLimitLow.value, -30.0F * kRadiansPerDegree, 1e-5F);
    EXPECT_EQ(desc.twistLimitLow.restitution, 0.4F);
    EXPECT_EQ(desc.twistLimitLow.spring, 5.0F);
    EXPECT_EQ(desc.twistLimitLow.damping, 6.0F);
    EXPECT_NEAR(desc.twistLimitHigh.value, 30.0F * kRadiansPerDegree, 1e-5F);
    EXPECT_EQ(desc.twistLimitHigh.restitution, 0.1F);
    EXPECT_EQ(desc.swing1Motion, PhysicsKit::kMotionLimited);
    EXPECT_EQ(desc.xDrive.driveType, 1);
    EXPECT_EQ(desc.xDrive.spring, 10.0F);
    EXPECT_EQ(desc.xDrive.forceLimit, 50.0F);
    EXPECT_EQ(desc.d6Flags, PhysicsKit::kD6SlerpDrive) << "any mode but 0 is the slerp drive";
    EXPECT_EQ(desc.drivePosition, Vector3f(1, 2, 3));
}

// The frame is not turned and stands at (0, 4, 0), so directions on its side read as in the world,
// and points differ by that offset alone.
TEST_F(JointTest, AConfigurableJointSwapsBodiesAndTakesWorldAxesWhenAsked)
{
    Vorta::GameObject* part = MakeWeight("Part", Vector3f(0, 0, 0));
    part->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), kPi * 0.5F));
    Vorta::GameObject* frame = MakeObject("Frame", Vector3f(0, 4, 0), kKinematic);
    Add<BoxCollider>(*frame, "BoxCollider");
    auto* joint = Add<ConfigurableJoint>(*part, "ConfigurableJoint");
    joint->SetAnchor(Vector3f(0, 1, 0));
    joint->SetConnectedBody(PPtr<Rigidbody>(BodyOf(*frame)));

    // The axis (1, 0, 0) turned a quarter about z points along y in the world.
    PhysicsKit::JointDesc desc = KitDescOf(*joint);
    EXPECT_EQ(desc.actors[0], BodyOf(*part)->GetActor());
    EXPECT_NEAR(Magnitude(desc.localAxis[1] - Vector3f(0, 1, 0)), 0.0F, 1e-5F);
    joint->SetConfiguredInWorldSpace(true);
    desc = KitDescOf(*joint);
    EXPECT_NEAR(Magnitude(desc.localAxis[1] - Vector3f(1, 0, 0)), 0.0F, 1e-5F) << "a world axis is not turned";
    joint->SetConfiguredInWorldSpace(false);

    // The anchor (0, 1, 0) of the turned part lies at (-1, 0, 0), (-1, -4, 0) from the frame.
    joint->SetSwapBodies(true);
    desc = KitDescOf(*joint);
    EXPECT_EQ(desc.actors[0], BodyOf(*frame)->GetActor());
    EXPECT_EQ(desc.actors[1], BodyOf(*part)->GetActor());
    EXPECT_NEAR(Magnitude(desc.localAnchor[0] - Vector3f(-1, -4, 0)), 0.0F, 1e-5F);
    EXPECT_NEAR(Magnitude(desc.localAnchor[1] - Vector3f(0, 1, 0)), 0.0F, 1e-5F);
    // Changed while the bodies are swapped: the joint's own anchor must still reach side 1, and
    // the point on side 0 must be worked out again. (0, 2, 0) turned a quarter about z is (-2, 0,
    // 0), which is (-2, -4, 0) from the frame.
    joint->SetAnchor(Vector3f(0, 2, 0));
    desc = KitDescOf(*joint);
    EXPECT_NEAR(Magnitude(desc.localAnchor[0] - Vector3f(-2, -4, 0)), 0.0F, 1e-5F);
    EXPECT_NEAR(Magnitude(desc.localAnchor[1] - Vector3f(0, 2, 0)), 0.0F, 1e-5F);
}

// Checks by simulation what the descriptor tests only read: locked motions hold, and free ones are
// left to gravity.
TEST_F(JointTest, SixAxisJointsHoldWhatTheyLockAndFreeWhatTheyFree)
{
    // A configurable joint with every motion locked holds like a fixed joint; with y free the
    // body falls along y only.
    Vorta::GameObject* locked = MakeWeight("Locked", Vector3f(0, 5, 0));
    auto* lockedJoint = Add<ConfigurableJoint>(*locked, "ConfigurableJoint");
    // The six setters share one signature, so pointers to them fit into one list and the loop
    // locks every motion.
    for (auto set : {&ConfigurableJoint::SetXMotion, &ConfigurableJoint::SetYMotion, &ConfigurableJoint::SetZMotion,
                     &ConfigurableJoint::SetAngularXMotion, &ConfigurableJoint::SetAngularYMotion,
                     &ConfigurableJoint::SetAngularZMotion})
        (lockedJoint->*set)(ConfigurableJoint::kLocked);
    Vorta::GameObject* slider = MakeWeight("Slider", Vector3f(5, 5, 0));
    auto* sliderJoint = Add<ConfigurableJoint>(*slider, "ConfigurableJoint");
    sliderJoint->SetXMotion(ConfigurableJoint::kLocked);
    sliderJoint->SetZMotion(ConfigurableJoint::kLocked);
    // Pushes the body along the two locked directions. Without the locks it would drift off in x
    // and z, so staying at (5, 0) there is the joint's work.
    BodyOf(*slider)->SetVelocity(Vector3f(1, 0, 1));
    // A ragdoll limb of length 1 hanging from the world: it keeps its distance to the anchor.
    Vorta::GameObject* limb = MakeWeight("Limb", Vector3f(10, 5, 0));
    auto* limbJoint = Add<CharacterJoint>(*limb, "CharacterJoint");
    // Puts the anchor at (9, 5, 0) in the world, one unit from the limb's centre. The limb may
    // swing, but that distance must stay 1.
    limbJoint->SetAnchor(Vector3f(-1, 0, 0));
    Step(50);
    EXPECT_NEAR(Magnitude(locked->GetTransform()->GetPosition() - Vector3f(0, 5, 0)), 0.0F, 0.01F);
    const Vector3f sliderPosition = slider->GetTransform()->GetPosition();
    EXPECT_LT(sliderPosition.y, 3.0F);
    EXPECT_NEAR(sliderPosition.x, 5.0F, 0.01F);
    EXPECT_NEAR(sliderPosition.z, 0.0F, 0.01F);
    EXPECT_NEAR(Magnitude(limb->GetTransform()->GetPosition() - Vector3f(9, 5, 0)), 1.0F, 0.05F);
}
} // namespace
