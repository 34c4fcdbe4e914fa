#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Rendering/Font.h"

#include <string>

class Mesh;

// Shows a string as geometry: keeps one generated mesh, filled from the cached text mesh of its
// text scaled from font pixels to world units, and hands it to the game object's mesh renderer.
class TextMesh : public Vorta::Component
{
public:
    static constexpr int kClassID = 102;

    TextMesh(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Mesh* GetMesh();
    // The font, or the built-in "Arial.ttf" when it has none (null when neither exists).
    Font* GetFont() const;
    void UpdateMesh();
    void ApplyToMeshRenderer();
    void OnDidAddComponent();

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text);
    int GetFontID() const { return m_Font.GetInstanceID(); }
    void SetFont(int fontInstanceID);
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style);
    // The float settings refuse values that are not finite with a warning, keeping the old
    // value; stored ones that are not finite read as their defaults when the text mesh loads. A
    // negative font size lays out as 0, the font's own size.
    float GetOffsetZ() const { return m_OffsetZ; }
    void SetOffsetZ(float offset);
    int16_t GetAlignment() const { return m_Alignment; }
    void SetAlignment(int16_t alignment);
    int16_t GetAnchor() const { return m_Anchor; }
    void SetAnchor(int16_t anchor);
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float size);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size);
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool rich);
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color);

protected:
    ~TextMesh() override;

private:
    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_RichText = true;
    Mesh* m_Mesh = nullptr;
    int m_MeshInstanceID = 0;
};

// Rebuilds every loaded text mesh (after a dynamic font's atlas was rebuilt).
void RefreshAllTextMeshObjects();
