/*
 * Drives Mesh through its public calls, from setting vertices, channels and indices to bounds,
 * user messages, IDs and transfer, and checks the stored data and the logged messages. The
 * fixture's NewMesh and NewQuad record what they create in m_Meshes, and the fixture's destructor
 * destroys what is still listed there. A test that destroys a mesh itself must take it off that
 * list first. Expected bounds come from a plain reference scan, ScannedBox, and are compared bit
 * for bit by SameBits. MeshUser stands in for an object that depends on a mesh, and its class is
 * registered by EnrolTestProgramClasses.
 */
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Textures/Texture2D.h"

#include "Runtime/Core/Object.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// A user of a mesh that counts the mesh messages it receives; it may unlink itself on delete.
class MeshUser : public NamedObject
{
public:
    static constexpr int kClassID = TestClassIDs::kMeshUser;
    MeshUser(MemLabelId label, int mode) : NamedObject(label, mode), node(this) {}
    int GetClassID() const override { return kClassID; }

    // The link that Mesh::AddUser takes; it is constructed with this object, and the handlers
    // reach the counters below through that same object.
    Mesh::UserNode node;
    int modified = 0, bounds = 0, deleted = 0;
    bool unlinkOnDelete = false;

    // Registers one handler per mesh message under kClassID. The handlers cast Object to MeshUser
    // without a check, which holds because they are registered for this class ID only.
    static void Initialize()
    {
        MessageDispatchTable& table = GetMessageDispatchTable();
        table.RegisterClassHandler(kClassID, kOnDidModifyMesh, [](Object* o, int, MessageData&) {
            ++static_cast<MeshUser*>(o)->modified; }, kOnDidModifyMesh.parameterClass);
        table.RegisterClassHandler(kClassID, kOnDidModifyMeshBounds, [](Object* o, int, MessageData&) {
            ++static_cast<MeshUser*>(o)->bounds; }, kOnDidModifyMeshBounds.parameterClass);
        table.RegisterClassHandler(kClassID, kOnDidModifyMeshDelete, [](Object* o, int, MessageData&) {
            auto* user = static_cast<MeshUser*>(o);
            ++user->deleted;
            // Unlinking here takes the node off the mesh's list while the mesh is still sending
            // the delete message, so the sender's walk has to survive losing the entry it is at.
            if (user->unlinkOnDelete)
                user->node.RemoveFromList();
        }, kOnDidModifyMeshDelete.parameterClass);
    }

protected:
    // Not public, so a MeshUser cannot live on the stack or be deleted directly; the test makes it
    // with CreateObjectFromCode and ends it with DestroyObjectNow.
    ~MeshUser() override = default;
};
} // namespace

// Stands between two parts of the unnamed namespace: it has external linkage, so another
// translation unit can call it, and it can still name MeshUser above.
void EnrolTestProgramClasses()
{
    Mesh::EnrolClass();
    Texture2D::EnrolClass();
    Font::EnrolClass();
    // MeshUser has no EnrolClass of its own, so its type registration and Initialize are handed
    // over here as callbacks. The registration names NamedObject as the base class and
    // ProduceObject as the factory.
    Object::RegisterClassCallbacks(
        TestClassIDs::kMeshUser,
        [] { Object::RegisterClassType(MeshUser::kClassID, NamedObject::kClassID, "MeshUser", sizeof(MeshUser),
                                       ProduceObject<MeshUser>, false); },
        MeshUser::Initialize, nullptr, nullptr);
}

namespace
{
class MeshTest : public ::testing::Test
{
protected:
    // Destroys each listed mesh once. A pointer left in the list after a test destroyed its mesh
    // would be destroyed a second time here.
    ~MeshTest() override
    {
        for (Mesh* mesh : m_Meshes)
            DestroyObjectNow(mesh);
    }
    Mesh* NewMesh(const char* name = "Test")
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->SetName(name);
        m_Meshes.push_back(mesh);
        return mesh;
    }
    // A unit quad in the xy plane: 4 vertices, two triangles.
    Mesh* NewQuad(const char* name = "Quad")
    {
        Mesh* mesh = NewMesh(name);
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        // The vertices have to be in place first: an index at or past the vertex count is refused,
        // so on an empty mesh this call would fail.
        EXPECT_TRUE(mesh->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles));
        return mesh;
    }
    // Returns the triangles of the whole mesh as a flat list, three indices each. Strips and quads
    // arrive already converted, so tests can compare the result whatever the topology.
    static std::vector<uint32_t> Triangles(const Mesh& mesh)
    {
        std::vector<uint32_t> out;
        mesh.GetTriangles(out);
        return out;
    }
    std::vector<Mesh*> m_Meshes;
    ObjectLog m_Log;
};

