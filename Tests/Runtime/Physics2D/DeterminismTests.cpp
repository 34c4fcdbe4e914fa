/*
 * Builds one scene of falling boxes and circles twice, through the engine's components and
 * directly on Box2D, then steps both side by side and demands identical floats after each step.
 * For that to hold, bodies and shapes have to be created in the same order and with the same
 * values on both sides, so a change to one half of the set-up needs the matching change in the
 * other. The closing checks make sure that the bodies really fell and settled.
 */
#include "Tests/Runtime/Physics2D/Physics2DReferenceWorld.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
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
        // The first shape is the collider at its default size of one unit, the second is the size
        // set afterwards. SetAsBox takes half extents, so SetSize(40, 1) becomes 20 and 0.5.
        // Friction 0.4 and bounciness 0 are what a collider without a material gets.
        b2PolygonShape unit, floor;
        unit.SetAsBox(0.5F, 0.5F, b2Vec2(0.0F, -1.0F), 0.0F);
        floor.SetAsBox(20.0F, 0.5F, b2Vec2(0.0F, -1.0F), 0.0F);
        reference.AddShape(reference.Ground(), unit, floor, 0.4F, 0.0F, 0.0F);
    }

    std::vector<Rigidbody2D*> bodies;
    std::vector<b2Body*> referenceBodies;
    for (int i = 0; i < kBodies; ++i)
    {
        // Bodies start from x = -6 to 6.09 and y = 1 to 43.9. The rise of 1.1 per body is more
        // than the tallest shape (0.7), so none overlap at the start, while the sideways shift
        // makes them hit off centre.
        const float x = -6.0F + 0.31F * static_cast<float>(i % 40);
        const float y = 1.0F + 1.1F * static_cast<float>(i);
        const float mass = 0.5F + 0.25F * static_cast<float>(i % 5);
        Vorta::GameObject* gameObject = MakeGameObject("Body");
        gameObject->GetTransform()->SetPosition(Vector3f(x, y, 0.0F));
        Rigidbody2D* body = Add<Rigidbody2D>(*gameObject, "Rigidbody2D");
        body->SetMass(mass);
        b2Body* referenceBody = reference.AddBody(x, y, mass);
        // Material goes by thirds and shape by halves, so both shapes occur with and without the
        // bouncy material: body 0 is a bouncy box, body 3 a bouncy circle, body 1 a plain circle.
        const bool useMaterial = i % 3 == 0;
        if (i % 2 == 0)
        {
            auto* box = Add<BoxCollider2D>(*gameObject, "BoxCollider2D");
            // The material is set before the size, so the resized shape must still carry it: the
            // reference uses 0.2 and 0.5 for these bodies.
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
            // Compared exactly, without a tolerance, because a rounding difference in the last bit
            // grows with each collision. The assertion stops at the first step and body that
            // differ, which is where the cause lies.
            ASSERT_EQ(engine->GetPosition().x, expected->GetPosition().x) << "body " << i << " step " << step;
            ASSERT_EQ(engine->GetPosition().y, expected->GetPosition().y) << "body " << i << " step " << step;
            ASSERT_EQ(engine->GetAngle(), expected->GetAngle()) << "body " << i << " step " << step;
            // A sleeping body is still compared with the reference above; only the check against
            // its transform is limited to awake bodies.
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
    // The last body started at y = 43.9, so ending below 20 proves a long fall.
    EXPECT_LT(referenceBodies.back()->GetPosition().y, 20.0F);
}
} // namespace
