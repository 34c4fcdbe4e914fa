/*
 * Turns a Mesh into the physics kit's cooked form and that into a kit mesh.
 * ExtractCollisionMeshData gathers welded vertices and one triangle list, CookMeshIntoStream
 * applies the scale and has the kit cook them into a MemoryStream, and CreateKitMeshFromStream
 * makes the kit object from those bytes. CookAndCreateKitMesh runs the whole path with a temporary
 * stream; CookMeshIntoNewStream stops at the bytes, so they can be kept.
 */
#include "Runtime/Physics/MeshCooking.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Stripify.h"
#include "Runtime/Loading/VertexWelding.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Rendering/Mesh.h"

// On failure both output arrays come back empty and outRemap is left untouched. A mesh with
// vertices but no indices still succeeds.
bool ExtractCollisionMeshData(const Mesh& mesh, std::vector<Vector3f>& outVertices, std::vector<uint16_t>& outIndices,
                              std::vector<int32_t>* outRemap)
{
    outVertices.clear();
    outIndices.clear();
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.IsReadable())
    {
        VORTA_ERROR_OBJECT(mesh.GetInstanceID(),
                           "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible");
        return false;
    }
    outVertices.resize(vertexCount);
    mesh.GetVertices(outVertices.data());
    for (size_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& subMesh = mesh.GetSubMesh(s);
        const uint16_t* indices = subMesh.indexCount != 0 ? mesh.GetSubMeshIndexStart(s) : nullptr;
        if (subMesh.indexCount != 0 && indices == nullptr)
            continue;
        if (subMesh.topology == kPrimitiveTriangles)
        {
            // Indices beyond the last whole triangle are dropped: of 8, the first 6 are taken.
            outIndices.insert(outIndices.end(), indices, indices + subMesh.indexCount - subMesh.indexCount % 3);
        }
        else if (subMesh.topology == kPrimitiveTriangleStripDeprecated)
        {
            const size_t start = outIndices.size();
            outIndices.resize(start + 3 * CountStripTriangles(indices, subMesh.indexCount));
            StripToTriangleList(indices, subMesh.indexCount, outIndices.data() + start);
        }
        else
        {
            // One submesh of another topology, even an empty one, fails the whole mesh.
            VORTA_ERROR("Failed to extract collision data: non-triangle mesh.");
            outVertices.clear();
            outIndices.clear();
            return false;
        }
    }
    std::vector<int32_t> remap;
    // Checked before the indices are used as positions in outVertices; an index equal to the
    // vertex count is already out of range.
    for (uint16_t index : outIndices)
    {
        if (index >= vertexCount)
        {
            VORTA_ERROR_OBJECT(mesh.GetInstanceID(),
                               "Failed to extract collision data: triangle index %u is not below the vertex count %u.",
                               unsigned(index), unsigned(vertexCount));
            outVertices.clear();
            outIndices.clear();
            return false;
        }
    }
    WeldVertices(outVertices, outIndices, remap);
    if (outRemap != nullptr)
        outRemap->swap(remap);
    return true;
}

bool CookMeshIntoStream(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags,
                        MemoryStream& stream)
{
    PhysicsKit::Kit* kit = GetPhysicsSDK();
    if (kit == nullptr)
        return false;
    std::vector<Vector3f> vertices;
    std::vector<uint16_t> indices;
    if (!ExtractCollisionMeshData(mesh, vertices, indices))
        return false;
    // Flags of 0 mean the matrix is ignored, so a caller with a matrix to apply must pass its
    // scale kind too.
    if (transformFlags != 0)
        for (Vector3f& vertex : vertices)
            vertex = matrix.MultiplyPoint3(vertex);
    // The cooker wants two triangles at least: a lone one goes in twice.
    if (indices.size() == 3)
        indices.insert(indices.end(), {indices[0], indices[1], indices[2]});

    PhysicsKit::MeshDesc desc;
    desc.points = vertices.data();
    desc.pointCount = uint32_t(vertices.size());
    std::vector<uint8_t> cooked;
    bool cookedOK;
    if (convex)
    {
        // The hull is cooked from the points alone; indices and the flip flag play no part.
        cookedOK = kit->CookConvexMesh(desc, cooked);
    }
    else
    {
        // The description takes 32-bit indices. It only points at this array and at vertices, so
        // both must live until the cook call returns.
        std::vector<uint32_t> triangles(indices.begin(), indices.end());
        desc.indices = triangles.data();
        desc.triangleCount = uint32_t(triangles.size() / 3);
        // Mirroring reverses the winding: with x scaled by -1, a clockwise triangle becomes
        // counter-clockwise and would face the other way.
        if ((transformFlags & kCookingFlipTriangles) != 0)
            desc.flags |= PhysicsKit::kMeshFlipNormals;
        cookedOK = kit->CookTriangleMesh(desc, cooked);
    }
    // Whatever the cooker wrote is stored even when it reports failure, so the result, not the
    // stream's size, tells success.
    if (!cooked.empty())
        stream.StoreBuffer(cooked.data(), uint32_t(cooked.size()));
    return cookedOK;
}

// The caller owns the returned stream. It is never null; without a kit or usable mesh data its
// size is 0.
MemoryStream* CookMeshIntoNewStream(const Mesh& mesh, bool convex)
{
    MemoryStream* stream = new MemoryStream(nullptr, 0);
    CookMeshIntoStream(mesh, convex, Matrix4x4f(), 0, *stream);
    return stream;
}

void* CreateKitMeshFromStream(bool convex, MemoryStream& stream)
{
    PhysicsKit::Kit* kit = GetPhysicsSDK();
    if (kit == nullptr)
        return nullptr;
    // Takes the unread bytes without moving the read position: after 4 of 100 bytes are read, the
    // kit gets the other 96. The convex argument must match the one used for cooking.
    const uint8_t* bytes = stream.GetBuffer() + stream.GetReadPosition();
    const size_t size = stream.GetWritePosition() - stream.GetReadPosition();
    if (convex)
        return kit->CreateConvexMesh(bytes, size);
    return kit->CreateTriangleMesh(bytes, size);
}

void* CookAndCreateKitMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags)
{
    MemoryStream stream(nullptr, 0);
    if (!CookMeshIntoStream(mesh, convex, matrix, transformFlags, stream))
        return nullptr;
    return CreateKitMeshFromStream(convex, stream);
}
