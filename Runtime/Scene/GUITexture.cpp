/*
 * Draws textures as screen rectangles, optionally cut into nine parts so that the borders keep
 * their size while the middle stretches. Each scene element owns a sheet material carrying its
 * texture and scale; it is rebuilt after loading, by the setters, and by a draw that finds the
 * texture's size or skipped mip count changed. The DrawGUITexture functions need no element and
 * use the caller's material or one shared by all calls. Both routes end in DrawChunk, which feeds
 * the dynamic vertex buffer. Shader and materials are kept as instance IDs and looked up at each
 * use, so a destroyed one reads as absent.
 */
#include "Runtime/Scene/GUITexture.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Rendering/LineStripBuilder.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture.h"

#include <cmath>

namespace
{
// 13 is 1 + 4 + 8, one bit for each of the three channels. It has to agree with the layout of
// LineStripVertex, because DrawChunk copies whole vertices into the buffer.
constexpr uint32_t kChannels = 13; // position, colour, first texture coordinate
// Two triangles sharing the edge between corners 1 and 2, for the corner order DrawGUITexture
// uses: x0 then x1 at y1, then x0 and x1 at y0.
const uint16_t kQuadIndices[6] = {0, 2, 1, 1, 2, 3};
uint16_t g_NineSliceIndices[54];
int s_SharedShader = 0;
int s_SharedMaterial = 0;
const FastPropertyName& MainTex()
{
    static const FastPropertyName name("_MainTex");
    return name;
}

const uint16_t* NineSliceIndices()
{
    static bool filled = false;
    if (!filled)
    {
        int k = 0;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                // The cell's first corner in the 4 by 4 vertex grid. Row 1, column 2 starts at 6
                // and gives the triangles 6, 10, 7 and 7, 10, 11; nine cells of six indices fill
                // the 54 entries.
                const uint16_t i = static_cast<uint16_t>(4 * row + column);
                const uint16_t triangles[6] = {i, uint16_t(i + 4), uint16_t(i + 1), uint16_t(i + 1), uint16_t(i + 4),
                                               uint16_t(i + 5)};
                for (uint16_t t : triangles)
                    g_NineSliceIndices[k++] = t;
            }
        filled = true;
    }
    return g_NineSliceIndices;
}

Material* SharedMaterial()
{
    Shader* shader = GetGUITextureShader();
    if (shader == nullptr)
        return nullptr;
    // A material left from a built-in shader that has since gone (the built-in resources were
    // registered again) would draw with nothing: it is made again for the shader there is now.
    if (auto* material = ObjectCast<Material>(Object::FindLoaded(s_SharedMaterial)))
    {
        if (material->GetShaderPPtr().GetInstanceID() == shader->GetInstanceID())
            return material;
        DestroyObjectNow(material);
    }
    Material* material = Material::CreateMaterial(shader, 13);
    s_SharedMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

bool IsPowerOfTwo(int value)
{
    // A power of two has a single bit set, so 64 & 63 is 0 while 96 & 95 is 64. Zero would pass
    // the bit test and is excluded by the sign check.
    return value > 0 && (value & (value - 1)) == 0;
}

// Whether the device pads the texture to a power of two: it is 2-D, not of power-of-two sizes,
// and the device cannot take its size (with mipmaps only full support will do).
bool IsPadded(Texture& texture)
{
    const int npot = GetGraphicsCaps().npotSupport;
    // With npotSupport 1, a 100 by 64 texture is padded if it has mipmaps and taken as it is if it
    // has none.
    const bool supported = texture.HasMipMap() ? npot == 2 : npot != 0;
    return texture.GetDimension() == 2 &&
           !(IsPowerOfTwo(texture.GetDataWidth()) && IsPowerOfTwo(texture.GetDataHeight())) && !supported;
}

// The texture scale that maps the texture's own pixels on the padded device texture.
Vector2f PaddingScale(Texture& texture, int skippedMips)
{
    // An image 100 wide in a device texture 128 wide gives 100 / 128 = 0.78125, so the padding is
    // never sampled. Both sizes are shifted by the skipped mips, 50 / 64 for one. A device side
    // that shifts down to 0 gives 1 instead of a division by zero.
    const int glWidth = texture.GetGLWidth() >> skippedMips, glHeight = texture.GetGLHeight() >> skippedMips;
    const float x = glWidth != 0 ? static_cast<float>(texture.GetDataWidth() >> skippedMips) / glWidth : 1.0f;
    const float y = glHeight != 0 ? static_cast<float>(texture.GetDataHeight() >> skippedMips) / glHeight : 1.0f;
    return Vector2f(x * texture.GetUVScaleX(), y * texture.GetUVScaleY());
}

uint8_t ColorByte(float value)
{
    // The negated test also sends NaN to 0, which would otherwise reach the integer conversion.
    // Values above 1 are clamped, and 0.5 becomes 128.
    if (!(value > 0.0f))
        return 0;
    if (value > 1.0f)
        value = 1.0f;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// Fills a chunk of the dynamic buffer and draws it once per pass of the material.
void DrawChunk(const LineStripVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount,
               Material& material)
{
    GfxDevice* device = GetGfxDevicePtr();
    DynamicVBO* vbo = device != nullptr ? device->GetDynamicVBOPtr() : nullptr;
    if (vbo == nullptr)
        return;
    const int passes = material.GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        const Glyphon::VertexChannelMap* channels = material.SetPass(pass);
        if (channels == nullptr)
            continue;
        void* outVertices = nullptr;
        void* outIndices = nullptr;
        // A chunk is taken, filled, released and drawn anew for each pass. If none can be had, the
        // remaining passes are given up as well.
        if (!vbo->GetChunk(kChannels, vertexCount, indexCount, kDrawIndexedTriangles, &outVertices, &outIndices))
            return;
        std::memcpy(outVertices, vertices, sizeof(LineStripVertex) * vertexCount);
        std::memcpy(outIndices, indices, sizeof(uint16_t) * indexCount);
        vbo->ReleaseChunk(vertexCount, indexCount);
        ::VertexChannelMap deviceChannels;
        ToDeviceChannelMap(*channels, deviceChannels);
        vbo->DrawChunk(deviceChannels);
    }
}
} // namespace

