/*
 * Adds weighted blend-shape deltas onto vertices that already hold the mesh's base data, and
 * checks beforehand that shape data fits a mesh. Each active channel's weight is turned into one
 * or two frame weights, and each frame then adds its deltas through a loop chosen by the vertex
 * channels it moves. Contributions add up in the target memory, so the base vertices must be
 * restored before another set of weights is applied. The apply path repeats its own bounds checks
 * and skips what does not fit, while validation stops at the first mismatch and describes it.
 */
#include "Runtime/Rendering/BlendShapeDeform.h"

#include "Runtime/Rendering/Mesh.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The fraction of a frame that weight w gives when the frame applies fully at fullWeight. A full
// weight at or below 0 (which would divide by zero or flip the sign) gives the frame whole.
float FrameFraction(float w, float fullWeight)
{
    // A weight of 25 against a full weight of 50 gives 0.5. The result can exceed 1, as 150
    // against 100 does; ApplyBlendShapeFrame caps it.
    return fullWeight > 0 ? w / fullWeight : 1.0F;
}

// Whether the channel's frames lie among the shapes and their full weights.
bool FramesInside(const BlendShapeData& data, const MeshBlendShapeChannel& channel)
{
    // The smaller size counts, because a frame number indexes both lists.
    const size_t frames = std::min(data.shapes.size(), data.fullWeights.size());
    // The signs are tested before the casts, since a negative int would turn into a huge unsigned
    // value. The 64-bit sum cannot wrap.
    return channel.frameIndex >= 0 && channel.frameCount >= 0 &&
           uint64_t(channel.frameIndex) + uint64_t(channel.frameCount) <= frames;
}

inline void AddScaled(float* to, const Vector3f& delta, float weight)
{
    // Adds rather than assigns, so several frames and channels can move the same vertex.
    to[0] += weight * delta.x;
    to[1] += weight * delta.y;
    to[2] += weight * delta.z;
}

// One loop per set of moved channels, so that the inner loop tests nothing but the index.
template <bool kNormals, bool kTangents>
void AddFrame(const BlendShapeVertex* begin, const BlendShapeVertex* end, float weight, const BlendShapeVertices& target)
{
    uint8_t* const base = target.vertices;
    const size_t stride = size_t(target.stride);
    for (const BlendShapeVertex* delta = begin; delta != end; ++delta)
    {
        // Tested for each delta, as this is the only guard before the write below.
        if (delta->index >= target.vertexCount)
            continue;
        uint8_t* vertex = base + delta->index * stride;
        AddScaled(reinterpret_cast<float*>(vertex), delta->vertex, weight);
        if constexpr (kNormals)
            AddScaled(reinterpret_cast<float*>(vertex + target.normalOffset), delta->normal, weight);
        if constexpr (kTangents)
            AddScaled(reinterpret_cast<float*>(vertex + target.tangentOffset), delta->tangent, weight);
    }
}
} // namespace

void ApplyBlendShapeFrame(const BlendShapeData& data, uint32_t frame, float weight, const BlendShapeVertices& target)
{
    // Written so that a NaN weight moves nothing too.
    if (!(weight > kMinBlendShapeWeight) || frame >= data.shapes.size())
        return;
    weight = std::min(weight, 1.0F);
    const MeshBlendShape& shape = data.shapes[frame];
    // Summed in 64 bits, so a large firstVertex cannot wrap round and pass the test.
    if (uint64_t(shape.firstVertex) + shape.vertexCount > data.vertices.size())
        return;
    const BlendShapeVertex* begin = data.vertices.data() + shape.firstVertex;
    const BlendShapeVertex* end = begin + shape.vertexCount;
    // Tangents are considered only once normals are in, which is why three instantiations cover
    // the cases.
    const bool normals = target.hasNormals && shape.hasNormals;
    if (normals && target.hasTangents && shape.hasTangents)
        AddFrame<true, true>(begin, end, weight, target);
    else if (normals)
        AddFrame<true, false>(begin, end, weight, target);
    else
        AddFrame<false, false>(begin, end, weight, target);
}

