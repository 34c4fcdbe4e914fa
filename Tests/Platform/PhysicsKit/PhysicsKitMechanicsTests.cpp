/*
 * Checks the physics kit's motion against results worked out by hand: free fall, force modes,
 * bounce, friction, damping, resting contacts and centre of mass. The usual path is to make actors
 * through the fixture's helpers, step the scene a fixed number of times and compare poses or
 * velocities with a formula. Tests that loop over cases release their actors at the end of each
 * pass, so that the next one starts without them. A parameterized suite covers fast bodies that
 * could pass through a wall between two steps, and the last test covers meshes refused as
 * collision skeletons.
 */
#include "Tests/Platform/PhysicsKit/PhysicsKitTestScene.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>

namespace
{
using namespace PhysicsKit;

// Adds nothing to the shared scene fixture; it only gives these tests a suite name of their own.
class PhysicsKitMechanicsTest : public PhysicsKitTestScene
{
};

TEST_F(PhysicsKitMechanicsTest, FreeFallFollowsTheSemiImplicitEulerSteps)
{
    Actor* ball = MakeBody({Sphere(0.5F)}, Vector3f(0.0F, 100.0F, 0.0F));
    ASSERT_NE(ball, nullptr);
    // The test does not set gravity, so this has to match the gravity the fixture's scene starts
    // with.
    const float g = -9.81F;
    const int steps = 50;
    Step(steps);
    // v(n) = n g dt, y(n) = y0 + g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(ball->GetLinearVelocity().y, steps * g * kStep, 1e-3F);
    EXPECT_NEAR(ball->GetGlobalPose().position.y, 100.0F + g * kStep * kStep * steps * (steps + 1) / 2.0F, 1e-3F);
}

// One push on a body at rest: as a torque or a force, in the given mode, with the velocity it
// should have after a single step.
struct ForceModeCase
{
    int mode;
    bool torque;
    Vector3f input;
    // Angular velocity for a torque, linear velocity for a force.
    Vector3f expectedChange;
};

TEST_F(PhysicsKitMechanicsTest, ForceModesChangeVelocityAsTheirFormulasSay)
{
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    const float mass = 2.0F;
    // A sphere of radius 1 and mass 2 has the inertia 0.4 m r^2 = 0.8 about every axis.
    const float inertia = 0.8F;
    // Force and acceleration act over the step and so scale with kStep; impulse and velocity
    // change do not. Only force and impulse divide by mass or inertia. With a step of 0.02, the
    // force 10 on mass 2 gives 0.1, the impulse 4 gives 2, the torque 8 on inertia 0.8 gives 0.2
    // and the angular impulse 0.4 gives 0.5.
    const ForceModeCase cases[] = {
        {kForce, false, Vector3f(10, 0, 0), Vector3f(10 * kStep / mass, 0, 0)},
        {kImpulse, false, Vector3f(0, 4, 0), Vector3f(0, 4 / mass, 0)},
        {kVelocityChange, false, Vector3f(0, 0, 3), Vector3f(0, 0, 3)},
        {kAcceleration, false, Vector3f(5, 0, 0), Vector3f(5 * kStep, 0, 0)},
        {kForce, true, Vector3f(0, 8, 0), Vector3f(0, 8 * kStep / inertia, 0)},
        {kImpulse, true, Vector3f(0.4F, 0, 0), Vector3f(0.4F / inertia, 0, 0)},
        {kVelocityChange, true, Vector3f(0, 0, 1.5F), Vector3f(0, 0, 1.5F)},
        {kAcceleration, true, Vector3f(2, 0, 0), Vector3f(2 * kStep, 0, 0)},
    };
    for (const ForceModeCase& c : cases)
    {
        // A new body per case starts at rest, so its velocity after the step is the change itself.
        Actor* body = MakeBody({Sphere(1.0F)}, Vector3f(0, 0, 0), mass);
        ASSERT_NE(body, nullptr);
        // The expected torque results rest on this inertia, so it is checked first; a wrong value
        // here would explain failures below.
        EXPECT_NEAR(body->GetMassSpaceInertia().x, inertia, 1e-5F);
        if (c.torque)
            body->AddTorque(c.input, c.mode, true);
        else
            body->AddForce(c.input, c.mode, true);
        m_Scene->Simulate(kStep);
        Vector3f change = c.torque ? body->GetAngularVelocity() : body->GetLinearVelocity();
        EXPECT_NEAR(change.x, c.expectedChange.x, 1e-4F) << "mode " << c.mode << (c.torque ? " torque" : " force");
        EXPECT_NEAR(change.y, c.expectedChange.y, 1e-4F) << "mode " << c.mode << (c.torque ? " torque" : " force");
        EXPECT_NEAR(change.z, c.expectedChange.z, 1e-4F) << "mode " << c.mode << (c.torque ? " torque" : " force");
        m_Scene->ReleaseActor(*body);
    }
}

// With gravity off, only the impulses could move these actors. An impulse of 10 on the kinematic
// body's mass of 1 would carry it 0.6 units in three steps of 0.02.
TEST_F(PhysicsKitMechanicsTest, KinematicAndStaticActorsTakeNoForces)
{
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    Actor* kinematic = MakeBody({Sphere(1.0F)}, Vector3f(0, 0, 0), 1.0F, kBodyKinematic);
    Actor* fixed = MakeStatic(Sphere(1.0F), Vector3f(5, 0, 0));
    kinematic->AddForce(Vector3f(0, 10, 0), kImpulse, true);
    fixed->AddForce(Vector3f(0, 10, 0), kImpulse, true);
    Step(3);
    EXPECT_EQ(kinematic->GetGlobalPose().position, Vector3f(0, 0, 0));
    EXPECT_EQ(fixed->GetGlobalPose().position, Vector3f(5, 0, 0));
}

// Speed after impact is restitution times the speed before, and height grows with the square of
// speed, so a drop of 5 should rebound to 0.64 * 5 = 3.2. Both surfaces carry 0.8; if the pair's
// values were multiplied together the ratio would be about 0.41, far outside the tolerance.
TEST_F(PhysicsKitMechanicsTest, ABounceReachesTheRestitutionSquaredOfItsDropHeight)
{
    MaterialDesc bouncy;
    bouncy.restitution = 0.8F;
    bouncy.dynamicFriction = 0.0F;
    int material = m_Scene->CreateMaterial(bouncy);
    // Index 0 is the default material and -1 means refusal, so a new material must be above 0.
    ASSERT_GT(material, 0);
    // The materials given with the shapes, or set on the live shapes after a first step (the
    // default material does not bounce).
    for (bool setLater : {false, true})
    {
        Actor* ground = MakeGround(setLater ? 0 : material);
        ShapeDesc ballShape = Sphere(0.25F);
        ballShape.materialIndex = setLater ? 0 : material;
        const float dropHeight = 5.0F;
        Actor* ball = MakeBody({ballShape}, Vector3f(0, dropHeight + 0.25F, 0));
        if (setLater)
        {
            // One step with the default materials makes the shapes live in the simulation before
            // they change. The ball is still almost 5 units up, so no contact has happened yet.
            m_Scene->Simulate(0.005F);
            ground->GetShape(0)->SetMaterial(material);
            ball->GetShape(0)->SetMaterial(material);
        }
        float apex = 0.0F;
        bool bounced = false;
        // 400 steps of 0.005 are 2 seconds. The fall takes about 1.01 and the rise to 3.2 about
        // 0.81, so the apex is reached within the loop.
        for (int i = 0; i < 400; ++i)
        {
            m_Scene->Simulate(0.005F);
            float vy = ball->GetLinearVelocity().y;
            if (vy > 0.0F)
                bounced = true;
            // Until the ball has moved upwards once, its downward speed is the first fall and must
            // not end the loop. After that, the first downward speed means the apex is past.
            if (bounced)
            {
                apex = std::max(apex, ball->GetGlobalPose().position.y - 0.25F);
                if (vy < 0.0F)
                    break;
            }
        }
        ASSERT_TRUE(bounced) << (setLater ? "set later" : "given");
        EXPECT_NEAR(apex / dropHeight, 0.8F * 0.8F, 0.04F) << (setLater ? "set later" : "given");
        m_Scene->ReleaseActor(*ball);
        m_Scene->ReleaseActor(*ground);
    }
}

// A block on a slope holds while tan(angle) is at most the friction coefficient. atan(0.5) is
// 0.464 rad, so the two ramps stand at about 0.414 and 0.514. On the steeper one the block
// accelerates at g (sin - 0.5 cos) = 0.55, which is about 1.1 units in the 2 seconds simulated,
// well over the 0.3 asked for.
TEST_F(PhysicsKitMechanicsTest, ABlockRestsOnAnInclineBelowItsFrictionAngleAndSlidesAbove)
{
    const float friction = 0.5F;
    const float frictionAngle = std::atan(friction);
    // The margin on either side of the friction angle, in radians (about 3 degrees).
    const float margin = 0.05F;
    MaterialDesc rough;
    rough.dynamicFriction = friction;
    rough.staticFriction = friction;
    int material = m_Scene->CreateMaterial(rough);
    for (float angle : {frictionAngle - margin, frictionAngle + margin})
    {
        Quaternionf tilt = AxisAngleToQuaternion(Vector3f(0, 0, 1), angle);
        ShapeDesc rampShape = Box(Vector3f(10.0F, 0.5F, 2.0F));
        rampShape.materialIndex = material;
        Actor* ramp = MakeStatic(rampShape, Vector3f(0, 0, 0), tilt);
        ShapeDesc blockShape = Box(Vector3f(0.5F, 0.5F, 0.5F));
        blockShape.materialIndex = material;
        // On the ramp's top face, 1 unit (the two half heights) above its middle plane.
        Vector3f up(-std::sin(angle), std::cos(angle), 0.0F);
        // The block takes the ramp's tilt so that it starts flush on the face; dropped level, it
        // would land on an edge and move even where friction holds it.
        Actor* block = MakeBody({blockShape}, up * 1.0F, 1.0F, 0, tilt);
        Vector3f start = block->GetGlobalPose().position;
        Step(100);
        Vector3f end = block->GetGlobalPose().position;
        float moved = Magnitude(end - start);
        if (angle < frictionAngle)
            EXPECT_LT(moved, 0.02F) << "at " << angle << " rad";
        else
            EXPECT_GT(moved, 0.3F) << "at " << angle << " rad";
        m_Scene->ReleaseActor(*block);
        m_Scene->ReleaseActor(*ramp);
    }
}

TEST_F(PhysicsKitMechanicsTest, BodiesRestOnAKinematicBodyFarFromItsCentre)
{
    // A kinematic plate or mesh takes no turn from what lands on it: a ball and a box dropped 8
    // units off its centre rest on it as on a static one.
    std::vector<Vector3f> points = {{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}};
    // Both triangles are wound so that their right-hand normals point up, towards the falling
    // bodies.
    std::vector<uint32_t> indices = {0, 2, 1, 1, 2, 3};
    MeshDesc mesh;
    mesh.points = points.data();
    mesh.pointCount = 4;
    mesh.indices = indices.data();
    mesh.triangleCount = 2;
    std::vector<uint8_t> stream;
    // A mesh goes through two stages: cooking turns points and indices into a byte stream, and the
    // kit builds the mesh object from that stream.
    ASSERT_TRUE(m_Kit->CookTriangleMesh(mesh, stream));
    TriangleMesh* triangles = m_Kit->CreateTriangleMesh(stream.data(), stream.size());
    ASSERT_NE(triangles, nullptr);
    ShapeDesc meshShape;
    meshShape.type = kShapeTriangleMesh;
    meshShape.triangleMesh = triangles;
    // The box is shifted down by its half height, so its top lies at y = 0 like the flat mesh. The
    // same resting height of 0.25 then holds for both.
    for (const ShapeDesc& ground : {Box(Vector3f(10, 0.5F, 10), Vector3f(0, -0.5F, 0)), meshShape})
    {
        Actor* plate = MakeBody({ground}, Vector3f(0, 0, 0), 1.0F, kBodyKinematic);
        ASSERT_NE(plate, nullptr);
        // The two land near opposite corners, so each presses on the plate with a long lever arm.
        Actor* ball = MakeBody({Sphere(0.25F)}, Vector3f(-8, 1, -7));
        Actor* box = MakeBody({Box(Vector3f(0.25F, 0.25F, 0.25F))}, Vector3f(7, 1, 8));
        Step(100);
        EXPECT_NEAR(ball->GetGlobalPose().position.y, 0.25F, 0.01F) << ground.type;
        EXPECT_NEAR(box->GetGlobalPose().position.y, 0.25F, 0.01F) << ground.type;
        EXPECT_EQ(plate->GetGlobalPose().position, Vector3f(0, 0, 0));
        // The bodies' heights alone could hide a slight turn of the plate, so its spin is checked
        // too.
        EXPECT_LT(Magnitude(plate->GetAngularVelocity()), 1e-6F) << ground.type;
        m_Scene->ReleaseActor(*ball);
        m_Scene->ReleaseActor(*box);
        m_Scene->ReleaseActor(*plate);
    }
    // Released only after the last plate whose shape refers to it.
    m_Kit->ReleaseTriangleMesh(*triangles);
}

TEST_F(PhysicsKitMechanicsTest, ASweptCapsuleIsAProbeThatPushesOnlyAlongItsAxis)
{
    // A frictionless slope of 30 degrees, and above it a box kept upright that stands on a thin
    // capsule hanging a unit below it, its axis turned to point down. As a probe the capsule is
    // pushed straight up where its axis meets the slope, so the box stays over the same point; as
    // a plain capsule its end is pushed along the slope's normal and the box slides away.
    MaterialDesc ice;
    ice.restitution = 0.0F;
    ice.flags = kMaterialDisableFriction;
    const int slippery = m_Scene->CreateMaterial(ice);
    ASSERT_GT(slippery, 0);
    ShapeDesc slope = Box(Vector3f(20, 0.5F, 20));
    slope.materialIndex = slippery;
    // A positive turn about z raises the slope towards +x, so whatever slides on it goes towards
    // -x.
    MakeStatic(slope, Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5235988F));
    RaycastHit below;
    // The ray finds the slope's height straight below x = 2. It is cast before the body exists, so
    // it can only meet the slope.
    ASSERT_NE(m_Scene->RaycastClosestShape(Vector3f(2, 20, 0), Vector3f(0, -1, 0), kAllShapes, below, ~0U, 100.0F),
              nullptr);
    // The capsule's full length: a height of 1 between the centres of its end caps, plus a radius
    // of 0.01 at each end.
    const float length = 1.0F + 2.0F * 0.01F;
    // The same body is dropped twice and only this flag differs, so the different outcomes come
    // from the flag alone.
    for (uint32_t flags : {static_cast<uint32_t>(kCapsuleSwept), 0U})
    {
        ShapeDesc probe = Capsule(0.01F, 1.0F);
        probe.capsuleFlags = flags;
        probe.materialIndex = slippery;
        probe.localPose.position = Vector3f(0, -1, 0);
        // Half a turn about x points the capsule's axis from +y to -y.
        probe.localPose.rotation = AxisAngleToQuaternion(Vector3f(1, 0, 0), 3.14159265F);
        ShapeDesc top = Box(Vector3f(0.2F, 0.2F, 0.2F));
        top.materialIndex = slippery;
        // The probe's upper end 0.49 below the box's centre, its lower end 1.51 below.
        Actor* body = MakeBody({top, probe}, Vector3f(2, below.point.y + 1.51F + 0.3F, 0), 1.0F, kBodyFrozenRotationX |
                               kBodyFrozenRotationY | kBodyFrozenRotationZ);
        ASSERT_NE(body, nullptr);
        Step(150);
        const Vector3f at = body->GetGlobalPose().position;
        if (flags != 0)
        {
            EXPECT_NEAR(at.x, 2.0F, 0.01F);
            // 0.49 + 1.02 - 0.01 = 1.50, the distance from the box's centre down to the centre of
            // the lower end cap, so that cap's centre rests at the height where the ray hit.
            EXPECT_NEAR(at.y, below.point.y + 0.49F + length - 0.01F, 0.03F);
            EXPECT_LT(Magnitude(body->GetLinearVelocity()), 0.05F);
        }
        else
        {
            // Started at x = 2, the plain capsule must have slid at least half a unit down the
            // slope.
            EXPECT_LT(at.x, 1.5F);
        }
        m_Scene->ReleaseActor(*body);
    }
}