Shader* GetGUITextureShader()
{
    if (auto* shader = ObjectCast<Shader>(Object::FindLoaded(s_SharedShader)))
        return shader;
    Shader* shader = ResourceManager::GetBuiltinResource<Shader>("Internal-GUITexture.shader");
    // A failed load stores 0, so the next call tries the built-in resource again.
    s_SharedShader = shader != nullptr ? shader->GetInstanceID() : 0;
    return shader;
}

GUITexture::GUITexture(MemLabelId label, int mode) : GUIElement(label, mode)
{
    m_CachedSkippedMips = Texture::GetMasterTextureLimit();
}

GUITexture::~GUITexture()
{
    // The element owns its sheet. Looking it up by ID first means a sheet that is already gone is
    // not destroyed twice.
    if (Object* sheet = Object::FindLoaded(m_Sheet))
        DestroyObjectNow(sheet);
}

void GUITexture::RegisterClass()
{
    if (Object::FindClassInfo(GUIElement::kClassID) == nullptr)
        GUIElement::RegisterClass();
    Object::RegisterClassType(kClassID, GUIElement::kClassID, "GUITexture", sizeof(GUITexture),
                              ProduceObject<GUITexture>, false);
    ::RegisterTransferFunctions<GUITexture>();
}

void GUITexture::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void GUITexture::Reset()
{
    GUIElement::Reset();
    // Each channel reaches the vertices as 128 after ColorByte.
    m_Color = ColorRGBAf{0.5f, 0.5f, 0.5f, 0.5f};
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_PixelInset = Rectf{};
}

template <class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    // The sheet and the cached sizes are not transferred; AwakeAfterLoad derives them again from
    // the texture.
    GUIElement::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", 2048);
    transfer.Transfer(m_Color, "m_Color", 2048);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

template void GUITexture::Transfer(BinaryReadTransfer&);
template void GUITexture::Transfer(BinaryWriteTransfer&);
template void GUITexture::Transfer(PPtrRemapTransfer&);
template void GUITexture::Transfer(TypeTreeTransfer&);

void GUITexture::AwakeAfterLoad(int awakeMode)
{
    GUIElement::AwakeAfterLoad(awakeMode);
    // Must come before BuildSheet, which computes the padding scale from the cached skipped mips.
    RefreshCache(m_Texture.Deref());
    BuildSheet();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture.Deref();
}

