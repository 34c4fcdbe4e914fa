/*
 * Draws one material over renderers that lie inside a projector's frustum. While enrolled in the
 * camera manager under a render queue, a projector is called back with a camera's cull results. It
 * turns its settings and transform into matrices, tests visible nodes against the resulting
 * planes, and redraws the hits with its own material. Settings are clamped both when the object is
 * checked and again just before the matrices are built, because scripts can write them through the
 * projector module. Registration code at class level connects the type, its old field names and
 * that module.
 */
#include "Runtime/Scene/Projector.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/ObjectRenderSetup.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"

#include <cmath>

namespace
{
constexpr int kOpaqueGeometryQueue = 2000;
constexpr int kAfterOpaqueQueue = 2501;
constexpr float kMinimumDepthRange = 0.01F;
constexpr float kMinimumNear = 0.01F;
constexpr float kMinimumMagnitude = 1e-8F;

// A magnitude below 1e-8 becomes 1e-8 with the value's sign.
float AwayFromZero(float value)
{
    // NaN also fails this test and so becomes a tiny finite value; negative zero becomes -1e-8.
    if (std::fabs(value) >= kMinimumMagnitude)
        return value;
    return std::signbit(value) ? -kMinimumMagnitude : kMinimumMagnitude;
}

class SceneProjectorModule final : public IProjectorModule
{
public:
    ProjectorSettings& GetSettings(Vorta::Component& projector) override
    {
        // The cast is unchecked, so callers must pass a component that really is a Projector. The
        // reference is to the live settings, and writes through it are not clamped here.
        return static_cast<Projector&>(projector).GetSettings();
    }
};

SceneProjectorModule s_ProjectorModule;
} // namespace

// Keeps the values usable as divisors and projection inputs: the far plane never coincides with
// the near one, and angle, aspect and size are never zero.
void MakeProjectorSettingsConsistent(ProjectorSettings& settings)
{
    if (settings.orthographic)
    {
        // An orthographic range may be negative and keeps its direction. With near 5 and far 5 the
        // far plane becomes 5.01; with far 4.995 it becomes 4.99.
        const float range = settings.farClipPlane - settings.nearClipPlane;
        if (std::fabs(range) < kMinimumDepthRange)
            settings.farClipPlane = settings.nearClipPlane + (range < 0.0F ? -kMinimumDepthRange : kMinimumDepthRange);
    }
    else
    {
        // The near plane is clamped first because the far limit is derived from it: near -1 and
        // far 0 become 0.01 and 0.02.
        settings.nearClipPlane = std::max(settings.nearClipPlane, kMinimumNear);
        settings.farClipPlane = std::max(settings.farClipPlane, settings.nearClipPlane + kMinimumDepthRange);
    }
    settings.fieldOfView = AwayFromZero(settings.fieldOfView);
    settings.aspectRatio = AwayFromZero(settings.aspectRatio);
    settings.orthographicSize = AwayFromZero(settings.orthographicSize);
}

Projector::Projector(MemLabelId label, int mode) : Behaviour(label, mode)
{
}

Projector::~Projector()
{
    // The manager was given a raw pointer to this object, so an entry still present must go before
    // the memory does. The manager itself may already be gone.
    if (m_InManager)
        if (CameraManager* cameras = GetCameraManagerPtr())
            cameras->RemoveRenderable(this);
}

void Projector::RegisterClass()
{
    // The base class has to be known before a class naming it as parent is registered; the check
    // avoids registering it twice.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "Projector", sizeof(Projector), ProduceObject<Projector>,
                              false);
    ::RegisterTransferFunctions<Projector>();
}

