/*
 * Keeps the process's flare sources, fades them in and out per camera, and draws the visible ones
 * as textured quads in camera space. Sources register with AddFlare and refresh their entry
 * through UpdateFlare; a camera takes part once AddCamera has run for it. Camera::RenderFlares
 * leads to FlareManager::RenderFlares, which runs UpdateVisibility, moves the visible sources into
 * camera space and passes them to DrawFlare, where WriteFlareVertices fills a dynamic vertex
 * chunk. The entry list and the cameras' visibility lists share one index, the handle, so they
 * must grow together.
 */
#include "Runtime/Scene/FlareManager.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/Flare.h"
#include "Runtime/Scene/LensFlare.h"
#include "Runtime/Scene/GlobalShaderTextures.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Position, colour and the first texture coordinate.
constexpr uint32_t kFlareChannels = 13;
constexpr int kFlareMaterialHideFlags = 13;
// A directional source has no position to measure to, so its occlusion ray gets this fixed length;
// a blocker farther away does not hide it.
constexpr float kDirectionalRayDistance = 10000.0F;
// Elements beyond this many are not drawn: a flare's vertex count stays well inside 32 bits.
constexpr size_t kMaximumFlareElements = 1U << 20;
// DrawFlare casts raw chunk memory to FlareVertex, so padding would shift the data against the
// channels: 12 bytes of position, 4 of colour, 8 of texture coordinate.
static_assert(sizeof(FlareVertex) == 24, "position, colour and texture coordinate");

FlareManager* s_FlareManager = nullptr;
// An instance ID, not a pointer: GetFlareMaterial looks it up on each call and makes a new
// material when the lookup yields null.
int s_FlareMaterial = 0;

ColorRGBA32 PackFlareColor(const ColorRGBAf& c)
{
    return ColorRGBA32(UnitFloatToByte(c.r), UnitFloatToByte(c.g), UnitFloatToByte(c.b), UnitFloatToByte(c.a));
}

// A camera without a game object or transform counts as standing at the origin.
Vector3f FlareCameraPosition(const Camera& camera)
{
    const Vorta::GameObject* gameObject = camera.GetGameObject();
    const Transform* transform = gameObject != nullptr ? const_cast<Vorta::GameObject*>(gameObject)->GetTransform()
                                                       : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0F, 0.0F, 0.0F);
}

// Strictly inside the viewport.
bool InsideFlareViewport(const Vector3f& viewport)
{
    return viewport.x > 0.0F && viewport.x < 1.0F && viewport.y > 0.0F && viewport.y < 1.0F;
}
} // namespace

// Strings the elements along the line from the source through the view axis, one quad each. `out`
// needs room for four vertices per element, up to kMaximumFlareElements elements.
int WriteFlareVertices(const Flare& flare, const Vector3f& p, float b, const ColorRGBAf& entryColor, float hx,
                       float hy, FlareVertex* out)
{
    float dirX = 1.0F, dirY = 0.0F;
    const float lengthSqr = p.x * p.x + p.y * p.y;
    // Close to the view axis the direction is undefined and the division would blow up, so rotated
    // elements keep (1, 0).
    if (lengthSqr > 1e-5F)
    {
        const float length = std::sqrt(lengthSqr);
        dirX = p.x / length;
        dirY = p.y / length;
    }
    const std::vector<FlareElement>& elements = flare.GetElements();
    const size_t count = std::min(elements.size(), kMaximumFlareElements);
    int n = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const FlareElement& e = elements[i];
        const float k = e.m_Zoom ? b * 0.01F : 0.01F;
        // Growing with depth cancels the perspective shrink: size 10 gives 0.5 at depth 5 and 1.0
        // at depth 10, the same size on screen. With m_Zoom the brightness scales it too, so a
        // fading element shrinks.
        const float h = e.m_Size * p.z * k;
        const float t = e.m_Position;
        // Position 0 lies on the source, 1 on the view axis, and larger values on the far side:
        // p.x = 3 with t = 1.5 gives -1.5.
        const float cx = p.x * (1.0F - t), cy = p.y * (1.0F - t);
        // Unrotated, the corners are (±h, ±h). Rotated, a diagonal follows the direction from the
        // axis to the source; 1.4 stands in for the square root of 2, so the square keeps its
        // size.
        const float dx = e.m_Rotate ? dirX * 1.4F * h : h;
        const float dy = e.m_Rotate ? dirY * 1.4F * h : h;
        ColorRGBAf color;
        if (!e.m_UseLightColor)
            color = ColorRGBAf(e.m_Color.r * b, e.m_Color.g * b, e.m_Color.b * b, e.m_Color.a * b);
        else
        {
            // Without m_Fade an element in the light's colour ignores brightness, and so also
            // visibility and fog: it shows at full strength until visibility reaches 0.
            const float scale = e.m_Fade ? b : 1.0F;
            color = ColorRGBAf(e.m_Color.r * entryColor.r * scale, e.m_Color.g * entryColor.g * scale,
                               e.m_Color.b * entryColor.b * scale, e.m_Color.a * entryColor.a * scale);
        }
        const ColorRGBA32 packed = PackFlareColor(color);
        const FlareAtlasCell cell = GetFlareAtlasCell(flare.GetTextureLayout(), e.m_ImageIndex, hx, hy);
        // The corners run around the square, as quad drawing needs, and share the source's depth.
        out[n++] = {Vector3f(cx - dx, cy - dy, p.z), packed, cell.ub, 1.0F - cell.va};
        out[n++] = {Vector3f(cx + dy, cy - dx, p.z), packed, cell.ua, 1.0F - cell.va};
        out[n++] = {Vector3f(cx + dx, cy + dy, p.z), packed, cell.ua, 1.0F - cell.vb};
        out[n++] = {Vector3f(cx - dy, cy + dx, p.z), packed, cell.ub, 1.0F - cell.vb};
    }
    return n;
}

