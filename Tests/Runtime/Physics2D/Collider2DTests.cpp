/*
 * Checks how 2D colliders turn their settings into Box2D fixtures: which body they sit on, in
 * whose coordinates, when they are rebuilt and which input is refused. A collider under a body is
 * built in that body's space, while one without a body goes onto a shared ground body in world
 * coordinates. Tests change a collider, its transform or its material and then read the fixtures
 * directly. A rebuild replaces fixtures, so pointers to them or their shapes have to be fetched
 * again afterwards. The last tests cover the path container and the fitting of new colliders to
 * mesh bounds.
 */
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
class Collider2DTest : public Physics2DTest
{
protected:
    static const b2PolygonShape& PolygonOf(b2Fixture* fixture)
    {
        // The cast is unchecked, so pass only fixtures of box or polygon colliders; a circle or
        // edge would be read as the wrong type.
        return *static_cast<const b2PolygonShape*>(fixture->GetShape());
    }
    // Every fixture's area (polygons), summed.
    static float Area(const Collider2D& collider)
    {
        float area = 0.0F;
        for (b2Fixture* fixture : collider.GetFixtures())
        {
            b2MassData data;
            // At density 1 the computed mass equals the area, whatever density the fixture itself
            // carries. Overlapping pieces would be counted twice, so a correct sum also shows that
            // the pieces do not overlap.
            fixture->GetShape()->ComputeMass(&data, 1.0F);
            area += data.mass;
        }
        return area;
    }
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST_F(Collider2DTest, AColliderWithoutABodyIsOnTheGroundInWorldCoordinatesAndMovesByRebuilding)
{
    Vorta::GameObject* wall = MakeObject("Wall", Vector3f(3.0F, 4.0F, 0.0F), false);
    auto* box = Add<BoxCollider2D>(*wall, "BoxCollider2D");
    ASSERT_EQ(box->GetShapeCount(), 1);
    EXPECT_TRUE(box->IsOnGround());
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(box->GetFixtures()[0]->GetBody(), GetPhysics2DGroundBody());
    EXPECT_EQ(PolygonOf(box->GetFixtures()[0]).m_centroid, b2Vec2(3.0F, 4.0F));

    wall->GetTransform()->SetPosition(Vector3f(-1.0F, 2.0F, 0.0F));
    // The fixture is looked up again because the move replaced the one read above.
    EXPECT_EQ(PolygonOf(box->GetFixtures()[0]).m_centroid, b2Vec2(-1.0F, 2.0F));
}

TEST_F(Collider2DTest, AChildColliderLivesInItsParentBodysSpace)
{
    Vorta::GameObject* parent = MakeObject("Ship", Vector3f(10.0F, 0.0F, 0.0F), true);
    Vorta::GameObject* child = MakeGameObject("Turret");
    child->GetTransform()->SetParent(parent->GetTransform());
    child->GetTransform()->SetLocalPosition(Vector3f(0.0F, 2.0F, 0.0F));
    auto* circle = Add<CircleCollider2D>(*child, "CircleCollider2D");
    ASSERT_EQ(circle->GetAttachedRigidbody(), BodyOf(*parent));
    const auto* shape = static_cast<const b2CircleShape*>(circle->GetFixtures()[0]->GetShape());
    // The parent's x of 10 does not appear: the centre is the child's offset within the body, not
    // its world position.
    EXPECT_EQ(shape->m_p, b2Vec2(0.0F, 2.0F));

    b2Fixture* before = circle->GetFixtures()[0];
    parent->GetTransform()->SetPosition(Vector3f(20.0F, 5.0F, 0.0F));
    EXPECT_EQ(circle->GetFixtures()[0], before) << "moving the parent body does not rebuild the child";
    child->GetTransform()->SetLocalPosition(Vector3f(1.0F, 2.0F, 0.0F));
    // Moving the child within its body changes the shape data, so the old shape pointer may be
    // dead and is fetched anew.
    shape = static_cast<const b2CircleShape*>(circle->GetFixtures()[0]->GetShape());
    EXPECT_EQ(shape->m_p, b2Vec2(1.0F, 2.0F));
}

TEST_F(Collider2DTest, BoxAndCircleSizesFollowScaleWithTheirFloors)
{
    struct Case
    {
        const char* what;
        Vector2f size;
        Vector2f center;
        Vector3f scale;
        float halfX;
        float halfY;
        b2Vec2 centroid;
    };
    // Half sizes are size * |scale| / 2 and the centroid is centre * scale. The scaled row gives 1
    // * 2 / 2 = 1, 2 * 3 / 2 = 3 and 1 * 2 = 2. The mirrored row flips only the centroid, to -2.
    // In the flat row the zero width is raised to 0.0001, so half of it is 0.00005.
    const Case cases[] = {
        {"flat box", Vector2f(0.0F, 5.0F), Vector2f(0, 0), Vector3f(1, 1, 1), 0.00005F, 2.5F, b2Vec2(0, 0)},
        {"scaled", Vector2f(1.0F, 2.0F), Vector2f(1, 0), Vector3f(2, 3, 1), 1.0F, 3.0F, b2Vec2(2, 0)},
        {"mirrored", Vector2f(1.0F, 2.0F), Vector2f(1, 0), Vector3f(-2, 3, 1), 1.0F, 3.0F, b2Vec2(-2, 0)},
    };
    for (const Case& c : cases)
    {
        Vorta::GameObject* gameObject = MakeObject(c.what, Vector3f(0, 0, 0), false);
        gameObject->GetTransform()->SetLocalScale(c.scale);
        auto* box = Add<BoxCollider2D>(*gameObject, "BoxCollider2D");
        box->SetCenter(c.center);
        box->SetSize(c.size);
        EXPECT_EQ(box->GetSize(), Vector2f(std::max(c.size.x, 0.0001F), c.size.y)) << c.what;
        const b2PolygonShape& shape = PolygonOf(box->GetFixtures()[0]);
        // Vertices are measured from the centroid, so the box's offset does not enter the half
        // sizes.
        float maxX = -kInfinity, maxY = -kInfinity;
        for (int i = 0; i < shape.m_count; ++i)
        {
            maxX = std::max(maxX, shape.m_vertices[i].x - shape.m_centroid.x);
            maxY = std::max(maxY, shape.m_vertices[i].y - shape.m_centroid.y);
        }
        EXPECT_NEAR(maxX, c.halfX, 1e-6F) << c.what;
        EXPECT_NEAR(maxY, c.halfY, 1e-6F) << c.what;
        EXPECT_NEAR(shape.m_centroid.x, c.centroid.x, 1e-6F) << c.what;
    }

    Vorta::GameObject* ball = MakeObject("Ball", Vector3f(0, 0, 0), false);
    ball->GetTransform()->SetLocalScale(Vector3f(2, 3, 1));
    auto* circle = Add<CircleCollider2D>(*ball, "CircleCollider2D");
    // The radius is multiplied by 3, the larger of the x and y scales, since a circle cannot
    // stretch into an ellipse: 0.5 * 3 = 1.5.
    circle->SetRadius(0.5F);
    EXPECT_FLOAT_EQ(circle->GetFixtures()[0]->GetShape()->m_radius, 1.5F);
    // A negative radius is raised to the floor rather than refused.
    circle->SetRadius(-3.0F);
    EXPECT_EQ(circle->GetRadius(), 0.0001F);
}

TEST_F(Collider2DTest, NonFiniteSizesAndCentresAreRefusedAndTheShapeStays)
{
    Vorta::GameObject* gameObject = MakeObject("Box", Vector3f(0, 0, 0), false);
    auto* box = Add<BoxCollider2D>(*gameObject, "BoxCollider2D");
    auto* circle = Add<CircleCollider2D>(*gameObject, "CircleCollider2D");
    LogCapture log;
    box->SetSize(Vector2f(kInfinity, 1.0F));
    box->SetCenter(Vector2f(0.0F, std::nanf("")));
    circle->SetCenter(Vector2f(kInfinity, 0.0F));
    // The refused calls leave the defaults in place, a 1 by 1 box and centres at the origin, and
    // each of the three logs one message.
    EXPECT_EQ(box->GetSize(), Vector2f(1, 1));
    EXPECT_EQ(box->GetCenter(), Vector2f(0, 0));
    EXPECT_EQ(circle->GetCenter(), Vector2f(0, 0));
    EXPECT_EQ(box->GetShapeCount(), 1);
    EXPECT_EQ(log.Texts().size(), 3U);
    // Where float precision swallows the box it has no shape, rather than a degenerate one.
    gameObject->GetTransform()->SetPosition(Vector3f(3e38F, 0.0F, 0.0F));
    // Without a body the corners are world coordinates. Near 3e38 neighbouring floats are about
    // 2e31 apart, so adding or subtracting 0.5 changes nothing and the corners coincide in x.
    EXPECT_EQ(box->GetShapeCount(), 0);
    // At 1e5 the float spacing is about 0.008, fine enough for a unit box, so the shape has to
    // come back once the object returns.
    gameObject->GetTransform()->SetPosition(Vector3f(1e5F, 0.0F, 0.0F));
    EXPECT_EQ(box->GetShapeCount(), 1);
    gameObject->GetTransform()->SetLocalScale(Vector3f(kInfinity, 1, 1));
    EXPECT_EQ(box->GetShapeCount(), 0);
}

TEST_F(Collider2DTest, ShapesReachingBeyondTheWorldsRangeAreRefusedWithAMessage)
{
    // Box2D's impact solver squares such coordinates, overflows and asserts: a kinematic sliver
    // 2.7e30 wide beside a falling box stopped the process.
    Vorta::GameObject* sliver = MakeObject("Sliver", Vector3f(0.0F, -0.5F, 0.0F), true);
    BodyOf(*sliver)->SetIsKinematic(true);
    auto* box = Add<BoxCollider2D>(*sliver, "BoxCollider2D");
    // The falling box's bottom is at -0.1 and the sliver's default box ends at y = 0, so the two
    // overlap from the start and stepping exercises the contact code.
    Vorta::GameObject* falling = MakeObject("Falling", Vector3f(0.0F, 0.4F, 0.0F), true);
    Add<BoxCollider2D>(*falling, "BoxCollider2D");
    auto* circle = Add<CircleCollider2D>(*sliver, "CircleCollider2D");
    struct Case
    {
        const char* name;
        Vector2f boxSize, boxCentre;
        bool boxKept;
        Vector2f circleCentre;
        bool circleKept;
    };
    // The kept box has its corners 7e5 out on each axis, about 9.9e5 from the body's origin, and
    // the kept circle sits at 9e5. The refused centres lie at 2e6, and the refused box reaches to
    // 1.35e30.
    const Case cases[] = {
        {"box corners far out", Vector2f(2.7e30F, 0.0F), Vector2f(0, 0), false, Vector2f(0, 0), true},
        {"centres far out", Vector2f(1, 1), Vector2f(2e6F, 0), false, Vector2f(0, -2e6F), false},
        {"as large as the range", Vector2f(1.4e6F, 1.4e6F), Vector2f(0, 0), true, Vector2f(-9e5F, 0), true},
    };
    // One box and one circle serve every row, so the last row also shows that a refused shape
    // returns once its values are back in range.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The centre goes before the size. In the last row, growing the box while it still sat at
        // 2e6 would log a refusal, and the check below expects none.
        box->SetCenter(c.boxCentre);
        box->SetSize(c.boxSize);
        circle->SetCenter(c.circleCentre);
        EXPECT_EQ(box->GetShapeCount(), c.boxKept ? 1 : 0);
        EXPECT_EQ(circle->GetShapeCount(), c.circleKept ? 1 : 0);
        // The message must appear when the shape is refused and stay away when it is kept, so both
        // directions are tested.
        EXPECT_EQ(log.AnyMessageContains("2D box collider is too large or too far from its body"), !c.boxKept);
        EXPECT_EQ(log.AnyMessageContains("2D circle collider is too far from its body"), !c.circleKept);
        // Stepping after each row lets the solver meet whatever was kept; an overflow would show
        // as a position that is not finite.
        Step(3);
        EXPECT_TRUE(BodyOf(*falling)->GetBody()->GetPosition().IsValid());
    }
}

