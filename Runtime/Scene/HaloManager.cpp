/*
 * Collects the level's halos and draws them as one triangle strip for the current camera. Halo
 * components add, update and remove entries by handle, while the manager registers itself once as
 * a renderable and draws in RenderRenderable. That moves each position into camera space, lets
 * WriteHaloVertices reject or build it, and draws the packed result with a shared hidden material.
 * The view and world matrices are replaced for the draw and restored afterwards.
 */
#include "Runtime/Scene/HaloManager.h"

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"

#include <algorithm>
#include <cmath>

namespace
{
// Position, colour and the first texture coordinate.
constexpr uint32_t kHaloChannels = 13;
constexpr int kTriangleStripMode = 1;
constexpr int kHaloMaterialHideFlags = 13;
// 12 bytes of position, 4 of colour and 8 of texture coordinate: the vertex chunk is written
// through this struct, so padding would shift the attributes.
static_assert(sizeof(HaloVertex) == 24, "position, colour and texture coordinate");

int s_HaloMaterial = 0;

// Each channel times (k + 1) / 256.
ColorRGBA32 Dimmed(const ColorRGBA32& color, int k)
{
    // k = 255 leaves a channel unchanged and k = 0 gives 0, since even 255 * 1 / 256 rounds down.
    auto scale = [k](uint8_t c) { return static_cast<uint8_t>(static_cast<int>(c) * (k + 1) / 256); };
    return ColorRGBA32(scale(color.r), scale(color.g), scale(color.b), scale(color.a));
}
} // namespace

bool WriteHaloVertices(const Vector3f& v, const ColorRGBA32& stored, float s, int layerMask, uint32_t cullingMask,
                       HaloVertex* out)
{
    // The camera looks along negative z, so a halo must lie at least s in front of it. The negated
    // comparison also rejects a NaN depth. Nothing is written on false, so the caller can reuse
    // the slot.
    if (!(v.z <= -s) || (static_cast<uint32_t>(layerMask) & cullingMask) == 0)
        return false;
    ColorRGBA32 color = stored;
    if (v.z > -2.0F * s)
    {
        // Between one and two sizes away the glow fades in.
        const int k = static_cast<int>(std::floor(255.0F * (-v.z / s - 1.0F) + 0.5F));
        // k stays within 0 to 255 here. At z = -1.5s it is floor(127.5 + 0.5) = 128, so a channel
        // of 200 becomes 200 * 129 / 256 = 100.
        color = Dimmed(stored, k);
    }
    // Larger z is nearer the camera, so the centre is raised a third of the size towards the
    // viewer; with z at most -s it still stays in front.
    const HaloVertex centre{Vector3f(v.x, v.y, v.z + 0.333F * s), color, 0.5F, 0.5F};
    const HaloVertex rim[9] = {
        {Vector3f(v.x - s, v.y, v.z), color, 0.0F, 0.5F},     {Vector3f(v.x - s, v.y - s, v.z), color, 0.0F, 0.0F},
        {Vector3f(v.x, v.y - s, v.z), color, 0.5F, 0.0F},     {Vector3f(v.x + s, v.y - s, v.z), color, 1.0F, 0.0F},
        {Vector3f(v.x + s, v.y, v.z), color, 1.0F, 0.5F},     {Vector3f(v.x + s, v.y + s, v.z), color, 1.0F, 1.0F},
        {Vector3f(v.x, v.y + s, v.z), color, 0.5F, 1.0F},     {Vector3f(v.x - s, v.y + s, v.z), color, 0.0F, 1.0F},
        {Vector3f(v.x - s, v.y, v.z), color, 0.0F, 0.5F},
    };
    // C, C, then each rim point followed by the centre, then a last C.
    int n = 0;
    // The strip takes 1 + 9 * 2 + 2 = 21 vertices. The doubled centres at both ends make the
    // triangles that join two halos degenerate; with a single one a sliver would stretch between
    // them.
    out[n++] = centre;
    for (const HaloVertex& point : rim)
    {
        out[n++] = centre;
        out[n++] = point;
    }
    out[n++] = centre;
    out[n++] = centre;
    return true;
}

HaloManager::HaloManager(MemLabelId label, int mode) : LevelGameManager(label, mode)
{
}

HaloManager::~HaloManager()
{
    if (m_Registered)
        if (CameraManager* cameras = GetCameraManagerPtr())
            cameras->RemoveRenderable(this);
}