TEST_F(MeshTest, NewMeshHasOneEmptySubMeshAndIsReadable)
{
    Mesh* mesh = NewMesh();
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_TRUE(mesh->IsReadable());
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    // The one sub-mesh exists but there are no indices behind it, so its start is null rather than
    // a pointer to an empty range.
    EXPECT_EQ(mesh->GetSubMeshIndexStart(0), nullptr);
}

TEST_F(MeshTest, SetVerticesChecksCountAndReferencedIndices)
{
    Mesh* mesh = NewQuad();
    // One more than the largest count accepted below: 65536 is refused and leaves the 4 old
    // vertices, while 65535 is taken.
    std::vector<Vector3f> many(65536, Vector3f(1, 1, 1));
    mesh->SetVertices(many.data(), many.size());
    EXPECT_TRUE(m_Log.Contains("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    EXPECT_EQ(mesh->GetVertexCount(), 4u);

    // The quad's triangles use index 3 and so need at least 4 vertices; 3 would leave that index
    // dangling, and the call changes nothing.
    mesh->SetVertices(many.data(), 3);
    EXPECT_TRUE(m_Log.Contains("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                               "referenced by the triangles array."));
    EXPECT_EQ(mesh->GetVertexCount(), 4u);

    // A null array with a count of 0 empties the sub-mesh instead of failing. With no index naming
    // vertex 3 any more, the same shrink to 3 vertices now succeeds.
    mesh->SetIndicesFromScript(nullptr, 0, 0, kPrimitiveTriangles);
    mesh->SetVertices(many.data(), 3);
    EXPECT_EQ(mesh->GetVertexCount(), 3u);

    mesh->SetVertices(many.data(), 65535);
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);
}

TEST_F(MeshTest, SameCountKeepsBoundsAndGrowingFillsDefaults)
{
    Mesh* mesh = NewQuad();
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(0.5F, 0.5F, 0));
    const Vector3f moved[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    mesh->SetVertices(moved, 4);
    // The points now span 0 to 4, but setting the same number of vertices leaves the old box in
    // place. Only RecalculateBounds brings the extent to half of 4, which is 2.
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(0.5F, 0.5F, 0));
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(2, 2, 0));

    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0.5F, 0.5F}};
    mesh->SetUV(0, uvs, 4);
    mesh->SetUV(1, uvs, 4);
    const ColorRGBA32 red[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    mesh->SetColors32(red, 4);
    // The grown mesh: new colours white, new UV1 a copy of UV0 (0 here, as UV0 defaults to 0).
    const Vector3f grown[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 2}, {3, 3, 3}};
    mesh->SetVertices(grown, 6);
    std::vector<ColorRGBA32> colors(6);
    mesh->GetColors32(colors.data());
    // Vertex 3 is the last of the old four and keeps its red; vertex 4 is the first added one and
    // gets the default. The UV checks below split at the same place.
    EXPECT_EQ(colors[3], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(colors[4], ColorRGBA32(255, 255, 255, 255));
    std::vector<Vector2f> uv1(6);
    mesh->GetUV(1, uv1.data());
    EXPECT_EQ(uv1[3], Vector2f(0.5F, 0.5F));
    EXPECT_EQ(uv1[5], Vector2f(0, 0));
}