TEST_F(Collider2DTest, AnEdgeDropsPointsTooCloseToTheLastAndIsOneShapeWhateverItsSegments)
{
    Vorta::GameObject* gameObject = MakeObject("Edge", Vector3f(0, 0, 0), false);
    auto* edge = Add<EdgeCollider2D>(*gameObject, "EdgeCollider2D");
    // The second point is only 0.001 from the first and is dropped, leaving a single segment from
    // (0, 0) to (1, 0).
    const Vector2f points[] = {Vector2f(0, 0), Vector2f(0, 0.001F), Vector2f(1, 0)};
    ASSERT_TRUE(edge->SetPoints(points, 3));
    ASSERT_EQ(edge->GetFixtures().size(), 1U);
    const auto* shape = static_cast<const b2EdgeShape*>(edge->GetFixtures()[0]->GetShape());
    EXPECT_EQ(shape->m_vertex1, b2Vec2(0, 0));
    EXPECT_EQ(shape->m_vertex2, b2Vec2(1, 0));
    // A two-sided edge collides from either side, so the order of the points does not decide which
    // side is solid.
    EXPECT_FALSE(shape->m_oneSided);

    const Vector2f zigzag[] = {Vector2f(0, 0), Vector2f(1, 1), Vector2f(2, 0), Vector2f(3, 1)};
    ASSERT_TRUE(edge->SetPoints(zigzag, 4));
    // Four points make three segments with a fixture each, yet the shape count stays 1. Code that
    // must reach every segment has to walk the fixtures, not rely on the count.
    EXPECT_EQ(edge->GetFixtures().size(), 3U);
    EXPECT_EQ(edge->GetShapeCount(), 1);

    const Vector2f bad[] = {Vector2f(0, 0), Vector2f(kInfinity, 1)};
    // A single point cannot form a segment, and a set with a point that is not finite is refused
    // as a whole.
    EXPECT_FALSE(edge->SetPoints(zigzag, 1));
    EXPECT_FALSE(edge->SetPoints(bad, 2));
    EXPECT_EQ(edge->GetPoints().size(), 4U) << "a refused set keeps the points";
    // Unlike the refused sets, these two finite points are accepted and stored. Welding then
    // leaves one point, so the call returns true although no fixture is built.
    const Vector2f collapsed[] = {Vector2f(0, 0), Vector2f(0.001F, 0)};
    EXPECT_TRUE(edge->SetPoints(collapsed, 2));
    EXPECT_EQ(edge->GetShapeCount(), 0);
}

