/*
 * Declares a text element whose setters only store values. No mesh is asked for until a draw or a
 * rectangle query, so a change takes effect the next time one of them runs. Font and material are
 * references by instance ID that may resolve to null; the fallbacks are applied on reading and
 * never written back to these fields.
 */
#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Scene/GUIElement.h"

#include <string>
#include <utility>

class CachedTextMesh;
class Font;
class Material;

// A screen-space string: its transform's position places the text in viewport units, the
// anchor picks the point of the block that sits there; pixel correct draws at the font's own
// pixel size on whole pixels.
class GUIText final : public GUIElement
{
public:
    static constexpr int kClassID = 132;

    GUIText(MemLabelId label, int mode) : GUIElement(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void Reset() override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void RenderGUIElement(const Rectf& cameraRect) override;
    // Uses the window size, not the camera rectangle.
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    Font* GetFont() const;
    void SetFont(Font* font);
    // Stores the ID without looking the font up; GetFont falls back to the default while it does
    // not resolve.
    void SetFontID(int instanceID) { m_Font.SetInstanceID(instanceID); }
    // The font and material drawn with, after the fallbacks; either may be null.
    std::pair<Font*, Material*> GetFontAndMaterial();
    Material* GetMaterial() { return GetFontAndMaterial().second; }
    // The assigned ID alone, without the fallbacks that GetMaterial applies.
    int GetMaterialID() const { return m_Material.GetInstanceID(); }
    void SetMaterial(Material* material);

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    int16_t GetAnchor() const { return m_Anchor; }
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    int16_t GetAlignment() const { return m_Alignment; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    const Vector2f& GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size) { m_TabSize = size; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText) { m_RichText = richText; }

protected:
    ~GUIText() override = default;

private:
    // The mesh belongs to the cache and can be dropped by an atlas rebuild, so use it at once and
    // ask again next time.
    CachedTextMesh* GetTextMesh(Font* font);

    // An empty string skips the draw and gives an empty rectangle.
    std::string m_Text;
    int16_t m_Anchor = 0;
    // When drawn, 1 shifts the block by half its width and 2 by its full width; other values add
    // no shift.
    int16_t m_Alignment = 0;
    // In pixels, and used only while pixel correct is on.
    Vector2f m_PixelOffset{0, 0};
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_PixelCorrect = true;
    bool m_RichText = true;
};
