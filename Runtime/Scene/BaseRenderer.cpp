/*
 * Keeps the state that drawables share and that the render lists and draw loops read: bounds,
 * lightmap slot and property overrides. Readers of bounds or transform data first go through the
 * lazy refresh, which calls the subclass's UpdateTransformInfo when a dirty flag is set. Property
 * overrides live in an owned block with a separate hash; a block edited in place must be hashed
 * again before the hash is compared. At draw time the block's entries are turned into device
 * entries that point into its value array.
 */
#include "Runtime/Scene/BaseRenderer.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MurmurHash.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"

BaseRenderer::BaseRenderer(uint8_t rendererType) : m_RendererType(rendererType)
{
    // Both dirty flags start true, so these empty boxes are replaced at the first read through
    // GetWorldBounds or GetTransformInfo.
    m_TransformInfo.worldAABB = AABB(Vector3f::zero, Vector3f::zero);
    m_TransformInfo.localAABB = AABB(Vector3f::zero, Vector3f::zero);
}

BaseRenderer::~BaseRenderer() = default;

void BaseRenderer::GetListKeys(RendererListKeys& keys) const
{
    keys.materialCount = GetMaterialCount();
    // With no materials there is no slot 0 to ask for, so the two first-slot keys keep whatever
    // the caller passed in.
    if (keys.materialCount > 0)
    {
        keys.firstMaterialID = GetMaterialInstanceID(0);
        keys.firstSubsetIndex = GetSubsetIndex(0);
    }
    keys.staticBatchKey = GetStaticBatchKey();
    keys.sortingFudge = GetSortingFudge();
}

AABB BaseRenderer::GetWorldBounds()
{
    RefreshTransformInfo();
    return m_TransformInfo.worldAABB;
}

const TransformInfo& BaseRenderer::GetTransformInfo()
{
    RefreshTransformInfo();
    return m_TransformInfo;
}

void BaseRenderer::SetLightmapIndex(int index)
{
    if (index == -1)
    {
        m_LightmapIndex = 255;
        return;
    }
    // 255 passes this check and means none, just as -1 does; 300 or -2 logs the error and also
    // ends up as none.
    if (index < -1 || index > 255)
    {
        VORTA_ERROR("Lightmap index must be less than 256");
        m_LightmapIndex = 255;
        return;
    }
    m_LightmapIndex = static_cast<uint8_t>(index);
}

void BaseRenderer::SetPropertyBlock(const MaterialPropertyBlockData* block)
{
    if (block == nullptr)
        m_CustomProperties.reset();
    else
        m_CustomProperties = std::make_unique<MaterialPropertyBlockData>(*block);
    HashPropertyBlock();
}

MaterialPropertyBlockData& BaseRenderer::GetOrCreatePropertyBlock()
{
    if (!m_CustomProperties)
        m_CustomProperties = std::make_unique<MaterialPropertyBlockData>();
    return *m_CustomProperties;
}

void BaseRenderer::HashPropertyBlock()
{
    constexpr uint32_t kSeed = 0x9747b28c;
    if (!m_CustomProperties)
    {
        m_CustomPropertiesHash = 0;
        return;
    }
    // The names and shapes count as much as the values: equal numbers under other names are
    // other properties, and renderers whose blocks differ so must not share a draw.
    // Renderers re-hash every frame (the terrain's trees do): the scratch words keep their storage.
    // Main thread only.
    static std::vector<uint32_t> words;
    words.clear();
    for (const MaterialPropertyBlockData::Entry& entry : m_CustomProperties->entries)
    {
        words.push_back(entry.nameID);
        // One word per shape: a 1x4 colour packs to 1 + 4 * 256 = 1025, a 4x4 matrix to 4 + 4 *
        // 256 = 1028.
        words.push_back(static_cast<uint32_t>(entry.rows) | static_cast<uint32_t>(entry.columns) << 8 |
                        static_cast<uint32_t>(entry.texDimension) << 16);
        words.push_back(static_cast<uint32_t>(entry.offset));
    }
    const std::vector<float>& values = m_CustomProperties->values;
    const uint32_t layoutHash = MurmurHash2A(words.data(), words.size() * sizeof(uint32_t), kSeed);
    // The layout hash seeds the value hash, so one number covers both arrays.
    m_CustomPropertiesHash = MurmurHash2A(values.data(), values.size() * sizeof(float), layoutHash);
}

void BaseRenderer::ApplyCustomProperties(GfxDevice& device) const
{
    if (!m_CustomProperties || m_CustomProperties->entries.empty())
        return;
    const MaterialPropertyBlockData& block = *m_CustomProperties;
    std::vector<ShaderPropertyEntry> entries;
    entries.reserve(block.entries.size());
    // Floats, colours, matrices and textures; other shapes are not handed on.
    for (const MaterialPropertyBlockData::Entry& entry : block.entries)
    {
        const bool known = entry.texDimension != 0 || (entry.rows == 1 && (entry.columns == 1 || entry.columns == 4)) ||
                           (entry.rows == 4 && entry.columns == 4);
        if (known)
            entries.push_back({static_cast<int32_t>(entry.nameID), entry.rows, entry.columns, entry.texDimension, 1,
                               entry.offset});
    }
    static_assert(sizeof(float) == sizeof(uint32_t));
    // The values go over as raw words, because a texture entry keeps an ID in its word and a float
    // conversion would change its bits.
    device.SetMaterialProperties(entries.data(), entries.size(), reinterpret_cast<const uint32_t*>(block.values.data()),
                                 block.values.size());
}
