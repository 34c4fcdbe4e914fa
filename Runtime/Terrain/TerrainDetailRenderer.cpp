/*
 * Draws a terrain's detail patches around a camera from meshes that are built on demand and cached
 * per render mode. Render advances the wave time, visits a window of patches near the camera,
 * marks the visible ones, fills one property block per mode and queues an intermediate renderer
 * for each marked mesh. Patches the window did not touch are erased at the end, so the cache
 * follows the camera. The render counter ties this together: GetOrCreatePatch stamps entries with
 * it and the final sweep compares against it.
 */
#include "Runtime/Terrain/TerrainDetailRenderer.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/IntermediateRenderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr int kDetailHideAndDontSave = 13;
constexpr float kDetailCutoff = 0.375F;

// Indexed by render mode, so the order must match the modes that BuildMesh is asked for and the
// kVertexLitMesh test in Render.
const char* const kDetailShaderNames[TerrainDetailRenderer::kRenderModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass"};

struct DetailPropertyNames
{
    FastPropertyName mainTex{"_MainTex"};
    FastPropertyName cutoff{"_Cutoff"};
    FastPropertyName maxDistanceSqr{"_maxDistanceSqr"};
    FastPropertyName cameraPosition{"_CameraPosition"};
    FastPropertyName waveAndDistance{"_WaveAndDistance"};
    FastPropertyName wavingTint{"_WavingTint"};
    FastPropertyName cameraRight{"_CameraRight"};
    FastPropertyName cameraUp{"_CameraUp"};
};
const DetailPropertyNames& DetailProperties()
{
    // Built on the first call instead of at program start, then shared by all renderers.
    static const DetailPropertyNames names;
    return names;
}

void AppendDetailProperty(MaterialPropertyBlockData& block, const FastPropertyName& name, std::initializer_list<float> values)
{
    MaterialPropertyBlockData::Entry entry;
    entry.nameID = static_cast<uint32_t>(name.index);
    entry.rows = 1;
    entry.columns = static_cast<uint8_t>(values.size());
    // Taken before the insert, so that it points at this property's first float. In Render the
    // single-float property gets offset 0, the next, with four floats, offset 1 and the third
    // offset 5.
    entry.offset = static_cast<int>(block.values.size());
    block.values.insert(block.values.end(), values.begin(), values.end());
    block.entries.push_back(entry);
}

// The threshold avoids dividing by a length near zero; callers get a zero vector for a direction
// that cannot be determined.
Vector3f UnitOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001F ? v / length : Vector3f(0.0F, 0.0F, 0.0F);
}

// The first patch of the window along one axis, before clamping.
int WindowCentre(float relative, int patchCount, float size)
{
    // Rounds to the nearest patch border: at 280 on a terrain 512 wide with 16 patches, 8.75 + 0.5
    // truncates to 9, although the point lies in patch 8. The cast truncates towards zero, hence
    // the separate step for negative values.
    float f = relative * static_cast<float>(patchCount) / size + 0.5F;
    if (f < 0.0F)
        f += std::bit_cast<float>(0xBF7FFFFFu);
    return static_cast<int>(f);
}
}

TerrainDetailRenderer::TerrainDetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex)
    : m_TerrainData(terrainData), m_LightmapIndex(static_cast<uint8_t>(lightmapIndex)), m_Position(position)
{
    ScriptMapper* mapper = GetScriptMapper();
    // Collected over the loop so that several missing shaders give one error.
    bool missing = false;
    for (int mode = 0; mode < kRenderModeCount; ++mode)
    {
        Shader* shader = mapper != nullptr ? mapper->FindShader(kDetailShaderNames[mode]) : nullptr;
        if (shader == nullptr)
        {
            missing = true;
            shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
        }
        // Without a fallback either, the mode has no material and is not drawn.
        if (shader == nullptr)
            continue;
        m_Materials[mode] = Material::CreateMaterial(shader, kDetailHideAndDontSave);
        if (m_Materials[mode] != nullptr)
            m_Materials[mode]->SetFloat(DetailProperties().cutoff, kDetailCutoff);
    }
    if (missing)
        VORTA_ERROR("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader "
                    "in Graphics settings.");
}

TerrainDetailRenderer::~TerrainDetailRenderer()
{
    ReloadAllDetails();
    // Made for this renderer alone: released with it, so renderer sets made and dropped as
    // cameras come and go leave no materials behind.
    for (Material*& material : m_Materials)
        if (material != nullptr)
        {
            DestroyObjectNow(material);
            material = nullptr;
        }
}

// Destroys the mesh before its entry, which holds the pointer to it. The iterator is invalid
// afterwards, so loops must fetch the next one beforehand.
void TerrainDetailRenderer::Erase(PatchMap& map, PatchMap::iterator it)
{
    if (it->second.mesh != nullptr)
        DestroyObjectNow(it->second.mesh);
    map.erase(it);
}

