#include "Runtime/Terrain/TerrainInstance.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Terrain/TerrainChangedFlags.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainDetailRenderer.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"

#include <algorithm>
#include <limits>

namespace
{
// A set unused for more frames than this is destroyed.
constexpr unsigned kRendererSetLifetimeFrames = 100;
// Distances at or below this draw nothing (compared in double precision).
constexpr double kSmallestDrawDistance = 0.001;
} // namespace

TerrainInstance::TerrainInstance(Vorta::GameObject* gameObject) : m_GameObject(gameObject), m_RendererSets(kMemTerrain)
{
}

TerrainInstance::~TerrainInstance()
{
    Flush();
}

TerrainData* TerrainInstance::GetTerrainData() const
{
    return m_TerrainData.Deref();
}

void TerrainInstance::OnEnable()
{
    if (TerrainData* data = GetTerrainData())
        data->AddUser(m_GameObject);
}

void TerrainInstance::OnDisable()
{
    if (TerrainData* data = GetTerrainData())
        data->RemoveUser(m_GameObject);
}

int TerrainInstance::CurrentFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

bool TerrainInstance::IsCurrent(const TerrainRendererSet& set)
{
    return Object::FindLoaded(set.terrainDataID) != nullptr;
}

void TerrainInstance::DestroySet(TerrainRendererSet& set)
{
    delete set.treeRenderer;
    delete set.patchRenderer;
    delete set.detailRenderer;
    set = TerrainRendererSet();
}

void TerrainInstance::Flush()
{
    for (TerrainRendererSet& set : m_RendererSets)
        DestroySet(set);
    m_RendererSets.clear();
}

void TerrainInstance::GarbageCollectRenderers()
{
    const unsigned frame = static_cast<unsigned>(CurrentFrame());
    size_t kept = 0;
    for (size_t i = 0; i < m_RendererSets.size(); ++i)
    {
        TerrainRendererSet& set = m_RendererSets[i];
        if (frame - static_cast<unsigned>(set.lastUsedFrame) > kRendererSetLifetimeFrames)
            DestroySet(set);
        else
            m_RendererSets[kept++] = set;
    }
    m_RendererSets.resize_uninitialized(kept);
}

void TerrainInstance::ApplyDirtyFlags()
{
    const int flags = m_DirtyFlags;
    m_DirtyFlags = 0;
    for (TerrainRendererSet& set : m_RendererSets)
    {
        // A set whose terrain data is gone is flushed when its camera next asks for it; its
        // renderers must not reach the destroyed height map meanwhile.
        if (!IsCurrent(set))
            continue;
        if ((flags & kTerrainHeightsChangedDelayed) != 0)
            set.patchRenderer->ReloadPrecomputedError();
        if ((flags & (kTerrainHeightsChanged | kTerrainTreesChanged)) != 0)
            set.treeRenderer->ReloadTrees();
        if ((flags & kTerrainHeightsChanged) != 0)
            set.detailRenderer->ReloadAllDetails();
        if ((flags & kTerrainHeightsChanged) != 0)
            set.patchRenderer->ReloadAll();
    }
}

bool TerrainInstance::RendersLayer(const Camera& camera) const
{
    const uint32_t layer = m_GameObject != nullptr ? m_GameObject->GetLayer() : 0;
    return layer < 32 && (camera.GetCullingMask() & (1U << layer)) != 0;
}

TerrainRendererSet* TerrainInstance::FindSet(const Camera& camera)
{
    for (TerrainRendererSet& set : m_RendererSets)
        if (set.camera == &camera)
            return &set;
    return nullptr;
}

TerrainRendererSet* TerrainInstance::GetRendererSet()
{
    Camera* camera = GetCameraManager().GetCurrentCamera();
    if (camera == nullptr || !RendersLayer(*camera))
        return nullptr;
    if (TerrainRendererSet* set = FindSet(*camera))
    {
        if (IsCurrent(*set))
        {
            set->lastUsedFrame = CurrentFrame();
            return set;
        }
        Flush();
    }
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return nullptr;
    TerrainRendererSet set;
    set.camera = camera;
    set.terrainDataID = data->GetInstanceID();
    const Vector3f position = GetPosition();
    set.patchRenderer = new TerrainPatchRenderer(data->GetHeightmap(), position, m_LightmapIndex, PPtr<TerrainData>(data));
    set.treeRenderer = new TerrainTreeRenderer(data->GetTreeDatabase(), position, m_LightmapIndex);
    set.detailRenderer = new TerrainDetailRenderer(PPtr<TerrainData>(data), position, m_LightmapIndex);
    set.lastUsedFrame = CurrentFrame();
    if (!m_RendererSets.push_back(set))
    {
        DestroySet(set);
        return nullptr;
    }
    return &m_RendererSets.back();
}

TerrainPatchRenderer* TerrainInstance::FindTerrainRenderer()
{
    Camera* camera = GetCameraManager().GetCurrentCamera();
    if (camera == nullptr || !RendersLayer(*camera))
        return nullptr;
    TerrainRendererSet* set = FindSet(*camera);
    return set != nullptr ? set->patchRenderer : nullptr;
}

Vector3f TerrainInstance::GetPosition() const
{
    Transform* transform = m_GameObject != nullptr ? m_GameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0F, 0.0F, 0.0F);
}

float TerrainInstance::SampleHeight(const Vector3f& worldPosition) const
{
    const TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return 0.0F;
    const Heightmap& map = data->GetHeightmap();
    const Vector3f position = GetPosition();
    const Vector3f size = map.GetSize();
    return map.GetInterpolatedHeight((worldPosition.x - position.x) / size.x, (worldPosition.z - position.z) / size.z);
}

