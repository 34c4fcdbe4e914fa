/*
 * Merges many small draws into one and runs CPU skinning as a bracketed set of jobs. A static
 * batch gathers only indices, since its vertices already lie in the buffer it is drawn from; a
 * dynamic batch writes transformed vertices and rebased indices into a chunk of the device's
 * dynamic buffer. Skinning maps each target stream, lets jobs write into it, and unmaps it once
 * they have finished. Each of the three keeps its progress in file-wide state that its Begin call
 * resets, so the add and End calls must follow a Begin, and two passes of one kind cannot overlap.
 */
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/KernelForm.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/Core/Math/VertexTransformKernels.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/SkinMeshInfo.h"
#include "Runtime/GraphicsDevice/VBO.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// 49152 indices, the fixed size of the index list that static batches share.
constexpr uint32_t kStaticBatchIndexLimit = 0xC000;

// Progress of the static batch. `cursor` counts the indices written, joining ones included, while
// `firstVertex` and `vertexEnd` (exclusive) span the vertices that all meshes so far refer to.
struct StaticBatchState
{
    bool active = false;
    VertexChannelMap channels;
    uint32_t cursor = 0;
    // Sum of the meshes' vertex counts, which can be smaller than the span: draws of 20 vertices
    // at 100 and 10 at 40 give a total of 30 and a span of 40 to 120.
    uint32_t vertexTotal = 0;
    int objects = 0;
    int topology = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexEnd = 0;
    std::vector<uint16_t> indices;
};

// Progress of the dynamic batch. The two write pointers stand at the next free vertex and index of
// the chunk and move in step with the totals, so both must be advanced together after each mesh.
struct DynamicBatchState
{
    bool active = false;
    VertexChannelMap channels;
    uint32_t channelMask = 0;
    uint32_t maxVertices = 0;
    // Counted after quads have become triangles, as is `indexTotal`.
    uint32_t maxIndices = 0;
    int topology = 0;
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    int objects = 0;
    // Bytes per vertex in the batch; a mesh's own stride may be larger when its stream holds
    // further channels.
    int stride = 0;
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    // Chosen once per batch from its channels.
    TransformVerticesKernel kernel = nullptr;
    // First of the channels copied unchanged, -1 for none.
    int extraChannel = -1;
    bool hasTangents = false;
};

// The channels a batch copies unchanged, in the order they lie in its vertices.
constexpr int kCopiedChannels[] = {kGfxChannelColor, kGfxChannelTexCoord0, kGfxChannelTexCoord1};
// A quad (a, b, c, d) as the triangles (a, b, c) and (a, c, d).
constexpr int kQuadCorners[6] = {0, 1, 2, 0, 2, 3};

// One queued deformation. Jobs receive a pointer to this element inside the list, so it must stay
// at its address until the group has completed.
struct SkinJob
{
    SkinMeshInfo skin;
    // Its stream 0 stays mapped until EndSkinning; null when the record brought its own
    // destination.
    VBO* vbo;
};

StaticBatchState s_Static;
DynamicBatchState s_Dynamic;
std::vector<SkinJob> s_SkinJobs;
// -1 while there is no job group, in which case records are deformed on the calling thread.
int s_SkinGroup = -1;
bool s_SkinActive = false;

uint32_t RunSkinJob(void* userData)
{
    DeformSkinnedVertices(static_cast<SkinJob*>(userData)->skin);
    return 1;
}

