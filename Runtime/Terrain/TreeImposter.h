#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

#include <vector>

class Camera;
class RenderTexture;
class TreeDatabase;
namespace Vorta
{
class GameObject;
}

// The pictures billboard trees show: one render texture, 256 pixels high, with a horizontal slot
// per tree prototype, painted by a hidden orthographic camera as the prototype looks from the
// viewing camera's pitch and yaw. Repainted only when the viewing camera turns by a tenth of a
// degree or more, or when the texture lost its surfaces. Owned by one tree renderer.
class TreeImposter
{
public:
    static constexpr int kTextureHeight = 256;
    static constexpr int kMaximumWidth = 2048;

    // Valid only while render textures are usable; the texture and the camera belong to the
    // imposter, which destroys them.
    explicit TreeImposter(TreeDatabase& database);
    ~TreeImposter();
    TreeImposter(const TreeImposter&) = delete;
    TreeImposter& operator=(const TreeImposter&) = delete;

    // Repaints for the viewing camera when needed; only for a valid imposter.
    void UpdateImposters(Camera& viewer);
    // (k1, k2) of the billboard shader, from the last pitch; meaningful only after a paint.
    Vector2f GetBillboardFactors() const;

    bool IsValid() const { return m_Valid; }
    RenderTexture* GetTexture() const { return m_Texture; }
    Camera* GetCamera() const { return m_Camera; }
    // Per prototype, its rectangle in texture coordinates.
    const std::vector<Rectf>& GetSlots() const { return m_Slots; }
    const Matrix4x4f& GetCameraToWorldMatrix() const { return m_CameraToWorld; }
    int GetTextureWidth() const { return m_TextureWidth; }
    // Radians; +infinity before the first paint.
    float GetLastPitch() const { return m_LastPitch; }
    float GetLastYaw() const { return m_LastYaw; }

    // The texture width for the prototypes' aspect ratios (a ratio that is not finite or is
    // negative counts as 1), and their slots.
    static int ComputeLayout(const std::vector<float>& aspectRatios, std::vector<Rectf>& slots);
    // (k1, k2) for a pitch in radians.
    static Vector2f ComputeBillboardFactors(float pitch);

private:
    void PaintPrototype(size_t index);

    TreeDatabase* m_Database;
    std::vector<Rectf> m_Slots;
    Camera* m_Camera = nullptr;
    Vorta::GameObject* m_CameraObject = nullptr;
    RenderTexture* m_Texture = nullptr;
    bool m_Valid = false;
    float m_LastPitch;
    float m_LastYaw;
    int m_TextureWidth = 0;
    Matrix4x4f m_CameraToWorld;
};
