/*
 * Turns a list of tree indices into one mesh of camera-facing quads. BuildTreeBillboardMesh sizes
 * the vertex buffer, fills it with four vertices per tree, sets the bounds and, if asked, adds the
 * triangles. The vertex and index writers share one corner order, so a change to either must be
 * matched in the other. Sizes come from the tree database's prototype records and positions from
 * the tree instances scaled to the terrain; nothing here changes the database.
 */
#include "Runtime/Terrain/TreeBillboardMesh.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/VertexData.h"
#include "Runtime/Terrain/TreeBinaryTree.h"

#include <algorithm>
#include <cstring>

namespace
{
// The result is a reference, so the fallback has to be static. An index outside the list, such as
// the -1 a tree carries when there are no prototypes, gets this default record instead of reading
// past the vector.
const TreeDatabase::Prototype& BillboardPrototype(const TreeBillboardSource& source, int index)
{
    static const TreeDatabase::Prototype s_None;
    const std::vector<TreeDatabase::Prototype>& prototypes = source.database->GetPrototypes();
    return index >= 0 && static_cast<size_t>(index) < prototypes.size() ? prototypes[index] : s_None;
}

Rectf BillboardSlot(const TreeBillboardSource& source, int index)
{
    // The slot list may be absent or shorter than the prototype list; both cases give a default
    // rectangle.
    if (source.slots == nullptr || index < 0 || static_cast<size_t>(index) >= source.slots->size())
        return Rectf();
    return (*source.slots)[index];
}

uint8_t ProductChannel(uint8_t a, uint8_t b)
{
    // Works on fractions and rounds to nearest by adding 0.5 before the cast. For example 128 and
    // 128 give about 64.25, stored as 64, while 255 leaves the other factor as it was.
    const float value = std::clamp((a / 255.0F) * (b / 255.0F), 0.0F, 1.0F);
    return static_cast<uint8_t>(value * 255.0F + 0.5F);
}

// The quad's half extents of one tree: (a, half of the box height) and its box centre height above
// the base.
struct BillboardBox
{
    float halfWidth;
    float halfHeight;
    float centreHeight;
};

BillboardBox BillboardBoxOf(const TreeDatabase::Prototype& prototype, const TreeInstance& tree)
{
    const float a = 0.5F * prototype.treeWidth * tree.widthScale;
    // The box runs from the visible height down by the full height. With height 10, visible height
    // 9 and both scales 1, the half height is 5 and the centre is at 4, so it spans -1 to 9 around
    // the base.
    return {a, prototype.treeHeight * tree.heightScale / 2.0F,
            (prototype.treeVisibleHeight - prototype.treeHeight / 2.0F) * tree.heightScale};
}
} // namespace

ColorRGBA32 TreeBillboardColor(const ColorRGBA32& color, const ColorRGBA32& lightmapColor)
{
    return ColorRGBA32(ProductChannel(color.r, lightmapColor.r), ProductChannel(color.g, lightmapColor.g),
                       ProductChannel(color.b, lightmapColor.b), ProductChannel(color.a, lightmapColor.a));
}

void WriteTreeBillboardVertices(const TreeBillboardSource& source, const int* trees, size_t count,
                                TreeBillboardVertex* out)
{
    const std::vector<TreeInstance>& instances = source.database->GetInstances();
    for (size_t k = 0; k < count; ++k)
    {
        // The list holds positions in the database's instance vector and is not range-checked, so
        // it must be renewed when trees are removed.
        const TreeInstance& tree = instances[trees[k]];
        const TreeDatabase::Prototype& prototype = BillboardPrototype(source, tree.index);
        const Rectf slot = BillboardSlot(source, tree.index);
        const float height = prototype.treeHeight;
        const float top = prototype.treeVisibleHeight;
        const float width = prototype.treeWidth;
        // The quad is as tall as the larger of height and width, centred on the height range.
        const float larger = std::max(height, width);
        // This half height goes into uv0 and follows the width scale, whereas the y offsets below
        // follow the height scale.
        const float h = 0.5F * larger * tree.widthScale;
        const float a = 0.5F * width * tree.widthScale;
        // With height 10, visible height 9 and width 6, the quad runs from -1 to 9. With width 14
        // the larger side is 14, so 2 is added at both ends and it runs from -3 to 11.
        const float yb = -((height - top) + (larger - height) / 2.0F) * tree.heightScale;
        const float yt = (top + (larger - height) / 2.0F) * tree.heightScale;
        const Vector3f world = TreeWorldPosition(tree, source.terrainPosition, source.terrainSize);
        const ColorRGBA32 color = TreeBillboardColor(tree.color, tree.lightmapColor);
        const float right = slot.x + slot.width;
        TreeBillboardVertex* quad = out + 4 * k;
        // Corners go lower left, lower right, upper left, upper right. The index writers count on
        // this order.
        quad[0] = {world, color, Vector2f(slot.x, -h), Vector2f(-a, yb)};
        quad[1] = {world, color, Vector2f(right, -h), Vector2f(a, yb)};
        quad[2] = {world, color, Vector2f(slot.x, h), Vector2f(-a, yt)};
        quad[3] = {world, color, Vector2f(right, h), Vector2f(a, yt)};
    }
}

