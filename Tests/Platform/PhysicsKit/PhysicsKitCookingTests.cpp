/*
 * Cooks triangle, convex and cloth meshes into byte streams, builds meshes back from those
 * streams, and makes height fields straight from samples, then drives them through rays, falling
 * bodies and rolling spheres. Ray answers are compared with slow searches over the source
 * triangles written here, so the expected face, distance and normal come from code independent of
 * the kit. The tests share a fixture that holds one bumpy grid beside the kit and scene they
 * inherit. Where a test places a mesh or field in the scene, it releases the actor first and the
 * mesh or field after it.
 */
#include "Tests/Platform/PhysicsKit/PhysicsKitTestScene.h"

#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace
{
using namespace PhysicsKit;

// Has the bit of each group set, so the ray queries below are not narrowed by group.
const uint32_t kAllGroups = 0xFFFFFFFFU;

// A square of side x side points one unit apart from the corner given, triangles facing up, at
// the heights the function gives for (x, z) sample numbers.
struct Grid
{
    // The height is a plain function pointer, so a lambda passed here cannot capture anything.
    // Points are laid out row by row along z, which puts sample (x, z) at index z * side + x.
    Grid(uint32_t side, const Vector3f& corner, float (*height)(uint32_t x, uint32_t z))
    {
        for (uint32_t z = 0; z < side; ++z)
            for (uint32_t x = 0; x < side; ++x)
                points.push_back(corner + Vector3f(x * 1.0F, height(x, z), z * 1.0F));
        // Written as z + 1 < side because side is unsigned: side - 1 would wrap for a side of 0,
        // whereas this form simply yields no cells.
        for (uint32_t z = 0; z + 1 < side; ++z)
        {
            for (uint32_t x = 0; x + 1 < side; ++x)
            {
                uint32_t i = z * side + x;
                // For side 6 the first cell gives triangles (0, 6, 1) and (1, 6, 7). Going from
                // the corner along z first and then along x makes the cross product of the edges
                // point to +y, which is what turns them upwards.
                indices.insert(indices.end(), {i, i + side, i + 1, i + 1, i + side, i + side + 1});
            }
        }
        // The description only points into the two vectors, so it is filled once they have stopped
        // growing. It stays valid while this object lives; a copied grid would still point at the
        // storage of the one it was copied from.
        desc.points = points.data();
        desc.pointCount = static_cast<uint32_t>(points.size());
        desc.indices = indices.data();
        desc.triangleCount = static_cast<uint32_t>(indices.size() / 3);
    }
    std::vector<Vector3f> points;
    std::vector<uint32_t> indices;
    MeshDesc desc;
};

// A bumpy square of 6 x 6 points, 50 triangles.
struct BumpyGrid : Grid
{
    // The heights stay within 0.3 of zero. The tests rely on the counts: 36 points set the stream
    // offsets that get patched below, and 25 cells give the 50 triangles expected of the built
    // mesh.
    BumpyGrid()
        : Grid(6, Vector3f(0, 0, 0),
               [](uint32_t x, uint32_t z) { return 0.3F * std::sin(x * 1.3F) * std::cos(z * 0.7F); })
    {
    }
};

// The reference: the nearest ray-triangle intersection over the source triangles (either side).
bool NearestTriangle(const BumpyGrid& grid, const Vector3f& origin, const Vector3f& direction, float& outDistance,
                     uint32_t& outTriangle, float& outU, float& outV)
{
    // This is the Möller-Trumbore test run over each triangle in turn. The out parameters are
    // written only on a hit, so they keep the caller's values when the function returns false.
    bool found = false;
    for (uint32_t t = 0; t < grid.desc.triangleCount; ++t)
    {
        Vector3f p0 = grid.points[grid.indices[t * 3]];
        Vector3f p1 = grid.points[grid.indices[t * 3 + 1]];
        Vector3f p2 = grid.points[grid.indices[t * 3 + 2]];
        Vector3f e1 = p1 - p0;
        Vector3f e2 = p2 - p0;
        Vector3f h = Cross(direction, e2);
        float a = Dot(e1, h);
        // A ray parallel to the triangle's plane makes this determinant vanish, and the divisions
        // below would blow up.
        if (std::fabs(a) < 1e-9F)
            continue;
        Vector3f s = origin - p0;
        // u is the weight of the triangle's second corner and v that of its third; the first gets
        // 1 - u - v. The hit's u and v are expected to follow the same order.
        float u = Dot(s, h) / a;
        Vector3f q = Cross(s, e1);
        float v = Dot(direction, q) / a;
        float distance = Dot(e2, q) / a;
        // Neither the sign of the determinant nor the facing is looked at, so both sides count. On
        // equal distances the triangle met first, the one with the lower number, is kept.
        if (u < 0 || v < 0 || u + v > 1 || distance < 0 || (found && distance >= outDistance))
            continue;
        found = true;
        outDistance = distance;
        outTriangle = t;
        outU = u;
        outV = v;
    }
    return found;
}

class PhysicsKitCookingTest : public PhysicsKitTestScene
{
protected:
    // Uses EXPECT because GoogleTest's ASSERT macros return without a value and so cannot stand in
    // a function that returns one. After a failed cook the caller still gets whatever the stream
    // holds.
    std::vector<uint8_t> CookGrid()
    {
        std::vector<uint8_t> stream;
        EXPECT_TRUE(m_Kit->CookTriangleMesh(m_Grid.desc, stream));
        return stream;
    }

    BumpyGrid m_Grid;
};

TEST_F(PhysicsKitCookingTest, AMeshBuiltFromItsStreamAnswersRaysAsItsSourceDoes)
{
    std::vector<uint8_t> stream = CookGrid();
    TriangleMesh* mesh = m_Kit->CreateTriangleMesh(stream.data(), stream.size());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetTriangleCount(), 50U);
    ShapeDesc shape;
    shape.type = kShapeTriangleMesh;
    shape.triangleMesh = mesh;
    Actor* actor = MakeStatic(shape, Vector3f(0, 0, 0));
    ASSERT_NE(actor, nullptr);
    int compared = 0;
    // Eight x values times ten z values make 80 rays. They lean by 0.1 in x and 0.05 in z for each
    // unit they fall, so the last z column, starting at 4.84, passes z = 5 before reaching the
    // surface and misses: the grid's border is tested as well as its inside.
    for (float x = 0.13F; x < 5.0F; x += 0.61F)
    {
        for (float z = 0.07F; z < 5.0F; z += 0.53F)
        {
            Vector3f origin(x, 5.0F, z);
            Vector3f direction = Normalize(Vector3f(0.1F, -1.0F, 0.05F));
            float distance = 0;
            uint32_t triangle = 0;
            float u = 0;
            float v = 0;
            bool expected = NearestTriangle(m_Grid, origin, direction, distance, triangle, u, v);
            RaycastHit hit;
            Shape* found = m_Scene->RaycastClosestShape(origin, direction, kAllShapes, hit, kAllGroups, 100.0F);
            ASSERT_EQ(found != nullptr, expected) << x << ", " << z;
            if (!expected)
                continue;
            ++compared;
            EXPECT_NEAR(hit.distance, distance, 1e-3F) << x << ", " << z;
            // The face reported must be the triangle's number in the source indices, so any
            // reordering done while cooking has to be undone in the answer.
            EXPECT_EQ(hit.faceID, triangle) << x << ", " << z;
            EXPECT_NEAR(hit.u, u, 1e-3F) << x << ", " << z;
            EXPECT_NEAR(hit.v, v, 1e-3F) << x << ", " << z;
        }
    }
    // Keeps the test from passing on rays that all miss. 72 of the 80 should hit.
    EXPECT_GT(compared, 50);
    m_Scene->ReleaseActor(*actor);
    m_Kit->ReleaseTriangleMesh(*mesh);
}

