/*
 * Turns sprites into tinted geometry in the device's dynamic buffers, one renderer at a time or as
 * a batched run. A change of sprite, or a load, marks the bounds dirty and rewrites the texture
 * entries of the renderer's property block, which both draw paths apply before drawing. The tint
 * is read afresh at each draw, so a new colour needs no further update. The batched path first
 * sums index and vertex counts to find where to split the run, then submits each part with one
 * world matrix per sprite. Class set-up registers the batch function, the default material
 * callback and the animation binding, and clean-up takes them back.
 */
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Scene/SpriteRendererAnimationBinding.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/BatchRenderer.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Shading/VortaPropertySheet.h"
#include "Runtime/Textures/Texture2D.h"

#include <cmath>
#include <cstring>

namespace
{
// Position, colour and first texture coordinate: 24-byte vertices.
constexpr uint32_t kSpriteChannelMask =
    GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelColor) | GfxChannelBit(kGfxChannelTexCoord0);

// An empty reference until LoadDefaultMaterial has run, and again after CleanupClass.
PPtr<Material> s_DefaultMaterial;
FastPropertyName s_MainTex;
FastPropertyName s_MainTexTexelSize;

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, -1 gives 0, and 2
// gives 255.
uint8_t ChannelByte(float c)
{
    const float positive = std::max(c, 0.0f);
    return uint8_t((positive > 1.0f ? 255.0f : positive * 255.0f) + 0.5f);
}

// The first entry of the name, appended with room for `words` values when there is none.
MaterialPropertyBlockData::Entry& BlockEntry(MaterialPropertyBlockData& block, uint32_t nameID, uint8_t columns,
                                             uint8_t texDimension, int words)
{
    // The shape must match as well as the name, so a caller that finds an entry can rely on its
    // value count. The reference returned holds until the entry list next grows.
    for (MaterialPropertyBlockData::Entry& entry : block.entries)
        if (entry.nameID == nameID && entry.texDimension == texDimension && entry.rows == 1 && entry.columns == columns)
            return entry;
    MaterialPropertyBlockData::Entry entry;
    entry.nameID = nameID;
    entry.rows = 1;
    entry.columns = columns;
    entry.texDimension = texDimension;
    // An index into the values rather than a pointer, so it stays right when the resize below
    // moves them. In an empty block, a one-word entry gets offset 0 and a four-word entry after it
    // gets offset 1.
    entry.offset = int(block.values.size());
    block.values.resize(block.values.size() + size_t(words), 0.0f);
    block.entries.push_back(entry);
    return block.entries.back();
}

// The cast is unchecked. It relies on RenderMultiple being registered for kRendererSprite, so the
// instances must hold sprite renderers.
SpriteRenderer* SpriteRendererOf(const BatchInstance& instance)
{
    return static_cast<SpriteRenderer*>(instance.renderer);
}
} // namespace

SpriteRenderer::SpriteRenderer(MemLabelId label, int mode) : Renderer(kRendererSprite, label, mode)
{
    m_CastShadows = false;
    m_ReceiveShadows = false;
}

void SpriteRenderer::RegisterClass()
{
    // The base class must be known before a class that names it as parent, whatever order the
    // classes are enrolled in.
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClass();
    Object::RegisterClassType(kClassID, Renderer::kClassID, "SpriteRenderer", sizeof(SpriteRenderer),
                              ProduceObject<SpriteRenderer>, false);
    ::RegisterTransferFunctions<SpriteRenderer>();
}

void SpriteRenderer::InitializeClass()
{
    s_MainTex.Init("_MainTex");
    s_MainTexTexelSize.Init("_MainTex_TexelSize");
    RegisterBatchRenderMultiple(kRendererSprite, &SpriteRenderer::RenderMultiple);
    // The material is loaded from a callback once graphics is initialised, not during class
    // set-up.
    GlobalCallbacks::Get().initializedGraphics.Register(LoadDefaultMaterial);
    RegisterSpriteRendererAnimationBinding();
}

void SpriteRenderer::CleanupClass()
{
    GlobalCallbacks::Get().initializedGraphics.Unregister(LoadDefaultMaterial);
    RegisterBatchRenderMultiple(kRendererSprite, nullptr);
    s_DefaultMaterial = PPtr<Material>();
    UnregisterSpriteRendererAnimationBinding();
}

void SpriteRenderer::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

void SpriteRenderer::LoadDefaultMaterial()
{
    s_DefaultMaterial = PPtr<Material>(ResourceManager::GetBuiltinResource<Material>("Sprites-Default.mat"));
}

