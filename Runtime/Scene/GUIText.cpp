/*
 * Draws a string in screen space and reports the rectangle it covers. A draw resolves the font and
 * material, falling back to a shared default font, takes a text mesh from the cache, places it
 * through the view matrix and renders it once per material pass. Pixel-correct text is placed in
 * pixels, other text in viewport units scaled by the transform. GetScreenRect works out its
 * placement separately, against the window size, so a change to the placement in RenderGUIElement
 * has to be considered there too.
 */
#include "Runtime/Scene/GUIText.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Rendering/UTF16String.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Material.h"

#include <cmath>

namespace
{
// The default font, shared by every GUI text once loaded.
int s_DefaultFont = 0;

Font* CachedDefaultFont()
{
    // Held by ID, so a font that has been destroyed is simply not found and the callers load it
    // again. An ID of 0 means no load has succeeded yet.
    return s_DefaultFont != 0 ? ObjectCast<Font>(Object::FindLoaded(s_DefaultFont)) : nullptr;
}

Font* LoadDefaultFont()
{
    Font* font = ResourceManager::GetBuiltinResource<Font>("Arial.ttf");
    s_DefaultFont = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

float Round(float value)
{
    return std::floor(value + 0.5f);
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Scaling(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}
} // namespace

void GUIText::RegisterClass()
{
    if (Object::FindClassInfo(GUIElement::kClassID) == nullptr)
        GUIElement::RegisterClass();
    Object::RegisterClassType(kClassID, GUIElement::kClassID, "GUIText", sizeof(GUIText), ProduceObject<GUIText>, false);
    ::RegisterTransferFunctions<GUIText>();
}

void GUIText::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void GUIText::Reset()
{
    // Text, font, material, font size, style, colour and the rich text flag are not touched by the
    // assignments below.
    GUIElement::Reset();
    m_PixelCorrect = true;
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0, 0);
}

template <class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    // Reading and writing share this one body, so the order of the calls is the order of the
    // fields for both.
    transfer.SetVersion(3);
    GUIElement::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text", 2048);
    transfer.Transfer(m_Anchor, "m_Anchor", 2048);
    transfer.Transfer(m_Alignment, "m_Alignment", 2048);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset", 0x200000);
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
}

// The body of Transfer is visible in this file alone, so a transfer type used from another file
// needs its own line here or the link fails.
template void GUIText::Transfer(BinaryReadTransfer&);
template void GUIText::Transfer(BinaryWriteTransfer&);
template void GUIText::Transfer(PPtrRemapTransfer&);
template void GUIText::Transfer(TypeTreeTransfer&);

Font* GUIText::GetFont() const
{
    if (Font* font = m_Font.Deref())
        return font;
    if (Font* font = CachedDefaultFont())
        return font;
    return LoadDefaultFont();
}

void GUIText::SetFont(Font* font)
{
    m_Font.SetInstanceID(font != nullptr ? font->GetInstanceID() : 0);
}

void GUIText::SetMaterial(Material* material)
{
    m_Material.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
}

std::pair<Font*, Material*> GUIText::GetFontAndMaterial()
{
    Font* font = m_Font.Deref();
    Material* material = m_Material.Deref();
    // An assigned font without an assigned material brings its own; the default font's material
    // serves only when that is missing too.
    if (font != nullptr && material == nullptr)
        material = font->GetMaterial();
    if (font == nullptr || material == nullptr)
    {
        Font* defaultFont = CachedDefaultFont();
        if (defaultFont == nullptr)
        {
            defaultFont = LoadDefaultFont();
            if (defaultFont == nullptr)
            {
                VORTA_LOG("Couldn't load default font!");
                return {nullptr, nullptr};
            }
            if (defaultFont->GetMaterial() == nullptr)
            {
                VORTA_LOG("Couldn't load default font material!");
                return {nullptr, nullptr};
            }
        }
        if (font == nullptr)
            font = defaultFont;
        if (material == nullptr)
            material = defaultFont->GetMaterial();
    }
    // Only a freshly loaded default font has its material checked, so the material can still be
    // null here and RenderGUIElement tests both.
    return {font, material};
}