TEST_F(PhysicsKitCookingTest, BadOrPartlyWrittenStreamsGiveNoMeshAndAMessage)
{
    std::vector<uint8_t> good = CookGrid();
    // Returns a copy of the good stream with one 32-bit word replaced at a byte offset. The offset
    // must leave four bytes before the end, as nothing here checks it.
    auto with = [&](size_t offset, uint32_t word) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &word, 4);
        return bytes;
    };
    float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanWord;
    // Copies the bits of the NaN, since a cast would try to convert its value to an integer.
    std::memcpy(&nanWord, &nan, 4);
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The offsets spell out the layout relied on: identifying word at 0, kind at 4, version at 8,
    // point count at 12, triangle count at 16, points from 24 at 12 bytes each, then the indices.
    // So 24 + 4 is the first point's y, and 24 + 36 * 12 = 456 is the first index, where 36 is one
    // past the last valid point 35. 0x40000000 points would take 0x300000000 bytes, a size whose
    // low 32 bits are zero.
    const Case cases[] = {
        {"empty", {}},
        {"foreign", with(0, 0x12345678)},
        {"convex kind", with(4, 1)},
        {"later version", with(8, 2)},
        {"too many points", with(12, 0x40000000)},
        {"too many triangles", with(16, 0xFFFFFFFF)},
        {"no triangles", with(16, 0)},
        {"point not finite", with(24 + 4, nanWord)},
        {"index past the points", with(24 + 36 * 12, 36)},
        {"a byte too many", trailing},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so that a message logged by an earlier one cannot stand
        // in for a missing one.
        LogCapture log;
        EXPECT_EQ(m_Kit->CreateTriangleMesh(c.bytes.data(), c.bytes.size()), nullptr) << c.name;
        EXPECT_FALSE(log.Messages().empty()) << c.name;
    }
    // A stream cut short anywhere is refused.
    LogCapture log;
    // A step of 7 shares no factor with the 4-byte words, so the cuts fall at each position within
    // a word and not just between fields. Length 0 is among them.
    for (size_t length = 0; length < good.size(); length += 7)
        EXPECT_EQ(m_Kit->CreateTriangleMesh(good.data(), length), nullptr) << length << " bytes";
    // The stream is whole and valid here, so it is the kind alone that must make these two calls
    // refuse it.
    EXPECT_EQ(m_Kit->CreateConvexMesh(good.data(), good.size()), nullptr) << "a triangle stream is no convex mesh";
    EXPECT_EQ(m_Kit->CreateClothMesh(good.data(), good.size()), nullptr) << "nor a cloth mesh";
}

