#include "Runtime/Scene/TrailRenderer.h"

#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameTime.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/FrustumGeometry.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
constexpr uint32_t kStripChannels = 13;
constexpr int kStripMode = 1;
} // namespace

TrailRenderer::TrailRenderer(MemLabelId label, int mode) : Renderer(kRendererTrail, label, mode) {}

void TrailRenderer::RegisterClass()
{
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClass();
    Object::RegisterClassType(kClassID, Renderer::kClassID, "TrailRenderer", sizeof(TrailRenderer),
                              ProduceObject<TrailRenderer>, false);
    ::RegisterTransferFunctions<TrailRenderer>();
}

void TrailRenderer::InitializeClass()
{
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnTransformChanged,
        [](Object* o, int, MessageData& data) { static_cast<TrailRenderer*>(o)->OnTransformChanged(data.GetInt()); },
        kMessageParameterInt);
}

void TrailRenderer::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

template <class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time", 0x800);
    transfer.Transfer(m_StartWidth, "m_StartWidth", 0x800);
    transfer.Transfer(m_EndWidth, "m_EndWidth", 0x800);
    transfer.Transfer(m_Colors, "m_Colors", 0x800);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    if (transfer.IsReading() && !m_Autodestruct)
        m_HadTrail = false;
}

template void TrailRenderer::Transfer(BinaryReadTransfer&);
template void TrailRenderer::Transfer(BinaryWriteTransfer&);
template void TrailRenderer::Transfer(PPtrRemapTransfer&);
template void TrailRenderer::Transfer(TypeTreeTransfer&);

void TrailRenderer::Reset()
{
    Renderer::Reset();
    for (int i = 0; i < 4; ++i)
        m_Colors.keys[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors.keys[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    m_Moved = true;
    m_Points.clear();
    m_Times.clear();
}

void TrailRenderer::OnTransformChanged(int changeMask)
{
    TransformChanged(changeMask);
    m_Moved = true;
}

void TrailRenderer::UpdateSceneRegistration()
{
    Renderer::UpdateSceneRegistration();
    const float now = static_cast<float>(GetGameTime());
    while (!m_Times.empty() && now > m_Time + m_Times.back())
    {
        m_Points.pop_back();
        m_Times.pop_back();
    }
    if (m_Moved)
    {
        if (Transform* transform = GetTransform())
        {
            const Vector3f p = transform->GetPosition();
            if (m_Points.empty())
            {
                m_Points.push_front(p);
                m_Times.push_front(now);
            }
            else
            {
                const Vector3f d = p - m_Points.front();
                if (d.x * d.x + d.y * d.y + d.z * d.z > m_MinVertexDistance * m_MinVertexDistance)
                {
                    m_Points.push_front(p);
                    m_Times.push_front(now);
                }
            }
            const float h = HalfWidth();
            const Vector3f& newest = m_Points.front();
            m_Bounds[0] = std::min(m_Bounds[0], newest.x - h);
            m_Bounds[1] = std::min(m_Bounds[1], newest.y - h);
            m_Bounds[2] = std::min(m_Bounds[2], newest.z - h);
            m_Bounds[3] = std::max(m_Bounds[3], newest.x + h);
            m_Bounds[4] = std::max(m_Bounds[4], newest.y + h);
            m_Bounds[5] = std::max(m_Bounds[5], newest.z + h);
            MarkBoundsDirty();
        }
    }
    if (m_Points.size() >= 2)
        m_HadTrail = true;
    else if (m_Autodestruct && m_HadTrail)
        if (Vorta::GameObject* gameObject = GetGameObject())
            DestroyObjectDelayed(gameObject, -100.0f);
    SetQueuedForUpdate(true);
    m_Moved = false;
}

void TrailRenderer::UpdateTransformInfo()
{
    Transform* transform = GetTransform();
    if (transform != nullptr)
        m_TransformInfo.transformType = static_cast<uint32_t>(transform->GetLocalToWorldMatrix(m_TransformInfo.worldMatrix));
    else
        m_TransformInfo.worldMatrix.SetIdentity();
    m_TransformInfo.invScale = 1.0f;
    const Vector3f lo(m_Bounds[0], m_Bounds[1], m_Bounds[2]);
    const Vector3f hi(m_Bounds[3], m_Bounds[4], m_Bounds[5]);
    m_TransformInfo.worldAABB = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    m_TransformInfo.localAABB =
        transform != nullptr
            ? InverseTransformAABBByPositionRotation(m_TransformInfo.worldAABB, transform->GetPosition(),
                                                     transform->GetRotation())
            : m_TransformInfo.worldAABB;
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void TrailRenderer::Render(int, const VertexChannelMap& channels)
{
    const int count = static_cast<int>(m_Points.size());
    GfxDevice* device = GetGfxDevicePtr();
    Camera* camera = GetCameraManager().GetCurrentCamera();
    if (count < 2 || device == nullptr || camera == nullptr)
        return;
    std::vector<Vector3f> points(m_Points.begin(), m_Points.end());
    if (Transform* transform = GetTransform())
        points[0] = transform->GetPosition(); // the ribbon starts at the object
    DynamicVBO* vbo = device->GetDynamicVBOPtr();
    void* vertices = nullptr;
    if (vbo == nullptr || !vbo->GetChunk(kStripChannels, 2u * count, 0, kStripMode, &vertices, nullptr))
        return;
    const float inf = std::numeric_limits<float>::infinity();
    float box[6] = {inf, inf, inf, -inf, -inf, -inf};
    LineStripParameters parameters;
    parameters.vertices = static_cast<LineStripVertex*>(vertices);
    parameters.bounds = box;
    parameters.colorKeys = m_Colors.keys;
    parameters.startColor = ColorRGBA32(0, 0, 0, 0);
    parameters.endColor = ColorRGBA32(0, 0, 0, 0);
    parameters.matrix = camera->GetWorldToCameraMatrix();
    parameters.startWidth = m_StartWidth;
    parameters.endWidth = m_EndWidth;
    LineStripBuilder::Build(parameters, points.data(), count);
    vbo->ReleaseChunk(2u * count, 0);
    const float h = HalfWidth();
    const float widened[6] = {box[0] - h, box[1] - h, box[2] - h, box[3] + h, box[4] + h, box[5] + h};
    if (!std::equal(widened, widened + 6, m_Bounds))
    {
        std::copy(widened, widened + 6, m_Bounds);
        MarkBoundsDirty();
    }
    const Matrix4x4f cameraToWorld = camera->GetCameraToWorldMatrix();
    device->SetWorldMatrix(cameraToWorld.m_Data);
    ApplyCustomProperties(*device);
    vbo->DrawChunk(channels);
}