TEST_F(PhysicsKitMechanicsTest, ThinAndFlatBoxesCollideAtTheirTrueSize)
{
    // A thin static box, a flat one (no height at all) and a thin falling box resting on the
    // ground: each contact is at the true surface, not the library's margin away.
    struct Case
    {
        float groundHalfHeight;
        float fallingHalfHeight;
    };
    // The boxes should rest with their centres at 0.505, 0.5 and 0.504. A half height of exactly 0
    // is valid for a box.
    for (const Case& c : {Case{0.005F, 0.5F}, Case{0.0F, 0.5F}, Case{0.5F, 0.004F}})
    {
        Actor* ground = MakeStatic(Box(Vector3f(10.0F, c.groundHalfHeight, 10.0F)), Vector3f(0, 0, 0));
        Actor* box = MakeBody({Box(Vector3f(0.5F, c.fallingHalfHeight, 0.5F))},
                              Vector3f(0, c.groundHalfHeight + c.fallingHalfHeight + 0.2F, 0));
        Step(150);
        EXPECT_NEAR(box->GetGlobalPose().position.y, c.groundHalfHeight + c.fallingHalfHeight, 0.01F)
            << "ground half height " << c.groundHalfHeight << ", box half height " << c.fallingHalfHeight;
        m_Scene->ReleaseActor(*box);
        m_Scene->ReleaseActor(*ground);
    }
}

