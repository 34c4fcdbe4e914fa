/*
 * Joins the vertices and triangles of many mesh instances into one target, or into several when
 * one cannot hold them. CombineMeshes checks the input, then the vertex pass lays the valid
 * instances end to end and the index pass rebases their triangles onto that layout. The passes
 * hand no offsets to each other: both walk the list in the same order, skip the same instances
 * through IsValidCombineInstance and advance by each mesh's full vertex count. Change that filter
 * or step in one pass and the other must follow, or triangles point at the wrong vertices. The
 * vertex pass goes first because it clears the target.
 */
#include "Runtime/Rendering/MeshCombiner.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Rendering/Mesh.h"

#include <algorithm>

namespace
{
constexpr float kScaleTolerance = 1e-5F;

// Exact comparison: a tiling that differs at all from (1, 1, 0, 0) makes the combined mesh carry a
// second UV set.
bool HasIdentityTiling(const Vector4f& tiling)
{
    return tiling.x == 1 && tiling.y == 1 && tiling.z == 0 && tiling.w == 0;
}

uint32_t TotalVertices(const MeshCombineInstances& instances)
{
    uint32_t total = 0;
    for (const MeshCombineInstance& instance : instances)
        if (IsValidCombineInstance(instance))
            total += instance.mesh->GetVertexCount();
    return total;
}
} // namespace

// The null test comes first because the others dereference the mesh, and the sign test comes
// before the cast, which would turn -1 into a huge index.
bool IsValidCombineInstance(const MeshCombineInstance& instance)
{
    return instance.mesh != nullptr && instance.mesh->GetVertexCount() != 0 &&
           instance.mesh->GetVertexData().GetBuffer() != nullptr && instance.subMeshIndex >= 0 &&
           size_t(instance.subMeshIndex) < instance.mesh->GetSubMeshCount();
}

bool CombineMeshes(const MeshCombineInstances& instances, Mesh& target, bool mergeSubMeshes, bool useMatrices)
{
    if (!target.IsReadable())
    {
        VORTA_ERROR("Cannot combine into mesh that does not allow access: %s", target.GetName());
        return false;
    }
    // All refusals happen in this loop or at the vertex limit below, before the target is first
    // written, so a false return leaves it as it was.
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const MeshCombineInstance& instance = instances[i];
        if (instance.mesh == nullptr)
        {
            VORTA_WARNING("Combine mesh instance %zu is null.", i);
            continue;
        }
        // Only a warning: the instance is later left out as invalid, and without merging its
        // sub-mesh slot stays empty.
        if (instance.subMeshIndex < 0 || size_t(instance.subMeshIndex) >= instance.mesh->GetSubMeshCount())
            VORTA_WARNING("Submesh index %d is invalid for mesh %s.", instance.subMeshIndex, instance.mesh->GetName());
        if (!instance.mesh->IsReadable())
        {
            VORTA_ERROR("Cannot combine mesh that does not allow access: %s", instance.mesh->GetName());
            return false;
        }
        // The target is cleared before the sources are read, so its own vertices would be gone by
        // the time they were copied.
        if (instance.mesh == &target)
        {
            VORTA_ERROR("Cannot combine into a mesh that is also in the CombineInstances input: %s", target.GetName());
            return false;
        }
    }
    const uint32_t total = TotalVertices(instances);
    if (total > kMaxMeshVertexCount)
    {
        // Indices past 65535 would wrap onto other vertices.
        VORTA_ERROR("Cannot combine %u vertices into the mesh %s: a mesh holds at most 65535 vertices", total,
                    target.GetName());
        return false;
    }
    // A copy, so that SetName does not read from the very string it is replacing.
    const std::string name = target.GetName();
    CombineMeshVertices(instances, name.c_str(), target, useMatrices);
    CombineMeshIndices(instances, target, mergeSubMeshes, false);
    target.RecalculateBounds();
    return true;
}

