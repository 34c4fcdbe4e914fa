/*
 * Turns closed outlines into convex Box2D polygons. The base class moves each path into body
 * space, welds near-equal points, tessellates all paths together and makes one shape per usable
 * convex piece. The concrete collider owns the outline and fills it from given points, a sprite's
 * outline or a regular polygon, and calls Create after each change so that the fixtures follow.
 * Bad paths and pieces are dropped one by one, so the rest of an outline can still collide.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics2D/ShapeChecks2D.h"
#include "Runtime/Scene/GameObjectBounds.h"
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Textures/PolygonTessellator.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace
{
// The square of 0.005: two neighbouring points no further apart than that count as one. Comparing
// squares saves the root.
constexpr float kPathWeldSquared = 2.5e-05F;
// What a collider's reset asks of a sprite's outline.
constexpr float kSpriteOutlineDetail = 0.25F;
constexpr int kSpriteOutlineAlphaTolerance = 200;
} // namespace

void PolygonColliderBase2D::RegisterClass()
{
    if (Object::FindClassInfo(Collider2D::kClassID) == nullptr)
        Collider2D::RegisterClass();
    // No factory is given, since the pure virtual GetPolygon means this class cannot be
    // instantiated; it is registered as a parent for concrete colliders.
    Object::RegisterClassType(kClassID, Collider2D::kClassID, "PolygonColliderBase2D", sizeof(PolygonColliderBase2D),
                              nullptr, true);
}

void PolygonColliderBase2D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void PolygonColliderBase2D::MakeShapes(const ColliderShapeSpace2D& space,
                                       std::vector<std::unique_ptr<b2Shape>>& shapes)
{
    const Polygon2D& polygon = GetPolygon();
    // The first path gates the whole collider: with two points or fewer there, no shape is made,
    // whatever the later paths hold.
    if (polygon.IsEmpty() || polygon.GetPath(0).size() <= 2)
        return;
    PolygonTessellator tessellator;
    std::vector<float> contour;
    for (size_t p = 0; p < polygon.GetPathCount(); ++p)
    {
        const Polygon2D::Path& path = polygon.GetPath(p);
        if (path.size() <= 2)
            continue;
        contour.clear();
        bool usable = true;
        for (const Vector2f& point : path)
        {
            const Vector2f v = space.ToBody(point.x, point.y);
            if (!PointWithinWorld(v.x, v.y))
            {
                // One point out of range rejects its whole path, since leaving out just that point
                // would change the outline. The other paths are still used.
                usable = false;
                break;
            }
            const size_t n = contour.size();
            if (n >= 2)
            {
                const float dx = v.x - contour[n - 2];
                const float dy = v.y - contour[n - 1];
                // Measured against the last point kept, not the last one read, so a run of tiny
                // steps cannot creep along unnoticed: points at 0, 0.003 and 0.006 keep the first
                // and the third.
                if (dx * dx + dy * dy <= kPathWeldSquared)
                    continue;
            }
            contour.push_back(v.x);
            contour.push_back(v.y);
        }
        if (usable)
            tessellator.AddContour(contour.data(), static_cast<int>(contour.size() / 2));
    }
    if (tessellator.GetContourCount() == 0)
        return;
    std::vector<PolygonTessellator::Polygon> pieces;
    // All contours go in together because the odd winding rule needs them all: a path inside
    // another cuts a hole, and one inside that hole is solid again.
    if (!tessellator.Tessellate(PolygonTessellator::kWindingOdd, b2_maxPolygonVertices, pieces))
        return;
    std::vector<b2Vec2> kept;
    std::vector<b2Vec2> hull;
    for (const PolygonTessellator::Polygon& piece : pieces)
    {
        kept.clear();
        for (int i = 0; i < piece.VertexCount(); ++i)
        {
            const b2Vec2 v(piece.vertices[2 * static_cast<size_t>(i)], piece.vertices[2 * static_cast<size_t>(i) + 1]);
            // Welded a second time, because tessellation can add vertices of its own where edges
            // cross, and these may lie almost on top of others.
            if (!kept.empty() && b2DistanceSquared(v, kept.back()) <= kPathWeldSquared)
                continue;
            kept.push_back(v);
        }
        if (kept.size() < 3 || kept.size() > b2_maxPolygonVertices)
            continue;
        // A piece with no usable hull is skipped before it reaches Box2D, whose polygon shape
        // cannot represent a degenerate outline.
        if (!ConvexHullForPolygon(kept.data(), static_cast<int>(kept.size()), hull))
            continue;
        auto shape = std::make_unique<b2PolygonShape>();
        shape->Set(hull.data(), static_cast<int>(hull.size()));
        shapes.push_back(std::move(shape));
    }
}

PolygonCollider2D::PolygonCollider2D(MemLabelId label, int mode) : PolygonColliderBase2D(label, mode)
{
    CreatePrimitive(5, Vector2f(1, 1), Vector2f(0, 0));
}

void PolygonCollider2D::RegisterClass()
{
    if (Object::FindClassInfo(PolygonColliderBase2D::kClassID) == nullptr)
        PolygonColliderBase2D::RegisterClass();
    Object::RegisterClassType(kClassID, PolygonColliderBase2D::kClassID, "PolygonCollider2D",
                              sizeof(PolygonCollider2D), ProduceObject<PolygonCollider2D>, false);
    ::RegisterTransferFunctions<PolygonCollider2D>();
}

void PolygonCollider2D::InitializeClass()
{
    RegisterTransformHandler(kClassID);
}

void PolygonCollider2D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void PolygonCollider2D::Reset()
{
    PolygonColliderBase2D::Reset();
    // The same unit pentagon as in the constructor, so a reset collider matches a new one.
    CreatePrimitive(5, Vector2f(1, 1), Vector2f(0, 0));
}

void PolygonCollider2D::FitToBounds()
{
    AABB bounds;
    Vorta::GameObject* gameObject = GetGameObject();
    // A sprite's outline, when the game object shows one and it has opaque pixels.
    if (gameObject != nullptr)
        if (auto* renderer = dynamic_cast<SpriteRenderer*>(gameObject->FindComponentExact(SpriteRenderer::kClassID)))
            if (const Sprite* sprite = renderer->GetSprite().Deref())
            {
                m_Poly.GenerateFrom(sprite, Vector2f(0, 0), kSpriteOutlineDetail, kSpriteOutlineAlphaTolerance, 1);
                // An outline without paths falls through to the bounds below, where
                // CreatePrimitive overwrites the emptied polygon.
                if (m_Poly.GetPathCount() > 0)
                {
                    Create(nullptr);
                    return;
                }
            }
    if (gameObject == nullptr || !CalculateLocalAABB(*gameObject, bounds))
    {
        CreatePrimitive(5, Vector2f(1, 1), Vector2f(0, 0));
        return;
    }
    const float larger = std::max(bounds.GetExtent().x, bounds.GetExtent().y);
    // Flat or empty bounds would collapse the pentagon to a point, so the radius falls back to 1.
    // Extents of 2 and 0.5 give a radius of 2 on both axes.
    const float r = larger > 0.0F ? larger : 1.0F;
    CreatePrimitive(5, Vector2f(r, r), Vector2f(bounds.GetCenter().x, bounds.GetCenter().y));
}

void PolygonCollider2D::SetPoints(const Vector2f* points, size_t count)
{
    m_Poly.SetPoints(points, count);
    Create(nullptr);
}

void PolygonCollider2D::SetPath(int index, const Vector2f* points, size_t count)
{
    m_Poly.SetPath(index, points, count);
    Create(nullptr);
}

void PolygonCollider2D::SetPathCount(int count)
{
    m_Poly.SetPathCount(count);
    Create(nullptr);
}

void PolygonCollider2D::CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset)
{
    std::vector<Vector2f> points;
    points.reserve(sides > 0 ? static_cast<size_t>(sides) : 0);
    // A full turn divided by the sides: five sides step by 72 degrees. Sine drives x and cosine y,
    // so with unit scale and no offset the points run (0, 1), (0.951, 0.309) and so on.
    const float step = 6.2831855F / static_cast<float>(sides);
    float angle = 0.0F;
    for (int i = 0; i < sides; ++i, angle += step)
        points.emplace_back(offset.x + scale.x * std::sin(angle), offset.y + scale.y * std::cos(angle));
    m_Poly.SetPoints(points.data(), points.size());
    Create(nullptr);
}
