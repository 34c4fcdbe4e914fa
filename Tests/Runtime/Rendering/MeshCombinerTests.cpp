/*
 * Checks CombineMeshes and CombineMeshesSplit by building source grids, combining them and reading
 * the target's vertex, index and skin data back. The tests get their meshes from NewGrid, wrap
 * them with Instance and compare the result with values worked out by hand. Meshes go through
 * Keep, so the fixture destroys them at the end of the test, even when an ASSERT leaves it early.
 * Expected warnings and errors are looked up in an ObjectLog.
 */
#include "Runtime/Rendering/MeshCombiner.h"

#include "Runtime/Core/Object.h"
#include "Runtime/Rendering/Mesh.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class MeshCombinerTest : public ::testing::Test
{
protected:
    // The meshes go first, while m_Log still exists, because members are destroyed only after this
    // body has run.
    ~MeshCombinerTest() override
    {
        for (Mesh* mesh : m_Meshes)
            DestroyObjectNow(mesh);
    }
    // Hands the mesh to the fixture for destruction. Pass each mesh once only, since a second
    // entry would destroy it twice.
    Mesh* Keep(Mesh* mesh)
    {
        m_Meshes.push_back(mesh);
        return mesh;
    }
    // A grid of columns x rows quads in the xy plane, with normals (0, 0, 1) and UV0 when asked.
    Mesh* NewGrid(int columns, int rows, bool withNormals, bool withUV, const char* name = "Grid")
    {
        // Vertices run row by row, so vertex (x, y) has index y * (columns + 1) + x, and there are
        // (columns + 1) * (rows + 1) of them. Both counts must be at least 1, as the UVs divide by
        // them.
        Mesh* mesh = Keep(CreateObjectFromCode<Mesh>());
        mesh->SetName(name);
        std::vector<Vector3f> positions;
        std::vector<Vector2f> uvs;
        for (int y = 0; y <= rows; ++y)
            for (int x = 0; x <= columns; ++x)
            {
                positions.emplace_back(float(x), float(y), 0.0F);
                uvs.emplace_back(float(x) / float(columns), float(y) / float(rows));
            }
        mesh->SetVertices(positions.data(), positions.size());
        if (withNormals)
        {
            std::vector<Vector3f> normals(positions.size(), Vector3f(0, 0, 1));
            mesh->SetNormals(normals.data(), normals.size());
        }
        if (withUV)
            mesh->SetUV(0, uvs.data(), uvs.size());
        std::vector<int32_t> triangles;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
            {
                // The corners go round the quad from its lower left, and the two triangles share
                // the diagonal a-c. In a 2 x 2 grid the quad at (1, 1) has a = 4, b = 5, c = 8, d
                // = 7. A 1 x 1 grid gives 0, 1, 3, 0, 3, 2, the list the tests below start from.
                const int32_t a = y * (columns + 1) + x, b = a + 1, c = a + columns + 2, d = a + columns + 1;
                triangles.insert(triangles.end(), {a, b, c, a, c, d});
            }
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot be used
        // in a function that returns a Mesh*.
        EXPECT_TRUE(mesh->SetIndicesFromScript(triangles.data(), triangles.size(), 0, kPrimitiveTriangles));
        return mesh;
    }
    static MeshCombineInstance Instance(Mesh* mesh, const Matrix4x4f& transform = Matrix4x4f())
    {
        MeshCombineInstance instance;
        instance.mesh = mesh;
        instance.transform = transform;
        return instance;
    }
    std::vector<Mesh*> m_Meshes;
    ObjectLog m_Log;
};

TEST_F(MeshCombinerTest, MergedInstancesOffsetIndicesAndBakeTransforms)
{
    Mesh* a = NewGrid(1, 1, true, true);
    Mesh* b = NewGrid(1, 1, false, false);
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(5, 0, 0));
    Mesh* target = Keep(CreateObjectFromCode<Mesh>());
    // With the third argument true both instances end up in one sub-mesh; the next test passes
    // false and gets one sub-mesh per instance.
    ASSERT_TRUE(CombineMeshes({Instance(a), Instance(b, moved)}, *target, true, true));
    EXPECT_EQ(target->GetVertexCount(), 8u);
    ASSERT_EQ(target->GetSubMeshCount(), 1u);
    std::vector<uint32_t> indices;
    target->GetIndices(indices, 0);
    // The second grid's indices are the first's plus 4, the vertex count of the grid before it.
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6}));

    // The getters write through a bare pointer, so the vectors must already hold one element per
    // target vertex.
    std::vector<Vector3f> positions(8), normals(8);
    std::vector<Vector2f> uvs(8);
    target->GetVertices(positions.data());
    target->GetNormals(normals.data());
    target->GetUV(0, uvs.data());
    // Vertex 5 is corner (1, 0) of the second grid, moved by 5 along x.
    EXPECT_EQ(positions[5], Vector3f(6, 0, 0));
    // The second grid had no normals and no UVs: the defaults fill them.
    EXPECT_EQ(normals[0], Vector3f(0, 0, 1));
    // The default normal differs from the grid's own (0, 0, 1), so this tells a filled-in value
    // from a copied one.
    EXPECT_EQ(normals[4], Vector3f(0, 1, 0));
    EXPECT_EQ(uvs[4], Vector2f(0, 0));
    // x spans 0 to 6 and y spans 0 to 1 over both grids, so the bounds must cover the moved one
    // too.
    EXPECT_EQ(target->GetBounds().m_Center, Vector3f(3, 0.5F, 0));
}