void CombineMeshVertices(const MeshCombineInstances& instances, const char* name, Mesh& target, bool useMatrices)
{
    uint32_t vertexCount = 0, bindPoseCount = 0;
    uint32_t mask = VertexChannelBit(kVertexChannelPosition);
    bool skinned = false;
    for (const MeshCombineInstance& instance : instances)
    {
        if (!IsValidCombineInstance(instance))
            continue;
        const Mesh& mesh = *instance.mesh;
        vertexCount += mesh.GetVertexCount();
        // The result has a channel if any valid instance has it; instances lacking it get default
        // values below. UV1 is decided separately, since a lightmap tiling calls for it even when
        // the mesh has no second UV set.
        mask |= mesh.GetChannelMask() & ~VertexChannelBit(kVertexChannelUV1);
        if (mesh.GetVertexData().HasChannel(kVertexChannelUV1) || !HasIdentityTiling(instance.lightmapTilingOffset))
            mask |= VertexChannelBit(kVertexChannelUV1);
        // One skinned instance makes the whole result skinned. Vertices of meshes without a skin
        // keep the default influence assigned below.
        if (!mesh.GetBindPose().empty() && !mesh.GetSkin().empty())
            skinned = true;
        bindPoseCount += static_cast<uint32_t>(mesh.GetBindPose().size());
    }

    target.Clear(true);
    if (skinned)
        target.GetSkin().assign(vertexCount, BoneInfluence());
    target.ReallocateVertices(vertexCount, mask, target.SelectStreamLayout(), GetVertexChannelFormatTable(0));
    target.SetName(name);
    if (skinned)
    {
        target.GetBindPose().clear();
        target.GetBoneNameHashes().clear();
    }

    const VertexData& out = target.GetVertexData();
    uint32_t base = 0, bindPoseBase = 0;
    bool rootSet = false;
    std::vector<Vector3f> v3;
    std::vector<Vector4f> v4;
    std::vector<Vector2f> uv;
    for (const MeshCombineInstance& instance : instances)
    {
        if (!IsValidCombineInstance(instance))
            continue;
        const Mesh& mesh = *instance.mesh;
        const VertexData& in = mesh.GetVertexData();
        const uint32_t n = mesh.GetVertexCount();
        const Matrix4x4f& m = instance.transform;

        float uniformScale = 1;
        const ScaleKind kind = ComputeScaleKind(m, uniformScale, kScaleTolerance);
        Matrix4x4f normalMatrix = m;
        // Non-uniform scale needs the inverse transpose to keep normals perpendicular, and then a
        // new length. With scale (2, 1, 1) the normal (0.707, 0.707, 0) becomes (0.354, 0.707, 0),
        // normalised to (0.447, 0.894, 0). Otherwise dividing the 3x3 part by the uniform scale is
        // enough: under scale 2, (0, 1, 0) stays (0, 1, 0).
        const bool renormalise = kind == kNonUniformScaleTransform;
        if (renormalise)
        {
            InvertAffineMatrix(m, normalMatrix);
            normalMatrix.Transpose();
        }
        else
            for (int column = 0; column < 3; ++column)
                for (int row = 0; row < 3; ++row)
                    normalMatrix.Get(row, column) /= uniformScale;
        auto direction = [&](const Vector3f& d) {
            if (!useMatrices)
                return d;
            Vector3f t = normalMatrix.MultiplyVector3(d);
            if (renormalise)
            {
                const float length = Magnitude(t);
                // A zero vector has no direction and is passed on as it is, which avoids a
                // division by zero.
                if (length > 0)
                    t = t / length;
            }
            return t;
        };

        v3.resize(n);
        mesh.GetVertices(v3.data());
        for (uint32_t v = 0; v < n; ++v)
            out.GetPositions()[base + v] = useMatrices ? m.MultiplyPoint3(v3[v]) : v3[v];
        if (auto normals = out.GetNormals(); normals.IsValid())
        {
            const bool has = in.HasChannel(kVertexChannelNormal);
            if (has)
                mesh.GetNormals(v3.data());
            for (uint32_t v = 0; v < n; ++v)
                normals[base + v] = has ? direction(v3[v]) : Vector3f(0, 1, 0);
        }
        if (auto tangents = out.GetTangents(); tangents.IsValid())
        {
            const bool has = in.HasChannel(kVertexChannelTangent);
            v4.resize(n);
            if (has)
                mesh.GetTangents(v4.data());
            for (uint32_t v = 0; v < n; ++v)
            {
                if (!has)
                {
                    tangents[base + v] = Vector4f(1, 0, 0, 1);
                    continue;
                }
                // Only xyz is a direction; w is carried over unchanged.
                const Vector3f d = direction(Vector3f(v4[v].x, v4[v].y, v4[v].z));
                tangents[base + v] = Vector4f(d.x, d.y, d.z, v4[v].w);
            }
        }
        uv.resize(n);
        if (auto uv0 = out.GetUV(0); uv0.IsValid())
        {
            const bool has = in.HasChannel(kVertexChannelUV0);
            if (has)
                mesh.GetUV(0, uv.data());
            for (uint32_t v = 0; v < n; ++v)
                uv0[base + v] = has ? uv[v] : Vector2f(0, 0);
        }
        if (auto uv1 = out.GetUV(1); uv1.IsValid())
        {
            // Falls back from UV1 to UV0, then to zeros. The tiling moves the chosen set into the
            // instance's part of the lightmap: (0.5, 0.5) with tiling (0.25, 0.25, 0.5, 0) gives
            // (0.625, 0.125).
            const int set = in.HasChannel(kVertexChannelUV1) ? 1 : in.HasChannel(kVertexChannelUV0) ? 0 : -1;
            if (set >= 0)
                mesh.GetUV(set, uv.data());
            const Vector4f& t = instance.lightmapTilingOffset;
            for (uint32_t v = 0; v < n; ++v)
                uv1[base + v] = set < 0 ? Vector2f(0, 0) : Vector2f(uv[v].x * t.x + t.z, uv[v].y * t.y + t.w);
        }
        if (auto colors = out.GetColors(); colors.IsValid())
        {
            auto source = in.GetColors();
            for (uint32_t v = 0; v < n; ++v)
                colors[base + v] = source.IsValid() ? source[v] : OpaqueWhite32();
        }
        if (skinned)
        {
            const std::vector<BoneInfluence>& skin = mesh.GetSkin();
            for (uint32_t v = 0; v < n && v < skin.size(); ++v)
            {
                BoneInfluence influence = skin[v];
                // Bone indices refer to the mesh's own bind poses, which are appended to the
                // shared list. After a first mesh with 3 poses, bone 1 of the second becomes bone
                // 4.
                for (int32_t& bone : influence.boneIndex)
                    bone += static_cast<int32_t>(bindPoseBase);
                target.GetSkin()[base + v] = influence;
            }
            const std::vector<Matrix4x4f>& poses = mesh.GetBindPose();
            target.GetBindPose().insert(target.GetBindPose().end(), poses.begin(), poses.end());
            // A mesh with one hash per bind pose: hashes without const access go through a copy.
            std::vector<uint32_t> hashes = const_cast<Mesh&>(mesh).GetBoneNameHashes();
            // Hashes and bind poses are matched by position, so a list of another length is
            // replaced by zeros to keep later meshes aligned.
            if (hashes.size() != poses.size())
                hashes.assign(poses.size(), 0);
            target.GetBoneNameHashes().insert(target.GetBoneNameHashes().end(), hashes.begin(), hashes.end());
            bindPoseBase += static_cast<uint32_t>(poses.size());
            // The combined mesh has a single root bone; the first valid instance supplies it, even
            // if that instance has no skin.
            if (!rootSet)
            {
                target.SetRootBoneNameHash(mesh.GetRootBoneNameHash());
                rootSet = true;
            }
        }
        base += n;
    }
    (void)bindPoseCount;
    target.MarkDataDirty(mask, false);
}