// The actor's pose and its centre of mass are separate frames. Moving the second within the body
// must leave the first, and the shapes placed relative to it, where they were.
TEST_F(PhysicsKitMechanicsTest, ACompoundActorKeepsItsPoseWhenItsCentreOfMassIsSet)
{
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7F);
    Actor* body = MakeBody({Box(Vector3f(0.5F, 0.5F, 0.5F)), Box(Vector3f(0.5F, 0.5F, 0.5F), Vector3f(2, 0, 0))},
                           Vector3f(1, 2, 3), 2.0F, 0, rotation);
    ASSERT_NE(body, nullptr);
    // Two equal boxes: the centre of mass lies between them.
    EXPECT_NEAR(body->GetMassLocalPose().position.x, 1.0F, 1e-5F);
    EXPECT_NEAR(body->GetGlobalPose().position.x, 1.0F, 1e-5F);

    Pose massPose;
    massPose.position = Vector3f(0.3F, -0.2F, 0.1F);
    body->SetMassLocalPose(massPose);
    Pose pose = body->GetGlobalPose();
    EXPECT_NEAR(pose.position.x, 1.0F, 1e-5F);
    EXPECT_NEAR(pose.position.y, 2.0F, 1e-5F);
    EXPECT_NEAR(pose.position.z, 3.0F, 1e-5F);
    // A quaternion and its negative are the same rotation, so a dot product of 1 or -1 means
    // equal.
    EXPECT_NEAR(std::fabs(Dot(pose.rotation, rotation)), 1.0F, 1e-5F);
    // The second box is still 2 units along the actor's x axis.
    Vector3f second = body->GetShape(1)->GetGlobalPose().position;
    // A turn of 0.7 about y takes the x axis to (cos 0.7, 0, -sin 0.7), which puts the second box
    // at about x = 2.53 and z = 1.71.
    EXPECT_NEAR(second.x, 1.0F + 2.0F * std::cos(0.7F), 1e-4F);
    EXPECT_NEAR(second.z, 3.0F - 2.0F * std::sin(0.7F), 1e-4F);

    // Spinning, the body turns about its centre of mass, which stays put.
    Vector3f centre = body->GetMassGlobalPose().position;
    body->SetAngularVelocity(Vector3f(0, 1.0F, 0));
    Step(20);
    Vector3f centreAfter = body->GetMassGlobalPose().position;
    EXPECT_NEAR(centreAfter.x, centre.x, 1e-4F);
    EXPECT_NEAR(centreAfter.z, centre.z, 1e-4F);
    // The actor's origin is 0.316 from the spin axis. Turning at 1 rad/s for 0.4 seconds moves it
    // by about 0.126, which shows that the body did spin while its centre stayed put.
    EXPECT_GT(Magnitude(body->GetGlobalPose().position - pose.position), 0.05F);
}