// Appends count indices, each moved by `rebase`; strips are joined to what is there already by
// two degenerate indices and padded to even length so that the next one keeps its winding.
uint32_t AppendIndices(uint16_t* destination, uint32_t cursor, const uint16_t* source, uint32_t count, bool isStrip,
                       int rebase, bool join)
{
    // Must come first: the strip code below reads source[0] and the index before the cursor.
    if (count == 0)
        return cursor;
    if (isStrip && join)
    {
        // The previous index may lie before `destination` (a batch's write pointer moves on).
        destination[cursor] = destination[static_cast<ptrdiff_t>(cursor) - 1];
        // With 0 1 2 3 present, appending the strip 0 1 2 with rebase 4 adds 3 4 as the join, then
        // 4 5 6, then 6 as padding. The list grows from 4 to 10 indices, three more than the
        // strip's own.
        destination[cursor + 1] = static_cast<uint16_t>(source[0] + rebase);
        cursor += 2;
    }
    for (uint32_t i = 0; i < count; ++i)
        destination[cursor + i] = static_cast<uint16_t>(source[i] + rebase);
    cursor += count;
    // An even length makes the next strip's first index land on an even position after the two
    // joining ones, which is what preserves its winding.
    if (isStrip && (count & 1))
    {
        destination[cursor] = destination[cursor - 1];
        ++cursor;
    }
    return cursor;
}

// destination[i] = source[i] + rebase, modulo 2^16. A small mesh has a handful of indices: four
// at a time, without the set-up of a loop made for long runs.
void CopyRebasedIndices(uint16_t* destination, const uint16_t* source, uint32_t count, int rebase)
{
    uint32_t i = 0;
#if VORTA_SSE_MATH_KERNELS
    // A negative rebase works too, because 16-bit addition wraps: -60 turns index 103 into 43.
    const __m128i add = _mm_set1_epi16(static_cast<short>(rebase));
    for (; i + 4 <= count; i += 4)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + i),
                         _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i)), add));
    // At most three left.
    switch (count - i)
    {
    case 3: destination[i + 2] = static_cast<uint16_t>(source[i + 2] + rebase); [[fallthrough]];
    case 2: destination[i + 1] = static_cast<uint16_t>(source[i + 1] + rebase); [[fallthrough]];
    case 1: destination[i] = static_cast<uint16_t>(source[i] + rebase); break;
    default: break;
    }
#else
    for (; i < count; ++i)
        destination[i] = static_cast<uint16_t>(source[i] + rebase);
#endif
}

// False, with a message, when a mesh draw would not fit in the batch's chunk.
bool DynamicBatchHasRoom(uint32_t vertexCount, uint32_t indexCount)
{
    // The division comes first so that an incomplete last quad counts for nothing, as in the copy
    // loop: 10 indices hold two quads and give 12.
    const uint32_t appended = s_Dynamic.topology == kTopologyQuads ? indexCount / 4 * 6 : indexCount;
    // Worst case for a strip: two joining indices and one of padding.
    const uint32_t extra = s_Dynamic.topology == kTopologyTriangleStrip ? 3 : 0;
    VORTA_FAIL_COND_V(s_Dynamic.vertexTotal + vertexCount > s_Dynamic.maxVertices ||
                          s_Dynamic.indexTotal + appended + extra > s_Dynamic.maxIndices,
                      false, "Dynamic batch is full");
    return true;
}
} // namespace

int GetDynamicBatchCopiedChannel(uint32_t channelMask)
{
    for (int channel : kCopiedChannels)
        if (channelMask & GfxChannelBit(channel))
            return channel;
    return -1;
}

// Indices keep their values here (rebase 0). The join depends on the cursor alone, so
// `destination` has to be the start of the whole list, not a moving write pointer.
uint32_t AppendStripIndices(uint16_t* destination, uint32_t cursor, const uint16_t* source, uint32_t count,
                            bool isStrip)
{
    return AppendIndices(destination, cursor, source, count, isStrip, 0, cursor > 0);
}

void GfxDevice::BeginStaticBatching(const VertexChannelMap& channels, int topology)
{
    // Allocated once at full size and then reused; later batches overwrite it from the start.
    if (s_Static.indices.empty())
        s_Static.indices.resize(kStaticBatchIndexLimit);
    s_Static.channels = channels;
    s_Static.cursor = 0;
    s_Static.vertexTotal = 0;
    s_Static.objects = 0;
    s_Static.topology = topology;
    // The largest value, so that the first mesh's minimum replaces it.
    s_Static.firstVertex = std::numeric_limits<uint32_t>::max();
    s_Static.vertexEnd = 0;
    s_Static.active = true;
}