void GUITexture::RefreshCache(Texture* texture)
{
    if (texture == nullptr)
    {
        // The cached width and height stay as they were, since without a texture RenderGUIElement
        // returns before comparing them.
        m_CachedSkippedMips = Texture::GetMasterTextureLimit();
        return;
    }
    m_CachedWidth = texture->GetDataWidth();
    m_CachedHeight = texture->GetDataHeight();
    // The master limit drops mip levels, so it counts only for a texture that has them.
    // RenderGUIElement uses the same rule, or every draw would see a change.
    m_CachedSkippedMips = texture->HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture.SetInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);
    RefreshCache(texture);
    BuildSheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    BuildSheet();
}

void GUITexture::BuildSheet()
{
    Shader* shader = GetGUITextureShader();
    SharedMaterial();
    Texture* texture = m_Texture.Deref();
    // Without a shader or texture the previous sheet is kept; the next build that gets past this
    // point or the destructor destroys it.
    if (shader == nullptr || texture == nullptr)
        return;
    if (Object* old = Object::FindLoaded(m_Sheet))
        DestroyObjectNow(old);
    Material* sheet = Material::CreateMaterial(shader, 13);
    m_Sheet = sheet != nullptr ? sheet->GetInstanceID() : 0;
    // A shader without _MainTex still leaves a usable sheet ID, but no texture is set on it.
    if (sheet == nullptr || !sheet->HasProperty(MainTex()))
        return;
    sheet->SetTexture(MainTex(), texture);
    sheet->SetTextureScale(MainTex(),
                           IsPadded(*texture) ? PaddingScale(*texture, m_CachedSkippedMips) : Vector2f(1, 1));
    sheet->SetTextureOffset(MainTex(), Vector2f(0, 0));
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetComponent<Transform>() : nullptr;
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    const Vector3f s = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
    const Rectf& inset = m_PixelInset;
    Rectf r;
    // The transform gives a centre and size as fractions of the camera, and the inset moves and
    // widens that in pixels. With width 800, position 0.5, scale 0.25 and an inset of x 10 and
    // width 20, the left edge is 310, the right 530 and the width 220. A scale of 0 leaves just
    // the inset's size.
    r.x = inset.x + cameraRect.width * (p.x - s.x / 2);
    const float right = cameraRect.width * (p.x + s.x / 2) + inset.x + inset.width;
    r.width = right - r.x;
    r.y = inset.y + cameraRect.height * (p.y - s.y / 2);
    const float top = cameraRect.height * (p.y + s.y / 2) + inset.y + inset.height;
    r.height = top - r.y;
    return r;
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = m_Texture.Deref();
    GfxDevice* device = GetGfxDevicePtr();
    if (texture == nullptr || device == nullptr)
        return;
    const int skipped = texture->HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    // The texture may be resized or the master limit changed without a call to this element, so
    // each draw compares against the cache and rebuilds the sheet when its padding scale could be
    // out of date.
    if (texture->GetDataWidth() != m_CachedWidth || texture->GetDataHeight() != m_CachedHeight ||
        skipped != m_CachedSkippedMips)
    {
        RefreshCache(texture);
        BuildSheet();
    }
    DeviceMVPMatricesState saved(*device);
    LoadPixelMatrix(*device, Rectf{0, 0, cameraRect.width, cameraRect.height}, true, false);
    DrawTexture(GetScreenRect(cameraRect), *texture);
    saved.Restore();
}

