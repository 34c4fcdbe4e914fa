// Turns a detail patch into one mesh per render mode: every instance of every prototype of the
// mode, placed inside its sample by a generator re-seeded per sample, sized and coloured by
// position noise, merged into one vertex and index list.
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeBillboardMesh.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Ordered dither, row x & 7, column z & 7: the 8 x 8 Bayer matrix plus one, transposed. Spreads
// the fractional part of (count x density) evenly over every 8 x 8 block of samples.
constexpr float kDetailDither[8][8] = {
    {1, 49, 13, 61, 4, 52, 16, 64},  {33, 17, 45, 29, 36, 20, 48, 32}, {9, 57, 5, 53, 12, 60, 8, 56},
    {41, 25, 37, 21, 44, 28, 40, 24}, {3, 51, 15, 63, 2, 50, 14, 62},  {35, 19, 47, 31, 34, 18, 46, 30},
    {11, 59, 7, 55, 10, 58, 6, 54},   {43, 27, 39, 23, 42, 26, 38, 22}};

// A mask must match the arrays GenerateMesh writes: five for each mode, plus the tangents under
// the billboard mask below.
constexpr uint32_t kDetailChannels = 0x1F;
constexpr uint32_t kDetailBillboardChannels = 0x3F;
constexpr int kHideAndDontSaveFlags = 13;

// Instances placed for a stored count; a negative result (a density below 0) places none.
int DitheredCount(int count, float density, int x, int z)
{
    // The dither entry runs from 1 to 64, so the added term lies between 1/128 and 127/128 and
    // cannot lift a whole product to the next number. Count 3 at density 0.5 gives 1.5: an entry
    // of 33 makes it 2.008 and places 2, an entry of 32 makes it 1.992 and places 1.
    const float n = static_cast<float>(count) * density + (kDetailDither[x & 7][z & 7] - 0.5F) * 0.015625F;
    return std::max(0, static_cast<int>(n));
}

ColorRGBA32 ToColor32(const ColorRGBAf& color)
{
    auto channel = [](float value) {
        // The clamp is needed because Blend extrapolates for t outside 0 to 1, and a float beyond
        // the byte range has no defined conversion. Adding 0.5 rounds to nearest.
        return static_cast<uint8_t>(std::clamp(value, 0.0F, 1.0F) * 255.0F + 0.5F);
    };
    return ColorRGBA32(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

ColorRGBAf Blend(const ColorRGBAf& dry, const ColorRGBAf& healthy, float t)
{
    const float s = 1.0F - t;
    return ColorRGBAf(dry.r * s + healthy.r * t, dry.g * s + healthy.g * t, dry.b * s + healthy.b * t,
                      dry.a * s + healthy.a * t);
}

// A temporary array: on the stack while it needs under 2000 bytes, else on the heap. Holds only
// plain vertex records.
template <class T>
class DetailScratch
{
public:
    explicit DetailScratch(size_t count)
    {
        // The test is strict: 999 uint16_t values take 1998 bytes and stay inline, 1000 take 2000
        // and go to the heap. Inline bytes are not initialised, so an element must be written
        // before it is read.
        if (count * sizeof(T) < sizeof(m_Inline))
            m_Data = reinterpret_cast<T*>(m_Inline);
        else
        {
            m_Heap.reset(new T[count]);
            m_Data = m_Heap.get();
        }
    }
    T* Get() { return m_Data; }
    T& operator[](size_t i) { return m_Data[i]; }

private:
    alignas(16) unsigned char m_Inline[2000];
    std::unique_ptr<T[]> m_Heap;
    // May point into this object's own m_Inline, so an instance has to be used where it was
    // constructed.
    T* m_Data = nullptr;
};
}

void MultiplyColors(const ColorRGBA32* source, ColorRGBA32* destination, ColorRGBA32 tint, int offset, int count)
{
    // Adding 1 makes a full channel an exact identity under the shift: 255 becomes 256, and s *
    // 256 >> 8 is s. A tint of 127 halves 200 to 200 * 128 >> 8 = 100.
    const uint32_t r = tint.r + 1u, g = tint.g + 1u, b = tint.b + 1u, a = tint.a + 1u;
    for (int i = 0; i < count; ++i)
    {
        const ColorRGBA32& s = source[i];
        destination[offset + i] = ColorRGBA32(static_cast<uint8_t>((s.r * r) >> 8), static_cast<uint8_t>((s.g * g) >> 8),
                                              static_cast<uint8_t>((s.b * b) >> 8), static_cast<uint8_t>((s.a * a) >> 8));
    }
}

// Counting and generating both pick layers through this filter, so they agree on the prototypes. A
// non-null result has at least one vertex, which lets both divide by the vertex count.
const DetailPrototype* DetailDatabase::LayerPrototype(int layerIndex, int renderMode) const
{
    // A layer may name a prototype removed since the counts were painted: it places nothing.
    if (!IsLayerUsable(layerIndex))
        return nullptr;
    const DetailPrototype& prototype = m_DetailPrototypes[static_cast<size_t>(layerIndex)];
    if (prototype.renderMode != renderMode || prototype.vertices.empty())
        return nullptr;
    return &prototype;
}

// First of two passes, it sizes what GenerateMesh fills. numberOfObjects holds a block of samples
// x samples counts for each entry of layerIndices, with x varying fastest; a layer whose block is
// incomplete is skipped.
void DetailDatabase::ComputeVertexAndTriangleCount(const DetailPatch& patch, int renderMode, float density,
                                                   int& vertexCount, int& indexCount) const
{
    vertexCount = indexCount = 0;
    const int samples = m_PatchSamples;
    const size_t block = static_cast<size_t>(samples) * samples;
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        const DetailPrototype* prototype = LayerPrototype(patch.layerIndices[k], renderMode);
        if (prototype == nullptr || patch.numberOfObjects.size() < (k + 1) * block)
            continue;
        const uint8_t* counts = &patch.numberOfObjects[k * block];
        int total = 0;
        for (int z = 0; z < samples; ++z)
            for (int x = 0; x < samples; ++x)
                if (const int c = counts[z * samples + x]; c != 0)
                    total += DitheredCount(c, density, x, z);
        const int pv = static_cast<int>(prototype->vertices.size());
        // Earlier layers use up the shared vertex budget first, and an instance counts whole or
        // not at all: with room for 10 vertices and 4 per instance, at most 2 more fit.
        const int n = std::min(total, (kMaximumDetailMeshVertices - vertexCount) / pv);
        vertexCount += n * pv;
        indexCount += n * static_cast<int>(prototype->triangles.size());
    }
}

