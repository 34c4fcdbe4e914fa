/*
 * Measures and draws GUI controls from a style, and runs the click handling of buttons and
 * toggles. Those two draw through DrawWithControlID, which turns mouse, hot control and keyboard
 * focus into flags for Draw; labels call Draw directly. Draw lets ChooseState pick one look, then
 * draws the background and the content over it. CalcSize, CalcHeight and the cursor queries fetch
 * text through GetTextMesh as drawing does, so they share its wrapping rules. Colours, the enabled
 * flag, the current event and the visible rect come from the global GUI state at the time of each
 * call.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Scene/GUITexture.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kHiddenDontSave = 13;
// Buttons share this one hint, so GetControlID tells them apart by their order within a pass.
constexpr int kButtonHint = 2001146706;
constexpr uint16_t kSpaceCharacter = 32;
constexpr int kClipTextureSize = 16;
constexpr float kTextTabSize = 16.0F;

// Instance IDs rather than pointers, 0 when unset. An object that has gone is then simply not
// found, and the texture and material getters make a new one instead of using a stale pointer.
int s_DefaultFont = 0;
int s_ClipTexture = 0;
int s_BlendMaterial = 0;
int s_BlitMaterial = 0;
int s_TextMaterial = 0;

template <class T>
T* FindByID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // The lookup among loaded objects comes first, so the find-or-load path runs just for objects
    // that are not in memory yet.
    if (Object* loaded = Object::FindLoaded(instanceID))
        return ObjectCast<T>(loaded);
    return ObjectCast<T>(Object::FindOrLoadThreadSafe(instanceID));
}

Texture* Background(const GUIStyleState* state)
{
    return state != nullptr ? FindByID<Texture>(state->m_Background.GetInstanceID()) : nullptr;
}

ColorRGBA32 ToBytes(const ColorRGBAf& c)
{
    // Clamping comes first because colour products may leave 0 to 1, and a float outside the byte
    // range must not be cast. Adding 0.5 rounds to nearest: 0.5 gives 127.5, then 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::floor(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F)); };
    return ColorRGBA32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

ColorRGBAf HalvedWhenDisabled(ColorRGBAf c)
{
    // Only alpha is halved, so a disabled control fades but keeps its hue. Callers apply this
    // after the colour products: alpha 1.0 becomes 0.5, which ToBytes stores as 128.
    if (!GetGUIState().m_Enabled)
        c.a *= 0.5F;
    return c;
}

bool HasText(const GUIContent& content)
{
    return content.text.GetLength() > 0;
}

Texture* ContentImage(const GUIContent& content)
{
    return FindByID<Texture>(content.image);
}

Rectf Padded(const GUIStyle& style, const Rectf& rect)
{
    return style.m_Padding.Remove(rect);
}

bool Inside(const Rectf& r, float x, float y)
{
    // The right and bottom edges are excluded, so a point on the border of two adjoining rects
    // belongs to one of them.
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    // Rects that do not meet give size 0 rather than a negative one: spans 0 to 10 and 20 to 25
    // give x0 = 20, x1 = 10 and width 0. DrawContent tests for that to skip drawing.
    return Rectf{x0, y0, std::max(0.0F, x1 - x0), std::max(0.0F, y1 - y0)};
}

Material* MaterialFor(int& slot, const char* shaderName)
{
    // The slot is filled on first use and again after its material has gone. A missing shader
    // returns null and leaves the slot as it was, so the next call tries again, and callers must
    // cope with null.
    if (Material* existing = FindByID<Material>(slot))
        return existing;
    // The clip texture has to exist before the new material is handed a reference to it below.
    InitializeGUIClipTexture();
    Shader* shader = ResourceManager::GetBuiltinResource<Shader>(shaderName);
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kHiddenDontSave);
    slot = material != nullptr ? material->GetInstanceID() : 0;
    // The material's own clip-texture property would hide the global one.
    if (material != nullptr)
        material->SetTexture(FastPropertyName("_GUIClipTexture"), GetGUIClipTexture());
    return material;
}

// The image and text rects of a content in its padded rect (image size already known).
struct ContentLayout
{
    // DrawContent draws a part only when its rect has a width above 0, so a part that is absent or
    // scaled away keeps its default rect.
    Rectf imageRect;
    Rectf textRect;
    float combinedWidth = 0.0F;
    float combinedHeight = 0.0F;
};

// Scales the image to fit beside the text, then places both as one block by the alignment. With
// kImageLeft, a 100 by 20 rect, a 40 by 40 image and 30 by 16 text, s is min(0.5, 1.75) = 0.5, so
// the image is 20 by 20 and the block 50 by 20. Alignment 4 puts the block 25 pixels in, and the
// text starts 21 pixels right of the image's left edge and 2 pixels down.
ContentLayout PlaceContent(const GUIStyle& style, const Rectf& c, float iw, float ih, float tw, float th)
{
    const int position = style.m_ImagePosition;
    if (iw > 0.0F && ih > 0.0F)
    {
        float s = 1.0F;
        if (position == GUIStyle::kImageLeft)
            s = std::min(c.height / ih, (c.width - tw) / iw);
        else if (position == GUIStyle::kImageAbove)
            s = std::min(c.width / iw, (c.height - th) / ih);
        else if (position == GUIStyle::kImageOnly)
            s = std::min(c.height / ih, c.width / iw);
        // Images shrink to fit but are not enlarged.
        s = std::min(s, 1.0F);
        // Text wider or taller than the rect makes the remaining space, and so s, negative. With
        // width 50, text 60 and image 20, s is -0.5 and is raised to 0; the image vanishes and the
        // text takes the block's start.
        if (position != GUIStyle::kImageOnly)
            s = std::max(s, 0.0F);
        iw = std::floor(iw * s + 0.5F);
        ih = std::floor(ih * s + 0.5F);
    }
    ContentLayout layout;
    float cw = 0.0F;
    float ch = 0.0F;
    switch (position)
    {
    case GUIStyle::kImageLeft: cw = iw + tw; ch = std::max(ih, th); break;
    case GUIStyle::kImageAbove: cw = std::max(iw, tw); ch = ih + th; break;
    case GUIStyle::kImageOnly: cw = iw; ch = ih; break;
    case GUIStyle::kTextOnly: cw = tw; ch = th; break;
    default: break;
    }
    // The alignment counts through a 3 by 3 grid, row by row. Value 5 gives fx = 1.0 and fy = 0.5,
    // the right edge at middle height. The clamp keeps an out-of-range value on the grid.
    const int alignment = std::clamp(style.m_Alignment, 0, 8);
    const float fx = static_cast<float>(alignment % 3) * 0.5F;
    const float fy = static_cast<float>(alignment / 3) * 0.5F;
    // The offset is added before rounding, so the block starts on a whole pixel even with a
    // fractional offset. A block wider than the rect makes the difference negative: width 40 and
    // block 60, centred, start 10 pixels left of the rect.
    const float x0 = std::floor(c.x + (c.width - cw) * fx + style.m_ContentOffset.x + 0.5F);
    const float y0 = std::floor(c.y + (c.height - ch) * fy + style.m_ContentOffset.y + 0.5F);
    switch (position)
    {
    case GUIStyle::kImageLeft:
        if (iw > 0.0F)
            layout.imageRect = Rectf{x0, y0 + (ch - ih) / 2.0F, iw, ih};
        if (tw > 0.0F)
            layout.textRect = iw > 0.0F ? Rectf{x0 + iw + 1.0F, y0 + (ch - th) / 2.0F, tw, th}
                                        : Rectf{x0, y0 + (ch - th) / 2.0F, tw, th};
        break;
    case GUIStyle::kImageAbove:
        if (iw > 0.0F)
            layout.imageRect = Rectf{std::floor(x0 + (cw - iw) / 2.0F + 0.5F), y0, iw, ih};
        if (tw > 0.0F)
            layout.textRect = Rectf{std::floor(x0 + (cw - tw) / 2.0F + 0.5F), y0 + ih, tw, th};
        break;
    case GUIStyle::kImageOnly:
        if (iw > 0.0F)
            layout.imageRect = Rectf{std::floor(x0 + (cw - iw) / 2.0F + 0.5F), y0, iw, ih};
        break;
    case GUIStyle::kTextOnly:
        if (tw > 0.0F)
            layout.textRect = Rectf{x0, y0, tw, th};
        break;
    default: break;
    }
    // These are the sizes after scaling; DrawContent compares them with the padded rect to decide
    // whether to clip.
    layout.combinedWidth = cw;
    layout.combinedHeight = ch;
    return layout;
}

void DrawTextMesh(const GUIStyle& style, CachedTextMesh& mesh, const Rectf& rect)
{
    GfxDevice* device = GetGfxDevicePtr();
    Material* material = GetGUITextMaterial();
    if (device == nullptr || material == nullptr)
        return;
    static const FastPropertyName kColor("_Color");
    static const FastPropertyName kMainTex("_MainTex");
    Font* font = style.GetFont();
    // The text colour was already passed in when the mesh was fetched, so the shared material is
    // set to white and adds no tint of its own.
    material->SetColor(kColor, ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    Texture* texture = nullptr;
    if (font != nullptr)
    {
        texture = font->GetTexture();
        if (texture == nullptr && font->GetMaterial() != nullptr)
            texture = font->GetMaterial()->GetTexture(kMainTex);
    }
    // The text material is shared by all fonts, so the texture is set on each draw. It comes from
    // the font, or else from the font's own material.
    material->SetTexture(kMainTex, texture);
    // Only the view moves the text, so the world and view matrices are what is put back; the
    // projection and the clip planes derived from it stay as they were.
    Matrix4x4f savedWorld;
    Matrix4x4f savedView;
    std::memcpy(savedWorld.GetPtr(), device->GetWorldMatrix(), sizeof(float) * 16);
    std::memcpy(savedView.GetPtr(), device->GetViewMatrix(), sizeof(float) * 16);
    const Vector2f origin = mesh.GetAlignedOrigin(rect);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(origin.x, origin.y, 0.0F));
    device->SetViewMatrix(view.GetPtr());
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        // A pass that yields no channel map cannot be fed vertices and is skipped; the other
        // passes still draw.
        const Glyphon::VertexChannelMap* channels = material->SetPass(pass);
        if (channels == nullptr)
            continue;
        ::VertexChannelMap deviceChannels;
        ToDeviceChannelMap(*channels, deviceChannels);
        mesh.Render(deviceChannels);
    }
    // Setting the view resets the world matrix: the view goes back first.
    device->SetViewMatrix(savedView.GetPtr());
    device->SetWorldMatrix(savedWorld.GetPtr());
}

void DrawBackground(const GUIStyle& style, const Rectf& rect, const GUIStyleState* state)
{
    GUIState& gui = GetGUIState();
    // The clip is set before the background is looked up, so it changes even for a style without
    // one.
    SetGUIClipRect(gui.m_CanvasGUIState.GetVisibleRect());
    Texture* background = Background(state);
    if (background == nullptr)
        return;
    const ColorRGBAf color = HalvedWhenDisabled(Multiply(gui.m_Color, gui.m_BackgroundColor));
    // The overflow widens the drawn rect beyond the control's own, while the clip stays at the
    // visible rect. Layout and mouse tests therefore do not see the overflow.
    DrawGUITextureWithBorders(style.m_Overflow.Add(rect), background, style.m_Border.m_Left, style.m_Border.m_Right,
                              style.m_Border.m_Top, style.m_Border.m_Bottom, ToBytes(color), GetGUIBlendMaterial());
}

// Fetches the text mesh first, since its bounds decide how much room PlaceContent leaves for the
// image. Text is drawn before the image. A null state falls back to the normal text colour.
void DrawContent(const GUIStyle& style, const Rectf& rect, const GUIContent& content, const GUIStyleState* state)
{
    GUIState& gui = GetGUIState();
    const ColorRGBAf imageColor = HalvedWhenDisabled(Multiply(gui.m_Color, gui.m_ContentColor));
    const ColorRGBAf stateText = state != nullptr ? state->m_TextColor : style.m_Normal.m_TextColor;
    const ColorRGBAf textColor = HalvedWhenDisabled(Multiply(stateText, Multiply(gui.m_Color, gui.m_ContentColor)));
    CachedTextMesh* mesh = nullptr;
    float tw = 0.0F;
    float th = 0.0F;
    if (style.m_ImagePosition != GUIStyle::kImageOnly && HasText(content))
        if ((mesh = style.GetTextMesh(rect, content, ToBytes(textColor))) != nullptr)
        {
            tw = mesh->bounds.width;
            th = mesh->bounds.height;
        }
    Texture* image = style.m_ImagePosition != GUIStyle::kTextOnly ? ContentImage(content) : nullptr;
    const float iw = image != nullptr ? static_cast<float>(image->GetDataWidth()) : 0.0F;
    const float ih = image != nullptr ? static_cast<float>(image->GetDataHeight()) : 0.0F;
    const Rectf contentRect = Padded(style, rect);
    const ContentLayout layout = PlaceContent(style, contentRect, iw, ih, tw, th);
    const Rectf& visible = gui.m_CanvasGUIState.GetVisibleRect();
    bool narrowed = false;
    // Narrowing happens only when the block really exceeds the padded rect. Content that fits
    // keeps the visible rect as its clip, so its content offset may carry it into the padding
    // without being cut.
    if (style.m_TextClipping != 0 &&
        (layout.combinedWidth > contentRect.width || layout.combinedHeight > contentRect.height))
    {
        Rectf cut = contentRect;
        cut.x += style.m_ContentOffset.x + style.m_ClipOffset.x;
        cut.y += style.m_ContentOffset.y + style.m_ClipOffset.y;
        cut = Intersect(cut, visible);
        // Nothing of the content can show, and the clip has not been narrowed yet, so there is
        // nothing to put back.
        if (cut.width <= 0.0F || cut.height <= 0.0F)
            return;
        SetGUIClipRect(cut);
        narrowed = true;
    }
    else
        SetGUIClipRect(visible);
    if (layout.textRect.width > 0.0F && mesh != nullptr)
        DrawTextMesh(style, *mesh, layout.textRect);
    if (layout.imageRect.width > 0.0F && image != nullptr)
        DrawGUITextureWhole(layout.imageRect, image, ToBytes(imageColor), GetGUIBlendMaterial());
    // The clip rect is device-wide state for GUI drawing; leaving the cut in place would clip
    // whatever is drawn next.
    if (narrowed)
        SetGUIClipRect(visible);
}
} // namespace

// Tries the style's own font, then the one from SetDefaultGUIStyleFont, then the built-in font.
// The result can be null, so callers test it.
Font* GUIStyle::GetFont() const
{
    if (Font* own = FindByID<Font>(m_Font.GetInstanceID()))
        return own;
    if (Font* fallback = FindByID<Font>(s_DefaultFont))
        return fallback;
    Font* builtin = GetDefaultFont();
    if (builtin == nullptr)
    {
        // GetFont runs many times a frame, so the message is reported once per process.
        static bool s_Reported = false;
        if (!s_Reported)
            VORTA_ERROR("Couldn't load default font or font material!");
        s_Reported = true;
    }
    return builtin;
}

void SetDefaultGUIStyleFont(Font* font)
{
    // Null clears the slot, and GetFont then goes on to the built-in font.
    s_DefaultFont = font != nullptr ? font->GetInstanceID() : 0;
}

Object* GetBuiltinGUISkin(int index)
{
    constexpr int kSlotCount = 3;
    // Only slot 0 is ever filled, so indices 1 and 2 return null just like those out of range.
    static int s_SkinSlots[kSlotCount] = {};
    static bool s_LookedUp = false;
    if (index < 0 || index >= kSlotCount)
        return nullptr;
    if (!s_LookedUp)
    {
        // The flag is set before the lookup, so a failed lookup is not tried again and the skin
        // stays null from then on.
        s_LookedUp = true;
        if (Object* skin = ResourceManager::GetBuiltinResource(MonoBehaviour::kClassID,
                                                               "GameSkin/GameSkin.guiskin"))
            s_SkinSlots[0] = skin->GetInstanceID();
    }
    return s_SkinSlots[index] != 0 ? static_cast<Object*>(PPtr<Object>(s_SkinSlots[index])) : nullptr;
}

// Gives the same bytes as the text colour DrawContent computes for the normal state. Measuring a
// control and then drawing it in that state thus asks GetCachedTextMesh for the same mesh.
ColorRGBA32 GetGUIMeasuringColor(const GUIStyle& style)
{
    GUIState& gui = GetGUIState();
    return ToBytes(HalvedWhenDisabled(Multiply(Multiply(gui.m_Color, gui.m_ContentColor), style.m_Normal.m_TextColor)));
}

// Returns null when there is no font, or when a word-wrapped style shows only its image. The rect
// matters just for word wrap; otherwise wrapWidth stays 0.
CachedTextMesh* GUIStyle::GetTextMesh(const Rectf& rect, const GUIContent& content, ColorRGBA32 color) const
{
    Font* font = GetFont();
    if (font == nullptr)
        return nullptr;
    float wrapWidth = 0.0F;
    if (m_WordWrap)
    {
        if (m_ImagePosition == kImageOnly)
            return nullptr;
        const Rectf contentRect = Padded(*this, rect);
        wrapWidth = contentRect.width;
        Texture* image = m_ImagePosition == kImageLeft ? ContentImage(content) : nullptr;
        if (image != nullptr && image->GetDataWidth() > 0 && image->GetDataHeight() > 0)
        {
            const float iw = static_cast<float>(image->GetDataWidth());
            const float ih = static_cast<float>(image->GetDataHeight());
            // The text size is not known yet, so the image is fitted to the whole padded rect. For
            // a 100 by 20 rect and a 40 by 40 image, s is min(0.5, 2.5) = 0.5; the image takes 20
            // pixels and the text wraps at 80.
            const float s = std::clamp(std::min(contentRect.height / ih, contentRect.width / iw), 0.0F, 1.0F);
            wrapWidth -= std::floor(iw * s + 0.5F);
        }
    }
    return GetCachedTextMesh(content.text, font, m_Alignment, kAlignmentFromAnchor, wrapWidth, kTextTabSize, 1.0F,
                             m_RichText, true, color, m_FontSize, m_FontStyle);
}

Vector2f GUIStyle::CalcSize(const GUIContent& content) const
{
    // With both sizes fixed the content cannot matter, so no mesh is built.
    if (m_FixedWidth != 0.0F && m_FixedHeight != 0.0F)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    float tw = 0.0F;
    float th = 0.0F;
    if (HasText(content) && m_ImagePosition != kImageOnly)
        if (CachedTextMesh* mesh = GetTextMesh(Rectf(), content, GetGUIMeasuringColor(*this)))
        {
            tw = mesh->bounds.width;
            th = mesh->bounds.height;
        }
    float iw = 0.0F;
    float ih = 0.0F;
    Texture* image = m_ImagePosition != kTextOnly ? ContentImage(content) : nullptr;
    if (image != nullptr)
    {
        iw = static_cast<float>(image->GetDataWidth());
        ih = static_cast<float>(image->GetDataHeight());
    }
    float w = 0.0F;
    float h = 0.0F;
    // The image counts at its full size here, though drawing may shrink it. Text 30 by 16 with a
    // 20 by 20 image at the left and padding sums of 8 and 4 gives 58 by 24.
    switch (m_ImagePosition)
    {
    case kImageLeft: w = tw + iw; h = std::max(th, ih); break;
    case kImageAbove: w = std::max(tw, iw); h = th + ih; break;
    case kImageOnly: w = iw; h = ih; break;
    case kTextOnly: w = tw; h = th; break;
    default: break;
    }
    // An empty control still gets the height of one line, so a text field does not collapse when
    // its text is deleted.
    if (m_ImagePosition != kImageOnly && image == nullptr && !HasText(content))
        h = GetLineHeight();
    // A fixed size is taken as the outer size, so padding is added only to the measured ones.
    return Vector2f(m_FixedWidth != 0.0F ? m_FixedWidth : w + static_cast<float>(m_Padding.GetHorizontal()),
                    m_FixedHeight != 0.0F ? m_FixedHeight : h + static_cast<float>(m_Padding.GetVertical()));
}

float GUIStyle::CalcHeight(const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0F)
        return m_FixedHeight;
    float th = 0.0F;
    // The width includes the padding, which GetTextMesh removes. The height of 1000 only feeds the
    // scale of an image at the left: with no padding, width 100 and a 40 by 40 image, s is clamped
    // to 1 and the text wraps at 60.
    if (HasText(content))
        if (CachedTextMesh* mesh = GetTextMesh(Rectf{0.0F, 0.0F, width, 1000.0F}, content, GetGUIMeasuringColor(*this)))
            th = mesh->bounds.height;
    Texture* image = ContentImage(content);
    const float ih = image != nullptr ? static_cast<float>(image->GetDataHeight()) : 0.0F;
    float h = 0.0F;
    switch (m_ImagePosition)
    {
    case kImageLeft: h = std::max(ih, th); break;
    case kImageAbove: h = ih + th; break;
    case kImageOnly: h = ih; break;
    case kTextOnly: h = th; break;
    default: break;
    }
    return h + static_cast<float>(m_Padding.GetVertical());
}

// Works from the width of the text laid out without wrapping, then adds image and padding. The
// font is fetched here rather than through GetTextMesh, which would wrap to a rect that the caller
// does not have yet.
void GUIStyle::CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const
{
    if (m_FixedWidth != 0.0F)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    float width = 0.0F;
    Font* font = GetFont();
    if (HasText(content) && font != nullptr)
    {
        const bool ownFont = FindByID<Font>(m_Font.GetInstanceID()) != nullptr;
        // Only the bounds are read, so plain white serves as the colour.
        CachedTextMesh* mesh = GetCachedTextMesh(content.text, font, m_Alignment, kAlignmentFromAnchor, 0.0F, kTextTabSize,
                                                 1.0F, m_RichText, true, ColorRGBA32(255, 255, 255, 255),
                                                 ownFont ? m_FontSize : 0, ownFont ? m_FontStyle : 0);
        width = mesh->bounds.width;
    }
    maxWidth = width;
    // Word-wrapped text may shrink to 32 pixels, but text that is already narrower keeps its own
    // width. Width 100 gives 32 to 100, and width 20 gives 20 for both.
    minWidth = m_WordWrap && width >= 32.0F ? 32.0F : width;
    if (Texture* image = ContentImage(content))
    {
        const float iw = static_cast<float>(image->GetDataWidth());
        // The three positions mirror the sums in CalcSize: the image replaces the text, shares its
        // column or stands beside it. A range of 32 to 100 with a 20 pixel image at the left
        // becomes 52 to 120.
        if (m_ImagePosition == kImageOnly)
            minWidth = maxWidth = iw;
        else if (m_ImagePosition == kImageAbove)
        {
            minWidth = std::max(minWidth, iw);
            maxWidth = std::max(maxWidth, iw);
        }
        else if (m_ImagePosition == kImageLeft)
        {
            minWidth += iw;
            maxWidth += iw;
        }
    }
    minWidth += static_cast<float>(m_Padding.GetHorizontal());
    maxWidth += static_cast<float>(m_Padding.GetHorizontal());
}

float GUIStyle::GetLineHeight() const
{
    Font* font = GetFont();
    return font != nullptr ? font->GetLineSpacing(m_FontSize) : 0.0F;
}

// Counts the leading characters whose summed advances fit inside the padding. With width 50,
// padding 10 and advances of 15, the sums are 15, 30 and 45; the third passes the limit of 40, so
// the result is 2.
int GUIStyle::GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width) const
{
    Font* font = GetFont();
    const int length = text.GetLength();
    if (font == nullptr || length == 0)
        return length;
    // The whole text is requested from the font before the loop asks for single character widths.
    font->RequestCharacters(text.GetText(), length, m_FontSize, m_FontStyle);
    const float limit = width - static_cast<float>(m_Padding.GetHorizontal());
    float sum = 0.0F;
    for (int i = 0; i < length; ++i)
    {
        const float advance = font->GetCharacterWidth(text.GetText()[i], m_FontSize, m_FontStyle);
        // A zero advance ends the count with -1, so callers must test for it before using the
        // result as an index.
        if (advance == 0.0F)
            return -1;
        sum += advance;
        if (sum > limit)
            return i;
    }
    return length;
}

Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int index) const
{
    CachedTextMesh* mesh = GetTextMesh(rect, content, GetGUIMeasuringColor(*this));
    if (mesh == nullptr)
        return Vector2f();
    const Vector2f p = mesh->GetCursorPosition(Padded(*this, rect), index);
    // Adds both offsets, which GetCursorStringIndex subtracts before its own lookup. The two must
    // stay in step, or a click in a scrolled field would put the caret on the wrong character.
    return Vector2f(p.x + m_ContentOffset.x + m_ClipOffset.x, p.y + m_ContentOffset.y + m_ClipOffset.y);
}

int GUIStyle::GetCursorStringIndex(const Rectf& rect, const GUIContent& content, Vector2f point) const
{
    CachedTextMesh* mesh = GetTextMesh(rect, content, GetGUIMeasuringColor(*this));
    if (mesh == nullptr)
        return 0;
    const Vector2f p(point.x - m_ContentOffset.x - m_ClipOffset.x, point.y - m_ContentOffset.y - m_ClipOffset.y);
    return mesh->GetCursorIndex(Padded(*this, rect), p);
}

// Later tests override earlier ones: hover, then focus, then active, then disabled. A state counts
// only when it has a background, so a state that sets just a text colour is passed over. The
// result is never null.
const GUIStyleState* GUIStyle::ChooseState(bool hover, bool active, bool on, bool keyboardFocus) const
{
    const bool enabled = GetGUIState().m_Enabled;
    auto counts = [](const GUIStyleState& state) { return Background(&state) != nullptr; };
    const GUIStyleState* chosen = nullptr;
    const GUIStyleState& hoverState = on ? m_OnHover : m_Hover;
    const GUIStyleState& focusedState = on ? m_OnFocused : m_Focused;
    const GUIStyleState& activeState = on ? m_OnActive : m_Active;
    if (hover && counts(hoverState))
        chosen = &hoverState;
    if (keyboardFocus)
    {
        // A focused control without a focused background borrows the hover look, even when the
        // mouse is elsewhere.
        if (counts(focusedState))
            chosen = &focusedState;
        else if (counts(hoverState))
            chosen = &hoverState;
    }
    if (active && hover && counts(activeState))
        chosen = &activeState;
    if (!enabled)
        chosen = &m_Normal;
    // A switched-on control falls back to m_OnNormal when nothing better counts, and goes there
    // when disabled. If m_OnNormal has no background either, the next test ends at m_Normal.
    if (on && (chosen == nullptr || !counts(*chosen) || !enabled))
        chosen = &m_OnNormal;
    if (chosen == nullptr || !counts(*chosen))
        chosen = &m_Normal;
    return chosen;
}

void GUIStyle::Draw(const Rectf& rectIn, const GUIContent& content, bool hover, bool active, bool on,
                    bool keyboardFocus) const
{
    Rectf rect = rectIn;
    if (m_FixedWidth != 0.0F)
        rect.width = m_FixedWidth;
    if (m_FixedHeight != 0.0F)
        rect.height = m_FixedHeight;
    // Edges are rounded, not sizes, so adjoining rects meet without gap or overlap. A rect at 0.4
    // with width 10.4 spans 0 to 11, and its neighbour at 10.8 starts at 11.
    const float left = std::floor(rect.x + 0.5F);
    const float top = std::floor(rect.y + 0.5F);
    const float right = std::floor(rect.x + rect.width + 0.5F);
    const float bottom = std::floor(rect.y + rect.height + 0.5F);
    rect = Rectf{left, top, right - left, bottom - top};
    GUIState& gui = GetGUIState();
    const Rectf& visible = gui.m_CanvasGUIState.GetVisibleRect();
    // Only the vertical range is tested, which skips the hidden rows of a long scrolled list
    // cheaply. A rect off to the side still goes through drawing and is left to the clip rect.
    if (bottom < visible.y || top > visible.y + visible.height)
        return;
    const GUIStyleState* state = ChooseState(hover && gui.m_IDState->m_HoverAllowed, active, on, keyboardFocus);
    DrawBackground(*this, rect, state);
    DrawContent(*this, rect, content, state);
}

void GUIStyle::DrawWithControlID(const Rectf& rect, const GUIContent& content, int controlID, bool on) const
{
    GUIState& gui = GetGUIState();
    const GUIInputEvent& event = *gui.m_CurrentEvent;
    const int hot = gui.m_IDState->m_HotControl;
    const bool mouseInside = Inside(rect, event.mousePosition.x, event.mousePosition.y);
    const bool visibleMouse = gui.m_CanvasGUIState.GetEnabled();
    bool hover = false;
    if (mouseInside && visibleMouse)
    {
        // The mouse counts as used over any visible control drawn here, even while another one is
        // hot. With control 7 hot and the mouse over control 5, control 5 shows no hover but still
        // sets this flag and its tooltip.
        gui.m_MouseUsed = true;
        hover = hot == controlID || hot == 0;
    }
    const bool keyboardFocus = controlID == gui.m_KeyboardControl && gui.m_Enabled && gui.m_ShowKeyboardControl != 0;
    // Needs the mouse inside as well: dragging off a pressed button shows it released, though it
    // stays hot until the button goes up.
    const bool active = controlID == hot && mouseInside && gui.m_Enabled;
    Draw(rect, content, hover, active, on, keyboardFocus);
    if (content.tooltip.GetLength() > 0)
    {
        const std::u16string tip(reinterpret_cast<const char16_t*>(content.tooltip.GetText()),
                                 static_cast<size_t>(content.tooltip.GetLength()));
        // The hot control keeps its tooltip after the mouse has left it, as a dragged control
        // would.
        if ((mouseInside && visibleMouse) || active || controlID == hot)
            gui.SetMouseTooltip(tip);
        if (keyboardFocus)
            gui.SetKeyboardTooltip(tip);
    }
}

namespace
{
// The drawn rect of a text field: fixed sizes applied, each value rounded to a whole pixel.
Rectf RoundedFieldRect(const GUIStyle& style, const Rectf& rectIn)
{
    Rectf rect = rectIn;
    if (style.m_FixedWidth != 0.0F)
        rect.width = style.m_FixedWidth;
    if (style.m_FixedHeight != 0.0F)
        rect.height = style.m_FixedHeight;
    auto round = [](float v) { return std::floor(v + 0.5F); };
    // Sizes are rounded on their own, unlike the edges in Draw, so a field keeps its width
    // wherever it stands. At 0.4 with width 10.4 it becomes 0 and 10, where Draw would make it 11
    // wide.
    return Rectf{round(rect.x), round(rect.y), round(rect.width), round(rect.height)};
}

void FillGUIRect(const Rectf& rect, const ColorRGBAf& color)
{
    // Callers count on empty rects being dropped: a selection over two adjacent lines passes a
    // middle band of height 0.
    if (rect.width <= 0.0F || rect.height <= 0.0F)
        return;
    Texture2D* white = GetBuiltinWhiteTexture();
    // A GUI drawn before any scene set the render settings up makes the built-in textures itself.
    if (white == nullptr)
    {
        InitializeBuiltinTextures(GetBuiltinTextureOptionsForDevice());
        white = GetBuiltinWhiteTexture();
    }
    DrawGUITextureWhole(rect, white, ToBytes(color), GetGUIBlendMaterial());
}

// The caret position of an index as drawn: the measured position without the clip offset, so
// a scrolled field's caret moves with its text.
Vector2f DrawnCaretPosition(const GUIStyle& style, const Rectf& rect, const GUIContent& content, int index)
{
    const Vector2f p = style.GetCursorPixelPosition(rect, content, index);
    return Vector2f(p.x - style.m_ClipOffset.x, p.y - style.m_ClipOffset.y);
}

// Caret, selection and composition underline of a focused field, inside its clip.
class TextSelectionPainter
{
public:
    TextSelectionPainter(const GUIStyle& style, const Rectf& rect, const GUIContent& content)
        : m_Style(style), m_Rect(rect), m_Content(content), m_ContentRect(Padded(style, rect)),
          m_LineHeight(style.GetLineHeight())
    {
        const Rectf& visible = GetGUIState().m_CanvasGUIState.GetVisibleRect();
        m_Clipped = style.m_TextClipping != 0;
        if (!m_Clipped)
            return;
        Rectf cut = Intersect(m_ContentRect, visible);
        cut.x += style.m_ContentOffset.x + style.m_ClipOffset.x;
        cut.y += style.m_ContentOffset.y + style.m_ClipOffset.y;
        SetGUIClipRect(cut);
    }

    ~TextSelectionPainter()
    {
        // Puts the visible rect back only if the constructor narrowed the clip, so the narrowing
        // lasts exactly as long as the painter.
        if (m_Clipped)
            SetGUIClipRect(GetGUIState().m_CanvasGUIState.GetVisibleRect());
    }

    TextSelectionPainter(const TextSelectionPainter&) = delete;
    TextSelectionPainter& operator=(const TextSelectionPainter&) = delete;

    // Draws a caret one pixel wide when the ends are equal, otherwise one to three rects. The ends
    // may come in either order, since they are sorted before use.
    void Selection(int first, int last, const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
    {
        const ColorRGBAf guiColor = GetGUIState().m_Color;
        if (first == last)
        {
            Vector2f p = Position(first);
            // At the end of the text the caret can land on the field's right edge, where it would
            // be cut off. With the edge at 100, a caret at 100 moves to 99.
            if (first >= m_Content.text.GetLength() && p.x >= m_Rect.x + m_Rect.width)
                p.x -= 1.0F;
            FillGUIRect(Rectf{p.x, p.y, 1.0F, m_LineHeight}, Multiply(cursorColor, guiColor));
            return;
        }
        const ColorRGBAf color = Multiply(selectionColor, guiColor);
        const Vector2f a = Position(std::min(first, last));
        const Vector2f b = Position(std::max(first, last));
        if (a.y == b.y)
        {
            FillGUIRect(Rectf{a.x, a.y, b.x - a.x + 1.0F, m_LineHeight}, color);
            return;
        }
        // Over several lines, the first runs to the right edge, a full-width band covers the
        // middle, and the last starts at the left. With line height 16, content from 0 to 100, a =
        // (40, 0) and b = (25, 48), the rects are 60 by 16, 100 by 32 and 26 by 16.
        const float left = m_ContentRect.x;
        const float right = m_ContentRect.x + m_ContentRect.width;
        FillGUIRect(Rectf{a.x, a.y, right - a.x, m_LineHeight}, color);
        FillGUIRect(Rectf{left, a.y + m_LineHeight, m_ContentRect.width, b.y - (a.y + m_LineHeight)}, color);
        if (b.x != left)
            FillGUIRect(Rectf{left, b.y, b.x + 1.0F - left, m_LineHeight}, color);
    }

    // One underline per line the composition covers, each thickness max(1, 0.03 L) near the
    // line's foot.
    void CompositionUnderline(int first, int last, const ColorRGBAf& textColor) const
    {
        const Vector2f a = Position(std::min(first, last));
        const Vector2f b = Position(std::max(first, last));
        const float thickness = std::max(1.0F, 0.03F * m_LineHeight);
        // The line's bottom edge sits at 95 percent of the line height: for height 40 the
        // thickness is 1.2 and the drop 36.8.
        const float drop = 0.95F * m_LineHeight - thickness;
        const float right = m_ContentRect.x + m_ContentRect.width;
        // At least 1, so the loop still ends when the line height is 0 for want of a font.
        const float advance = std::max(1.0F, std::ceil(m_LineHeight));
        float x = a.x;
        float y = a.y;
        // The half-line margin absorbs the difference between the rounded-up step and the real
        // line spacing. With step 16 and b 30.8 below a, the remainders are 30.8, 14.8 and -1.2,
        // so two full lines are drawn before the last part.
        while (b.y - y >= advance * 0.5F)
        {
            FillGUIRect(Rectf{x, y + drop, right + 1.0F - x, thickness}, textColor);
            y += advance;
            x = m_ContentRect.x;
        }
        FillGUIRect(Rectf{x, y + drop, b.x + 1.0F - x, thickness}, textColor);
    }

private:
    Vector2f Position(int index) const { return DrawnCaretPosition(m_Style, m_Rect, m_Content, index); }

    // Style and content are held by reference, so both must outlive the painter; in
    // DrawWithTextSelection it is a local in a narrower scope.
    const GUIStyle& m_Style;
    Rectf m_Rect;
    const GUIContent& m_Content;
    Rectf m_ContentRect;
    float m_LineHeight;
    bool m_Clipped = false;
};
} // namespace

// Draws in the order background, selection, content, so the text stays readable on top of the
// selection. Caret and selection appear only for a focused field in an enabled GUI.
void GUIStyle::DrawWithTextSelection(const Rectf& rectIn, const GUIContent& content, bool hover, bool active, bool on,
                                     bool keyboardFocus, bool composition, int first, int last,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    const Rectf rect = RoundedFieldRect(*this, rectIn);
    const GUIStyleState* state = ChooseState(hover, active, on, keyboardFocus);
    DrawBackground(*this, rect, state);
    GUIState& gui = GetGUIState();
    if (keyboardFocus && gui.m_Enabled)
    {
        TextSelectionPainter painter(*this, rect, content);
        if (composition)
        {
            const ColorRGBAf stateText = state != nullptr ? state->m_TextColor : m_Normal.m_TextColor;
            painter.CompositionUnderline(first, last, Multiply(stateText, Multiply(gui.m_Color, gui.m_ContentColor)));
            // Making the ends equal turns the Selection call below into a caret at the end of the
            // composition, so the composed text is underlined and not highlighted.
            first = last;
        }
        painter.Selection(first, last, cursorColor, selectionColor);
    }
    DrawContent(*this, rect, content, state);
}

void GUIStyle::DrawCursor(const Rectf& rect, const GUIContent& content, int index, const ColorRGBAf& cursorColor) const
{
    GUIState& gui = GetGUIState();
    if (!gui.m_Enabled)
        return;
    // The caret is drawn alone, outside a painter, so the clip must be set here instead of relying
    // on what was drawn before.
    SetGUIClipRect(gui.m_CanvasGUIState.GetVisibleRect());
    const Vector2f p = DrawnCaretPosition(*this, rect, content, index);
    FillGUIRect(Rectf{p.x, p.y, 1.0F, GetLineHeight()}, Multiply(cursorColor, gui.m_Color));
}

void InitializeGUIClipTexture()
{
    // Repeated calls are cheap, and one after the texture has gone builds it afresh and publishes
    // the new one.
    if (FindByID<Texture2D>(s_ClipTexture) != nullptr)
        return;
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    texture->Reset();
    texture->SetHideFlags(kHiddenDontSave);
    texture->InitTexture(kClipTextureSize, kClipTextureSize, kTexFormatAlpha8, 0, 1);
    uint8_t* pixels = texture->GetRawImageData();
    for (int y = 0; y < kClipTextureSize; ++y)
        for (int x = 0; x < kClipTextureSize; ++x)
        {
            // The outermost texels are 0 and the inner 14 by 14 are 255. Alpha8 has one byte per
            // texel, so x = 0, y = 5 is byte 80 and gets 0, while x = 1, y = 1 is byte 17 and gets
            // 255.
            const bool ring = x == 0 || y == 0 || x == kClipTextureSize - 1 || y == kClipTextureSize - 1;
            pixels[y * kClipTextureSize + x] = ring ? 0 : 255;
        }
    texture->SetFilterMode(1);
    texture->SetWrapMode(1);
    // The pixels were written to the texture's memory copy, so the upload has to come after the
    // loop.
    texture->UpdateImageDataDontTouchMipmap();
    s_ClipTexture = texture->GetInstanceID();
    // Publishes the texture for shaders whose material has no property of that name; materials
    // from MaterialFor get it set directly.
    Glyphon::GetGlobalPropertySheet().SetTexture(FastPropertyName("_GUIClipTexture"), texture);
}

Texture* GetGUIClipTexture()
{
    return FindByID<Texture2D>(s_ClipTexture);
}

Material* GetGUIBlendMaterial()
{
    return MaterialFor(s_BlendMaterial, "Internal-GUITextureClip.shader");
}

Material* GetGUIBlitMaterial()
{
    return MaterialFor(s_BlitMaterial, "Internal-GUITextureBlit.shader");
}

Material* GetGUITextMaterial()
{
    return MaterialFor(s_TextMaterial, "Internal-GUITextureClipText.shader");
}

// A label takes no control ID, so adding or removing one does not shift the IDs of the controls
// around it. It acts on repaint only and shows no hover.
void DoLabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    GUIState& gui = GetGUIState();
    if (gui.m_CurrentEvent->type != GUIState::kRepaint)
        return;
    style.Draw(rect, content, false, false, false, false);
    const GUIInputEvent& event = *gui.m_CurrentEvent;
    // The point must lie in the label and in the visible rect, so a label scrolled out of view
    // does not offer its tooltip.
    if (content.tooltip.GetLength() > 0 && Inside(rect, event.mousePosition.x, event.mousePosition.y) &&
        Inside(gui.m_CanvasGUIState.GetVisibleRect(), event.mousePosition.x, event.mousePosition.y))
        gui.SetMouseTooltip(std::u16string(reinterpret_cast<const char16_t*>(content.tooltip.GetText()),
                                           static_cast<size_t>(content.tooltip.GetLength())));
}

namespace
{
// The press-and-release handling a button and a toggle share; the result is a click.
bool HandleClick(const Rectf& rect, int id, GUIInputEvent& event, int type, bool& handled)
{
    GUIState& gui = GetGUIState();
    GUIIDState& ids = *gui.m_IDState;
    const bool inside = Inside(rect, event.mousePosition.x, event.mousePosition.y);
    handled = true;
    // This is the filtered type, so input hidden from the control, by a disabled GUI for instance,
    // arrives as kIgnore and reaches the default case.
    switch (type)
    {
    case GUIState::kMouseDown:
        if (inside)
        {
            // The press captures the mouse, and the click comes with the release. Marking the
            // shared event used keeps later controls from reacting, as GetControlID and the type
            // filters then report it as used up.
            ids.m_HotControl = id;
            event.type = GUIState::kUsed;
        }
        return false;
    case GUIState::kMouseUp:
        if (ids.m_HotControl != id)
            return false;
        // The capture ends before the position is tested. Pressing control 7 and releasing outside
        // it sets the hot control back to 0 without a click.
        ids.m_HotControl = 0;
        event.type = GUIState::kUsed;
        if (!inside)
            return false;
        gui.m_Changed = true;
        return true;
    case GUIState::kMouseDrag:
        if (ids.m_HotControl == id)
            event.type = GUIState::kUsed;
        return false;
    case GUIState::kKeyDown:
        // Space clicks the control that has keyboard focus, wherever the mouse is, and sets
        // m_Changed just as a mouse click does.
        if (event.character == kSpaceCharacter && gui.m_KeyboardControl == id)
        {
            event.type = GUIState::kUsed;
            gui.m_Changed = true;
            return true;
        }
        return false;
    default:
        handled = false;
        return false;
    }
}
} // namespace

bool DoButton(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    GUIState& gui = GetGUIState();
    // The ID is requested for every event type, so that the button keeps its place in the list
    // from pass to pass. kNativeControl leaves it out of Tab cycling, but a pending control name
    // is still attached, so FocusControl can reach it.
    const int id = gui.GetControlID(kButtonHint, GUIState::kNativeControl, rect, true);
    GUIInputEvent& event = *gui.m_CurrentEvent;
    const int type = gui.GetTypeForControl(event, id);
    if (type == GUIState::kRepaint)
    {
        style.DrawWithControlID(rect, content, id, false);
        return false;
    }
    bool handled = false;
    return HandleClick(rect, id, event, type, handled);
}

// The caller supplies the ID and keeps the value; nothing is stored here. A click on a toggle
// passed as true returns false, and other events return the value unchanged.
bool DoToggle(const Rectf& rect, int id, bool value, const GUIContent& content, const GUIStyle& style)
{
    GUIState& gui = GetGUIState();
    GUIInputEvent& event = *gui.m_CurrentEvent;
    const int type = gui.GetTypeForControl(event, id);
    if (type == GUIState::kRepaint)
    {
        style.DrawWithControlID(rect, content, id, value);
        return value;
    }
    bool handled = false;
    return HandleClick(rect, id, event, type, handled) ? !value : value;
}