// Moving an actor between scenes means saving its body, releasing it and creating it again from
// the description. No scene is stepped on the way, so the state must come back as it left.
TEST_F(PhysicsKitMechanicsTest, ATripThroughTheInactiveSceneKeepsVelocityAndSleep)
{
    PhysicsKit::Scene* inactive = m_Kit->CreateScene(SceneDesc());
    ASSERT_NE(inactive, nullptr);
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    Actor* moving = MakeBody({Sphere(0.5F)}, Vector3f(0, 0, 0));
    moving->SetLinearVelocity(Vector3f(1, 2, 3));
    moving->SetAngularVelocity(Vector3f(0, 0.5F, 0));
    Actor* sleeping = MakeBody({Sphere(0.5F)}, Vector3f(5, 0, 0));
    sleeping->PutToSleep();
    for (Actor* actor : {moving, sleeping})
    {
        BodyDesc body;
        ASSERT_TRUE(actor->SaveBodyToDesc(body));
        ActorDesc desc;
        // The pose travels beside the saved body, in the actor's description.
        desc.globalPose = actor->GetGlobalPose();
        desc.body = &body;
        desc.shapes.push_back(Sphere(0.5F));
        m_Scene->ReleaseActor(*actor);
        Actor* parked = inactive->CreateActor(desc);
        ASSERT_NE(parked, nullptr);
        BodyDesc parkedBody;
        ASSERT_TRUE(parked->SaveBodyToDesc(parkedBody));
        // The way back uses what the parked actor saved, not the first save, so a value lost in
        // either direction shows up below.
        desc.body = &parkedBody;
        desc.globalPose = parked->GetGlobalPose();
        inactive->ReleaseActor(*parked);
        Actor* back = m_Scene->CreateActor(desc);
        ASSERT_NE(back, nullptr);
        // Compared with the first save, which spans both legs of the trip.
        EXPECT_EQ(back->GetLinearVelocity(), body.linearVelocity);
        EXPECT_EQ(back->GetAngularVelocity(), body.angularVelocity);
        EXPECT_EQ(back->IsSleeping(), body.sleeping);
        EXPECT_EQ(back->GetMass(), body.mass);
    }
    m_Kit->ReleaseScene(*inactive);
}

