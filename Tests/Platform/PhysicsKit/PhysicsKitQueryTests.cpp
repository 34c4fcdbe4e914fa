#include "Tests/Platform/PhysicsKit/PhysicsKitTestScene.h"

#include "Runtime/Core/Math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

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
// Rays skimming the edges and corners of a unit box meet its true faces.
TEST_F(PhysicsKitQueryTest, RaysNearTheEdgesAndCornersOfABoxMeetItsFaces)
{
    const float diagonal = std::sqrt(0.5F);
    struct Case
    {
        const char* name;
        Vector3f origin;
        Vector3f direction;
        float distance; // below 0: a miss
        Vector3f normal;
    };
    const Case cases[] = {
        {"along an edge", Vector3f(-3, 0.49F, 0.49F), Vector3f(1, 0, 0), 2.5F, Vector3f(-1, 0, 0)},
        {"closer to a corner", Vector3f(-3, 0.499F, -0.499F), Vector3f(1, 0, 0), 2.5F, Vector3f(-1, 0, 0)},
        {"down past an edge", Vector3f(0.495F, 3, -0.495F), Vector3f(0, -1, 0), 2.5F, Vector3f(0, 1, 0)},
        {"across an edge, just inside it", Vector3f(-3, -2.99F, 0.3F), Vector3f(diagonal, diagonal, 0),
         2.5F / diagonal, Vector3f(-1, 0, 0)},
        {"just outside an edge", Vector3f(-3, 0.501F, 0.49F), Vector3f(1, 0, 0), -1.0F, Vector3f()},
        {"just outside a corner", Vector3f(-3, 0.501F, 0.501F), Vector3f(1, 0, 0), -1.0F, Vector3f()},
        {"from inside", Vector3f(0.2F, 0.1F, 0), Vector3f(1, 0, 0), -1.0F, Vector3f()},
    };
    Actor* box = MakeStatic(Box(Vector3f(0.5F, 0.5F, 0.5F)), Vector3f(0, 0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        Shape* shape = m_Scene->RaycastClosestShape(c.origin, c.direction, kAllShapes, hit, kAllGroups, 10.0F);
        if (c.distance < 0.0F)
        {
            EXPECT_EQ(shape, nullptr);
            continue;
        }
        ASSERT_EQ(shape, box->GetShape(0));
        EXPECT_NEAR(hit.distance, c.distance, 1e-4F);
        EXPECT_NEAR(Magnitude(hit.normal - c.normal), 0.0F, 1e-4F);
        EXPECT_NEAR(Magnitude(hit.point - (c.origin + c.direction * c.distance)), 0.0F, 1e-4F);
    }
}

// Closed-form casts of a unit direction against shapes in their own frames, in double precision:
// the distance to the first point met, or -1 for a miss or a start inside.
struct Analytic
{
    int type;
    Vector3f position;
    Quaternionf rotation;
    Vector3f half;  // a box's half extents
    float radius;   // a sphere's or capsule's
    float height;   // a capsule's, between its caps' centres, along y

    // The ray in the shape's frame.
    void Local(const Vector3f& origin, const Vector3f& direction, double o[3], double d[3]) const
    {
        const Quaternionf inverse = Inverse(rotation);
        const Vector3f lo = RotateVectorByQuat(inverse, origin - position);
        const Vector3f ld = RotateVectorByQuat(inverse, direction);
        o[0] = lo.x, o[1] = lo.y, o[2] = lo.z;
        d[0] = ld.x, d[1] = ld.y, d[2] = ld.z;
    }
    static double Box(const double o[3], const double d[3], const double h[3])
    {
        double enter = -1e300, leave = 1e300;
        for (int axis = 0; axis < 3; ++axis)
        {
            if (std::fabs(d[axis]) < 1e-15)
            {
                if (std::fabs(o[axis]) > h[axis])
                    return -1.0;
                continue;
            }
            double t0 = (-h[axis] - o[axis]) / d[axis], t1 = (h[axis] - o[axis]) / d[axis];
            if (t0 > t1)
                std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        return enter <= leave && enter >= 0.0 ? enter : -1.0;
    }
    static double Sphere(const double o[3], const double d[3], const double c[3], double r)
    {
        const double m[3] = {o[0] - c[0], o[1] - c[1], o[2] - c[2]};
        const double b = m[0] * d[0] + m[1] * d[1] + m[2] * d[2];
        const double cc = m[0] * m[0] + m[1] * m[1] + m[2] * m[2] - r * r;
        if (cc < 0.0)
            return -1.0;
        const double disc = b * b - cc;
        if (disc < 0.0 || b > 0.0)
            return -1.0;
        return -b - std::sqrt(disc);
    }
    // A capsule along y from -halfHeight to halfHeight: its side, then its caps.
    static double Capsule(const double o[3], const double d[3], double r, double halfHeight)
    {
        const double inside = std::max(std::fabs(o[1]) - halfHeight, 0.0);
        if (o[0] * o[0] + o[2] * o[2] + inside * inside < r * r)
            return -1.0;
        double best = -1.0;
        const double a = d[0] * d[0] + d[2] * d[2];
        if (a > 1e-15)
        {
            const double b = o[0] * d[0] + o[2] * d[2];
            const double c = o[0] * o[0] + o[2] * o[2] - r * r;
            const double disc = b * b - a * c;
            if (disc >= 0.0)
            {
                const double t = (-b - std::sqrt(disc)) / a;
                if (t >= 0.0 && std::fabs(o[1] + t * d[1]) <= halfHeight)
                    best = t;
            }
        }
        for (double end : {-halfHeight, halfHeight})
        {
            const double centre[3] = {0.0, end, 0.0};
            const double t = Sphere(o, d, centre, r);
            if (t >= 0.0 && (best < 0.0 || t < best))
                best = t;
        }
        return best;
    }
    // The shape grown by inflate (shrunk when below 0); for a sweep, grown by the swept sphere's
    // radius, which rounds a box's edges and corners by that radius.
    double Cast(const Vector3f& origin, const Vector3f& direction, double inflate, double sweptRadius = 0.0) const
    {
        double o[3], d[3];
        Local(origin, direction, o, d);
        if (type == kShapeSphere)
        {
            const double c[3] = {0, 0, 0};
            return Sphere(o, d, c, radius + inflate + sweptRadius);
        }
        if (type == kShapeCapsule)
            return Capsule(o, d, radius + inflate + sweptRadius, 0.5 * height);
        const double h[3] = {half.x + inflate, half.y + inflate, half.z + inflate};
        if (sweptRadius == 0.0)
            return Box(o, d, h);
        // The rounded box: three slabs grown along one axis each, and a capsule along each edge.
        double best = -1.0;
        auto keep = [&best](double t) {
            if (t >= 0.0 && (best < 0.0 || t < best))
                best = t;
        };
        for (int axis = 0; axis < 3; ++axis)
        {
            double grown[3] = {h[0], h[1], h[2]};
            grown[axis] += sweptRadius;
            keep(Box(o, d, grown));
            // The four edges along this axis: the capsule's frame puts the axis on y.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (double su : {-1.0, 1.0})
                for (double sv : {-1.0, 1.0})
                {
                    double lo[3], ld[3];
                    lo[1] = o[axis], ld[1] = d[axis];
                    lo[0] = o[u] - su * h[u], ld[0] = d[u];
                    lo[2] = o[v] - sv * h[v], ld[2] = d[v];
                    keep(Capsule(lo, ld, sweptRadius, h[axis]));
                }
        }
        return best;
    }
};

// Random boxes, spheres and capsules at random poses, some overlapping; rays from all around, half
// of them aimed at points near a box's edge or corner. The nearest analytic hit of each ray and the
// kit's agree in shape and distance, but for rays that graze a surface within the tolerance.
class PhysicsKitQueryDifferentialTest : public PhysicsKitQueryTest
{
protected:
    static constexpr double kTolerance = 1e-3;

    void MakeShapes(std::mt19937& random)
    {
        std::uniform_real_distribution<float> unit(0.0F, 1.0F);
        std::uniform_real_distribution<float> place(-3.0F, 3.0F);
        for (int i = 0; i < 12; ++i)
        {
            Analytic a{};
            a.type = i % 3 == 0 ? kShapeSphere : i % 3 == 1 ? kShapeCapsule : kShapeBox;
            a.position = Vector3f(place(random), place(random), place(random));
            a.rotation = Normalize(Quaternionf(place(random), place(random), place(random), place(random)));
            a.half = Vector3f(0.1F + unit(random), 0.1F + unit(random), 0.1F + unit(random));
            a.radius = 0.1F + 0.8F * unit(random);
            a.height = 1.5F * unit(random);
            ShapeDesc desc = a.type == kShapeSphere ? Sphere(a.radius)
                             : a.type == kShapeCapsule ? Capsule(a.radius, a.height)
                                                       : Box(a.half);
            m_Actors.push_back(MakeStatic(desc, a.position, a.rotation));
            m_Analytic.push_back(a);
        }
    }
    // A point near a random box's edge or corner, in the world.
    Vector3f NearABoxEdge(std::mt19937& random) const
    {
        std::uniform_real_distribution<float> sign(-1.0F, 1.0F);
        std::uniform_real_distribution<float> jitter(-0.03F, 0.03F);
        std::vector<const Analytic*> boxes;
        for (const Analytic& a : m_Analytic)
            if (a.type == kShapeBox)
                boxes.push_back(&a);
        const Analytic& box = *boxes[random() % boxes.size()];
        Vector3f local(sign(random) * box.half.x, sign(random) * box.half.y, sign(random) * box.half.z);
        // Two coordinates (an edge) or three (a corner) pushed onto the box's faces.
        const int along = static_cast<int>(random() % 4);
        for (int axis = 0; axis < 3; ++axis)
            if (axis != along)
                local[axis] = (local[axis] < 0.0F ? -box.half[axis] : box.half[axis]) + jitter(random);
        return box.position + RotateVectorByQuat(box.rotation, local);
    }
    // The nearest analytic hit (its shape's index, -1 for none) of the shapes grown by inflate.
    int Nearest(const Vector3f& origin, const Vector3f& direction, double inflate, double sweptRadius,
                double& outDistance) const
    {
        int found = -1;
        outDistance = -1.0;
        for (size_t i = 0; i < m_Analytic.size(); ++i)
        {
            const double t = m_Analytic[i].Cast(origin, direction, inflate, sweptRadius);
            if (t >= 0.0 && (found < 0 || t < outDistance))
            {
                found = static_cast<int>(i);
                outDistance = t;
            }
        }
        return found;
    }
    // Whether a hit the kit found, or missed, at a distance (below 0 for a miss) is what the
    // closed forms allow for the ray within the tolerance.
    std::string Disagreement(const Vector3f& origin, const Vector3f& direction, double sweptRadius,
                             const Shape* kitShape, double kitDistance) const
    {
        double exact, grown, shrunk;
        const int nearest = Nearest(origin, direction, 0.0, sweptRadius, exact);
        const int nearestGrown = Nearest(origin, direction, kTolerance, sweptRadius, grown);
        const int nearestShrunk = Nearest(origin, direction, -kTolerance, sweptRadius, shrunk);
        // Grazing rays, and rays whose start lies within the tolerance of a surface, may go either way.
        if ((nearestGrown >= 0) != (nearestShrunk >= 0) || grown == 0.0)
            return "";
        char text[256];
        if (kitShape == nullptr)
        {
            if (nearest < 0)
                return "";
            std::snprintf(text, sizeof(text), "missed shape %d at %.4f", nearest, exact);
            return text;
        }
        int kitIndex = -1;
        for (size_t i = 0; i < m_Actors.size(); ++i)
            if (m_Actors[i]->GetShape(0) == kitShape)
                kitIndex = static_cast<int>(i);
        if (nearest < 0)
        {
            std::snprintf(text, sizeof(text), "hit shape %d at %.4f, which the ray misses", kitIndex, kitDistance);
            return text;
        }
        // Another shape as near within the tolerance may be the one met.
        const double kitExact = m_Analytic[static_cast<size_t>(kitIndex)].Cast(origin, direction, 0.0, sweptRadius);
        if (kitIndex != nearest && !(kitExact >= 0.0 && kitExact - exact <= 2.0 * kTolerance))
        {
            std::snprintf(text, sizeof(text), "hit shape %d at %.4f, not the nearest, %d at %.4f", kitIndex,
                          kitDistance, nearest, exact);
            return text;
        }
        if (std::fabs(kitDistance - exact) > kTolerance)
        {
            std::snprintf(text, sizeof(text), "hit shape %d at %.5f, not at %.5f", kitIndex, kitDistance, exact);
            return text;
        }
        return "";
    }
    // A ray from a random point 8 from the centre, at a random point or one near a box's edge.
    void RandomRay(std::mt19937& random, int i, Vector3f& outOrigin, Vector3f& outDirection) const
    {
        std::uniform_real_distribution<float> place(-3.5F, 3.5F);
        std::normal_distribution<float> normal;
        outOrigin = Normalize(Vector3f(normal(random), normal(random), normal(random))) * 8.0F;
        const Vector3f target = i % 2 == 0 ? NearABoxEdge(random) : Vector3f(place(random), place(random), place(random));
        outDirection = Normalize(target - outOrigin);
    }
    static void Report(const std::vector<std::string>& failures, int count, const char* what)
    {
        std::printf("%s: %zu of %d disagree with the closed forms\n", what, failures.size(), count);
        for (size_t i = 0; i < failures.size() && i < 10; ++i)
            ADD_FAILURE() << failures[i];
    }

    std::vector<Actor*> m_Actors;
    std::vector<Analytic> m_Analytic;
};

TEST_F(PhysicsKitQueryDifferentialTest, RaysMeetTheNearestShapeAtItsTrueSurface)
{
    std::mt19937 random(68);
    MakeShapes(random);
    std::vector<std::string> failures;
    const int kRays = 20000;
    for (int i = 0; i < kRays; ++i)
    {
        Vector3f origin, direction;
        RandomRay(random, i, origin, direction);
        RaycastHit hit;
        const Shape* shape = m_Scene->RaycastClosestShape(origin, direction, kAllShapes, hit, kAllGroups, 20.0F);
        const std::string failure = Disagreement(origin, direction, 0.0, shape, shape ? hit.distance : -1.0);
        if (!failure.empty())
            failures.push_back("ray " + std::to_string(i) + ": " + failure);
    }
    Report(failures, kRays, "rays");
}

// The same scene swept by spheres: a box met by a sphere has edges and corners rounded by the
// sphere's radius and no more.
TEST_F(PhysicsKitQueryDifferentialTest, SphereSweepsMeetTheNearestShapeAtTheGrownSurface)
{
    std::mt19937 random(69);
    MakeShapes(random);
    std::vector<std::string> failures;
    const int kSweeps = 4000;
    const float radius = 0.2F;
    for (int i = 0; i < kSweeps; ++i)
    {
        Vector3f origin, direction;
        RandomRay(random, i, origin, direction);
        SweepHit hit;
        const int count = m_Scene->LinearCapsuleSweep(origin, origin, radius, direction * 20.0F, kAllShapes,
                                                      kAllGroups, &hit, 1);
        const std::string failure =
            Disagreement(origin, direction, radius, count > 0 ? hit.shape : nullptr, count > 0 ? hit.t * 20.0 : -1.0);
        if (!failure.empty())
            failures.push_back("sweep " + std::to_string(i) + ": " + failure);
    }
    Report(failures, kSweeps, "sphere sweeps");
}
} // namespace