// Counting first lets a patch with nothing to show return null before a mesh is created. Null also
// covers a patch coordinate out of range, a patch table of the wrong size and a failed creation,
// so callers have to expect it.
Mesh* DetailDatabase::BuildMesh(int patchX, int patchZ, float sizeX, float sizeY, float sizeZ, int renderMode,
                                float density)
{
    if (patchX < 0 || patchZ < 0 || patchX >= m_PatchCount || patchZ >= m_PatchCount ||
        m_Patches.size() != static_cast<size_t>(m_PatchCount) * m_PatchCount)
        return nullptr;
    int vertexCount = 0, indexCount = 0;
    ComputeVertexAndTriangleCount(m_Patches[static_cast<size_t>(patchZ) * m_PatchCount + patchX], renderMode, density,
                                  vertexCount, indexCount);
    if (vertexCount == 0 || indexCount == 0)
        return nullptr;
    Mesh* mesh = CreateMeshFromCode(kAwakeCreatedAtRuntime, kMemTerrain);
    if (mesh == nullptr)
        return nullptr;
    mesh->SetHideFlags(kHideAndDontSaveFlags);
    GenerateMesh(*mesh, patchX, patchZ, sizeX, sizeY, sizeZ, renderMode, density, vertexCount, indexCount);
    return mesh;
}