TEST_F(PhysicsKitCookingTest, ConvexMeshesKeepTheirHullAndCollideAtTheirTrueSize)
{
    // A unit cube's corners with points inside it.
    std::vector<Vector3f> points;
    // The three low bits of i choose the sign on x, y and z: i = 5 is binary 101 and gives (0.5,
    // -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        points.push_back(Vector3f(i & 1 ? 0.5F : -0.5F, i & 2 ? 0.5F : -0.5F, i & 4 ? 0.5F : -0.5F));
    points.push_back(Vector3f(0.1F, 0.2F, -0.1F));
    points.push_back(Vector3f(0, 0, 0));
    // No indices are set: a convex mesh is cooked from its points alone.
    MeshDesc desc;
    desc.points = points.data();
    desc.pointCount = static_cast<uint32_t>(points.size());
    std::vector<uint8_t> stream;
    ASSERT_TRUE(m_Kit->CookConvexMesh(desc, stream));
    ConvexMesh* mesh = m_Kit->CreateConvexMesh(stream.data(), stream.size());
    ASSERT_NE(mesh, nullptr);
    // Ten points went in; the two inside the cube must not survive into the hull.
    EXPECT_EQ(mesh->GetPointCount(), 8U);

    MakeGround();
    ShapeDesc shape;
    shape.type = kShapeConvex;
    shape.convexMesh = mesh;
    Actor* body = MakeBody({shape}, Vector3f(0, 1.0F, 0), 2.0F);
    ASSERT_NE(body, nullptr);
    // The cube's mass spreads as a box's: inertia m (1 + 1) / 12.
    EXPECT_NEAR(body->GetMassSpaceInertia().x, 2.0F * 2.0F / 12.0F, 1e-4F);
    // Dropped from a centre height of 1, the cube should come to rest with its centre at half its
    // side, 0.5. A hull grown or shrunk by a margin would settle at another height.
    Step(100);
    EXPECT_NEAR(body->GetGlobalPose().position.y, 0.5F, 0.01F);
    RaycastHit hit;
    // Asking for dynamic shapes only keeps the ground out of the answer. The ray starts at x = -5
    // and the cube's near face is at -0.5, hence 4.5 below.
    ASSERT_NE(m_Scene->RaycastClosestShape(Vector3f(-5, 0.5F, 0), Vector3f(1, 0, 0), kDynamicShapes, hit, kAllGroups,
                                           100.0F),
              nullptr);
    EXPECT_NEAR(hit.distance, 4.5F, 2e-3F);

    // Four points in the plane y = 0 enclose no volume, so there is no hull to cook and the call
    // must fail with a message.
    std::vector<Vector3f> flat = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)};
    desc.points = flat.data();
    desc.pointCount = 4;
    LogCapture log;
    std::vector<uint8_t> flatStream;
    EXPECT_FALSE(m_Kit->CookConvexMesh(desc, flatStream));
    EXPECT_FALSE(log.Messages().empty());
    m_Scene->ReleaseActor(*body);
    m_Kit->ReleaseConvexMesh(*mesh);
}

TEST_F(PhysicsKitCookingTest, CookingRunsOnAnyThreadAndGivesTheSameStream)
{
    // Cooked on the test's own thread before the others start, as the stream each of them has to
    // match byte for byte.
    std::vector<uint8_t> expected = CookGrid();
    std::vector<std::vector<uint8_t>> streams(4);
    std::vector<bool> built(4, false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // t is captured by value because the loop goes on changing it while the threads run; the
        // rest is captured by reference and outlives them thanks to the joins below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
            {
                std::vector<uint8_t> stream;
                m_Kit->CookTriangleMesh(m_Grid.desc, stream);
                TriangleMesh* mesh = m_Kit->CreateTriangleMesh(stream.data(), stream.size());
                built[t] = mesh != nullptr;
                if (mesh != nullptr)
                    m_Kit->ReleaseTriangleMesh(*mesh);
                // Replaced on each of the 20 rounds, so the comparison after the joins is made on
                // the last stream of each thread.
                streams[t] = stream;
            }
        });
    }
    // The results are read only once all threads are joined, and the expectations on them then run
    // on the test's own thread.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
    {
        EXPECT_EQ(streams[t], expected);
        EXPECT_TRUE(built[t]);
    }
}

