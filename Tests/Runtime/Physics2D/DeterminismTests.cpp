#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A second world built directly on Box2D with the definitions, mass data and creation order the
// engine's components produce. A component added from code builds its fixtures three times (on
// attach, on its awake and again on its awake as created from code) and once more when its size
// is set; Box2D's broad phase depends on that history, so the reference repeats it.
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

    void AddShape(b2Body* body, const b2Shape& initial, const b2Shape& final, float friction, float restitution,
                  float mass)
    {
        b2FixtureDef def;
        def.density = 1.0F;
        def.friction = 0.4F;
        def.shape = &initial;
        b2Fixture* fixture = nullptr;
        for (int build = 0; build < 3; ++build)
        {
            if (fixture != nullptr)
            {
                body->DestroyFixture(fixture);
                ApplyMass(body, mass);
            }
            fixture = body->CreateFixture(&def);
            ApplyMass(body, mass);
        }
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

class DeterminismTest : public Physics2DTest
{
};

TEST_F(DeterminismTest, ComponentBodiesFollowTheSameWorldBuiltOnBox2DBitForBit)
{
    constexpr int kBodies = 40;
    constexpr int kSteps = 600;
    ReferenceWorld reference;

    PhysicsMaterial2D* bouncy = CreateObjectFromCode<PhysicsMaterial2D>();
    bouncy->SetFriction(0.2F);
    bouncy->SetBounciness(0.5F);

    // The ground: a static box on the world's ground body, in world coordinates.
    Vorta::GameObject* ground = MakeGameObject("Ground");
    ground->GetTransform()->SetPosition(Vector3f(0.0F, -1.0F, 0.0F));
    auto* groundBox = Add<BoxCollider2D>(*ground, "BoxCollider2D");
    groundBox->SetSize(Vector2f(40.0F, 1.0F));
    {
        b2PolygonShape unit, floor;
        unit.SetAsBox(0.5F, 0.5F, b2Vec2(0.0F, -1.0F), 0.0F);
        floor.SetAsBox(20.0F, 0.5F, b2Vec2(0.0F, -1.0F), 0.0F);
        reference.AddShape(reference.Ground(), unit, floor, 0.4F, 0.0F, 0.0F);
    }

    std::vector<Rigidbody2D*> bodies;
    std::vector<b2Body*> referenceBodies;
    for (int i = 0; i < kBodies; ++i)
    {
        const float x = -6.0F + 0.31F * static_cast<float>(i % 40);
        const float y = 1.0F + 1.1F * static_cast<float>(i);
        const float mass = 0.5F + 0.25F * static_cast<float>(i % 5);
        Vorta::GameObject* gameObject = MakeGameObject("Body");
        gameObject->GetTransform()->SetPosition(Vector3f(x, y, 0.0F));
        Rigidbody2D* body = Add<Rigidbody2D>(*gameObject, "Rigidbody2D");
        body->SetMass(mass);
        b2Body* referenceBody = reference.AddBody(x, y, mass);
        const bool useMaterial = i % 3 == 0;
        if (i % 2 == 0)
        {
            auto* box = Add<BoxCollider2D>(*gameObject, "BoxCollider2D");
            if (useMaterial)
                box->SetMaterial(bouncy);
            box->SetSize(Vector2f(0.8F, 0.6F));
            b2PolygonShape unit, sized;
            unit.SetAsBox(0.5F, 0.5F, b2Vec2(0.0F, 0.0F), 0.0F);
            sized.SetAsBox(0.4F, 0.3F, b2Vec2(0.0F, 0.0F), 0.0F);
            reference.AddShape(referenceBody, unit, sized, useMaterial ? 0.2F : 0.4F, useMaterial ? 0.5F : 0.0F,
                               mass);
        }
        else
        {
            auto* circle = Add<CircleCollider2D>(*gameObject, "CircleCollider2D");
            if (useMaterial)
                circle->SetMaterial(bouncy);
            circle->SetRadius(0.35F);
            b2CircleShape unit, sized;
            unit.m_radius = 0.5F;
            sized.m_radius = 0.35F;
            reference.AddShape(referenceBody, unit, sized, useMaterial ? 0.2F : 0.4F, useMaterial ? 0.5F : 0.0F,
                               mass);
        }
        bodies.push_back(body);
        referenceBodies.push_back(referenceBody);
    }

    for (int step = 0; step < kSteps; ++step)
    {
        Step();
        reference.World().Step(kStep, 8, 3);
        for (int i = 0; i < kBodies; ++i)
        {
            const b2Body* engine = bodies[i]->GetBody();
            const b2Body* expected = referenceBodies[i];
            ASSERT_EQ(engine->GetPosition().x, expected->GetPosition().x) << "body " << i << " step " << step;
            ASSERT_EQ(engine->GetPosition().y, expected->GetPosition().y) << "body " << i << " step " << step;
            ASSERT_EQ(engine->GetAngle(), expected->GetAngle()) << "body " << i << " step " << step;
            if (!engine->IsAwake())
                continue;
            const Vector3f position = bodies[i]->GetGameObject()->GetTransform()->GetPosition();
            ASSERT_EQ(position.x, engine->GetPosition().x) << "body " << i << " step " << step;
            ASSERT_EQ(position.y, engine->GetPosition().y) << "body " << i << " step " << step;
        }
    }
    // The scene did something worth comparing: bodies fell, met and came to rest.
    int asleep = 0;
    for (b2Body* body : referenceBodies)
        asleep += body->IsAwake() ? 0 : 1;
    EXPECT_GT(asleep, 0);
    EXPECT_LT(referenceBodies.back()->GetPosition().y, 20.0F);
}
} // namespace
