/*
 * Turns a rectangle of a texture into drawable geometry and guards that geometry while it lives.
 * Initialize stores the rectangle, pivot offset and scale first, then fills the render data
 * through GenerateSpriteMesh or with a four-vertex quad. Bounds and outlines are worked out on
 * request from the stored values. Loaded geometry is checked against its own vertex count, and the
 * destructor waits on a pending fence before the arrays go.
 */
#include "Runtime/Textures/Sprite.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Textures/SpriteMeshGenerator.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>

namespace
{
// Below this many pixels either way a tight mesh saves nothing over the quad.
constexpr float kTightMeshMinimumSide = 32.0f;
} // namespace

Sprite::Sprite(MemLabelId label, int mode) : NamedObject(label, mode)
{
}

Sprite::~Sprite()
{
    // A batched draw may still read the vertex and index arrays.
    if (m_FencePending)
    {
        // The wait belongs in the destructor body: members are destroyed after it, so the arrays
        // still exist while the device finishes. With no device the wait is skipped.
        if (GfxDevice* device = GetGfxDevicePtr())
            device->WaitForSyncPoint(m_Fence);
        m_FencePending = false;
    }
}

void Sprite::RegisterClass()
{
    // The base class comes first because the entry below names it as parent; the lookup keeps it
    // from being registered twice.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "Sprite", sizeof(Sprite), ProduceObject<Sprite>, false);
    ::RegisterTransferFunctions<Sprite>();
}

void Sprite::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits,
                        uint32_t extrude, int meshType)
{
    m_Rect = rect;
    // Distance in pixels from the rectangle's centre to the pivot; rect.x cancels out. A width of
    // 64 gives -32 for pivot 0, 0 for 0.5 and 32 for 1.
    m_Offset.x = (rect.x + rect.width * pivot.x) - (rect.x + rect.width * 0.5f);
    m_Offset.y = (rect.y + rect.height * pivot.y) - (rect.y + rect.height * 0.5f);
    m_PixelsToUnits = pixelsToUnits;
    m_Extrude = extrude;
    m_RD.texture = PPtr<Texture2D>(texture);

    const bool tight = meshType == kSpriteMeshTypeTight && rect.width >= kTightMeshMinimumSide &&
                       rect.height >= kTightMeshMinimumSide && texture != nullptr &&
                       texture->GetRawImageData() != nullptr;
    if (tight)
    {
        Rectf covered;
        GenerateSpriteMesh(m_RD.texture, pixelsToUnits, m_Rect, m_Offset, -1.0f, 0, 1, extrude, nullptr, &m_RD.vertices,
                           &m_RD.indices, &covered);
        // The covered rectangle comes back relative to the sprite rectangle, so its origin is
        // added to get texture pixels.
        m_RD.textureRect = Rectf{covered.x + rect.x, covered.y + rect.y, covered.width, covered.height};
    }
    else
    {
        // Reads m_Rect, m_Offset, m_PixelsToUnits and the texture, which is why they are set
        // first.
        MakeFullRectQuad();
        m_RD.textureRect = m_Rect;
    }
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - rect.x, m_RD.textureRect.y - rect.y);
}

void Sprite::MakeFullRectQuad()
{
    const Texture2D* texture = m_RD.texture.Deref();
    // Without a texture the coordinates are taken over a 1 x 1 texture rather than divided by 0.
    const float textureWidth = texture != nullptr && texture->GetGLWidth() > 0 ? float(texture->GetGLWidth()) : 1.0f;
    const float textureHeight = texture != nullptr && texture->GetGLHeight() > 0 ? float(texture->GetGLHeight()) : 1.0f;
    const float x = m_Rect.x, y = m_Rect.y, w = m_Rect.width, h = m_Rect.height;
    const float ox = m_Offset.x, oy = m_Offset.y;
    const float inv = 1.0f / m_PixelsToUnits;
    // Positions are relative to the pivot: a width of 200 at 100 pixels per unit spans -1 to 1
    // with a centred pivot, and 0 to 2 with pivot 0, where ox is -100.
    const float left = -(w * 0.5f) * inv - ox * inv, right = (w * 0.5f) * inv - ox * inv;
    const float top = (h * 0.5f) * inv - oy * inv, bottom = -(h * 0.5f) * inv - oy * inv;
    const float u0 = x / textureWidth, u1 = (x + w) / textureWidth;
    const float v0 = y / textureHeight, v1 = (y + h) / textureHeight;
    m_RD.vertices = {
        {Vector3f(left, top, 0.0f), Vector2f(u0, v1)},
        {Vector3f(right, top, 0.0f), Vector2f(u1, v1)},
        {Vector3f(left, bottom, 0.0f), Vector2f(u0, v0)},
        {Vector3f(right, bottom, 0.0f), Vector2f(u1, v0)},
    };
    // Both triangles run clockwise with y up and share the edge between vertices 1 and 2.
    m_RD.indices = {0, 1, 2, 2, 1, 3};
}

AABB Sprite::CalculateBounds(float dx, float dy) const
{
    const float w = m_Rect.width, h = m_Rect.height, p = m_PixelsToUnits;
    const float xa = (-w / 2.0f - m_Offset.x) / p + dx, xb = (w / 2.0f - m_Offset.x) / p + dx;
    const float ya = (h / 2.0f - m_Offset.y) / p + dy, yb = (-h / 2.0f - m_Offset.y) / p + dy;
    // ya is the top edge and so the larger value at a positive scale. Sorting the corners keeps
    // the half extents from going negative, also when a negative size or scale swaps them.
    const Vector3f lo(std::min(xa, xb), std::min(ya, yb), -0.1f), hi(std::max(xa, xb), std::max(ya, yb), 0.1f);
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

void Sprite::GenerateOutline(float detail, int alphaTolerance, int holeDetection,
                             std::vector<std::vector<Vector2f>>& paths, int extrude) const
{
    const uint32_t used = extrude < 0 ? m_Extrude : uint32_t(extrude);
    GenerateSpriteMesh(m_RD.texture, m_PixelsToUnits, m_Rect, m_Offset, detail, alphaTolerance, holeDetection, used,
                       &paths, nullptr, nullptr, nullptr);
}

void Sprite::CheckLoadedGeometry(bool readFailed)
{
    if (readFailed)
    {
        m_RD.vertices.clear();
        m_RD.indices.clear();
        return;
    }
    const size_t vertexCount = m_RD.vertices.size();
    // An index equal to the vertex count is already outside: with 4 vertices, 3 is the last one
    // accepted.
    const bool outside = std::any_of(m_RD.indices.begin(), m_RD.indices.end(),
                                     [&](uint16_t index) { return index >= vertexCount; });
    if (outside)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Sprite '%s' has indices past its %zu vertices; its geometry is dropped",
                           GetName(), vertexCount);
        m_RD.vertices.clear();
        m_RD.indices.clear();
    }
}

template void Sprite::Transfer(BinaryReadTransfer&);
template void Sprite::Transfer(BinaryWriteTransfer&);
template void Sprite::Transfer(PPtrRemapTransfer&);
template void Sprite::Transfer(TypeTreeTransfer&);