void TerrainInstance::SetLightmapIndex(int index)
{
    m_LightmapIndex = index;
    for (TerrainRendererSet& set : m_RendererSets)
    {
        set.patchRenderer->SetLightmapIndex(index);
        set.treeRenderer->SetLightmapIndex(index);
        set.detailRenderer->SetLightmapIndex(index);
    }
}

void TerrainInstance::SetDetailObjectDensity(float density)
{
    const float kept = density < 0.0F ? 0.0F : std::min(density, 1.0F);
    if (kept == m_DetailObjectDensity)
        return;
    m_DetailObjectDensity = kept;
    for (TerrainRendererSet& set : m_RendererSets)
        set.detailRenderer->ReloadAllDetails();
}

void TerrainInstance::SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right,
                                   TerrainInstance* bottom)
{
    m_Left = left;
    m_Top = top;
    m_Right = right;
    m_Bottom = bottom;
}

void TerrainInstance::OnTerrainChanged(int flags)
{
    if ((flags & kTerrainDropDirtyDetails) != 0)
        for (TerrainRendererSet& set : m_RendererSets)
            set.detailRenderer->ReloadDirtyDetails();
    if ((flags & kTerrainRebuildAllRenderers) != 0)
        Flush();
    else
        m_DirtyFlags |= flags;
}

void TerrainInstance::ApplyDelayedHeightmapModification()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    dynamic_array<int> recomputed(kMemTempAlloc);
    data->GetHeightmap().RecomputeInvalidPatches(recomputed);
    if (recomputed.empty())
        return;
    data->GetTreeDatabase().RecalculateTreePositions();
    for (TerrainRendererSet& set : m_RendererSets)
    {
        if (!IsCurrent(set))
            continue;
        set.patchRenderer->ReloadPrecomputedError();
        set.patchRenderer->ReloadBounds();
            set.detailRenderer->ReloadAllDetails();
    }
}

void TerrainInstance::AddTreeInstance(const TreeInstance& tree)
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    TreeDatabase& trees = data->GetTreeDatabase();
    const bool hadTrees = !trees.GetInstances().empty();
    trees.AddTree(tree);
    for (TerrainRendererSet& set : m_RendererSets)
    {
        if (!IsCurrent(set))
            continue;
        if (hadTrees)
        {
            set.treeRenderer->InjectTree();
            continue;
        }
        delete set.treeRenderer;
        set.treeRenderer = new TerrainTreeRenderer(trees, GetPosition(), m_LightmapIndex);
    }
}

int TerrainInstance::RemoveTrees(const Vector2f& position, float radius, int prototype)
{
    TerrainData* data = GetTerrainData();
    const int removed = data != nullptr ? data->GetTreeDatabase().RemoveTrees(position, radius, prototype) : 0;
    if (removed == 0)
        return 0;
    for (TerrainRendererSet& set : m_RendererSets)
        if (IsCurrent(set))
            set.treeRenderer->RemoveTrees();
    return removed;
}

bool TerrainInstance::PrepareCameraPass(Camera& camera)
{
    const Vector3f position = GetPosition();
    if (position.x != m_Position.x || position.y != m_Position.y || position.z != m_Position.z)
    {
        // Renderers are built at a fixed position: a moved terrain rebuilds them.
        m_Position = position;
        Flush();
    }
    GarbageCollectRenderers();
    ApplyDirtyFlags();
    TerrainRendererSet* set = GetRendererSet();
    if (set == nullptr)
        return false;
    if (TerrainData* data = GetTerrainData())
        data->GetSplatDatabase().RecalculateBasemapIfDirty();
    if ((editorRenderFlags & 1) != 0)
    {
        const float basemap = editorRenderFlags == 1 ? std::numeric_limits<float>::max() : basemapDistance;
        set->patchRenderer->UpdateLOD(camera, heightmapMaximumLOD, heightmapPixelError, basemap);
    }
    return true;
}

void TerrainInstance::RenderCameraPass(Camera& camera)
{
    TerrainRendererSet* set = GetRendererSet();
    if (set == nullptr)
        return;
    const uint32_t layer = m_GameObject != nullptr ? m_GameObject->GetLayer() : 0;
    if ((editorRenderFlags & 1) != 0)
    {
        set->patchRenderer->Render(&camera, static_cast<int>(layer), castShadows, materialTemplate.Deref());
    }
    if ((editorRenderFlags & 4) != 0 && drawTreesAndFoliage && detailObjectDistance > kSmallestDrawDistance)
        set->detailRenderer->Render(camera, detailObjectDistance, static_cast<int>(layer), m_DetailObjectDensity);
    if ((editorRenderFlags & 2) != 0 && drawTreesAndFoliage && treeDistance > kSmallestDrawDistance)
    {
        std::vector<Light*> lights;
        if (LightManager* manager = GetLightManagerPtr())
            for (ListNode<Light>* node = manager->GetAllLights().Begin(); node != manager->GetAllLights().End();
                 node = node->GetNext())
            {
                Light* light = node->GetOwner();
                if (light->GetType() == kDirectionalLight && layer < 32 && (light->GetCullingMask() & (1U << layer)) != 0)
                    lights.push_back(light);
            }
        set->treeRenderer->Render(camera, lights, treeBillboardDistance, treeDistance, treeCrossFadeLength,
                                  treeMaximumFullLODCount, static_cast<int>(layer));
    }
}
