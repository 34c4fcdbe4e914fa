#include "Tests/Platform/PhysicsKit/PhysicsKitTestScene.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <limits>

namespace
{
using namespace PhysicsKit;

constexpr float kPi = 3.14159265F;

class PhysicsKitJointTest : public PhysicsKitTestScene
{
protected:
    void SetUp() override
    {
        PhysicsKitTestScene::SetUp();
        m_Scene->SetReportSink(&m_Sink);
    }

    // A joint from the body to the world at a world point, with the axis z.
    JointDesc ToWorld(int type, Actor& body, const Vector3f& worldAnchor)
    {
        JointDesc desc;
        desc.type = type;
        desc.actors[0] = &body;
        desc.localAnchor[0] = worldAnchor - body.GetGlobalPose().position;
        desc.localAnchor[1] = worldAnchor;
        desc.localAxis[0] = desc.localAxis[1] = Vector3f(0, 0, 1);
        desc.localNormal[0] = desc.localNormal[1] = Vector3f(1, 0, 0);
        desc.userData = const_cast<char*>("J");
        return desc;
    }

    JointDesc Fixed(Actor& body, const Vector3f& worldAnchor)
    {
        JointDesc desc = ToWorld(kJointD6, body, worldAnchor);
        desc.xMotion = desc.yMotion = desc.zMotion = kMotionLocked;
        desc.twistMotion = desc.swing1Motion = desc.swing2Motion = kMotionLocked;
        return desc;
    }

    // Times at which a signal crosses zero upwards, interpolated between steps.
    static std::vector<float> UpwardCrossings(const std::vector<float>& samples, float dt)
    {
        std::vector<float> times;
        for (size_t i = 1; i < samples.size(); ++i)
        {
            if (samples[i - 1] < 0.0F && samples[i] >= 0.0F)
                times.push_back(dt * (i - 1 + samples[i - 1] / (samples[i - 1] - samples[i])));
        }
        return times;
    }