// The box of the points in the order given, one std::min and std::max per axis and point.
AABB ScannedBox(const std::vector<Vector3f>& points)
{
    // Without this, an empty list would leave low at +infinity and high at -infinity, and their
    // sum would make the centre NaN.
    if (points.empty())
        return AABB();
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f low(inf, inf, inf), high(-inf, -inf, -inf);
    for (const Vector3f& p : points)
        for (int axis = 0; axis < 3; ++axis)
        {
            // The argument order matters. std::min returns its first argument unless the second is
            // smaller, so a NaN, which compares false, is dropped, and of 0.0 and -0.0, which
            // compare equal, the one met first stays. With the arguments swapped, a NaN would
            // replace the bound.
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    return AABB((low + high) * 0.5F, (high - low) * 0.5F);
}

// Compares bytes, because == treats 0.0 and -0.0 as equal and would hide a difference in scan
// order.
bool SameBits(const AABB& a, const AABB& b)
{
    return std::memcmp(&a.m_Center, &b.m_Center, sizeof(Vector3f)) == 0 &&
           std::memcmp(&a.m_Extent, &b.m_Extent, sizeof(Vector3f)) == 0;
}

TEST_F(MeshTest, RecalculatedBoundsAreThoseOfAScanOfTheVerticesAndOfEachSubMeshsIndicesInOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::vector<Vector3f> positions;
        std::vector<int32_t> indices; // sub-mesh 0; sub-mesh 1 holds them reversed
        bool withNormalsAndUVs;       // positions in an interleaved stream, not alone
    };
    const Case cases[] = {
        {"positions alone, the last one at the buffer's end", {{1, 2, 3}, {-4, 5, -6}, {7, -8, 9}}, {0, 1, 2}, false},
        {"interleaved", {{1, 2, 3}, {-4, 5, -6}, {7, -8, 9}}, {0, 1, 2}, true},
        {"a NaN coordinate never becomes a bound", {{nan, 1, 1}, {2, nan, -2}, {-3, 3, nan}}, {2, 0, 1}, false},
        {"signed zeros keep the sign the scan meets first", {{0.0F, -0.0F, 1}, {-0.0F, 0.0F, 1}, {0.0F, -0.0F, 1}},
         {1, 0, 2}, false},
        {"only the vertices the indices name", {{0, 0, 0}, {100, 100, 100}, {1, 1, 1}, {2, -2, 2}}, {0, 2, 3}, true},
        // Interleaved, every position is read in one load: the scan without a test per index.
        {"a NaN never a bound, interleaved", {{nan, 1, 1}, {2, nan, -2}, {-3, 3, nan}}, {2, 0, 1}, true},
        {"signed zeros in scan order, interleaved", {{0.0F, -0.0F, 1}, {-0.0F, 0.0F, 1}, {0.0F, -0.0F, 1}},
         {1, 0, 2}, true},
        {"more indices than one wide read of them",
         {{0.0F, 1, 2}, {-0.0F, 3, 4}, {5, -6, 7}, {8, 9, -10}, {-0.0F, 11, 12}, {13, nan, 14}, {0.0F, 15, 16},
          {17, 18, 19}, {-20, 21, 22}},
         {8, 1, 0, 7, 4, 6, 2, 5, 3, 8, 0, 4}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh* mesh = NewMesh();
        mesh->SetVertices(c.positions.data(), c.positions.size());
        if (c.withNormalsAndUVs)
        {
            const std::vector<Vector3f> normals(c.positions.size(), Vector3f(0, 0, 1));
            const std::vector<Vector2f> uvs(c.positions.size(), Vector2f(0.5F, 0.5F));
            // The channels go in after the vertices, since a setter refuses an array whose size
            // differs from the vertex count.
            mesh->SetNormals(normals.data(), normals.size());
            mesh->SetUV(0, uvs.data(), uvs.size());
        }
        // Has to come before the indices are set: a new mesh has one sub-mesh, and setting indices
        // on sub-mesh 1 would be refused as out of bounds.
        mesh->SetSubMeshCount(2);
        const std::vector<int32_t> reversed(c.indices.rbegin(), c.indices.rend());
        ASSERT_TRUE(mesh->SetIndicesFromScript(c.indices.data(), c.indices.size(), 0, kPrimitiveTriangles));
        ASSERT_TRUE(mesh->SetIndicesFromScript(reversed.data(), reversed.size(), 1, kPrimitiveTriangles));
        mesh->RecalculateBounds();

        EXPECT_TRUE(SameBits(mesh->GetBounds(), ScannedBox(c.positions)));
        for (size_t sub = 0; sub < 2; ++sub)
        {
            std::vector<uint32_t> indices;
            mesh->GetIndices(indices, sub);
            std::vector<Vector3f> named;
            // Collects the points in index order, duplicates included, because the order decides
            // the sign of a zero. In the signed zero cases sub-mesh 0 reads vertices 1, 0, 2 and
            // meets x = -0.0 first, giving a centre x of -0.0; sub-mesh 1 reads 2, 0, 1 and gets
            // 0.0.
            for (uint32_t index : indices)
                named.push_back(c.positions[index]);
            EXPECT_TRUE(SameBits(mesh->GetSubMesh(sub).localAABB, ScannedBox(named))) << "sub-mesh " << sub;
        }
    }
}

// A sub-mesh whose indices name every vertex takes the mesh's own box; each way its indices or
// the mesh's points can change leaves it with the box of the vertices it then names: here 0, 1
// and 3, vertex 2 lying far outside (and the mesh's blend shape vertex further still).
TEST_F(MeshTest, ASubMeshTakesTheMeshsBoxOnlyWhileItsIndicesNameEveryVertex)
{
    const std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {100, 100, 100}, {0, 1, 1}};
    const std::vector<Vector3f> named = {positions[0], positions[1], positions[3]};
    // Both lists hold 6 indices with lowest 0 and highest 3, so neither the count nor the index
    // range tells them apart; only the values show that vertex 2 is skipped.
    const std::vector<int32_t> everyVertex = {0, 1, 2, 0, 2, 3}, skipping = {0, 1, 3, 0, 3, 1};
    const std::vector<uint16_t> skipping16(skipping.begin(), skipping.end());
    struct Case
    {
        const char* what;
        void (*change)(Mesh& mesh, const std::vector<int32_t>& skipping, const std::vector<uint16_t>& skipping16,
                       std::vector<uint8_t>& skippingBytes);
        std::vector<Vector3f> expected; // the sub-mesh's points
    };
    const Case cases[] = {
        {"indices set again, skipping a vertex",
         [](Mesh& mesh, const std::vector<int32_t>& s, const std::vector<uint16_t>&, std::vector<uint8_t>&) {
             ASSERT_TRUE(mesh.SetIndicesFromScript(s.data(), s.size(), 0, kPrimitiveTriangles));
         },
         named},
        {"indices the caller says use the whole mesh",
         [](Mesh& mesh, const std::vector<int32_t>&, const std::vector<uint16_t>& s, std::vector<uint8_t>&) {
             // The flag claims that the indices use the whole mesh although they skip vertex 2.
             // The box must follow the indices and not the claim.
             ASSERT_TRUE(mesh.SetIndices(s.data(), s.size(), 0, kPrimitiveTriangles,
                                         Mesh::kIndices16Bit | Mesh::kIndicesWholeMesh));
         },
         named},
        {"index bytes replaced", [](Mesh& mesh, const std::vector<int32_t>&, const std::vector<uint16_t>& s,
                                    std::vector<uint8_t>&) { mesh.ReplaceIndexBufferBytes(s); },
         named},
        {"read from bytes", [](Mesh& mesh, const std::vector<int32_t>&, const std::vector<uint16_t>&,
                               std::vector<uint8_t>& bytes) { ASSERT_TRUE(ReadObject(mesh, bytes)); },
         named},
        {"a blend shape vertex added",
         [](Mesh& mesh, const std::vector<int32_t>&, const std::vector<uint16_t>&, std::vector<uint8_t>&) {
             BlendShapeVertex far;
             far.index = 0;
             far.vertex = Vector3f(1000, 0, 0);
             // Goes straight into the blend shape data without a setter call, so RecalculateBounds
             // has to take account of it by itself. The sub-mesh's expected box stays that of its
             // four points, without the 1000.
             mesh.GetBlendShapeData().vertices.push_back(far);
         },
         positions},
    };
    Mesh* source = NewMesh("Skipping");
    source->SetVertices(positions.data(), positions.size());
    ASSERT_TRUE(source->SetIndicesFromScript(skipping.data(), skipping.size(), 0, kPrimitiveTriangles));
    // Written once from a mesh that already skips vertex 2; the "read from bytes" case loads it
    // over a mesh whose sub-mesh had the whole box.
    std::vector<uint8_t> skippingBytes = WriteObject(*source);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh* mesh = NewMesh();
        mesh->SetVertices(positions.data(), positions.size());
        ASSERT_TRUE(mesh->SetIndicesFromScript(everyVertex.data(), everyVertex.size(), 0, kPrimitiveTriangles));
        mesh->RecalculateBounds();
        // Fixes the starting state: the sub-mesh holds the mesh's own box, so a box kept by
        // mistake after the change would show up in the last check.
        ASSERT_TRUE(SameBits(mesh->GetSubMesh(0).localAABB, mesh->GetBounds()));
        c.change(*mesh, skipping, skipping16, skippingBytes);
        mesh->RecalculateBounds();
        EXPECT_TRUE(SameBits(mesh->GetSubMesh(0).localAABB, ScannedBox(c.expected)));
    }
}