void Projector::InitializeClass()
{
    if (SerializationRenames::Get() != nullptr)
    {
        // Data saved under the older spellings is read into the names that Transfer uses.
        RegisterFieldNameConversion("Projector", "m_IsOrthoGraphic", "m_Orthographic");
        RegisterFieldNameConversion("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
    }
    SetIProjectorModule(&s_ProjectorModule);
}

void Projector::CleanupClass()
{
    // Cleared only if it is still this module, so one installed later by someone else stays in
    // place.
    if (GetIProjectorModule() == &s_ProjectorModule)
        SetIProjectorModule(nullptr);
}

void Projector::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

// One body serves reading, writing, reference remapping and type description, so the order of the
// calls fixes the serialized layout for all of them.
template <class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Settings.nearClipPlane, "m_NearClipPlane");
    transfer.Transfer(m_Settings.farClipPlane, "m_FarClipPlane");
    transfer.Transfer(m_Settings.fieldOfView, "m_FieldOfView");
    transfer.Transfer(m_Settings.aspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Settings.orthographic, "m_Orthographic");
    // The flag before this is a bool, so padding is needed before the next float.
    transfer.Align();
    transfer.Transfer(m_Settings.orthographicSize, "m_OrthographicSize");
    // The settings keep the references as plain values, which the scripts read and write.
    PPtr<Material> material(m_Settings.material);
    transfer.Transfer(material, "m_Material");
    // Copied back because a read or a remap changes the local reference, not the setting; the
    // layer mask below is handled the same way.
    m_Settings.material = material.GetInstanceID();
    BitField ignoreLayers;
    ignoreLayers.m_Bits = m_Settings.ignoreLayers;
    transfer.Transfer(ignoreLayers, "m_IgnoreLayers");
    m_Settings.ignoreLayers = ignoreLayers.m_Bits;
}

// The template's body is visible in this source file alone, so each transfer type used elsewhere
// needs an instantiation here.
template void Projector::Transfer(BinaryReadTransfer&);
template void Projector::Transfer(BinaryWriteTransfer&);
template void Projector::Transfer(PPtrRemapTransfer&);
template void Projector::Transfer(TypeTreeTransfer&);

void Projector::Reset()
{
    Behaviour::Reset();
    m_Settings = ProjectorSettings();
}

void Projector::CheckConsistency()
{
    Behaviour::CheckConsistency();
    MakeProjectorSettingsConsistent(m_Settings);
}

void Projector::AddToManager()
{
    CameraManager* cameras = GetCameraManagerPtr();
    if (cameras == nullptr)
        return;
    // Removing first keeps a repeated call from leaving two entries, possibly under different
    // queues.
    cameras->RemoveRenderable(this);
    int queue = kAfterOpaqueQueue;
    if (const Material* material = PPtr<Material>(m_Settings.material).Deref())
    {
        // A material in queue 2000 is moved to 2501 so that the projection is drawn after the
        // opaque geometry it covers. Other queues, such as 3000, are kept. The queue is read when
        // the projector is added.
        queue = material->GetActualRenderQueue();
        if (queue == kOpaqueGeometryQueue)
            queue = kAfterOpaqueQueue;
    }
    cameras->AddRenderable(queue, this);
    m_InManager = true;
}

void Projector::RemoveFromManager()
{
    if (CameraManager* cameras = GetCameraManagerPtr())
        cameras->RemoveRenderable(this);
    m_InManager = false;
}

ProjectorMatrices Projector::SetupMatrices() const
{
    // Works on a clamped copy, since the live settings may have been written after the last
    // consistency check; the divisions by the clip range below rely on it.
    ProjectorSettings s = m_Settings;
    MakeProjectorSettingsConsistent(s);
    Matrix4x4f projection;
    if (s.orthographic)
    {
        const float halfWidth = s.orthographicSize * s.aspectRatio;
        projection.SetOrtho(-halfWidth, halfWidth, -s.orthographicSize, s.orthographicSize, s.nearClipPlane,
                            s.farClipPlane);
    }
    else
    {
        projection.SetPerspective(s.fieldOfView, s.aspectRatio, s.nearClipPlane, s.farClipPlane);
    }
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
    Matrix4x4f view;
    Vorta::GameObject* gameObject = GetGameObject();
    // Position and rotation alone are used, so scaling the object does not resize the projection.
    if (const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr)
        view.SetInverseOfTR(transform->GetPosition(), transform->GetRotation());

    ProjectorMatrices out;
    Matrix4x4f half;
    half.SetScale(Vector3f(0.5F, 0.5F, 1.0F));
    Matrix4x4f centre;
    centre.SetTranslate(Vector3f(0.5F, 0.5F, 0.0F));
    // Read from right to left: world to projector space, halve x and y, flip z, project, then
    // shift by half of w. After the divide by w, the frustum's edges at -1 and 1 land on 0 and 1.
    out.texture = centre * projection * flip * half * view;

    // The first output coordinate takes the view depth.
    Matrix4x4f depthFirst;
    depthFirst.Get(0, 0) = 0.0F;
    depthFirst.Get(0, 2) = 1.0F;
    Matrix4x4f overFar;
    overFar.SetScale(Vector3f(1.0F / s.farClipPlane, 1.0F / s.farClipPlane, 1.0F / s.farClipPlane));
    // View depth over the far plane: depth 25 with far 100 gives 0.25.
    out.distance = depthFirst * overFar * view;
    const float range = 1.0F / (s.farClipPlane - s.nearClipPlane);
    Matrix4x4f overRange;
    overRange.SetScale(Vector3f(range, range, range));
    Matrix4x4f fromNear;
    fromNear.SetTranslate(Vector3f(-s.nearClipPlane, -s.nearClipPlane, -s.nearClipPlane));
    // Runs from 0 at the near plane to 1 at the far plane: with near 10 and far 110, depth 60
    // gives (60 - 10) / 100 = 0.5.
    out.clip = depthFirst * overRange * fromNear * view;
    // Without the halving and shift this is a plain world-to-clip matrix, as plane extraction
    // needs.
    out.culling = projection * flip * view;
    return out;
}