TEST_F(PhysicsKitCookingTest, ClothCookingWeldsPointsAtOnePlaceAndMeshesStayOffSimulatedBodies)
{
    // Two triangles of a square given with their own corners each: four particles.
    std::vector<Vector3f> points = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1),
                                    Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)};
    // Points 1 and 3 are both (1, 0, 0), and points 2 and 5 are both (0, 0, 1). Welding these
    // pairs takes six points down to four, while both triangles remain.
    std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 5};
    MeshDesc desc;
    desc.points = points.data();
    desc.pointCount = 6;
    desc.indices = indices.data();
    desc.triangleCount = 2;
    std::vector<uint8_t> stream;
    ASSERT_TRUE(m_Kit->CookClothMesh(desc, stream));
    ClothMesh* cloth = m_Kit->CreateClothMesh(stream.data(), stream.size());
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->GetPointCount(), 4U);
    EXPECT_EQ(cloth->GetTriangleCount(), 2U);
    m_Kit->ReleaseClothMesh(*cloth);

    std::vector<uint8_t> gridStream = CookGrid();
    TriangleMesh* mesh = m_Kit->CreateTriangleMesh(gridStream.data(), gridStream.size());
    ASSERT_NE(mesh, nullptr);
    ShapeDesc shape;
    shape.type = kShapeTriangleMesh;
    shape.triangleMesh = mesh;
    LogCapture log;
    // A body moved by the simulation may not carry a triangle mesh, so no actor comes back and a
    // message is logged. The same shape is accepted below once the body is kinematic.
    EXPECT_EQ(MakeBody({shape}, Vector3f(0, 0, 0)), nullptr);
    EXPECT_FALSE(log.Messages().empty());
    PhysicsKit::Actor* kinematic = MakeBody({shape}, Vector3f(0, 0, 0), 1.0F, kBodyKinematic);
    EXPECT_NE(kinematic, nullptr);
    // The check above does not end the test, so a null actor has to be skipped here for the mesh
    // still to be released.
    if (kinematic != nullptr)
        m_Scene->ReleaseActor(*kinematic);
    m_Kit->ReleaseTriangleMesh(*mesh);
}

TEST_F(PhysicsKitCookingTest, RaysMeetAHeightFieldAtItsSamples)
{
    const uint32_t rows = 9;
    const uint32_t columns = 7;
    std::vector<int16_t> heights(rows * columns);
    // Samples are stored row by row, rows running along x and columns along z. The sum is
    // unsigned, so subtracting 50 can wrap, and the cast to 16 bits brings back the negative
    // value: sample (0, 0) is -50 and sample (1, 2) is 239 % 200 - 50 = -11.
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            heights[r * columns + c] = static_cast<int16_t>((r * 37 + c * 101) % 200 - 50);
    HeightFieldDesc desc;
    desc.rows = rows;
    desc.columns = columns;
    desc.heights = heights.data();
    HeightField* field = m_Kit->CreateHeightField(desc);
    ASSERT_NE(field, nullptr);
    ShapeDesc shape;
    shape.type = kShapeHeightField;
    shape.heightField = field;
    shape.rowScale = 2.0F;
    shape.columnScale = 3.0F;
    shape.heightScale = 0.01F;
    Actor* terrain = MakeStatic(shape, Vector3f(10, 1, 20));
    ASSERT_NE(terrain, nullptr);
    for (uint32_t r = 0; r < rows; ++r)
    {
        for (uint32_t c = 0; c < columns; ++c)
        {
            // Rays down the field's very border are nudged a little inside it.
            float inX = r == 0 ? 1e-3F : r == rows - 1 ? -1e-3F : 0.0F;
            float inZ = c == 0 ? 1e-3F : c == columns - 1 ? -1e-3F : 0.0F;
            // Each ray falls on one sample. Sample (1, 2) lies at x = 10 + 2 = 12 and z = 20 + 6 =
            // 26, and its height of -11 gives y = 1 - 0.11 = 0.89.
            Vector3f above(10 + r * 2.0F + inX, 20.0F, 20 + c * 3.0F + inZ);
            RaycastHit hit;
            ASSERT_NE(m_Scene->RaycastClosestShape(above, Vector3f(0, -1, 0), kAllShapes, hit, kAllGroups, 100.0F),
                      nullptr)
                << r << ", " << c;
            EXPECT_NEAR(hit.point.y, 1.0F + heights[r * columns + c] * 0.01F, 1e-3F) << r << ", " << c;
        }
    }
    HeightFieldDesc tooSmall = desc;
    // A single row has no cells between rows, so such a field cannot be made, nor can an existing
    // one be reloaded from it.
    tooSmall.rows = 1;
    LogCapture log;
    EXPECT_EQ(m_Kit->CreateHeightField(tooSmall), nullptr);
    // A rectangle outside the field and a bad description are refused and change nothing.
    const int16_t raised[2] = {500, 500};
    // Starts at the last row, 8, and asks for two rows, so the second would be row 9 of a field
    // whose rows end at 8.
    EXPECT_FALSE(m_Kit->ModifyHeightFieldSamples(*field, rows - 1, 0, 2, 1, raised, nullptr));
    // The first column plus the count of 2 wraps round to 1 in 32 bits, so a bounds check that
    // merely adds the two would let this through.
    EXPECT_FALSE(m_Kit->ModifyHeightFieldSamples(*field, 0, 0xFFFFFFFFu, 1, 2, raised, nullptr));
    EXPECT_FALSE(m_Kit->ReloadHeightField(*field, tooSmall));
    EXPECT_EQ(field->GetRows(), rows);
    RaycastHit hit;
    // Looks at sample (8, 0), which the first refused call would have raised to 500. It must still
    // hold 296 % 200 - 50 = 46, a world height of 1.46 and not 6.
    ASSERT_NE(m_Scene->RaycastClosestShape(Vector3f(10 + 8 * 2.0F - 1e-3F, 20.0F, 20 + 1e-3F), Vector3f(0, -1, 0),
                                           kAllShapes, hit, kAllGroups, 100.0F),
              nullptr);
    EXPECT_NEAR(hit.point.y, 1.0F + heights[8 * columns] * 0.01F, 1e-3F);
    m_Scene->ReleaseActor(*terrain);
    m_Kit->ReleaseHeightField(*field);
}