size_t CopySubMeshIndices(const MeshCombineInstance& instance, bool useVertexOffset, uint32_t& runningOffset,
                          std::vector<uint16_t>& out)
{
    const Mesh& mesh = *instance.mesh;
    if (instance.subMeshIndex < 0 || size_t(instance.subMeshIndex) >= mesh.GetSubMeshCount())
        return 0;
    const uint32_t offset = useVertexOffset ? static_cast<uint32_t>(instance.vertexOffset) : runningOffset;
    // Advances by the whole mesh, not just the chosen sub-mesh, because the vertex pass copies all
    // its vertices. An instance of 100 vertices moves the next one's indices up by 100, even where
    // both use the same mesh.
    runningOffset += mesh.GetVertexCount();
    std::vector<uint32_t> triangles;
    mesh.GetTriangles(triangles, size_t(instance.subMeshIndex));
    // A mirroring transform flips the winding. Reversing the whole list flips it back and keeps
    // the triples together: 0 1 2, 3 4 5 becomes 5 4 3, 2 1 0.
    if (instance.transform.GetDeterminant() < 0)
        std::reverse(triangles.begin(), triangles.end());
    // The narrowing holds only while index plus offset stays below 65536; the vertex limit in
    // CombineMeshes ensures this for running offsets.
    for (uint32_t index : triangles)
        out.push_back(static_cast<uint16_t>(index + offset));
    return triangles.size();
}