TEST_F(Collider2DTest, PolygonOutlinesBecomeConvexPiecesUnderTheOddRule)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<Vector2f>> paths;
        float area;
        // A lower bound, because the way an outline is cut may yield more pieces than necessary.
        int minimumPieces;
    };
    // Under the odd rule a point is solid when an odd number of loops surrounds it. Both ring
    // loops run the same way round, so a rule based on winding would fill the hole and give 16;
    // here the inner square counts twice and drops out, leaving 16 - 4 = 12. The L is 2 * 1 + 1 *
    // 1 = 3 and needs two pieces because of its inward corner at (1, 1).
    const Case cases[] = {
        {"L shape", {{Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 1), Vector2f(1, 1), Vector2f(1, 2), Vector2f(0, 2)}},
         3.0F, 2},
        // Two loops crossing at (1, 1): each lobe a triangle of area 1.
        {"figure eight", {{Vector2f(0, 0), Vector2f(2, 2), Vector2f(2, 0), Vector2f(0, 2)}}, 2.0F, 2},
        // A square with a square hole.
        {"ring", {{Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 4), Vector2f(0, 4)},
                  {Vector2f(1, 1), Vector2f(3, 1), Vector2f(3, 3), Vector2f(1, 3)}}, 12.0F, 4},
        {"infinite point", {{Vector2f(0, 0), Vector2f(1, 0), Vector2f(kInfinity, 1)}}, 0.0F, 0},
        {"welded", {{Vector2f(0, 0), Vector2f(0.001F, 0), Vector2f(0.001F, 0.001F)}}, 0.0F, 0},
    };
    for (const Case& c : cases)
    {
        Vorta::GameObject* gameObject = MakeObject(c.what, Vector3f(0, 0, 0), false);
        auto* polygon = Add<PolygonCollider2D>(*gameObject, "PolygonCollider2D");
        // The count is set first because a path index has to exist before it can be filled: the
        // ring's second path would be out of bounds on a polygon with one path.
        polygon->SetPathCount(static_cast<int>(c.paths.size()));
        for (size_t i = 0; i < c.paths.size(); ++i)
            polygon->SetPath(static_cast<int>(i), c.paths[i].data(), c.paths[i].size());
        EXPECT_GE(polygon->GetShapeCount(), c.minimumPieces) << c.what;
        // Comparing the total area catches gaps and overlaps between the pieces, which a piece
        // count alone would miss.
        EXPECT_NEAR(Area(*polygon), c.area, 1e-4F) << c.what;
        // A Box2D polygon holds a fixed number of vertices, so larger convex regions have to be
        // split further.
        for (b2Fixture* fixture : polygon->GetFixtures())
            EXPECT_LE(PolygonOf(fixture).m_count, b2_maxPolygonVertices) << c.what;
    }
}