// A height field written out as its triangles, in double precision and world coordinates, as the
// kit's description tells them: cell (r, c) is split from (r, c) to (r + 1, c + 1) when its
// first material byte has bit 7 set (or there are no materials), its first triangle then holding
// sample (r, c + 1); else from (r + 1, c) to (r, c + 1), its first triangle holding (r, c).
struct FieldTriangles
{
    struct Triangle
    {
        // Indexed by corner, then by axis.
        double p[3][3];
        // The face number the kit should report. It is stored with the triangle because holes are
        // left out of the list, so a position in the list is not the number.
        uint32_t index;
    };
    std::vector<Triangle> triangles;

    // The nearest triangle a ray crosses at a distance in (0, maxDistance), and how near the
    // next-nearest lies (a hit on an edge names either triangle).
    bool Nearest(const Vector3f& origin, const Vector3f& direction, double maxDistance, double& outDistance,
                 uint32_t& outTriangle, double outNormal[3], double& outGap) const
    {
        const double o[3] = {origin.x, origin.y, origin.z};
        const double d[3] = {direction.x, direction.y, direction.z};
        bool found = false;
        double second = std::numeric_limits<double>::infinity();
        for (const Triangle& t : triangles)
        {
            double e1[3], e2[3], s[3];
            for (int i = 0; i < 3; ++i)
            {
                e1[i] = t.p[1][i] - t.p[0][i];
                e2[i] = t.p[2][i] - t.p[0][i];
                s[i] = o[i] - t.p[0][i];
            }
            // Left unnormalised: its length cancels in the distance below, and is divided out of
            // the weights and the normal through n2.
            const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
            // How fast the ray moves along the normal, and next to it how far its start lies from
            // the plane, both scaled by the normal's length. For a start 10 above a level triangle
            // and a ray straight down, they are in the ratio -1 to 10, and the distance comes out
            // as 10.
            const double along = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
            const double above = n[0] * s[0] + n[1] * s[1] + n[2] * s[2];
            if (along == 0.0 || above == 0.0)
                continue;
            const double distance = -above / along;
            // Phrased as a negated range so that a NaN distance is dropped as well.
            if (!(distance > 0.0 && distance < maxDistance))
                continue;
            // The crossing's barycentric coordinates: within a ten-thousandth outside an edge
            // still counts, so that no ray slips between two triangles.
            double q[3];
            for (int i = 0; i < 3; ++i)
                q[i] = s[i] + distance * d[i];
            const double n2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
            // The cross product of two edge vectors measured along the normal is a signed area;
            // divided by the squared normal it becomes a share of the whole triangle. It turns
            // negative when the crossing lies beyond that edge.
            auto weight = [&](const double a[3], const double b[3]) {
                const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
                return (c[0] * n[0] + c[1] * n[1] + c[2] * n[2]) / n2;
            };
            const double v = weight(e1, q);
            const double u = weight(q, e2);
            if (u < -1e-4 || v < -1e-4 || u + v > 1.0 + 1e-4)
                continue;
            // Keeps the two smallest distances in one pass. With 5, 3 and 4 in turn, 3 pushes 5
            // into second, then 4 replaces it, leaving a gap of 1.
            if (found && distance >= outDistance)
            {
                second = std::min(second, distance);
                continue;
            }
            if (found)
                second = outDistance;
            found = true;
            outDistance = distance;
            outTriangle = t.index;
            // Facing the ray's start.
            const double sign = above > 0.0 ? 1.0 : -1.0;
            for (int i = 0; i < 3; ++i)
                outNormal[i] = sign * n[i] / std::sqrt(n2);
        }
        // Infinite when the ray crosses a single triangle, which callers can treat as a clear
        // winner.
        outGap = second - outDistance;
        return found;
    }
};