// Damping of 1000 over a step of 1 second would give a plain factor of 1 - damping * dt = -999,
// which grows without bound within a few steps. The result must stay finite all the same.
TEST_F(PhysicsKitMechanicsTest, ExtremeStepsAndDampingStayFinite)
{
    Actor* body = MakeBody({Box(Vector3f(0.5F, 0.5F, 0.5F))}, Vector3f(0, 1, 0));
    body->SetLinearDamping(1000.0F);
    body->SetAngularVelocity(Vector3f(1000, 0, 0));
    MakeGround();
    Step(10, 1.0F);
    Pose pose = body->GetGlobalPose();
    EXPECT_TRUE(std::isfinite(pose.position.y));
    // The angular velocity is held to the kit's maximum.
    EXPECT_LE(Magnitude(body->GetAngularVelocity()), m_Kit->GetParameter(kMaxAngularVelocity) + 1e-3F);
}

// After 50 steps of 0.02, exp(-2) leaves 1.353 of the initial 10. Scaling by 1 - 0.04 in each step
// would leave about 1.30, which the tolerance rejects.
TEST_F(PhysicsKitMechanicsTest, LinearDampingDecaysVelocityExponentially)
{
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    Actor* body = MakeBody({Sphere(0.5F)}, Vector3f(0, 0, 0));
    body->SetLinearDamping(2.0F);
    body->SetLinearVelocity(Vector3f(10, 0, 0));
    Step(50);
    EXPECT_NEAR(body->GetLinearVelocity().x, 10.0F * std::exp(-2.0F * 50 * kStep), 1e-3F);
}

