/*
 * Collects consecutive draws of one renderer kind and channel map and hands them over as one run.
 * Add decides whether a draw can wait; a kind or map change flushes what is queued first. Flush
 * draws a lone entry through the renderer itself and a longer run through the routine registered
 * for the kind in a table shared by the whole program.
 */
#include "Runtime/Scene/BatchRenderer.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Scene/ObjectRenderSetup.h"

namespace
{
BatchRenderMultipleFunction s_RenderMultiple[256] = {};
} // namespace

void RegisterBatchRenderMultiple(uint8_t rendererType, BatchRenderMultipleFunction function)
{
    s_RenderMultiple[rendererType] = function;
}

BatchRenderMultipleFunction GetBatchRenderMultiple(uint8_t rendererType)
{
    return s_RenderMultiple[rendererType];
}

void BatchRenderer::Add(BaseRenderer& renderer, int subMeshIndex, const VertexChannelMap& channels,
                        const Matrix4x4f& worldMatrix, int transformType)
{
    const uint8_t type = renderer.GetRendererType();
    if (!m_HaveChannels || channels != m_Channels || type != m_RendererType)
    {
        // Flush draws with m_Channels and m_RendererType, so it has to run before they take the
        // new values; it also clears them.
        Flush();
        m_Channels = channels;
        m_HaveChannels = true;
        m_RendererType = type;
    }
    GfxDevice& device = GetGfxDevice();
    // Coordinates generated from positions or normals need the object's own matrix, which a
    // batch baked into world space no longer has.
    const bool batchable = !device.TexGenUsesPositionsOnAnyUnit() && !device.TexGenUsesNormalsOnAnyUnit() &&
                           channels.GetSourceForInput(kShaderInputVertex) >= 0 &&
                           GetBatchRenderMultiple(type) != nullptr;
    m_LastQueued = batchable;
    if (!batchable)
    {
        // Drawn before the queued ones, which stay queued.
        ApplyObjectTransform(worldMatrix, transformType);
        renderer.Render(subMeshIndex, channels);
        return;
    }
    Queue(renderer, subMeshIndex, worldMatrix, transformType);
}

void BatchRenderer::Flush()
{
    if (m_Instances->size() == 1)
    {
        // A lone entry needs its world matrix applied here, whereas a batch routine applies the
        // matrices itself.
        const BatchInstance& instance = (*m_Instances)[0];
        ApplyObjectTransform(instance.worldMatrix, instance.transformType);
        instance.renderer->Render(instance.subMeshIndex, m_Channels);
    }
    else if (m_Instances->size() > 1)
    {
        if (BatchRenderMultipleFunction function = GetBatchRenderMultiple(m_RendererType))
            function(m_Instances->data(), m_Instances->size(), m_Channels);
    }
    m_Instances->clear();
    // Forgetting the map makes the next Add adopt its own channels and kind, even when they equal
    // the old ones.
    m_HaveChannels = false;
    m_LastQueued = false;
    m_RendererType = 0;
}