FlareManager& FlareManager::Get()
{
    if (s_FlareManager == nullptr)
        s_FlareManager = new FlareManager();
    // Run on every call, so a shader that was not there at first is picked up later; a missing one
    // is not reported from here.
    GetFlareMaterial(false);
    return *s_FlareManager;
}

FlareManager* FlareManager::GetPtr()
{
    return s_FlareManager;
}

// Drops all entries and camera lists, so handles given out before mean nothing to a manager made
// later. The material's ID is kept.
void FlareManager::Destroy()
{
    delete s_FlareManager;
    s_FlareManager = nullptr;
}

// Takes the first free slot before growing the list, so handles stay small and existing ones keep
// their index.
int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (!m_Entries[i].used)
        {
            m_Entries[i] = FlareEntry();
            // The slot's former source may have left a visibility value here; without the reset
            // the new flare would start partly faded in.
            for (auto& camera : m_Cameras)
                camera.second[i] = 0.0F;
            return static_cast<int>(i);
        }
    m_Entries.push_back(FlareEntry());
    // Keeps the lists as long as m_Entries, which the indexing by slot above relies on.
    for (auto& camera : m_Cameras)
        camera.second.push_back(0.0F);
    return static_cast<int>(m_Entries.size() - 1);
}

void FlareManager::UpdateFlare(int handle, int flare, const Vector3f& positionOrDirection, bool directional,
                               float brightness, const ColorRGBAf& color, float fadeSpeed, uint32_t layerBit,
                               uint32_t ignoreMask)
{
    if (handle < 0 || static_cast<size_t>(handle) >= m_Entries.size())
        return;
    FlareEntry& entry = m_Entries[static_cast<size_t>(handle)];
    // `used` is left alone, so an update cannot bring a removed entry back.
    entry.flare = flare;
    entry.position = positionOrDirection;
    entry.directional = directional;
    entry.brightness = brightness;
    entry.color = color;
    entry.fadeSpeed = fadeSpeed;
    entry.layerBit = layerBit;
    entry.ignoreMask = ignoreMask;
}

void FlareManager::RemoveFlare(int handle)
{
    // The entry stays in place, since erasing it would shift the handles behind it.
    if (handle >= 0 && static_cast<size_t>(handle) < m_Entries.size())
        m_Entries[static_cast<size_t>(handle)].used = false;
}

int FlareManager::CameraKey(const Camera& camera)
{
    return camera.GetInstanceID();
}

void FlareManager::AddCamera(const Camera& camera)
{
    // Adding a camera a second time restarts its fades from 0.
    m_Cameras[CameraKey(camera)].assign(m_Entries.size(), 0.0F);
}

