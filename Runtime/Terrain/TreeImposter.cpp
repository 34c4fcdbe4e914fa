/*
 * Paints the tree prototypes side by side into one shared texture, each turned as the viewing
 * camera would see it. The constructor lays out the slots from the prototypes' aspect ratios and
 * makes the texture and a disabled orthographic camera. UpdateImposters compares the viewer's
 * pitch and yaw with those of the last paint and, when they differ enough, clears the whole
 * texture and calls PaintPrototype for one prototype after another. Slots are laid out only at
 * construction and matched to prototypes by index.
 */
#include "Runtime/Terrain/TreeImposter.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/DrawMeshNow.h"
#include "Runtime/Scene/ObjectRenderSetup.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{
// A tenth of a degree: smaller turns of the viewing camera keep the pictures.
constexpr float kRepaintAngle = 0.0017453292F;
constexpr float kTwoPi = 2.0F * std::numbers::pi_v<float>;
// The imposter camera draws no scene object and keeps the device state it set (its viewport is
// the slot the prototype is drawn into next).
constexpr uint32_t kImposterRenderFlags = kRenderFlagSetRenderTarget | kRenderFlagDontRestoreState;
constexpr int kClearSolidColor = 2;
constexpr int kClearNothing = 4;
constexpr int kImposterHideAndDontSave = 13;
constexpr int kImposterHideDontSave = 4;

// The signed turn from last to now, brought into the half circle on either side of 0. From 6.28 to
// 0.01 the plain difference is -6.27; one full turn added gives about 0.013.
float WrappedDifference(float now, float last)
{
    float d = now - last;
    d = d - std::floor(d / kTwoPi) * kTwoPi;
    return d > std::numbers::pi_v<float> ? d - kTwoPi : d;
}

// A flat or empty prototype (or one of inverted bounds) has no usable ratio; it gets a square slot.
// Its infinite or undefined share would otherwise reach the conversion of the width to an unsigned
// number, which is undefined for such values.
float UsableAspectRatio(float ratio)
{
    return std::isfinite(ratio) && ratio >= 0.0F ? ratio : 1.0F;
}
} // namespace

// Each prototype asks for 256 pixels times its ratio, capped at 1, plus one pixel. Ratios 0.5 and
// 1 ask for 129 + 257 = 386, which is 126 from 512 but 130 from 256, so the width is 512. An empty
// list gives width 1 and no slots.
int TreeImposter::ComputeLayout(const std::vector<float>& aspectRatios, std::vector<Rectf>& slots)
{
    const float height = static_cast<float>(kTextureHeight);
    float sum = 0.0F;
    for (float ratio : aspectRatios)
        sum += height * std::min(UsableAspectRatio(ratio), 1.0F) + 1.0F;
    const unsigned m = static_cast<unsigned>(std::floor(sum + 0.5F));
    // Far beyond the maximum width the power of two no longer matters (and must not overflow).
    unsigned p = 1;
    while (p < m && p < 4U * kMaximumWidth)
        p <<= 1;
    // The nearer power of two, ties upwards.
    unsigned width = m - p / 2 < p - m ? p / 2 : p;
    width = std::clamp(width, 1U, static_cast<unsigned>(kMaximumWidth));
    const float w = static_cast<float>(width);
    slots.clear();
    float x = 0.0F;
    for (float ratio : aspectRatios)
    {
        // The sum includes the extra pixel of each prototype, so the shares add up to less than 1
        // and the last slot ends inside the texture.
        const float share = height * std::min(UsableAspectRatio(ratio), 1.0F) / sum;
        // One texel stays free on both sides of a slot, which keeps neighbouring pictures apart
        // when the texture is filtered.
        slots.push_back(Rectf{x + 1.0F / w, 0.0F, share - 2.0F / w, 1.0F});
        x += share;
    }
    return static_cast<int>(width);
}

// Works in degrees, with values above 90 taken as negative, so 350 becomes -10. k1 is 0 at level
// and 1 at 90 degrees; k2 is a smooth step from 40 to 90 degrees, held at 0.1 or more. At 65
// degrees t and k2 are 0.5 and k1 is about 0.58.
Vector2f TreeImposter::ComputeBillboardFactors(float pitch)
{
    float a = pitch * 180.0F / std::numbers::pi_v<float>;
    if (a > 90.0F)
        a -= 360.0F;
    const float k1 = 1.0F - std::cos(a * std::numbers::pi_v<float> / 180.0F);
    const float t = std::clamp((std::fabs(a) - 40.0F) / 50.0F, 0.0F, 1.0F);
    const float k2 = std::max(0.1F, 3.0F * t * t - 2.0F * t * t * t);
    return Vector2f(k1, k2);
}