TEST_F(Collider2DTest, TheDefaultPolygonIsAPentagonWithItsFirstPointOnTop)
{
    Vorta::GameObject* gameObject = MakeObject("Pentagon", Vector3f(0, 0, 0), false);
    auto* polygon = Add<PolygonCollider2D>(*gameObject, "PolygonCollider2D");
    ASSERT_EQ(polygon->GetPolygon().GetPathCount(), 1U);
    const Polygon2D::Path& path = polygon->GetPolygon().GetPath(0);
    ASSERT_EQ(path.size(), 5U);
    EXPECT_NEAR(path[0].x, 0.0F, 1e-6F);
    EXPECT_NEAR(path[0].y, 1.0F, 1e-6F);
    EXPECT_GT(path[1].x, 0.0F) << "clockwise from the top";
    // A regular pentagon is convex and within the vertex limit, so it needs no cutting.
    EXPECT_EQ(polygon->GetShapeCount(), 1);
}

TEST_F(Collider2DTest, FixturesTakeTheMaterialWhenTheyAreBuiltAndTriggersRebuildAsSensors)
{
    Vorta::GameObject* gameObject = MakeObject("Box", Vector3f(0, 0, 0), true);
    auto* box = Add<BoxCollider2D>(*gameObject, "BoxCollider2D");
    b2Fixture* fixture = box->GetFixtures()[0];
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.4F);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.0F);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 1.0F);

    PhysicsMaterial2D* material = CreateObjectFromCode<PhysicsMaterial2D>();
    material->SetFriction(-2.0F);
    material->SetBounciness(3.0F);
    // Friction has a floor of 0 and bounciness is held between 0 and 1, so -2 becomes 0 and 3
    // becomes 1.
    EXPECT_EQ(material->GetFriction(), 0.0F);
    EXPECT_EQ(material->GetBounciness(), 1.0F);
    box->SetMaterial(material);
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetFriction(), 0.4F) << "existing fixtures keep their values";
    // Changing the trigger flag replaces the fixtures, and the new ones pick up the material
    // assigned above.
    box->SetIsTrigger(true);
    EXPECT_TRUE(box->GetFixtures()[0]->IsSensor());
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetFriction(), 0.0F);
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetRestitution(), 1.0F);

    // The settings' default material stands in for a collider without one.
    PhysicsMaterial2D* fallback = CreateObjectFromCode<PhysicsMaterial2D>();
    // Friction has no ceiling at 1, and 7 cannot be mistaken for the 0.4 used when no material is
    // set.
    fallback->SetFriction(7.0F);
    m_Settings->SetDefaultMaterial(fallback);
    box->SetMaterial(PPtr<PhysicsMaterial2D>());
    // Clearing the material leaves the existing fixture alone, so the flag is flipped back to
    // force a build that looks up the fallback.
    box->SetIsTrigger(false);
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetFriction(), 7.0F);
    // The settings let go of the fallback before it is destroyed, so they are not left referring
    // to a dead object.
    m_Settings->SetDefaultMaterial(PPtr<PhysicsMaterial2D>());
    DestroyObjectNow(material);
    DestroyObjectNow(fallback);
}

