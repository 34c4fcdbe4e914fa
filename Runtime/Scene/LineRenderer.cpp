/*
 * Keeps a line's points, widths and colours and draws them as a ribbon that faces the current
 * camera. The setters that change the points mark the bounds dirty, and UpdateTransformInfo later
 * turns the points into a local and a world box. Render starts from the points afresh at each
 * call: it brings them to world space, has the builder fill a chunk of the device's dynamic buffer
 * and draws that chunk, so no geometry is kept between draws.
 */
#include "Runtime/Scene/LineRenderer.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/FrustumGeometry.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr uint32_t kStripChannels = 13; // position, colour, first texture coordinate
constexpr int kStripMode = 1;           // unindexed triangle strip

AABB BoxOf(const std::vector<Vector3f>& points)
{
    if (points.empty())
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // Starting from the first point rather than from zero keeps the origin out of the box: x
    // values 2 and 4 give centre 3 and extent 1.
    Vector3f lo = points[0], hi = points[0];
    for (const Vector3f& p : points)
    {
        lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}
} // namespace

LineRenderer::LineRenderer(MemLabelId label, int mode) : Renderer(kRendererLine, label, mode)
{
    SetVisible(false);
}

void LineRenderer::RegisterClass()
{
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClass();
    Object::RegisterClassType(kClassID, Renderer::kClassID, "LineRenderer", sizeof(LineRenderer),
                              ProduceObject<LineRenderer>, false);
    ::RegisterTransferFunctions<LineRenderer>();
}

void LineRenderer::InitializeClass()
{
    if (SerializationRenames::Get() != nullptr)
        RegisterFieldNameConversion("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

void LineRenderer::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

template <class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", 0x800);
    transfer.Transfer(m_Parameters, "m_Parameters", 0x800);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}

template void LineRenderer::Transfer(BinaryReadTransfer&);
template void LineRenderer::Transfer(BinaryWriteTransfer&);
template void LineRenderer::Transfer(PPtrRemapTransfer&);
template void LineRenderer::Transfer(TypeTreeTransfer&);

void LineRenderer::Reset()
{
    Renderer::Reset();
    m_UseWorldSpace = true;
    m_Positions = {Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    m_Parameters.startColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::AwakeAfterLoad(int awakeMode)
{
    Renderer::AwakeAfterLoad(awakeMode);
    // Transfer fills the points without going through SetVertexCount, so the rule is applied here
    // to what was loaded.
    ApplyVisibilityRule();
    if ((awakeMode & 1) == 0)
        MarkBoundsDirty();
}

void LineRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
    MarkBoundsDirty();
}

void LineRenderer::SetColors(ColorRGBA32 start, ColorRGBA32 end)
{
    m_Parameters.startColor = start;
    m_Parameters.endColor = end;
}

void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        VORTA_ERROR("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!");
        count = 0;
    }
    // Every point is two strip vertices of one dynamic chunk, so a longer line could never draw;
    // refusing it also keeps a script from asking for gigabytes of points.
    constexpr uint64_t kMaxPoints = DynamicVBO::kMaxChunkBytes / (2 * sizeof(LineStripVertex));
    // A negative count has become 0 by now, so the cast can't wrap to a huge value. A refused
    // count leaves the present points as they were.
    if (uint64_t(count) > kMaxPoints)
    {
        VORTA_ERROR("LineRenderer.SetVertexCount: %d points are more than a line can draw (at most %llu)", count,
                    static_cast<unsigned long long>(kMaxPoints));
        return;
    }
    SetQueuedForUpdate(true);
    // Existing points keep their values: going from 3 to 5 adds points 3 and 4 at the origin, and
    // going back drops them. The visibility rule reads the new size, so it must come after.
    m_Positions.resize(static_cast<size_t>(count), Vector3f(0, 0, 0));
    ApplyVisibilityRule();
    MarkBoundsDirty();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    SetQueuedForUpdate(true);
    if (index < 0 || index >= static_cast<int>(m_Positions.size()))
        VORTA_ERROR("LineRenderer.SetPosition index out of bounds!");
    else
        m_Positions[static_cast<size_t>(index)] = position;
    MarkBoundsDirty();
}

