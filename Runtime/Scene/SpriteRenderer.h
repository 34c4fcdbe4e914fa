#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Textures/Sprite.h"

#include <cstdint>
#include <utility>

struct BatchInstance;

// Draws one sprite's geometry with a tint. It keeps no mesh: every draw copies the sprite's
// vertices into the device's dynamic buffer, and a run of sprite renderers is drawn as one
// buffer and one draw call. The sprite's texture reaches the shader through the renderer's
// own property block ("_MainTex", "_MainTex_TexelSize"), so sprites of any texture can share
// the default sprite material.
class SpriteRenderer final : public Renderer
{
public:
    static constexpr int kClassID = 212;
    // Indices one batched draw takes at most.
    static constexpr uint32_t kMaxBatchIndices = 2048;

    SpriteRenderer(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static void EnrolClass();
    // Keeps the built-in "Sprites-Default.mat" (none when it is not there) for new renderers.
    static void LoadDefaultMaterial();

    // One material slot holding the default sprite material.
    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void Render(int subMeshIndex, const VertexChannelMap& channels) override;
    // Draws the run in batches of at most kMaxBatchIndices indices; each batch takes the first
    // entry's property block.
    static void RenderMultiple(const BatchInstance* instances, size_t count, const VertexChannelMap& channels);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const PPtr<Sprite>& GetSprite() const { return m_Sprite; }
    // Nothing when the reference is the one held; else the bounds and the texture properties
    // follow the new sprite.
    void SetSprite(const PPtr<Sprite>& sprite);
    const ColorRGBAf& GetColor() const { return m_Color; }
    // Stored as given (no clamping); marks nothing dirty.
    void SetColor(const ColorRGBAf& color) { m_Color = color; }

    // The texture of the sprite into the property block; nothing when the sprite is gone.
    void UpdateSpriteProperties();
    // (index count, vertex count) of the sprite's geometry; (0, 0) without a sprite or indices.
    std::pair<uint32_t, uint32_t> GetGeometrySize() const;
    // The tint in the active colour space, as bytes.
    ColorRGBA32 GetDeviceColor() const;

protected:
    ~SpriteRenderer() override = default;

private:
    static void DrawBatch(const BatchInstance* instances, size_t count, uint32_t indexTotal, uint32_t vertexTotal,
                          const VertexChannelMap& channels);

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
};

template <class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
}