TEST_F(Collider2DTest, AnAwakeRebuildsOnlyFixturesWhoseDataChanged)
{
    Vorta::GameObject* gameObject = MakeObject("Box", Vector3f(0, 0, 0), true);
    auto* box = Add<BoxCollider2D>(*gameObject, "BoxCollider2D");
    PhysicsMaterial2D* material = CreateObjectFromCode<PhysicsMaterial2D>();
    box->SetMaterial(material);
    box->SetIsTrigger(true);
    // A material changed after the build reaches the fixtures at the next build, an awake's too.
    material->SetFriction(0.25F);
    // Only the material was edited and the collider was not told, so this call is what carries
    // 0.25 over. The sensor flag has to survive it.
    box->AwakeAfterLoad(kAwakeDefault);
    ASSERT_EQ(box->GetShapeCount(), 1);
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetFriction(), 0.25F);
    EXPECT_TRUE(box->GetFixtures()[0]->IsSensor());
    // So does a shape that changed unseen.
    GetPhysics2DManager()->SetTransformMessageEnabled(false);
    gameObject->GetTransform()->SetLocalScale(Vector3f(2.0F, 3.0F, 1.0F));
    // Messages are switched back on before the awake, so the scale change alone goes unnoticed.
    GetPhysics2DManager()->SetTransformMessageEnabled(true);
    // The point lies outside the old half size of 0.5 but inside the new ones of 1 and 1.5, so it
    // tells the stale shape from the rebuilt one.
    EXPECT_FALSE(box->OverlapPoint(Vector2f(0.9F, 1.4F)));
    box->AwakeAfterLoad(kAwakeDefault);
    EXPECT_TRUE(box->OverlapPoint(Vector2f(0.9F, 1.4F)));
    // So does a body the fixtures do not sit on: here the child's own, back after the shapes
    // went onto its parent's body at the same place.
    Vorta::GameObject* parent = MakeObject("Parent", Vector3f(0, 0, 0), true);
    Vorta::GameObject* child = MakeObject("Child", Vector3f(0, 0, 0), true);
    child->GetTransform()->SetParent(parent->GetTransform());
    auto* circle = Add<CircleCollider2D>(*child, "CircleCollider2D");
    Rigidbody2D* own = BodyOf(*child);
    // With the child's own body gone, the next awake finds the parent's body and moves the circle
    // onto it.
    own->Cleanup();
    circle->AwakeAfterLoad(kAwakeDefault);
    ASSERT_EQ(circle->GetAttachedRigidbody(), BodyOf(*parent));
    // Parent and child share a position, so the circle's local shape is identical on either body.
    // Comparing shape data alone would leave it on the parent; the body has to be compared too.
    own->AwakeAfterLoad(kAwakeDefault);
    circle->AwakeAfterLoad(kAwakeDefault);
    EXPECT_EQ(circle->GetAttachedRigidbody(), own);
    DestroyObjectNow(material);
}