void HaloManager::RegisterClass()
{
    Object::RegisterClassType(kClassID, LevelGameManager::kClassID, "HaloManager", sizeof(HaloManager),
                              ProduceObject<HaloManager>, false);
    ::RegisterTransferFunctions<HaloManager>();
}

void HaloManager::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void HaloManager::AwakeAfterLoad(int awakeMode)
{
    LevelGameManager::AwakeAfterLoad(awakeMode);
    CameraManager* cameras = GetCameraManagerPtr();
    if (cameras == nullptr || m_Registered)
        return;
    cameras->AddRenderable(kRenderQueue, this);
    m_Registered = true;
}

int HaloManager::AddHalo()
{
    // Entries are appended and erased in order, so the last has the highest handle. Removing the
    // last of 1, 2, 3 makes the next handle 3 again, so a removed handle must not be kept.
    const int handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    HaloEntry entry;
    entry.handle = handle;
    m_Halos.push_back(entry);
    return handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size,
                             int layerMask)
{
    for (HaloEntry& entry : m_Halos)
        if (entry.handle == handle)
        {
            entry.position = position;
            entry.color = color;
            entry.size = size;
            entry.layerMask = layerMask;
            return;
        }
}

void HaloManager::RemoveHalo(int handle)
{
    auto found = std::find_if(m_Halos.begin(), m_Halos.end(), [handle](const HaloEntry& e) { return e.handle == handle; });
    if (found != m_Halos.end())
        m_Halos.erase(found);
}

void HaloManager::RenderRenderable(const CullResults& results)
{
    GfxDevice* device = GetGfxDevicePtr();
    Camera* camera = GetCameraManager().GetCurrentCamera();
    if (m_Halos.empty() || results.replacementShader != 0 || device == nullptr || camera == nullptr)
        return;
    Material* material = GetHaloMaterial();
    if (material == nullptr)
        return;
    DynamicVBO* vbo = device->GetDynamicVBOPtr();
    // Halos past the limit, the latest added, are not drawn.
    const int count = std::min(static_cast<int>(m_Halos.size()), kMaximumHalos);
    void* memory = nullptr;
    if (vbo == nullptr ||
        !vbo->GetChunk(kHaloChannels, static_cast<uint32_t>(kHaloVerticesPerHalo * count), 0, kTriangleStripMode,
                       &memory, nullptr))
        return;
    auto* vertices = static_cast<HaloVertex*>(memory);
    const Matrix4x4f worldToCamera = camera->GetWorldToCameraMatrix();
    const uint32_t cullingMask = camera->GetCullingMask();
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const HaloEntry& entry = m_Halos[static_cast<size_t>(i)];
        // Advancing by written, not i, packs the accepted halos together without gaps in the
        // strip.
        if (WriteHaloVertices(worldToCamera.MultiplyPoint3(entry.position), entry.color, entry.size, entry.layerMask,
                              cullingMask, vertices + kHaloVerticesPerHalo * written))
            ++written;
    }
    vbo->ReleaseChunk(static_cast<uint32_t>(kHaloVerticesPerHalo * written), 0);
    const Matrix4x4f savedWorld(device->GetWorldMatrix());
    const Matrix4x4f savedView(device->GetViewMatrix());
    // The vertices are already in camera space, so both matrices become the identity; otherwise
    // the camera transform would apply twice.
    const Matrix4x4f identity;
    device->SetViewMatrix(identity.m_Data);
    device->SetWorldMatrix(identity.m_Data);
    if (const Glyphon::VertexChannelMap* channels = material->SetPassWithShader(0, material->GetShader()))
    {
        ::VertexChannelMap deviceChannels;
        Glyphon::ToDeviceChannelMap(*channels, deviceChannels);
        vbo->DrawChunk(deviceChannels);
    }
    device->SetViewMatrix(savedView.m_Data);
    device->SetWorldMatrix(savedWorld.m_Data);
}

HaloManager* GetHaloManagerPtr()
{
    return ObjectCast<HaloManager>(ManagerTable::GetManager(kHaloManagerSlot));
}

Material* GetHaloMaterial(bool reportMissing)
{
    // Held by instance ID, so a material that was destroyed no longer resolves and is made again.
    if (Material* material = PPtr<Material>(s_HaloMaterial).Deref())
        return material;
    Shader* shader = FindBuiltinShader("Hidden/Internal-Halo", reportMissing);
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kHaloMaterialHideFlags);
    s_HaloMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