void ApplyActiveBlendShapes(const BlendShapeData& data, const float* weights, int activeCount,
                            const BlendShapeVertices& target)
{
    // The negative count is raised to 0 before the cast, which would otherwise make it enormous
    // and let the channel count alone decide.
    const size_t channelCount = std::min(size_t(std::max(activeCount, 0)), data.channels.size());
    for (size_t c = 0; c < channelCount; ++c)
    {
        const float w = weights[c];
        const MeshBlendShapeChannel& channel = data.channels[c];
        // An empty channel is skipped because full[0] is read below. FramesInside also covers the
        // full weights, so each read through full stays in the list.
        if (!(w > kMinBlendShapeWeight) || channel.frameCount == 0 || !FramesInside(data, channel))
            continue;
        const uint32_t first = uint32_t(channel.frameIndex);
        const int n = channel.frameCount;
        const float* full = data.fullWeights.data() + first;
        // Below the first full weight the shape fades in from the base mesh: with full weights 50
        // and 100, a weight of 25 applies the first frame at 0.5.
        if (n == 1 || w < full[0])
        {
            ApplyBlendShapeFrame(data, first, FrameFraction(w, full[0]), target);
            continue;
        }
        // Between the two frames whose full weights enclose w; past the last one, that one whole.
        int k = 0;
        // Stops at the first k whose next full weight reaches w. With full weights 50 and 100, a
        // weight of 75 stops at k = 0, and 120 runs on to k = 1, the last frame.
        while (k < n - 1 && !(full[k + 1] >= w))
            ++k;
        if (k == n - 1)
        {
            ApplyBlendShapeFrame(data, first + uint32_t(k), 1.0F, target);
            continue;
        }
        // Two equal full weights (w equals both) give the first of them whole.
        const float span = full[k + 1] - full[k];
        // For 75 between 50 and 100, t is 0.5 and both frames are added at half. At exactly 50, t
        // is 0 and the second call below adds nothing.
        const float t = span > 0 ? (w - full[k]) / span : 0.0F;
        ApplyBlendShapeFrame(data, first + uint32_t(k), 1.0F - t, target);
        ApplyBlendShapeFrame(data, first + uint32_t(k + 1), t, target);
    }
}

bool ValidateBlendShapeData(const BlendShapeData& data, uint32_t vertexCount, std::string& problem)
{
    char text[256];
    // Checked first: with equal sizes, the smaller size used by FramesInside is the shape count
    // that the next message reports.
    if (data.fullWeights.size() != data.shapes.size())
    {
        snprintf(text, sizeof(text), "it has %zu full weights for %zu blend shapes", data.fullWeights.size(),
                 data.shapes.size());
        problem = text;
        return false;
    }
    for (size_t c = 0; c < data.channels.size(); ++c)
    {
        const MeshBlendShapeChannel& channel = data.channels[c];
        if (!FramesInside(data, channel))
        {
            const long long last = (long long)channel.frameIndex + channel.frameCount - 1;
            // The name is cut to 64 characters so that a long one does not push the frame numbers
            // out of the buffer.
            snprintf(text, sizeof(text), "blend-shape channel %zu ('%.64s') names frames %d to %lld of %zu", c,
                     channel.name.c_str(), channel.frameIndex, last, data.shapes.size());
            problem = text;
            return false;
        }
    }
    for (size_t s = 0; s < data.shapes.size(); ++s)
    {
        const MeshBlendShape& shape = data.shapes[s];
        if (uint64_t(shape.firstVertex) + shape.vertexCount > data.vertices.size())
        {
            snprintf(text, sizeof(text), "blend shape %zu names shape vertices %u to %llu of %zu", s,
                     shape.firstVertex, static_cast<unsigned long long>(uint64_t(shape.firstVertex) + shape.vertexCount) - 1,
                     data.vertices.size());
            problem = text;
            return false;
        }
    }
    for (size_t v = 0; v < data.vertices.size(); ++v)
        if (data.vertices[v].index >= vertexCount)
        {
            snprintf(text, sizeof(text), "blend-shape vertex %zu moves vertex %u of %u", v, data.vertices[v].index,
                     vertexCount);
            problem = text;
            return false;
        }
    return true;
}
