#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Prefetch.h"
#include "Runtime/Scene/SceneNodeRenderer.h"

#include <cstdint>
#include <memory>
#include <vector>

class GfxDevice;
struct VertexChannelMap;

// Per-renderer material overrides: entries naming a property and where its floats start.
struct MaterialPropertyBlockData
{
    struct Entry
    {
        uint32_t nameID = 0;
        // 1x1 float, 1x4 colour, 4x4 matrix; other shapes are ignored when applied.
        uint8_t rows = 1;
        uint8_t columns = 1;
        int offset = 0;
        // A texture's dimension, its ID the one value word; 0 for values.
        uint8_t texDimension = 0;
    };
    std::vector<Entry> entries;
    std::vector<float> values;
};

// Renderer type codes, which let the render loops pick the batch routine of a kind.
enum RendererType : uint8_t
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererSprite = 4,
    kRendererLegacyParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 9,
};

// What the render lists take of a renderer, read in one call: the material count, the first
// slot's material and sub-mesh, the static-batch key and the sorting fudge. Slots past the
// first are read through the single getters.
struct RendererListKeys
{
    int materialCount = 0;
    // Slot 0's material instance ID and sub-mesh index; meaningless without materials.
    int firstMaterialID = 0;
    int firstSubsetIndex = 0;
    int staticBatchKey = 0;
    float sortingFudge = 0.0F;
};

// What every drawable shares, scene components and per-frame renderers alike: lightmap data,
// shadow flags, the lazily refreshed transform information, the property overrides and the
// sorting key.
class BaseRenderer : public SceneNodeRenderer
{
public:
    explicit BaseRenderer(uint8_t rendererType);
    ~BaseRenderer() override;

    BaseRenderer* AsBaseRenderer() override { return this; }

    // The transform information is brought up to date first when either dirty flag is set.
    AABB GetWorldBounds() final;
    const TransformInfo& GetTransformInfo() final;
    virtual void UpdateTransformInfo() = 0;

    void RendererBecameVisible() override { m_IsVisibleInScene = true; }
    void RendererBecameInvisible() override { m_IsVisibleInScene = false; }

    virtual float GetSortingFudge() const { return 0.0F; }
    virtual int GetMaterialCount() const = 0;
    // The instance ID of the material at the index (class 21), 0 for none.
    virtual int GetMaterialInstanceID(int index) const = 0;
    virtual int GetSubsetIndex(int materialIndex) const { return materialIndex; }
    virtual int GetStaticBatchKey() const { return 0; }
    virtual uint32_t GetMeshDataKey() const { return 0; }
    // The values of the getters above as the render lists read them every frame, in one
    // virtual call instead of one each; an override gives exactly what they give.
    virtual void GetListKeys(RendererListKeys& keys) const;

    uint8_t GetRendererType() const { return m_RendererType; }

    // Draws one sub-mesh with the channels the active pass reads; the caller has applied the
    // world matrix and the pass. Renderers that draw nothing of their own keep this.
    virtual void Render(int subMeshIndex, const VertexChannelMap& channels) {}
    // Hands the property block to the device as the next draw's per-draw values (nothing
    // without a block). The shared material is left as it is, so other renderers drawing with
    // it and its stored values never see this renderer's overrides.
    void ApplyCustomProperties(GfxDevice& device) const;

    // Lightmaps: 255 stores "none", read back as -1; 254 is reserved.
    int GetLightmapIndexInt() const { return m_LightmapIndex == 255 ? -1 : m_LightmapIndex; }
    void SetLightmapIndex(int index);
    uint8_t GetLightmapIndexRaw() const { return m_LightmapIndex; }
    bool IsLightmapped() const { return m_LightmapIndex < 254; }
    bool HasLightmapIndex() const { return m_LightmapIndex != 255; }
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }

    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }

    // A copy of the block is kept; null clears it.
    void SetPropertyBlock(const MaterialPropertyBlockData* block);
    const MaterialPropertyBlockData* GetPropertyBlock() const { return m_CustomProperties.get(); }
    uint32_t GetPropertyBlockHash() const { return m_CustomPropertiesHash; }
    // The renderer's own block, made empty when it has none; HashPropertyBlock after changing it.
    MaterialPropertyBlockData& GetOrCreatePropertyBlock();
    void HashPropertyBlock();

    uint32_t GetSortingKey() const { return m_SortingKey; }

    // Starts bringing into the cache what the forward loop reads of the renderer for each draw
    // (the lightmap tiling, the renderer type after it and the property-block hash): two or
    // three lines, not the whole renderer. The tiling and the type cross a line in some
    // renderers, so both ends are asked for.
    VORTA_PREFETCH_INLINE void PrefetchDrawState() const
    {
        __builtin_prefetch(&m_LightmapTilingOffset);
        __builtin_prefetch(&m_RendererType);
        __builtin_prefetch(&m_CustomPropertiesHash);
    }

protected:
    void RefreshTransformInfo()
    {
        if (m_TransformDirty || m_BoundsDirty)
        {
            UpdateTransformInfo();
            m_TransformDirty = false;
            m_BoundsDirty = false;
        }
    }

    Vector4f m_LightmapTilingOffset{1.0F, 1.0F, 0.0F, 0.0F};
    uint8_t m_RendererType;
    uint8_t m_LightmapIndex = 255;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    bool m_IsVisibleInScene = false;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    TransformInfo m_TransformInfo;
    std::unique_ptr<MaterialPropertyBlockData> m_CustomProperties;
    uint32_t m_CustomPropertiesHash = 0;
    uint32_t m_SortingKey = 0;
};