void FlareManager::RemoveCamera(const Camera& camera)
{
    RemoveCameraByID(CameraKey(camera));
}

void FlareManager::RemoveCameraByID(int cameraInstanceID)
{
    m_Cameras.erase(cameraInstanceID);
}

// The pointer stays valid until that camera is removed or the manager destroyed; the values behind
// it change with each update.
const std::vector<float>* FlareManager::GetVisibility(const Camera& camera) const
{
    auto found = m_Cameras.find(CameraKey(camera));
    return found != m_Cameras.end() ? &found->second : nullptr;
}

void FlareManager::UpdateVisibility(Camera& camera)
{
    auto found = m_Cameras.find(CameraKey(camera));
    if (found == m_Cameras.end())
        return;
    std::vector<float>& visibility = found->second;
    const TimeManager* time = GetTimeManagerPtr();
    // Outside play mode a whole second passes per call, so the default fade speed of 3 reaches its
    // target at once.
    const float delta = IsPlayingFlagSet() && time != nullptr ? time->GetDeltaTime() : 1.0F;
    const Vector3f cameraPosition = FlareCameraPosition(camera);
    const float far = camera.GetFar();
    IRaycast* raycast = GetIRaycast();
    for (size_t i = 0; i < m_Entries.size() && i < visibility.size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        // A new entry has all bits set in both masks, so it is skipped until UpdateFlare gives it
        // real ones. A skipped entry keeps its value.
        if (!entry.used || (entry.layerBit & entry.ignoreMask) != 0)
            continue;
        const float step = entry.fadeSpeed * delta;
        // Fading out takes twice as long as fading in: speed 3 at 0.02 s per frame adds 0.06 but
        // removes 0.03.
        const float fadeOutStep = step * 0.5F;
        float target = 0.0F;
        // A directional source sits against its direction of travel, as it is drawn.
        const Vector3f sourcePoint = entry.directional ? cameraPosition - entry.position : entry.position;
        const Vector3f viewport = camera.WorldToViewportPoint(sourcePoint);
        // A directional source has no real distance, so the far plane does not apply to it.
        const bool inside = InsideFlareViewport(viewport) && (entry.directional || viewport.z < far);
        if (inside)
        {
            target = 1.0F;
            // Without a raycast interface nothing can block, and any source in view counts as
            // visible.
            if (raycast != nullptr)
            {
                Vector3f direction;
                float distance;
                if (entry.directional)
                {
                    direction = -entry.position;
                    distance = kDirectionalRayDistance;
                }
                else
                {
                    direction = entry.position - cameraPosition;
                    distance = Magnitude(direction);
                }
                const float length = Magnitude(direction);
                // A source exactly at the camera has no ray direction; it skips the test and stays
                // visible.
                if (length > 0.0F)
                {
                    RayHitRecord hit;
                    // The mask is inverted because the ray should hit the layers that are not
                    // ignored.
                    if (raycast->Raycast(Ray(cameraPosition, direction / length), distance, ~entry.ignoreMask, hit))
                        target = 0.0F;
                }
            }
        }
        float& v = visibility[i];
        // The targets are 0 or 1, so the clamps also stop the value exactly on its target.
        if (target > v)
            v = std::min(v + step, 1.0F);
        else if (target < v)
            v = std::max(v - fadeOutStep, 0.0F);
    }
}

