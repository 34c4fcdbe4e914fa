#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Shading/Material.h"

#include <cstdint>
#include <string>
#include <vector>

class LODGroup;

// Materials by reference, one per drawn sub-mesh.
using MaterialPPtr = PPtr<Material>;

// The abstract drawable component. It is in the culling scene exactly while it is enabled, its
// visibility switch is set and its game object is active; additions wait in the refresh queue
// until UpdateQueuedRenderers, removals are immediate. Main thread only.
class Renderer : public Vorta::Component, public BaseRenderer
{
public:
    static constexpr int kClassID = 25;

    Renderer(uint8_t rendererType, MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    // Takes the place of the core's stand-in for class 25.
    static void EnrolClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Deactivate(int deactivateMode) override;
    void OnSupportedMessagesChanged(uint32_t mask) override;

    // Visibility: flag, object event 0 or 1, and the message to the game object's components.
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void SendWillRenderObject() override;
    int GetLayer() const override;
    bool NeedsWillRenderObject() const override;
    // Its group's entry and the group's levels that list it; none without a group.
    void GetLODData(int& groupIndex, uint32_t& lodMask) const override;

    // The LOD group that claimed the renderer (null for none); set only by the group.
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

    void UpdateTransformInfo() override;
    // Subclasses compute their bounds in local space.
    virtual void UpdateLocalAABB() {}
    // Runs when the queue is emptied: joins, refreshes or leaves the scene.
    virtual void UpdateSceneRegistration();

    bool ShouldBeInScene() const;
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool GetVisibilitySwitch() const { return m_Visible; }
    void SetVisible(bool visible);
    void SetQueuedForUpdate(bool queued);
    bool IsQueuedForUpdate() const { return m_RefreshNode.IsInList(); }
    void RemoveFromScene();
    void RefreshSceneNode();
    void MarkBoundsDirty()
    {
        m_BoundsDirty = true;
        if (GetSceneHandle() != -1)
            GetCullingScene().QueueDirtyBounds(GetSceneHandle());
    }
    void TransformChanged(int)
    {
        m_TransformDirty = true;
        MarkBoundsDirty();
    }
    void LayersChanged();
    // A level loaded additively brings its lightmaps after the current ones: a lightmapped
    // renderer's index moves by their count.
    void ShiftLightmapIndex(int offset);

    // The transform it draws with: its own, or for a statically batched renderer the batch root.
    Transform* GetTransform() const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Vector3f GetLightProbePosition(const Vector3f& defaultPosition) const;

    // Materials, one per drawn sub-mesh.
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
    int GetMaterialInstanceID(int index) const override { return m_Materials[index].GetInstanceID(); }
    void SetMaterialCount(int count);
    // The index must be below the count.
    void SetMaterial(int materialInstanceID, int index);
    const std::vector<MaterialPPtr>& GetMaterials() const { return m_Materials; }
    void PrefetchDependents() const override { PrefetchMaterialList(); }
    // The first slot's material is kept in the renderer itself (see m_FirstMaterialID): only a
    // renderer with more slots has its list read by the render lists.
    void PrefetchMaterialList() const override
    {
        if (m_Materials.size() > 1)
            __builtin_prefetch(m_Materials.data() + 1);
    }
    void GetListKeys(RendererListKeys& keys) const override { FillListKeys(keys); }
    // The renderer's own copy of the material at the index, made ("<name> (Instance)", or a copy
    // of the default material for an empty slot) and stored there unless the renderer already
    // owns it; the material count grows to cover the index.
    Material* GetInstantiatedMaterial(int index);

    // Draws the sub-mesh now with the pass a script applied last, with the renderer's own
    // transform, and puts the device's view and world matrices back; without an applied pass
    // it logs "Render requires material.SetPass before!" and draws nothing.
    void RenderFromScript(int subMeshIndex);

    int GetSubsetIndex(int materialIndex) const override;
    virtual void SetSubsetIndex(int materialIndex, int subMeshIndex);
    void ClearSubsetIndices();
    const std::vector<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }

    void SetLightmapTilingOffset(const Vector4f& offset);

