/*
 * Builds a Bullet-backed physics kit and one scene with gravity of 9.81 along negative y for each
 * test, so tests share no bodies. The shape helpers only fill in descriptions; the actor helpers
 * pass them to the scene, and stepping then moves the simulation on. The sink is separate from the
 * fixture: a test that wants reports creates one and reads its text events after stepping.
 */
#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// A kit and one scene of it, with helpers that make the actors the physics tests use.
class PhysicsKitTestScene : public ::testing::Test
{
protected:
    static constexpr float kStep = 0.02F;

    void SetUp() override
    {
        m_Kit = CreateBulletPhysicsKit();
        PhysicsKit::SceneDesc desc;
        desc.gravity = Vector3f(0.0F, -9.81F, 0.0F);
        m_Scene = m_Kit->CreateScene(desc);
        // A fatal failure in SetUp makes gtest skip the test body, so the helpers below use
        // m_Scene without a null check.
        ASSERT_NE(m_Scene, nullptr);
    }

    void TearDown() override { m_Kit.reset(); }

    // Takes half extents, so (50, 1, 50) is a box of 100 x 2 x 100; the position is relative to
    // the actor.
    static PhysicsKit::ShapeDesc Box(const Vector3f& halfExtents, const Vector3f& at = Vector3f(0, 0, 0))
    {
        PhysicsKit::ShapeDesc shape;
        shape.type = PhysicsKit::kShapeBox;
        shape.halfExtents = halfExtents;
        shape.localPose.position = at;
        return shape;
    }
    static PhysicsKit::ShapeDesc Sphere(float radius, const Vector3f& at = Vector3f(0, 0, 0))
    {
        PhysicsKit::ShapeDesc shape;
        shape.type = PhysicsKit::kShapeSphere;
        shape.radius = radius;
        shape.localPose.position = at;
        return shape;
    }
    static PhysicsKit::ShapeDesc Capsule(float radius, float height)
    {
        PhysicsKit::ShapeDesc shape;
        shape.type = PhysicsKit::kShapeCapsule;
        shape.radius = radius;
        shape.height = height;
        return shape;
    }

    // Leaving the description without a body is what makes the actor static. The result is null
    // when the scene refuses the description.
    PhysicsKit::Actor* MakeStatic(const PhysicsKit::ShapeDesc& shape, const Vector3f& position,
                                  const Quaternionf& rotation = Quaternionf::identity())
    {
        PhysicsKit::ActorDesc desc;
        desc.globalPose.position = position;
        desc.globalPose.rotation = rotation;
        desc.shapes.push_back(shape);
        return m_Scene->CreateActor(desc);
    }

    // Mass and inertia follow the shapes at the given total mass.
    PhysicsKit::Actor* MakeBody(const std::vector<PhysicsKit::ShapeDesc>& shapes, const Vector3f& position,
                                float mass = 1.0F, uint32_t bodyFlags = 0,
                                const Quaternionf& rotation = Quaternionf::identity())
    {
        PhysicsKit::BodyDesc body;
        body.mass = mass;
        body.angularDamping = 0.0F;
        body.flags = bodyFlags;
        PhysicsKit::ActorDesc desc;
        desc.globalPose.position = position;
        desc.globalPose.rotation = rotation;
        // The description holds a pointer to this local, so CreateActor has to run before the
        // function returns.
        desc.body = &body;
        desc.shapes = shapes;
        PhysicsKit::Actor* actor = m_Scene->CreateActor(desc);
        // Kinematic bodies keep the mass set above, and a refused actor is handed back as null for
        // the test to check.
        if (actor != nullptr && (bodyFlags & PhysicsKit::kBodyKinematic) == 0)
            actor->UpdateMassFromShapes(0.0F, mass);
        return actor;
    }

    // The ground: a static box whose top face is y = 0.
    PhysicsKit::Actor* MakeGround(int materialIndex = 0)
    {
        PhysicsKit::ShapeDesc ground = Box(Vector3f(50.0F, 1.0F, 50.0F));
        ground.materialIndex = materialIndex;
        // The half height is 1, so a centre at -1 puts the top at -1 + 1 = 0.
        return MakeStatic(ground, Vector3f(0.0F, -1.0F, 0.0F));
    }

    // Runs count separate steps of dt; at the default step, 200 of them simulate 4 seconds.
    void Step(int count, float dt = kStep)
    {
        for (int i = 0; i < count; ++i)
            m_Scene->Simulate(dt);
    }

    std::unique_ptr<PhysicsKit::Kit> m_Kit;
    PhysicsKit::Scene* m_Scene = nullptr;
};

// Records every report of a scene's steps as text, in order, naming shapes and actors by their
// user data (a C string).
class RecordingSink : public PhysicsKit::ReportSink
{
public:
    // The cast is unchecked, so user data must be null or a null-terminated string.
    static const char* Name(const void* userData) { return userData ? static_cast<const char*>(userData) : "?"; }

    void OnTrigger(PhysicsKit::Shape& trigger, PhysicsKit::Shape& other, int status) override
    {
        const char* kind = status == PhysicsKit::kTriggerOnEnter   ? "enter"
                           : status == PhysicsKit::kTriggerOnLeave ? "leave"
                                                                    : "stay";
        events.push_back(std::string(kind) + " " + Name(trigger.GetUserData()) + " " + Name(other.GetUserData()));
    }
    void OnContactNotify(const PhysicsKit::ContactPair& pair, uint32_t reported) override
    {
        // Compares the whole value, not single bits, so a report that combines start with another
        // flag is recorded as "touch".
        const char* kind = reported == PhysicsKit::kNotifyOnStartTouch ? "start"
                           : reported == PhysicsKit::kNotifyOnEndTouch ? "end"
                                                                       : "touch";
        events.push_back(std::string(kind) + " " + Name(pair.actors[0]->GetUserData()) + " " +
                         Name(pair.actors[1]->GetUserData()));
        // This copies the struct but not the actors it points to; don't follow those pointers once
        // the actors are released.
        pairs.push_back(pair);
    }

    bool OnJointBreak(float breakingImpulse, PhysicsKit::Joint& joint) override
    {
        events.push_back(std::string("break ") + Name(joint.GetUserData()));
        breakingImpulses.push_back(breakingImpulse);
        return releaseBrokenJoints;
    }

    // Swapping empties the list, so each call returns just the events since the last one. The
    // pairs and breaking impulses are not cleared and keep growing.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

    std::vector<std::string> events;
    std::vector<PhysicsKit::ContactPair> pairs;
    std::vector<float> breakingImpulses;
    bool releaseBrokenJoints = true;
};