TreeImposter::TreeImposter(TreeDatabase& database)
    : m_Database(&database), m_LastPitch(std::numeric_limits<float>::infinity()),
      m_LastYaw(std::numeric_limits<float>::infinity())
{
    if (!RenderTexture::IsEnabled())
        return;
    m_Valid = true;
    std::vector<float> ratios;
    for (const TreeDatabase::Prototype& prototype : database.GetPrototypes())
        ratios.push_back(prototype.treeAspectRatio);
    m_TextureWidth = ComputeLayout(ratios, m_Slots);

    m_Texture = CreateObjectFromCode<RenderTexture>(kMemTexture);
    if (m_Texture != nullptr)
    {
        m_Texture->Reset();
        m_Texture->SetHideFlags(kImposterHideDontSave);
        m_Texture->SetWidth(m_TextureWidth);
        m_Texture->SetHeight(kTextureHeight);
        m_Texture->SetColorFormat(0);
        m_Texture->SetDepthFormat(kDepthFormat16);
        m_Texture->SetName("Tree Imposter Texture");
        m_Texture->SetMipMap(true);
        m_Texture->SetMipMapBias(-1.0F);
        m_Texture->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    }

    m_CameraObject = CreateGameObjectWithFlags("Imposter Camera", 1, kImposterHideAndDontSave, {"Camera"});
    m_Camera = m_CameraObject != nullptr ? m_CameraObject->GetComponent<Camera>() : nullptr;
    // m_Valid stays true without a camera or texture, which is why UpdateImposters tests both
    // pointers itself.
    if (m_Camera == nullptr)
        return;
    m_Camera->SetTargetTexture(m_Texture);
    m_Camera->SetClearFlags(kClearSolidColor);
    m_Camera->SetBackgroundColor(ColorRGBAf(0.2F, 0.2F, 0.2F, 0.0F));
    m_Camera->SetOrthographic(true);
    m_Camera->SetCullingMask(0);
    m_Camera->SetEnabled(false);
}

TreeImposter::~TreeImposter()
{
    if (m_CameraObject != nullptr)
        DestroyGameObjectHierarchy(*m_CameraObject);
    if (m_Texture != nullptr)
        DestroyObjectNow(m_Texture);
}

Vector2f TreeImposter::GetBillboardFactors() const
{
    return ComputeBillboardFactors(m_LastPitch);
}

void TreeImposter::UpdateImposters(Camera& viewer)
{
    if (!m_Valid || m_Camera == nullptr || m_Texture == nullptr)
        return;
    Transform* viewerTransform = viewer.GetGameObject() != nullptr ? viewer.GetGameObject()->GetTransform() : nullptr;
    Vector3f angles(0.0F, 0.0F, 0.0F);
    if (viewerTransform != nullptr)
        QuaternionToEuler(viewerTransform->GetRotation(), angles);
    const float pitch = angles.x;
    const float yaw = angles.y;
    // The stored angles change only on a repaint, so slow turns add up: after two turns of 0.06
    // degrees the second one repaints. The infinities set at construction force the first paint.
    if (m_Texture->IsCreated() && std::isfinite(m_LastPitch) && std::isfinite(m_LastYaw) &&
        std::fabs(WrappedDifference(pitch, m_LastPitch)) < kRepaintAngle &&
        std::fabs(WrappedDifference(yaw, m_LastYaw)) < kRepaintAngle)
        return;
    m_LastPitch = pitch;
    m_LastYaw = yaw;

    Transform* transform = m_CameraObject->GetTransform();
    if (transform == nullptr)
        return;
    transform->SetRotation(EulerToQuaternion(Vector3f(pitch, yaw, 0.0F)));
    // Read before PaintPrototype moves the camera, so the axes are this paint's but the position
    // is left from earlier.
    m_CameraToWorld = m_Camera->GetCameraToWorldMatrix();

    Camera* current = GetCameraManager().GetCurrentCamera();
    RenderTexture* target = RenderTexture::GetActive();
    const int imposterCameraID = m_Camera->GetInstanceID();
    // PaintPrototype leaves the camera with a slot as its viewport and clearing off, so both are
    // set back before the whole texture is cleared.
    m_Camera->SetNormalizedViewportRect(Rectf{0.0F, 0.0F, 1.0F, 1.0F});
    m_Camera->SetClearFlags(kClearSolidColor);
    m_Camera->RenderFromScript(kImposterRenderFlags);
    // The camera is looked up by the ID taken earlier, so that if a render destroys it the loop
    // stops without touching the dead object.
    for (size_t i = 0; i < m_Database->GetPrototypes().size() && Object::FindLoaded(imposterCameraID) == m_Camera; ++i)
        PaintPrototype(i);
    if (current != nullptr)
    {
        // The imposter renders leave their device state behind, so the camera that was current
        // sets up its own again.
        current->SetupCurrent();
        return;
    }
    // Painted outside a camera's drawing: no camera stays current and what is drawn next goes
    // where it went before.
    GetCameraManager().SetCurrentCamera(nullptr);
    RenderTexture::SetActive(target);
}