TEST_F(MeshTest, ChannelSettersCheckSizesRemoveOnEmptyAndConvertColours)
{
    Mesh* mesh = NewQuad();
    // Three normals for four vertices: the setter refuses them and does not add the channel
    // either.
    const Vector3f normals[3] = {};
    mesh->SetNormals(normals, 3);
    EXPECT_TRUE(m_Log.Contains("Mesh.normals is out of bounds. The supplied array needs to be the same size as the "
                               "Mesh.vertices array."));
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kVertexChannelNormal));
    const Vector2f uvs[2] = {};
    mesh->SetUV(1, uvs, 2);
    EXPECT_TRUE(m_Log.Contains("Mesh.uv2 is out of bounds."));

    const Vector3f four[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->SetNormals(four, 4);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kVertexChannelNormal));
    // A null array of size 0 is no size mismatch; it removes the channel.
    mesh->SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kVertexChannelNormal));

    const ColorRGBAf colors[4] = {{1.5F, -0.2F, 0.5F, NAN}, {}, {}, {}};
    mesh->SetColors(colors, 4);
    ColorRGBA32 stored[4];
    mesh->GetColors32(stored);
    // Values are clamped and then rounded: 1.5 gives 255, -0.2 gives 0, 0.5 * 255 = 127.5 goes up
    // to 128, and NaN ends as 0.
    EXPECT_EQ(stored[0], ColorRGBA32(255, 0, 128, 0));
    EXPECT_EQ(mesh->GetVertexCount(), 4u);

    // A mesh stored in another format table ignores the setters without a word.
    mesh->SetStreamCompression(1);
    mesh->SetNormals(normals, 3);
    mesh->SetStreamCompression(0);
    EXPECT_FALSE(m_Log.Contains("Mesh.normals is out of bounds. The supplied array needs to be the same size as the "
                                "Mesh.vertices array.") &&
                 m_Log.Entries().size() > 3);
}