// The template's body is in the header; these lines emit it here for the four transfer kinds.
template void SpriteRenderer::Transfer(BinaryReadTransfer&);
template void SpriteRenderer::Transfer(BinaryWriteTransfer&);
template void SpriteRenderer::Transfer(PPtrRemapTransfer&);
template void SpriteRenderer::Transfer(TypeTreeTransfer&);

void SpriteRenderer::Reset()
{
    Renderer::Reset();
    SetMaterialCount(1);
    SetMaterial(s_DefaultMaterial.GetInstanceID(), 0);
}

void SpriteRenderer::AwakeAfterLoad(int awakeMode)
{
    Renderer::AwakeAfterLoad(awakeMode);
    // Loading writes m_Sprite directly, without SetSprite, so the bounds and texture properties
    // have to be brought up to date here.
    MarkBoundsDirty();
    UpdateSpriteProperties();
}

void SpriteRenderer::SetSprite(const PPtr<Sprite>& sprite)
{
    if (sprite == m_Sprite)
        return;
    m_Sprite = sprite;
    MarkBoundsDirty();
    UpdateSpriteProperties();
}

void SpriteRenderer::UpdateSpriteProperties()
{
    const Sprite* sprite = m_Sprite.Deref();
    // The block keeps its earlier values in this case; Render draws nothing without a sprite.
    if (sprite == nullptr)
        return;
    const Texture2D* texture = sprite->GetRenderData().texture.Deref();
    if (!m_CustomProperties)
        m_CustomProperties = std::make_unique<MaterialPropertyBlockData>();
    MaterialPropertyBlockData& block = *m_CustomProperties;
    const uint32_t textureID = texture != nullptr ? uint32_t(texture->GetTextureID()) : 0u;
    const float texel[4] = {texture != nullptr ? texture->GetTexelSizeX() : 0.0f,
                            texture != nullptr ? texture->GetTexelSizeY() : 0.0f,
                            texture != nullptr ? float(texture->GetGLWidth()) : 0.0f,
                            texture != nullptr ? float(texture->GetGLHeight()) : 0.0f};
    const int texOffset = BlockEntry(block, uint32_t(s_MainTex.index), 1, 2, 1).offset;
    // The texture ID is copied bit for bit into a float slot, not converted to a number, so it
    // must be read back the same way. The offset is fetched first because adding an entry can move
    // the values.
    std::memcpy(&block.values[size_t(texOffset)], &textureID, sizeof(float));
    const int sizeOffset = BlockEntry(block, uint32_t(s_MainTexTexelSize.index), 4, 0, 4).offset;
    std::memcpy(&block.values[size_t(sizeOffset)], texel, sizeof(texel));
    // Comes after both writes, so that the hash covers the new values.
    HashPropertyBlock();
}

std::pair<uint32_t, uint32_t> SpriteRenderer::GetGeometrySize() const
{
    const Sprite* sprite = m_Sprite.Deref();
    if (sprite == nullptr || sprite->GetRenderData().indices.empty())
        return {0, 0};
    const SpriteRenderData& rd = sprite->GetRenderData();
    return {uint32_t(rd.indices.size()), uint32_t(rd.vertices.size())};
}

ColorRGBA32 SpriteRenderer::GetDeviceColor() const
{
    ColorRGBAf c = m_Color;
    // Just red, green and blue are converted to linear; alpha is coverage and stays as it is.
    if (GetActiveColorSpace() == 1)
    {
        c.r = GammaToLinearSpace(c.r);
        c.g = GammaToLinearSpace(c.g);
        c.b = GammaToLinearSpace(c.b);
    }
    return ColorRGBA32(ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a));
}

void SpriteRenderer::UpdateLocalAABB()
{
    const Sprite* sprite = m_Sprite.Deref();
    // Without a sprite the box shrinks to a point at the local origin.
    m_TransformInfo.localAABB = sprite != nullptr ? sprite->CalculateBounds(0, 0) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// Sprites are always drawn with their full world matrix: the transform is marked as scaled
// non-uniformly whatever its scale, so nothing splits the scale off.
void SpriteRenderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0f;
        if (Transform* transform = GetTransform())
        {
            const int type = transform->CalculateLocalToWorldMatrix(m_TransformInfo.worldMatrix);
            // Clears bit 0 and sets bit 1, leaving the higher bits alone: 1 becomes 2, and 4
            // becomes 6.
            m_TransformInfo.transformType = (uint32_t(type) & ~1u) | 2u;
        }
        else
        {
            m_TransformInfo.worldMatrix.SetIdentity();
            m_TransformInfo.transformType = 2;
        }
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Recomputed on every call, since either the matrix or the local box may have changed.
    m_TransformInfo.worldAABB = TransformAABBByCorners(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix);
}

