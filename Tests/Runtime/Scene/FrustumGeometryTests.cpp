// VORTA_OWN_UNIT: its kPi is defined by other tests of this folder too.
#include "Runtime/Scene/FrustumGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265F;

// The tolerance is absolute and applies to each axis by itself, so tests with larger coordinates
// pass a looser one. The checks are non-fatal, so one call can report x, y and z together.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-5F)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// A function that returns a value can't use ASSERT_TRUE, which needs a void return. A matrix that
// can't be inverted therefore marks the test as failed, but the caller still goes on with whatever
// `out` holds.
Matrix4x4f Inverse(const Matrix4x4f& m)
{
    Matrix4x4f out;
    EXPECT_TRUE(InvertMatrixByElimination(m, out));
    return out;
}

// A camera at `position` looking down its -z axis turned by `yawDegrees` about y.
Matrix4x4f CameraToWorld(const Vector3f& position, float yawDegrees)
{
    // The axis-angle helper takes radians, hence the conversion. With a yaw of 0, as the tests
    // here pass, the matrix is a pure translation.
    Matrix4x4f m;
    m.SetTR(position, AxisAngleToQuaternion(Vector3f::yAxis, yawDegrees * kPi / 180.0F));
    return m;
}

TEST(BoxGeometryTest, InsideIsInclusiveAndClosestPointClampsPerAxis)
{
    // The constructor takes centre and extent (half size), not min and max: this box spans 0..2 in
    // x, 1..3 in y and 2..4 in z. The expected values below all follow from these ranges.
    AABB box(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    EXPECT_TRUE(IsInsideAABB(box, Vector3f(2, 2, 3)));     // on the +x face
    EXPECT_TRUE(IsInsideAABB(box, Vector3f(0, 1, 2)));     // a corner
    EXPECT_FALSE(IsInsideAABB(box, Vector3f(2.001F, 2, 3)));

    struct Case
    {
        Vector3f point, closest;
        float sqrDistance;
    } cases[] = {
        {Vector3f(1.5F, 2.5F, 3), Vector3f(1.5F, 2.5F, 3), 0.0F},  // inside: itself
        {Vector3f(4, 2, 3), Vector3f(2, 2, 3), 4.0F},              // beyond one face
        {Vector3f(-1, 5, 3), Vector3f(0, 3, 3), 1.0F + 4.0F},      // beyond an edge
        {Vector3f(3, 4, 5), Vector3f(2, 3, 4), 3.0F},              // beyond a corner
    };
    // Each axis is clamped to the box separately and the squared leftovers are summed. For (-1, 5,
    // 3), x goes from -1 to 0 and y from 5 to 3 while z stays, which gives 1 + 4 = 5.
    for (const Case& c : cases)
    {
        Vector3f closest;
        // A squared distance can't be negative, so -1 shows up if the call leaves the output
        // unwritten, even in the case that expects 0.
        float sqrDistance = -1;
        CalculateClosestPointOnAABB(c.point, box, closest, sqrDistance);
        ExpectNear(c.closest, closest);
        EXPECT_FLOAT_EQ(c.sqrDistance, sqrDistance);
        // The distance-only function has to agree with the one that also returns the point.
        EXPECT_FLOAT_EQ(c.sqrDistance, CalculateSqrDistance(c.point, box));
    }
}

TEST(BoxGeometryTest, VerticesFollowTheExtentSignsAndEncapsulateGrows)
{
    Vector3f v[8];
    GetAABBVertices(AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 3)), v);
    // Index 0 is the all-minus corner and 7 the all-plus one; going to index 1 flips x and to
    // index 2 flips y. Callers that index corners depend on this order.
    ExpectNear(Vector3f(-1, -2, -3), v[0]);
    ExpectNear(Vector3f(1, -2, -3), v[1]);
    ExpectNear(Vector3f(-1, 2, -3), v[2]);
    ExpectNear(Vector3f(1, 2, 3), v[7]);
    Vector3f w[8];
    // The same box given as min and max must yield the same eight corners in the same order, so
    // code can switch between the two forms without remapping indices.
    GetMinMaxAABBVertices(MinMaxAABB(Vector3f(-1, -2, -3), Vector3f(1, 2, 3)), w);
    for (int i = 0; i < 8; ++i)
        ExpectNear(v[i], w[i]);

    AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // The box grows only as far as needed: x from -1..1 to -1..3, so the centre moves to 1 and the
    // extent becomes 2, while y and z keep theirs.
    EncapsulateAABB(box, Vector3f(3, 0, 0));
    ExpectNear(Vector3f(1, 0, 0), box.m_Center);
    ExpectNear(Vector3f(2, 1, 1), box.m_Extent);
}

