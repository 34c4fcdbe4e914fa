/*
 * Converts a mesh to quantized, bit-packed streams and back. The level picks the bits per
 * component, and some data is dropped because it can be rebuilt: the z of normals and tangents
 * from a sign bit, and the last bone weight from the sum of the others. Decompression validates
 * the stream sizes, then decodes skin and indices into temporaries, and only then changes the
 * mesh, so a refused record leaves it as it was. The packing order within each stream is an
 * unwritten contract between Compress and Decompress, and a change to one needs the same change in
 * the other.
 */
#include "Runtime/Rendering/CompressedMesh.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Rendering/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct LevelBits
{
    int vertices, uv, normals, tangents;
};
// One row per level, 1 to 3; a higher level keeps fewer bits.
const LevelBits kLevelBits[3] = {{20, 16, 8, 8}, {16, 10, 8, 8}, {10, 8, 6, 6}};

// Limits on what a record may ask to allocate.
constexpr size_t kMaxCompressedVertexCount = size_t(1) << 22;
// Decompress sizes its buffers from item counts in the record, so Validate compares them with
// these first.
constexpr size_t kMaxCompressedIndexCount = size_t(1) << 24;
constexpr size_t kMaxCompressedBindPoseCount = 65536;

// (x, y) with a sign for z, rebuilt on the unit sphere; x and y are rescaled when they leave it.
Vector3f RebuildUnitVector(float x, float y, bool positiveZ)
{
    // Quantized x and y can land slightly outside the unit circle, which makes t negative. (0.6,
    // 0) gives t = 0.64 and z = 0.8, while (0.8, 0.8) gives t = -0.28 and is scaled back to about
    // (0.707, 0.707, 0).
    const float t = 1.0F - x * x - y * y;
    float z = 0;
    if (t >= 0)
        z = std::sqrt(t);
    else
    {
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
    }
    return Vector3f(x, y, positiveZ ? z : -z);
}
} // namespace