TEST_F(Collider2DTest, DisablingRemovesTheFixturesAndEnablingBuildsThem)
{
    Vorta::GameObject* gameObject = MakeObject("Box", Vector3f(0, 0, 0), true);
    auto* box = Add<BoxCollider2D>(*gameObject, "BoxCollider2D");
    box->SetEnabled(false);
    EXPECT_EQ(box->GetShapeCount(), 0);
    // Disabling strips the fixtures but keeps the body, which still has to report a usable inertia
    // rather than zero.
    EXPECT_EQ(BodyOf(*gameObject)->GetBody()->GetFixtureList(), nullptr);
    EXPECT_FLOAT_EQ(BodyOf(*gameObject)->GetBody()->GetInertia(), 10.0F);
    box->SetEnabled(true);
    EXPECT_EQ(box->GetShapeCount(), 1);
    // The points lie either side of the default half width of 0.5, which shows that the rebuilt
    // box has its old size.
    EXPECT_FALSE(box->OverlapPoint(Vector2f(0.6F, 0.0F)));
    EXPECT_TRUE(box->OverlapPoint(Vector2f(0.4F, 0.0F)));
}

TEST_F(Collider2DTest, ATinyShapeFarFromItsBodyCarriesNoMassInsteadOfStoppingBox2D)
{
    Vorta::GameObject* parent = MakeObject("Body", Vector3f(0, 0, 0), true);
    Vorta::GameObject* child = MakeGameObject("Speck");
    child->GetTransform()->SetParent(parent->GetTransform());
    child->GetTransform()->SetLocalPosition(Vector3f(5000.0F, 0.0F, 0.0F));
    auto* speck = Add<CircleCollider2D>(*child, "CircleCollider2D");
    // The circle's own inertia is around 1e-16, while its offset of 5000 adds about 0.8. Box2D
    // adds both and then subtracts the offset part, so float rounding can leave zero or less, and
    // its check for positive inertia would stop the process.
    speck->SetRadius(0.0001F);
    ASSERT_EQ(speck->GetShapeCount(), 1);
    // Zero density keeps the fixture in place but leaves it out of the body's mass and inertia
    // sums.
    EXPECT_EQ(speck->GetFixtures()[0]->GetDensity(), 0.0F);
    Step(2);
    EXPECT_TRUE(std::isfinite(BodyOf(*parent)->GetBody()->GetPosition().y));
}

