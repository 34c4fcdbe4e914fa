#pragma once

// The records of an immediate-mode GUI style as scripts store them. A style holds its textures
// and font by instance ID: their classes belong to the rendering modules, which the GUI records
// do not include.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/SerializeTraits.h"
#include "Runtime/Rendering/UTF16String.h"

#include <atomic>
#include <cstdint>
#include <string>

class CachedTextMesh;
class Font;
class Material;
class Texture;

// A reference stored as "PPtr<Texture2D>" or "PPtr<Font>".
template <const char* const& TypeName>
struct GUIObjectReference
{
    int32_t instanceID = 0;

    int GetInstanceID() const { return instanceID; }
    void SetInstanceID(int id) { instanceID = id; }
    static const char* GetTypeString() { return TypeName; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(*this);
    }
};

inline constexpr const char* kGUITexturePPtrTypeName = "PPtr<Texture2D>";
inline constexpr const char* kGUIFontPPtrTypeName = "PPtr<Font>";
using GUITextureReference = GUIObjectReference<kGUITexturePPtrTypeName>;
using GUIFontReference = GUIObjectReference<kGUIFontPPtrTypeName>;

// How a style draws in one of its eight states.
struct GUIStyleState
{
    GUITextureReference m_Background;
    ColorRGBAf m_TextColor{0.0F, 0.0F, 0.0F, 1.0F};

    static const char* GetTypeString() { return "GUIStyleState"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Background, "m_Background");
        transfer.Transfer(m_TextColor, "m_TextColor");
    }
};

// Pixels added to (or kept clear of) each side of a rectangle.
struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    int GetHorizontal() const { return m_Left + m_Right; }
    int GetVertical() const { return m_Top + m_Bottom; }
    Rectf Add(const Rectf& r) const
    {
        return Rectf{r.x - m_Left, r.y - m_Top, r.width + m_Left + m_Right, r.height + m_Top + m_Bottom};
    }
    Rectf Remove(const Rectf& r) const
    {
        return Rectf{r.x + m_Left, r.y + m_Top, r.width - m_Left - m_Right, r.height - m_Top - m_Bottom};
    }

    static const char* GetTypeString() { return "RectOffset"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }
};

// The native mirror of a managed GUIContent: text and tooltip (borrowed from the managed
// strings while a call runs), and the instance ID of a texture (0 = none).
struct GUIContent
{
    UTF16String text;
    UTF16String tooltip;
    int image = 0;
};

// The look of a GUI control. The default record: empty name, states with no background and
// black text, zero offsets, no font, no word wrap, rich text on, stretching in width only.
struct GUIStyle
{
    std::string m_Name;
    GUIStyleState m_Normal;
    GUIStyleState m_Hover;
    GUIStyleState m_Active;
    GUIStyleState m_Focused;
    GUIStyleState m_OnNormal;
    GUIStyleState m_OnHover;
    GUIStyleState m_OnActive;
    GUIStyleState m_OnFocused;
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    GUIFontReference m_Font;
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset;
    // Set while drawing; never stored.
    Vector2f m_ClipOffset;
    float m_FixedWidth = 0.0F;
    float m_FixedHeight = 0.0F;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    enum ImagePosition
    {
        kImageLeft = 0,
        kImageAbove = 1,
        kImageOnly = 2,
        kTextOnly = 3,
    };

    static const char* GetTypeString() { return "GUIStyle"; }

