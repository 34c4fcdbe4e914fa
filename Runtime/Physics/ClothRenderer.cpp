/*
 * Turns the output of the InteractiveCloth on the same game object into one interleaved vertex
 * stream and draws it. When the kit has written new output, Render has UpdateFromCloth process and
 * consume it and take the bounds, and FillVertexBuffer then copies the vertices. m_ChannelMask and
 * m_MissingChannels carry the result of a fill to the next draw, which uses them to decide whether
 * to refill. UpdateTransformInfo may consume output before a draw sees it, so new output is not
 * the only ground for a refill. Visibility changes raise and lower the cloth's pause count.
 */
#include "Runtime/Physics/ClothRenderer.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/FrustumGeometry.h"

#include <algorithm>
#include <cstring>

ClothRenderer::ClothRenderer(MemLabelId label, int mode) : Renderer(kRendererCloth, label, mode)
{
}

ClothRenderer::~ClothRenderer()
{
    if (m_VBO != nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DeleteVBO(m_VBO);
    m_VBO = nullptr;
}

void ClothRenderer::RegisterClass()
{
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClass();
    Object::RegisterClassType(kClassID, Renderer::kClassID, "ClothRenderer", sizeof(ClothRenderer),
                              ProduceObject<ClothRenderer>, false);
    ::RegisterTransferFunctions<ClothRenderer>();
}

void ClothRenderer::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void ClothRenderer::Reset()
{
    Renderer::Reset();
    m_PauseWhenNotVisible = true;
}

void ClothRenderer::AwakeAfterLoad(int awakeMode)
{
    Renderer::AwakeAfterLoad(awakeMode);
    // A buffer already made is kept when the renderer awakes again. Without a device the pointer
    // stays null, and both Render and FillVertexBuffer return early on that.
    if (m_VBO == nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            m_VBO = device->CreateVBO();
    if (m_VBO != nullptr)
        m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
    // With both masks zero, whatever channel a pass needs counts as new in Render, so the next
    // draw fills the buffer even when the cloth has no new output.
    m_ChannelMask = 0;
    m_MissingChannels = 0;
}

InteractiveCloth* ClothRenderer::GetCloth() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->GetComponent<InteractiveCloth>() : nullptr;
}

void ClothRenderer::RendererBecameVisible()
{
    Renderer::RendererBecameVisible();
    // Tests the flag and not m_PauseWhenNotVisible, so a pause taken while hidden is given back
    // even if the setting was switched off in the meantime.
    if (!m_PausedByInvisibility)
        return;
    m_PausedByInvisibility = false;
    if (InteractiveCloth* cloth = GetCloth())
        cloth->ChangePauseCount(false);
}

void ClothRenderer::RendererBecameInvisible()
{
    Renderer::RendererBecameInvisible();
    // One pause for as long as it is not seen, however often it is told so.
    if (!m_PauseWhenNotVisible || m_PausedByInvisibility)
        return;
    if (InteractiveCloth* cloth = GetCloth())
    {
        // Set only when there is a cloth to pause, so RendererBecameVisible does not lower a count
        // that was not raised here first.
        m_PausedByInvisibility = true;
        cloth->ChangePauseCount(true);
    }
}

void ClothRenderer::UpdateBounds()
{
    InteractiveCloth* cloth = GetCloth();
    const uint32_t w = cloth != nullptr ? cloth->GetSimulatedVertexCount() : 0;
    const std::vector<Vector3f>* positions = cloth != nullptr ? &cloth->GetRenderPositions() : nullptr;
    // Without a cloth the positions pointer is null, but w is then 0 and the test stops before
    // reading it.
    if (w == 0 || positions->empty())
    {
        m_Bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
    else
    {
        Vector3f low = (*positions)[0], high = low;
        const size_t count = std::min<size_t>(w, positions->size());
        for (size_t i = 1; i < count; ++i)
        {
            low = Vector3f(std::min(low.x, (*positions)[i].x), std::min(low.y, (*positions)[i].y),
                           std::min(low.z, (*positions)[i].z));
            high = Vector3f(std::max(high.x, (*positions)[i].x), std::max(high.y, (*positions)[i].y),
                            std::max(high.z, (*positions)[i].z));
        }
        // An AABB holds its centre and half its size: low (-1, 0, 0) and high (3, 2, 0) give
        // centre (1, 1, 0) and extent (2, 1, 0).
        m_Bounds = AABB((low + high) * 0.5F, (high - low) * 0.5F);
    }
    MarkBoundsDirty();
    m_ClothBoundsDirty = false;
}

void ClothRenderer::UpdateFromCloth()
{
    if (InteractiveCloth* cloth = GetCloth())
    {
        // Processing comes first because UpdateBounds reads the render positions it brings up to
        // date. Consuming sets the kit vertex count to 0, so Render takes the same output as new
        // only once.
        cloth->ProcessMeshForRenderer();
        cloth->ConsumeKitOutput();
    }
    UpdateBounds();
}

void ClothRenderer::UpdateTransformInfo()
{
    // The cloth's vertices are in world space already.
    m_TransformInfo.worldMatrix.SetIdentity();
    m_TransformInfo.invScale = 1.0F;
    m_TransformInfo.transformType = Transform::kNoScale;
    // The flag starts true and UpdateBounds clears it, so the first call gets its bounds from the
    // cloth before they are read below.
    if (m_ClothBoundsDirty)
        UpdateFromCloth();
    m_TransformInfo.worldAABB = m_Bounds;
    Transform* transform = GetTransform();
    m_TransformInfo.localAABB =
        transform != nullptr ? TransformAABB(m_Bounds, transform->GetWorldToLocalMatrixNoScale()) : m_Bounds;
}

void ClothRenderer::FillVertexBuffer(uint32_t neededChannels)
{
    InteractiveCloth* cloth = GetCloth();
    if (cloth == nullptr || m_VBO == nullptr)
        return;
    const std::vector<Vector3f>& positions = cloth->GetRenderPositions();
    const std::vector<Vector3f>& normals = cloth->GetRenderNormals();
    const size_t e = positions.size();
    std::vector<ColorRGBA32>& colors = cloth->GetColors();
    // This resizes the cloth's own colours: entries already there keep their value and added ones
    // are white, which is why colour is offered below without a size test.
    if (colors.size() != e)
        colors.resize(e, ColorRGBA32(255, 255, 255, 255));
    const std::vector<Vector2f>& uv0 = cloth->GetUV0();
    const std::vector<Vector2f>& uv1 = cloth->GetUV1();
    const std::vector<Vector4f>& tangents = cloth->GetTangents();

    uint32_t available =
        GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelNormal) | GfxChannelBit(kGfxChannelColor);
    // An optional channel is offered only with exactly one entry per position, since the copy loop
    // indexes it by the same vertex number.
    if (uv0.size() == e)
        available |= GfxChannelBit(kGfxChannelTexCoord0);
    if (uv1.size() == e)
        available |= GfxChannelBit(kGfxChannelTexCoord1);
    if (tangents.size() == e)
        available |= GfxChannelBit(kGfxChannelTangent);
    // If a pass needs position and tangent and the cloth has no tangents, the tangent bit lands
    // here. Render then leaves it out of its test, and the same pass does not refill again.
    m_MissingChannels = neededChannels & ~available;
    const uint32_t written = neededChannels & available;

    VertexBufferData layout;
    uint32_t stride = 0;
    for (int channel = 0; channel < kGfxChannelCount; ++channel)
    {
        if ((written & GfxChannelBit(channel)) == 0)
            continue;
        // Offsets grow in channel order. Position, normal and colour, for example, lie at 0, 12
        // and 24 with a stride of 28.
        layout.channels[channel] = {0, static_cast<uint8_t>(stride), static_cast<uint8_t>(GetVertexChannelFormat(channel)),
                                    static_cast<uint8_t>(GetVertexChannelDimension(channel))};
        stride += static_cast<uint32_t>(GetVertexChannelSize(channel));
    }
    layout.streams[0] = {written, 0, 0, static_cast<uint8_t>(stride), 0};
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(cloth->GetRenderVertexCount(), e));
    layout.vertexCount = count;
    m_VBO->SetVertexStreamMode(0, kStreamModePersistent);
    m_VBO->UpdateVertexData(layout);
    VertexStreamData stream;
    // A buffer that cannot be mapped keeps what it had: the draw uses it as it is.
    if (!m_VBO->MapVertexStream(stream, 0))
        return;
    uint8_t* out = stream.buffer;
    auto put = [&out](const void* value, size_t size) {
        std::memcpy(out, value, size);
        out += size;
    };
    // The copies must run in the channel order of the layout above and write the same sizes,
    // because the output pointer only moves on by what was put.
    for (uint32_t i = 0; i < count; ++i)
    {
        if (written & GfxChannelBit(kGfxChannelVertex))
            put(&positions[i], sizeof(Vector3f));
        if (written & GfxChannelBit(kGfxChannelNormal))
        {
            const Vector3f normal = i < normals.size() ? normals[i] : Vector3f(0, 0, 0);
            put(&normal, sizeof(Vector3f));
        }
        if (written & GfxChannelBit(kGfxChannelColor))
            put(&colors[i], sizeof(ColorRGBA32));
        if (written & GfxChannelBit(kGfxChannelTexCoord0))
            put(&uv0[i], sizeof(Vector2f));
        if (written & GfxChannelBit(kGfxChannelTexCoord1))
            put(&uv1[i], sizeof(Vector2f));
        if (written & GfxChannelBit(kGfxChannelTangent))
            put(&tangents[i], sizeof(Vector4f));
    }
    m_VBO->UnmapVertexStream(0);
    // Reached only after a successful map, so after a failed one the old mask stands and a pass
    // needing a channel outside it tries again.
    m_ChannelMask = written;
    const std::vector<uint16_t>& indices = cloth->GetRenderIndices();
    m_VBO->UpdateIndexData(IndexBufferData{
        indices.data(), static_cast<uint32_t>(std::min<size_t>(cloth->GetRenderIndexCount(), indices.size()))});
}

void ClothRenderer::Render(int, const VertexChannelMap& channels)
{
    InteractiveCloth* cloth = GetCloth();
    GfxDevice* device = GetGfxDevicePtr();
    if (cloth == nullptr || device == nullptr || m_VBO == nullptr ||
        (cloth->GetSimulatedVertexCount() == 0 && cloth->GetKitVertexCount() == 0))
        return;
    const uint32_t needed = channels.m_SourceMap;
    // Read before UpdateFromCloth, which sets this count to 0.
    const bool newOutput = cloth->GetKitVertexCount() != 0;
    // A channel the cloth cannot supply does not make every draw refill.
    const bool neededGrew = (needed & ~(m_ChannelMask | m_MissingChannels)) != 0;
    // For a lost buffer or an added channel the cloth's present buffers are copied again without
    // processing the cloth anew.
    if (neededGrew || newOutput || m_VBO->IsVertexBufferLost())
    {
        if (newOutput)
            UpdateFromCloth();
        FillVertexBuffer(needed);
    }
    ApplyCustomProperties(*device);
    m_VBO->DrawVBO(channels, 0, cloth->GetProcessedIndexCount(), kPrimitiveTriangles, 0, cloth->GetRenderVertexCount());
}
