#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"

#include <memory>
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;
class PhysicsMaterial2D;
class Rigidbody2D;

// Where a collider's shapes are built: the body they go on and the matrix from the collider's
// (unscaled) space into that body's space; the lossy scale is applied to shape coordinates first.
struct ColliderShapeSpace2D
{
    b2Body* body = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Matrix4x4f matrix;
    Vector3f scale = Vector3f(1, 1, 1);
    bool onGround = false;

    // A shape-space point (before scale) in body space.
    Vector2f ToBody(float x, float y) const;
    // The z angle of the matrix's rotation, radians.
    float Angle() const;
};

// The base of the 2-D colliders: fixtures on the nearest Rigidbody2D at or above the game
// object, or on the world's static ground body, rebuilt (never edited) whenever anything they
// were built from changes. Fixtures exist only while the collider is enabled on an active game
// object. Each fixture's user data is its collider. Main thread only, outside the world step.
class Collider2D : public Behaviour
{
public:
    static constexpr int kClassID = 53;

    Collider2D(MemLabelId label, int mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void RegisterClass();
    static void EnrolClass();
    // Registers the OnTransformChanged handler of a concrete collider class.
    static void RegisterTransformHandler(int classID);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
        transfer.Align();
    }

    // Removes the fixtures, then builds them anew (nothing unless enabled on an active object).
    void Create(const Rigidbody2D* excluded = nullptr);
    void Cleanup();
    void RecreateOrCleanup(const Rigidbody2D* excluded = nullptr);

    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicsMaterial2D> material);
    Rigidbody2D* GetAttachedRigidbody() const;
    // The number of Box2D shapes the collider stands for (an edge collider's segments count as one).
    virtual int GetShapeCount() const { return static_cast<int>(m_Fixtures.size()); }
    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    bool IsOnGround() const { return m_OnGround; }
    bool OverlapPoint(const Vector2f& point);
    bool IsActiveAndEnabled();
    // The z of the Transform's world position (the collider's depth for queries).
    float GetDepth();

    void TransformChanged(int changeMask);

protected:
    ~Collider2D() override;

    // Appends the shapes in body space; none for a degenerate outline.
    virtual void MakeShapes(const ColliderShapeSpace2D& space, std::vector<std::unique_ptr<b2Shape>>& shapes) = 0;

private:
    bool FindBody(const Rigidbody2D* excluded, ColliderShapeSpace2D& space);
    // Removes the fixtures and builds them anew; with keepCurrent, fixtures that already are what
    // this build would make (same body, shapes and settings) stay as they are.
    void Build(const Rigidbody2D* excluded, bool keepCurrent);
    bool FixturesMatch(const ColliderShapeSpace2D& space, const std::vector<std::unique_ptr<b2Shape>>& shapes);
    void CreateFixtures(const ColliderShapeSpace2D& space, std::vector<std::unique_ptr<b2Shape>>& shapes);
    // Friction and restitution from the material, the settings' default material or the defaults.
    void GetFixtureMaterial(float& friction, float& restitution) const;
    float FixtureDensity(const ColliderShapeSpace2D& space, const b2Shape& shape) const;
    void CacheLocalPose();

    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger = false;
    bool m_OnGround = false;
    bool m_CacheValid = false;
    std::vector<b2Fixture*> m_Fixtures;
    Vector3f m_CachedLocalPosition;
    Quaternionf m_CachedLocalRotation;
};

class BoxCollider2D : public Collider2D
{
public:
    static constexpr int kClassID = 61;
    BoxCollider2D(MemLabelId label, int mode) : Collider2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    // Size 2 x the bounds' x and y extents, centre theirs; (1, 1) at (0, 0) without bounds.
    void FitToBounds() override;
    void CheckConsistency() override;
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Collider2D::Transfer(transfer);
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_Center, "m_Center");
    }

    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);
    const Vector2f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector2f& center);

protected:
    ~BoxCollider2D() override = default;
    void MakeShapes(const ColliderShapeSpace2D& space, std::vector<std::unique_ptr<b2Shape>>& shapes) override;

private:
    Vector2f m_Size = Vector2f(1, 1);
    Vector2f m_Center = Vector2f(0, 0);
};

class CircleCollider2D : public Collider2D
{
public:
    static constexpr int kClassID = 58;
    CircleCollider2D(MemLabelId label, int mode) : Collider2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    // Radius the larger of the bounds' x and y extents, centre theirs; 0.5 at (0, 0) without.
    void FitToBounds() override;
    void CheckConsistency() override;
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Collider2D::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Center, "m_Center");
    }

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector2f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector2f& center);

protected:
    ~CircleCollider2D() override = default;
    void MakeShapes(const ColliderShapeSpace2D& space, std::vector<std::unique_ptr<b2Shape>>& shapes) override;

private:
    float m_Radius = 0.5F;
    Vector2f m_Center = Vector2f(0, 0);
};

// An open chain of segments; each segment is a two-sided edge fixture.
class EdgeCollider2D : public Collider2D
{
public:
    static constexpr int kClassID = 68;
    EdgeCollider2D(MemLabelId label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    // One segment across the bounds' width at their centre's height; without bounds the points
    // stay as they are.
    void FitToBounds() override;
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Collider2D::Transfer(transfer);
        transfer.Transfer(m_Points, "m_Points");
    }

    const std::vector<Vector2f>& GetPoints() const { return m_Points; }
    // Fewer than 2 points (or a point that is not finite) is refused: false, nothing changes.
    bool SetPoints(const Vector2f* points, size_t count);
    // One chain of segments: 1 while it has fixtures.
    int GetShapeCount() const override { return GetFixtures().empty() ? 0 : 1; }

protected:
    ~EdgeCollider2D() override = default;
    void MakeShapes(const ColliderShapeSpace2D& space, std::vector<std::unique_ptr<b2Shape>>& shapes) override;

private:
    std::vector<Vector2f> m_Points;
};