void CompressedMesh::Compress(const Mesh& mesh, int level)
{
    Clear();
    // Out-of-range levels are clamped, so 0 acts as 1 and 5 as 3.
    const LevelBits& bits = kLevelBits[std::clamp(level, 1, 3) - 1];
    const VertexData& data = mesh.GetVertexData();
    const size_t n = data.GetVertexCount();

    StrideIterator<Vector3f> positions = data.GetPositions();
    if (positions.IsValid())
        m_Vertices.Pack(&positions[0].x, 3, positions.stride, n, bits.vertices, false);

    const std::vector<uint8_t>& indices = mesh.GetIndexBuffer();
    // The index buffer is raw bytes holding 16-bit indices, hence half as many values as bytes.
    std::vector<uint16_t> indexValues(indices.size() / 2);
    if (!indexValues.empty())
        memcpy(indexValues.data(), indices.data(), indexValues.size() * 2);
    m_Triangles.Pack(indexValues.data(), indexValues.size());

    StrideIterator<Vector2f> uv0 = data.GetUV(0), uv1 = data.GetUV(1);
    if (uv0.IsValid() && uv1.IsValid())
    {
        // All of UV0 comes first, then all of UV1, so the second set starts at item 2 * n, where
        // Decompress looks for it. Both sets are quantized in one Pack call.
        std::vector<Vector2f> both(2 * n);
        for (size_t v = 0; v < n; ++v)
        {
            both[v] = uv0[v];
            both[n + v] = uv1[v];
        }
        m_UV.Pack(&both[0].x, 2, sizeof(Vector2f), 2 * n, bits.uv, true);
    }
    else if (uv0.IsValid())
        m_UV.Pack(&uv0[0].x, 2, uv0.stride, n, bits.uv, true);
    else if (uv1.IsValid())
        VORTA_ERROR("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs "
                    "will be dropped.");

    StrideIterator<Vector3f> normals = data.GetNormals();
    if (normals.IsValid())
    {
        // Only x and y are packed, two components per normal; the stride steps over z.
        m_Normals.Pack(&normals[0].x, 2, normals.stride, n, bits.normals, false);
        std::vector<uint32_t> signs(n);
        // The sign bit is all that is kept of z; RebuildUnitVector gets its size back from x and
        // y, which relies on normals of unit length.
        for (size_t v = 0; v < n; ++v)
            signs[v] = normals[v].z > 0 ? 1 : 0;
        m_NormalSigns.Pack(signs.data(), n);
    }
    StrideIterator<Vector4f> tangents = data.GetTangents();
    if (tangents.IsValid())
    {
        m_Tangents.Pack(&tangents[0].x, 2, tangents.stride, n, bits.tangents, false);
        // Two bits per vertex, z first and then w. Of w only the sign survives, and it comes back
        // as 1 or -1.
        std::vector<uint32_t> signs(2 * n);
        for (size_t v = 0; v < n; ++v)
        {
            signs[2 * v] = tangents[v].z > 0 ? 1 : 0;
            signs[2 * v + 1] = tangents[v].w > 0 ? 1 : 0;
        }
        m_TangentSigns.Pack(signs.data(), 2 * n);
    }
    StrideIterator<ColorRGBA32> colors = data.GetColors();
    if (colors.IsValid())
    {
        std::vector<uint32_t> words(n);
        for (size_t v = 0; v < n; ++v)
            memcpy(&words[v], &colors[v], 4);
        m_Colors.Pack(words.data(), n);
    }

    const std::vector<BoneInfluence>& skin = mesh.GetSkin();
    if (!skin.empty())
    {
        // Weights are stored in 31sts with no count per vertex. The reader knows a vertex is
        // finished when its weights reach 31 or when three have been read, so each vertex written
        // here must end in one of those two ways.
        std::vector<uint32_t> weights, boneIndices;
        for (const BoneInfluence& influence : skin)
        {
            // The highest slot with a nonzero weight; 0 when all four are zero.
            int last = 0;
            for (int j = 3; j >= 1; --j)
                if (influence.weight[j] != 0)
                {
                    last = j;
                    break;
                }
            uint32_t sum = 0;
            for (int j = 0;; ++j)
            {
                // Truncates, so the stored weights often sum to less than 31; the shortfall is
                // dealt with after the loop.
                const uint32_t w = static_cast<uint32_t>(std::max(0.0F, influence.weight[j]) * 31.0F);
                weights.push_back(w);
                boneIndices.push_back(static_cast<uint32_t>(influence.boneIndex[j]));
                sum += w;
                // Reaching 31 ends the vertex early and drops later influences: a first weight of
                // 1.0 stores just one weight and one bone. A fourth weight is not stored at all.
                if (j == last || j == 2 || sum >= 31)
                    break;
            }
            // With four influences only the fourth bone index is written, its weight being
            // implied. Four weights of 0.25 store 7, 7, 7, and the reader gives the fourth the
            // remaining 10.
            if (last == 3 && sum <= 30)
                boneIndices.push_back(static_cast<uint32_t>(influence.boneIndex[3]));
            else if (last <= 2 && sum <= 30)
                weights.back() += 31 - sum;
        }
        m_Weights.Pack(weights.data(), weights.size());
        m_BoneIndices.Pack(boneIndices.data(), boneIndices.size());
    }
}

