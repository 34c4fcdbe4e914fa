#include "Runtime/Rendering/LineStripBuilder.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
std::vector<LineStripVertex> Build(LineStripParameters parameters, const std::vector<Vector3f>& points,
                                   float* bounds = nullptr)
{
    std::vector<LineStripVertex> vertices(points.size() * 2);
    parameters.vertices = vertices.data();
    parameters.bounds = bounds;
    LineStripBuilder::Build(parameters, points.data(), int(points.size()));
    return vertices;
}

void ExpectPosition(const LineStripVertex& v, const Vector3f& expected)
{
    EXPECT_NEAR(v.position.x, expected.x, 1e-5f);
    EXPECT_NEAR(v.position.y, expected.y, 1e-5f);
    EXPECT_NEAR(v.position.z, expected.z, 1e-5f);
}

TEST(LineStripBuilderTest, VerticesFollowTheClosedForm)
{
    LineStripParameters p;
    p.startColor = ColorRGBA32(0, 0, 0, 0);
    p.endColor = ColorRGBA32(255, 255, 255, 255);
    // Along x in front of the camera: the side vector is (Q x D).xy = (0, -5) -> (0, -1).
    float bounds[6] = {1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f};
    std::vector<LineStripVertex> v = Build(p, {{0, 0, 5}, {1, 0, 5}, {3, 0, 5}}, bounds);
    ExpectPosition(v[0], {0, 0.5f, 5});
    ExpectPosition(v[1], {0, -0.5f, 5});
    ExpectPosition(v[4], {3, 0.5f, 5}); // the last point keeps the direction before it
    ExpectPosition(v[5], {3, -0.5f, 5});
    EXPECT_EQ(v[0].uv, Vector2f(0, 1));
    EXPECT_EQ(v[1].uv, Vector2f(0, 0));
    EXPECT_EQ(v[2].uv, Vector2f(0.5f, 1)); // uv x by point index, not by length
    EXPECT_EQ(v[5].uv, Vector2f(1, 0));
    EXPECT_EQ(v[0].color, ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(v[2].color, ColorRGBA32(128, 128, 128, 128));
    EXPECT_EQ(v[4].color, ColorRGBA32(255, 255, 255, 255));
    const float expectedBounds[6] = {0, 0, 5, 3, 0, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bounds[i], expectedBounds[i]);

    // The camera matrix moves the strip into camera space.
    p.matrix.SetTranslate(Vector3f(0, 0, 5));
    v = Build(p, {{0, 0, 0}, {1, 0, 0}});
    ExpectPosition(v[0], {0, 0.5f, 5});

    // Degenerate strips: two points at one place, a segment straight at the camera, and a
    // width that ends at 0.
    p.matrix = Matrix4x4f();
    for (const std::vector<Vector3f>& points :
         {std::vector<Vector3f>{{1, 1, 1}, {1, 1, 1}}, std::vector<Vector3f>{{0, 0, 1}, {0, 0, 2}}})
    {
        v = Build(p, points);
        for (int i = 0; i < 2; ++i)
            ExpectPosition(v[2 * i], v[2 * i + 1].position);
    }
    p.startWidth = 1;
    p.endWidth = 0;
    v = Build(p, {{0, 0, 5}, {1, 0, 5}});
    ExpectPosition(v[2], v[3].position);
    EXPECT_NE(v[0].position.y, v[1].position.y);
}

TEST(LineStripBuilderTest, ColourKeysStepInEighteenBitFractions)
{
    const ColorRGBA32 keys[5] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 40},
                                 {255, 255, 255, 0}};
    LineStripParameters p;
    p.colorKeys = keys;
    const std::vector<LineStripVertex> v = Build(p, {{0, 0, 5}, {1, 0, 5}, {2, 0, 5}});
    EXPECT_EQ(v[0].color, keys[0]);
    // t = 1: key 3 moved 255/256 of the way to key 4.
    const auto toward = [](int a, int b) { return uint8_t(a + (((b - a) * 255) >> 8)); };
    EXPECT_EQ(v[4].color, ColorRGBA32(toward(10, 255), toward(20, 255), toward(30, 255), toward(40, 0)));
    // t = 0.5: u = 131071, key 1, fraction 255.
    EXPECT_EQ(v[2].color, ColorRGBA32(0, toward(255, 0), toward(0, 255), 255));
}
} // namespace
