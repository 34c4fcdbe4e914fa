#include "Tests/Platform/PhysicsKit/PhysicsKitTestScene.h"

#include "Runtime/Core/Math/Quaternion.h"

#include <cstdio>
#include <limits>

namespace
{
using namespace PhysicsKit;

const float kFar = std::numeric_limits<float>::max();
const uint32_t kAllGroups = 0xFFFFFFFFU;

class PhysicsKitQueryTest : public PhysicsKitTestScene
{
};

TEST_F(PhysicsKitQueryTest, RaysMeetSpheresBoxesAndCapsulesAtTheirClosedFormDistanceAndNormal)
{
    const float s = std::sqrt(0.5F);
    struct Case
    {
        const char* name;
        ShapeDesc shape;
        Quaternionf rotation;
        Vector3f origin;
        Vector3f direction;
        float distance;
        Vector3f normal;
    };
    const Case cases[] = {
        // Sphere of radius 1 at the origin: a ray along x from -5 meets it at distance 4; one
        // offset by 0.6 sideways at 5 - sqrt(1 - 0.36) = 4.2, normal (-0.8, 0.6, 0).
        {"sphere", Sphere(1.0F), Quaternionf::identity(), Vector3f(-5, 0, 0), Vector3f(1, 0, 0), 4.0F,
         Vector3f(-1, 0, 0)},
        {"sphere off centre", Sphere(1.0F), Quaternionf::identity(), Vector3f(-5, 0.6F, 0), Vector3f(1, 0, 0), 4.2F,
         Vector3f(-0.8F, 0.6F, 0)},
        {"box", Box(Vector3f(1, 2, 3)), Quaternionf::identity(), Vector3f(0, 10, 0), Vector3f(0, -1, 0), 8.0F,
         Vector3f(0, 1, 0)},
        // Turned 45 degrees about z, the unit box's edge points along x, at sqrt(2).
        {"turned box", Box(Vector3f(1, 1, 1)), AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.785398F),
         Vector3f(-5, 0.5F, 0), Vector3f(1, 0, 0), 5.0F - (std::sqrt(2.0F) - 0.5F), Vector3f(-s, s, 0)},
        // Capsule of radius 0.5 and height 2 along y: its cap top is at y = 1.5, its side at x = 0.5.
        {"capsule cap", Capsule(0.5F, 2.0F), Quaternionf::identity(), Vector3f(0, 5, 0), Vector3f(0, -1, 0), 3.5F,
         Vector3f(0, 1, 0)},
        {"capsule side", Capsule(0.5F, 2.0F), Quaternionf::identity(), Vector3f(-5, 0.7F, 0), Vector3f(2, 0, 0),
         4.5F, Vector3f(-1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        Actor* actor = MakeStatic(c.shape, Vector3f(0, 0, 0), c.rotation);
        RaycastHit hit;
        Shape* shape = m_Scene->RaycastClosestShape(c.origin, c.direction, kAllShapes, hit, kAllGroups, kFar);
        ASSERT_EQ(shape, actor->GetShape(0)) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3F) << c.name;
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3F) << c.name;
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3F) << c.name;
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3F) << c.name;
        Vector3f expectedPoint = c.origin + Normalize(c.direction) * c.distance;
        EXPECT_NEAR(Magnitude(hit.point - expectedPoint), 0.0F, 1e-3F) << c.name;
        RaycastHit own;
        ASSERT_TRUE(actor->GetShape(0)->Raycast(c.origin, c.direction, 100.0F, own)) << c.name;
        EXPECT_NEAR(own.distance, c.distance, 1e-3F) << c.name;
        EXPECT_FALSE(m_Scene->RaycastAnyShape(c.origin, c.direction, kAllShapes, kAllGroups, c.distance - 0.01F))
            << c.name << ": too short";
        m_Scene->ReleaseActor(*actor);
    }
}