void TreeImposter::PaintPrototype(size_t index)
{
    TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[index];
    Mesh* mesh = prototype.mesh.Deref();
    if (prototype.imposterMaterials.empty() || mesh == nullptr || index >= m_Slots.size())
        return;
    const float height = prototype.treeHeight;
    const float width = prototype.treeWidth;
    Transform* transform = m_CameraObject->GetTransform();
    const Quaternionf rotation = transform->GetRotation();
    // The bounds' top minus half the full height is the middle of the tree: bounds from -1 to 9
    // give 9 - 10 / 2 = 4.
    const Vector3f centre(0.0F, prototype.treeVisibleHeight - height / 2.0F, 0.0F);
    // Backs the camera away from that middle along its own viewing axis: 32 units for a tree 10
    // high and 6 wide.
    transform->SetPosition(centre + RotateVectorByQuat(rotation, Vector3f(0.0F, 0.0F, -2.0F * (height + width))));

    // No clearing, so that the slots painted earlier survive.
    m_Camera->SetClearFlags(kClearNothing);
    m_Camera->SetNormalizedViewportRect(m_Slots[index]);
    m_Camera->SetAspect(std::min(UsableAspectRatio(prototype.treeAspectRatio), 1.0F));
    m_Camera->SetOrthographicSize(0.5F * std::max(height, width));
    // With an empty culling mask this draws no object itself; it puts the slot's viewport and the
    // camera's view in place for the direct draws below, so it has to follow the camera settings.
    m_Camera->RenderFromScript(kImposterRenderFlags);

    static const FastPropertyName kColor("_Color");
    static const FastPropertyName kHalfOverCutoff("_HalfOverCutoff");
    static const FastPropertyName kBendTree("_TerrainEngineBendTree");
    const Matrix4x4f identity;
    for (size_t j = 0; j < prototype.imposterMaterials.size(); ++j)
    {
        Material* material = prototype.imposterMaterials[j];
        if (material == nullptr)
            continue;
        // The material values have to be set before SetPass below applies them.
        if (j < prototype.materialColors.size())
            material->SetColor(kColor, prototype.materialColors[j]);
        if (j < prototype.inverseAlphaCutoff.size())
            material->SetFloat(kHalfOverCutoff, prototype.inverseAlphaCutoff[j]);
        material->SetMatrix(kBendTree, identity.GetPtr());
        const int passes = material->GetPassCount();
        for (int pass = 0; pass < passes; ++pass)
        {
            if (!IsPassEnabledByQuality(pass, *material))
                continue;
            const Glyphon::VertexChannelMap* channels = material->SetPass(pass);
            if (channels == nullptr)
                continue;
            ::VertexChannelMap deviceChannels;
            Glyphon::ToDeviceChannelMap(*channels, deviceChannels);
            // The mesh stays unrotated at the origin, as the centre computed above expects.
            DrawMeshNow(deviceChannels, *mesh, Vector3f(0.0F, 0.0F, 0.0F), Quaternionf::identity(), static_cast<int>(j));
        }
    }
}