void GfxDevice::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const uint16_t* const* indices,
                                uint32_t firstByte, uint32_t indexCount)
{
    VORTA_FAIL_COND(!s_Static.active, "StaticBatchMesh outside a static batch");
    // A strip may add three joining indices besides its own; other runs fill the list exactly.
    const uint32_t joining = s_Static.topology == kTopologyTriangleStrip ? 3 : 0;
    // The joining indices are reserved even if the strip turns out not to need them: at cursor
    // 49140 a strip of 10 is refused, since 49140 + 10 + 3 is 49153.
    VORTA_FAIL_COND(s_Static.cursor + indexCount + joining > kStaticBatchIndexLimit,
                    "Static batch is full (%u indices)", kStaticBatchIndexLimit);
    s_Static.vertexTotal += vertexCount;
    s_Static.firstVertex = std::min(s_Static.firstVertex, firstVertex);
    s_Static.vertexEnd = std::max(s_Static.vertexEnd, firstVertex + vertexCount);
    // The offset is in bytes and an index takes two.
    const uint16_t* source = *indices + firstByte / 2;
    s_Static.cursor = AppendStripIndices(s_Static.indices.data(), s_Static.cursor, source, indexCount,
                                         s_Static.topology == kTopologyTriangleStrip);
    ++s_Static.objects;
}

void GfxDevice::EndStaticBatching(VBO& vbo, const float worldMatrix[16], TransformType transformType)
{
    VORTA_FAIL_COND(!s_Static.active, "EndStaticBatching without BeginStaticBatching");
    // One matrix serves the whole batch, so the meshes added to it must share that transform. It
    // has to be set before the draw.
    SetWorldMatrixWithScaleKind(worldMatrix, transformType);
    vbo.DrawCustomIndexed(s_Static.channels, s_Static.indices.data(), s_Static.cursor, s_Static.topology,
                          s_Static.firstVertex, s_Static.vertexEnd, s_Static.vertexTotal);
    AddBatchingStats(GetPrimitiveCount(static_cast<int>(s_Static.cursor), s_Static.topology),
                     static_cast<int>(s_Static.vertexTotal), s_Static.objects);
    s_Static.active = false;
}

