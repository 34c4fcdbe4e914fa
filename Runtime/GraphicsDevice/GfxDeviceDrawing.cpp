/*
 * Supplies device helpers that count primitives, switch fog off, manage texture combiners, stage
 * material properties and draw debug shapes. Combiner words are copied into a heap record that the
 * caller holds until it is deleted, while material properties replace the pending lists kept in
 * the device. Shapes are sent vertex by vertex between ImmediateBegin and ImmediateEnd.
 */
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"

#include "Runtime/Core/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
// Unit-length directions from the centre; row i + 10 is row i negated. kDodecahedronFaces refers
// to rows by position, so reordering them breaks the faces.
const float kDodecahedron[20][3] = {
    {0.982f, 0.0f, 0.188f},     {0.795f, 0.577f, -0.188f},  {0.795f, -0.577f, -0.188f},
    {0.607f, 0.0f, 0.795f},     {0.491f, 0.357f, -0.795f},  {0.491f, -0.357f, -0.795f},
    {0.304f, 0.934f, 0.188f},   {0.304f, -0.934f, 0.188f},  {0.188f, 0.577f, 0.795f},
    {0.188f, -0.577f, 0.795f},  {-0.982f, 0.0f, -0.188f},   {-0.795f, -0.577f, 0.188f},
    {-0.795f, 0.577f, 0.188f},  {-0.607f, 0.0f, -0.795f},   {-0.491f, -0.357f, 0.795f},
    {-0.491f, 0.357f, 0.795f},  {-0.304f, -0.934f, -0.188f}, {-0.304f, 0.934f, -0.188f},
    {-0.188f, -0.577f, -0.795f}, {-0.188f, 0.577f, -0.795f},
};

// The twelve faces, each a pentagon of vertex indices in outward (counter-clockwise) order.
const int kDodecahedronFaces[12][5] = {
    {14, 9, 3, 8, 15}, {15, 8, 6, 17, 12}, {19, 13, 10, 12, 17}, {17, 6, 1, 4, 19},
    {8, 3, 0, 1, 6},   {15, 12, 10, 11, 14}, {13, 19, 4, 5, 18}, {4, 1, 0, 2, 5},
    {18, 5, 2, 7, 16}, {7, 2, 0, 3, 9},    {11, 16, 7, 9, 14},  {16, 11, 10, 13, 18},
};
} // namespace

int GetPrimitiveCount(int count, int topology)
{
    switch (topology)
    {
    case kTopologyTriangles: return count / 3;
    case kTopologyTriangleStrip: return count > 2 ? count - 2 : 0;
    // A quad counts as two triangles and an incomplete one is dropped: 10 indices give 10 / 4 * 2
    // = 4.
    case kTopologyQuads: return count / 4 * 2;
    case kTopologyLines: return count / 2;
    case kTopologyLineStrip: return count > 1 ? count - 1 : 0;
    case kTopologyPoints: return count;
    default: return 0;
    }
}

void GfxDevice::DisableFog()
{
    if (m_FogParams.mode != 0)
    {
        m_FogParams.mode = 0;
        m_FogParams.density = 0.0f;
    }
}

GfxTextureCombiners* GfxDevice::CreateTextureCombiners(int count, const uint32_t* colorCombiners,
                                                       const uint32_t* alphaCombiners)
{
    // Each stage needs a texture-coordinate attribute besides position, normal and colour.
    if (count < 0 || count > kMaxTextureCombinerStages || count + 3 >= g_DeviceCaps.maxVertexAttributes)
        return nullptr;
    // The caller owns the record and releases it through DeleteTextureCombiners. The words are
    // copied, so the source arrays need not outlive this call.
    auto* combiners = new GfxTextureCombiners();
    combiners->stageCount = count;
    for (int i = 0; i < count; ++i)
    {
        combiners->colorCombiners[i] = colorCombiners[i];
        combiners->alphaCombiners[i] = alphaCombiners[i];
    }
    return combiners;
}