void CombineMeshIndices(const MeshCombineInstances& instances, Mesh& target, bool mergeSubMeshes,
                        bool useVertexOffsets)
{
    uint32_t runningOffset = 0;
    std::vector<uint16_t> indices;
    if (mergeSubMeshes)
    {
        target.SetSubMeshCount(1);
        for (const MeshCombineInstance& instance : instances)
            if (IsValidCombineInstance(instance))
                CopySubMeshIndices(instance, useVertexOffsets, runningOffset, indices);
        target.SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        return;
    }
    // One sub-mesh per list entry, invalid ones included, so sub-mesh j always belongs to instance
    // j.
    target.SetSubMeshCount(static_cast<int>(instances.size()));
    for (size_t j = 0; j < instances.size(); ++j)
    {
        if (!IsValidCombineInstance(instances[j]))
            continue;
        indices.clear();
        CopySubMeshIndices(instances[j], useVertexOffsets, runningOffset, indices);
        target.SetIndices(indices.data(), indices.size(), j, kPrimitiveTriangles, Mesh::kIndices16Bit);
    }
}

std::vector<MeshCombineInstances> SplitCombineInstances(const MeshCombineInstances& instances)
{
    std::vector<MeshCombineInstances> runs(1);
    uint32_t inRun = 0;
    for (const MeshCombineInstance& instance : instances)
    {
        const uint32_t n = IsValidCombineInstance(instance) ? instance.mesh->GetVertexCount() : 0;
        // Starts a new run when this instance would overflow the current one: 40000 and 20000
        // vertices share a run, and a further 10000 opens the next. The empty test stops a first
        // oversized instance from leaving an empty run behind.
        if (inRun + n > kMaxMeshVertexCount && !runs.back().empty())
        {
            runs.emplace_back();
            inRun = 0;
        }
        runs.back().push_back(instance);
        inRun += n;
    }
    // Only an empty input leaves the first run empty; the result is then an empty list.
    if (runs.back().empty())
        runs.pop_back();
    return runs;
}

std::vector<Mesh*> CombineMeshesSplit(const MeshCombineInstances& instances, const char* name)
{
    std::vector<Mesh*> meshes;
    for (MeshCombineInstances& run : SplitCombineInstances(instances))
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        // The meshes finished so far are still returned, so the list may be shorter than the
        // number of runs.
        if (mesh == nullptr)
            break;
        mesh->Reset();
        mesh->AwakeAfterLoad(0);
        for (MeshCombineInstance& instance : run)
            instance.vertexOffset = 0;
        CombineMeshVertices(run, name, *mesh, true);
        CombineMeshIndices(run, *mesh, false, false);
        mesh->RecalculateBounds();
        // Access is closed only after the vertices, indices and bounds are written, and both flags
        // are set before the second awake.
        mesh->SetIsReadable(false);
        mesh->SetKeepIndices(true);
        mesh->AwakeAfterLoad(0);
        meshes.push_back(mesh);
    }
    return meshes;
}