bool GfxDevice::BeginDynamicBatching(const VertexChannelMap& channels, uint32_t channelMask, uint32_t maxVertices,
                                     uint32_t maxIndices, int topology)
{
    // Cleared before anything can fail, so that after a false return the mesh, sprite and end
    // calls do nothing.
    s_Dynamic.active = false;
    DynamicVBO* dynamic = GetDynamicVBOPtr();
    if (dynamic == nullptr)
        return false;
    s_Dynamic.channels = channels;
    s_Dynamic.channelMask = channelMask;
    s_Dynamic.maxVertices = maxVertices;
    // Room is needed for the converted triangles: 8 quad indices become 12.
    s_Dynamic.maxIndices = topology == kTopologyQuads ? maxIndices / 4 * 6 : maxIndices;
    s_Dynamic.topology = topology;
    s_Dynamic.vertexTotal = 0;
    s_Dynamic.indexTotal = 0;
    s_Dynamic.objects = 0;
    s_Dynamic.stride = GetVertexStrideForChannels(channelMask);
    const bool normals = channelMask & GfxChannelBit(kGfxChannelNormal);
    const bool tangents = channelMask & GfxChannelBit(kGfxChannelTangent);
    s_Dynamic.hasTangents = tangents;
    int extraBytes = 0;
    for (int channel : kCopiedChannels)
        if (channelMask & GfxChannelBit(channel))
            extraBytes += GetVertexChannelSize(channel);
    s_Dynamic.extraChannel = GetDynamicBatchCopiedChannel(channelMask);
    // The table has rows of six: positions only, with normals, with tangents. Within a row the
    // entry is the number of copied 4-byte words. Normals with colour (4 bytes) and one UV set (8
    // bytes) give 6 * 1 + 12 / 4 = 9.
    s_Dynamic.kernel = TransformVerticesKernelTable[6 * (tangents ? 2 : normals ? 1 : 0) + extraBytes / 4];
    int mode = kDrawIndexedTriangles;
    switch (topology)
    {
    case kTopologyTriangleStrip: mode = kDrawIndexedTriangleStrip; break;
    case kTopologyQuads: mode = kDrawIndexedQuadsAsTriangles; break;
    case kTopologyLines: mode = kDrawIndexedLines; break;
    case kTopologyPoints: mode = kDrawIndexedPoints; break;
    default: break;
    }
    void* vertices = nullptr;
    void* indices = nullptr;
    s_Dynamic.active = dynamic->GetChunk(channelMask, maxVertices, s_Dynamic.maxIndices, mode, &vertices, &indices);
    s_Dynamic.vertexWrite = static_cast<uint8_t*>(vertices);
    s_Dynamic.indexWrite = static_cast<uint16_t*>(indices);
    return s_Dynamic.active;
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& worldMatrix, const VertexBufferData& vertices, uint32_t firstVertex,
                                 uint32_t vertexCount, const uint16_t* const* indices, uint32_t firstByte,
                                 uint32_t indexCount)
{
    // Tested before the layout so that a full batch is reported once; the overload called at the
    // end tests it again for callers that come to it directly.
    if (!s_Dynamic.active || !DynamicBatchHasRoom(vertexCount, indexCount))
        return;
    const VertexStreamInfo& stream = vertices.streams[0];
    VORTA_FAIL_COND((stream.channelMask & s_Dynamic.channelMask) != s_Dynamic.channelMask ||
                        vertices.channels[kGfxChannelVertex].offset != 0 || vertices.data == nullptr ||
                        firstVertex + vertexCount > vertices.vertexCount,
                    "Mesh vertices cannot be batched: stream 0 must hold the batch's channels");
    DynamicBatchSource source;
    source.stream = vertices.data + stream.offset;
    source.vertexCount = vertices.vertexCount;
    source.stride = stream.stride;
    // Without a copied channel the offset stays 0 and goes unread.
    if (s_Dynamic.extraChannel >= 0)
        source.copiedOffset = vertices.channels[s_Dynamic.extraChannel].offset;
    source.tangentOffset = vertices.channels[kGfxChannelTangent].offset;
    DynamicBatchMesh(worldMatrix, source, firstVertex, vertexCount, *indices + firstByte / 2, indexCount);
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& worldMatrix, const DynamicBatchSource& vertices, uint32_t firstVertex,
                                 uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount)
{
    // All checks precede the first write, so a refused mesh leaves the batch as it was and later
    // meshes can still be added.
    if (!s_Dynamic.active || !DynamicBatchHasRoom(vertexCount, indexCount))
        return;
    VORTA_FAIL_COND(firstVertex + vertexCount > vertices.vertexCount,
                    "Mesh vertices cannot be batched: the draw reads past the mesh's %u vertices", vertices.vertexCount);

    // Indices: quads become triangle pairs; everything moves by where the mesh's vertices land.
    const int topology = s_Dynamic.topology;
    // With 40 vertices in the batch and a draw starting at mesh vertex 100, the rebase is -60 and
    // mesh index 103 becomes 43.
    const int rebase = static_cast<int>(s_Dynamic.vertexTotal) - static_cast<int>(firstVertex);
    // Points at the next free index, so the strip case starts at cursor 0 and finds the previous
    // mesh's last index just before it.
    uint16_t* indexOut = s_Dynamic.indexWrite;
    uint32_t written;
    if (topology == kTopologyTriangleStrip)
        written = AppendIndices(indexOut, 0, indices, indexCount, true, rebase,
                                s_Dynamic.vertexTotal > 0 && s_Dynamic.indexTotal > 0);
    else if (topology == kTopologyQuads)
    {
        written = 0;
        // The quad 4 5 6 7 is written as 4 5 6 4 6 7. One to three leftover indices are dropped.
        for (uint32_t q = 0; q + 3 < indexCount; q += 4, written += 6)
            for (int corner = 0; corner < 6; ++corner)
                indexOut[written + corner] = static_cast<uint16_t>(indices[q + kQuadCorners[corner]] + rebase);
    }
    else
    {
        CopyRebasedIndices(indexOut, indices, indexCount, rebase);
        written = indexCount;
    }

    // Vertices: positions by the matrix, normals and tangents by its rotation, the rest copied.
    const size_t stride = vertices.stride;
    const uint8_t* base = vertices.stream + static_cast<size_t>(firstVertex) * stride;
    // Null when the batch copies no channel; likewise for the tangents below.
    const uint8_t* copied = s_Dynamic.extraChannel >= 0 ? base + vertices.copiedOffset : nullptr;
    const uint8_t* tangents = s_Dynamic.hasTangents ? base + vertices.tangentOffset : nullptr;
    s_Dynamic.kernel(base, base + vertexCount * stride, copied, worldMatrix, s_Dynamic.vertexWrite, stride, tangents);

    s_Dynamic.indexWrite += written;
    // Output advances by the batch's stride, whereas the input was stepped by the mesh's.
    s_Dynamic.vertexWrite += static_cast<size_t>(vertexCount) * s_Dynamic.stride;
    s_Dynamic.indexTotal += written;
    s_Dynamic.vertexTotal += vertexCount;
    ++s_Dynamic.objects;
}

