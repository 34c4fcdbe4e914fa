/*
 * Feeds NaN, infinity and out-of-range numbers to the physics kit and checks that it refuses them
 * with a logged message. The first test spoils one field of a valid actor description per case and
 * expects creation to fail. The second calls one setter per case on live objects of known state,
 * then reads that state back through the getters. Both walk a table of lambdas, with a new
 * LogCapture per case so that a message counts only for the call that caused it.
 */
#include "Tests/Platform/PhysicsKit/PhysicsKitTestScene.h"

#include "Tests/Support/LogCapture.h"

#include <functional>
#include <limits>

namespace
{
using namespace PhysicsKit;

// NaN makes ordered comparisons false, so a check such as value < 0 would let it through; infinity
// in turn passes a check such as value > 0. Both are needed to show that finiteness itself is
// tested.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

class PhysicsKitInputTest : public PhysicsKitTestScene
{
};

TEST_F(PhysicsKitInputTest, DescriptorsHoldingValuesThatAreNotFiniteAreRefused)
{
    // One way to spoil a description that is otherwise valid, so a refusal can only come from that
    // one field.
    struct Case
    {
        const char* name;
        std::function<void(ActorDesc&, BodyDesc&)> spoil;
    };
    // Some cases are finite but out of range: a quaternion of zeros is no rotation, and a negative
    // extent, a zero radius, a group of 32 and a zero mass are refused as well.
    const Case cases[] = {
        {"pose position", [](ActorDesc& a, BodyDesc&) { a.globalPose.position.y = kNaN; }},
        {"pose rotation", [](ActorDesc& a, BodyDesc&) { a.globalPose.rotation.w = kInfinity; }},
        {"zero rotation", [](ActorDesc& a, BodyDesc&) { a.globalPose.rotation = Quaternionf(0, 0, 0, 0); }},
        {"shape pose", [](ActorDesc& a, BodyDesc&) { a.shapes[0].localPose.position.x = -kInfinity; }},
        {"box extents", [](ActorDesc& a, BodyDesc&) { a.shapes[0].halfExtents.z = kNaN; }},
        {"negative extents", [](ActorDesc& a, BodyDesc&) { a.shapes[0].halfExtents.z = -1.0F; }},
        {"sphere radius", [](ActorDesc& a, BodyDesc&) { a.shapes[0] = PhysicsKitTestScene::Sphere(kNaN); }},
        {"zero radius", [](ActorDesc& a, BodyDesc&) { a.shapes[0] = PhysicsKitTestScene::Sphere(0.0F); }},
        {"capsule height", [](ActorDesc& a, BodyDesc&) { a.shapes[0] = PhysicsKitTestScene::Capsule(1.0F, kInfinity); }},
        {"shape group", [](ActorDesc& a, BodyDesc&) { a.shapes[0].group = 32; }},
        {"mass", [](ActorDesc&, BodyDesc& b) { b.mass = kNaN; }},
        {"zero mass", [](ActorDesc&, BodyDesc& b) { b.mass = 0.0F; }},
        {"inertia", [](ActorDesc&, BodyDesc& b) { b.massSpaceInertia.x = kInfinity; }},
        {"mass pose", [](ActorDesc&, BodyDesc& b) { b.massLocalPose.position.z = kNaN; }},
        {"velocity", [](ActorDesc&, BodyDesc& b) { b.linearVelocity.x = kNaN; }},
        {"angular velocity", [](ActorDesc&, BodyDesc& b) { b.angularVelocity.y = -kInfinity; }},
        {"damping", [](ActorDesc&, BodyDesc& b) { b.linearDamping = kInfinity; }},
        {"wake counter", [](ActorDesc&, BodyDesc& b) { b.wakeUpCounter = kNaN; }},
        {"sleep velocity", [](ActorDesc&, BodyDesc& b) { b.sleepLinearVelocity = kNaN; }},
    };
    for (const Case& c : cases)
    {
        ActorDesc desc;
        BodyDesc body;
        desc.body = &body;
        desc.shapes.push_back(Box(Vector3f(1, 1, 1)));
        // Runs after the shape is added, since several cases write to shapes[0]. The body is
        // edited in place and desc.body points at it, so the change reaches CreateActor.
        c.spoil(desc, body);
        LogCapture log;
        EXPECT_EQ(m_Scene->CreateActor(desc), nullptr) << c.name;
        EXPECT_FALSE(log.Messages().empty()) << c.name << " is refused with a message";
    }
    // A refused actor must not stay behind half made in the scene.
    EXPECT_EQ(m_Scene->GetActorCount(), 0);

    MaterialDesc material;
    material.restitution = kNaN;
    LogCapture log;
    // Materials are named by index, so failure is -1 here and not a null pointer.
    EXPECT_EQ(m_Scene->CreateMaterial(material), -1);
    SceneDesc scene;
    scene.gravity.y = kInfinity;
    EXPECT_EQ(m_Kit->CreateScene(scene), nullptr);
}

TEST_F(PhysicsKitInputTest, SettersGivenValuesThatAreNotFiniteLogAndChangeNothing)
{
    Actor* body = MakeBody({Box(Vector3f(0.5F, 0.5F, 0.5F))}, Vector3f(1, 2, 3), 2.0F);
    Actor* kinematic = MakeBody({Sphere(0.5F)}, Vector3f(5, 0, 0), 1.0F, kBodyKinematic);
    Shape* shape = body->GetShape(0);
    // A velocity other than zero lets the checks tell an untouched body from one that was reset.
    // It also means that a step wrongly taken by the "step" case would move the body.
    body->SetLinearVelocity(Vector3f(1, 0, 0));
    struct Case
    {
        const char* name;
        std::function<void()> set;
    };
    Pose badPose;
    badPose.position.x = kNaN;
    const Case cases[] = {
        {"pose", [&] { body->SetGlobalPose(badPose); }},
        {"position", [&] { body->SetGlobalPosition(Vector3f(kInfinity, 0, 0)); }},
        {"orientation", [&] { body->SetGlobalOrientation(Quaternionf(kNaN, 0, 0, 1)); }},
        {"kinematic move", [&] { kinematic->MoveGlobalPosition(Vector3f(0, kNaN, 0)); }},
        {"velocity", [&] { body->SetLinearVelocity(Vector3f(kNaN, 0, 0)); }},
        {"angular velocity", [&] { body->SetAngularVelocity(Vector3f(0, kInfinity, 0)); }},
        {"force", [&] { body->AddForce(Vector3f(kNaN, 0, 0), kImpulse, true); }},
        {"force position", [&] { body->AddForceAtPosition(Vector3f(1, 0, 0), Vector3f(kNaN, 0, 0), kImpulse, true); }},
        {"torque", [&] { body->AddTorque(Vector3f(0, 0, kInfinity), kImpulse, true); }},
        {"mass", [&] { body->SetMass(kNaN); }},
        {"inertia", [&] { body->SetMassSpaceInertia(Vector3f(kNaN, 1, 1)); }},
        {"mass pose", [&] { body->SetMassLocalPose(badPose); }},
        {"damping", [&] { body->SetLinearDamping(kInfinity); }},
        {"wake counter", [&] { body->WakeUp(kNaN); }},
        {"shape pose", [&] { shape->SetLocalPose(badPose); }},
        {"box size", [&] { shape->SetDimensions(Vector3f(kNaN, 1, 1)); }},
        {"gravity", [&] { m_Scene->SetGravity(Vector3f(0, kNaN, 0)); }},
        {"step", [&] { m_Scene->Simulate(kNaN); }},
        {"parameter", [&] { m_Kit->SetParameter(kSkinWidth, kInfinity); }},
    };
    // No valid step runs inside the loop, so the values set above must read back unchanged after
    // each case.
    for (const Case& c : cases)
    {
        LogCapture log;
        c.set();
        EXPECT_FALSE(log.Messages().empty()) << c.name << " logs";
        EXPECT_EQ(body->GetGlobalPose().position, Vector3f(1, 2, 3)) << c.name;
        EXPECT_EQ(body->GetLinearVelocity(), Vector3f(1, 0, 0)) << c.name;
        EXPECT_EQ(body->GetAngularVelocity(), Vector3f(0, 0, 0)) << c.name;
        EXPECT_EQ(body->GetMass(), 2.0F) << c.name;
        EXPECT_EQ(shape->GetDimensions(), Vector3f(0.5F, 0.5F, 0.5F)) << c.name;
        EXPECT_EQ(kinematic->GetGlobalPose().position, Vector3f(5, 0, 0)) << c.name;
        EXPECT_EQ(m_Scene->GetGravity(), Vector3f(0, -9.81F, 0)) << c.name;
    }
    // This setting belongs to the kit and not to the scene or body; 0.025 is the value it held
    // before the refused call.
    EXPECT_NEAR(m_Kit->GetParameter(kSkinWidth), 0.025F, 1e-7F);
    // The world was never handed a bad value: it still steps to finite poses.
    Step(5);
    // Damping, inertia and the wake counter are not read back in the loop, so a bad value kept
    // there could only show up in these steps. Gravity acts along y, which makes y the coordinate
    // that is sure to be integrated.
    EXPECT_TRUE(std::isfinite(body->GetGlobalPose().position.y));
}
} // namespace