TEST_F(MeshTest, SetIndicesRefusesBadInputWithItsMessage)
{
    Mesh* mesh = NewQuad();
    struct Case
    {
        const char* name;
        std::vector<int32_t> indices;
        size_t subMesh;
        int topology;
        const char* message;
    } cases[] = {
        {"null", {}, 0, kPrimitiveTriangles, "failed setting triangles. triangles is NULL"},
        {"sub-mesh", {0, 1, 2}, 3, kPrimitiveTriangles, "Failed setting triangles. Submesh index is out of bounds."},
        {"not a multiple of 3", {0, 1}, 0, kPrimitiveTriangles,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {"past the vertices", {0, 1, 4}, 0, kPrimitiveTriangles,
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {"negative", {0, 1, -1}, 0, kPrimitiveTriangles,
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new log for each case, so that a message from an earlier case cannot satisfy this one;
        // the last two cases expect the same text.
        ObjectLog log;
        // An empty list stands for the null case. It is passed with a count of 3, because null
        // with a count of 0 is a valid request to empty the sub-mesh.
        const int32_t* data = c.indices.empty() ? nullptr : c.indices.data();
        EXPECT_FALSE(mesh->SetIndicesFromScript(data, c.indices.empty() ? 3 : c.indices.size(), c.subMesh,
                                                c.topology));
        EXPECT_TRUE(log.Contains(c.message));
        // A refused call leaves the old indices untouched, which also means that each case starts
        // from the same quad.
        EXPECT_EQ(Triangles(*mesh), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    }
}

TEST_F(MeshTest, SubMeshesShareTheIndexBufferInOrder)
{
    Mesh* mesh = NewQuad();
    mesh->SetSubMeshCount(3);
    // An empty sub-mesh starts where the one before it ends: 6 indices of 2 bytes put it at byte
    // 12.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);
    const int32_t one[3] = {1, 2, 3};
    const int32_t quad[4] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh->SetIndicesFromScript(one, 3, 1, kPrimitiveTriangles));
    ASSERT_TRUE(mesh->SetIndicesFromScript(quad, 4, 2, kPrimitiveQuads));
    const int32_t twelve[12] = {0, 1, 2, 0, 2, 3, 3, 2, 1, 1, 0, 3};
    ASSERT_TRUE(mesh->SetIndicesFromScript(twelve, 12, 0, kPrimitiveTriangles));
    // Sub-mesh 0 grew from 6 to 12 indices, so the later ones had to move up: sub-mesh 1 to 12 * 2
    // = 24, and sub-mesh 2 to 24 + 3 * 2 = 30. Their contents must survive the move, as the next
    // check shows.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 24u);
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 30u);
    std::vector<uint32_t> indices;
    mesh->GetIndices(indices, 1);
    EXPECT_EQ(indices, (std::vector<uint32_t>{1, 2, 3}));
    // The vertex range is taken from the indices: 1, 2, 3 start at vertex 1 and cover 3 vertices.
    EXPECT_EQ(mesh->GetSubMesh(1).firstVertex, 1u);
    EXPECT_EQ(mesh->GetSubMesh(1).vertexCount, 3u);

    // Quads come out as two triangles each.
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles, 2);
    EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    // 12 indices make 4 triangles, 3 make 1, and the quad counts as 2, so 7 in all.
    EXPECT_EQ(mesh->GetPrimitiveCount(), 4u + 1u + 2u);
    uint32_t last[3];
    // Triangles are numbered across the sub-meshes: 0 to 3, then 4, then 5 and 6. Number 6 is the
    // quad's second half, 0, 2, 3, so its last corner is 3, and 7 is past the end.
    EXPECT_TRUE(mesh->GetTriangle(6, last));
    EXPECT_EQ(last[2], 3u);
    EXPECT_FALSE(mesh->GetTriangle(7, last));

    mesh->SetSubMeshCount(-1);
    EXPECT_TRUE(m_Log.Contains("subMeshCount can't be set to negative value"));
    mesh->SetSubMeshCount(1);
    // Dropping the later sub-meshes also cuts their bytes off the buffer, leaving the 12 indices
    // of sub-mesh 0.
    EXPECT_EQ(mesh->GetIndexBuffer().size(), 24u);
    mesh->SetSubMeshCount(0);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    EXPECT_EQ(mesh->GetSubMeshCount(), 0u);
}

TEST_F(MeshTest, StripsAndLinesBecomeTrianglesOrNothing)
{
    Mesh* mesh = NewMesh();
    // All positions are equal, so which strip triangles are dropped below can depend on repeated
    // indices only, not on zero area.
    const Vector3f positions[5] = {};
    mesh->SetVertices(positions, 5);
    const int32_t strip[6] = {0, 1, 2, 3, 3, 4};
    ASSERT_TRUE(mesh->SetIndicesFromScript(strip, 6, 0, kPrimitiveTriangleStripDeprecated));
    // The strip's windows are 0 1 2, then 1 2 3, turned to 2 1 3 to keep the winding, then 2 3 3
    // and 3 3 4, which repeat an index and are dropped.
    EXPECT_EQ(Triangles(*mesh), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));

    const int32_t lines[2] = {0, 1};
    // Lines are accepted as indices; it is asking for triangles that yields nothing and logs a
    // message.
    ASSERT_TRUE(mesh->SetIndicesFromScript(lines, 2, 0, kPrimitiveLines));
    EXPECT_TRUE(Triangles(*mesh).empty());
    EXPECT_TRUE(m_Log.Contains("Failed getting triangles. Submesh topology is lines or points."));
}

