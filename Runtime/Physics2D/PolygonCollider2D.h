#pragma once

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Textures/Polygon2D.h"

// The base of colliders given by closed outline paths: the paths are split into convex pieces
// (odd winding rule, at most 8 vertices each), one fixture per piece.
class PolygonColliderBase2D : public Collider2D
{
public:
    static constexpr int kClassID = 69;
    PolygonColliderBase2D(MemLabelId label, int mode) : Collider2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    virtual const Polygon2D& GetPolygon() const = 0;

protected:
    ~PolygonColliderBase2D() override = default;
    void MakeShapes(const ColliderShapeSpace2D& space, std::vector<std::unique_ptr<b2Shape>>& shapes) override;
};

class PolygonCollider2D : public PolygonColliderBase2D
{
public:
    static constexpr int kClassID = 60;
    PolygonCollider2D(MemLabelId label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    // A pentagon around the bounds' centre, as wide as the larger of their x and y extents; the
    // default pentagon without bounds.
    void FitToBounds() override;
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Collider2D::Transfer(transfer);
        transfer.Transfer(m_Poly, "m_Poly");
    }

    const Polygon2D& GetPolygon() const override { return m_Poly; }
    // Each change rebuilds the fixtures.
    void SetPoints(const Vector2f* points, size_t count);
    void SetPath(int index, const Vector2f* points, size_t count);
    void SetPathCount(int count);
    // One path of `sides` points on the ellipse of the scale around the offset, the first
    // straight above it, the rest clockwise. The caller checks sides and scale.
    void CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset);

protected:
    ~PolygonCollider2D() override = default;

private:
    Polygon2D m_Poly;
};