TEST_F(PhysicsKitCookingTest, HeightFieldRaysMeetTheNearestTriangleOfTheirSplitAtFullPrecisionAndPassHoles)
{
    struct FieldCase
    {
        const char* name;
        uint32_t rows;
        uint32_t columns;
        float rowScale;
        float columnScale;
        float heightScale;
        Vector3f position;
        Quaternionf rotation;
        // When false the field is made without materials, so its cells all split from (r, c) to (r
        // + 1, c + 1) and none is a hole.
        bool materials;
        // Where the rays start over the field, as fractions of its sides.
        float from;
        float to;
    };
    const FieldCase cases[] = {
        // Both splits, holes, hits from below and grazing rays, on a turned and moved field.
        {"small turned field with holes", 12, 9, 1.5F, 0.75F, 0.0005F, Vector3f(3, -2, 7),
         EulerToQuaternion(Vector3f(0.2F, 0.9F, -0.1F)), true, 0.0F, 1.0F},
        // A terrain 2000 wide, its far quarter: hits there keep the precision of those near the corner.
        {"far corner of a wide field", 65, 65, 31.25F, 31.25F, 60.0F / 32766.0F, Vector3f(0, 0, 0),
         Quaternionf::identity(), false, 0.75F, 1.0F},
    };
    for (const FieldCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Restarted for each case, so the data of one does not depend on how many numbers another
        // drew.
        uint32_t seed = 112;
        // A linear congruential generator modulo 2^32. The low 8 bits, its least random ones, are
        // dropped; the remaining 24 fit a float exactly, so dividing by 2^24 gives values from 0
        // up to but not including 1.
        auto next = [&seed] {
            seed = seed * 1664525U + 1013904223U;
            return static_cast<float>(seed >> 8) / 16777216.0F;
        };
        std::vector<int16_t> heights(c.rows * c.columns);
        std::vector<uint8_t> materials(heights.size() * 2);
        for (size_t i = 0; i < heights.size(); ++i)
        {
            // Heights run from 9000 to just under 23000, well below the 32000 from which the
            // downward rays start.
            heights[i] = static_cast<int16_t>(16000 + 14000 * (next() - 0.5F));
            // Material 1 is the hole; about one triangle in six is one.
            const auto material = [&] { return static_cast<uint8_t>(next() < 0.17F ? 1 : 2 + (seed >> 8) % 5); };
            // The first byte of a sample holds the first triangle's material in its low seven bits
            // and the split direction in bit 7; the second byte holds the other triangle's
            // material alone.
            materials[i * 2] = static_cast<uint8_t>(material() | (next() < 0.5F ? 0x80 : 0));
            materials[i * 2 + 1] = material();
        }
        HeightFieldDesc desc;
        desc.rows = c.rows;
        desc.columns = c.columns;
        desc.heights = heights.data();
        desc.materials = c.materials ? materials.data() : nullptr;
        HeightField* field = m_Kit->CreateHeightField(desc);
        ASSERT_NE(field, nullptr);
        ShapeDesc shape;
        shape.type = kShapeHeightField;
        shape.heightField = field;
        shape.rowScale = c.rowScale;
        shape.columnScale = c.columnScale;
        shape.heightScale = c.heightScale;
        shape.holeMaterial = 1;
        Actor* actor = MakeStatic(shape, c.position, c.rotation);
        ASSERT_NE(actor, nullptr);

        // The local axes turned into the world. Corners are then summed from them in double
        // precision, so the reference avoids the rounding of a float position.
        const Vector3f axes[3] = {RotateVectorByQuat(c.rotation, Vector3f(1, 0, 0)),
                                  RotateVectorByQuat(c.rotation, Vector3f(0, 1, 0)),
                                  RotateVectorByQuat(c.rotation, Vector3f(0, 0, 1))};
        auto world = [&](double x, double y, double z, double out[3]) {
            out[0] = c.position.x + axes[0].x * x + axes[1].x * y + axes[2].x * z;
            out[1] = c.position.y + axes[0].y * x + axes[1].y * y + axes[2].y * z;
            out[2] = c.position.z + axes[0].z * x + axes[1].z * y + axes[2].z * z;
        };
        FieldTriangles reference;
        for (uint32_t r = 0; r + 1 < c.rows; ++r)
        {
            for (uint32_t col = 0; col + 1 < c.columns; ++col)
            {
                double p[2][2][3];
                for (uint32_t i = 0; i < 2; ++i)
                    for (uint32_t j = 0; j < 2; ++j)
                        world(double(r + i) * c.rowScale, heights[(r + i) * c.columns + col + j] * double(c.heightScale),
                              double(col + j) * c.columnScale, p[i][j]);
                const uint8_t* cell = &materials[(r * c.columns + col) * 2];
                const bool fromFirst = !c.materials || (cell[0] & 0x80) != 0;
                // The winding differs between the two splits, which does no harm because the
                // search turns each normal towards the ray's start.
                const double* halves[2][3] = {{p[0][0], p[0][1], fromFirst ? p[1][1] : p[1][0]},
                                              {fromFirst ? p[0][0] : p[1][0], fromFirst ? p[1][1] : p[0][1], fromFirst ? p[1][0] : p[1][1]}};
                for (uint32_t half = 0; half < 2; ++half)
                {
                    // Each half goes by its own byte, so a cell can have a hole on one side only.
                    // The mask takes off the split bit first.
                    if (c.materials && (cell[half] & 0x7F) == 1)
                        continue;
                    FieldTriangles::Triangle t;
                    for (int v = 0; v < 3; ++v)
                        std::copy(halves[half][v], halves[half][v] + 3, t.p[v]);
                    // Holes are counted too, so numbers do not shift after one. With 9 columns,
                    // cell (2, 3) owns triangles (2 * 8 + 3) * 2 = 38 and 39.
                    t.index = (r * (c.columns - 1) + col) * 2 + half;
                    reference.triangles.push_back(t);
                }
            }
        }

        const float across = (c.rows - 1) * c.rowScale;
        const float deep = (c.columns - 1) * c.columnScale;
        const float top = 32000 * c.heightScale;
        int hits = 0;
        for (int i = 0; i < 400; ++i)
        {
            // Down, slanted down, up from below, nearly level from outside the field, and one
            // that stops short.
            const int kind = i % 5;
            const float x = (c.from + (c.to - c.from) * next()) * across;
            const float z = (c.from + (c.to - c.from) * next()) * deep;
            Vector3f local(x, top, z);
            Vector3f direction(0, -1, 0);
            float length = 2 * top;
            if (kind == 1)
                direction = Vector3f(next() - 0.5F, -1, next() - 0.5F);
            // The comma puts both assignments under the if; with a semicolon there, the second
            // would run for rays of the other kinds too.
            if (kind == 2)
                local.y = -top, direction = Vector3f(next() - 0.5F, 1, next() - 0.5F);
            // Starts a tenth of the field's width before its first row, at a height within the
            // range of the samples, and sinks only 0.08 to 0.16 per unit travelled.
            if (kind == 3)
                local = Vector3f(-0.1F * across, 0.5F * top, z), direction = Vector3f(1, -0.08F * (1 + next()), next() - 0.5F);
            // Ends between 0.8 and 0.2 of the starting height, while the samples lie between about
            // 0.28 and 0.72 of it, so some of these rays stop above the surface and others reach
            // it.
            if (kind == 4)
                length = top * (0.2F + 0.6F * next());
            double at[3];
            world(local.x, local.y, local.z, at);
            // Rounded to float before the reference uses it, so that both searches start from
            // exactly the same point and the difference is not blamed on the kit.
            const Vector3f origin(static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2]));
            direction = Normalize(RotateVectorByQuat(c.rotation, direction));
            double distance = 0.0;
            uint32_t triangle = 0;
            double normal[3];
            double gap = 0.0;
            const bool expected = reference.Nearest(origin, direction, length, distance, triangle, normal, gap);
            RaycastHit hit;
            Shape* found = m_Scene->RaycastClosestShape(origin, direction, kAllShapes, hit, kAllGroups, length);
            // A ray that ends or starts right at the surface may go either way.
            if (expected && (distance > length - 1e-4 || distance < 1e-4))
                continue;
            ASSERT_EQ(found != nullptr, expected) << "ray " << i;
            if (!expected)
                continue;
            ++hits;
            EXPECT_NEAR(hit.distance, distance, 1e-5 + 1e-7 * distance) << "ray " << i;
            EXPECT_NEAR(hit.point.y, origin.y + direction.y * distance, 1.5e-5)
                << "ray " << i;
            // Two triangles met this close together mean a hit on or near a shared edge, where
            // either face and normal is a fair answer. The distance has been checked by then.
            if (gap < 1e-5)
                continue;
            EXPECT_EQ(hit.faceID, triangle) << "ray " << i;
            EXPECT_NEAR(hit.normal.x, normal[0], 1e-5) << "ray " << i;
            EXPECT_NEAR(hit.normal.y, normal[1], 1e-5) << "ray " << i;
            EXPECT_NEAR(hit.normal.z, normal[2], 1e-5) << "ray " << i;
        }
        EXPECT_GT(hits, 100);
        m_Scene->ReleaseActor(*actor);
        m_Kit->ReleaseHeightField(*field);
    }
}
} // namespace