TEST_F(Collider2DTest, PathContainerOperations)
{
    Polygon2D polygon;
    ASSERT_EQ(polygon.GetPathCount(), 1U);
    // A bare container starts with four points, unlike the polygon collider, which starts as a
    // pentagon.
    EXPECT_EQ(polygon.GetPath(0).size(), 4U);
    const Vector2f triangle[] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
    {
        LogCapture log;
        // Index 1 equals the path count and is refused, so a path cannot be appended this way.
        EXPECT_FALSE(polygon.SetPath(1, triangle, 3));
        EXPECT_FALSE(polygon.SetPath(-1, triangle, 3));
        EXPECT_EQ(log.Count("Failed setting path. Index is out of bounds."), 2);
        EXPECT_EQ(polygon.GetPath(0).size(), 4U);
    }
    polygon.SetPathCount(0);
    EXPECT_TRUE(polygon.IsEmpty());
    // The empty container is the exception: setting path 0 creates it.
    EXPECT_TRUE(polygon.SetPath(0, triangle, 3));
    EXPECT_EQ(polygon.GetPathCount(), 1U);
    polygon.SetPathCount(3);
    // Raising the count keeps the first path and adds empty ones, so the total stays at three
    // points.
    EXPECT_EQ(polygon.GetPath(2).size(), 0U);
    EXPECT_EQ(polygon.GetTotalPointCount(), 3U);
    // This replaces the whole set with one path, dropping the two empty ones, and takes as few as
    // two points.
    polygon.SetPoints(triangle, 2);
    EXPECT_EQ(polygon.GetPathCount(), 1U);
    EXPECT_EQ(polygon.GetPath(0).size(), 2U);
    LogCapture log;
    // A negative count is refused with one message and leaves the paths as they were.
    polygon.SetPathCount(-1);
    EXPECT_EQ(polygon.GetPathCount(), 1U);
    EXPECT_EQ(log.Texts().size(), 1U);
}
TEST_F(Collider2DTest, ANewColliderFitsTheBoundsOfItsGameObjectsMesh)
{
    // Spans (0.5, 1, 1) to (1.5, 3, 5): centre (1, 2, 3), extents (0.5, 1, 2).
    Mesh* span = CreateObjectFromCode<Mesh>();
    const Vector3f corners[] = {Vector3f(0.5F, 1, 1), Vector3f(1.5F, 3, 5)};
    span->SetVertices(corners, 2);
    for (bool withMesh : {true, false})
    {
        SCOPED_TRACE(withMesh ? "with a mesh" : "without bounds");
        Vorta::GameObject* gameObject = MakeObject("Fitted", Vector3f(0, 0, 0), false);
        // The mesh goes on before the colliders, because they fit themselves when they are added.
        if (withMesh)
            Add<MeshFilter>(*gameObject, "MeshFilter")->SetMesh(span);
        auto* box = Add<BoxCollider2D>(*gameObject, "BoxCollider2D");
        auto* circle = Add<CircleCollider2D>(*gameObject, "CircleCollider2D");
        auto* edge = Add<EdgeCollider2D>(*gameObject, "EdgeCollider2D");
        auto* polygon = Add<PolygonCollider2D>(*gameObject, "PolygonCollider2D");
        const Vector2f centre = withMesh ? Vector2f(1, 2) : Vector2f(0, 0);
        // The size is twice the x and y extents, (1, 2), and the z extent of 2 plays no part. The
        // circle takes the larger of the two, max(0.5, 1) = 1, and the edge spans the width at the
        // centre's height.
        EXPECT_EQ(box->GetSize(), withMesh ? Vector2f(1, 2) : Vector2f(1, 1));
        EXPECT_EQ(box->GetCenter(), centre);
        EXPECT_FLOAT_EQ(circle->GetRadius(), withMesh ? 1.0F : 0.5F);
        EXPECT_EQ(circle->GetCenter(), centre);
        EXPECT_EQ(edge->GetPoints(), withMesh ? (std::vector<Vector2f>{Vector2f(0.5F, 2), Vector2f(1.5F, 2)})
                                              : (std::vector<Vector2f>{Vector2f(-0.5F, 0), Vector2f(0.5F, 0)}));
        // A pentagon of radius max(0.5, 1) = 1 around the centre, its first point on top.
        ASSERT_EQ(polygon->GetPolygon().GetPath(0).size(), 5U);
        EXPECT_EQ(polygon->GetPolygon().GetPath(0)[0], Vector2f(centre.x, centre.y + 1.0F));

        // The live shapes have the fitted sizes.
        const float top = withMesh ? 3.0F : 0.5F;
        // The top is the centre's y plus half the height, 2 + 1 = 3 with the mesh and 0 + 0.5
        // without. Probing 0.05 to either side pins the surface down.
        EXPECT_TRUE(box->OverlapPoint(Vector2f(centre.x, top - 0.05F)));
        EXPECT_FALSE(box->OverlapPoint(Vector2f(centre.x, top + 0.05F)));
        const float radius = withMesh ? 1.0F : 0.5F;
        EXPECT_TRUE(circle->OverlapPoint(Vector2f(centre.x, centre.y + radius - 0.05F)));
        EXPECT_FALSE(circle->OverlapPoint(Vector2f(centre.x, centre.y + radius + 0.05F)));
        // Just below the top vertex, which lies one unit above the centre in both passes because
        // the default pentagon also has radius 1.
        EXPECT_TRUE(polygon->OverlapPoint(Vector2f(centre.x, centre.y + 0.95F)));
        EXPECT_EQ(edge->GetShapeCount(), 1);
        DestroyGameObjectHierarchy(*gameObject);
    }

    // An object narrower than the edge's weld distance gives the two default points back.
    Mesh* thin = CreateObjectFromCode<Mesh>();
    const Vector3f thinCorners[] = {Vector3f(0, 0, 0), Vector3f(0.00008F, 1, 0)};
    thin->SetVertices(thinCorners, 2);
    Vorta::GameObject* gameObject = MakeObject("Thin", Vector3f(0, 0, 0), false);
    Add<MeshFilter>(*gameObject, "MeshFilter")->SetMesh(thin);
    auto* edge = Add<EdgeCollider2D>(*gameObject, "EdgeCollider2D");
    const Vector2f moved[] = {Vector2f(3, 3), Vector2f(4, 3)};
    // The points are moved away first; otherwise the defaults given at creation would satisfy the
    // check even if fitting did nothing.
    ASSERT_TRUE(edge->SetPoints(moved, 2));
    edge->FitToBounds();
    EXPECT_EQ(edge->GetPoints(), (std::vector<Vector2f>{Vector2f(-0.5F, 0), Vector2f(0.5F, 0)}));
    DestroyGameObjectHierarchy(*gameObject);
    // The meshes go last, after the objects whose filters refer to them.
    DestroyObjectNow(thin);
    DestroyObjectNow(span);
}
} // namespace