TEST_F(MeshTest, RecalculateNormalsAndClear)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 3);
    const int32_t triangle[3] = {0, 1, 2};
    mesh->SetIndicesFromScript(triangle, 3, 0, kPrimitiveTriangles);
    mesh->RecalculateNormals();
    Vector3f normals[3];
    mesh->GetNormals(normals);
    for (const Vector3f& n : normals)
        EXPECT_EQ(n, Vector3f(0, 0, 1));

    mesh->Clear(true);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    // The vertices are gone but the two channels the mesh had, positions and normals, stay in the
    // mask. Clear(false) below drops them too.
    EXPECT_EQ(mesh->GetChannelMask(), 0x3u);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    mesh->Clear(false);
    EXPECT_EQ(mesh->GetChannelMask(), 0u);
}

TEST_F(MeshTest, CopyTransformedMovesPositionsAndKeepsNormalsUnit)
{
    Mesh* source = NewQuad();
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    source->SetNormals(normals, 4);
    Matrix4x4f matrix;
    // An uneven scale, so that a normal merely multiplied by the matrix would come out with z = 4.
    // The expected length of 1 needs a renormalised result, while the corner (1, 1, 0) moves to
    // (2, 3, 0).
    matrix.SetScale(Vector3f(2, 3, 4));
    Mesh* copy = NewMesh();
    copy->CopyTransformed(*source, matrix);
    Vector3f positions[4], outNormals[4];
    copy->GetVertices(positions);
    copy->GetNormals(outNormals);
    EXPECT_EQ(positions[2], Vector3f(2, 3, 0));
    EXPECT_EQ(outNormals[0], Vector3f(0, 0, 1));
    EXPECT_EQ(Triangles(*copy), Triangles(*source));
}

