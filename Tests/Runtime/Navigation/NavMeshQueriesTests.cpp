// The mesh asset's queries against answers computed elsewhere: nearest points, rays and the
// triangle export against shapely over the fixtures' polygons, polygon chains against the maze's
// layout, corners against the shortest path of the maze's visibility graph, nearest walls against
// a brute-force search; then the listed edge cases.
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshHit.h"
#include "Runtime/Navigation/NavMeshPath.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Navigation/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Most expected answers come from text files with one case per line, which the tests parse and
// compare with what the mesh asset returns. Meshes are built from fixture bytes, or from tile sets
// put together here with chosen slots left empty, and then awakened, which creates the run-time
// mesh the queries need. Paths are used in two stages: CalculatePath fills a record with polygons,
// and CalculateCorners turns that record into points. Infinity in a hit's position or distance
// means that nothing was found.
constexpr float kNothing = std::numeric_limits<float>::infinity();

// Returns the file's lines in order, or only those whose first word is `kind`; null takes them
// all. A file that cannot be opened gives an empty list.
std::vector<std::string> OracleLines(const char* file, const char* kind)
{
    std::ifstream in(std::string(TestDataFolder()) + "/NavigationReference/" + file);
    std::vector<std::string> lines;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The added space keeps a kind from matching a longer word that begins with it.
    for (std::string line; std::getline(in, line);)
        if (kind == nullptr || line.rfind(std::string(kind) + " ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// A tile set of some of the grid's entries, each attached in the slot given; an entry index of
// -1 is an entry of reference 0, which the loader passes over, leaving its slot empty. The set has
// as many slots as entries.
std::vector<uint8_t> GridSubset(std::initializer_list<std::pair<int, uint32_t>> entries)
{
    const std::vector<uint8_t> grid = NavTest::Fixture("grid_2x2.bin");
    // The grid's header is reused so that everything in it but the tile count stays valid for the
    // loader.
    std::vector<uint8_t> set(grid.begin(), grid.begin() + sizeof(NavTileSetHeader));
    const int32_t count = static_cast<int32_t>(entries.size());
    // The count is copied as bytes because the header here is just part of a byte vector.
    std::memcpy(&set[offsetof(NavTileSetHeader, tileCount)], &count, 4);
    for (const auto& [entry, slot] : entries)
    {
        const std::vector<uint8_t> tile = entry >= 0 ? NavTest::TileOfSet(grid, entry) : std::vector<uint8_t>();
        // The slot is encoded in the reference, so it is this number and not the entry's place in
        // the list that decides where the tile is attached.
        const uint32_t ref = entry >= 0 ? NavTest::Ref(1, slot, 0) : 0;
        const int32_t size = static_cast<int32_t>(tile.size());
        // A record is 4 bytes of reference, 4 of size, then the tile. An entry of -1 therefore
        // becomes 8 zero bytes with no tile after them.
        set.insert(set.end(), reinterpret_cast<const uint8_t*>(&ref), reinterpret_cast<const uint8_t*>(&ref) + 4);
        set.insert(set.end(), reinterpret_cast<const uint8_t*>(&size), reinterpret_cast<const uint8_t*>(&size) + 4);
        set.insert(set.end(), tile.begin(), tile.end());
    }
    return set;
}

// Area in the xz plane, with heights ignored and either winding accepted. For (0, 0), (2, 0), (0,
// 2) it is 0.5 x |2 x 2 - 0 x 0| = 2.
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5F * std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
}

// The point is inside when it lies on the same side of all three edges, whichever way the triangle
// winds. A point on an edge counts as inside, so one on an edge shared by two triangles is counted
// in both.
bool InTriangle(float x, float z, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    auto side = [&](const Vector3f& p, const Vector3f& q) { return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x); };
    const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

// Keeps a list of the meshes a test makes and destroys them before the base class tears down, so
// tests never delete one themselves.
class NavMeshQueriesTest : public ObjectTest
{
protected:
    void TearDown() override
    {
        for (NavMesh* mesh : m_Made)
            DestroyObjectNow(mesh);
        ObjectTest::TearDown();
    }
    // The data must be set before the awake call, which builds the run-time mesh from it. Empty
    // data leaves the asset without one, and a test below relies on that.
    NavMesh* Make(std::vector<uint8_t> data)
    {
        NavMesh* mesh = CreateObjectFromCode<NavMesh>();
        mesh->SetMeshData(std::move(data));
        mesh->AwakeAfterLoad(kAwakeDefault);
        m_Made.push_back(mesh);
        return mesh;
    }
    NavMesh* Fixture(const char* name) { return Make(NavTest::Fixture(name)); }

    std::vector<NavMesh*> m_Made;
    const NavQueryFilter m_Open = NavTest::OpenFilter();
};

TEST_F(NavMeshQueriesTest, SamplePositionFindsShapelysNearestPointWithinTheDistance)
{
    NavMesh* grid = Fixture("grid_2x2.bin");
    ASSERT_NE(grid->GetPathQuery(), nullptr);
    const std::vector<std::string> cases = OracleLines("QueryOracleCases.txt", "sample");
    ASSERT_EQ(cases.size(), 200u);
    for (const std::string& line : cases)
    {
        // 7 is the length of "sample" plus the space after it; the other tests skip their own
        // first word in the same way.
        std::istringstream in(line.substr(7));
        Vector3f source, expected;
        float limit = 0, distance = 0;
        int found = 0;
        in >> source.x >> source.y >> source.z >> limit >> found >> expected.x >> expected.y >> expected.z >> distance;
        NavMeshHit hit;
        EXPECT_EQ(grid->SamplePosition(hit, source, m_Open, limit), found != 0) << line;
        // The file's flag is compared with the hit's as a number, so it has to be exactly 0 or 1.
        EXPECT_EQ(hit.hit, found) << line;
        if (found == 0)
        {
            // A miss is recognised by its infinite distance; the remaining columns of such a line
            // are not compared.
            EXPECT_EQ(hit.distance, kNothing) << line;
            continue;
        }
        EXPECT_NEAR(hit.position.x, expected.x, 1e-4F) << line;
        // The floor is flat at height 0, so the result is compared with that and the file's y is
        // read only to reach the distance.
        EXPECT_NEAR(hit.position.y, 0.0F, 1e-4F) << line;
        EXPECT_NEAR(hit.position.z, expected.z, 1e-4F) << line;
        EXPECT_NEAR(hit.distance, distance, 1e-4F) << line;
        EXPECT_EQ(hit.normal, Vector3f(0, 0, 0)) << line;
        EXPECT_EQ(hit.mask, 1) << line;
    }
}

TEST_F(NavMeshQueriesTest, RaycastStopsWhereShapelyMeetsTheMazesWalls)
{
    NavMesh* maze = Fixture("maze.bin");
    ASSERT_NE(maze->GetPathQuery(), nullptr);
    const std::vector<std::string> cases = OracleLines("QueryOracleCases.txt", "ray");
    ASSERT_EQ(cases.size(), 200u);
    for (const std::string& line : cases)
    {
        std::istringstream in(line.substr(4));
        float sx, sz, tx, tz, px, pz, nx, nz;
        int blocked;
        in >> sx >> sz >> tx >> tz >> blocked >> px >> pz >> nx >> nz;
        NavMeshHit hit;
        const Vector3f source(sx, 0.0F, sz);
        EXPECT_EQ(maze->Raycast(hit, source, Vector3f(tx, 0.0F, tz), m_Open), blocked != 0) << line;
        EXPECT_EQ(hit.hit, blocked) << line;
        EXPECT_NEAR(hit.position.x, px, 1e-3F) << line;
        EXPECT_NEAR(hit.position.z, pz, 1e-3F) << line;
        EXPECT_NEAR(hit.position.y, 0.0F, 1e-4F) << line;
        // The file has no distance for rays, so it is worked out from the source and the expected
        // point: from (1, 1) to (4, 5) it would be hypot(3, 4) = 5.
        EXPECT_NEAR(hit.distance, std::hypot(px - sx, pz - sz), 1e-3F) << line;
        EXPECT_NEAR(hit.normal.x, nx, 1e-4F) << line;
        EXPECT_NEAR(hit.normal.z, nz, 1e-4F) << line;
        EXPECT_EQ(hit.mask, 0) << "the maze's walls are borders: " << line;
    }
}

TEST_F(NavMeshQueriesTest, FindClosestEdgeFindsTheBruteForceNearestWall)
{
    NavMesh* maze = Fixture("maze.bin");
    const std::vector<std::string> cases = OracleLines("MazeWallCases.txt", nullptr);
    ASSERT_GE(cases.size(), 300u);
    for (const std::string& line : cases)
    {
        std::istringstream in(line);
        // Tile and polygon are read only to get past their columns; the query finds its polygon
        // from the position alone.
        int tile, polygon;
        float x, z, hx, hz, distance;
        in >> tile >> polygon >> x >> z >> hx >> hz >> distance;
        NavMeshHit hit;
        ASSERT_TRUE(maze->FindClosestEdge(hit, Vector3f(x, 0.0F, z), m_Open)) << line;
        EXPECT_EQ(hit.hit, 1);
        EXPECT_NEAR(hit.position.x, hx, 1e-4F) << line;
        EXPECT_NEAR(hit.position.z, hz, 1e-4F) << line;
        EXPECT_NEAR(hit.distance, distance, 1e-4F) << line;
        // The normal is a unit vector across the wall: along the line from the wall to the point
        // (unless the nearest point is a wall's free end).
        EXPECT_NEAR(std::hypot(hit.normal.x, hit.normal.z), 1.0F, 1e-4F) << line;
        // For a wall parallel to an axis, the point lies straight across from its nearest wall
        // point, so one of the two offsets is zero. At a wall's free end both usually differ, and
        // the direction is not checked.
        if (std::fabs(x - hx) < 1e-5F || std::fabs(z - hz) < 1e-5F)
        {
            // The cross product is zero when the normal and the offset are parallel: normal (0, 1)
            // and offset (0, 0.3) give 0 x 0.3 - 1 x 0 = 0. It does not tell which way the normal
            // points.
            EXPECT_NEAR(hit.normal.x * (z - hz) - hit.normal.z * (x - hx), 0.0F, 1e-4F) << line;
        }
    }
}

TEST_F(NavMeshQueriesTest, CalculatePathFollowsTheMazesOnlyChainAndItsCornersTheShortestPath)
{
    NavMesh* maze = Fixture("maze.bin");
    const NavTileMesh& mesh = *maze->GetTileMesh();
    for (const std::string& line : OracleLines("MazeCases.txt", nullptr))
    {
        std::istringstream in(line);
        // The same two variables take the start's polygon, then the end's, and later each step of
        // the expected chain, so only the latest values can be used.
        int tile, polygon, count;
        float sx, sz, ex, ez;
        in >> tile >> polygon >> sx >> sz >> tile >> polygon >> ex >> ez >> count;
        NavMeshPath path;
        ASSERT_EQ(maze->CalculatePath(path, Vector3f(sx, 0, sz), Vector3f(ex, 0, ez), m_Open), count) << line;
        EXPECT_EQ(path.status, NavMeshPath::kComplete) << line;
        // The path remembers the mesh's change stamp from when it was computed, which ties its
        // polygon references to that state of the mesh.
        EXPECT_EQ(path.stamp, mesh.GetChangeStamp());
        for (int i = 0; i < count; ++i)
        {
            in >> tile >> polygon;
            uint32_t salt, slot, index;
            // A reference packs salt, slot and polygon index. The file names polygons by tile and
            // index, so the salt is decoded but not compared.
            mesh.DecodeRef(path.polygons[i], salt, slot, index);
            ASSERT_EQ(std::make_pair(int(slot), int(index)), std::make_pair(tile, polygon)) << i << ": " << line;
        }
    }
    const std::vector<std::string> corners = OracleLines("QueryOracleCases.txt", "corners");
    ASSERT_EQ(corners.size(), 60u);
    for (const std::string& line : corners)
    {
        std::istringstream in(line.substr(8));
        float sx, sz, ex, ez;
        int count;
        in >> sx >> sz >> ex >> ez >> count;
        NavMeshPath path;
        const int polygons = maze->CalculatePath(path, Vector3f(sx, 0, sz), Vector3f(ex, 0, ez), m_Open);
        // The corner buffer is sized from this number, and an empty path would have no corners to
        // compare.
        ASSERT_GT(polygons, 0) << line;
        // Room for the polygon count plus two, as the bindings give.
        std::vector<Vector3f> points(polygons + 2);
        ASSERT_EQ(maze->CalculateCorners(points.data(), polygons + 2, path), count) << line;
        for (int i = 0; i < count; ++i)
        {
            float x, z;
            in >> x >> z;
            EXPECT_NEAR(points[i].x, x, 1e-3F) << i << ": " << line;
            EXPECT_NEAR(points[i].z, z, 1e-3F) << i << ": " << line;
        }
        // With one place too few the answer is 0, not a shortened list. Three corners is the least
        // tried, so the buffer offered still has room for two points.
        if (count > 2)
        {
            EXPECT_EQ(maze->CalculateCorners(points.data(), count - 1, path), 0) << "a list that does not fit: " << line;
        }
    }
}

// Two checks together show that coverage is exact: the triangle areas add up to the area of the
// union, which an overlap would exceed, and sample points are covered once inside and not at all
// outside.
TEST_F(NavMeshQueriesTest, TheTrianglesCoverThePolygonsUnionOnceEverywhere)
{
    const struct
    {
        const char* name;
        const char* fixture;
        size_t triangles;
    } meshes[] = {{"grid", "grid_2x2.bin", 16}, {"maze", "maze.bin", 512}};
    for (const auto& m : meshes)
    {
        NavMesh* mesh = Fixture(m.fixture);
        std::vector<Vector3f> vertices;
        std::vector<int32_t> indices, layers;
        mesh->Triangulate(vertices, indices, layers);
        // There are three indices and one layer for each triangle. The grid's 16 triangles are
        // four tiles of two quads, with two triangles to a quad.
        ASSERT_EQ(indices.size(), 3 * m.triangles) << m.name;
        ASSERT_EQ(layers.size(), m.triangles) << m.name;
        float area = 0.0F;
        for (size_t t = 0; t < m.triangles; ++t)
            area += TriangleArea(vertices[indices[3 * t]], vertices[indices[3 * t + 1]], vertices[indices[3 * t + 2]]);
        std::string unionArea;
        for (const std::string& line : OracleLines("QueryOracleCases.txt", "union"))
            if (line.rfind(std::string("union ") + m.name + " ", 0) == 0)
                unionArea = line.substr(7 + std::strlen(m.name));
        // Checked before the conversion, because std::stof throws on an empty string.
        ASSERT_FALSE(unionArea.empty()) << m.name;
        EXPECT_NEAR(area, std::stof(unionArea), 1e-3F) << m.name;
        for (const char* kind : {"inside", "outside"})
            for (const std::string& line : OracleLines("QueryOracleCases.txt", kind))
            {
                std::istringstream in(line);
                std::string word, name;
                float x, z;
                in >> word >> name >> x >> z;
                // The sample points of both meshes are in one file, so those of the other mesh are
                // passed over.
                if (name != m.name)
                    continue;
                // Counting the triangles, and not stopping at the first, lets an overlap show up
                // as 2.
                int covering = 0;
                for (size_t t = 0; t < m.triangles; ++t)
                    covering += InTriangle(x, z, vertices[indices[3 * t]], vertices[indices[3 * t + 1]],
                                           vertices[indices[3 * t + 2]]) ? 1 : 0;
                EXPECT_EQ(covering, word == "inside" ? 1 : 0) << line;
            }
        for (const Vector3f& v : vertices)
            EXPECT_EQ(v.y, 0.0F) << m.name;
    }
}

TEST_F(NavMeshQueriesTest, TheExportVisitsEverySlotSkippingEmptyOnes)
{
    // One tile gives 8 vertices, 12 indices and 4 layers, and two tiles give twice that. The gaps
    // come first in the list as well as between tiles, so an export that stopped at an empty slot
    // would come out short.
    const struct
    {
        const char* what;
        std::vector<uint8_t> set;
        size_t vertices, indices, layers;
    } cases[] = {
        {"two adjacent quads", GridSubset({{0, 0}}), 8, 12, 4},
        {"tiles in slots 0 and 2", GridSubset({{0, 0}, {-1, 1}, {2, 2}}), 16, 24, 8},
        {"tiles in slots 1 and 3", GridSubset({{-1, 0}, {0, 1}, {-1, 2}, {3, 3}}), 16, 24, 8},
    };
    for (const auto& c : cases)
    {
        NavMesh* mesh = Make(c.set);
        ASSERT_NE(mesh->GetTileMesh(), nullptr) << c.what;
        // The lists start with an element each, so the expected sizes hold only if the export
        // replaces their contents: 8 vertices, not 9.
        std::vector<Vector3f> vertices{Vector3f(1, 2, 3)};
        std::vector<int32_t> indices{7}, layers{7};
        mesh->Triangulate(vertices, indices, layers);
        EXPECT_EQ(vertices.size(), c.vertices) << c.what;
        EXPECT_EQ(indices.size(), c.indices) << c.what;
        EXPECT_EQ(layers.size(), c.layers) << c.what;
    }
}

TEST_F(NavMeshQueriesTest, EdgeCasesOfThePointQueries)
{
    NavMesh* grid = Fixture("grid_2x2.bin");
    NavMeshHit hit;
    // 1.5 above the floor.
    EXPECT_FALSE(grid->SamplePosition(hit, Vector3f(3, 1.5F, 3), m_Open, 1.0F));
    // The floor is 1.5 below, farther than the limit of 1, and a miss fills the position with
    // infinity on every axis.
    EXPECT_EQ(hit.position, Vector3f(kNothing, kNothing, kNothing));
    ASSERT_TRUE(grid->SamplePosition(hit, Vector3f(3, 1.5F, 3), m_Open, 2.0F));
    EXPECT_FLOAT_EQ(hit.distance, 1.5F);
    EXPECT_EQ(hit.position, Vector3f(3, 0, 3));
    EXPECT_EQ(hit.normal, Vector3f(0, 0, 0));
    // A ray over walkable ground only: not blocked, at the target on the surface.
    EXPECT_FALSE(grid->Raycast(hit, Vector3f(2, 0, 2), Vector3f(16, 0.7F, 17), m_Open));
    EXPECT_EQ(hit.hit, 0);
    EXPECT_EQ(hit.mask, 0);
    EXPECT_NEAR(hit.position.x, 16.0F, 1e-5F);
    // The target was given at height 0.7, but the reported point lies on the surface.
    EXPECT_NEAR(hit.position.y, 0.0F, 1e-5F);
    EXPECT_NEAR(hit.position.z, 17.0F, 1e-5F);
    // A ray out of the mesh meets its border.
    EXPECT_TRUE(grid->Raycast(hit, Vector3f(2, 0, 2), Vector3f(-3, 0, 2), m_Open));
    EXPECT_NEAR(hit.position.x, 0.0F, 1e-5F);
    // The ray runs towards negative x, and the border's normal points back into the mesh.
    EXPECT_EQ(hit.normal, Vector3f(1, 0, 0));

    // Without a run-time mesh every query answers nothing, the path untouched.
    NavMesh* empty = Make({});
    ASSERT_EQ(empty->GetPathQuery(), nullptr);
    NavMeshPath path;
    // An arbitrary count marks the record, so a failing query that cleared or rewrote it would be
    // noticed.
    path.count = 5;
    EXPECT_FALSE(empty->SamplePosition(hit, Vector3f(3, 0, 3), m_Open, 2.0F));
    EXPECT_EQ(hit.distance, kNothing);
    EXPECT_FALSE(empty->Raycast(hit, Vector3f(3, 0, 3), Vector3f(4, 0, 4), m_Open));
    EXPECT_FALSE(empty->FindClosestEdge(hit, Vector3f(3, 0, 3), m_Open));
    EXPECT_EQ(empty->CalculatePath(path, Vector3f(3, 0, 3), Vector3f(4, 0, 4), m_Open), 0);
    EXPECT_EQ(path.count, 5);
    EXPECT_EQ(path.status, NavMeshPath::kInvalid);
    Vector3f corners[4];
    EXPECT_EQ(empty->CalculateCorners(corners, 4, path), 0);
    // A filter that admits nothing finds nothing.
    NavQueryFilter closed = m_Open;
    // The shared filter is const, so a copy is closed. The point lies on walkable ground, which
    // leaves the mask as the only reason for finding nothing.
    closed.includeMask = 0;
    EXPECT_FALSE(grid->FindClosestEdge(hit, Vector3f(3, 0, 3), closed));
    EXPECT_EQ(hit.hit, 0);
}

TEST_F(NavMeshQueriesTest, APathTowardAnUnreachableTileIsPartialAndAFarTargetLeavesTheRecord)
{
    // Tiles (0, 0) and (1, 1) touch only at a corner.
    NavMesh* apart = Make(GridSubset({{0, 0}, {-1, 1}, {-1, 2}, {3, 3}}));
    NavMeshPath path;
    const int count = apart->CalculatePath(path, Vector3f(2, 0, 2), Vector3f(15, 0, 15), m_Open);
    ASSERT_GT(count, 0);
    // A goal that cannot be reached still gives a usable path with a positive count, so callers
    // need the status to tell it from a complete one.
    EXPECT_EQ(path.status, NavMeshPath::kPartial);
    EXPECT_EQ(path.count, count);
    // The recorded target is not the requested (15, 15) but the reachable point nearest to it, the
    // corner where the two tiles touch.
    EXPECT_NEAR(path.target.x, 10.0F, 1e-5F);
    EXPECT_NEAR(path.target.z, 10.0F, 1e-5F);
    EXPECT_EQ(path.source, Vector3f(2, 0, 2));

    NavMesh* grid = Fixture("grid_2x2.bin");
    ASSERT_GT(grid->CalculatePath(path, Vector3f(2, 0, 2), Vector3f(18, 0, 18), m_Open), 0);
    // Copied after a success, so the next query, whose target at z 30 is too far from the mesh,
    // can be shown to leave all of it alone.
    const NavMeshPath before = path;
    EXPECT_EQ(grid->CalculatePath(path, Vector3f(2, 0, 2), Vector3f(18, 0, 30), m_Open), 0);
    EXPECT_EQ(std::memcmp(&before, &path, sizeof(path)), 0) << "an earlier result stays";
    // The status still describes the earlier path, so after a failed query the returned 0 is the
    // only sign of the failure.
    EXPECT_EQ(path.status, NavMeshPath::kComplete);
    EXPECT_EQ(path.target, Vector3f(18, 0, 18));
}
} // namespace