void GfxDevice::SetMaterialProperties(const ShaderPropertyEntry* entries, size_t count, const uint32_t* words,
                                      size_t wordCount)
{
    // Clearing comes before the null check, so passing null for either pointer leaves no pending
    // properties from an earlier call.
    m_PendingProperties.clear();
    m_PendingPropertyWords.clear();
    if (entries == nullptr || words == nullptr)
        return;
    // An entry whose values lie outside the words is dropped, so a draw never reads past them.
    for (size_t i = 0; i < count; ++i)
    {
        const ShaderPropertyEntry& entry = entries[i];
        // A texture takes one word; other values take rows * columns per element, with an array
        // size of 0 counted as 1. A 4x4 matrix thus needs 16 words, and at offset 8 of 20 only 12
        // remain, so it is dropped.
        const size_t needed = entry.texDimension != 0 ? 1 : size_t(entry.rows) * entry.columns * size_t(std::max(entry.arraySize, 1));
        // The offset is compared with wordCount before the subtraction, which is unsigned and
        // would otherwise wrap to a huge remainder.
        if (entry.offset < 0 || size_t(entry.offset) > wordCount || wordCount - size_t(entry.offset) < needed)
        {
            VORTA_ERROR("Material property block value lies outside its data");
            continue;
        }
        m_PendingProperties.push_back(entry);
    }
    // All words are kept, even those of dropped entries, because the accepted offsets count from
    // the start of the block.
    m_PendingPropertyWords.assign(words, words + wordCount);
}

void GfxDevice::DeleteTextureCombiners(GfxTextureCombiners*& combiners)
{
    delete combiners;
    // The caller's own pointer is cleared through the reference, so a repeated call deletes null,
    // which does nothing.
    combiners = nullptr;
}

void GfxDevice::ImmediateShape(float x, float y, float z, float size, int shape)
{
    if (shape == 0)
    {
        ImmediateBegin(kImmediateQuads);
        ImmediateNormal(0, 0, 0);
        // The size is half an edge: x = 1 with size 2 spans -1 to 3.
        const float l = x - size, r = x + size, b = y - size, t = y + size, n = z - size, f = z + size;
        const float faces[6][4][3] = {
            {{l, b, n}, {l, t, n}, {r, t, n}, {r, b, n}}, // back
            {{l, b, f}, {r, b, f}, {r, t, f}, {l, t, f}}, // front
            {{l, b, n}, {l, b, f}, {l, t, f}, {l, t, n}}, // left
            {{r, b, n}, {r, t, n}, {r, t, f}, {r, b, f}}, // right
            {{l, b, n}, {r, b, n}, {r, b, f}, {l, b, f}}, // bottom
            {{l, t, n}, {l, t, f}, {r, t, f}, {r, t, n}}, // top
        };
        for (const auto& face : faces)
            for (const auto& corner : face)
                ImmediateVertex(corner[0], corner[1], corner[2]);
        ImmediateEnd();
        return;
    }
    if (shape == 1)
    {
        const float radius = size * 1.258408f;
        ImmediateBegin(kImmediateTriangles);
        ImmediateNormal(0, 0, 0);
        // Each pentagon becomes a fan of three triangles around its first corner: 14, 9, 3, 8, 15
        // gives (14, 9, 3), (14, 3, 8) and (14, 8, 15).
        for (const auto& face : kDodecahedronFaces)
            for (int triangle = 0; triangle < 3; ++triangle)
                for (int corner : {face[0], face[triangle + 1], face[triangle + 2]})
                    ImmediateVertex(x + kDodecahedron[corner][0] * radius, y + kDodecahedron[corner][1] * radius,
                                    z + kDodecahedron[corner][2] * radius);
        ImmediateEnd();
        return;
    }
    VORTA_ERROR("Unknown ImmediateShape");
}