TEST(BoxGeometryTest, UnionIgnoresEmptyOperands)
{
    MinMaxAABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    MinMaxAABB b(Vector3f(-1, 2, 0), Vector3f(0, 3, 0.5F));
    // The union takes the smaller min and the larger max per axis, so both boxes contribute: x
    // starts at -1 from `b`, and z ends at 1 from `a`.
    MinMaxAABB both = UnionMinMaxAABB(a, b);
    ExpectNear(Vector3f(-1, 0, 0), both.m_Min);
    ExpectNear(Vector3f(1, 3, 1), both.m_Max);
    // A default-constructed MinMaxAABB is empty and must not pull the result towards itself; the
    // other operand comes back unchanged. Two empty operands have to stay empty rather than turn
    // into a box at some point.
    MinMaxAABB onlyB = UnionMinMaxAABB(MinMaxAABB(), b);
    ExpectNear(b.m_Min, onlyB.m_Min);
    ExpectNear(b.m_Max, onlyB.m_Max);
    MinMaxAABB onlyA = UnionMinMaxAABB(a, MinMaxAABB());
    ExpectNear(a.m_Max, onlyA.m_Max);
    EXPECT_TRUE(UnionMinMaxAABB(MinMaxAABB(), MinMaxAABB()).IsEmpty());
}

TEST(BoxGeometryTest, TransformsOfBoxes)
{
    AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    Quaternionf quarterTurn = AxisAngleToQuaternion(Vector3f::yAxis, kPi / 2);
    Matrix4x4f rotation;
    rotation.SetTR(Vector3f(0, 10, 0), quarterTurn);

    // A quarter turn about y swaps the x and z extents; +x goes to -z.
    AABB turned = TransformAABB(box, rotation);
    // The centre (1, 0, 0) turns to (0, 0, -1) and is then moved up by 10, so rotation comes
    // before translation.
    ExpectNear(Vector3f(0, 10, -1), turned.m_Center);
    ExpectNear(Vector3f(3, 2, 1), turned.m_Extent);
    AABB byQuaternion = TransformAABBByPositionRotation(box, Vector3f(0, 10, 0), quarterTurn);
    ExpectNear(turned.m_Center, byQuaternion.m_Center);
    ExpectNear(turned.m_Extent, byQuaternion.m_Extent);
    // The round trip is exact only because a quarter turn maps axes onto axes. At 45 degrees each
    // direction would enlarge the box: a unit extent grows to about 1.41, and turning back makes
    // it 2.
    AABB back = InverseTransformAABBByPositionRotation(byQuaternion, Vector3f(0, 10, 0), quarterTurn);
    ExpectNear(box.m_Center, back.m_Center);
    ExpectNear(box.m_Extent, back.m_Extent);

    // 45 degrees: the tight box of the rotated box, and the same from its corners.
    Matrix4x4f eighth;
    eighth.SetTR(Vector3f::zero, AxisAngleToQuaternion(Vector3f::zAxis, kPi / 4));
    AABB unit(Vector3f::zero, Vector3f(1, 1, 1));
    float s = std::sqrt(2.0F);
    // Each new extent is the sum of the old ones weighted by the absolute rotation entries: cos 45
    // + sin 45 = 1.41 in x and y. The z axis is the rotation axis and keeps 1.
    ExpectNear(Vector3f(s, s, 1), TransformAABB(unit, eighth).m_Extent);
    ExpectNear(Vector3f(s, s, 1), TransformAABBByCorners(unit, eighth).m_Extent);

    // A mirroring scale flips the centre, never the extent.
    Matrix4x4f mirrored;
    mirrored.SetTRS(Vector3f(5, 0, 0), Quaternionf::identity(), Vector3f(-2, 3, -1));
    // The centre's x is 1 * -2 + 5 = 3. The extents use the scale's absolute values, 1 * 2, 2 * 3
    // and 3 * 1; a signed product would give a negative extent and an inverted box.
    AABB flipped = TransformAABB(box, mirrored);
    ExpectNear(Vector3f(3, 0, 0), flipped.m_Center);
    ExpectNear(Vector3f(2, 6, 3), flipped.m_Extent);

    // Corners go through the projection's division by w.
    Matrix4x4f projection;
    projection.SetPerspective(90, 1, 1, 10);
    // The box is flat at z = -2, where w is 2, so corners at x and y of ±1 land on ±0.5. Without
    // the division the extent would stay 1.
    AABB projected = TransformAABBByCorners(AABB(Vector3f(0, 0, -2), Vector3f(1, 1, 0)), projection);
    ExpectNear(Vector3f(0.5F, 0.5F, 0), projected.m_Extent);
}

