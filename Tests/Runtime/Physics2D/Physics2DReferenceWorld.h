#pragma once

#include <box2d/box2d.h>

// A second world built directly on Box2D with the definitions, mass data and creation order the
// engine's components produce. Box2D's broad phase depends on the order in which fixtures come
// and go, so the reference repeats the engine's.
class ReferenceWorld
{
public:
    ReferenceWorld() : m_World(b2Vec2(0.0F, -9.81F))
    {
        b2BodyDef ground;
        m_Ground = m_World.CreateBody(&ground);
    }

    b2Body* Ground() const { return m_Ground; }
    b2World& World() { return m_World; }

    b2Body* AddBody(float x, float y, float mass)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(x, y);
        def.angularDamping = 0.05F;
        b2Body* body = m_World.CreateBody(&def);
        ApplyMass(body, mass);
        return body;
    }

    // The engine's mass rule: Box2D's mass from density 1, scaled to the body's mass.
    static void ApplyMass(b2Body* body, float mass)
    {
        if (body->GetType() != b2_dynamicBody)
            return;
        body->ResetMassData();
        b2MassData computed;
        body->GetMassData(&computed);
        b2MassData data;
        data.center = computed.center;
        data.mass = mass;
        data.I = body->GetFixtureList() == nullptr ? mass * 10.0F : computed.I * (mass / computed.mass);
        body->SetMassData(&data);
    }

    // A collider added from code builds its fixtures once as it is set up (from its reset values:
    // initial, friction 0.4) and again when its size is set (final, its own material).
    void AddShape(b2Body* body, const b2Shape& initial, const b2Shape& final, float friction, float restitution,
                  float mass)
    {
        b2FixtureDef def;
        def.density = 1.0F;
        def.friction = 0.4F;
        def.shape = &initial;
        b2Fixture* fixture = body->CreateFixture(&def);
        ApplyMass(body, mass);
        body->DestroyFixture(fixture);
        ApplyMass(body, mass);
        def.shape = &final;
        def.friction = friction;
        def.restitution = restitution;
        body->CreateFixture(&def);
        ApplyMass(body, mass);
    }

private:
    b2World m_World;
    b2Body* m_Ground = nullptr;
};
