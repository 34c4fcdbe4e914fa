#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Scene/Renderer.h"

#include <cstdint>

class InteractiveCloth;
class VBO;

// Draws the game object's InteractiveCloth from the cloth's render buffers through a vertex
// buffer of its own, refilled only when the cloth has new output, a pass needs a channel the last
// fill did not write, or the buffer was lost. The vertices are in world space. While it cannot be
// seen it can pause the cloth (m_PauseWhenNotVisible). Main thread.
class ClothRenderer : public Renderer
{
public:
    static constexpr int kClassID = 161;

    ClothRenderer(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateTransformInfo() override;
    void Render(int subMeshIndex, const VertexChannelMap& channels) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Renderer::Transfer(transfer);
        transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
        transfer.Align();
    }

    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }
    // Only the switch: a cloth paused by invisibility stays so until the renderer is seen again.
    void SetPauseWhenNotVisible(bool pause) { m_PauseWhenNotVisible = pause; }
    bool IsPausedByInvisibility() const { return m_PausedByInvisibility; }
    // The channels (bit 0 position .. bit 5 tangent) the last fill wrote, and those a pass asked
    // for that the cloth could not supply.
    uint32_t GetFilledChannels() const { return m_ChannelMask; }
    uint32_t GetMissingChannels() const { return m_MissingChannels; }
    const AABB& GetClothBounds() const { return m_Bounds; }

    // The cloth's output made ready to draw (consumed) and the bounds taken from it.
    void UpdateFromCloth();

protected:
    ~ClothRenderer() override;

private:
    InteractiveCloth* GetCloth() const;
    void FillVertexBuffer(uint32_t neededChannels);
    void UpdateBounds();

    bool m_PauseWhenNotVisible = true;
    VBO* m_VBO = nullptr;
    uint32_t m_ChannelMask = 0;
    uint32_t m_MissingChannels = 0;
    AABB m_Bounds;
    bool m_PausedByInvisibility = false;
    bool m_ClothBoundsDirty = true;
};