void LineRenderer::SetUseWorldSpace(bool worldSpace)
{
    // The points aren't converted, only read differently: with an unrotated, unscaled object at x
    // = 5, a point at x = 1 is drawn at 1 in world space and at 6 otherwise.
    m_UseWorldSpace = worldSpace;
    SetQueuedForUpdate(true);
    MarkBoundsDirty();
}

void LineRenderer::UpdateTransformInfo()
{
    Transform* transform = GetTransform();
    // The matrix comes before the boxes because a line in local space gets its world box through
    // it.
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0f;
        if (transform != nullptr)
            m_TransformInfo.transformType = static_cast<uint32_t>(transform->GetLocalToWorldMatrix(m_TransformInfo.worldMatrix));
        else
            m_TransformInfo.worldMatrix.SetIdentity();
    }
    if (m_BoundsDirty)
    {
        // The points' box; the widths do not widen it.
        const AABB box = BoxOf(m_Positions);
        if (m_UseWorldSpace)
        {
            m_TransformInfo.worldAABB = box;
            m_TransformInfo.localAABB =
                transform != nullptr ? TransformAABB(box, transform->GetWorldToLocalMatrix()) : box;
        }
        else
        {
            m_TransformInfo.localAABB = box;
            m_TransformInfo.worldAABB = TransformAABB(box, m_TransformInfo.worldMatrix);
        }
    }
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void LineRenderer::UpdateSceneRegistration()
{
    // The flag is saved before the base call and set again after it, so a pending bounds change is
    // still marked on return, whatever the base call did to it.
    const bool boundsDirty = m_BoundsDirty;
    Renderer::UpdateSceneRegistration();
    if (boundsDirty)
        MarkBoundsDirty();
}

void LineRenderer::Render(int, const VertexChannelMap& channels)
{
    const int count = static_cast<int>(m_Positions.size());
    GfxDevice* device = GetGfxDevicePtr();
    Camera* camera = GetCameraManager().GetCurrentCamera();
    if (count < 2 || device == nullptr || camera == nullptr)
        return;
    // A copy, so that moving the points to world space doesn't touch the stored ones.
    std::vector<Vector3f> points(m_Positions);
    if (!m_UseWorldSpace)
        if (Transform* transform = GetTransform())
            for (Vector3f& p : points)
                p = transform->TransformPoint(p);
    DynamicVBO* vbo = device->GetDynamicVBOPtr();
    void* vertices = nullptr;
    // Two vertices a point: 5 points ask for 10, and no indices. Without a chunk nothing is drawn.
    if (vbo == nullptr || !vbo->GetChunk(kStripChannels, 2u * count, 0, kStripMode, &vertices, nullptr))
        return;
    float unusedBounds[6] = {0, 0, 0, 0, 0, 0};
    LineStripParameters parameters;
    // The chunk is written as LineStripVertex records, so kStripChannels must describe the same
    // layout as that struct.
    parameters.vertices = static_cast<LineStripVertex*>(vertices);
    parameters.bounds = unusedBounds;
    parameters.startColor = m_Parameters.startColor;
    parameters.endColor = m_Parameters.endColor;
    parameters.matrix = camera->GetWorldToCameraMatrix();
    parameters.startWidth = m_Parameters.startWidth;
    parameters.endWidth = m_Parameters.endWidth;
    LineStripBuilder::Build(parameters, points.data(), count);
    vbo->ReleaseChunk(2u * count, 0);
    const Matrix4x4f cameraToWorld = camera->GetCameraToWorldMatrix();
    // The builder was given the world-to-camera matrix, so the strip is in camera space; the
    // camera-to-world matrix, set as world matrix, takes it back to the world.
    device->SetWorldMatrix(cameraToWorld.m_Data);
    ApplyCustomProperties(*device);
    vbo->DrawChunk(channels);
}