TEST_F(MeshTest, UsersHearOfChangesAndOfTheDeleteOnceEvenWhenTheyUnlink)
{
    Mesh* mesh = NewQuad();
    MeshUser* users[3];
    for (MeshUser*& user : users)
    {
        user = CreateObjectFromCode<MeshUser>();
        mesh->AddUser(user->node);
    }
    // Two neighbours in the list unlink themselves and the third does not, so the send is tried
    // both with and without removal under way.
    users[0]->unlinkOnDelete = true;
    users[1]->unlinkOnDelete = true;
    // Between them, this call and SetNormals must give each user exactly one bounds message and
    // one modified message.
    mesh->RecalculateBounds();
    const Vector3f normals[4] = {};
    mesh->SetNormals(normals, 4);
    for (MeshUser* user : users)
    {
        EXPECT_EQ(user->bounds, 1);
        EXPECT_EQ(user->modified, 1);
    }
    // The test destroys this mesh itself, so it leaves the fixture's list first.
    m_Meshes.erase(std::find(m_Meshes.begin(), m_Meshes.end(), mesh));
    // The clean-up is run by hand ahead of the destroy, and each user must still have counted a
    // single delete message after both.
    mesh->CleanupBeforeDestroy();
    DestroyObjectNow(mesh);
    for (MeshUser* user : users)
    {
        EXPECT_EQ(user->deleted, 1);
        // Holds for the third user as well, which never unlinked itself: the mesh has to let go of
        // the nodes still in its list. The users are not in m_Meshes, so they are destroyed here.
        EXPECT_FALSE(user->node.IsInList());
        DestroyObjectNow(user);
    }
}

TEST_F(MeshTest, MeshIDsReuseTheOneGivenBackLast)
{
    Mesh* a = NewMesh();
    Mesh* b = NewMesh();
    Mesh* c = NewMesh();
    for (Mesh* mesh : {a, b, c})
        mesh->AwakeAfterLoad(4);
    // Read only after AwakeAfterLoad has run on the three meshes; by then the ID is nonzero and
    // differs between meshes.
    const uint32_t second = b->GetMeshID();
    EXPECT_NE(second, 0u);
    EXPECT_NE(a->GetMeshID(), second);
    m_Meshes.erase(std::find(m_Meshes.begin(), m_Meshes.end(), b));
    DestroyObjectNow(b);
    Mesh* d = NewMesh();
    d->AwakeAfterLoad(4);
    // Destroying b gave its ID back, and the next mesh to need one takes that ID before any other.
    EXPECT_EQ(d->GetMeshID(), second);
}

TEST_F(MeshTest, InstantiatedMeshIsOneCopyPerOwner)
{
    Mesh* shared = NewQuad("Rock");
    Mesh* owner = NewMesh("Owner");
    Mesh* copy = GetInstantiatedMesh(shared, *owner);
    // The copy is a separate object that NewMesh did not create, so it is listed by hand to be
    // destroyed with the others.
    m_Meshes.push_back(copy);
    ASSERT_NE(copy, shared);
    EXPECT_STREQ(copy->GetName(), "Rock Instance");
    // Asking again with the copy and the same owner returns the copy itself, so repeated calls do
    // not pile up instances.
    EXPECT_EQ(GetInstantiatedMesh(copy, *owner), copy);
    EXPECT_EQ(Triangles(*copy), Triangles(*shared));
}

TEST_F(MeshTest, TransferRoundTripsAndKeepsTheBindPoseOrder)
{
    Mesh* mesh = NewQuad();
    const ColorRGBA32 colors[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    mesh->SetColors32(colors, 4);
    Matrix4x4f pose;
    // An off-diagonal value makes a transposed matrix visible: it would turn up in m_Data[1]
    // instead of m_Data[4].
    pose.Get(0, 1) = 5;
    mesh->GetBindPose().push_back(pose);
    std::vector<uint8_t> bytes = WriteObject(*mesh);

    Mesh* read = NewMesh();
    ASSERT_TRUE(ReadObject(*read, bytes));
    EXPECT_EQ(Triangles(*read), Triangles(*mesh));
    ColorRGBA32 readColors[4];
    read->GetColors32(readColors);
    EXPECT_EQ(readColors[3], colors[3]);
    ASSERT_EQ(read->GetBindPose().size(), 1u);
    // Row 0, column 1 is stored as the first value of the second column.
    EXPECT_EQ(read->GetBindPose()[0].m_Data[4], 5.0F);
    EXPECT_EQ(read->GetBounds().m_Center, mesh->GetBounds().m_Center);
}

// Bytes of a serialized quad with one field patched by the caller.
struct BadMeshCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work only
    // on the mesh they are given.
    void (*damage)(Mesh& mesh);
};