void TerrainDetailRenderer::ReloadAllDetails()
{
    for (PatchMap& map : m_PatchMeshes)
        while (!map.empty())
            Erase(map, map.begin());
}

// Erasing is enough to refresh a patch: the next Render that reaches it finds no entry and builds
// the mesh from the current data.
void TerrainDetailRenderer::ReloadDirtyDetails()
{
    TerrainData* data = m_TerrainData.Deref();
    if (data == nullptr)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    for (PatchMap& map : m_PatchMeshes)
        for (auto it = map.begin(); it != map.end();)
        {
            auto next = std::next(it);
            if (details.IsPatchDirty(it->second.x, it->second.z))
                Erase(map, it);
            it = next;
        }
}

// Relies on Render having set m_TerrainSize and m_RenderCount. The density counts only when the
// mesh is built; a cached patch keeps the density it was made with until its entry is erased.
DetailPatchRender& TerrainDetailRenderer::GetOrCreatePatch(int x, int z, int renderMode, float density)
{
    TerrainData* data = m_TerrainData.Deref();
    const int patchCount = data != nullptr ? data->GetDetailDatabase().GetPatchCount() : 0;
    // The key is row by row: with 16 patches a side, x 3 and z 2 give 35. A new key creates a
    // blank entry.
    DetailPatchRender& entry = m_PatchMeshes[renderMode][z * patchCount + x];
    if (!entry.isInitialized && data != nullptr)
    {
        entry.mesh = data->GetDetailDatabase().BuildMesh(x, z, m_TerrainSize.x, m_TerrainSize.y, m_TerrainSize.z,
                                                         renderMode, density);
        // A patch that yields no mesh is remembered as well, otherwise it would be built again on
        // each Render.
        entry.isEmpty = entry.mesh == nullptr;
        entry.x = x;
        entry.z = z;
        entry.isInitialized = true;
    }
    // Stamped for cached entries too, or the sweep at the end of Render would erase them.
    entry.lastUsedFrame = m_RenderCount;
    return entry;
}