// Compares sizes only. Whether the weights divide up properly among the vertices, and whether
// indices stay below the vertex count, shows only after unpacking and is left to Decompress.
bool CompressedMesh::Validate(std::string& problem) const
{
    struct Stream
    {
        const char* name;
        bool consistent;
    };
    const Stream streams[] = {
        {"m_Vertices", m_Vertices.IsConsistent()},       {"m_UV", m_UV.IsConsistent()},
        {"m_BindPoses", m_BindPoses.IsConsistent()},     {"m_Normals", m_Normals.IsConsistent()},
        {"m_Tangents", m_Tangents.IsConsistent()},       {"m_Weights", m_Weights.IsConsistent()},
        {"m_NormalSigns", m_NormalSigns.IsConsistent()}, {"m_TangentSigns", m_TangentSigns.IsConsistent()},
        {"m_BoneIndices", m_BoneIndices.IsConsistent()}, {"m_Triangles", m_Triangles.IsConsistent()},
        {"m_Colors", m_Colors.IsConsistent()},
    };
    for (const Stream& stream : streams)
        if (!stream.consistent)
        {
            problem = std::string("the packed vector ") + stream.name + " holds fewer bytes than its item count and bit size need";
            return false;
        }
    // The vertex count is not stored; it follows from the three position components per vertex,
    // and the other streams are measured against it.
    const size_t n = m_Vertices.GetItemCount() / 3;
    if (n > kMaxCompressedVertexCount)
    {
        problem = "the compressed mesh holds more vertices than a mesh can hold";
        return false;
    }
    // Returns false itself, so a failing check can set the message and leave in one statement.
    auto mismatch = [&](const char* what) {
        problem = std::string("the compressed ") + what + " do not match the vertex count";
        return false;
    };
    // A stream of bit size 0 holds its items in no bytes at all, so item counts are bounded by
    // what a mesh can hold rather than by the data.
    if (m_Triangles.GetItemCount() > kMaxCompressedIndexCount)
    {
        problem = "the compressed mesh holds more indices than a mesh can hold";
        return false;
    }
    // Only an upper bound, since the number of weights varies from one to three per vertex and
    // bones go up to four.
    if (m_Weights.GetItemCount() > 4 * n || m_BoneIndices.GetItemCount() > 4 * n)
        return mismatch("bone weights");
    if (m_BindPoses.GetItemCount() > 16 * kMaxCompressedBindPoseCount)
    {
        problem = "the compressed mesh holds more bind poses than a mesh can hold";
        return false;
    }
    // The sign stream is checked along with the values, because decoding unpacks it into a buffer
    // sized from n.
    if (!m_Normals.IsEmpty() && (m_Normals.GetItemCount() != 2 * n || m_NormalSigns.GetItemCount() != n))
        return mismatch("normals");
    if (!m_Tangents.IsEmpty() && (m_Tangents.GetItemCount() != 2 * n || m_TangentSigns.GetItemCount() != 2 * n))
        return mismatch("tangents");
    // Two items per vertex mean UV0 alone, four mean UV0 and UV1.
    if (!m_UV.IsEmpty() && m_UV.GetItemCount() != 2 * n && m_UV.GetItemCount() != 4 * n)
        return mismatch("texture coordinates");
    if (!m_Colors.IsEmpty() && m_Colors.GetItemCount() != n)
        return mismatch("colours");
    // A bind pose is a 4x4 matrix, 16 items, so a remainder would mean a partial matrix.
    if (m_BindPoses.GetItemCount() % 16 != 0)
        return mismatch("bind poses");
    return true;
}