TEST(FrustumGeometryTest, PlanesOfAnOrthographicUnitBoxAreItsFaces)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-1, 1, -1, 1, -1, 1);
    Plane planes[6];
    // Planes come out as left, right, bottom, top, near, far with normals pointing inwards. A
    // point is inside when dot(normal, point) + distance is not negative: for the left plane, x =
    // -1 gives -1 + 1 = 0, exactly on it.
    ExtractFrustumPlanes(ortho, planes);
    // View-space z is negated by the projection: near is z = +1, far z = -1.
    const Vector3f normals[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                 Vector3f(0, -1, 0), Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
    for (int i = 0; i < 6; ++i)
    {
        ExpectNear(normals[i], planes[i].m_Normal);
        EXPECT_NEAR(1.0F, planes[i].m_Distance, 1e-6F) << "plane " << i;
    }
}

TEST(FrustumGeometryTest, PlanesAndCornersOfAPerspectiveFrustum)
{
    // 90 degrees, square, near 1, far 10: side planes at 45 degrees through the eye.
    Matrix4x4f projection;
    projection.SetPerspective(90, 1, 1, 10);
    Plane planes[6];
    ExtractFrustumPlanes(projection, planes);
    // Normals must have unit length for the distances to be real distances. The left plane's
    // direction (1, 0, -1) has length √2, hence components of √0.5. The near plane's -z - 1 is
    // zero at z = -1, the far plane's z + 10 at z = -10.
    float h = std::sqrt(0.5F);
    struct
    {
        Vector3f normal;
        float distance;
    } expected[6] = {{Vector3f(h, 0, -h), 0}, {Vector3f(-h, 0, -h), 0}, {Vector3f(0, h, -h), 0},
                     {Vector3f(0, -h, -h), 0}, {Vector3f(0, 0, -1), -1}, {Vector3f(0, 0, 1), 10}};
    for (int i = 0; i < 6; ++i)
    {
        ExpectNear(expected[i].normal, planes[i].m_Normal);
        EXPECT_NEAR(expected[i].distance, planes[i].m_Distance, 1e-4F) << "plane " << i;
    }

    Vector3f corners[8];
    // Corners 0 to 3 are the near face, going round from lower left, and 4 to 7 the far face in
    // the same order. Since the edges meet in the eye, each far corner is 10 times its near one,
    // and its tolerance is looser to match.
    GetFrustumCorners(Inverse(projection), corners);
    const Vector3f near[4] = {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1)};
    for (int i = 0; i < 4; ++i)
    {
        ExpectNear(near[i], corners[i], 1e-4F);
        ExpectNear(near[i] * 10.0F, corners[i + 4], 1e-3F);
    }

    Vector3f slice[8];
    // The slice keeps the corner order, with the start face in 0 to 3 and the end face in 4 to 7.
    // Halfway between (1, 1, -1) and (10, 10, -10), corner 6 is (5.5, 5.5, -5.5).
    LerpFrustumSlice(corners, 0.0F, 0.5F, slice);
    ExpectNear(corners[2], slice[2]);
    ExpectNear((corners[2] + corners[6]) * 0.5F, slice[6], 1e-4F);

    // A matrix whose w row is zero puts every corner at infinity.
    Matrix4x4f flat;
    flat.SetZero();
    // `corners` still holds the perspective frustum, so this also shows that every entry is
    // overwritten with zero instead of being left stale or set to infinity.
    GetFrustumCorners(flat, corners);
    for (const Vector3f& c : corners)
        ExpectNear(Vector3f::zero, c);
}