void TerrainDetailRenderer::Render(Camera& camera, float viewDistance, int layer, float density)
{
    density = std::clamp(density, 0.0F, 1.0F);
    TerrainData* data = m_TerrainData.Deref();
    if (data == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    // Adding up steps lets a change of strength alter the pace without a jump in the wave. A step
    // of 0.02 s at strength 0.5 adds 0.0005.
    if (const TimeManager* time = GetTimeManagerPtr())
        m_WaveTime += time->GetDeltaTime() * details.GetWavingGrassStrength() * 0.05F;
    // Must advance before any patch is fetched, so that entries stamped by earlier calls count as
    // older.
    ++m_RenderCount;
    m_TerrainSize = data->GetHeightmap().GetSize();
    const int P = details.GetPatchCount();
    // Without patches the window's upper limit would be -1, below its lower limit, which
    // std::clamp does not permit.
    if (P == 0)
        return;

    const DetailPropertyNames& names = DetailProperties();
    // Comes before the atlas is read and before meshes are built, since both depend on the
    // prototypes.
    details.UpdateDetailPrototypesIfDirty();
    for (Material* material : m_Materials)
        if (material != nullptr && material->HasProperty(names.mainTex))
            material->SetTexture(names.mainTex, details.GetAtlasTexture());

    Transform* transform = camera.GetGameObject() != nullptr ? camera.GetGameObject()->GetTransform() : nullptr;
    const Vector3f cameraPosition = transform != nullptr ? transform->GetPosition() : Vector3f(0.0F, 0.0F, 0.0F);
    // The camera relative to the terrain's corner. Mesh bounds are in the same space, so the
    // distance test can use both directly.
    const Vector3f rel = cameraPosition - m_Position;

    const int cx = WindowCentre(rel.x, P, m_TerrainSize.x);
    const int cz = WindowCentre(rel.z, P, m_TerrainSize.z);
    // At a view distance of 80 on a terrain 512 wide with 16 patches, 2.5 is rounded up to 3, plus
    // 1 makes 4. The extra patch covers the centre being rounded to a border.
    const int rx = static_cast<int>(std::ceil(viewDistance * static_cast<float>(P) / m_TerrainSize.x)) + 1;
    const int rz = static_cast<int>(std::ceil(viewDistance * static_cast<float>(P) / m_TerrainSize.z)) + 1;
    // For a camera far outside, the window shrinks to the nearest edge patches, which the distance
    // test below then rejects.
    const int x0 = std::clamp(cx - rx, 0, P - 1), x1 = std::clamp(cx + rx, 0, P - 1);
    const int z0 = std::clamp(cz - rz, 0, P - 1), z1 = std::clamp(cz + rz, 0, P - 1);

    Plane planes[6];
    ExtractFrustumPlanes(camera.GetWorldToClipMatrix(), planes);
    const Shader* billboardShader = m_Materials[0] != nullptr ? m_Materials[0]->GetShader() : nullptr;
    // Without billboard support the loop below starts at mode 1, so no billboard meshes are built.
    const bool billboards = billboardShader != nullptr && billboardShader->IsSupported();
    const float maxDistanceSqr = viewDistance * viewDistance;

    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
        {
            if (details.IsPatchEmpty(x, z))
                continue;
            for (int mode = billboards ? 0 : 1; mode < kRenderModeCount; ++mode)
            {
                DetailPatchRender& entry = GetOrCreatePatch(x, z, mode, density);
                // Cleared first, because a cached entry still carries the result of the previous
                // Render.
                entry.isVisible = false;
                if (entry.mesh == nullptr)
                    continue;
                const AABB& bounds = entry.mesh->GetBounds();
                if (CalculateSqrDistance(rel, bounds) > maxDistanceSqr)
                    continue;
                // The frustum planes are in world space, so the bounds are moved by the terrain
                // position first.
                entry.isVisible =
                    IntersectAABBPlanes(AABB(bounds.GetCenter() + m_Position, bounds.GetExtent()), planes, 6);
            }
        }

    Vector3f up(0.0F, 1.0F, 0.0F), forward(0.0F, 0.0F, -1.0F);
    if (transform != nullptr)
    {
        // Projects the world's up onto the camera's view plane by removing the part along the view
        // axis. A level camera keeps (0, 1, 0); one looking straight down is left with a zero
        // vector, so up and right both become zero.
        Vector3f local = transform->InverseTransformDirection(up);
        local.z = 0.0F;
        up = transform->TransformDirection(local);
        forward = transform->TransformDirection(Vector3f(0.0F, 0.0F, -1.0F));
    }
    // For an unrotated camera this is (1, 0, 0). The up vector need not be a unit vector yet, as
    // the result is normalised itself.
    const Vector3f right = UnitOrZero(Cross(forward, up));
    up = UnitOrZero(up);

    const ColorRGBAf& tint = details.GetWavingGrassTint();
    Matrix4x4f placement;
    placement.SetTranslate(m_Position);
    for (int mode = 0; mode < kRenderModeCount; ++mode)
    {
        MaterialPropertyBlockData& block = m_PropertyBlocks[mode];
        // Entries hold offsets into the values, so the two lists have to be emptied together.
        block.entries.clear();
        block.values.clear();
        // Vertex-lit meshes get no sway; for the other modes an amount of 0.5 gives 3.
        const float amplitude = mode == kVertexLitMesh ? 0.0F : details.GetWavingGrassAmount() * 6.0F;
        AppendDetailProperty(block, names.maxDistanceSqr, {maxDistanceSqr});
        // The fourth component holds the inverse of the squared distance: 1 / 6400 for a view
        // distance of 80.
        AppendDetailProperty(block, names.cameraPosition, {rel.x, rel.y, rel.z, 1.0F / maxDistanceSqr});
        AppendDetailProperty(block, names.waveAndDistance,
                             {m_WaveTime, details.GetWavingGrassSpeed() * 0.4F, amplitude, maxDistanceSqr});
        AppendDetailProperty(block, names.wavingTint, {tint.r, tint.g, tint.b, tint.a});
        AppendDetailProperty(block, names.cameraRight, {right.x, right.y, right.z, 0.0F});
        AppendDetailProperty(block, names.cameraUp, {up.x, up.y, up.z, 0.0F});
        if (m_Materials[mode] == nullptr)
            continue;
        for (auto& [key, entry] : m_PatchMeshes[mode])
        {
            if (!entry.isVisible || entry.mesh == nullptr)
                continue;
            IntermediateRenderer* renderer = DrawMeshIntermediate(placement, entry.mesh, m_Materials[mode]->GetInstanceID(),
                                                                  layer, false, true, 0, &camera);
            if (renderer == nullptr)
                continue;
            // The block is passed by address, and it is a member of this renderer, not a local of
            // Render.
            renderer->SetPropertyBlock(&block);
            renderer->SetLightmapIndex(m_LightmapIndex);
        }
    }

    for (PatchMap& map : m_PatchMeshes)
        for (auto it = map.begin(); it != map.end();)
        {
            auto next = std::next(it);
            // Patches in the window but outside the frustum were stamped and stay, so turning the
            // camera does not rebuild them.
            if (it->second.lastUsedFrame < m_RenderCount)
                Erase(map, it);
            it = next;
        }
}