    RecordingSink m_Sink;
};

TEST_F(PhysicsKitJointTest, ARevolutePendulumSwingsWithItsSmallAnglePeriod)
{
    const float length = 2.0F;
    const float radius = 0.1F;
    const float start = 0.1F;
    Actor* bob = MakeBody({Sphere(radius)}, Vector3f(length * std::sin(start), -length * std::cos(start), 0));
    Joint* hinge = m_Scene->CreateJoint(ToWorld(kJointRevolute, *bob, Vector3f(0, 0, 0)));
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(m_Scene->GetJointCount(), 1);
    EXPECT_NEAR(hinge->GetAngle(), 0.0F, 1e-5F);
    const float dt = 0.002F;
    std::vector<float> x;
    float lowest = 0.0F;
    float highest = 0.0F;
    float lastAngle = 0.0F;
    for (int i = 0; i < 3000; ++i)
    {
        m_Scene->Simulate(dt);
        x.push_back(bob->GetGlobalPose().position.x);
        float angle = hinge->GetAngle();
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
        // The joint's velocity is its angle's rate of change.
        if (i > 0 && std::fabs(hinge->GetVelocity()) > 0.05F)
            EXPECT_NEAR(hinge->GetVelocity(), (angle - lastAngle) / dt, 0.02F) << "step " << i;
        lastAngle = angle;
    }
    // I about the pivot = 0.4 m r^2 + m L^2; T = 2 pi sqrt(I / (m g L)).
    float expected = 2.0F * kPi * std::sqrt((0.4F * radius * radius + length * length) / (9.81F * length));
    std::vector<float> crossings = UpwardCrossings(x, dt);
    ASSERT_GE(crossings.size(), 2U);
    EXPECT_NEAR(crossings[1] - crossings[0], expected, expected * 0.01F);
    // From the start the bob swings through the bottom to the same angle on the other side.
    EXPECT_NEAR(std::max(-lowest, highest), 2.0F * start, 0.01F);
}

TEST_F(PhysicsKitJointTest, ADistanceSpringOscillatesAtTheSquareRootOfStiffnessOverMassAndDecaysByItsDamper)
{
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    const float mass = 2.0F;
    const float stiffness = 50.0F;
    for (float damper : {0.0F, 2.0F})
    {
        Actor* body = MakeBody({Sphere(0.2F)}, Vector3f(0, -2.5F, 0), mass);
        JointDesc desc = ToWorld(kJointDistance, *body, Vector3f(0, 0, 0));
        desc.localAnchor[0] = Vector3f(0, 0, 0);
        desc.minDistance = desc.maxDistance = 2.0F;
        desc.distanceFlags = kDistanceMinEnabled | kDistanceMaxEnabled | kDistanceSpringEnabled;
        desc.distanceSpring.spring = stiffness;
        desc.distanceSpring.damper = damper;
        Joint* spring = m_Scene->CreateJoint(desc);
        ASSERT_NE(spring, nullptr);
        const float dt = 0.001F;
        std::vector<float> stretch;
        for (int i = 0; i < 4000; ++i)
        {
            m_Scene->Simulate(dt);
            stretch.push_back(-body->GetGlobalPose().position.y - 2.0F);
        }
        float decay = damper / (2.0F * mass);
        float omega = std::sqrt(stiffness / mass - decay * decay);
        std::vector<float> crossings = UpwardCrossings(stretch, dt);
        ASSERT_GE(crossings.size(), 3U);
        float period = 2.0F * kPi / omega;
        EXPECT_NEAR(crossings[2] - crossings[1], period, period * 0.01F) << "damper " << damper;
        // Successive peaks shrink by exp(-decay * period).
        float first = 0.0F;
        float second = 0.0F;
        for (size_t i = 0; i < stretch.size(); ++i)
        {
            float t = i * dt;
            if (t >= crossings[1] && t < crossings[2])
                first = std::max(first, stretch[i]);
            if (t >= crossings[2] && (crossings.size() < 4 || t < crossings[3]))
                second = std::max(second, stretch[i]);
        }
        EXPECT_NEAR(second / first, std::exp(-decay * period), 0.02F) << "damper " << damper;
        m_Scene->ReleaseJoint(*spring);
        m_Scene->ReleaseActor(*body);
    }
}

TEST_F(PhysicsKitJointTest, AFixedJointHoldsUntilItsForceIsExceededAndBreaksOnce)
{
    Actor* body = MakeBody({Box(Vector3f(0.5F, 0.5F, 0.5F))}, Vector3f(0, 2, 0), 2.0F);
    JointDesc desc = Fixed(*body, Vector3f(0, 2, 0));
    // The joint carries the body's weight, 19.62.
    desc.maxForce = 25.0F;
    ASSERT_NE(m_Scene->CreateJoint(desc), nullptr);
    Step(20);
    EXPECT_TRUE(m_Sink.Take().empty());
    EXPECT_NEAR(body->GetGlobalPose().position.y, 2.0F, 1e-3F);
    for (int i = 0; i < 10; ++i)
    {
        body->AddForce(Vector3f(0, -10, 0), kForce, true);
        m_Scene->Simulate(kStep);
    }
    EXPECT_EQ(m_Sink.Take(), (std::vector<std::string>{"break J"}));
    ASSERT_EQ(m_Sink.breakingImpulses.size(), 1U);
    EXPECT_NEAR(m_Sink.breakingImpulses[0], 29.62F, 0.5F);
    EXPECT_EQ(m_Scene->GetJointCount(), 0) << "the sink let the kit release it";
    EXPECT_LT(body->GetGlobalPose().position.y, 1.9F) << "the body falls once free";
}

TEST_F(PhysicsKitJointTest, AFixedJointBreaksByTorqueApartFromForce)
{
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    m_Sink.releaseBrokenJoints = false;
    Actor* body = MakeBody({Box(Vector3f(0.5F, 0.5F, 0.5F))}, Vector3f(0, 0, 0), 1.0F);
    JointDesc desc = Fixed(*body, Vector3f(0, 0, 0));
    desc.maxTorque = 5.0F;
    Joint* joint = m_Scene->CreateJoint(desc);
    for (int i = 0; i < 10; ++i)
    {
        body->AddTorque(Vector3f(0, 0, 3), kForce, true);
        m_Scene->Simulate(kStep);
    }
    EXPECT_TRUE(m_Sink.Take().empty());
    for (int i = 0; i < 10; ++i)
    {
        body->AddTorque(Vector3f(0, 0, 8), kForce, true);
        m_Scene->Simulate(kStep);
    }
    EXPECT_EQ(m_Sink.Take(), (std::vector<std::string>{"break J"}));
    EXPECT_NEAR(m_Sink.breakingImpulses[0], 8.0F, 0.3F);
    EXPECT_EQ(joint->GetState(), kJointBroken);
    EXPECT_GT(body->GetAngularVelocity().z, 0.5F) << "the body turns once free";
    m_Scene->ReleaseJoint(*joint);
}

TEST_F(PhysicsKitJointTest, AHingeMotorDrivesItsVelocityAndLimitsStopIt)
{
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    Actor* wheel = MakeBody({Box(Vector3f(1, 0.2F, 0.2F))}, Vector3f(0, 0, 0));
    JointDesc desc = ToWorld(kJointRevolute, *wheel, Vector3f(0, 0, 0));
    desc.revoluteFlags = kRevoluteMotorEnabled;
    desc.motor.velocityTarget = 2.0F;
    desc.motor.maxForce = 100.0F;
    Joint* hinge = m_Scene->CreateJoint(desc);
    Step(20);
    EXPECT_NEAR(hinge->GetVelocity(), 2.0F, 0.01F);
    EXPECT_NEAR(wheel->GetAngularVelocity().z, 2.0F, 0.01F);
    JointLimit low;
    low.value = -0.3F;
    JointLimit high;
    high.value = 0.3F;
    hinge->SetLimits(low, high);
    JointMotor gentle;
    gentle.velocityTarget = 2.0F;
    gentle.maxForce = 5.0F;
    hinge->SetMotor(gentle);
    hinge->SetRevoluteFlags(kRevoluteMotorEnabled | kRevoluteLimitEnabled);
    EXPECT_EQ(hinge->GetRevoluteFlags(), kRevoluteMotorEnabled | kRevoluteLimitEnabled);
    Step(100);
    // The angle counts from where the joint was made; the motor presses against the upper limit.
    float angle = std::remainder(hinge->GetAngle(), 2.0F * kPi);
    EXPECT_LE(angle, 0.3F + 0.02F);
    EXPECT_NEAR(hinge->GetVelocity(), 0.0F, 0.05F);
}

TEST_F(PhysicsKitJointTest, DescriptionsWithoutTwoDifferentActorsOrWithValuesThatAreNotFiniteAreRefused)
{
    Actor* body = MakeBody({Sphere(0.5F)}, Vector3f(0, 0, 0));
    Actor* fixed = MakeStatic(Sphere(0.5F), Vector3f(3, 0, 0));
    JointDesc none = Fixed(*body, Vector3f(0, 0, 0));
    none.actors[0] = nullptr;
    JointDesc same = Fixed(*body, Vector3f(0, 0, 0));
    same.actors[1] = body;
    JointDesc staticOnly = Fixed(*body, Vector3f(0, 0, 0));
    staticOnly.actors[0] = fixed;
    JointDesc notFinite = Fixed(*body, Vector3f(0, 0, 0));
    notFinite.localAnchor[0].y = std::numeric_limits<float>::quiet_NaN();
    JointDesc negativeSpring = ToWorld(kJointDistance, *body, Vector3f(0, 0, 0));
    negativeSpring.distanceSpring.spring = -1.0F;
    for (const JointDesc* desc : {&none, &same, &staticOnly, &notFinite, &negativeSpring})
    {
        LogCapture log;
        EXPECT_EQ(m_Scene->CreateJoint(*desc), nullptr);
        EXPECT_FALSE(log.Messages().empty());
    }
    // To a static actor the joint is as to the world at that actor's frame.
    JointDesc toStatic = Fixed(*body, Vector3f(0, 0, 0));
    toStatic.actors[1] = fixed;
    toStatic.localAnchor[1] = Vector3f(-3, 0, 0);
    EXPECT_NE(m_Scene->CreateJoint(toStatic), nullptr);
    Step(10);
    EXPECT_NEAR(body->GetGlobalPose().position.y, 0.0F, 1e-3F);
}

TEST_F(PhysicsKitJointTest, AJointOfAReleasedActorStaysBrokenUntilReleased)
{
    Actor* a = MakeBody({Sphere(0.5F)}, Vector3f(0, 0, 0));
    Actor* b = MakeBody({Sphere(0.5F)}, Vector3f(2, 0, 0));
    JointDesc desc = Fixed(*a, Vector3f(1, 0, 0));
    desc.actors[1] = b;
    desc.localAnchor[1] = Vector3f(-1, 0, 0);
    Joint* joint = m_Scene->CreateJoint(desc);
    ASSERT_NE(joint, nullptr);
    m_Scene->ReleaseActor(*b);
    EXPECT_EQ(joint->GetState(), kJointBroken);
    Step(5);
    EXPECT_TRUE(m_Sink.Take().empty());
    m_Scene->ReleaseJoint(*joint);
    EXPECT_EQ(m_Scene->GetJointCount(), 0);
}

// A body turned about the world's z axis by the angle from its made pose (radians).
float TurnAboutZ(const Actor& body)
{
    const Quaternionf q = body.GetGlobalPose().rotation;
    return 2.0F * std::atan2(q.z, q.w);
}

// A six-axis joint to the world at the body's centre whose only free motion is the twist about
// z, limited to -0.3..0.2 with a spring beyond the upper value.
JointDesc SoftTwist(Actor& body, float spring, float damping)
{
    JointDesc desc;
    desc.actors[0] = &body;
    desc.localAnchor[1] = body.GetGlobalPose().position;
    desc.localAxis[0] = desc.localAxis[1] = Vector3f(0, 0, 1);
    desc.localNormal[0] = desc.localNormal[1] = Vector3f(1, 0, 0);
    desc.xMotion = desc.yMotion = desc.zMotion = kMotionLocked;
    desc.swing1Motion = desc.swing2Motion = kMotionLocked;
    desc.twistMotion = kMotionLimited;
    desc.twistLimitLow.value = -0.3F;
    desc.twistLimitHigh.value = 0.2F;
    desc.twistLimitHigh.spring = spring;
    desc.twistLimitHigh.damping = damping;
    return desc;
}

// Beyond its value a soft limit is a spring-damper: a steady torque T past it rests T / k beyond
// the value, and a body left past it swings about that rest at sqrt(k / I). (A sphere of mass 1
// and radius 0.5: I = 0.1.)
TEST_F(PhysicsKitJointTest, ASoftTwistLimitHoldsAPushPastItAsASpringOfItsStiffness)
{
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    const float stiffness = 10.0F;
    const float torque = 1.0F;
    const float rest = 0.2F + torque / stiffness;

    // Critically damped (c = 2 sqrt(k I)): it comes to rest.
    Actor* held = MakeBody({Sphere(0.5F)}, Vector3f(0, 0, 0));
    ASSERT_NE(m_Scene->CreateJoint(SoftTwist(*held, stiffness, 2.0F)), nullptr);
    for (int i = 0; i < 250; ++i)
    {
        held->AddTorque(Vector3f(0, 0, torque), kForce, true);
        m_Scene->Simulate(kStep);
    }
    EXPECT_NEAR(TurnAboutZ(*held), rest, 0.01F * torque / stiffness);

    // Undamped, let go 0.05 past the rest: it swings between 0.25 and 0.35, beyond the value.
    Actor* swinging = MakeBody({Sphere(0.5F)}, Vector3f(5, 0, 0));
    ASSERT_NE(m_Scene->CreateJoint(SoftTwist(*swinging, stiffness, 0.0F)), nullptr);
    Pose pose = swinging->GetGlobalPose();
    pose.rotation = AxisAngleToQuaternion(Vector3f(0, 0, 1), rest + 0.05F);
    swinging->SetGlobalPose(pose);
    const float dt = 0.002F;
    std::vector<float> offset;
    for (int i = 0; i < 1500; ++i)
    {
        swinging->AddTorque(Vector3f(0, 0, torque), kForce, true);
        m_Scene->Simulate(dt);
        offset.push_back(TurnAboutZ(*swinging) - rest);
        ASSERT_GT(offset.back(), 0.2F - rest) << "it stays past the limit, step " << i;
    }
    std::vector<float> crossings = UpwardCrossings(offset, dt);
    ASSERT_GE(crossings.size(), 3U);
    const float period = 2.0F * kPi / std::sqrt(stiffness / 0.1F);
    EXPECT_NEAR(crossings[2] - crossings[1], period, period * 0.01F);

    // The lower limit has no spring: it is a hard stop.
    Actor* stopped = MakeBody({Sphere(0.5F)}, Vector3f(10, 0, 0));
    ASSERT_NE(m_Scene->CreateJoint(SoftTwist(*stopped, stiffness, 0.0F)), nullptr);
    for (int i = 0; i < 100; ++i)
    {
        stopped->AddTorque(Vector3f(0, 0, -torque), kForce, true);
        m_Scene->Simulate(kStep);
    }
    EXPECT_NEAR(TurnAboutZ(*stopped), -0.3F, 0.01F);
}

// With both swings limited the swing is one elliptical cone: a rod pushed sideways in any
// direction stops where its swing (the rotation vector (a, b) of the shortest turn from the joint
// axis) meets (a / s1)^2 + (b / s2)^2 = 1.
TEST_F(PhysicsKitJointTest, BothSwingsLimitedMakeAnEllipticalConeARodStopsOn)
{
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    const float s1 = 40.0F * kPi / 180.0F;
    const float s2 = 20.0F * kPi / 180.0F;
    std::vector<Actor*> rods;
    std::vector<float> directions;
    for (int k = 0; k < 10; ++k)
    {
        // Rods along z from their anchors, 5 apart; the joint's axis is z, its normal (swing 1's
        // axis) x, so swing 2 turns about y.
        const Vector3f anchor(5.0F * k, 0, 0);
        Actor* rod = MakeBody({Box(Vector3f(0.1F, 0.1F, 1.0F))}, anchor + Vector3f(0, 0, 1));
        rod->SetAngularDamping(5.0F);
        JointDesc desc = ToWorld(kJointD6, *rod, anchor);
        desc.xMotion = desc.yMotion = desc.zMotion = kMotionLocked;
        desc.twistMotion = kMotionLocked;
        desc.swing1Motion = desc.swing2Motion = kMotionLimited;
        desc.swing1Limit.value = s1;
        desc.swing2Limit.value = s2;
        ASSERT_NE(m_Scene->CreateJoint(desc), nullptr);
        rods.push_back(rod);
        directions.push_back(0.3F + 2.0F * kPi * k / 10.0F);
    }
    for (int i = 0; i < 200; ++i)
    {
        for (size_t k = 0; k < rods.size(); ++k)
            rods[k]->AddTorque(Vector3f(std::cos(directions[k]), std::sin(directions[k]), 0) * 20.0F, kForce, true);
        m_Scene->Simulate(kStep);
    }
    for (size_t k = 0; k < rods.size(); ++k)
    {
        const Vector3f d = RotateVectorByQuat(rods[k]->GetGlobalPose().rotation, Vector3f(0, 0, 1));
        // The turn from z to d about the axis z x d, in the joint's (x, y) = (normal, binormal).
        const Vector3f turn = Cross(Vector3f(0, 0, 1), d);
        const float sine = Magnitude(turn);
        ASSERT_GT(sine, 0.1F) << "rod " << k << " swung";
        const float angle = std::atan2(sine, d.z);
        const float a = turn.x / sine * angle;
        const float b = turn.y / sine * angle;
        EXPECT_NEAR(std::sqrt((a / s1) * (a / s1) + (b / s2) * (b / s2)), 1.0F, 0.02F)
            << "rod " << k << " at (" << a << ", " << b << ")";
    }
}

// A chain hanging from the world whose links are far lighter than the weight at its end drifts
// apart at its joints; projection moves each link back onto its joint after the step.
TEST_F(PhysicsKitJointTest, ProjectionKeepsAHeavyChainWithinItsDistanceWhereItDriftsWithout)
{
    constexpr int kLinks = 20;
    constexpr float kDistance = 0.02F;
    float drift[2] = {0.0F, 0.0F};
    for (int mode : {0, 2})
    {
        std::vector<Actor*> links;
        std::vector<Joint*> joints;
        for (int i = 0; i < kLinks; ++i)
        {
            // Horizontal along x from the origin; each link 0.5 long, the last one heavy.
            const float mass = i + 1 == kLinks ? 500.0F : 5.0F;
            Actor* link = MakeBody({Box(Vector3f(0.25F, 0.05F, 0.05F))}, Vector3f(0.5F * i + 0.25F, 0, 0), mass);
            JointDesc desc;
            desc.actors[0] = link;
            desc.actors[1] = links.empty() ? nullptr : links.back();
            desc.localAnchor[0] = Vector3f(-0.25F, 0, 0);
            desc.localAnchor[1] = links.empty() ? Vector3f(0, 0, 0) : Vector3f(0.25F, 0, 0);
            desc.xMotion = desc.yMotion = desc.zMotion = kMotionLocked;
            desc.projectionMode = mode;
            desc.projectionDistance = kDistance;
            joints.push_back(m_Scene->CreateJoint(desc));
            ASSERT_NE(joints.back(), nullptr);
            links.push_back(link);
        }
        for (int step = 0; step < 150; ++step)
        {
            m_Scene->Simulate(kStep);
            for (int i = 0; i < kLinks; ++i)
            {
                const Pose own = links[i]->GetGlobalPose();
                const Vector3f at = own.position + RotateVectorByQuat(own.rotation, Vector3f(-0.25F, 0, 0));
                Vector3f other(0, 0, 0);
                if (i > 0)
                {
                    const Pose previous = links[i - 1]->GetGlobalPose();
                    other = previous.position + RotateVectorByQuat(previous.rotation, Vector3f(0.25F, 0, 0));
                }
                drift[mode == 0 ? 0 : 1] = std::max(drift[mode == 0 ? 0 : 1], Magnitude(at - other));
            }
        }
        for (Joint* joint : joints)
            m_Scene->ReleaseJoint(*joint);
        for (Actor* link : links)
            m_Scene->ReleaseActor(*link);
    }
    EXPECT_GT(drift[0], kDistance) << "without projection the chain drifts past the distance";
    EXPECT_LE(drift[1], kDistance * 1.01F) << "with it every joint stays within the distance after each step";
}

// A free-spinning motor only speeds the hinge up: spun faster than its target it keeps its spin,
// where a motor without free spin brakes it to the target.
TEST_F(PhysicsKitJointTest, AFreeSpinningHingeMotorNeverBrakes)
{
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    struct Case
    {
        bool freeSpin;
        float startVelocity;
        float endVelocity;
    };
    for (const Case& test : {Case{true, 6.0F, 6.0F}, Case{false, 6.0F, 2.0F}, Case{true, 0.0F, 2.0F}})
    {
        Actor* wheel = MakeBody({Box(Vector3f(1, 0.2F, 0.2F))}, Vector3f(0, 0, 0));
        JointDesc desc = ToWorld(kJointRevolute, *wheel, Vector3f(0, 0, 0));
        desc.revoluteFlags = kRevoluteMotorEnabled;
        desc.motor.velocityTarget = 2.0F;
        desc.motor.maxForce = 100.0F;
        desc.motor.freeSpin = test.freeSpin;
        Joint* hinge = m_Scene->CreateJoint(desc);
        ASSERT_NE(hinge, nullptr);
        wheel->SetAngularVelocity(Vector3f(0, 0, test.startVelocity));
        Step(50);
        EXPECT_NEAR(hinge->GetVelocity(), test.endVelocity, 0.05F)
            << "free spin " << test.freeSpin << " from " << test.startVelocity;
        m_Scene->ReleaseJoint(*hinge);
        m_Scene->ReleaseActor(*wheel);
    }
}

// The slerp drive turns the body about the one axis of its error: from rest, toward a target
// 60 degrees about a slanted axis, every pose on the way is a turn about that same axis, and it
// arrives.
TEST_F(PhysicsKitJointTest, TheSlerpDriveTurnsAboutTheAxisOfTheError)
{
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    Actor* body = MakeBody({Box(Vector3f(0.5F, 0.3F, 0.2F))}, Vector3f(0, 0, 0));
    JointDesc desc = ToWorld(kJointD6, *body, Vector3f(0, 0, 0));
    desc.localAnchor[0] = Vector3f(0, 0, 0);
    desc.xMotion = desc.yMotion = desc.zMotion = kMotionLocked;
    desc.d6Flags = kD6SlerpDrive;
    desc.slerpDrive.driveType = kDrivePosition;
    desc.slerpDrive.spring = 20.0F;
    desc.slerpDrive.damping = 4.0F;
    // In the joint's frame (axis z, normal x, binormal y) the turn is about its (1, 1, 0): the
    // world's (1, 0, 1).
    const float turn = 60.0F * kPi / 180.0F;
    desc.driveOrientation = AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), turn);
    ASSERT_NE(m_Scene->CreateJoint(desc), nullptr);
    const Vector3f axis = Normalize(Vector3f(1, 0, 1));
    float angle = 0.0F;
    for (int i = 0; i < 300; ++i)
    {
        m_Scene->Simulate(kStep);
        const Quaternionf q = body->GetGlobalPose().rotation;
        const Vector3f v(q.x, q.y, q.z);
        angle = 2.0F * std::atan2(Magnitude(v), q.w);
        if (angle > 0.02F)
            ASSERT_GT(std::fabs(Dot(v, axis)) / Magnitude(v), 0.999F) << "step " << i;
    }
    EXPECT_NEAR(angle, turn, 0.01F);
}
} // namespace