TEST(FrustumGeometryTest, SpheresAndPyramids)
{
    // All four points lie 2 away from (1, 2, 1), along +x, +y, +z and -x, and they don't share a
    // plane.
    const Vector3f onSphere[4] = {Vector3f(3, 2, 1), Vector3f(1, 4, 1), Vector3f(1, 2, 3), Vector3f(-1, 2, 1)};
    Vector3f center;
    float radius = 0;
    ASSERT_TRUE(CalculateSphereFrom4Points(onSphere, center, radius));
    ExpectNear(Vector3f(1, 2, 1), center, 1e-4F);
    EXPECT_NEAR(2.0F, radius, 1e-4F);
    // Four points in one plane don't fix a single sphere, so the call has to report failure and
    // the caller must check the result before using centre and radius.
    const Vector3f coplanar[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    EXPECT_FALSE(CalculateSphereFrom4Points(coplanar, center, radius));

    // Every corner of a perspective slice lies in its bounding sphere.
    Matrix4x4f projection;
    projection.SetPerspective(60, 1.5F, 0.3F, 100);
    Vector3f corners[8], slice[8];
    GetFrustumCorners(Inverse(projection), corners);
    // These fractions run linearly in depth from near to far: 0.05 ends at 0.3 + 0.05 * 99.7,
    // about 5.3. The test asks only that the sphere encloses the slice, not that it is the
    // smallest one.
    for (float t1 : {0.05F, 0.3F, 1.0F})
    {
        LerpFrustumSlice(corners, 0.0F, t1, slice);
        CalculateBoundingSphereOfFrustumSlice(slice, center, radius);
        for (const Vector3f& p : slice)
            EXPECT_LE(Magnitude(p - center), radius * 1.0001F + 1e-4F) << "t1 " << t1;
    }

    Vector3f pyramid[5];
    // The apex sits at the matrix's position and the base lies 4 along its +z axis, the opposite
    // way to the view direction of the projections above. Base corners are 2 off the axis, so x
    // runs from 1 - 2 = -1 to 1 + 2 = 3.
    CalculatePyramidPoints(4, 2, CameraToWorld(Vector3f(1, 0, 0), 0), pyramid);
    ExpectNear(Vector3f(1, 0, 0), pyramid[0]);
    ExpectNear(Vector3f(-1, -2, 4), pyramid[1]);
    ExpectNear(Vector3f(3, -2, 4), pyramid[2]);
    ExpectNear(Vector3f(3, 2, 4), pyramid[3]);
    ExpectNear(Vector3f(-1, 2, 4), pyramid[4]);
}

// Closed forms for a camera at (0, 0, 5) looking down -z (perspective: 90 degrees, square).
class CameraProjectionTest : public ::testing::Test
{
protected:
    Matrix4x4f cameraToWorld = CameraToWorld(Vector3f(0, 0, 5), 0);
    // The offset is not zero and the sides differ, so a dropped origin or swapped width and height
    // changes the expected pixels.
    RectInt viewport{10, 20, 200, 100};

    // The inverse brings a world point into camera space first, then the projection applies; the
    // order can't be swapped. World z = 1 becomes 1 - 5 = -4 in front of this camera.
    Matrix4x4f WorldToClip(const Matrix4x4f& projection) const { return projection * Inverse(cameraToWorld); }
};

TEST_F(CameraProjectionTest, PerspectiveProjectsAndUnprojectsToTheClosedForm)
{
    Matrix4x4f projection;
    projection.SetPerspective(90, 1, 0.5F, 50);
    Matrix4x4f worldToClip = WorldToClip(projection);

    // At distance d, x in -d..d spans the viewport's width.
    Vector3f screen;
    ASSERT_TRUE(CameraProject(Vector3f(2, -1, 1), cameraToWorld, worldToClip, viewport, screen));
    // In camera space the point is (2, -1, -4), so w is 4 and x and y become 0.5 and -0.25.
    // Mapping -1..1 onto the viewport gives 160 and 57.5. The third component is the distance
    // along the view direction, 4, not a depth-buffer value.
    ExpectNear(Vector3f(10 + (0.5F + 1) * 100, 20 + (-0.25F + 1) * 50, 4), screen, 1e-3F);

    Vector3f world;
    // Unprojecting reads that distance back from screen.z and needs the camera's matrix as well as
    // the inverse of worldToClip.
    ASSERT_TRUE(CameraUnProject(screen, cameraToWorld, Inverse(worldToClip), viewport, world));
    ExpectNear(Vector3f(2, -1, 1), world, 1e-3F);

    // Behind the camera w is negative: the point still projects, mirrored.
    ASSERT_TRUE(CameraProject(Vector3f(2, 0, 9), cameraToWorld, worldToClip, viewport, screen));
    EXPECT_NEAR(-4.0F, screen.z, 1e-4F);
    // Camera-space z is +4 here, so w is -4 and 2 / -4 = -0.5 puts a point on the right at x = 60,
    // left of the viewport's middle. Callers have to check the sign of z to reject such points.
    EXPECT_NEAR(10 + (-0.5F + 1) * 100, screen.x, 1e-3F);
    // In the eye's plane w is 0.
    EXPECT_FALSE(CameraProject(Vector3f(2, 0, 5), cameraToWorld, worldToClip, viewport, screen));
    // `screen` held the previous result, so the failed call must have cleared it.
    ExpectNear(Vector3f::zero, screen);
}

TEST_F(CameraProjectionTest, OrthographicProjectsAndUnprojectsToTheClosedForm)
{
    Matrix4x4f projection;
    projection.SetOrtho(-4, 4, -2, 2, 0.5F, 50);
    Matrix4x4f worldToClip = WorldToClip(projection);

    Vector3f screen;
    ASSERT_TRUE(CameraProject(Vector3f(2, 1, -3), cameraToWorld, worldToClip, viewport, screen));
    // Without a perspective division, 2 / 4 and 1 / 2 both give 0.5, whatever the distance, which
    // is 5 + 3 = 8.
    ExpectNear(Vector3f(10 + 1.5F * 100, 20 + 1.5F * 50, 8), screen, 1e-3F);

    Vector3f world;
    ASSERT_TRUE(CameraUnProject(screen, cameraToWorld, Inverse(worldToClip), viewport, world));
    ExpectNear(Vector3f(2, 1, -3), world, 1e-3F);
    // The distance picks the depth alone.
    ASSERT_TRUE(CameraUnProject(Vector3f(screen.x, screen.y, 1), cameraToWorld, Inverse(worldToClip), viewport, world));
    // Distance 1 from the camera at z = 5 gives z = 4, while x and y stay as they were because the
    // view rays are parallel.
    ExpectNear(Vector3f(2, 1, 4), world, 1e-3F);
}

TEST(PolygonClippingTest, SutherlandHodgmanCases)
{
    // The side the normal points to is kept, here x >= 0. `out` and `crossings` are shared by the
    // calls below, so each call has to replace the earlier contents.
    Plane keepPositiveX(Vector3f(1, 0, 0), 0);
    std::vector<Vector3f> out, crossings;

    std::vector<Vector3f> behind = {Vector3f(-1, 0, 0), Vector3f(-2, 1, 0), Vector3f(-2, -1, 0)};
    // The return value says whether a polygon is left; with every vertex behind the plane nothing
    // is.
    EXPECT_FALSE(ClipPolygonByPlane(behind, keepPositiveX, out, &crossings));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(crossings.empty());

    std::vector<Vector3f> inside = {Vector3f(1, 0, 0), Vector3f(2, 1, 0), Vector3f(2, -1, 0)};
    EXPECT_TRUE(ClipPolygonByPlane(inside, keepPositiveX, out, &crossings));
    EXPECT_EQ(3u, out.size());
    EXPECT_TRUE(crossings.empty());

    // One vertex behind: the triangle becomes a quad with two new points on the plane.
    std::vector<Vector3f> crossing = {Vector3f(-1, 0, 0), Vector3f(1, 1, 0), Vector3f(1, -1, 0)};
    EXPECT_TRUE(ClipPolygonByPlane(crossing, keepPositiveX, out, &crossings));
    ASSERT_EQ(4u, out.size());
    ASSERT_EQ(2u, crossings.size());
    for (const Vector3f& p : out)
        EXPECT_GE(p.x, 0.0F);
    // The edge from (-1, 0) to (1, 1) meets x = 0 at its middle, y = 0.5, and the closing edge
    // from (1, -1) back to (-1, 0) at y = -0.5. Crossings follow the order of the edges.
    ExpectNear(Vector3f(0, 0.5F, 0), crossings[0]);
    ExpectNear(Vector3f(0, -0.5F, 0), crossings[1]);

    std::vector<Vector3f> segment = {Vector3f(1, 0, 0), Vector3f(2, 0, 0)};
    // Two points are no polygon, so the call fails although both lie in front, and it empties the
    // four points left in `out`. The crossings argument may be omitted.
    EXPECT_FALSE(ClipPolygonByPlane(segment, keepPositiveX, out));
    EXPECT_TRUE(out.empty());
}

TEST(PolygonClippingTest, ClippedScreenBoundsStayInsideTheScreen)
{
    Matrix4x4f projection;
    projection.SetPerspective(90, 1, 1, 100);
    // A large quad in front of the camera and a small one, clipped by the near plane's
    // parallel at z = -1.
    const Vector3f points[] = {Vector3f(-50, -50, -2), Vector3f(50, -50, -2), Vector3f(50, 50, -2),
                               Vector3f(-50, 50, -2),  Vector3f(0, 0, -4),    Vector3f(1, 0, -4),
                               Vector3f(1, 1, -4)};
    // The polygons are packed one after another in `points`: the first four entries are the quad,
    // the next three the triangle.
    const int counts[] = {4, 3};
    // This keeps z <= -1. The points lie at z = -2 and -4, so the plane removes none of them and
    // the bounds come from the projection and the screen limits.
    Plane front(Vector3f(0, 0, -1), -1);
    MinMaxAABB bounds;
    CalculateClippedScreenBounds(points, counts, 2, front, projection, bounds);
    // At depth 2, ±50 projects to ±25, which is cut to the screen's ±1. Each z is compared with
    // itself, so only x and y are tested.
    ExpectNear(Vector3f(-1, -1, bounds.m_Min.z), bounds.m_Min);
    ExpectNear(Vector3f(1, 1, bounds.m_Max.z), bounds.m_Max);

    MinMaxAABB small;
    // Both pointers skip the quad, leaving the triangle alone. At depth 4 its far corner (1, 1)
    // projects to 0.25, well within the screen, so nothing is cut.
    CalculateClippedScreenBounds(points + 4, counts + 1, 1, front, projection, small);
    ExpectNear(Vector3f(0, 0, small.m_Min.z), small.m_Min);
    ExpectNear(Vector3f(0.25F, 0.25F, small.m_Max.z), small.m_Max);
}
} // namespace