void GfxDevice::DynamicBatchSprite(const Matrix4x4f* worldMatrix, const SpriteVertex* vertices, uint32_t vertexCount,
                                   const uint16_t* indices, uint32_t indexCount, const uint8_t color[4])
{
    if (!s_Dynamic.active)
        return;
    // Fixes the layout written below: position at byte 0, colour at 12, UV at 16.
    constexpr uint32_t kSpriteMask = GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelColor) |
                                     GfxChannelBit(kGfxChannelTexCoord0);
    VORTA_FAIL_COND(s_Dynamic.channelMask != kSpriteMask || s_Dynamic.stride != 24,
                    "Sprites are batched only with position, colour and UV channels");
    VORTA_FAIL_COND(vertices == nullptr || indices == nullptr || s_Dynamic.vertexTotal + vertexCount > s_Dynamic.maxVertices ||
                        s_Dynamic.indexTotal + indexCount > s_Dynamic.maxIndices,
                    "Dynamic batch is full");
    // Checked in full before anything is written: once rebased, an index past this sprite's
    // vertices would refer to those of another sprite or to unwritten memory.
    for (uint32_t i = 0; i < indexCount; ++i)
        VORTA_FAIL_COND(indices[i] >= vertexCount, "Sprite index %u is outside its %u vertices", indices[i], vertexCount);

    const Matrix4x4f identity;
    const Matrix4x4f& matrix = worldMatrix != nullptr ? *worldMatrix : identity;
    uint8_t* out = s_Dynamic.vertexWrite;
    for (uint32_t i = 0; i < vertexCount; ++i, out += 24)
    {
        const Vector3f position = matrix.MultiplyPoint3(vertices[i].pos);
        const float xyz[3] = {position.x, position.y, position.z};
        memcpy(out, xyz, 12);
        memcpy(out + 12, color, 4);
        memcpy(out + 16, &vertices[i].uv, 8);
    }
    // Sprite indices count from its own first vertex, so the rebase is just the vertices already
    // present: after two four-vertex sprites, index 2 becomes 10.
    const uint32_t written = AppendIndices(s_Dynamic.indexWrite, 0, indices, indexCount, false,
                                           static_cast<int>(s_Dynamic.vertexTotal), false);
    s_Dynamic.indexWrite += written;
    s_Dynamic.vertexWrite = out;
    s_Dynamic.indexTotal += written;
    s_Dynamic.vertexTotal += vertexCount;
    ++s_Dynamic.objects;
}