// sizeY is unused because the heightmap returns heights already multiplied by its vertical scale.
// The capacities must come from ComputeVertexAndTriangleCount for the same patch, mode and
// density. If the guard below returns, mesh is left as it came, not cleared.
void DetailDatabase::GenerateMesh(Mesh& mesh, int patchX, int patchZ, float sizeX, float /*sizeY*/, float sizeZ,
                                  int renderMode, float density, int vertexCapacity, int indexCapacity)
{
    if (patchX < 0 || patchZ < 0 || patchX >= m_PatchCount || patchZ >= m_PatchCount ||
        m_Patches.size() != static_cast<size_t>(m_PatchCount) * m_PatchCount || m_TerrainData == nullptr)
        return;
    const bool billboard = renderMode == kBillboardGrass;
    const size_t vertexSlots = static_cast<size_t>(std::max(vertexCapacity, 0));
    const size_t indexSlots = static_cast<size_t>(std::max(indexCapacity, 0));
    DetailScratch<Vector3f> positions(vertexSlots), normals(vertexSlots);
    DetailScratch<ColorRGBA32> colors(vertexSlots);
    DetailScratch<Vector2f> uv0(vertexSlots), uv1(vertexSlots);
    DetailScratch<Vector4f> tangents(billboard ? vertexSlots : 0);
    DetailScratch<uint16_t> indices(indexSlots);

    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    const DetailPatch& patch = m_Patches[static_cast<size_t>(patchZ) * m_PatchCount + patchX];
    const int P = m_PatchCount, S = m_PatchSamples;
    const uint32_t block = static_cast<uint32_t>(S) * static_cast<uint32_t>(S);
    // Unsigned wrap-around keeps the seed defined and repeatable for large inputs. With P 4, S 8,
    // patch (1, 2), layer entry 1 and sample (3, 2) the seed is 6 * 1013 + 64 + 19 = 6161.
    const uint32_t patchSeed = (static_cast<uint32_t>(P) * static_cast<uint32_t>(patchX) + static_cast<uint32_t>(patchZ)) * 1013u;
    const float sampleSpan = 1.0F / static_cast<float>(P * S);
    int v = 0, i = 0;
    float maxHeight = 0.0F, maxHalfWidth = 0.0F;

    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        const DetailPrototype* prototype = LayerPrototype(patch.layerIndices[k], renderMode);
        if (prototype == nullptr || patch.numberOfObjects.size() < (k + 1) * block)
            continue;
        const int pv = static_cast<int>(prototype->vertices.size());
        const int pi = static_cast<int>(prototype->triangles.size());
        // The built-in quad has no normals: its instances take the terrain's in every mode.
        const bool ownNormals = renderMode == kVertexLitMesh && prototype->normals.size() == prototype->vertices.size();
        // Optional arrays are used only when their length matches the vertex list, so the loops
        // below can index them by j; otherwise UVs become (0, 0) and colours the plain tint.
        const bool ownUVs = prototype->uvs.size() == prototype->vertices.size();
        const bool ownColors = prototype->colors.size() == prototype->vertices.size();
        const uint8_t* counts = &patch.numberOfObjects[k * block];
        for (int z = 0; z < S; ++z)
        {
            for (int x = 0; x < S; ++x)
            {
                const int c = counts[z * S + x];
                if (c == 0)
                    continue;
                // Instances of a sample take no random state from those placed before it. Within a
                // mode each takes the same number of draws, so a higher density appends instances
                // and leaves the earlier ones in place.
                m_Random.SetSeed(patchSeed + static_cast<uint32_t>(k) * block + static_cast<uint32_t>(z * S + x));
                const int n = DitheredCount(std::min(c, (kMaximumDetailMeshVertices - v) / pv), density, x, z);
                const float cornerX = static_cast<float>(patchX) / static_cast<float>(P) +
                                      static_cast<float>(x) / static_cast<float>(P * S);
                const float cornerZ = static_cast<float>(patchZ) / static_cast<float>(P) +
                                      static_cast<float>(z) / static_cast<float>(P * S);
                for (int instance = 0; instance < n; ++instance)
                {
                    // The capacities come from the counting pass; never write past them.
                    if (v + pv > vertexCapacity || i + pi > indexCapacity)
                        break;
                    // The draw order, x, z, then the angle for non-billboards, is part of the
                    // result: an added or swapped draw moves existing plants. With P 4 and S 8 a
                    // sample spans 1/32, and sample 3 of patch 1 starts at 0.25 + 3/32 = 0.34375.
                    const float nx = cornerX + m_Random.GetFloat() * sampleSpan;
                    const float nz = cornerZ + m_Random.GetFloat() * sampleSpan;
                    const Vector3f base(nx * sizeX, heightmap.GetInterpolatedHeight(nx, nz), nz * sizeZ);
                    const float noise = PerlinNoise2D(base.x * prototype->noiseSpread, base.z * prototype->noiseSpread);
                    // Noise of -0.69 maps to 0 and 0.793 to 1. Values outside extrapolate: the
                    // sizes follow, while ToColor32 clamps the tint.
                    const float t = (noise + 0.69F) / 1.483F;
                    const ColorRGBA32 tint = ToColor32(Blend(prototype->dryColor, prototype->healthyColor, t));
                    if (ownColors)
                        MultiplyColors(prototype->colors.data(), colors.Get(), tint, v, pv);
                    else
                        for (int j = 0; j < pv; ++j)
                            colors[v + j] = tint;
                    for (int j = 0; j < pv; ++j)
                    {
                        uv0[v + j] = ownUVs ? prototype->uvs[j] : Vector2f(0.0F, 0.0F);
                        uv1[v + j] = Vector2f(nx, nz);
                    }
                    if (billboard)
                    {
                        const float h = prototype->minHeight + (prototype->maxHeight - prototype->minHeight) * t;
                        // Half the width, since corners lie w to either side of the base: a range
                        // of 1 to 2 with t 0.5 gives 0.75, a quad 1.5 wide.
                        const float w = 0.5F * prototype->minWidth + 0.5F * (prototype->maxWidth - prototype->minWidth) * t;
                        maxHeight = std::max(maxHeight, h);
                        maxHalfWidth = std::max(maxHalfWidth, w);
                        // Corners for the four quad vertices; any further vertex of a larger
                        // prototype stays on the base point.
                        const Vector2f corners[4] = {Vector2f(-w, 0.0F), Vector2f(-w, h), Vector2f(w, h), Vector2f(w, 0.0F)};
                        const Vector3f normal = heightmap.GetInterpolatedNormal(nx, nz);
                        for (int j = 0; j < pv; ++j)
                        {
                            // Corners run bottom left, top left, top right, bottom right; the
                            // prototype's UVs and triangles must number its vertices the same way.
                            const Vector2f corner = j < 4 ? corners[j] : Vector2f(0.0F, 0.0F);
                            positions[v + j] = base;
                            normals[v + j] = normal;
                            tangents[v + j] = Vector4f(corner.x, corner.y, 0.0F, 0.0F);
                        }
                    }
                    else
                    {
                        const float angle = m_Random.GetFloat() * 6.2831855F;
                        const Quaternionf rotation(0.0F, std::sin(angle * 0.5F), 0.0F, std::cos(angle * 0.5F));
                        const float width = prototype->minWidth * (1.0F - t) + prototype->maxWidth * t;
                        const float height = prototype->minHeight * (1.0F - t) + prototype->maxHeight * t;
                        Matrix4x4f placement;
                        placement.SetTRS(base, rotation, Vector3f(width, height, width));
                        const Vector3f terrainNormal =
                            ownNormals ? Vector3f(0.0F, 0.0F, 0.0F) : heightmap.GetInterpolatedNormal(nx, nz);
                        for (int j = 0; j < pv; ++j)
                        {
                            positions[v + j] = placement.MultiplyPoint3(prototype->vertices[j]);
                            normals[v + j] = ownNormals ? RotateVectorByQuat(rotation, prototype->normals[j]) : terrainNormal;
                        }
                    }
                    // Must run before v advances: v is the first vertex of this instance. A
                    // uint16_t reaches vertex 65535 at most, so the vertex budget has to stay
                    // within that.
                    for (int j = 0; j < pi; ++j)
                        indices[i + j] = static_cast<uint16_t>(prototype->triangles[j] + v);
                    v += pv;
                    i += pi;
                }
            }
        }
    }

    const uint32_t channels = billboard ? kDetailBillboardChannels : kDetailChannels;
    mesh.Clear(true);
    mesh.ReallocateVertices(static_cast<uint32_t>(v), channels, mesh.SelectStreamLayout(), mesh.GetChannelFormatTable());
    VertexData& data = mesh.GetVertexData();
    // Without storage of the requested size nothing can be copied; the mesh then stays cleared.
    if (v != 0 && (data.GetBuffer() == nullptr || data.GetVertexCount() != static_cast<uint32_t>(v)))
        return;
    if (v != 0)
    {
        const StrideIterator<Vector3f> outPositions = data.GetPositions(), outNormals = data.GetNormals();
        const StrideIterator<ColorRGBA32> outColors = data.GetColors();
        const StrideIterator<Vector2f> outUV0 = data.GetUV(0), outUV1 = data.GetUV(1);
        for (int j = 0; j < v; ++j)
        {
            outPositions[j] = positions[j];
            outColors[j] = colors[j];
            outNormals[j] = normals[j];
            outUV0[j] = uv0[j];
            outUV1[j] = uv1[j];
        }
        if (billboard)
        {
            const StrideIterator<Vector4f> outTangents = data.GetTangents();
            for (int j = 0; j < v; ++j)
                outTangents[j] = tangents[j];
        }
    }
    if (mesh.GetSubMeshCount() == 0)
        mesh.SetSubMeshCount(1);
    mesh.SetIndices(indices.Get(), static_cast<size_t>(i), 0, kPrimitiveTriangles,
                    Mesh::kIndices16Bit | Mesh::kIndicesWholeMesh);
    mesh.MarkDataDirty(channels, true);
    // Taken after the copy, since bounds come from the vertex positions; for billboards those are
    // bare base points.
    mesh.RecalculateBounds();
    if (billboard)
    {
        // The shader spreads the corners around the shared base point: the box must hold them.
        const AABB& bounds = mesh.GetBounds();
        // Extent is half the box size, so adding half of maxHeight to centre and extent keeps the
        // bottom and raises the top: y 4 to 6 with maxHeight 2 becomes 4 to 8. Sideways the larger
        // size is used, which also holds a quad tilted over.
        const float reach = std::max(maxHalfWidth, maxHeight);
        mesh.SetBounds(AABB(bounds.GetCenter() + Vector3f(0.0F, maxHeight * 0.5F, 0.0F),
                            bounds.GetExtent() + Vector3f(reach, maxHeight * 0.5F, reach)));
    }
}