// The settings that decide whether a fast bullet is swept against a wall, and the outcome
// expected.
struct ContinuousCase
{
    const char* name;
    bool kitContinuous;
    bool skeleton;
    uint32_t bulletFlags;
    // Movement per step below which the body is not swept; 0 sets no lower bound.
    float motionThreshold;
    // The wall: static, a heavy body floating, or a static trigger.
    enum Wall { kStatic, kBody, kTrigger } wall;
    bool stops;
};

class PhysicsKitContinuousTest : public PhysicsKitTestScene, public ::testing::WithParamInterface<ContinuousCase>
{
};

// A bullet of radius 0.1 at 1000 units a second moves 20 units a step: a wall 0.1 thick ten units
// ahead lies between two of its steps.
TEST_P(PhysicsKitContinuousTest, AFastBodyWithASkeletonStopsAtWhatItWouldPassThrough)
{
    const ContinuousCase& c = GetParam();
    // Set in both directions, so that no case leans on the kit's default.
    ASSERT_TRUE(m_Kit->SetParameter(kContinuousCollisionDetection, c.kitContinuous ? 1.0F : 0.0F));
    // The sphere's skeleton at half its size: an octahedron.
    const float a = 0.05F;
    const Vector3f points[] = {{0, -a, 0}, {-a, 0, 0}, {0, 0, -a}, {a, 0, 0}, {0, 0, a}, {0, a, 0}};
    // Point 0 is the bottom, point 5 the top and 1 to 4 the ring between them: four faces share
    // the bottom and four the top.
    const uint32_t triangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
    MeshDesc mesh;
    mesh.points = points;
    mesh.pointCount = 6;
    mesh.indices = triangles;
    mesh.triangleCount = 8;
    CCDSkeleton* skeleton = m_Kit->CreateCCDSkeleton(mesh);
    ASSERT_NE(skeleton, nullptr);

    // The wall's centre is at x = 10, so its front face is at 9.95, while an unhindered bullet has
    // its centre at 0, 20, 40 and so on.
    ShapeDesc wallShape = Box(Vector3f(0.05F, 5.0F, 5.0F));
    Actor* wall = nullptr;
    if (c.wall == ContinuousCase::kBody)
        wall = MakeBody({wallShape}, Vector3f(10, 5, 0), 1000.0F, kBodyDisableGravity);
    else
    {
        if (c.wall == ContinuousCase::kTrigger)
            wallShape.flags = kShapeTrigger;
        wall = MakeStatic(wallShape, Vector3f(10, 5, 0));
    }
    ASSERT_NE(wall, nullptr);
    ShapeDesc bulletShape = Sphere(0.1F);
    bulletShape.flags = c.bulletFlags;
    // The skeleton is made in every case but attached only where the case asks for it, so the
    // passing cases differ in the shape alone.
    bulletShape.ccdSkeleton = c.skeleton ? skeleton : nullptr;
    BodyDesc body;
    body.linearVelocity = Vector3f(1000, 0, 0);
    body.flags = kBodyDisableGravity;
    body.ccdMotionThreshold = c.motionThreshold;
    ActorDesc desc;
    desc.globalPose.position = Vector3f(0, 5, 0);
    desc.body = &body;
    desc.shapes.push_back(bulletShape);
    Actor* bullet = m_Scene->CreateActor(desc);
    ASSERT_NE(bullet, nullptr);

    Step(5);
    float x = bullet->GetGlobalPose().position.x;
    // Read after the steps, because a wall that is a dynamic body may have been pushed by the hit.
    float wallFront = wall->GetGlobalPose().position.x - 0.05F;
    if (c.stops)
    {
        EXPECT_LT(x, wallFront) << c.name;
        // The bullet must have come up to the wall; one that stopped early or bounced far back
        // would fail here.
        EXPECT_GT(x, wallFront - 0.5F) << c.name;
        EXPECT_LT(bullet->GetLinearVelocity().x, 50.0F) << c.name;
    }
    else
    {
        EXPECT_GT(x, 20.0F) << c.name;
    }
    BodyDesc saved;
    ASSERT_TRUE(bullet->SaveBodyToDesc(saved));
    // Threshold and skeleton must read back as given whether or not the bullet was stopped.
    EXPECT_EQ(saved.ccdMotionThreshold, c.motionThreshold);
    EXPECT_EQ(bullet->GetShape(0)->GetCCDSkeleton(), bulletShape.ccdSkeleton);
    m_Scene->ReleaseActor(*bullet);
    m_Scene->ReleaseActor(*wall);
    // Released after the bullet whose shape may still refer to it.
    m_Kit->ReleaseCCDSkeleton(*skeleton);
}