void SpriteRenderer::Render(int, const VertexChannelMap& channels)
{
    const Sprite* sprite = m_Sprite.Deref();
    GfxDevice* device = GetGfxDevicePtr();
    if (sprite == nullptr || device == nullptr)
        return;
    const auto [indexCount, vertexCount] = GetGeometrySize();
    if (indexCount == 0)
        return;
    DynamicVBO* vbo = device->GetDynamicVBOPtr();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (vbo == nullptr ||
        !vbo->GetChunk(kSpriteChannelMask, vertexCount, indexCount, kDrawIndexedTriangles, &vertices, &indices))
        return;
    const SpriteRenderData& rd = sprite->GetRenderData();
    const ColorRGBA32 color = GetDeviceColor();
    uint8_t* out = static_cast<uint8_t*>(vertices);
    for (const SpriteVertex& v : rd.vertices)
    {
        // Packs position at byte 0, colour at 12 and texture coordinate at 16, the layout
        // kSpriteChannelMask asks for. A sprite with four vertices and six indices fills 96 bytes
        // of vertices and 12 of indices.
        std::memcpy(out, &v.pos, 12);
        std::memcpy(out + 12, &color, 4);
        std::memcpy(out + 16, &v.uv, 8);
        out += 24;
    }
    std::memcpy(indices, rd.indices.data(), rd.indices.size() * sizeof(uint16_t));
    // The chunk is filled and released before it is drawn, with the counts it was requested with.
    vbo->ReleaseChunk(vertexCount, indexCount);
    ApplyCustomProperties(*device);
    vbo->DrawChunk(channels);
}

// Gathers entries until the next would pass kMaxBatchIndices. With 1200, 600 and 900 indices, the
// first two make 1800; the third would make 2700, so the two are drawn and the third starts a new
// batch. A sum of exactly 2048 still fits. Vertices are added up but do not cause a split.
void SpriteRenderer::RenderMultiple(const BatchInstance* instances, size_t count, const VertexChannelMap& channels)
{
    size_t start = 0;
    uint32_t indexTotal = 0, vertexTotal = 0;
    size_t i = 0;
    while (i < count)
    {
        SpriteRenderer& renderer = *SpriteRendererOf(instances[i]);
        if (renderer.m_Sprite.Deref() == nullptr)
        {
            // Adds nothing to the totals but stays inside the run; DrawBatch skips it again.
            ++i;
            continue;
        }
        const auto [indices, vertices] = renderer.GetGeometrySize();
        if (indexTotal + indices <= kMaxBatchIndices)
        {
            indexTotal += indices;
            vertexTotal += vertices;
            ++i;
            continue;
        }
        if (indexTotal > 0)
        {
            DrawBatch(instances + start, i - start, indexTotal, vertexTotal, channels);
            // i is not advanced, so the entry that did not fit is looked at again with empty
            // totals.
            start = i;
        }
        else
        {
            // Larger than a batch on its own: drawn alone.
            DrawBatch(instances + i, 1, indices, vertices, channels);
            start = i + 1;
            ++i;
        }
        indexTotal = vertexTotal = 0;
    }
    if (start < count && indexTotal > 0)
        DrawBatch(instances + start, count - start, indexTotal, vertexTotal, channels);
}

void SpriteRenderer::DrawBatch(const BatchInstance* instances, size_t count, uint32_t indexTotal, uint32_t vertexTotal,
                               const VertexChannelMap& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || count == 0)
        return;
    instances[0].renderer->ApplyCustomProperties(*device);
    // The sync point's number is read before drawing so that each sprite drawn can be marked with
    // it; the matching IssueSyncPoint follows once the batch has ended.
    const uint32_t fence = device->NextSyncPoint();
    if (!device->BeginDynamicBatching(channels, kSpriteChannelMask, vertexTotal, indexTotal, kTopologyTriangles))
        return;
    for (size_t k = 0; k < count; ++k)
    {
        SpriteRenderer& renderer = *SpriteRendererOf(instances[k]);
        Sprite* sprite = renderer.m_Sprite.Deref();
        // Passes over the same entries that GetGeometrySize counts as zero, so the geometry
        // submitted agrees with the totals given to BeginDynamicBatching.
        if (sprite == nullptr || sprite->GetRenderData().indices.empty())
            continue;
        sprite->SetPendingFence(fence);
        const SpriteRenderData& rd = sprite->GetRenderData();
        const ColorRGBA32 color = renderer.GetDeviceColor();
        const uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
        device->DynamicBatchSprite(&instances[k].worldMatrix, rd.vertices.data(), uint32_t(rd.vertices.size()),
                                   rd.indices.data(), uint32_t(rd.indices.size()), bytes);
    }
    device->SetObjectScale(1.0f);
    device->EndDynamicBatching(0);
    device->IssueSyncPoint();
}