TEST_F(PhysicsKitQueryTest, RaysSelectByKindGroupAndRaycastFlagAndReportEveryShapeNearestFirst)
{
    Actor* near = MakeStatic(Sphere(0.5F), Vector3f(2, 0, 0));
    Actor* far = MakeBody({Sphere(0.5F)}, Vector3f(6, 0, 0), 1.0F, kBodyKinematic);
    ShapeDesc hidden = Sphere(0.5F);
    hidden.flags = kShapeTrigger | kShapeDisableRaycasting;
    MakeStatic(hidden, Vector3f(4, 0, 0));
    ShapeDesc other = Sphere(0.5F);
    other.group = 7;
    Actor* grouped = MakeStatic(other, Vector3f(8, 0, 0));

    std::vector<RaycastHit> hits;
    ASSERT_EQ(m_Scene->RaycastAllShapes(Vector3f(0, 0, 0), Vector3f(1, 0, 0), kAllShapes, hits, kAllGroups, kFar), 3);
    EXPECT_EQ(hits[0].shape, near->GetShape(0));
    EXPECT_EQ(hits[1].shape, far->GetShape(0));
    EXPECT_EQ(hits[2].shape, grouped->GetShape(0));
    m_Scene->RaycastAllShapes(Vector3f(0, 0, 0), Vector3f(1, 0, 0), kDynamicShapes, hits, kAllGroups, kFar);
    ASSERT_EQ(hits.size(), 1U);
    EXPECT_EQ(hits[0].shape, far->GetShape(0));
    m_Scene->RaycastAllShapes(Vector3f(0, 0, 0), Vector3f(1, 0, 0), kAllShapes, hits, 1U << 7, kFar);
    ASSERT_EQ(hits.size(), 1U);
    EXPECT_EQ(hits[0].shape, grouped->GetShape(0));
    // A far ray from far away keeps its precision.
    RaycastHit hit;
    ASSERT_NE(m_Scene->RaycastClosestShape(Vector3f(-1e5F, 0, 0), Vector3f(1, 0, 0), kAllShapes, hit, kAllGroups,
                                           std::numeric_limits<float>::infinity()),
              nullptr);
    EXPECT_NEAR(hit.distance, 1e5F + 1.5F, 0.02F);
    EXPECT_FALSE(m_Scene->RaycastAnyShape(Vector3f(0, 0, 0), Vector3f(0, 0, 0), kAllShapes, kAllGroups, kFar));
}

TEST_F(PhysicsKitQueryTest, SphereSweepsMeetPlanesAndSpheresAtTheDistanceLessTheRadius)
{
    MakeGround();
    Actor* ball = MakeStatic(Sphere(1.0F), Vector3f(10, 3, 0));
    SweepHit hit;
    // Down onto the ground (its top at y = 0) from y = 5 with radius 0.5: 4.5 of a motion of 10.
    ASSERT_EQ(m_Scene->LinearCapsuleSweep(Vector3f(0, 5, 0), Vector3f(0, 5, 0), 0.5F, Vector3f(0, -10, 0), kAllShapes,
                                          kAllGroups, &hit, 1),
              1);
    EXPECT_NEAR(hit.t * 10.0F, 4.5F, 1e-3F);
    EXPECT_NEAR(hit.normal.y, 1.0F, 1e-3F);
    // Along x onto the sphere: centres 10 apart, radii 1 and 0.5.
    ASSERT_EQ(m_Scene->LinearCapsuleSweep(Vector3f(0, 3, 0), Vector3f(0, 3, 0), 0.5F, Vector3f(20, 0, 0), kAllShapes,
                                          kAllGroups, &hit, 1),
              1);
    EXPECT_EQ(hit.shape, ball->GetShape(0));
    EXPECT_NEAR(hit.t * 20.0F, 8.5F, 1e-3F);
    EXPECT_NEAR(hit.normal.x, -1.0F, 1e-3F);

    // The engine's "infinite" sweep is 1e6 units long; what it loses to float precision:
    ASSERT_EQ(m_Scene->LinearCapsuleSweep(Vector3f(0, 3, 0), Vector3f(0, 3, 0), 0.5F, Vector3f(1e6F, 0, 0), kAllShapes,
                                          kAllGroups, &hit, 1),
              1);
    float error = std::fabs(hit.t * 1e6F - 8.5F);
    std::printf("distance error of a 1e6-unit sweep: %g\n", error);
    EXPECT_LT(error, 1e-2F);
}

TEST_F(PhysicsKitQueryTest, CapsuleSweepsReportShapesNearestFirstUpToTheirLimitAndStartingOverlapsAtZero)
{
    std::vector<Actor*> row;
    for (int i = 0; i < 10; ++i)
        row.push_back(MakeStatic(Box(Vector3f(0.2F, 0.2F, 0.2F)), Vector3f(2.0F + i, 0, 0)));
    Actor* start = MakeStatic(Sphere(0.3F), Vector3f(0, 0.5F, 0));
    SweepHit hits[16];
    // A capsule standing from y = -1 to y = 1, moved along x.
    int count = m_Scene->LinearCapsuleSweep(Vector3f(0, -1, 0), Vector3f(0, 1, 0), 0.25F, Vector3f(20, 0, 0),
                                            kAllShapes, kAllGroups, hits, 16);
    ASSERT_EQ(count, 11);
    EXPECT_EQ(hits[0].shape, start->GetShape(0));
    EXPECT_EQ(hits[0].t, 0.0F);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(hits[i + 1].shape, row[i]->GetShape(0));
        EXPECT_NEAR(hits[i + 1].t * 20.0F, 2.0F + i - 0.2F - 0.25F, 2e-3F);
    }
    EXPECT_EQ(m_Scene->LinearCapsuleSweep(Vector3f(0, -1, 0), Vector3f(0, 1, 0), 0.25F, Vector3f(20, 0, 0),
                                          kAllShapes, kAllGroups, hits, 4),
              4);
    EXPECT_EQ(hits[3].shape, row[2]->GetShape(0));
}

