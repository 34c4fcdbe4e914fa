#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Terrain/TerrainRendererSet.h"

class Camera;
class Material;
class TerrainData;
struct TreeInstance;
namespace Vorta
{
class GameObject;
}

// A terrain at run time: its draw settings, its terrain data, its neighbours, the changes waiting
// for its next camera pass and one renderer set per camera that drew it. Not an engine object: the
// managed terrain component makes and frees it and keeps its address. Main thread only.
class TerrainInstance
{
public:
    // The game object is not owned; its layer and transform are read at every pass.
    explicit TerrainInstance(Vorta::GameObject* gameObject);
    // Frees the renderer sets.
    ~TerrainInstance();

    TerrainInstance(const TerrainInstance&) = delete;
    TerrainInstance& operator=(const TerrainInstance&) = delete;

    // Registers (unregisters) the game object as a user of the terrain data when it resolves.
    void OnEnable();
    void OnDisable();

    // Destroys every renderer set.
    void Flush();
    // Destroys the sets unused for more than 100 frames.
    void GarbageCollectRenderers();
    // Applies the changes queued since the last pass; the flags are then cleared.
    void ApplyDirtyFlags();
    // The set of the current camera, made when it has none; none when the camera does not render
    // the terrain's layer or the terrain data does not resolve.
    TerrainRendererSet* GetRendererSet();
    // The current camera's patch renderer, never made here; null without one.
    TerrainPatchRenderer* FindTerrainRenderer();
    const dynamic_array<TerrainRendererSet>& GetRendererSets() const { return m_RendererSets; }

    Vector3f GetPosition() const;
    // The height of the terrain data at the world point's x and z, relative to the terrain's own
    // height (its position's y is not added); y is ignored and nothing is clamped.
    float SampleHeight(const Vector3f& worldPosition) const;

    void SetLightmapIndex(int index);
    int GetLightmapIndex() const { return m_LightmapIndex; }
    // Kept within 0 ... 1; a change reloads the details.
    void SetDetailObjectDensity(float density);
    float GetDetailObjectDensity() const { return m_DetailObjectDensity; }
    void SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right, TerrainInstance* bottom);
    TerrainInstance* GetLeftNeighbor() const { return m_Left; }
    TerrainInstance* GetRightNeighbor() const { return m_Right; }
    TerrainInstance* GetTopNeighbor() const { return m_Top; }
    TerrainInstance* GetBottomNeighbor() const { return m_Bottom; }
    // The handler of "OnTerrainChanged": flag 16 reloads the dirty details at once, flag 8 flushes
    // every renderer at once, the others wait for the next pass.
    void OnTerrainChanged(int flags);
    int GetDirtyFlags() const { return m_DirtyFlags; }
    // After heights written with their errors deferred: the errors computed, the renderers told.
    void ApplyDelayedHeightmapModification();
    // The tree added to the terrain data; the tree renderers take it in, or are made again when
    // the terrain had no trees.
    void AddTreeInstance(const TreeInstance& tree);
    // The terrain data's trees removed; the tree renderers are told when any went. The number
    // removed (0 without terrain data).
    int RemoveTrees(const Vector2f& position, float radius, int prototype);

    // Steps 2.2 to 2.7 of the manager's pass for the current camera: position, garbage, changes,
    // renderer set and the level-of-detail choice. False when the terrain draws nothing for it.
    bool PrepareCameraPass(Camera& camera);
    // Step 5 for the current camera: the patches, then details and trees.
    void RenderCameraPass(Camera& camera);

    Vorta::GameObject* GetGameObject() const { return m_GameObject; }
    TerrainData* GetTerrainData() const;
    void SetTerrainData(PPtr<TerrainData> data) { m_TerrainData = data; }

    // Plain settings: stored and returned as they are; the renderers read them at each pass.
    float heightmapPixelError = 5.0F;
    int heightmapMaximumLOD = 0;
    float basemapDistance = 1000.0F;
    float treeDistance = 5000.0F;
    float treeBillboardDistance = 50.0F;
    float treeCrossFadeLength = 5.0F;
    int treeMaximumFullLODCount = 50;
    float detailObjectDistance = 80.0F;
    bool castShadows = true;
    bool drawTreesAndFoliage = true;
    PPtr<Material> materialTemplate;
    // Bit 0 draws the height map, bit 1 the trees, bit 2 the details.
    int editorRenderFlags = 7;
    // Read only in effect: setting it stores nothing.
    int GetLightmapSize() const { return m_LightmapSize; }

private:
    bool RendersLayer(const Camera& camera) const;
    TerrainRendererSet* FindSet(const Camera& camera);
    static void DestroySet(TerrainRendererSet& set);
    static bool IsCurrent(const TerrainRendererSet& set);
    static int CurrentFrame();

    PPtr<TerrainData> m_TerrainData;
    Vector3f m_Position = Vector3f(0.0F, 0.0F, 0.0F);
    Vorta::GameObject* m_GameObject;
    int m_LightmapIndex = -1;
    int m_LightmapSize = 1024;
    float m_DetailObjectDensity = 1.0F;
    TerrainInstance* m_Left = nullptr;
    TerrainInstance* m_Right = nullptr;
    TerrainInstance* m_Bottom = nullptr;
    TerrainInstance* m_Top = nullptr;
    int m_DirtyFlags = 0;
    dynamic_array<TerrainRendererSet> m_RendererSets;
};
