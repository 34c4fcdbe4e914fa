#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace
{
using PolygonColliderSpriteTest = Physics2DTest;

// A 64 x 64 texture whose pixels inside the square [lo, hi) each way have the alpha, the rest
// none, and a sprite over all of it at 64 pixels a unit, pivot in the middle.
struct SpriteFixture
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    Sprite* sprite = CreateObjectFromCode<Sprite>(kMemSprites);
    SpriteFixture(int lo, int hi, uint8_t alpha)
    {
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(64, 64, kTexFormatRGBA32));
        std::vector<ColorRGBA32> pixels(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                pixels[size_t(y) * 64 + x] =
                    ColorRGBA32(255, 255, 255, x >= lo && x < hi && y >= lo && y < hi ? alpha : 0);
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        sprite->Initialize(texture, Rectf{0, 0, 64, 64}, Vector2f(0.5f, 0.5f), 64.0f, 0, kSpriteMeshTypeFullRect);
    }
    ~SpriteFixture()
    {
        DestroyObjectNow(sprite);
        DestroyObjectNow(texture);
    }
};

std::set<std::pair<float, float>> Corners(const Polygon2D::Path& path)
{
    std::set<std::pair<float, float>> corners;
    for (const Vector2f& p : path)
        corners.emplace(p.x, p.y);
    return corners;
}
} // namespace

TEST_F(PolygonColliderSpriteTest, ANewColliderTakesTheOutlineOfTheSpriteItsObjectShows)
{
    SpriteFixture opaque(16, 48, 255);
    Vorta::GameObject* gameObject = MakeObject("Shown", Vector3f(0, 0, 0), false);
    Add<SpriteRenderer>(*gameObject, "SpriteRenderer")->SetSprite(PPtr<Sprite>(opaque.sprite));
    auto* polygon = Add<PolygonCollider2D>(*gameObject, "PolygonCollider2D");
    ASSERT_EQ(polygon->GetPolygon().GetPathCount(), 1u);
    // Pixels 16..47 of 64 are the middle half unit around the pivot; the outline is grown by a
    // pixel each way (17/64 of a unit from the middle).
    const float e = 17.0f / 64.0f;
    EXPECT_EQ(Corners(polygon->GetPolygon().GetPath(0)),
              (std::set<std::pair<float, float>>{{-e, -e}, {e, -e}, {e, e}, {-e, e}}));
    // The live shape is that outline.
    EXPECT_TRUE(polygon->OverlapPoint(Vector2f(0.2f, 0.2f)));
    EXPECT_FALSE(polygon->OverlapPoint(Vector2f(0.3f, 0.0f)));
    DestroyGameObjectHierarchy(*gameObject);
}

TEST_F(PolygonColliderSpriteTest, WithoutAnOutlineTheColliderFitsTheRenderersBounds)
{
    // Alpha 200 is not above the tolerance the reset asks for: no outline, so the pentagon
    // around the sprite's bounds (half a unit each way).
    SpriteFixture faint(16, 48, 200);
    struct Case
    {
        const char* what;
        Sprite* sprite;
        float radius;
    } cases[] = {
        {"a sprite without opaque pixels", faint.sprite, 0.5f},
        {"a renderer without a sprite", nullptr, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Vorta::GameObject* gameObject = MakeObject("Faint", Vector3f(0, 0, 0), false);
        Add<SpriteRenderer>(*gameObject, "SpriteRenderer")->SetSprite(PPtr<Sprite>(c.sprite));
        auto* polygon = Add<PolygonCollider2D>(*gameObject, "PolygonCollider2D");
        ASSERT_EQ(polygon->GetPolygon().GetPathCount(), 1u);
        ASSERT_EQ(polygon->GetPolygon().GetPath(0).size(), 5u);
        EXPECT_NEAR(polygon->GetPolygon().GetPath(0)[0].y, c.radius, 1e-6f);
        DestroyGameObjectHierarchy(*gameObject);
    }
}
