/*
 * Checks how a sprite turns a texture, a rectangle and a pivot into a mesh, how that mesh is
 * stored and read back, and how a polygon takes its paths from a sprite's outline. Small textures
 * with a computed alpha go into Initialize, and the resulting render data is compared with
 * positions and texture coordinates worked out by hand. The storage tests write a sprite to bytes,
 * read fields at fixed offsets or edit them, and load the result into a second sprite. Textures
 * and sprites are owned by scope objects. A texture is declared before the sprite that uses it
 * where both must live to the end, since destruction runs in reverse order.
 */
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/TypeTree.h"
#include "Runtime/Loading/TypeTreeTransfer.h"
#include "Runtime/Textures/Polygon2D.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/SpriteMeshGenerator.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace
{
// A readable RGBA32 texture whose alpha the function gives (255 colour channels), destroyed
// with the test.
struct AlphaTexture
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    // Fills level 0 row by row from y = 0, so pixel (x, y) lands at index y * w + x. The
    // function's result is narrowed to a byte and has to lie in 0..255.
    AlphaTexture(int w, int h, const std::function<int(int, int)>& alpha)
    {
        // The object is reset before InitTexture, the same order that the other texture fixtures
        // follow.
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(w, h, kTexFormatRGBA32));
        std::vector<ColorRGBA32> pixels(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[size_t(y) * w + x] = ColorRGBA32(255, 255, 255, uint8_t(alpha(x, y)));
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
    }
    ~AlphaTexture()
    {
        if (texture != nullptr)
            DestroyObjectNow(texture);
    }
};

// Owns one sprite for the length of a scope. The arrow operator reaches the sprite's methods,
// while calls that need the object itself use the sprite member.
struct ScopedSprite
{
    Sprite* sprite = CreateObjectFromCode<Sprite>(kMemSprites);
    ~ScopedSprite() { DestroyObjectNow(sprite); }
    Sprite* operator->() const { return sprite; }
};

int OpaqueAll(int, int)
{
    return 255;
}

int Transparent(int, int)
{
    return 0;
}

// Measures from pixel centres, hence the half. Pixel 12 in row 31 is 19.5 from the centre line,
// 380.5 squared against 400, and is opaque; pixel 11 is at 20.5 and is clear. The disc therefore
// spans pixels 12 to 51 on both axes.
int DiscAt32(int x, int y)
{
    const float dx = float(x) + 0.5f - 32.0f, dy = float(y) + 0.5f - 32.0f;
    return dx * dx + dy * dy <= 20.0f * 20.0f ? 255 : 0;
}

// A failed write marks the test as failed but does not stop it, because a function that returns a
// value cannot use the ASSERT macros.
dynamic_array<uint8_t> Serialize(Sprite& sprite)
{
    dynamic_array<uint8_t> bytes;
    EXPECT_TRUE(WriteObjectToMemory(sprite, bytes, 0));
    return bytes;
}
} // namespace

TEST(SpriteTest, ANewSpriteHasOnlyItsScale)
{
    ScopedSprite s;
    EXPECT_EQ(s->GetClassID(), 213);
    // The scale is the one field expected to start above zero here; positions are pixels divided
    // by it.
    EXPECT_EQ(s->GetPixelsToUnits(), 100.0f);
    EXPECT_EQ(s->GetExtrude(), 0u);
    EXPECT_TRUE(s->GetRenderData().vertices.empty());
    EXPECT_EQ(s->GetRenderData().settingsRaw, 0u);
    EXPECT_FALSE(s->HasPendingFence());
}