void FlareManager::RenderFlares()
{
    Material* material = GetFlareMaterial();
    Camera* camera = GetCameraManager().GetCurrentCamera();
    GfxDevice* device = GetGfxDevicePtr();
    if (material == nullptr || material->GetShader() == nullptr || camera == nullptr || device == nullptr)
        return;
    // Each call advances the fade by one step, so drawing a camera twice in a frame fades it twice
    // as fast.
    UpdateVisibility(*camera);
    const std::vector<float>* visibility = GetVisibility(*camera);
    if (visibility == nullptr)
        return;
    // Vertices are already in camera space, so view and world must be identity while drawing. The
    // old matrices are copied first and put back after the loop, which has no early return.
    const Matrix4x4f savedWorld(device->GetWorldMatrix());
    const Matrix4x4f savedView(device->GetViewMatrix());
    const Matrix4x4f identity;
    device->SetViewMatrix(identity.m_Data);
    device->SetWorldMatrix(identity.m_Data);
    const Matrix4x4f worldToCamera = camera->GetWorldToCameraMatrix();
    const float nearDistance = camera->GetNear();
    int previousTexture = 0;
    const Glyphon::VertexChannelMap* channels = nullptr;
    for (size_t i = 0; i < m_Entries.size() && i < visibility->size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        const float v = (*visibility)[i];
        // Written as a negated comparison so that a NaN visibility is skipped too.
        if (!entry.used || !(v > 0.0F))
            continue;
        Flare* flare = ObjectCast<Flare>(Object::FindLoaded(entry.flare));
        if (flare == nullptr)
            continue;
        // A directional source is turned without translation and set at twice the near distance,
        // 0.6 for a near plane at 0.3. Since quads scale with depth, this does not affect their
        // size on screen.
        const Vector3f viewPosition = entry.directional
                                          ? worldToCamera.MultiplyVector3(-entry.position * (2.0F * nearDistance))
                                          : worldToCamera.MultiplyPoint3(entry.position);
        const Texture* texture = flare->GetTexture();
        if (texture == nullptr)
            continue;
        // Neighbouring entries with the same texture share one pass setup. The texture is set
        // before the pass so that the pass picks it up.
        if (texture->GetInstanceID() != previousTexture || channels == nullptr)
        {
            SetGlobalShaderTexture("_FlareTexture", texture->GetInstanceID());
            channels = material->SetPassWithShader(0, material->GetShader());
            previousTexture = texture->GetInstanceID();
        }
        if (channels != nullptr)
            DrawFlare(*flare, viewPosition, v * entry.brightness, entry, *channels);
    }
    device->SetViewMatrix(savedView.m_Data);
    device->SetWorldMatrix(savedWorld.m_Data);
}

void FlareManager::DrawFlare(Flare& flare, const Vector3f& p, float brightness, const FlareEntry& entry,
                             const Glyphon::VertexChannelMap& channels)
{
    float hx = 0.0F, hy = 0.0F;
    flare.GetHalfTexel(hx, hy);
    // A fog factor of 0.25 leaves 75% of the brightness.
    if (flare.GetUseFog())
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            brightness *= 1.0F - settings->GetFogFactor(p.z);
    // Must be the same limit as in WriteFlareVertices, which would otherwise write past the chunk.
    const size_t elements = std::min(flare.GetElements().size(), kMaximumFlareElements);
    GfxDevice* device = GetGfxDevicePtr();
    DynamicVBO* vbo = device != nullptr ? device->GetDynamicVBOPtr() : nullptr;
    void* memory = nullptr;
    if (elements == 0 || vbo == nullptr ||
        !vbo->GetChunk(kFlareChannels, static_cast<uint32_t>(elements * kFlareVerticesPerElement), 0, kDrawQuads,
                       &memory, nullptr))
        return;
    const int written =
        WriteFlareVertices(flare, p, brightness, entry.color, hx, hy, static_cast<FlareVertex*>(memory));
    // The chunk is released with the count really written before it is drawn.
    vbo->ReleaseChunk(static_cast<uint32_t>(written), 0);
    ::VertexChannelMap deviceChannels;
    Glyphon::ToDeviceChannelMap(channels, deviceChannels);
    vbo->DrawChunk(deviceChannels);
}

// Kept beside the flare manager, which it drives.
void Camera::RenderFlares()
{
    Vorta::GameObject* gameObject = GetGameObject();
    auto* layer =
        gameObject != nullptr ? dynamic_cast<FlareLayer*>(gameObject->FindComponentExact(FlareLayer::kClassID)) : nullptr;
    // Uses GetPtr so that drawing does not create a manager. The manager draws for the camera
    // manager's current camera, so this camera must be the current one.
    if (layer != nullptr && layer->GetEnabled())
        if (FlareManager* manager = FlareManager::GetPtr())
            manager->RenderFlares();
}

Material* GetFlareMaterial(bool reportMissing)
{
    if (Material* material = PPtr<Material>(s_FlareMaterial).Deref())
        return material;
    Shader* shader = FindBuiltinShader("Hidden/Internal-Flare", reportMissing);
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kFlareMaterialHideFlags);
    // A failed creation stores 0, so the next call tries again.
    s_FlareMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