void Projector::RenderRenderable(const CullResults& results)
{
    Material* material = PPtr<Material>(m_Settings.material).Deref();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Glyphon::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    // Nothing is projected while the camera draws with a replacement shader.
    if (runtime == nullptr || runtime->subShaders.empty() || results.replacementShader != 0 || device == nullptr)
        return;
    Vorta::GameObject* gameObject = GetGameObject();
    const Camera* camera = GetCameraManager().GetCurrentCamera();
    // The projector's own layer must be in the camera's mask; the range test comes first because
    // shifting a 32-bit value by 32 or more is undefined.
    if (gameObject == nullptr || camera == nullptr || gameObject->GetLayer() >= 32 ||
        (camera->GetCullingMask() & (1U << gameObject->GetLayer())) == 0)
        return;

    // Copies, because the per-object transforms set in the loop overwrite the device's matrices;
    // they are put back at the end.
    const Matrix4x4f savedWorld(device->GetWorldMatrix());
    const Matrix4x4f savedView(device->GetViewMatrix());
    const ProjectorMatrices matrices = SetupMatrices();
    Plane planes[6];
    ExtractFrustumPlanes(matrices.culling, planes);
    const int passCount = static_cast<int>(runtime->subShaders[0]->passes.size());
    ::VertexChannelMap deviceChannels;
    for (const VisibleNode& node : results.visibleNodes)
    {
        BaseRenderer* renderer = node.renderer != nullptr ? node.renderer->AsBaseRenderer() : nullptr;
        // Both the bounds and the planes are in world space, so no per-object conversion is
        // needed.
        if (renderer == nullptr || !IntersectAABBPlanes(node.worldAABB, planes, 6))
            continue;
        const int layer = renderer->GetLayer();
        // A set bit excludes a layer: layer 8 is skipped when the mask contains 256.
        if (layer >= 0 && layer < 32 && (m_Settings.ignoreLayers & (1U << layer)) != 0)
            continue;
        const TransformInfo& info = renderer->GetTransformInfo();
        // The projector matrices expect world positions; multiplying by the object's world matrix
        // lets them take object-space vertices directly.
        SetBuiltinMatrix("_Projector", matrices.texture * info.worldMatrix);
        SetBuiltinMatrix("_ProjectorDistance", matrices.distance * info.worldMatrix);
        SetBuiltinMatrix("_ProjectorClip", matrices.clip * info.worldMatrix);
        ApplyObjectTransform(info.worldMatrix, static_cast<int>(info.transformType));
        for (int pass = 0; pass < passCount; ++pass)
        {
            const Glyphon::VertexChannelMap* channels = material->SetPassWithShader(pass, shader, 0);
            if (channels == nullptr)
                continue;
            Glyphon::ToDeviceChannelMap(*channels, deviceChannels);
            const int slots = renderer->GetMaterialCount();
            for (int slot = 0; slot < slots; ++slot)
            {
                // The slot's own material is not drawn with; it only decides whether its shader
                // opts out. An empty slot still receives the projection.
                const Material* own = PPtr<Material>(renderer->GetMaterialInstanceID(slot)).Deref();
                const Shader* ownShader = own != nullptr ? own->GetShader() : nullptr;
                if (ownShader != nullptr && ownShader->GetRuntimeShader() != nullptr &&
                    ownShader->GetRuntimeShader()->ignoreProjector)
                    continue;
                renderer->Render(renderer->GetSubsetIndex(slot), deviceChannels);
            }
        }
    }
    device->SetWorldMatrix(savedWorld.m_Data);
    device->SetViewMatrix(savedView.m_Data);
}