void GfxDevice::EndDynamicBatching(TransformType transformType)
{
    if (!s_Dynamic.active)
        return;
    DynamicVBO& dynamic = *GetDynamicVBOPtr();
    // Hands back the counts really written, which may be below the maximum the chunk was requested
    // with; this precedes the draw.
    dynamic.ReleaseChunk(s_Dynamic.vertexTotal, s_Dynamic.indexTotal);
    // The vertices are already in world space, so the mesh matrices must not be applied a second
    // time.
    const Matrix4x4f identity;
    SetWorldMatrixWithScaleKind(identity.m_Data, transformType);
    dynamic.DrawChunk(s_Dynamic.channels);
    // Quads were stored as triangles: 12 indices count as 4 primitives.
    const int topology = s_Dynamic.topology == kTopologyQuads ? kTopologyTriangles : s_Dynamic.topology;
    AddBatchingStats(GetPrimitiveCount(static_cast<int>(s_Dynamic.indexTotal), topology),
                     static_cast<int>(s_Dynamic.vertexTotal), s_Dynamic.objects);
    s_Dynamic.active = false;
}

void GfxDevice::BeginSkinning(int maxCount)
{
    JobScheduler* scheduler = GetJobSchedulerPtr();
    // Without workers (or a free group) each record is deformed when it is queued.
    s_SkinGroup = scheduler != nullptr && maxCount > 0 ? scheduler->CreateGroup(maxCount) : -1;
    s_SkinActive = true;
    s_SkinJobs.clear();
    // The jobs hold pointers into the list: it must not move while they run.
    s_SkinJobs.reserve(static_cast<size_t>(std::max(maxCount, 0)));
}

bool GfxDevice::SkinMesh(const SkinMeshInfo& skin, VBO* vbo)
{
    SkinMeshInfo record = skin;
    // Compared with the capacity because growing the list would move it and leave queued jobs with
    // dangling pointers.
    if (!s_SkinActive || s_SkinJobs.size() == s_SkinJobs.capacity())
    {
        record.ReleaseScratch();
        VORTA_ERROR("SkinMesh outside a skinning pass or beyond its count");
        return false;
    }
    if (vbo != nullptr)
    {
        VertexStreamData stream{};
        if (!vbo->MapVertexStream(stream, 0))
        {
            record.ReleaseScratch();
            return false;
        }
        // The job writes straight into the mapped stream, using the buffer's stride in place of
        // the record's.
        record.destination = stream.buffer;
        record.destinationStride = static_cast<int>(stream.stride);
    }
    s_SkinJobs.push_back({record, vbo});
    // If the group does not accept the job, it runs here at once, so the record is deformed either
    // way.
    if (s_SkinGroup < 0 || !GetJobScheduler().SubmitJob(s_SkinGroup, &RunSkinJob, &s_SkinJobs.back(), nullptr))
        RunSkinJob(&s_SkinJobs.back());
    return true;
}

void GfxDevice::EndSkinning()
{
    // Must come before the loop: running jobs still write to the mapped streams and use the
    // records' scratch.
    if (s_SkinGroup >= 0)
        GetJobScheduler().CompleteGroup(s_SkinGroup);
    s_SkinGroup = -1;
    s_SkinActive = false;
    for (SkinJob& job : s_SkinJobs)
    {
        if (job.vbo != nullptr)
            job.vbo->UnmapVertexStream(0);
        job.skin.ReleaseScratch();
    }
    s_SkinJobs.clear();
}