    // Sorting: the layer as a value relative to the default layer, and the order in it.
    void SetSortingLayerID(int uniqueID);
    int GetSortingLayerID() const;
    std::string GetSortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    void SetSortingOrder(int16_t order);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    int16_t GetSortingLayer() const { return m_SortingLayer; }

    int GetStaticBatchRootID() const { return m_StaticBatchRoot.GetInstanceID(); }
    void SetStaticBatchRoot(int transformInstanceID) { m_StaticBatchRoot.SetInstanceID(transformInstanceID); }
    bool GetUseLightProbes() const { return m_UseLightProbes; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
    int GetLightProbeAnchorID() const { return m_LightProbeAnchor.GetInstanceID(); }
    void SetLightProbeAnchor(int transformInstanceID) { m_LightProbeAnchor.SetInstanceID(transformInstanceID); }
    // The light-probe cell the last query for this renderer ended in (-1 none), where the next starts.
    int GetLastLightProbeTetIndex() const { return m_LastLightProbeTetIndex; }
    void SetLastLightProbeTetIndex(int cell) { m_LastLightProbeTetIndex = cell; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Vorta::Component::Transfer(transfer);
        transfer.Transfer(m_Enabled, "m_Enabled", 1);
        transfer.Transfer(m_CastShadows, "m_CastShadows");
        transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
        transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
        transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 0x800001);
        transfer.Transfer(m_Materials, "m_Materials");
        // Reading and reference remapping both may change the list.
        CacheFirstMaterialID();
        transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
        transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
        transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
        transfer.Align();
        transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
        transfer.Align();
        transfer.Transfer(m_SortingLayer, "m_SortingLayer", 1);
        transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    }

protected:
    // The scale matrix (and its kind) the last transform-information update split off the
    // drawing transform, while the transform has not changed since; null otherwise.
    const Matrix4x4f* GetSplitScale(int& kind) const;

    // Leaves the scene on the way out: a node whose removal is deferred forgets the renderer,
    // so nothing reaches a destroyed renderer through the scene.
    ~Renderer() override;

    void ResizeSubsetIndices();
    // GetListKeys from the members; inline, so that a final subclass's override calls its own
    // getters directly.
    void FillListKeys(RendererListKeys& keys) const
    {
        keys.materialCount = static_cast<int>(m_Materials.size());
        if (!m_Materials.empty())
        {
            keys.firstMaterialID = m_FirstMaterialID;
            keys.firstSubsetIndex = m_SubsetIndices.empty() ? 0 : static_cast<int>(m_SubsetIndices[0]);
        }
        keys.staticBatchKey = GetStaticBatchKey();
        keys.sortingFudge = GetSortingFudge();
    }
    void RepackSortingKey();
    void CacheFirstMaterialID() { m_FirstMaterialID = m_Materials.empty() ? 0 : m_Materials[0].GetInstanceID(); }

    std::vector<MaterialPPtr> m_Materials;
    std::vector<uint32_t> m_SubsetIndices;
    // Slot 0's material instance ID (0 without slots), beside the list and the subset indices
    // that the render lists read anyway: most renderers have one material, and the lists then
    // need not load the list's own memory, a line of its own for every renderer every frame.
    // Every change of the list goes through SetMaterialCount, SetMaterial or Transfer.
    int m_FirstMaterialID = 0;

private:
    ListNode<Renderer> m_RefreshNode;
    PPtr<Transform> m_StaticBatchRoot;
    bool m_Enabled = true;
    bool m_Visible = true;
    bool m_UseLightProbes = false;
    PPtr<Transform> m_LightProbeAnchor;
    int m_LastLightProbeTetIndex = -1;
    LODGroup* m_LODGroup = nullptr;
    int16_t m_SortingLayer = 0;
    int16_t m_SortingOrder = 0;
    Matrix4x4f m_SplitScale;
    int m_SplitScaleKind = 0;
    bool m_SplitScaleValid = false;
};

// Takes each queued renderer in queue order, unlinks it and runs its scene registration.
void UpdateQueuedRenderers();
size_t GetQueuedRendererCount();
// What the player loop and script rendering call before cameras render.
void FlushRendererUpdates();

// The identity transform that statically batched renderers without a root draw with (a hidden
// game object made on first use).
Transform* GetStaticBatchIdentityTransform();