void GUITexture::DrawTexture(const Rectf& rect, Texture& texture)
{
    auto* sheet = ObjectCast<Material>(Object::FindLoaded(m_Sheet));
    if (sheet == nullptr)
        return;
    const ColorRGBA32 color(ColorByte(m_Color.r), ColorByte(m_Color.g), ColorByte(m_Color.b), ColorByte(m_Color.a));
    // The edges are rounded, not the width, so rectangles that share an edge leave no gap. An x of
    // 10.4 and a width of 20.3 give 10 and 31.
    const float x0 = std::floor(rect.x + 0.5f), x1 = std::floor(rect.x + rect.width + 0.5f);
    const float y0 = std::floor(rect.y + 0.5f), y1 = std::floor(rect.y + rect.height + 0.5f);
    const float texW = static_cast<float>(texture.GetDataWidth()), texH = static_cast<float>(texture.GetDataHeight());
    // Borders are texture pixels drawn at the same size on screen. With edges at 100 and 300, a
    // texture 64 wide and side borders of 16, the columns stand at 100, 116, 284 and 300 and
    // sample u at 0, 0.25, 0.75 and 1. Only the middle column stretches. Here v rises with y.
    const float xs[4] = {x0, x0 + m_LeftBorder, x1 - m_RightBorder, x1};
    const float us[4] = {0, m_LeftBorder / texW, 1 - m_RightBorder / texW, 1};
    const float ys[4] = {y0, y0 + m_BottomBorder, y1 - m_TopBorder, y1};
    const float vs[4] = {0, m_BottomBorder / texH, 1 - m_TopBorder / texH, 1};
    LineStripVertex vertices[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[4 * row + column] =
                LineStripVertex{Vector3f(xs[column], ys[row], 0), color, Vector2f(us[column], vs[row])};
    DrawChunk(vertices, 16, NineSliceIndices(), 54, *sheet);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& src, int left, int right, int top,
                    int bottom, ColorRGBA32 color, Material* material)
{
    Material* shared = SharedMaterial();
    if (texture == nullptr)
    {
        VORTA_ERROR("DrawGUITexture: texture is null");
        return;
    }
    Material* drawWith = material != nullptr ? material : shared;
    if (drawWith == nullptr)
        return;
    const float x0 = std::floor(screenRect.x + 0.5f), x1 = std::floor(screenRect.x + screenRect.width + 0.5f);
    const float y0 = std::floor(screenRect.y + 0.5f), y1 = std::floor(screenRect.y + screenRect.height + 0.5f);
    if (drawWith->HasProperty(MainTex()))
    {
        // This writes to the material passed in, so a caller's own material keeps the texture,
        // scale and offset after the draw.
        drawWith->SetTexture(MainTex(), texture);
        // A drawn texture keeps its own uv scale unless the device pads it.
        const Vector2f scale =
            IsPadded(*texture) ? PaddingScale(*texture, texture->HasMipMap() ? Texture::GetMasterTextureLimit() : 0)
                               : Vector2f(texture->GetUVScaleX(), texture->GetUVScaleY());
        drawWith->SetTextureScale(MainTex(), scale);
        drawWith->SetTextureOffset(MainTex(), Vector2f(0, 0));
    }
    // Without borders the outer cells would have no area, so a single quad of four vertices is
    // enough.
    if (left == 0 && right == 0 && top == 0 && bottom == 0)
    {
        // Here v runs against y: src.y goes to y1, the larger y, the reverse of DrawTexture.
        const LineStripVertex vertices[4] = {
            {Vector3f(x0, y1, 0), color, Vector2f(src.x, src.y)},
            {Vector3f(x1, y1, 0), color, Vector2f(src.x + src.width, src.y)},
            {Vector3f(x0, y0, 0), color, Vector2f(src.x, src.y + src.height)},
            {Vector3f(x1, y0, 0), color, Vector2f(src.x + src.width, src.y + src.height)},
        };
        DrawChunk(vertices, 4, kQuadIndices, 6, *drawWith);
        return;
    }
    const float texW = static_cast<float>(texture->GetDataWidth()), texH = static_cast<float>(texture->GetDataHeight());
    const float xs[4] = {x0, x0 + left, x1 - right, x1};
    // Borders are measured inward from the source rectangle, not the whole texture. For src.x 0.5,
    // src.width 0.5, a texture 128 wide and side borders of 16, u is 0.5, 0.625, 0.875 and 1.
    const float us[4] = {src.x, src.x + left / texW, src.x + src.width - right / texW, src.x + src.width};
    const float ys[4] = {y1, y1 - bottom, y0 + top, y0};
    const float vs[4] = {src.y, src.y + bottom / texH, src.y + src.height - top / texH, src.y + src.height};
    LineStripVertex vertices[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[4 * row + column] = LineStripVertex{Vector3f(xs[column], ys[row], 0), color, Vector2f(us[column], vs[row])};
    DrawChunk(vertices, 16, NineSliceIndices(), 54, *drawWith);
}

void DrawGUITextureWhole(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material)
{
    // A source of 0, 0, 1, 1 is the full texture, and zero borders choose the single quad.
    DrawGUITexture(screenRect, texture, Rectf{0, 0, 1, 1}, 0, 0, 0, 0, color, material);
}

void DrawGUITextureWithBorders(const Rectf& screenRect, Texture* texture, int left, int right, int top, int bottom,
                               ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf{0, 0, 1, 1}, left, right, top, bottom, color, material);
}