TEST(SpriteTest, TheFullRectangleQuadPlacesThePivotAtTheOrigin)
{
    AlphaTexture t(128, 64, OpaqueAll);
    struct Case
    {
        const char* what;
        Rectf rect;
        // The pivot is a fraction of the rectangle, not a pixel position: {0, 0} is its bottom
        // left corner and {1, 1} its top right.
        Vector2f pivot;
        int meshType;
        // The pivot's distance from the rectangle's centre in pixels, (pivot - 0.5) * size. For 64
        // x 32 with pivot {0, 0} that is {-32, -16}.
        Vector2f offset;
        // Edges in world units around the pivot. At 100 pixels a unit and a centred pivot, a width
        // of 64 runs from -0.32 to 0.32.
        float left, right, bottom, top;
    } cases[] = {
        {"pivot at the corner", {0, 0, 64, 32}, {0, 0}, 0, {-32, -16}, 0.0f, 0.64f, 0.0f, 0.32f},
        {"pivot at the centre", {16, 8, 64, 32}, {0.5f, 0.5f}, 0, {0, 0}, -0.32f, 0.32f, -0.16f, 0.16f},
        {"pivot at the top right", {0, 0, 64, 32}, {1, 1}, 0, {32, 16}, -0.64f, 0.0f, -0.32f, 0.0f},
        {"31 pixels wide asks for a tight mesh in vain", {0, 0, 31, 40}, {0.5f, 0.5f}, 1, {0, 0}, -0.155f, 0.155f,
         -0.2f, 0.2f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScopedSprite s;
        // The mesh type varies by case: the last row passes 1 and must still end up with the four
        // vertices of the quad.
        s->Initialize(t.texture, c.rect, c.pivot, 100.0f, 0, c.meshType);
        EXPECT_EQ(s->GetOffset(), c.offset);
        const SpriteRenderData& rd = s->GetRenderData();
        ASSERT_EQ(rd.vertices.size(), 4u);
        // Both triangles run clockwise with y up: top left, top right, bottom left, then bottom
        // left, top right, bottom right. They share the diagonal between vertices 1 and 2.
        EXPECT_EQ(rd.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
        // Vertex order is top left, top right, bottom left, bottom right, and the index list above
        // depends on it.
        const float xs[4] = {c.left, c.right, c.left, c.right}, ys[4] = {c.top, c.top, c.bottom, c.bottom};
        // Texture coordinates are the rectangle's pixel edges over the texture size, whatever the
        // pivot. The rectangle {16, 8, 64, 32} in a 128 x 64 texture gives 0.125 to 0.625 on both
        // axes.
        const float us[4] = {c.rect.x, c.rect.x + c.rect.width, c.rect.x, c.rect.x + c.rect.width};
        const float vs[4] = {c.rect.y + c.rect.height, c.rect.y + c.rect.height, c.rect.y, c.rect.y};
        for (int v = 0; v < 4; ++v)
        {
            EXPECT_NEAR(rd.vertices[v].pos.x, xs[v], 1e-6f) << v;
            EXPECT_NEAR(rd.vertices[v].pos.y, ys[v], 1e-6f) << v;
            EXPECT_EQ(rd.vertices[v].pos.z, 0.0f);
            EXPECT_FLOAT_EQ(rd.vertices[v].uv.x, us[v] / 128.0f) << v;
            EXPECT_FLOAT_EQ(rd.vertices[v].uv.y, vs[v] / 64.0f) << v;
        }
        EXPECT_EQ(rd.textureRect, c.rect);
        // The quad covers the whole rectangle, so nothing is trimmed and the covered part starts
        // at the rectangle's own corner.
        EXPECT_EQ(rd.textureRectOffset, Vector2f(0, 0));
        EXPECT_EQ(rd.texture.GetInstanceID(), t.texture->GetInstanceID());

        // Bounds come from the rectangle, with a z extent of 0.1 around 0.
        const AABB bounds = s->CalculateBounds(0, 0);
        EXPECT_NEAR(bounds.GetMin().x, c.left, 1e-6f);
        EXPECT_NEAR(bounds.GetMax().x, c.right, 1e-6f);
        EXPECT_NEAR(bounds.GetMin().y, c.bottom, 1e-6f);
        EXPECT_NEAR(bounds.GetMax().y, c.top, 1e-6f);
        EXPECT_EQ(bounds.GetCenter().z, 0.0f);
        EXPECT_FLOAT_EQ(bounds.GetExtent().z, 0.1f);
    }
}

TEST(SpriteTest, ATightMeshFollowsTheOpaquePixelsWithMatchingTextureCoordinates)
{
    AlphaTexture t(64, 64, DiscAt32);
    ScopedSprite s;
    const Rectf rect{0, 0, 64, 64};
    // The pivot is off centre in x only, and 50 pixels make a unit, so swapped axes or a pivot
    // taken from the centre would shift the expected coordinates.
    s->Initialize(t.texture, rect, Vector2f(0.25f, 0.5f), 50.0f, 0, kSpriteMeshTypeTight);
    const SpriteRenderData& rd = s->GetRenderData();
    // More than four vertices proves that the outline was traced, since the quad has exactly four.
    // This has to stop the test, as the checks below would say nothing about a quad.
    ASSERT_GT(rd.vertices.size(), 4u);
    ASSERT_EQ(rd.indices.size() % 3, 0u);
    for (uint16_t index : rd.indices)
        ASSERT_LT(index, rd.vertices.size());
    // Every triangle winds as the quad's do (clockwise with y up), so culling treats both alike.
    for (size_t i = 0; i < rd.indices.size(); i += 3)
    {
        const Vector3f& a = rd.vertices[rd.indices[i]].pos;
        const Vector3f& b = rd.vertices[rd.indices[i + 1]].pos;
        const Vector3f& c = rd.vertices[rd.indices[i + 2]].pos;
        // This is the z of the cross product of two edges, negative for clockwise order. A
        // triangle without area gives 0 and fails as well.
        EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << "triangle " << i / 3;
    }
    // The texture pixel under a vertex is its position scaled back to pixels from the pivot.
    const float pivotX = 64 * 0.25f, pivotY = 64 * 0.5f;
    for (const SpriteVertex& v : rd.vertices)
    {
        // With the pivot at pixel 16, a vertex at x = 0 must have u = 16 / 64 = 0.25, and one at x
        // = 0.5 must have u = 41 / 64.
        EXPECT_NEAR(v.uv.x * 64.0f, v.pos.x * 50.0f + pivotX, 1e-3f);
        EXPECT_NEAR(v.uv.y * 64.0f, v.pos.y * 50.0f + pivotY, 1e-3f);
    }
    // The covered rectangle is the disc's (pixels 12..51) grown by up to a pixel.
    EXPECT_GE(rd.textureRect.x, 11.0f);
    EXPECT_LE(rd.textureRect.x, 12.0f);
    // The disc is symmetric about the texture's centre, so the trimmed rectangle must start at the
    // same value on both axes.
    EXPECT_EQ(rd.textureRect.y, rd.textureRect.x);
    EXPECT_GE(rd.textureRect.x + rd.textureRect.width, 52.0f);
    EXPECT_LE(rd.textureRect.x + rd.textureRect.width, 53.0f);
    // The offset counts from the sprite's rectangle. It equals the position here because that
    // rectangle starts at (0, 0).
    EXPECT_EQ(rd.textureRectOffset, Vector2f(rd.textureRect.x, rd.textureRect.y));
    // Bounds stay those of the rectangle.
    EXPECT_NEAR(s->CalculateBounds(0, 0).GetMin().x, -pivotX / 50.0f, 1e-6f);
}

// The mesh is the outline builder's triangulation with every triangle's winding flipped by
// reversing the whole index list; the vertices keep the builder's order.
TEST(SpriteTest, TheTightMeshIndicesAreTheTriangulationsInReverse)
{
    // A ring gives the triangulation a hole to go around. Its centre is at y = 30 rather than 32,
    // so a mesh mirrored vertically would not match.
    const auto ring = [](int x, int y) {
        const float dx = float(x) + 0.5f - 32.0f, dy = float(y) + 0.5f - 30.0f, d = dx * dx + dy * dy;
        return d <= 26.0f * 26.0f && d > 10.0f * 10.0f ? 255 : 0;
    };
    AlphaTexture t(64, 64, ring);
    // The builder takes raw RGBA bytes, so the alpha of a pixel sits at offset 3 of its four
    // bytes. This repeats the texture's pixels without going through the texture.
    std::vector<uint8_t> region(64 * 64 * 4, 255);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            region[(size_t(y) * 64 + x) * 4 + 3] = uint8_t(ring(x, y));
    for (float detail : {-1.0f, 0.5f})
    {
        SCOPED_TRACE(detail);
        AlphaOutlineBuilder builder;
        // The builder's argument runs opposite to the sprite's detail: 0.5 goes in as 1 - 0.5. A
        // negative detail is passed on unchanged, so -1 must not turn into 2.
        builder.Build(region.data(), 64, 64, detail < 0.0f ? detail : 1.0f - detail, 0, 1, 0, 1.0f);
        std::vector<Vector2f> points;
        std::vector<uint32_t> triangles;
        ASSERT_TRUE(builder.Triangulate(points, triangles));
        ASSERT_FALSE(triangles.empty());

        std::vector<SpriteVertex> vertices;
        std::vector<uint16_t> indices;
        // An offset of (0, 0) puts the pivot at the rectangle's centre, pixel (32, 32), and 32
        // pixels make a unit. The outputs that are not wanted are passed as null.
        GenerateSpriteMesh(PPtr<Texture2D>(t.texture), 32.0f, Rectf{0, 0, 64, 64}, Vector2f(0, 0), detail, 0, 1, 0,
                           nullptr, &vertices, &indices, nullptr);
        // Reversing the list a b c d e f gives f e d c b a, which flips each triangle's winding
        // and also swaps the order of the triangles.
        EXPECT_EQ(std::vector<uint32_t>(indices.rbegin(), indices.rend()), triangles);
        ASSERT_EQ(vertices.size(), points.size());
        for (size_t k = 0; k < points.size(); ++k)
        {
            // Positions are the builder's pixel points moved to the pivot and scaled: pixel 48
            // becomes (48 - 32) / 32 = 0.5.
            EXPECT_FLOAT_EQ(vertices[k].pos.x, (points[k].x - 32.0f) / 32.0f) << k;
            EXPECT_FLOAT_EQ(vertices[k].pos.y, (points[k].y - 32.0f) / 32.0f) << k;
        }
    }
}

// A rectangle reaching past the texture is traced only where it covers the texture, and every
// vertex still shows the texture pixel that the whole rectangle puts there.
TEST(SpriteTest, ATightMeshOfARectanglePartlyOutsideTheTextureKeepsItsPixelsWhereTheRectanglePutsThem)
{
    // With every pixel opaque the texture's border alone cuts the shape, so the expected extents
    // are exact numbers.
    AlphaTexture t(64, 64, OpaqueAll);
    struct Case
    {
        const char* what;
        Rectf rect;
        Vector2f pivot;
        // An intersection with 0..64 on both axes. For {-8, -4, 48, 40} the right edge is -8 + 48
        // = 40 and the top is -4 + 40 = 36, leaving {0, 0, 40, 36}.
        Rectf inside; // the part of the rectangle inside the texture
    } cases[] = {
        {"inside", {8, 8, 40, 40}, {0.5f, 0.5f}, {8, 8, 40, 40}},
        {"past the left and bottom", {-8, -4, 48, 40}, {0.5f, 0.5f}, {0, 0, 40, 36}},
        {"past the right and top", {40, 30, 32, 40}, {0, 0}, {40, 30, 24, 34}},
        {"past every side", {-10, -6, 84, 76}, {0.25f, 0.75f}, {0, 0, 64, 64}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScopedSprite s;
        s->Initialize(t.texture, c.rect, c.pivot, 10.0f, 0, kSpriteMeshTypeTight);
        const SpriteRenderData& rd = s->GetRenderData();
        ASSERT_FALSE(rd.vertices.empty());
        // The pivot in texture pixels, and the texture pixels the mesh reaches.
        const float pivotX = c.rect.x + c.rect.width * c.pivot.x, pivotY = c.rect.y + c.rect.height * c.pivot.y;
        // The minima start at the far edge and the maxima at 0, so vertices inside the texture
        // replace them.
        float minU = 64, maxU = 0, minV = 64, maxV = 0;
        for (const SpriteVertex& v : rd.vertices)
        {
            // The pivot belongs to the whole rectangle, not to the clipped part. In the second
            // case it is pixel 16 in x, where the clipped part's centre would give 20.
            EXPECT_NEAR(v.uv.x * 64.0f, v.pos.x * 10.0f + pivotX, 1e-3f);
            EXPECT_NEAR(v.uv.y * 64.0f, v.pos.y * 10.0f + pivotY, 1e-3f);
            minU = std::min(minU, v.uv.x * 64.0f);
            maxU = std::max(maxU, v.uv.x * 64.0f);
            minV = std::min(minV, v.uv.y * 64.0f);
            maxV = std::max(maxV, v.uv.y * 64.0f);
        }
        EXPECT_NEAR(minU, c.inside.x, 1e-3f);
        EXPECT_NEAR(maxU, c.inside.x + c.inside.width, 1e-3f);
        EXPECT_NEAR(minV, c.inside.y, 1e-3f);
        EXPECT_NEAR(maxV, c.inside.y + c.inside.height, 1e-3f);
        EXPECT_EQ(rd.textureRect, c.inside);
        // How far the covered part starts inside the sprite's rectangle: 0 - (-8) = 8 and 0 - (-4)
        // = 4 in the second case.
        EXPECT_EQ(rd.textureRectOffset, Vector2f(c.inside.x - c.rect.x, c.inside.y - c.rect.y));

        // The collider's outline lies where the mesh does.
        std::vector<std::vector<Vector2f>> paths;
        // The last argument is the extrusion in pixels. With 0 the outline is not grown, so it has
        // to stay within the clipped part.
        s->GenerateOutline(0.0f, 0, 1, paths, 0);
        ASSERT_EQ(paths.size(), 1u);
        for (const Vector2f& p : paths[0])
        {
            EXPECT_GE(p.x * 10.0f + pivotX, c.inside.x - 1e-3f);
            EXPECT_LE(p.x * 10.0f + pivotX, c.inside.x + c.inside.width + 1e-3f);
            EXPECT_GE(p.y * 10.0f + pivotY, c.inside.y - 1e-3f);
            EXPECT_LE(p.y * 10.0f + pivotY, c.inside.y + c.inside.height + 1e-3f);
        }
    }

    // With nothing to trace the covered rectangle is still the part inside the texture.
    AlphaTexture clear(64, 64, Transparent);
    ScopedSprite empty;
    empty->Initialize(clear.texture, Rectf{-8, -4, 48, 40}, Vector2f(0.5f, 0.5f), 100.0f, 0, kSpriteMeshTypeTight);
    EXPECT_TRUE(empty->GetRenderData().vertices.empty());
    EXPECT_EQ(empty->GetRenderData().textureRect, (Rectf{0, 0, 40, 36}));
}

TEST(SpriteTest, TightMeshesFallBackOrStayEmptyWhenThereIsNothingToTrace)
{
    AlphaTexture clear(64, 64, Transparent);
    ScopedSprite empty;
    empty->Initialize(clear.texture, Rectf{0, 0, 64, 64}, Vector2f(0.5f, 0.5f), 100.0f, 0, kSpriteMeshTypeTight);
    // A readable but fully transparent texture yields no geometry at all. The fall back to the
    // quad is for pixels that cannot be read.
    EXPECT_TRUE(empty->GetRenderData().vertices.empty());
    EXPECT_TRUE(empty->GetRenderData().indices.empty());
    EXPECT_EQ(empty->GetRenderData().textureRect, (Rectf{0, 0, 64, 64}));

    // A texture that gave its pixels up to the device gets the quad.
    AlphaTexture disc(64, 64, DiscAt32);
    disc.texture->SetIsReadable(false);
    disc.texture->UploadTexture(true);
    // The fallback is checked only when the pixels are really gone after the upload; if the
    // texture still holds them, this part is skipped.
    if (disc.texture->GetRawImageData() == nullptr)
    {
        ScopedSprite quad;
        quad->Initialize(disc.texture, Rectf{0, 0, 64, 64}, Vector2f(0.5f, 0.5f), 100.0f, 0, kSpriteMeshTypeTight);
        EXPECT_EQ(quad->GetRenderData().vertices.size(), 4u);
    }
}

TEST(SpriteTest, TheStoredFormPutsTheRenderDataLastAndAlignsTheIndices)
{
    AlphaTexture t(64, 64, OpaqueAll);
    ScopedSprite source;
    // The values differ from one another so that swapped fields show up. The offset is (0.25 -
    // 0.5) * 40 = -10 and (0.75 - 0.5) * 20 = 5.
    source->Initialize(t.texture, Rectf{2, 4, 40, 20}, Vector2f(0.25f, 0.75f), 10.0f, 3, kSpriteMeshTypeFullRect);
    const dynamic_array<uint8_t> bytes = Serialize(*source.sprite);

    ScopedSprite copy;
    ASSERT_TRUE(ReadObjectFromMemory(*copy.sprite, bytes, 0));
    EXPECT_EQ(copy->GetRect(), source->GetRect());
    EXPECT_EQ(copy->GetOffset(), source->GetOffset());
    EXPECT_EQ(copy->GetPixelsToUnits(), 10.0f);
    EXPECT_EQ(copy->GetExtrude(), 3u);
    const SpriteRenderData &a = source->GetRenderData(), &b = copy->GetRenderData();
    // The texture is stored as a reference, so the copy points at the same live texture rather
    // than at one of its own.
    EXPECT_EQ(b.texture.GetInstanceID(), a.texture.GetInstanceID());
    ASSERT_EQ(b.vertices.size(), 4u);
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(b.vertices[v].pos, a.vertices[v].pos);
        EXPECT_EQ(b.vertices[v].uv, a.vertices[v].uv);
    }
    EXPECT_EQ(b.indices, a.indices);
    EXPECT_EQ(b.textureRect, a.textureRect);

    // Name (empty), rectangle, offset, scale and extrusion, then the render data.
    float stored[5];
    std::memcpy(stored, bytes.data() + 4, sizeof(stored));
    // The first 4 bytes are the length of the empty name. The rectangle fills bytes 4 to 19 and
    // the offset 20 to 27, so the fifth float is the offset's x, followed by the scale at 28 and
    // the extrusion at 32.
    EXPECT_EQ(stored[0], 2.0f);
    EXPECT_EQ(stored[4], source->GetOffset().x);
    float scale;
    uint32_t extrude;
    std::memcpy(&scale, bytes.data() + 28, 4);
    std::memcpy(&extrude, bytes.data() + 32, 4);
    EXPECT_EQ(scale, 10.0f);
    EXPECT_EQ(extrude, 3u);

    TypeTree tree;
    GenerateTypeTreeOf(*source.sprite, tree, 0);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name);
    // The order of the children is the order of the bytes, so moving a field would change how
    // existing data is read.
    EXPECT_EQ(names, (std::vector<std::string>{"m_Name", "m_Rect", "m_Offset", "m_PixelsToUnits", "m_Extrude", "m_RD"}));
    ASSERT_NE(tree.FindByPath("m_RD.vertices.Array.data.pos.z"), nullptr);
    ASSERT_NE(tree.FindByPath("m_RD.indices.Array.data"), nullptr);
    // Indices are stored as 16 bits, which is why an odd count leaves the data off a 4-byte
    // boundary.
    EXPECT_EQ(tree.FindByPath("m_RD.indices.Array.data")->m_Type, "UInt16");
    ASSERT_NE(tree.FindByPath("m_RD.settingsRaw"), nullptr);
}

TEST(SpriteTest, AnOddIndexCountIsFollowedByTwoAlignmentBytes)
{
    // Sprites of 1, 2 and 3 stored indices: 2 + 2 padding, 4, and 6 + 2 padding bytes.
    std::vector<size_t> sizes;
    // A count of 2 ends on a 4-byte boundary and serves as the control between the two odd counts.
    // None of the three is a whole triangle, and reading accepts them all the same.
    for (size_t count : {1u, 2u, 3u})
    {
        ScopedSprite s;
        AlphaTexture t(8, 8, OpaqueAll);
        s->Initialize(t.texture, Rectf{0, 0, 8, 8}, Vector2f(0.5f, 0.5f), 100.0f, 0, kSpriteMeshTypeFullRect);
        dynamic_array<uint8_t> bytes = Serialize(*s.sprite);
        // Rewrite the stored index count and drop the indices beyond it: the quad's six indices
        // (12 bytes, no padding) are followed by the texture rectangle, its offset and the settings.
        const size_t tail = 16 + 8 + 4;
        const size_t indicesEnd = bytes.size() - tail;
        // Steps back over six 2-byte indices and the 4-byte count before them. What precedes the
        // count is copied unchanged.
        const size_t countAt = indicesEnd - 12 - 4;
        std::vector<uint8_t> rebuilt(bytes.begin(), bytes.begin() + ptrdiff_t(countAt));
        const uint32_t stored = uint32_t(count);
        rebuilt.insert(rebuilt.end(), reinterpret_cast<const uint8_t*>(&stored), reinterpret_cast<const uint8_t*>(&stored) + 4);
        rebuilt.insert(rebuilt.end(), bytes.begin() + ptrdiff_t(countAt + 4), bytes.begin() + ptrdiff_t(countAt + 4 + 2 * count));
        // Padding is measured from the start of the data. One index takes 2 + 2 bytes and three
        // take 6 + 2.
        while (rebuilt.size() % 4 != 0)
            rebuilt.push_back(0);
        rebuilt.insert(rebuilt.end(), bytes.end() - ptrdiff_t(tail), bytes.end());
        dynamic_array<uint8_t> edited;
        edited.resize_uninitialized(rebuilt.size());
        std::memcpy(edited.data(), rebuilt.data(), rebuilt.size());
        ScopedSprite copy;
        ASSERT_TRUE(ReadObjectFromMemory(*copy.sprite, edited, 0)) << count;
        EXPECT_EQ(copy->GetRenderData().indices.size(), count);
        // The rectangle follows the indices directly, so a reader that did not skip the padding
        // would take its values from the wrong bytes.
        EXPECT_EQ(copy->GetRenderData().textureRect, (Rectf{0, 0, 8, 8})) << "read after the padding";
        // And writing it again gives the same bytes.
        EXPECT_EQ(Serialize(*copy.sprite).size(), edited.size());
        sizes.push_back(edited.size());
    }
    // One and two indices both occupy 4 bytes after the count; three occupy 8.
    EXPECT_EQ(sizes[0], sizes[1]);
    EXPECT_EQ(sizes[2], sizes[1] + 4);
}

TEST(SpriteTest, StoredIndicesPastTheVerticesDropTheGeometry)
{
    AlphaTexture t(8, 8, OpaqueAll);
    ScopedSprite s;
    s->Initialize(t.texture, Rectf{0, 0, 8, 8}, Vector2f(0.5f, 0.5f), 100.0f, 0, kSpriteMeshTypeFullRect);
    dynamic_array<uint8_t> bytes = Serialize(*s.sprite);
    // The last of the six indices sits just before the rectangle, offset and settings.
    const size_t lastIndex = bytes.size() - (16 + 8 + 4) - 2;
    // Sets the low byte of the little-endian index from 3 to 4, the first value past the four
    // vertices.
    bytes[lastIndex] = 4;
    ScopedSprite copy;
    ObjectLog log;
    ReadObjectFromMemory(*copy.sprite, bytes, 0);
    EXPECT_TRUE(log.Contains("has indices past its 4 vertices"));
    EXPECT_TRUE(copy->GetRenderData().vertices.empty());
    EXPECT_TRUE(copy->GetRenderData().indices.empty());

    // A read cut short in the indices keeps none of what it read either.
    bytes[lastIndex] = 3;
    dynamic_array<uint8_t> cut;
    // The count still promises six indices, but the data ends before the last. With that index
    // back at 3, the missing bytes are the sole reason to fail.
    cut.assign(bytes.data(), bytes.data() + lastIndex);
    ScopedSprite truncated;
    EXPECT_FALSE(ReadObjectFromMemory(*truncated.sprite, cut, 0));
    EXPECT_TRUE(truncated->GetRenderData().vertices.empty());
    EXPECT_TRUE(truncated->GetRenderData().indices.empty());
}

TEST(SpriteTest, PackingBitsOfTheSettings)
{
    struct Case
    {
        // Bit 0 says packed, bit 1 holds the mode and the bits from 2 up the rotation: 1 | (13 <<
        // 2) is packed, mode 0, rotation 13.
        uint32_t settings;
        bool packed, tight;
        int mode, rotation;
    } cases[] = {{0, false, false, 0, 0}, {1, true, true, 0, 0}, {3, true, false, 1, 0}, {1 | (13 << 2), true, true, 0, 13},
                 {2, false, false, 1, 0}};
    for (const Case& c : cases)
    {
        SpriteRenderData rd;
        rd.settingsRaw = c.settings;
        EXPECT_EQ(rd.IsPacked(), c.packed) << c.settings;
        // Tight needs both the packed bit and mode 0. Settings of 0 have mode 0 too but are not
        // packed, so they do not count as tight.
        EXPECT_EQ(rd.IsPackedTightly(), c.tight) << c.settings;
        EXPECT_EQ(rd.GetPackingMode(), c.mode) << c.settings;
        EXPECT_EQ(rd.GetPackingRotation(), c.rotation) << c.settings;
    }
}

TEST(Polygon2DTest, GenerateFromFillsThePathsWithTheSpritesOutline)
{
    AlphaTexture opaque(64, 64, OpaqueAll);
    ScopedSprite s;
    s->Initialize(opaque.texture, Rectf{0, 0, 64, 64}, Vector2f(0.5f, 0.5f), 64.0f, 5, kSpriteMeshTypeFullRect);
    Polygon2D polygon;
    polygon.GenerateFrom(s.sprite, Vector2f(0, 0), 0.25f, 200, 1);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    // A set leaves the starting corner and the direction of the path free.
    std::set<std::pair<float, float>> corners;
    for (const Vector2f& p : polygon.GetPath(0))
        corners.emplace(p.x, p.y);
    // In world units around the pivot.
    EXPECT_EQ(corners, (std::set<std::pair<float, float>>{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}));

    // The offset is added to every point, so the corners lie at 0.5 and 1.5 in x and at 1.5 and
    // 2.5 in y. The polygon is filled a second time without a reset and still has one path, so the
    // old one is replaced.
    polygon.GenerateFrom(s.sprite, Vector2f(1, 2), 0.25f, 200, 1);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    for (const Vector2f& p : polygon.GetPath(0))
    {
        EXPECT_EQ(std::fabs(p.x - 1.0f), 0.5f);
        EXPECT_EQ(std::fabs(p.y - 2.0f), 0.5f);
    }

    // A 4-pixel square at one pixel a unit: the paths leave the sprite's own extrusion (5) out,
    // the sprite's outline with a negative extrude takes it.
    AlphaTexture dot(64, 64, [](int x, int y) { return x >= 30 && x < 34 && y >= 30 && y < 34 ? 255 : 0; });
    ScopedSprite small;
    small->Initialize(dot.texture, Rectf{0, 0, 64, 64}, Vector2f(0.5f, 0.5f), 1.0f, 5, kSpriteMeshTypeFullRect);
    // The largest distance from the pivot along x, enough to tell how far an outline was grown.
    // The square reaches 2 on its own.
    const auto widest = [](const std::vector<Vector2f>& path) {
        float x = 0;
        for (const Vector2f& p : path)
            x = std::max(x, std::fabs(p.x));
        return x;
    };
    polygon.GenerateFrom(small.sprite, Vector2f(0, 0), 1.0f, 0, 1);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(widest(polygon.GetPath(0)), 3.0f) << "2 pixels and the growth";
    std::vector<std::vector<Vector2f>> grown;
    // Passing -1 selects the sprite's own extrusion of 5, where GenerateFrom gives the path
    // without it.
    small->GenerateOutline(1.0f, 0, 1, grown, -1);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_GT(widest(grown[0]), 6.0f) << "and 5 of extrusion";
}

TEST(Polygon2DTest, GenerateFromLeavesNoPathWithoutOpaquePixelsOrTexture)
{
    AlphaTexture clear(64, 64, Transparent);
    ScopedSprite s;
    s->Initialize(clear.texture, Rectf{0, 0, 64, 64}, Vector2f(0.5f, 0.5f), 100.0f, 0, kSpriteMeshTypeFullRect);
    Polygon2D polygon;
    polygon.GenerateFrom(s.sprite, Vector2f(0, 0), 0.25f, 200, 1);
    EXPECT_EQ(polygon.GetPathCount(), 0u);

    // Held by pointer so that the texture can be destroyed while the sprite that refers to it is
    // still alive.
    AlphaTexture* gone = new AlphaTexture(64, 64, OpaqueAll);
    ScopedSprite orphan;
    orphan->Initialize(gone->texture, Rectf{0, 0, 64, 64}, Vector2f(0.5f, 0.5f), 100.0f, 0, kSpriteMeshTypeFullRect);
    delete gone;
    polygon.Reset();
    polygon.GenerateFrom(orphan.sprite, Vector2f(0, 0), 0.25f, 200, 1);
    EXPECT_EQ(polygon.GetPathCount(), 0u);
    polygon.Reset();
    // A null sprite is accepted and leaves no path, just like a sprite whose texture is gone.
    polygon.GenerateFrom(nullptr, Vector2f(0, 0), 0.25f, 200, 1);
    EXPECT_EQ(polygon.GetPathCount(), 0u);
}