TEST_F(MeshCombinerTest, MirroredAndScaledInstancesKeepFacingAndUnitNormals)
{
    Mesh* grid = NewGrid(1, 1, true, true);
    Matrix4x4f mirrored, uniform, stretched;
    mirrored.SetScale(Vector3f(-1, 1, 1));
    uniform.SetScale(Vector3f(2, 2, 2));
    stretched.SetScale(Vector3f(1, 1, 3));
    MeshCombineInstance tiled = Instance(grid, uniform);
    tiled.lightmapTilingOffset = Vector4f(0.5F, 0.5F, 0.5F, 0);
    Mesh* target = Keep(CreateObjectFromCode<Mesh>());
    ASSERT_TRUE(CombineMeshes({Instance(grid, mirrored), tiled, Instance(grid, stretched)}, *target, false, true));
    ASSERT_EQ(target->GetSubMeshCount(), 3u);
    std::vector<uint32_t> first, second;
    target->GetIndices(first, 0);
    target->GetIndices(second, 1);
    // A mirroring transform flips the winding, so the index list comes out reversed: 0, 1, 3, 0,
    // 3, 2 becomes 2, 3, 0, 3, 1, 0. The uniformly scaled instance keeps its order.
    EXPECT_EQ(first, (std::vector<uint32_t>{2, 3, 0, 3, 1, 0}));
    EXPECT_EQ(second, (std::vector<uint32_t>{4, 5, 7, 4, 7, 6}));

    std::vector<Vector3f> normals(12);
    std::vector<Vector2f> uv1(12);
    target->GetNormals(normals.data());
    target->GetUV(1, uv1.data());
    // Scales of 2 and 3 along z must not lengthen the normals, which come back at unit length.
    EXPECT_EQ(normals[5], Vector3f(0, 0, 1));
    EXPECT_EQ(normals[9], Vector3f(0, 0, 1));
    // UV1 from UV0 through the tiling offset: (1, 1) -> (1, 0.5).
    EXPECT_EQ(uv1[7], Vector2f(1.0F, 0.5F));
    // An instance that leaves lightmapTilingOffset alone gets its UV0 unchanged in UV1.
    EXPECT_EQ(uv1[3], Vector2f(1, 1));
}