    // The style's font, else the default font, else the built-in "Arial.ttf"; null when none.
    Font* GetFont() const;
    // The content's text laid out in the rect's padded part; null for image-only styles that
    // wrap, and without a font.
    CachedTextMesh* GetTextMesh(const Rectf& rect, const GUIContent& content, ColorRGBA32 color) const;
    Vector2f CalcSize(const GUIContent& content) const;
    float CalcHeight(const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const;
    float GetLineHeight() const;
    int GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width) const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int index) const;
    int GetCursorStringIndex(const Rectf& rect, const GUIContent& content, Vector2f point) const;
    // Drawing on a repaint: the state's background, then the image and text.
    void Draw(const Rectf& rect, const GUIContent& content, bool hover, bool active, bool on, bool keyboardFocus) const;
    void DrawWithControlID(const Rectf& rect, const GUIContent& content, int controlID, bool on) const;
    const GUIStyleState* ChooseState(bool hover, bool active, bool on, bool keyboardFocus) const;
    // A text field's look: background, then (with keyboard focus) the input-method underline
    // from first to last or the selection between first and last (a caret when they are equal),
    // then the content. Indices are UTF-16 units of the content's text.
    void DrawWithTextSelection(const Rectf& rect, const GUIContent& content, bool hover, bool active, bool on,
                               bool keyboardFocus, bool composition, int first, int last, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor) const;
    // A caret one pixel wide and a line high before the character at index; nothing while the GUI
    // is disabled.
    void DrawCursor(const Rectf& rect, const GUIContent& content, int index, const ColorRGBAf& cursorColor) const;

    // The stored order differs from the memory order. Remapping visits the eight backgrounds,
    // then the font.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        transfer.Transfer(m_Normal, "m_Normal");
        transfer.Transfer(m_Hover, "m_Hover");
        transfer.Transfer(m_Active, "m_Active");
        transfer.Transfer(m_Focused, "m_Focused");
        transfer.Transfer(m_OnNormal, "m_OnNormal");
        transfer.Transfer(m_OnHover, "m_OnHover");
        transfer.Transfer(m_OnActive, "m_OnActive");
        transfer.Transfer(m_OnFocused, "m_OnFocused");
        transfer.Transfer(m_Border, "m_Border");
        transfer.Transfer(m_Margin, "m_Margin");
        transfer.Transfer(m_Padding, "m_Padding");
        transfer.Transfer(m_Overflow, "m_Overflow");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_WordWrap, "m_WordWrap");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Align();
        transfer.Transfer(m_TextClipping, "m_TextClipping");
        transfer.Transfer(m_ImagePosition, "m_ImagePosition");
        transfer.Transfer(m_ContentOffset, "m_ContentOffset");
        transfer.Transfer(m_FixedWidth, "m_FixedWidth");
        transfer.Transfer(m_FixedHeight, "m_FixedHeight");
        transfer.Transfer(m_StretchWidth, "m_StretchWidth");
        transfer.Transfer(m_StretchHeight, "m_StretchHeight");
        transfer.Align();
    }
};

// Counts the changes made to style records and rect offsets after their creation: by the
// scripts' setters and by loading into a script's field. The managed layout keeps what it read of
// a style (sizes, stretching, wrapping, margin, padding) while the count stands still; it reads the
// count at its address, from the main thread, while loading may add to it on its own thread.
inline std::atomic<int32_t> g_GUIStyleRevision{0};
static_assert(std::atomic<int32_t>::is_always_lock_free && sizeof(std::atomic<int32_t>) == sizeof(int32_t),
              "the managed side reads the revision as a plain 32-bit word");

inline void NoteGUIStyleChanged()
{
    g_GUIStyleRevision.fetch_add(1, std::memory_order_relaxed);
}

// The font styles fall back to when they have none and no built-in font is asked for; null: none.
void SetDefaultGUIStyleFont(Font* font);
// Built-in skin slots 0-2: slot 0 is the built-in resource "GameSkin/GameSkin.guiskin", looked up
// on first use; the others stay empty. Null for an empty slot, another index or a missing resource.
Object* GetBuiltinGUISkin(int index);
// The colour text is measured in: GUI colour x content colour x the normal text colour.
ColorRGBA32 GetGUIMeasuringColor(const GUIStyle& style);
// The three GUI materials (created on first request with the clip texture) and the clip texture.
Material* GetGUIBlendMaterial();
Material* GetGUIBlitMaterial();
Material* GetGUITextMaterial();
void InitializeGUIClipTexture();
Texture* GetGUIClipTexture();

// The built-in controls: draw on repaint, claim the mouse on a press inside, report a click.
void DoLabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool DoButton(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool DoToggle(const Rectf& rect, int controlID, bool value, const GUIContent& content, const GUIStyle& style);