AABB ComputeTreeBillboardBounds(const TreeBillboardSource& source, const int* trees, size_t count)
{
    // With no trees there is no point to build a box from, so the zero box is returned before the
    // conversion.
    if (count == 0)
        return AABB(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F));
    const std::vector<TreeInstance>& instances = source.database->GetInstances();
    MinMaxAABB box;
    for (size_t k = 0; k < count; ++k)
    {
        const TreeInstance& tree = instances[trees[k]];
        const BillboardBox quad = BillboardBoxOf(BillboardPrototype(source, tree.index), tree);
        const Vector3f world = TreeWorldPosition(tree, source.terrainPosition, source.terrainSize);
        const Vector3f centre(world.x, world.y + quad.centreHeight, world.z);
        // The quad turns with the camera, so its half width is applied along both x and z.
        const Vector3f extent(quad.halfWidth, quad.halfHeight, quad.halfWidth);
        box.Encapsulate(centre - extent);
        box.Encapsulate(centre + extent);
    }
    return box.ToAABB();
}

void WriteTreeBillboardIndices(size_t count, uint16_t* out)
{
    for (size_t k = 0; k < count; ++k)
    {
        // Two triangles share the edge between corners 1 and 2. Quad 2 starts at vertex 8 and
        // gives 8, 9, 10 and 10, 9, 11. The cast holds up to quad 16383, whose last vertex is
        // 65535.
        const uint16_t first = static_cast<uint16_t>(4 * k);
        out[6 * k + 0] = first;
        out[6 * k + 1] = static_cast<uint16_t>(first + 1);
        out[6 * k + 2] = static_cast<uint16_t>(first + 2);
        out[6 * k + 3] = static_cast<uint16_t>(first + 2);
        out[6 * k + 4] = static_cast<uint16_t>(first + 1);
        out[6 * k + 5] = static_cast<uint16_t>(first + 3);
    }
}

void BuildTreeBillboardMesh(Mesh& mesh, const TreeBillboardSource& source, const int* trees, size_t count,
                            bool withIndices)
{
    // The count is cut before anything is sized, so vertices, bounds and indices all cover the
    // same leading trees and the rest are left out.
    if (count > kMaxBillboardQuadsPerMesh)
    {
        VORTA_ERROR("A tree billboard mesh holds at most %zu trees; %zu were given", kMaxBillboardQuadsPerMesh, count);
        count = kMaxBillboardQuadsPerMesh;
    }
    const uint32_t vertexCount = static_cast<uint32_t>(4 * count);
    mesh.ReallocateVertices(vertexCount, kTreeBillboardChannels, kDefaultVertexStreamLayout,
                            GetVertexChannelFormatTable(0));
    VertexData& data = mesh.GetVertexData();
    // If the buffer is absent or has another size after the reallocation, stop before writing;
    // bounds and indices then stay as they were.
    if (vertexCount != 0 && (data.GetBuffer() == nullptr || data.GetVertexCount() != vertexCount))
        return;
    if (vertexCount != 0)
    {
        // The default layout interleaves the four channels in one stream, exactly as the vertex
        // record lays them out.
        if (data.GetStream(0).stride == sizeof(TreeBillboardVertex) &&
            data.GetChannelCursor<uint8_t>(kVertexChannelPosition).pointer == data.GetBuffer())
        {
            WriteTreeBillboardVertices(source, trees, count, reinterpret_cast<TreeBillboardVertex*>(data.GetBuffer()));
        }
        else
        {
            // For any other layout the records are built aside and then copied channel by channel,
            // since the iterators step by the stream's own stride.
            std::vector<TreeBillboardVertex> vertices(vertexCount);
            WriteTreeBillboardVertices(source, trees, count, vertices.data());
            const StrideIterator<Vector3f> positions = data.GetPositions();
            const StrideIterator<ColorRGBA32> colors = data.GetColors();
            const StrideIterator<Vector2f> uv0 = data.GetUV(0), uv1 = data.GetUV(1);
            for (uint32_t v = 0; v < vertexCount; ++v)
            {
                positions[v] = vertices[v].position;
                colors[v] = vertices[v].color;
                uv0[v] = vertices[v].uv0;
                uv1[v] = vertices[v].uv1;
            }
        }
    }
    mesh.SetBounds(ComputeTreeBillboardBounds(source, trees, count));
    // Marked once the vertices are written, so the flagged data is the new content.
    mesh.MarkDataDirty(kTreeBillboardChannels, false);
    // Without indices the caller supplies the triangles, for instance in the order made by
    // TreeBinaryTree::BuildSectorIndices.
    if (!withIndices)
        return;
    // The indices go to sub-mesh 0, so it has to exist first.
    if (mesh.GetSubMeshCount() == 0)
        mesh.SetSubMeshCount(1);
    // Quads are indexed in list order here, with no sorting by distance.
    std::vector<uint16_t> indices(6 * count);
    WriteTreeBillboardIndices(count, indices.data());
    mesh.SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit | Mesh::kIndicesWholeMesh);
}

Mesh* CreateMeshFromCode(int awakeMode, MemLabelId label)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>(label);
    if (mesh == nullptr)
        return nullptr;
    // A mesh made from code has not been loaded, so it is put in its default state before the
    // wake-up call runs on it.
    mesh->Reset();
    mesh->AwakeAfterLoad(awakeMode);
    return mesh;
}
