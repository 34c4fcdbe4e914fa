#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/PPtr.h"

#include <cstdint>
#include <vector>

class Texture;

// One sprite of a flare: an atlas image placed on the line from the source (position 0) through
// the screen centre (position 1).
struct FlareElement
{
    static const char* GetTypeString() { return "FlareElement"; }

    uint32_t m_ImageIndex = 0;
    float m_Position = 0.0F;
    float m_Size = 0.5F;
    ColorRGBAf m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 0.0F);
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ImageIndex, "m_ImageIndex");
        transfer.Transfer(m_Position, "m_Position");
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_UseLightColor, "m_UseLightColor");
        transfer.Transfer(m_Rotate, "m_Rotate");
        transfer.Transfer(m_Zoom, "m_Zoom");
        transfer.Transfer(m_Fade, "m_Fade");
        transfer.Align();
    }
};

// The atlas rectangle of one image: u from ua to ub, v from va to vb, v counted from the atlas's
// top row.
struct FlareAtlasCell
{
    float ua, ub, va, vb;
};

// The cell of `image` in an atlas of the given layout (0: one large image and four small ones;
// 1: one large, two medium and eight small; n >= 2: a grid of n - 1 by n - 1), inset by the half
// texel (hx, hy). A negative layout is read as layout 0.
FlareAtlasCell GetFlareAtlasCell(int layout, uint32_t image, float hx, float hy);

// The sprites of a lens flare and their atlas.
class Flare : public NamedObject
{
public:
    static constexpr int kClassID = 121;

    Flare(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Takes the place of the core's stand-in for class 121.
    static void EnrolClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;

    Texture* GetTexture() const;
    int GetTextureInstanceID() const { return m_FlareTexture.GetInstanceID(); }
    void SetTextureInstanceID(int instanceID) { m_FlareTexture.SetInstanceID(instanceID); }
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    void SetElements(const std::vector<FlareElement>& elements) { m_Elements = elements; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool useFog) { m_UseFog = useFog; }

    // Half a texel of the atlas, measured on first use (0 without an atlas).
    void GetHalfTexel(float& x, float& y);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_FlareTexture, "m_FlareTexture");
        transfer.Transfer(m_TextureLayout, "m_TextureLayout");
        transfer.Transfer(m_Elements, "m_Elements");
        transfer.Transfer(m_UseFog, "m_UseFog");
        transfer.Align();
    }

protected:
    ~Flare() override = default;

private:
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout = 0;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog = true;
    float m_HalfTexel[2] = {-1.0F, -1.0F};
};
