#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/GraphicsDevice/SpriteVertex.h"

#include <cstdint>
#include <vector>

class Texture2D;

// The mesh a sprite made at run time gets.
enum SpriteMeshType
{
    kSpriteMeshTypeFullRect = 0,
    kSpriteMeshTypeTight = 1,
};

// Bits of SpriteRenderData::settingsRaw.
enum SpritePackingBits : uint32_t
{
    kSpritePacked = 1u << 0,
    kSpritePackingModeRectangle = 1u << 1, // clear: packed tightly
    kSpritePackingRotationShift = 2,
    kSpritePackingRotationMask = 15u << kSpritePackingRotationShift,
};

// A sprite's geometry and where it lies on its texture.
struct SpriteRenderData
{
    PPtr<Texture2D> texture;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices; // triangle list into vertices
    Rectf textureRect;             // what the geometry covers, in texture pixels
    Vector2f textureRectOffset;    // textureRect's origin minus the sprite rectangle's
    uint32_t settingsRaw = 0;      // SpritePackingBits

    bool IsPacked() const { return (settingsRaw & kSpritePacked) != 0; }
    // Packed into an atlas with the tight mode: the texture rectangle does not describe it.
    bool IsPackedTightly() const { return (settingsRaw & (kSpritePacked | kSpritePackingModeRectangle)) == kSpritePacked; }
    int GetPackingMode() const { return (settingsRaw & kSpritePackingModeRectangle) != 0 ? 1 : 0; }
    int GetPackingRotation() const { return int((settingsRaw & kSpritePackingRotationMask) >> kSpritePackingRotationShift); }

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        if (transfer.IsRemapPPtrTransfer())
            return;
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices", kAlignBytesMetaFlag);
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset");
        transfer.Transfer(settingsRaw, "settingsRaw");
    }
};

// A rectangle of a texture with a pivot and a scale (texture pixels per world unit), and the
// ready-made geometry renderers draw: loaded with it, or made by Initialize for a sprite
// created at run time. Nothing changes a sprite after that.
class Sprite final : public NamedObject
{
public:
    static constexpr int kClassID = 213;

    Sprite(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    // The pivot is a fraction of the rectangle (0..1 each way). A tight mesh is made for mesh
    // type 1 when the rectangle is at least 32 pixels each way and the texture still holds its
    // pixels; otherwise the geometry is a quad over the rectangle. A tight mesh over a rectangle
    // without opaque pixels is no geometry at all, and its texture rectangle the whole rectangle.
    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, uint32_t extrude,
                    int meshType);

    const SpriteRenderData& GetRenderData() const { return m_RD; }
    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetExtrude() const { return m_Extrude; }
    bool IsPacked() const { return m_RD.IsPacked(); }

    // Local bounds from the rectangle (never from the tight vertices), z extent 0.1.
    AABB CalculateBounds(float dx, float dy) const;

    // The outlines of the texture's opaque pixels under the rectangle, in world units relative
    // to the pivot, one path per kept outline. An extrude below 0 takes the sprite's own.
    void GenerateOutline(float detail, int alphaTolerance, int holeDetection, std::vector<std::vector<Vector2f>>& paths,
                         int extrude) const;

    // The device sync point of the last batched draw that read the geometry; destruction waits
    // for it so no draw still reads freed arrays.
    void SetPendingFence(uint32_t fence)
    {
        m_Fence = fence;
        m_FencePending = true;
    }
    bool HasPendingFence() const { return m_FencePending; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Sprite() override;

private:
    void MakeFullRectQuad();
    // Indices past the vertices would make every draw read outside the array, and a read cut
    // short leaves arrays of two sprites: such a stored sprite keeps no geometry.
    void CheckLoadedGeometry(bool readFailed);

    Rectf m_Rect;
    Vector2f m_Offset{0.0f, 0.0f};
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    uint32_t m_Fence = 0;
    bool m_FencePending = false;
};

template <class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    if (!transfer.IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Rect, "m_Rect");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(m_Extrude, "m_Extrude");
    }
    transfer.Transfer(m_RD, "m_RD");
    if constexpr (requires { transfer.GetReader().MarkFailed(); })
        CheckLoadedGeometry(transfer.HasFailed());
}