CachedTextMesh* GUIText::GetTextMesh(Font* font)
{
    const UTF16String text(m_Text);
    return GetCachedTextMesh(text, font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing, m_RichText,
                             m_PixelCorrect, m_Color, m_FontSize, m_FontStyle);
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    if (m_Text.empty())
        return;
    auto [font, material] = GetFontAndMaterial();
    GfxDevice* device = GetGfxDevicePtr();
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetComponent<Transform>() : nullptr;
    if (font == nullptr || material == nullptr || device == nullptr || transform == nullptr)
        return;
    // Asked for at every draw: an atlas rebuild drops cached entries.
    CachedTextMesh* mesh = GetTextMesh(font);
    const float w = mesh->bounds.width;
    const float h = mesh->bounds.height;
    Vector2f origin = mesh->GetAlignedOrigin(Rectf{0, 0, -w, 2 * h});
    // Taken before any matrix is changed, so that Restore at the end hands back the matrices this
    // draw found.
    DeviceMVPMatricesState saved(*device);
    // Alignment 1 shifts the mesh by half its width and 2 by all of it. Pixel-correct text rounds
    // the half to stay on whole pixels: a width of 51 shifts by 26, not 25.5.
    if (m_Alignment == 1)
        origin.x += m_PixelCorrect ? Round(w / 2) : w / 2;
    else if (m_Alignment == 2)
        origin.x += w;
    const Vector3f p = transform->GetPosition();
    Matrix4x4f placement;
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(*device, Rectf{0, 0, cameraRect.width, cameraRect.height}, true, false);
        // With a camera 800 wide, a position of 0.5 and an offset of 3.2 this is floor(403.7), so
        // 403.
        const float px = std::floor(cameraRect.width * p.x + m_PixelOffset.x + 0.5f);
        const float py = std::floor(cameraRect.height * p.y + m_PixelOffset.y + 0.5f);
        // Read from the right: the mesh is shifted by its origin, flipped in y and moved to the
        // pixel position. A mesh y of v ends at py + origin.y - v, which is why GetScreenRect
        // subtracts the height to get the bottom edge.
        placement = Translation(px, py, 0) * Scaling(1, -1, 1) * Translation(origin.x, -origin.y, 0);
    }
    else
    {
        const Matrix4x4f projection = CalculatePixelMatrix(Rectf{0, 0, 1, 1});
        device->SetProjectionMatrix(projection.m_Data);
        Vector3f s = transform->GetLossyScale();
        // The projection spans 0 to 1, so this scale turns mesh units into fractions of the
        // viewport: a pixel scale of 0.1 and a transform scale of 1 give 0.005, and 100 units of
        // text cover half the width.
        s.x *= font->GetPixelScale() * 0.05f;
        s.y *= font->GetPixelScale() * -0.05f;
        s.z = 1;
        placement = Translation(p.x + origin.x * s.x, p.y - origin.y * s.y, 0) * Scaling(s.x, s.y, s.z);
    }
    device->SetViewMatrix(placement.m_Data);
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        const Glyphon::VertexChannelMap* channels = material->SetPass(pass);
        if (channels == nullptr)
            continue;
        ::VertexChannelMap deviceChannels;
        ToDeviceChannelMap(*channels, deviceChannels);
        mesh->Render(deviceChannels);
    }
    saved.Restore();
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    Font* font = GetFont();
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetComponent<Transform>() : nullptr;
    // An empty rectangle contains no point, so such a text is never hit.
    if (m_Text.empty() || font == nullptr || transform == nullptr)
        return Rectf{};
    CachedTextMesh* mesh = GetTextMesh(font);
    const float w = mesh->bounds.width;
    const float h = mesh->bounds.height;
    const Vector2f origin = mesh->GetAlignedOrigin(Rectf{0, 0, -w, 2 * h});
    const Rectf& window = GetCameraManager().GetWindowRect();
    const float W = window.width, H = window.height;
    const Vector3f p = transform->GetPosition();
    if (m_PixelCorrect)
        return Rectf{std::floor(W * p.x + m_PixelOffset.x + 0.5f) + origin.x,
                     std::floor(H * p.y + m_PixelOffset.y + 0.5f) + origin.y - h, w, h};
    const Vector3f scale = transform->GetLossyScale();
    const float fx = font->GetPixelScale() * 0.05f * scale.x;
    const float fy = font->GetPixelScale() * -0.05f * scale.y;
    Rectf r;
    r.x = (p.x + origin.x * fx) * W;
    r.width = w * fx * W;
    const float y0 = (p.y - origin.y * fy) * H;
    const float height0 = h * fy * H;
    // With a positive y scale and pixel scale fy is negative, and y0 is then the top edge. It is
    // turned into a bottom edge with a positive height, as HitTest needs: y0 300 with height -40
    // becomes 260 with 40.
    if (height0 < 0)
    {
        r.y = y0 + height0;
        r.height = -height0;
    }
    else
    {
        r.y = y0;
        r.height = height0;
    }
    return r;
}