namespace
{
// A flat square of 20 x 20 unit cells around the origin.
struct FlatGrid : Grid
{
    // 21 points a side make 20 cells, reaching from -10 to 10 on x and z: 800 triangles, all in
    // the plane y = 0.
    FlatGrid() : Grid(21, Vector3f(-10, 0, -10), [](uint32_t, uint32_t) { return 0.0F; }) {}
};

TEST_F(PhysicsKitCookingTest, SmoothMeshesLetSpheresRollOverInnerEdges)
{
    FlatGrid grid;
    std::vector<uint8_t> stream;
    ASSERT_TRUE(m_Kit->CookTriangleMesh(grid.desc, stream));
    TriangleMesh* mesh = m_Kit->CreateTriangleMesh(stream.data(), stream.size());
    ASSERT_NE(mesh, nullptr);
    RecordingSink sink;
    m_Scene->SetReportSink(&sink);
    // The lean is measured from the contacts gathered in the sink, so touches within group 0 have
    // to be reported.
    m_Scene->SetActorGroupPairFlags(0, 0, kNotifyOnTouch);

    // Where the mesh stands: a static actor's, a kinematic body's only shape, a kinematic body's
    // shape away from the body's frame (the body's shape is then a compound of it), or one of a
    // kinematic body's shapes beside a box far below.
    enum Holder
    {
        kStaticActor,
        kKinematicAlone,
        kKinematicOffset,
        kKinematicBesideABox,
    };
    // How far the normals of a sphere's contacts lean from the plane's, and how high it is thrown,
    // as it rolls across many triangles of the mesh.
    auto roll = [&](uint32_t meshFlags, uint32_t laterFlags, Holder holder, bool twoSpheres, float& outLean,
                    float& outRise) {
        ShapeDesc shape;
        shape.type = kShapeTriangleMesh;
        shape.triangleMesh = mesh;
        shape.flags = meshFlags;
        Actor* ground = nullptr;
        switch (holder)
        {
        case kStaticActor:
            ground = MakeStatic(shape, Vector3f(0, 0, 0));
            break;
        case kKinematicAlone:
            ground = MakeBody({shape}, Vector3f(0, 0, 0), 1.0F, kBodyKinematic);
            break;
        case kKinematicOffset:
            // The shape's offset and the body's position cancel out, leaving the mesh surface at y
            // = 0 as with the other holders.
            shape.localPose.position = Vector3f(0, 2, 0);
            ground = MakeBody({shape}, Vector3f(0, -2, 0), 1.0F, kBodyKinematic);
            break;
        case kKinematicBesideABox:
            ground = MakeBody({shape, Box(Vector3f(1, 1, 1), Vector3f(0, -10, 0))}, Vector3f(0, 0, 0), 1.0F,
                              kBodyKinematic);
            break;
        }
        // The mesh is the first shape listed for each holder, so it is number 0. This runs in each
        // case, which is why those made smooth by their description repeat the flag as the later
        // one.
        ground->GetShape(0)->SetFlags(laterFlags);
        // Two spheres in one place make the ball's shape a compound too.
        std::vector<ShapeDesc> ballShapes = {Sphere(0.25F)};
        if (twoSpheres)
            ballShapes.push_back(Sphere(0.25F));
        // The centre starts at the sphere's radius above the plane, so it touches without falling.
        // Any rise measured later therefore comes from contacts with the mesh.
        Actor* ball = MakeBody(ballShapes, Vector3f(-8.0F, 0.25F, -7.0F));
        ball->SetLinearVelocity(Vector3f(12.0F, 0.0F, 4.4F));
        // The sink is shared by the cases, and leftover contacts from a plain run would spoil the
        // lean of a smooth one.
        sink.pairs.clear();
        outLean = 0.0F;
        outRise = 0.0F;
        // Steps one at a time to catch the highest point on the way, as a sphere thrown up may be
        // down again by the end.
        for (int i = 0; i < 60; ++i)
        {
            m_Scene->Simulate(kStep);
            outRise = std::max(outRise, ball->GetGlobalPose().position.y - 0.25F);
        }
        // The horizontal part of a unit normal is the sine of its tilt: 0 when it points straight
        // up or down, and 0.1 at about 6 degrees.
        for (const ContactPair& pair : sink.pairs)
            for (const ContactShapePair& shapes : pair.shapePairs)
                for (const ContactPoint& point : shapes.points)
                    outLean = std::max(outLean, std::sqrt(point.normal.x * point.normal.x +
                                                          point.normal.z * point.normal.z));
        // Without contacts the lean would stay 0 and a smooth case would pass for the wrong
        // reason.
        EXPECT_FALSE(sink.pairs.empty());
        EXPECT_GT(ball->GetGlobalPose().position.x, 2.0F) << "the sphere rolls on across the mesh";
        m_Scene->ReleaseActor(*ball);
        m_Scene->ReleaseActor(*ground);
    };
    struct Case
    {
        const char* name;
        Holder holder;
        uint32_t flags;
        uint32_t laterFlags;
        bool twoSpheres = false;
    };
    const Case cases[] = {
        // Smooth from a flag set on the live shape, or from its description.
        {"static", kStaticActor, 0, 0},
        {"static, smoothed on the live shape", kStaticActor, 0, kShapeSmoothSphereCollisions},
        {"static, smooth", kStaticActor, kShapeSmoothSphereCollisions, kShapeSmoothSphereCollisions},
        {"kinematic alone", kKinematicAlone, 0, 0},
        {"kinematic alone, smooth", kKinematicAlone, kShapeSmoothSphereCollisions, kShapeSmoothSphereCollisions},
        {"kinematic, away from the body's frame", kKinematicOffset, 0, 0},
        {"kinematic, away from the body's frame, smooth", kKinematicOffset, kShapeSmoothSphereCollisions,
         kShapeSmoothSphereCollisions},
        {"kinematic beside a box", kKinematicBesideABox, 0, 0},
        {"kinematic beside a box, smooth", kKinematicBesideABox, 0, kShapeSmoothSphereCollisions},
        {"kinematic beside a box, against a compound", kKinematicBesideABox, 0, 0, true},
        {"kinematic beside a box, against a compound, smooth", kKinematicBesideABox, 0,
         kShapeSmoothSphereCollisions, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float lean = 0.0F;
        float rise = 0.0F;
        roll(c.flags, c.laterFlags, c.holder, c.twoSpheres, lean, rise);
        // The plain cases must show the bumps, otherwise the tight limits for the smooth ones
        // would prove nothing about the flag.
        if (c.laterFlags == 0)
        {
            // Plain, the edges of the triangles ahead tilt some contacts and throw the sphere up.
            EXPECT_GT(lean, 0.1F);
            EXPECT_GT(rise, 0.02F);
        }
        else
        {
            EXPECT_LT(lean, 1e-3F);
            EXPECT_LT(rise, 1e-3F);
        }
    }
    // The sink is a local of this test, so the scene has to let go of it before it is destroyed.
    m_Scene->SetReportSink(nullptr);
    m_Kit->ReleaseTriangleMesh(*mesh);
}
} // namespace