TEST_F(PhysicsKitQueryTest, AnActorsShapesSweepAgainstEverythingElse)
{
    Actor* wall = MakeStatic(Box(Vector3f(0.5F, 5, 5)), Vector3f(10, 0, 0));
    Actor* body = MakeBody({Box(Vector3f(0.5F, 0.5F, 0.5F)), Sphere(0.5F, Vector3f(2, 0, 0))}, Vector3f(0, 0, 0));
    SweepHit hit;
    ASSERT_EQ(body->LinearSweep(Vector3f(20, 0, 0), kAllShapes, kAllGroups, &hit, 1), 1);
    EXPECT_EQ(hit.shape, wall->GetShape(0));
    // The sphere leads: from x = 2.5 to the wall's face at 9.5.
    EXPECT_NEAR(hit.t * 20.0F, 7.0F, 1e-3F);
}

TEST_F(PhysicsKitQueryTest, OverlapsTestTheExactShapeNotItsBounds)
{
    Actor* box = MakeStatic(Box(Vector3f(1, 1, 1)), Vector3f(0, 0, 0));
    Actor* body = MakeBody({Sphere(0.5F)}, Vector3f(0, 5, 0), 1.0F, kBodyKinematic);
    Shape* found[4];
    // Off the box's corner: inside its bounds grown by the radius, outside the box itself.
    Vector3f nearCorner(1.45F, 1.45F, 1.45F);
    EXPECT_EQ(m_Scene->OverlapSphereShapes(nearCorner, 0.5F, kAllShapes, kAllGroups, found, 4), 0);
    EXPECT_FALSE(m_Scene->CheckOverlapSphere(nearCorner, 0.5F, kAllShapes, kAllGroups));
    ASSERT_EQ(m_Scene->OverlapSphereShapes(Vector3f(1.2F, 0, 0), 0.5F, kAllShapes, kAllGroups, found, 4), 1);
    EXPECT_EQ(found[0], box->GetShape(0));
    EXPECT_TRUE(m_Scene->CheckOverlapSphere(Vector3f(0, 4.2F, 0), 0.5F, kDynamicShapes, kAllGroups));
    EXPECT_FALSE(m_Scene->CheckOverlapSphere(Vector3f(0, 4.2F, 0), 0.5F, kStaticShapes, kAllGroups));
    // A capsule lying from x = 2 to x = 4 at the height of the body reaches it only when long enough.
    EXPECT_FALSE(m_Scene->CheckOverlapCapsule(Vector3f(2, 5, 0), Vector3f(4, 5, 0), 0.5F, kAllShapes, kAllGroups));
    EXPECT_TRUE(m_Scene->CheckOverlapCapsule(Vector3f(0.8F, 5, 0), Vector3f(4, 5, 0), 0.5F, kAllShapes, kAllGroups));

    EXPECT_EQ(m_Scene->OverlapAABBShapes(Vector3f(-10, -10, -10), Vector3f(10, 10, 10), kStaticShapes, kAllGroups,
                                         found, 4),
              1);
    EXPECT_EQ(m_Scene->OverlapAABBShapes(Vector3f(-10, -10, -10), Vector3f(10, 10, 10), kAllShapes, kAllGroups,
                                         found, 4),
              2);
    EXPECT_EQ(m_Scene->OverlapAABBShapes(Vector3f(-10, -10, -10), Vector3f(10, 10, 10), kAllShapes, kAllGroups,
                                         found, 1),
              1);
    (void)body;
}
// A resized shape is met at its new size: rays from above, straight down onto each.
TEST_F(PhysicsKitQueryTest, ResizedShapesAreMetAtTheirNewSize)
{
    Shape* box = MakeStatic(Box(Vector3f(1, 1, 1)), Vector3f(0, 0, 0))->GetShape(0);
    Shape* sphere = MakeStatic(Sphere(1.0F), Vector3f(10, 0, 0))->GetShape(0);
    Shape* capsule = MakeStatic(Capsule(0.5F, 1.0F), Vector3f(20, 0, 0))->GetShape(0);
    box->SetDimensions(Vector3f(1, 2, 1));
    sphere->SetRadius(3.0F);
    capsule->SetHeight(5.0F);
    capsule->SetRadius(1.0F);
    const std::pair<float, float> cases[] = {{0.0F, 8.0F}, {10.0F, 7.0F}, {20.0F, 6.5F}};
    for (const auto& [x, distance] : cases)
    {
        RaycastHit hit;
        ASSERT_NE(m_Scene->RaycastClosestShape(Vector3f(x, 10, 0), Vector3f(0, -1, 0), kAllShapes, hit, 0xFFFFFFFFu,
                                               100.0F),
                  nullptr)
            << x;
        EXPECT_NEAR(hit.distance, distance, 1e-3F) << x;
    }
}
} // namespace