namespace
{
// The distinct points, to compare sets without caring for order or repeats.
std::vector<Vector3f> Distinct(const std::vector<Vector3f>& points)
{
    // Keeps the first of any points within the tolerance of each other. Comparing each point with
    // all kept ones is fine for the few points here.
    std::vector<Vector3f> out;
    for (const Vector3f& p : points)
        if (std::none_of(out.begin(), out.end(), [&](const Vector3f& q) { return CompareApproximately(p, q, 1e-4F); }))
            out.push_back(p);
    return out;
}

bool Holds(const std::vector<Vector3f>& points, const Vector3f& p)
{
    // Uses the same tolerance as Distinct, so points merged there also count as equal here.
    return std::any_of(points.begin(), points.end(), [&](const Vector3f& q) { return CompareApproximately(p, q, 1e-4F); });
}

TEST(LightVolumeTest, FrustumIsClippedToTheBoxAndTracedAgainstTheLight)
{
    // The frustum of the identity: the cube -1..1.
    Vector3f corners[8];
    GetFrustumCorners(Matrix4x4f(), corners);

    struct Case
    {
        MinMaxAABB box;
        std::vector<Vector3f> expected;
    } cases[] = {
        // Wholly inside: the 8 corners, and the 4 bottom points below them on the box floor.
        {MinMaxAABB(Vector3f(-2, -2, -2), Vector3f(2, 2, 2)),
         {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1), Vector3f(-1, -1, 1),
          Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1), Vector3f(-1, -2, -1), Vector3f(1, -2, -1),
          Vector3f(1, -2, 1), Vector3f(-1, -2, 1)}},
        // Cut at x = 0 and y = 0: the quarter 0..1 x 0..1, its floor on the box at y = 0.
        {MinMaxAABB(Vector3f(0, 0, -2), Vector3f(2, 2, 2)),
         {Vector3f(0, 0, -1), Vector3f(1, 0, -1), Vector3f(1, 1, -1), Vector3f(0, 1, -1), Vector3f(0, 0, 1),
          Vector3f(1, 0, 1), Vector3f(1, 1, 1), Vector3f(0, 1, 1)}},
    };
    for (const Case& c : cases)
    {
        std::vector<Vector3f> points;
        // Points are traced opposite to the given direction, here downwards, until they meet the
        // box. In the first case (1, 1, -1) and (1, -1, -1) both end at (1, -2, -1), so eight
        // corners add only four new points.
        CalculateFrustumBoxLightVolumePoints(corners, Vector3f(0, 1, 0), c.box, points);
        EXPECT_EQ(0u, points.size() % 2);
        std::vector<Vector3f> distinct = Distinct(points);
        // An equal count together with the lookups below makes the two sets the same: nothing is
        // missing and nothing extra was added.
        EXPECT_EQ(c.expected.size(), distinct.size());
        for (const Vector3f& p : c.expected)
            EXPECT_TRUE(Holds(distinct, p)) << p.x << "," << p.y << "," << p.z;
    }

    // A box the frustum misses leaves nothing.
    std::vector<Vector3f> none;
    // The box starts at 5 on each axis while the cube ends at 1. An empty intersection must give
    // no points at all, not even traced ones.
    CalculateFrustumBoxLightVolumePoints(corners, Vector3f(0, 1, 0), MinMaxAABB(Vector3f(5, 5, 5), Vector3f(6, 6, 6)),
                                         none);
    EXPECT_TRUE(none.empty());
}
} // namespace