TEST_F(MeshCombinerTest, RefusalsLeaveTheTargetUntouched)
{
    Mesh* grid = NewGrid(1, 1, false, false);
    Mesh* locked = NewGrid(1, 1, false, false, "Locked");
    locked->SetIsReadable(false);
    Mesh* target = NewGrid(2, 2, false, false, "Target");
    struct Case
    {
        const char* name;
        MeshCombineInstances instances;
        const char* message;
    } cases[] = {
        {"source not readable", {Instance(grid), Instance(locked)}, "Cannot combine mesh that does not allow access: Locked"},
        {"target among the sources", {Instance(target)},
         "Cannot combine into a mesh that is also in the CombineInstances input: Target"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectLog log;
        EXPECT_FALSE(CombineMeshes(c.instances, *target, true, true));
        EXPECT_TRUE(log.Contains(c.message));
        // A 2 x 2 grid has 3 x 3 = 9 vertices, so the old contents are still there after the
        // refusal.
        EXPECT_EQ(target->GetVertexCount(), 9u);
    }
    // Done after the loop, because the cases above need a target that is itself readable.
    target->SetIsReadable(false);
    EXPECT_FALSE(CombineMeshes({Instance(grid)}, *target, true, true));
    EXPECT_TRUE(m_Log.Contains("Cannot combine into mesh that does not allow access: Target"));

    // A null instance and a bad sub-mesh are warned about and passed over.
    Mesh* other = Keep(CreateObjectFromCode<Mesh>());
    MeshCombineInstance badSubMesh = Instance(grid);
    badSubMesh.subMeshIndex = 4;
    EXPECT_TRUE(CombineMeshes({Instance(nullptr), badSubMesh, Instance(grid)}, *other, true, true));
    EXPECT_TRUE(m_Log.Contains("Combine mesh instance 0 is null."));
    EXPECT_TRUE(m_Log.Contains("Submesh index 4 is invalid for mesh Grid."));
    // Only the third instance contributes its 4 vertices, and the call still succeeds.
    EXPECT_EQ(other->GetVertexCount(), 4u);
}

TEST_F(MeshCombinerTest, MoreThan65535VerticesAreSplitNotTruncated)
{
    // 128 x 127 quads: 129 x 128 = 16512 vertices; five make 82560.
    Mesh* grid = NewGrid(128, 127, true, true);
    MeshCombineInstances instances;
    for (int i = 0; i < 5; ++i)
    {
        Matrix4x4f moved;
        moved.SetTranslate(Vector3f(float(200 * i), 0, 0));
        instances.push_back(Instance(grid, moved));
    }

    Mesh* single = Keep(CreateObjectFromCode<Mesh>());
    EXPECT_FALSE(CombineMeshes(instances, *single, true, true));
    EXPECT_TRUE(m_Log.Contains("Cannot combine 82560 vertices into the mesh"));
    EXPECT_EQ(single->GetVertexCount(), 0u);

    // Three grids make 49536 vertices and a fourth would make 66048, over 65535, so the five
    // instances split into 3 and 2.
    std::vector<Mesh*> batches = CombineMeshesSplit(instances, "Batch");
    // The caller owns the returned meshes; they are kept before the ASSERT below so that a failure
    // there does not leak them.
    for (Mesh* mesh : batches)
        Keep(mesh);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0]->GetVertexCount(), 3u * 16512u);
    EXPECT_EQ(batches[1]->GetVertexCount(), 2u * 16512u);
    EXPECT_FALSE(batches[0]->IsReadable());
    EXPECT_TRUE(batches[0]->GetKeepIndices());
    ASSERT_EQ(batches[1]->GetSubMeshCount(), 2u);

    // Every triangle of the last instance lands on its own vertices: same positions as the source
    // grid moved by 800, none folded back onto an earlier instance.
    std::vector<uint32_t> source, last;
    grid->GetIndices(source, 0);
    // Sub-mesh 1 of the second batch is the fifth instance, i = 4, hence the shift of 200 * 4 =
    // 800.
    batches[1]->GetIndices(last, 1);
    ASSERT_EQ(last.size(), source.size());
    std::vector<Vector3f> sourcePositions(grid->GetVertexCount()), positions(batches[1]->GetVertexCount());
    grid->GetVertices(sourcePositions.data());
    batches[1]->GetVertices(positions.data());
    // Samples one index in 97. As 97 is one more than a multiple of 6, successive samples move
    // through all six index positions of a quad.
    for (size_t i = 0; i < last.size(); i += 97)
        EXPECT_EQ(positions[last[i]], sourcePositions[source[i]] + Vector3f(800, 0, 0)) << "index " << i;
}

TEST_F(MeshCombinerTest, SkinnedMeshesRaiseBoneIndicesByEarlierBindPoses)
{
    Mesh* two = NewGrid(1, 1, false, false);
    Mesh* three = NewGrid(1, 1, false, false);
    two->GetBindPose().resize(2);
    three->GetBindPose().resize(3);
    // One influence for each of the grid's 4 vertices. The second brace group holds the bone
    // indices.
    two->GetSkin().assign(4, BoneInfluence{{1, 0, 0, 0}, {1, 0, 0, 0}});
    three->GetSkin().assign(4, BoneInfluence{{1, 0, 0, 0}, {2, 0, 0, 0}});
    Mesh* target = Keep(CreateObjectFromCode<Mesh>());
    ASSERT_TRUE(CombineMeshes({Instance(two), Instance(three)}, *target, true, true));
    EXPECT_EQ(target->GetBindPose().size(), 5u);
    ASSERT_EQ(target->GetSkin().size(), 8u);
    EXPECT_EQ(target->GetSkin()[0].boneIndex[0], 1);
    // Bone 2 of the second mesh becomes 2 + 2 = 4, because the first mesh's two bind poses come
    // before its own.
    EXPECT_EQ(target->GetSkin()[4].boneIndex[0], 4);
}
} // namespace