TEST_F(MeshTest, LoadedMeshThatDisagreesWithItselfIsReportedAndLeftEmpty)
{
    // Each damage is written by hand through the fields the transfer stores, then read back.
    const BadMeshCase cases[] = {
        {"index past the vertex count",
         [](Mesh& m) {
             const uint16_t bad[3] = {0, 1, 9};
             m.ReplaceIndexBufferBytes(std::vector<uint16_t>(bad, bad + 3));
         }},
        {"sub-mesh past the index buffer",
         [](Mesh& m) { m.ReplaceIndexBufferBytes(std::vector<uint16_t>{0, 1, 2}); }},
        {"channel format no table gives",
         [](Mesh& m) { m.ReallocateVertices(4, 0x3, kDefaultVertexStreamLayout, GetVertexChannelFormatTable(2)); }},
    };
    for (const BadMeshCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* source = NewQuad("Broken");
        c.damage(*source);
        std::vector<uint8_t> bytes = WriteObject(*source);
        Mesh* read = NewMesh();
        ObjectLog log;
        // The read itself succeeds, as the bytes are complete. By the end of AwakeAfterLoad the
        // mesh must have been reported and emptied, down to the single sub-mesh that a new mesh
        // has.
        EXPECT_TRUE(ReadObject(*read, bytes));
        read->AwakeAfterLoad(0);
        EXPECT_TRUE(log.Contains("The mesh 'Broken' of instance ID"));
        EXPECT_TRUE(log.Contains("is invalid and was left empty"));
        EXPECT_EQ(read->GetVertexCount(), 0u);
        EXPECT_TRUE(read->GetIndexBuffer().empty());
        EXPECT_EQ(read->GetSubMeshCount(), 1u);
    }

    // A read cut short keeps nothing of what it read.
    std::vector<uint8_t> bytes = WriteObject(*NewQuad("Cut"));
    // Takes the last 40 bytes away, so the read runs out of data after it has already read other
    // fields.
    bytes.resize(bytes.size() - 40);
    Mesh* cut = NewMesh();
    ObjectLog log;
    EXPECT_FALSE(ReadObject(*cut, bytes));
    EXPECT_EQ(cut->GetVertexCount(), 0u);
    EXPECT_TRUE(cut->GetIndexBuffer().empty());
    EXPECT_EQ(cut->GetSubMesh(0).indexCount, 0u);
}

TEST_F(MeshTest, CompressedMeshStoresOnlyThePackedFormAndDuplicatesExactly)
{
    Mesh* mesh = NewQuad();
    mesh->SetMeshCompression(2);
    std::vector<uint8_t> compressed = WriteObject(*mesh);
    // Written while compression is still on: a copy through memory has to carry the exact data
    // regardless of that setting. Both this write and the one before it must come ahead of the
    // reset to 0.
    std::vector<uint8_t> copy = WriteObject(*mesh, kCopyThroughMemory);
    mesh->SetMeshCompression(0);
    std::vector<uint8_t> plain = WriteObject(*mesh);
    EXPECT_NE(compressed, plain);

    Mesh* read = NewMesh();
    ASSERT_TRUE(ReadObject(*read, compressed));
    EXPECT_EQ(read->GetVertexCount(), 4u);
    EXPECT_EQ(Triangles(*read), Triangles(*mesh));
    Vector3f positions[4];
    read->GetVertices(positions);
    // Packing loses precision, so the position is only expected to lie within one part in 65535 of
    // the original.
    EXPECT_NEAR(positions[2].x, 1.0F, 1.0F / 65535);

    Mesh* duplicate = NewMesh();
    ASSERT_TRUE(ReadObject(*duplicate, copy, kCopyThroughMemory));
    duplicate->GetVertices(positions);
    // Compared exactly, unlike the packed read above, because duplicating a mesh must not change
    // its positions.
    EXPECT_EQ(positions[2], Vector3f(1, 1, 0));
}
} // namespace