bool CompressedMesh::Decompress(Mesh& mesh, std::string& problem) const
{
    if (!Validate(problem))
        return false;
    const size_t n = m_Vertices.GetItemCount() / 3;

    // The skin is decoded first, so a stream that disagrees with the vertex count refuses the
    // record before anything of the mesh changes.
    std::vector<BoneInfluence> skin;
    if (!m_Weights.IsEmpty())
    {
        std::vector<uint32_t> weights(m_Weights.GetItemCount()), bones(m_BoneIndices.GetItemCount());
        m_Weights.Unpack(weights.data());
        m_BoneIndices.Unpack(bones.data());
        skin.resize(n);
        // The weight and bone streams advance separately, because a vertex with four influences
        // uses three weights but four bone indices.
        size_t vertex = 0, bone = 0;
        int slot = 0;
        uint32_t sum = 0;
        for (uint32_t w : weights)
        {
            // Tested before each write: surplus weights would run past the last vertex, and a
            // short bone stream would be read past its end.
            if (vertex >= n || bone >= bones.size())
            {
                problem = "the compressed bone weights do not match the vertex count";
                return false;
            }
            BoneInfluence& influence = skin[vertex];
            influence.weight[slot] = static_cast<float>(w / 31.0);
            influence.boneIndex[slot] = static_cast<int32_t>(bones[bone++]);
            sum += w;
            // The vertex is complete, as with 15 then 16; the next weight starts the following
            // vertex at slot 0.
            if (sum >= 31)
            {
                ++vertex;
                slot = 0;
                sum = 0;
            }
            else if (slot == 2)
            {
                // Three weights short of 31 imply a fourth influence, which takes one more bone
                // index and needs its own bounds test. After 7, 7, 7 it gets 10/31.
                if (bone >= bones.size())
                {
                    problem = "the compressed bone weights do not match the vertex count";
                    return false;
                }
                influence.weight[3] = static_cast<float>((31 - sum) / 31.0);
                influence.boneIndex[3] = static_cast<int32_t>(bones[bone++]);
                ++vertex;
                slot = 0;
                sum = 0;
            }
            else
                ++slot;
        }
    }

    std::vector<uint16_t> indices(m_Triangles.GetItemCount());
    m_Triangles.Unpack(indices.data());
    // Indices are tested against n while the mesh is still unchanged. With no vertices, any index
    // at all is refused.
    for (uint16_t index : indices)
        if (index >= n)
        {
            problem = "the compressed indices reference vertices past the vertex count";
            return false;
        }

    // The channels to allocate follow from which streams hold items, so a channel without data is
    // not created and its decoding below is skipped.
    uint32_t mask = 0;
    if (!m_Vertices.IsEmpty())
        mask |= VertexChannelBit(kVertexChannelPosition);
    if (!m_Normals.IsEmpty())
        mask |= VertexChannelBit(kVertexChannelNormal);
    if (!m_UV.IsEmpty())
        mask |= VertexChannelBit(kVertexChannelUV0);
    // The n != 0 test is needed because an empty UV stream would otherwise match 4 * 0 and request
    // UV1.
    if (n != 0 && m_UV.GetItemCount() == 4 * n)
        mask |= VertexChannelBit(kVertexChannelUV1);
    if (!m_Tangents.IsEmpty())
        mask |= VertexChannelBit(kVertexChannelTangent);
    if (!m_Colors.IsEmpty())
        mask |= VertexChannelBit(kVertexChannelColor);

    // The mesh changes from here on. Checks that can refuse the record belong above this line.
    mesh.ReplaceIndexBufferBytes(indices);
    mesh.GetSkin() = std::move(skin);
    // Decoded channels are floats; the device's formats are chosen when the mesh uploads.
    mesh.ReallocateVertices(static_cast<uint32_t>(n), mask, mesh.SelectStreamLayout(),
                            GetVertexChannelFormatTable(0));
    const VertexData& data = mesh.GetVertexData();
    if (StrideIterator<Vector3f> positions = data.GetPositions(); positions.IsValid())
        m_Vertices.Unpack(&positions[0].x, 3, positions.stride, 0, static_cast<ptrdiff_t>(n));
    if (StrideIterator<Vector2f> uv = data.GetUV(0); uv.IsValid())
        m_UV.Unpack(&uv[0].x, 2, uv.stride, 0, static_cast<ptrdiff_t>(n));
    // Skips the 2 * n items of UV0 that Compress placed in front.
    if (StrideIterator<Vector2f> uv = data.GetUV(1); uv.IsValid())
        m_UV.Unpack(&uv[0].x, 2, uv.stride, 2 * n, static_cast<ptrdiff_t>(n));

    // Without stored poses, the mesh keeps the bind poses it already has.
    if (!m_BindPoses.IsEmpty())
    {
        std::vector<Matrix4x4f>& poses = mesh.GetBindPose();
        poses.resize(m_BindPoses.GetItemCount() / 16);
        m_BindPoses.Unpack(poses.data()->GetPtr(), 16, sizeof(Matrix4x4f), 0);
    }

    if (StrideIterator<Vector3f> normals = data.GetNormals(); normals.IsValid())
    {
        // Unpacked into a scratch array because x and y need their sign bit, and perhaps
        // rescaling, before they make a full normal.
        std::vector<float> xy(2 * n);
        std::vector<uint32_t> signs(n);
        m_Normals.Unpack(xy.data(), 2, 2 * sizeof(float), 0);
        m_NormalSigns.Unpack(signs.data());
        for (size_t v = 0; v < n; ++v)
            normals[v] = RebuildUnitVector(xy[2 * v], xy[2 * v + 1], signs[v] != 0);
    }
    if (StrideIterator<Vector4f> tangents = data.GetTangents(); tangents.IsValid())
    {
        std::vector<float> xy(2 * n);
        std::vector<uint32_t> signs(2 * n);
        m_Tangents.Unpack(xy.data(), 2, 2 * sizeof(float), 0);
        m_TangentSigns.Unpack(signs.data());
        for (size_t v = 0; v < n; ++v)
        {
            // Signs are read in the order Compress wrote them: z at 2 * v, w at 2 * v + 1.
            const Vector3f t = RebuildUnitVector(xy[2 * v], xy[2 * v + 1], signs[2 * v] != 0);
            tangents[v] = Vector4f(t.x, t.y, t.z, signs[2 * v + 1] != 0 ? 1.0F : -1.0F);
        }
    }
    if (StrideIterator<ColorRGBA32> colors = data.GetColors(); colors.IsValid())
    {
        std::vector<uint32_t> words(n);
        m_Colors.Unpack(words.data());
        // Mirrors the copy in Compress: the four colour bytes go back as one word, with no
        // conversion per component.
        for (size_t v = 0; v < n; ++v)
            memcpy(static_cast<void*>(&colors[v]), &words[v], 4);
    }
    return true;
}