// The second case is the base, and its neighbours each change one thing: no skeleton, the kit's
// switch off, or a threshold of 30 above the 20 units moved per step. The two body walls differ
// only in the bullet's flag. The trigger case sets that flag too, so its pass is due to the
// trigger.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsKitContinuousTest,
    ::testing::Values(
        ContinuousCase{"without a skeleton it passes", true, false, 0, 0.0F, ContinuousCase::kStatic, false},
        ContinuousCase{"a skeleton stops it at a static wall", true, true, 0, 0.0F, ContinuousCase::kStatic, true},
        ContinuousCase{"the kit's switch off lets it pass", false, true, 0, 0.0F, ContinuousCase::kStatic, false},
        ContinuousCase{"a step under the motion threshold is not swept", true, true, 0, 30.0F,
                       ContinuousCase::kStatic, false},
        ContinuousCase{"a body wall stops only dynamic-dynamic shapes (1)", true, true, 0, 0.0F,
                       ContinuousCase::kBody, false},
        ContinuousCase{"a body wall stops only dynamic-dynamic shapes (2)", true, true, kShapeDynamicDynamicCCD, 0.0F,
                       ContinuousCase::kBody, true},
        ContinuousCase{"a trigger never stops it", true, true, kShapeDynamicDynamicCCD, 0.0F,
                       ContinuousCase::kTrigger, false}));

// One mesh has no points and one uses a NaN point. The third is the second with its count cut to
// 3, which drops the NaN point but leaves a triangle that refers to index 3, past the end.
TEST_F(PhysicsKitMechanicsTest, SkeletonsRefuseMeshesWithoutPointsOrWithBadValues)
{
    const Vector3f points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, std::nanf("")}};
    const uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
    MeshDesc empty;
    MeshDesc notFinite;
    notFinite.points = points;
    notFinite.pointCount = 4;
    notFinite.indices = triangles;
    notFinite.triangleCount = 2;
    MeshDesc pastThePoints = notFinite;
    pastThePoints.pointCount = 3;
    for (const MeshDesc* desc : {&empty, &notFinite, &pastThePoints})
    {
        LogCapture log;
        EXPECT_EQ(m_Kit->CreateCCDSkeleton(*desc), nullptr);
        EXPECT_FALSE(log.Messages().empty());
    }
}
} // namespace
