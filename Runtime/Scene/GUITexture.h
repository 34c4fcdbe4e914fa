#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Scene/GUIElement.h"

class Material;
class Texture;

// A screen-space textured rectangle placed by its transform in viewport units, widened by a
// pixel inset, with borders kept unstretched (nine-slice) and a tint given as vertex colour.
class GUITexture final : public GUIElement
{
public:
    static constexpr int kClassID = 131;

    GUITexture(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    int GetLeftBorder() const { return m_LeftBorder; }
    int GetRightBorder() const { return m_RightBorder; }
    int GetTopBorder() const { return m_TopBorder; }
    int GetBottomBorder() const { return m_BottomBorder; }
    void SetBorders(int left, int right, int top, int bottom)
    {
        m_LeftBorder = left;
        m_RightBorder = right;
        m_TopBorder = top;
        m_BottomBorder = bottom;
    }

protected:
    ~GUITexture() override;

private:
    void BuildSheet();
    void RefreshCache(Texture* texture);
    void DrawTexture(const Rectf& rect, Texture& texture);

    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color{0.5f, 0.5f, 0.5f, 0.5f};
    Rectf m_PixelInset;
    int m_LeftBorder = 0;
    int m_RightBorder = 0;
    int m_TopBorder = 0;
    int m_BottomBorder = 0;
    // The element's own shader properties: a hidden material of the shared GUI texture shader.
    int m_Sheet = 0;
    int m_CachedWidth = 0;
    int m_CachedHeight = 0;
    int m_CachedSkippedMips = 0;
};

// Draws the texture into a pixel rectangle (y downwards) of the current pixel matrix, with a
// source rectangle in texture coordinates, borders in pixels, a packed colour and a material (or
// the shared GUI texture material).
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right, int top,
                    int bottom, ColorRGBA32 color, Material* material);
void DrawGUITextureWhole(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material);
void DrawGUITextureWithBorders(const Rectf& screenRect, Texture* texture, int left, int right, int top, int bottom,
                               ColorRGBA32 color, Material* material);
// The shared shader of GUI textures ("Internal-GUITexture.shader"), null when there is none.
class Shader;
Shader* GetGUITextureShader();
