#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/IPhysicsKit.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"

class Rigidbody;
class Transform;
struct Ray;
struct RaycastHit;

// The base of the 3-D colliders. A collider owns at most one kit shape, on the actor of the
// rigid body found on its game object or the nearest active ancestor, or on a static actor of
// its own. The shape exists only while the collider is enabled and its game object active.
class Collider : public Vorta::Component
{
public:
    static constexpr int kClassID = 56;
    // A change bit of the collider's own beside the transform's change bits: its geometry (size,
    // centre) changed.
    static constexpr int kOwnGeometryChanged = static_cast<int>(0x80000000u);

    Collider(MemLabelId label, int mode) : Vorta::Component(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void OnSupportedMessagesChanged(uint32_t mask) override;

    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Vorta::Component::Transfer(transfer);
        if (SupportsMaterial())
            transfer.Transfer(m_Material, "m_Material", 0x800);
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", 0x800);
        transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
        transfer.Align();
    }

    PhysicsKit::Shape* GetShape() const { return m_Shape; }
    bool GetEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled);
    virtual bool SupportsMaterial() const { return true; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    virtual void SetIsTrigger(bool trigger);
    PPtr<Object> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<Object> material);
    // World centre and extents.
    virtual AABB GetBounds();
    Vector3f ClosestPointOnBounds(const Vector3f& point, float& outSqrDistance);
    // The ray against this collider's shape alone, whatever its layer; false without a shape.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& outHit);
    // A texture coordinate a collider derives from a hit point alone (a terrain's, from where the
    // point lies over it); false for colliders whose coordinates come from their mesh or nothing.
    virtual bool GetTexCoordAtPoint(const Vector3f& point, Vector2f& outTexCoord) const { return false; }

    // Each concrete class fills its shape descriptor and hands it to FinalizeCreate.
    virtual void Create(Rigidbody* ignoreRigidbody) = 0;
    virtual void ScaleChanged() {}
    virtual void Cleanup();
    virtual void Recreate();
    virtual bool GetRelativePose(Transform& colliderTransform, Transform& bodyTransform, PhysicsKit::Pose& outPose);
    virtual void TransformChanged(int changeMask);
    virtual void FetchPoseFromTransform();
    // The shape's continuous-collision skeleton at the fraction of its size given, made through
    // the kit (the caller owns it); null for colliders that have none.
    virtual PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float) { return nullptr; }
    // A live shape on a body whose collision detection is continuous gets a skeleton of its
    // current size; the old one is released.
    void RefreshCCDSkeleton();

    void CreateIfNeeded();
    void CreateForRigidbody(Rigidbody* ignoreRigidbody);
    Rigidbody* FindNewAttachedRigidbody(Rigidbody* ignoreRigidbody);
    // The body whose actor holds the shape; null without a shape or on a static actor.
    Rigidbody* GetRigidbody() const;
    void UpdateRigidbodyMass();
    void OnLayersChanged();
    void OnForceRecreate();

protected:
    ~Collider() override;

    void FinalizeCreate(PhysicsKit::ShapeDesc& desc, bool applyMaterial, Rigidbody* ignoreRigidbody);
    // A skeleton of the points and triangles (three indices each) through the kit; null without one.
    static PhysicsKit::CCDSkeleton* MakeCCDSkeleton(const Vector3f* points, uint32_t pointCount,
                                                    const uint32_t* indices, uint32_t triangleCount);
    static void ReleaseCCDSkeleton(PhysicsKit::CCDSkeleton* skeleton);
    // Skeletons are made at half the shape's size.
    static constexpr float kCCDSkeletonScale = 0.5F;

private:
    // The shape on the body's actor at the collider's pose relative to the body; null, with the
    // message, when the actor or the shape cannot be made.
    PhysicsKit::Shape* CreateShapeOnRigidbody(Rigidbody& body, PhysicsKit::ShapeDesc& desc);

protected:
    bool GetRelativePoseWithOffset(Transform& colliderTransform, Transform& bodyTransform, const Vector3f& center,
                                   PhysicsKit::Pose& outPose);
    void SetGlobalPoseWithOffset(const Vector3f& center);
    // A world pose in the body Transform's frame (its position and rotation, without scale); false,
    // with the collider's message, when it is not finite.
    bool GetPoseRelativeToBody(const PhysicsKit::Pose& world, Transform& bodyTransform, PhysicsKit::Pose& outPose);
    // The shape's static actor put at the world pose.
    void SetStaticActorPose(const PhysicsKit::Pose& pose);
    // False, with the collider's message, for a pose holding a value that is not finite.
    bool CheckFinitePose(const PhysicsKit::Pose& pose);
    bool IsActiveAndEnabled();
    // What a primitive does after the base part of a transform change: its shape's local pose
    // on the body's actor (and the body's mass), or its static actor's world pose; then its
    // size for a scale change. The centre is the collider's offset in its object's space.
    void FollowTransformChange(int changeMask, const Vector3f& center);

    PPtr<Object> m_Material;
    PhysicsKit::Shape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
};

// The kit material index of a collider's material reference: 0 (the default material) for none.
int ResolvePhysicMaterialIndex(PPtr<Object> material);
