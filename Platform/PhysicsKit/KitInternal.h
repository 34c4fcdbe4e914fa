#pragma once

// The kit's own classes over the library. Included by this folder's sources only: the library's
// headers are heavy and must not reach the engine's.

#include "Runtime/Core/IPhysicsKit.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

class btSoftBody;

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#if VORTA_SANITIZE
#include <sanitizer/asan_interface.h>
#endif

static_assert(sizeof(btScalar) == sizeof(float), "the kit is built against the single-precision library");

namespace PhysicsKit
{
namespace Bullet
{
class KitActor;
class KitScene;
class KitShape;
class BulletKit;

// The library's margin around convex shapes, where a shape is large enough to carry it.
constexpr float kDefaultMargin = 0.04F;
// Seconds a still body stays awake after a wake-up.
constexpr float kDefaultWakeCounter = 0.4F;

// A body's own setting, or the kit's when the body never set one (stored negative).
inline float BodyValueOrDefault(float field, float sdkDefault)
{
    return field < 0.0F ? sdkDefault : field;
}

inline bool IsFinite(float value)
{
    return std::isfinite(value);
}
inline bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// A rotation must also have a length to be normalised.
bool IsUsableRotation(const Quaternionf& q);
bool IsUsablePose(const Pose& pose);

inline btVector3 ToBt(const Vector3f& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline Vector3f FromBt(const btVector3& v)
{
    return Vector3f(v.x(), v.y(), v.z());
}
btQuaternion ToBt(const Quaternionf& q);
inline Quaternionf FromBt(const btQuaternion& q)
{
    return Quaternionf(q.x(), q.y(), q.z(), q.w());
}
inline btTransform ToBt(const Pose& pose)
{
    return btTransform(ToBt(pose.rotation), ToBt(pose.position));
}
inline Pose FromBt(const btTransform& t)
{
    Pose pose;
    pose.position = FromBt(t.getOrigin());
    pose.rotation = FromBt(t.getRotation());
    return pose;
}

// Narrows [ioEnter, ioLeave] of a segment start + t motion to where it lies within a box; false
// when it lies outside throughout. Points are anything indexed by axis (btVector3, double[3]).
template <typename Scalar, typename Point>
bool ClipToSlabs(const Point& start, const Point& motion, const Point& minimum, const Point& maximum,
                 Scalar& ioEnter, Scalar& ioLeave)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(motion[axis]) < Scalar(1e-30))
        {
            if (start[axis] < minimum[axis] || start[axis] > maximum[axis])
                return false;
            continue;
        }
        Scalar t0 = (minimum[axis] - start[axis]) / motion[axis];
        Scalar t1 = (maximum[axis] - start[axis]) / motion[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        ioEnter = std::max(ioEnter, t0);
        ioLeave = std::min(ioLeave, t1);
        if (ioEnter > ioLeave)
            return false;
    }
    return true;
}

class KitConvexMesh final : public ConvexMesh
{
public:
    uint32_t GetPointCount() const override { return static_cast<uint32_t>(m_Points.size()); }

    // The hull's corners, and the same hull shrunk by the margin the library puts back around it.
    std::vector<btVector3> m_Points;
    std::vector<btVector3> m_ShrunkPoints;
    float m_Margin = 0.0F;
    float m_Volume = 0.0F;
    btVector3 m_Centroid = btVector3(0, 0, 0);
    // Per unit mass about the centroid, from the hull's bounds.
    btVector3 m_UnitInertia = btVector3(0, 0, 0);
};

class KitCCDSkeleton final : public CCDSkeleton
{
public:
    uint32_t GetPointCount() const override { return static_cast<uint32_t>(m_Points.size()); }

    std::vector<btVector3> m_Points;
    // The hull of the points, without margin: what is swept.
    std::unique_ptr<btConvexHullShape> m_Hull;
};

class KitTriangleMesh final : public TriangleMesh
{
public:
    uint32_t GetPointCount() const override { return static_cast<uint32_t>(m_Points.size() / 3); }
    uint32_t GetTriangleCount() const override { return static_cast<uint32_t>(m_Indices.size() / 3); }

    std::vector<float> m_Points;
    std::vector<int> m_Indices;
    std::unique_ptr<btTriangleIndexVertexArray> m_Array;
    std::unique_ptr<btBvhTriangleMeshShape> m_Bvh;

    // The angles between neighbouring triangles, which let round shapes pass over inner edges;
    // made once, the first time a shape asks for smooth collisions (on any thread).
    void PrepareEdgeInfo();
    std::unique_ptr<btTriangleInfoMap> m_EdgeInfo;
    std::once_flag m_EdgeInfoOnce;
};

class KitClothMesh final : public ClothMesh
{
public:
    uint32_t GetPointCount() const override { return static_cast<uint32_t>(m_Points.size()); }
    uint32_t GetTriangleCount() const override { return static_cast<uint32_t>(m_Indices.size() / 3); }

    std::vector<Vector3f> m_Points;
    std::vector<uint32_t> m_Indices;
};

class KitHeightField final : public HeightField
{
public:
    uint32_t GetRows() const override { return m_Rows; }
    uint32_t GetColumns() const override { return m_Columns; }

    uint32_t m_Rows = 0;
    uint32_t m_Columns = 0;
    short Height(uint32_t row, uint32_t column) const { return m_Samples[static_cast<size_t>(column) * m_Rows + row]; }
    uint32_t CellCount() const { return (m_Rows - 1) * (m_Columns - 1); }
    // The 7-bit sample material of a triangle (a face number), and whether its cell is split from
    // its first sample to the opposite one; only with materials.
    int SampleMaterial(uint32_t triangle) const;
    bool SplitsFromFirstSample(uint32_t cell) const;

    // Rows fastest.
    std::vector<short> m_Samples;
    short m_Lowest = 0;
    short m_Highest = 0;
    void UpdateHeightRange();
    // Two bytes a sample, rows slowest, as the description gave them; empty without materials.
    std::vector<uint8_t> m_Materials;
};

// The library shape of a height field: the cells' triangles under the field's own split and
// without its holes, from sample (0, 0) at the origin; a triangle's number reaches the callbacks
// as its index (part 0).
class KitHeightFieldShape final : public btConcaveShape
{
public:
    KitHeightFieldShape(const KitHeightField& field, const btVector3& scale, int materialIndexHighBits,
                        int holeMaterial);
    void getAabb(const btTransform& transform, btVector3& outMinimum, btVector3& outMaximum) const override;
    void processAllTriangles(btTriangleCallback* callback, const btVector3& minimum,
                             const btVector3& maximum) const override;
    void calculateLocalInertia(btScalar, btVector3& outInertia) const override { outInertia.setZero(); }
    void setLocalScaling(const btVector3& scaling) override { m_Scaling = scaling; }
    const btVector3& getLocalScaling() const override { return m_Scaling; }
    const char* getName() const override { return "KitHeightField"; }
    // The full material index of a triangle; -1 without sample materials.
    int TriangleMaterial(uint32_t triangle) const;
    // The nearest triangle a ray in the shape's frame (a unit direction) crosses at a distance
    // above 0 and below maxDistance, as processAllTriangles gives them to the library's ray: either
    // side, a crossing within a ten-thousandth outside a triangle's edges (barycentric) on it, the
    // lower triangle number on a tie. outNormal faces the ray's start.
    bool Raycast(const double origin[3], const double direction[3], double maxDistance, double& outDistance,
                 btVector3& outNormal, uint32_t& outTriangle) const;

private:
    btVector3 Vertex(uint32_t row, uint32_t column) const;
    bool IsHole(uint32_t triangle) const;

    const KitHeightField& m_Field;
    btVector3 m_Scale;
    btVector3 m_Scaling = btVector3(1, 1, 1);
    int m_MaterialIndexHighBits;
    int m_HoleMaterial;
};

// What one of our collision objects stands for; the object's user pointer. The kit shapes are
// listed by the child index that the contact callback writes into each contact point (a single
// shape has index 0).
struct ObjectRecord
{
    KitActor* actor = nullptr;
    bool trigger = false;
    uint32_t groupBits = 0;
    std::vector<KitShape*> shapes;
};

inline ObjectRecord* RecordOf(const btCollisionObject* object)
{
    return object != nullptr ? static_cast<ObjectRecord*>(object->getUserPointer()) : nullptr;
}

// An object of one plain shape (no probe, no inner-edge smoothing, no height field) carries its
// shape's material index + 1 in its second user index, where the contact callback finds it beside
// the fields the library has just read; 0 makes the callback look through the object's record.
void UpdatePlainContactMaterial(btCollisionObject& object);
inline int PlainContactMaterial(const btCollisionObject* object)
{
    return object->getUserIndex2() - 1;
}

// A scene's objects of one kind side by side in blocks, so that the step's walks over its bodies
// and actors read memory in order, as a program that made its bodies one after the other would;
// a released object's slot is taken by the next one. Under the sanitizers a free slot is poisoned,
// so that a use of a released object is caught as it would be in a heap block.
template <typename T>
class ObjectPool
{
public:
    ObjectPool() = default;
    ~ObjectPool()
    {
        for (void* block : m_Blocks)
        {
            Poison(block, kSlotSize * kBlockSlots, false);
            btAlignedFree(block);
        }
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    template <typename... Args>
    T* Create(Args&&... args)
    {
        return ::new (TakeSlot()) T(std::forward<Args>(args)...);
    }
    void Destroy(T* object)
    {
        if (object == nullptr)
            return;
        object->~T();
        Poison(object, kSlotSize, true);
        m_FreeSlots.push_back(object);
    }

private:
    static constexpr size_t kSlotSize = (sizeof(T) + 63) & ~size_t(63);
    static constexpr size_t kBlockSlots = 32;

    void* TakeSlot()
    {
        if (!m_FreeSlots.empty())
        {
            void* slot = m_FreeSlots.back();
            m_FreeSlots.pop_back();
            Poison(slot, kSlotSize, false);
            return slot;
        }
        if (m_Unused == 0)
        {
            m_Blocks.push_back(btAlignedAlloc(kSlotSize * kBlockSlots, 64));
            m_Unused = kBlockSlots;
        }
        return static_cast<char*>(m_Blocks.back()) + kSlotSize * (kBlockSlots - m_Unused--);
    }
    static void Poison(void* memory, size_t size, bool poison)
    {
#if VORTA_SANITIZE
        if (poison)
            __asan_poison_memory_region(memory, size);
        else
            __asan_unpoison_memory_region(memory, size);
#else
        (void)memory;
        (void)size;
        (void)poison;
#endif
    }

    std::vector<void*> m_Blocks;
    std::vector<void*> m_FreeSlots;
    // Slots of the last block not yet handed out.
    size_t m_Unused = 0;
};

template <typename T>
struct PoolRelease
{
    ObjectPool<T>* pool = nullptr;
    void operator()(T* object) const { pool->Destroy(object); }
};
template <typename T>
using Pooled = std::unique_ptr<T, PoolRelease<T>>;
template <typename T, typename... Args>
Pooled<T> CreatePooled(ObjectPool<T>& pool, Args&&... args)
{
    return Pooled<T>(pool.Create(std::forward<Args>(args)...), PoolRelease<T>{&pool});
}

class KitShape final : public Shape
{
public:
    KitShape(KitActor& actor, const ShapeDesc& desc, uint32_t id);
    ~KitShape() override;

    int GetType() const override { return m_Type; }
    Actor& GetActor() const override;
    void* GetUserData() const override { return m_UserData; }
    void SetUserData(void* userData) override { m_UserData = userData; }
    void SetLocalPose(const Pose& pose) override;
    Pose GetLocalPose() const override { return m_LocalPose; }
    Pose GetGlobalPose() const override;
    void SetFlags(uint32_t flags) override;
    uint32_t GetFlags() const override { return m_Flags; }
    void SetGroup(int group) override;
    int GetGroup() const override { return m_Group; }
    void SetMaterial(int materialIndex) override;
    int GetMaterial() const override { return m_Material; }
    void GetWorldBounds(Vector3f& outMinimum, Vector3f& outMaximum) const override;
    void SetDimensions(const Vector3f& halfExtents) override;
    Vector3f GetDimensions() const override { return m_HalfExtents; }
    void SetRadius(float radius) override;
    float GetRadius() const override { return m_Radius; }
    void SetHeight(float height) override;
    float GetHeight() const override { return m_Height; }
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                 RaycastHit& outHit) const override;
    // A box's, sphere's or capsule's ray in closed form, at its true surface; dir is of unit length.
    bool RaycastPrimitive(const btTransform& transform, const btVector3& from, const btVector3& dir, float maxDistance,
                          RaycastHit& outHit) const;
    bool SetWheel(const WheelDesc& desc) override;
    WheelDesc GetWheel() const override { return m_Wheel; }
    Shape* GetWheelContact(WheelContact& outContact) const override;
    float GetAxleSpeed() const override { return m_AxleSpeed; }
    void SetCCDSkeleton(CCDSkeleton* skeleton) override;
    CCDSkeleton* GetCCDSkeleton() const override { return m_CCDSkeleton; }
    // Before a step of dt: the wheel's suspension and tyre forces on its body, and its spin.
    void UpdateWheel(float dt, int groundedWheels);
    // Whether the wheel's ray meets the ground (the nearest shape of another actor, no trigger).
    bool FindGround(RaycastHit& outHit) const;
    bool IsCollidable() const { return m_Type != kShapeWheel; }

    // The collision object the shape's contacts and queries name.
    const btCollisionObject* GetOwnerObject() const;
    bool IsStatic() const;

    // The library shape for the current dimensions; false when they are out of range.
    bool BuildCollisionShape(bool shared = true);
    // After a size change.
    void RebuildCollisionShape();
    bool IsTrigger() const { return (m_Flags & kShapeTrigger) != 0; }
    // The material a contact on one of the shape's triangles (or on the shape) takes.
    int MaterialOfTriangle(const btCollisionObjectWrapper* wrapper, int triangle) const;
    bool IsProbe() const { return (m_CapsuleFlags & kCapsuleSwept) != 0; }
    bool SmoothsInnerEdges() const
    {
        return m_Type == kShapeTriangleMesh && (m_Flags & kShapeSmoothSphereCollisions) != 0;
    }
    // Whether the contact callback may take the shape's points as found, with its one material.
    bool HasPlainContacts() const { return !IsProbe() && !SmoothsInnerEdges() && m_Type != kShapeHeightField; }
    // Solid shapes of a body sit in its collision shape; the rest have an object of their own.
    bool IsInBody() const;
    btTransform GetWorldTransform() const;
    // The library shape's frame in the actor's frame.
    const btTransform& LocalTransform() const { return m_LocalTransform; }
    // The centre of a solid shape's volume in the shape's frame.
    btVector3 GetLocalCentre() const;
    // Mass properties of a solid shape at density 1: false for a shape without volume.
    bool GetVolumeAndInertia(float& outVolume, btVector3& outInertia) const;
    // Takes a pose whose rotation the library has normalised already, with its transform.
    void HoldLocalPose(const Pose& held);

    KitActor& m_Actor;
    uint32_t m_ID;
    int m_Type;
    // Set through HoldLocalPose only.
    Pose m_LocalPose;
    // m_LocalPose as a library transform, made when the pose is set: every move of the actor
    // places the shape's object by it.
    btTransform m_LocalTransform;
    uint32_t m_Flags;
    int m_Group;
    int m_Material;
    void* m_UserData;
    Vector3f m_HalfExtents;
    float m_Radius;
    float m_Height;
    uint32_t m_CapsuleFlags;
    KitConvexMesh* m_ConvexMesh;
    KitTriangleMesh* m_TriangleMesh;
    KitHeightField* m_HeightField;
    KitCCDSkeleton* m_CCDSkeleton;
    float m_RowScale;
    float m_ColumnScale;
    float m_HeightScale;
    int m_MaterialIndexHighBits;
    int m_HoleMaterial;
    WheelDesc m_Wheel;
    float m_AxleSpeed = 0.0F;
    float m_Compression = 0.0F;
    WheelContact m_Contact;
    // The library shape. Boxes, spheres and capsules of one size share theirs within a scene,
    // without a pointer back to a kit shape, unless they sit in a body's compound (whose children
    // name their kit shapes to the callbacks): see UsePrivateCollision.
    std::shared_ptr<btCollisionShape> m_Collision;
    bool m_SharesCollision = false;
    // Gives the shape a library shape of its own if it shares one.
    void UsePrivateCollision();
    // A trigger's, or a static actor's shape's, own collision object; null inside a body.
    std::unique_ptr<btCollisionObject> m_Object;
    ObjectRecord m_Record;
};

class KitActor final : public Actor
{
public:
    KitActor(KitScene& scene, const ActorDesc& desc, uint32_t id);
    ~KitActor() override;

    Scene& GetScene() const override;
    void* GetUserData() const override { return m_UserData; }
    void SetUserData(void* userData) override { m_UserData = userData; }
    bool IsDynamic() const override { return m_Body != nullptr; }
    bool IsKinematic() const override { return m_Body != nullptr && (m_BodyFlags & kBodyKinematic) != 0; }
    bool IsSimulatedBody() const { return m_Body != nullptr && (m_BodyFlags & kBodyKinematic) == 0; }

    bool SetGlobalPose(const Pose& pose) override;
    void SetGlobalPosition(const Vector3f& position) override;
    void SetGlobalOrientation(const Quaternionf& rotation) override;
    Pose GetGlobalPose() const override;
    void MoveGlobalPose(const Pose& pose) override;
    void MoveGlobalPosition(const Vector3f& position) override;
    void MoveGlobalOrientation(const Quaternionf& rotation) override;

    Shape* CreateShape(const ShapeDesc& desc) override;
    void ReleaseShape(Shape& shape) override;
    int GetShapeCount() const override { return static_cast<int>(m_Shapes.size()); }
    Shape* GetShape(int index) const override;

    void SetGroup(int group) override;
    int GetGroup() const override { return m_Group; }
    void SetFlags(uint32_t actorFlags) override;
    uint32_t GetFlags() const override { return m_Flags; }

    void SetBodyFlags(uint32_t bodyFlags) override;
    uint32_t GetBodyFlags() const override { return m_Body ? m_BodyFlags : 0; }
    void SetLinearVelocity(const Vector3f& velocity) override;
    Vector3f GetLinearVelocity() const override;
    void SetAngularVelocity(const Vector3f& velocity) override;
    Vector3f GetAngularVelocity() const override;
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const override;
    void AddForce(const Vector3f& force, int mode, bool wakeUp) override;
    void AddLocalForce(const Vector3f& force, int mode, bool wakeUp) override;
    void AddTorque(const Vector3f& torque, int mode, bool wakeUp) override;
    void AddLocalTorque(const Vector3f& torque, int mode, bool wakeUp) override;
    void AddForceAtPosition(const Vector3f& force, const Vector3f& worldPosition, int mode, bool wakeUp) override;

    void SetMass(float mass) override;
    float GetMass() const override { return m_Body ? m_Mass : 0.0F; }
    void SetMassLocalPose(const Pose& pose) override;
    Pose GetMassLocalPose() const override { return m_Body ? m_MassLocalPose : Pose(); }
    Pose GetMassGlobalPose() const override;
    void SetMassSpaceInertia(const Vector3f& inertia) override;
    Vector3f GetMassSpaceInertia() const override { return m_Body ? m_Inertia : Vector3f(); }
    bool UpdateMassFromShapes(float density, float totalMass) override;

    void SetLinearDamping(float damping) override;
    float GetLinearDamping() const override { return m_Body ? m_LinearDamping : 0.0F; }
    void SetAngularDamping(float damping) override;
    float GetAngularDamping() const override { return m_Body ? m_AngularDamping : 0.0F; }
    void SetMaxAngularVelocity(float velocity) override;
    float GetMaxAngularVelocity() const override;
    void SetSleepLinearVelocity(float velocity) override;
    float GetSleepLinearVelocity() const override;
    void SetSleepAngularVelocity(float velocity) override;
    float GetSleepAngularVelocity() const override;
    void SetSolverIterationCount(int count) override;
    int GetSolverIterationCount() const override { return m_Body ? m_SolverIterations : 0; }

    void WakeUp(float wakeCounter) override;
    void PutToSleep() override;
    bool IsSleeping() const override;
    bool SaveBodyToDesc(BodyDesc& outDesc) const override;
    int LinearSweep(const Vector3f& motion, int shapesType, uint32_t groups, SweepHit* outHits,
                    int maxHits) const override;

    // Puts the library objects together again after the shapes changed.
    void Rebuild();
    // Before a step: a kinematic body that moved since the last one is awake, and wakes what
    // touches it; one that stood still sleeps, so that what rests on it may sleep as well.
    void UpdateKinematicActivity();
    // Once the shapes are in the world: triggers on a body follow it before each step.
    void SyncShapeObjects();
    void ApplySleepThresholds();
    // False (a message for a value that is not finite) unless the velocity may reach the body.
    bool AcceptsVelocity(const Vector3f& velocity, const char* what) const;
    void SetDamping(float& field, float damping);
    void ApplyMassProperties();
    void ApplyBodyFlags();
    // Holds the body to its maximum angular velocity (the kit's, unless it has one of its own).
    void ClampAngularVelocity(float kitLimit)
    {
        const float limit = BodyValueOrDefault(m_MaxAngularVelocity, kitLimit);
        const btVector3 w = m_Body->getAngularVelocity();
        const float speed = w.length();
        if (speed > limit && speed > 0.0F)
            m_Body->setAngularVelocity(w * (limit / speed));
    }
    void UpdateWheels(float dt);
    // A simulated body with a solid shape that carries a continuous-collision skeleton.
    bool UsesCCD() const;
    // After a step that moved the body from where its centre of mass was (start): sweeps the
    // skeletons along the motion and, at the first shape they would pass into, puts the body back
    // there.
    void ApplyCCD(const btTransform& start);
    float m_CCDMotionThreshold = 0.0F;
    // A kinematic body was put at a pose since the last step (a move the library cannot see in
    // its transforms when it was a teleport).
    bool m_KinematicMoved = false;
    btTransform BodyTransformFor(const btTransform& actorTransform) const;
    btTransform ActorTransform() const;
    // Sets m_MassLocalPose with its library transforms.
    void KeepMassLocalPose(const Pose& pose);

    // What the step looks at in every actor before it, side by side: the body (none for a static
    // actor), its angular velocity limit (below 0 for the kit's), and whether it has wheels and
    // shapes with collision objects of their own (a body's triggers, or any static shape).
    Pooled<btRigidBody> m_Body;
    float m_MaxAngularVelocity = -1.0F;
    bool m_HasWheels = false;
    bool m_HasShapeObjects = false;

    KitScene& m_Scene;
    uint32_t m_ID;
    void* m_UserData;
    int m_Group;
    uint32_t m_Flags;
    // Static actors keep their pose here; a body's pose is its library transform.
    btTransform m_StaticPose;
    std::vector<Pooled<KitShape>> m_Shapes;

    ObjectRecord m_BodyRecord;
    std::unique_ptr<btCompoundShape> m_Compound;
    bool m_BodyInWorld = false;
    float m_Mass = 1.0F;
    Pose m_MassLocalPose;
    // The centre-of-mass frame as a library transform and its inverse, set with m_MassLocalPose
    // (KeepMassLocalPose): the actor's transform is asked for at every move, step and shape sync.
    btTransform m_MassFrame;
    btTransform m_MassFrameInverse;
    // The body transform the shapes' own objects were last put at, valid while
    // m_ShapeObjectsSynced: they depend on nothing else but the mass frame and the shapes' poses,
    // whose changes put them in place again, so a sync from the same transform is skipped.
    btTransform m_SyncedBodyTransform;
    bool m_ShapeObjectsSynced = false;
    Vector3f m_Inertia = Vector3f(1.0F, 1.0F, 1.0F);
    uint32_t m_BodyFlags = 0;
    float m_LinearDamping = 0.0F;
    float m_AngularDamping = 0.0F;
    float m_SleepLinearVelocity = -1.0F;
    float m_SleepAngularVelocity = -1.0F;
    int m_SolverIterations = 4;
};

// The scene's rules decide whether a pair of objects the library keeps gets a collision algorithm.
// A pair keeps its algorithm until a rule changes (every change drops the algorithms of the pairs
// it concerns), so the rules are looked at again only for pairs without one, each step.
class KitDispatcher final : public btCollisionDispatcher
{
public:
    KitDispatcher(btCollisionConfiguration* configuration, KitScene& scene)
        : btCollisionDispatcher(configuration), m_Scene(scene)
    {
    }
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                        const btCollisionObjectWrapper* body1Wrap,
                                        btPersistentManifold* sharedManifold,
                                        ebtDispatcherQueryType queryType) override;

private:
    bool PairAllowed(const btCollisionObject* body0, const btCollisionObject* body1) const;

    KitScene& m_Scene;
};

// What the broadphase knows of our objects, in their proxies' filter group and mask, so that it
// keeps a pair without reading the objects: static objects never pair with each other, and only
// a body and its shapes' own objects (which carry the third group) may be of one actor.
constexpr int kMovingObjectGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticObjectGroup = btBroadphaseProxy::StaticFilter;
constexpr int kOwnObjectsGroup = 64;
constexpr int kMovingObjectMask = btBroadphaseProxy::AllFilter;
constexpr int kStaticObjectMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

// The shape of a body without solid shapes (its triggers and the rest have objects of their
// own). Such a body meets nothing, so its bounds stand still far outside any scene, and its proxy
// carries no filter group: the broadphase neither moves it in its tree nor searches pairs for it
// when the body moves, and keeps no pair of it.
class KitNoSolidShape final : public btEmptyShape
{
public:
    void getAabb(const btTransform&, btVector3& aabbMin, btVector3& aabbMax) const override
    {
        aabbMin = aabbMax = btVector3(kFarAway, kFarAway, kFarAway);
    }

private:
    static constexpr btScalar kFarAway = -1.0e15F;
};

struct KitBroadphaseFilter final : public btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

class JointRowsConstraint;

class KitJoint final : public Joint
{
public:
    KitJoint(KitScene& scene, const JointDesc& desc);
    ~KitJoint() override;

    int GetType() const override { return m_Desc.type; }
    int GetState() const override { return m_State; }
    void* GetUserData() const override { return m_Desc.userData; }
    void SetUserData(void* userData) override { m_Desc.userData = userData; }
    void SaveToDesc(JointDesc& outDesc) const override { outDesc = m_Desc; }
    bool LoadFromDesc(const JointDesc& desc) override;
    void SetBreakable(float maxForce, float maxTorque) override;
    float GetAngle() const override;
    float GetVelocity() const override;
    void SetRevoluteFlags(uint32_t flags) override;
    uint32_t GetRevoluteFlags() const override { return m_Desc.revoluteFlags; }
    void SetMotor(const JointMotor& motor) override;
    void SetSpring(const JointSpring& spring) override;
    void SetLimits(const JointLimit& low, const JointLimit& high) override;

    // Makes the library constraint for the description (again); false when there is none to make.
    bool Build();
    void Detach();
    bool Involves(const KitActor& actor) const { return m_Desc.actors[0] == &actor || m_Desc.actors[1] == &actor; }
    // Before a step of dt: the springs of distance joints push and pull, a free-spinning motor
    // lets go of a hinge turning faster than it drives, and the rows the library's six-axis
    // constraint has no form for are set from the current poses (soft limits, the swing cone,
    // the slerp drive).
    void PrepareStep(float dt);
    // After a step: a six-axis joint with projection moves a body that strayed too far back onto
    // the joint.
    void Project();
    // After a step: the force and torque the joint held, compared with its limits.
    bool CheckBreak(float& outBreakingImpulse);
    // The side's joint frame in the world.
    btTransform WorldFrame(int side) const;

    KitScene& m_Scene;
    JointDesc m_Desc;
    int m_State = kJointSimulating;
    std::unique_ptr<btTypedConstraint> m_Constraint;
    // The six-axis joint's own rows beside the library constraint; null when it needs none.
    std::unique_ptr<JointRowsConstraint> m_Rows;
    btJointFeedback m_Feedback;

private:
    void ApplySpringForces();
    void RemoveConstraints();
};

class KitController final : public Controller
{
public:
    KitController(KitScene& scene, const CapsuleControllerDesc& desc, KitActor& actor);
    ~KitController() override;

    uint32_t Move(const Vector3f& displacement, uint32_t activeGroups, float minDistance, float sharpness) override;
    bool SetPosition(const Vector3f& position) override;
    Vector3f GetPosition() const override { return FromBt(m_Position); }
    void SetRadius(float radius) override;
    void SetHeight(float height) override;
    void SetStepOffset(float offset) override;
    void SetCollision(bool enabled) override;
    Actor& GetActor() const override { return m_Actor; }
    void* GetUserData() const override { return m_Desc.userData; }

    // Sweeps the capsule grown by its skin width from the current position; moves it up to the
    // first blocking hit and returns it (false when free).
    bool SweepMove(const btVector3& motion, uint32_t groups, SweepHit& outHit, btVector3& outMoved);
    // Whether the capsule can stand on what a downward sweep met: a walkable slope, or the edge of
    // a walkable face.
    bool StandsOn(const SweepHit& hit) const;
    void Report(const SweepHit& hit, const btVector3& direction, float length);

    KitScene& m_Scene;
    CapsuleControllerDesc m_Desc;
    KitActor& m_Actor;
    btVector3 m_Position;
    bool m_Collision = true;
};

class KitCloth final : public Cloth
{
public:
    KitCloth(KitScene& scene, const ClothDesc& desc, btSoftBody* body);
    ~KitCloth() override;

    void* GetUserData() const override { return m_Desc.userData; }
    ClothMesh* GetClothMesh() const override { return m_Desc.mesh; }
    void SaveToDesc(ClothDesc& outDesc) const override { outDesc = m_Desc; }
    float GetDensity() const override { return m_Desc.density; }
    uint32_t GetParticleCount() const override;
    void GetPositions(std::vector<Vector3f>& outPositions) const override;
    void GetNormals(std::vector<Vector3f>& outNormals) const override;
    void SetFlags(uint32_t flags) override;
    uint32_t GetFlags() const override { return m_Desc.flags; }
    void SetBendingStiffness(float stiffness) override;
    void SetStretchingStiffness(float stiffness) override;
    void SetDampingCoefficient(float damping) override;
    void SetFriction(float friction) override;
    void SetPressure(float pressure) override;
    void SetThickness(float thickness) override;
    void SetSelfCollisionThickness(float thickness) override;
    void SetTearFactor(float factor) override;
    void SetAttachmentTearFactor(float factor) override;
    void SetCollisionResponseCoefficient(float coefficient) override;
    void SetAttachmentResponseCoefficient(float coefficient) override;
    void SetExternalAcceleration(const Vector3f& acceleration) override;
    Vector3f GetExternalAcceleration() const override { return m_Desc.externalAcceleration; }
    void AttachVertexToGlobalPosition(uint32_t vertex, const Vector3f& position) override;
    void FreeVertex(uint32_t vertex) override;
    void AttachToShape(Shape& shape, uint32_t attachmentFlags) override;
    void DetachFromShape(Shape& shape) override;
    void AddForceAtPosition(const Vector3f& position, const Vector3f& force, float radius, int mode) override;
    void WakeUp(float wakeCounter) override;
    void PutToSleep() override;
    bool IsSleeping() const override;

    bool SetPositions(const Vector3f* positions, uint32_t count) override;
    bool SetConstrainPositions(const Vector3f* positions, uint32_t count) override;
    bool SetConstrainNormals(const Vector3f* normals, uint32_t count) override;
    bool SetConstrainCoefficients(const ClothConstrainCoefficient* coefficients, uint32_t count) override;

    void ApplySettings();
    // Before a step: the external acceleration, and gravity taken back off a cloth without it.
    void ApplyAccelerations();
    // After a step: the skinned particles brought back within their constraints.
    void ApplyConstraints();
    // After a step: edges stretched beyond the tear factor cut (a tearable cloth only).
    void Tear();
    // After a step: the state written to the caller's receive buffers.
    void WriteMeshData() const;
    // How many particles the cloth may have: the receive buffers' room, else twice the mesh's.
    uint32_t ParticleLimit() const;
    // A set of one value a particle (or none), checked; false with a message otherwise.
    bool AcceptsSkinning(const Vector3f* values, uint32_t count, const char* what) const;
    bool TakeSkinning(const Vector3f* values, uint32_t count, const char* what, std::vector<btVector3>& out);
    void DropAnchorsOf(const KitActor& actor);

    KitScene& m_Scene;
    ClothDesc m_Desc;
    btSoftBody* m_Body;
    // The particle's mass unless the cloth is static or the particle pinned.
    float FreeMass(uint32_t vertex) const;

    std::vector<float> m_Masses;
    // Particles held where they are (attached to a position or a static shape).
    std::vector<uint8_t> m_Pinned;
    // For each particle, the one it was split from (itself for the mesh's own).
    std::vector<uint32_t> m_Parents;
    // Whether the triangles enclose a volume (pressure needs one); a tear opens it.
    bool m_Closed = false;
    std::vector<const KitShape*> m_Pins;
    std::vector<btVector3> m_ConstrainPositions;
    std::vector<btVector3> m_ConstrainNormals;
    std::vector<ClothConstrainCoefficient> m_ConstrainCoefficients;
};

struct TriggerPairState
{
    uint32_t triggerID;
    uint32_t otherID;
    KitShape* trigger;
    KitShape* other;
    bool operator<(const TriggerPairState& o) const
    {
        return triggerID != o.triggerID ? triggerID < o.triggerID : otherID < o.otherID;
    }
    bool operator==(const TriggerPairState& o) const { return triggerID == o.triggerID && otherID == o.otherID; }
};

struct ContactPairState
{
    uint64_t key;
    ContactPair pair;
    uint32_t flags;
};

class KitScene final : public Scene
{
public:
    KitScene(BulletKit& kit, const SceneDesc& desc);
    ~KitScene() override;

    void SetGravity(const Vector3f& gravity) override;
    Vector3f GetGravity() const override { return m_Gravity; }
    void Simulate(float dt) override;
    void FlushCaches() override {}
    void SetReportSink(ReportSink* sink) override { m_Sink = sink; }
    Actor* CreateActor(const ActorDesc& desc) override;
    void ReleaseActor(Actor& actor) override;
    int GetActorCount() const override { return static_cast<int>(m_Actors.size()); }
    int GetStaticShapeCount() const override;
    Joint* CreateJoint(const JointDesc& desc) override;
    void ReleaseJoint(Joint& joint) override;
    int GetJointCount() const override { return static_cast<int>(m_Joints.size()); }
    Controller* CreateCapsuleController(const CapsuleControllerDesc& desc) override;
    Cloth* CreateCloth(const ClothDesc& desc) override;
    void ReleaseCloth(Cloth& cloth) override;
    int GetClothCount() const override { return static_cast<int>(m_Cloths.size()); }
    void ReleaseController(Controller& controller) override;
    // The joints of an actor whose body frame moved are built again.
    void RebuildJointsOf(const KitActor& actor);
    // Brings the broadphase bounds of a static actor's shape object up to its new world pose.
    void UpdateMovedStaticBounds(btCollisionObject& object);
    void SetGroupCollisionFlag(int group1, int group2, bool collide) override;
    bool GetGroupCollisionFlag(int group1, int group2) const override;
    void SetActorGroupPairFlags(int group1, int group2, uint32_t flags) override;
    uint32_t GetActorGroupPairFlags(int group1, int group2) const override;
    void SetShapePairFlags(Shape& shape1, Shape& shape2, uint32_t flags) override;
    uint32_t GetShapePairFlags(Shape& shape1, Shape& shape2) const override;
    int CreateMaterial(const MaterialDesc& desc) override;
    void ReleaseMaterial(int index) override;
    bool SetMaterial(int index, const MaterialDesc& desc) override;
    bool GetMaterial(int index, MaterialDesc& outDesc) const override;

    bool RaycastAnyShape(const Vector3f& origin, const Vector3f& direction, int shapesType, uint32_t groups,
                         float maxDistance) const override;
    Shape* RaycastClosestShape(const Vector3f& origin, const Vector3f& direction, int shapesType,
                               RaycastHit& outHit, uint32_t groups, float maxDistance) const override;
    int RaycastAllShapes(const Vector3f& origin, const Vector3f& direction, int shapesType,
                         std::vector<RaycastHit>& outHits, uint32_t groups, float maxDistance) const override;
    int LinearCapsuleSweep(const Vector3f& point0, const Vector3f& point1, float radius, const Vector3f& motion,
                           int shapesType, uint32_t groups, SweepHit* outHits, int maxHits) const override;
    int OverlapSphereShapes(const Vector3f& centre, float radius, int shapesType, uint32_t groups, Shape** outShapes,
                            int maxShapes) const override;
    bool CheckOverlapSphere(const Vector3f& centre, float radius, int shapesType, uint32_t groups) const override;
    bool CheckOverlapCapsule(const Vector3f& point0, const Vector3f& point1, float radius, int shapesType,
                             uint32_t groups) const override;
    int OverlapAABBShapes(const Vector3f& minimum, const Vector3f& maximum, int shapesType, uint32_t groups,
                          Shape** outShapes, int maxShapes) const override;

    // The kit shapes of the kinds and groups asked whose bounds meet the box, each once.
    void GatherShapes(const btVector3& minimum, const btVector3& maximum, int shapesType, uint32_t groups,
                      std::vector<KitShape*>& outShapes) const;
    // Whether a query shape at a pose overlaps a kit shape (touching counts).
    bool Overlaps(const btCollisionShape& query, const btTransform& pose, const KitShape& shape) const;
    // Whether a query shape at a pose comes within distance of a kit shape (overlapping counts;
    // boxes at their true faces, as sweeps meet them), with the deepest contact: its normal out of
    // the kit shape and its point on it.
    bool Touches(const btCollisionShape& query, const btTransform& pose, const KitShape& shape, float distance,
                 Vector3f& outNormal, Vector3f& outPoint) const;
    // The contact of the query shape with the kit shape's target shape (its own, or a stand-in of
    // the same place), when within distance.
    bool DeepestContact(const btCollisionShape& query, const btTransform& pose, const KitShape& shape,
                        const btCollisionShape& target, float distance, Vector3f& outNormal,
                        Vector3f& outPoint) const;
    // The kit shapes of the kinds and groups asked whose bounds the cast meets on its way.
    void GatherSweptShapes(const btTransform& from, const btVector3& motion, const btConvexShape& cast, int shapesType,
                           uint32_t groups, std::vector<KitShape*>& outShapes) const;
    // Sweeps a convex shape; excluded: the shapes of one actor (none for null).
    int Sweep(const btConvexShape& cast, const btTransform& from, const btVector3& motion, int shapesType,
              uint32_t groups, const KitActor* excluded, SweepHit* outHits, int maxHits) const;

    // The rules for one pair of our objects: same actor, disabled collision, trigger kinds,
    // bodies, groups, ignored shape pairs.
    bool ObjectsInteract(const ObjectRecord& a, const ObjectRecord& b) const;
    bool GroupsCollide(int group, uint32_t groupBits) const { return (m_GroupCollision[group] & groupBits) != 0; }
    bool ShapesInteract(const KitShape& a, const KitShape& b) const;
    // Drops the library's cached contacts of pairs whose rules changed (all pairs, or those of
    // one object).
    void RefreshPairs(const btCollisionObject* object = nullptr);
    // Wakes the bodies of the actor's touching pairs that sleep on both sides, before their points
    // are dropped: the library finds a pair's contacts again only while one side is awake.
    void WakeSleepingPairsOf(const KitActor& actor);
    void OnShapeReleased(KitShape& shape);
    void OnActorReleased(KitActor& actor);
    void UpdateSolverIterations();
    const MaterialDesc& MaterialAt(int index) const;
    uint32_t NewShapeID() { return m_NextShapeID++; }

    BulletKit& m_Kit;
    Vector3f m_Gravity;
    // Declared before the world, so that they outlive what is in it.
    ObjectPool<btRigidBody> m_BodyPool;
    ObjectPool<KitActor> m_ActorPool;
    ObjectPool<KitShape> m_ShapePool;
    // The shape of bodies without solid shapes.
    KitNoSolidShape m_EmptyShape;
    std::unique_ptr<btCollisionConfiguration> m_Configuration;
    std::unique_ptr<KitDispatcher> m_Dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    KitBroadphaseFilter m_BroadphaseFilter;
    ReportSink* m_Sink = nullptr;
    std::vector<KitActor*> m_Actors;
    std::vector<KitJoint*> m_Joints;
    std::vector<KitController*> m_Controllers;
    std::vector<KitCloth*> m_Cloths;
    bool m_ClothScene = false;
    uint32_t m_GroupCollision[32];
    uint32_t m_ActorGroupFlags[32][32];
    std::unordered_map<uint64_t, uint32_t> m_ShapePairFlags;
    // The library shapes boxes, spheres and capsules share, by kind and size; an entry goes with
    // the last kit shape that uses it.
    using SharedShapeKey = std::array<float, 4>;
    std::map<SharedShapeKey, std::weak_ptr<btCollisionShape>> m_SharedShapes;
    // The library shape of a kind and size, shared with the scene's other kit shapes of that size.
    std::shared_ptr<btCollisionShape> SharedShape(const SharedShapeKey& key,
                                                  std::unique_ptr<btCollisionShape> (*make)(const SharedShapeKey&));
    std::vector<MaterialDesc> m_Materials;
    std::vector<bool> m_MaterialUsed;
    // Trigger objects in the world; without any, the step skips what only triggers need.
    int m_TriggerObjects = 0;
    // Bodies with shapes of their own objects, which follow the body after each step.
    int m_BodiesWithShapeObjects = 0;
    // Bodies whose solid shapes sit in a compound: only then does the step tell the compound
    // callbacks which pair of objects it looks at.
    int m_CompoundBodies = 0;
    // Actor group pairs whose flags ask for contact reports (each pair once); without any, and
    // without triggers, the step follows no pairs.
    int m_ReportedGroupPairs = 0;
    uint32_t m_NextActorID = 1;
    uint32_t m_NextShapeID = 1;

private:
    // Bodies whose skeletons are swept this step, with the centre-of-mass frame they left.
    std::vector<std::pair<KitActor*, btTransform>> m_CCDStarts;
    void BuildReports();
    void DeliverTriggers();
    void DeliverContacts();
    void DeliverJointBreaks();

    std::vector<TriggerPairState> m_Triggers;
    std::vector<TriggerPairState> m_LastTriggers;
    struct TouchingManifold
    {
        uint64_t key;
        int manifold;
        bool operator<(const TouchingManifold& o) const
        {
            return key != o.key ? key < o.key : manifold < o.manifold;
        }
    };
    std::vector<TouchingManifold> m_Touching;
    // Pair states in use come first; the rest keep their storage for later steps.
    std::vector<ContactPairState> m_Contacts;
    std::vector<ContactPairState> m_LastContacts;
    size_t m_ContactCount = 0;
    size_t m_LastContactCount = 0;
};

class BulletKit final : public Kit
{
public:
    BulletKit();
    ~BulletKit() override;
    bool SetParameter(int parameter, float value) override;
    float GetParameter(int parameter) const override;
    Scene* CreateScene(const SceneDesc& desc) override;
    void ReleaseScene(Scene& scene) override;
    bool CookConvexMesh(const MeshDesc& desc, std::vector<uint8_t>& outStream) const override;
    bool CookTriangleMesh(const MeshDesc& desc, std::vector<uint8_t>& outStream) const override;
    bool CookClothMesh(const MeshDesc& desc, std::vector<uint8_t>& outStream) const override;
    ConvexMesh* CreateConvexMesh(const uint8_t* bytes, size_t size) override;
    TriangleMesh* CreateTriangleMesh(const uint8_t* bytes, size_t size) override;
    ClothMesh* CreateClothMesh(const uint8_t* bytes, size_t size) override;
    void ReleaseConvexMesh(ConvexMesh& mesh) override;
    void ReleaseTriangleMesh(TriangleMesh& mesh) override;
    void ReleaseClothMesh(ClothMesh& mesh) override;
    HeightField* CreateHeightField(const HeightFieldDesc& desc) override;
    void ReleaseHeightField(HeightField& heightField) override;
    bool ReloadHeightField(HeightField& heightField, const HeightFieldDesc& desc) override;
    bool ModifyHeightFieldSamples(HeightField& heightField, uint32_t firstRow, uint32_t firstColumn,
                                  uint32_t rowCount, uint32_t columnCount, const int16_t* heights,
                                  const uint8_t* materials) override;
    CCDSkeleton* CreateCCDSkeleton(const MeshDesc& desc) override;
    void ReleaseCCDSkeleton(CCDSkeleton& skeleton) override;

    float m_SkinWidth = 0.025F;
    float m_SleepLinearVelocitySquared = 0.15F * 0.15F;
    float m_SleepAngularVelocitySquared = 0.14F * 0.14F;
    float m_BounceThreshold = -2.0F;
    float m_MaxAngularVelocity = 7.0F;
    float m_ContinuousCollisionDetection = 0.0F;
    float m_CCDEpsilon = 0.01F;
    float m_ImprovedSpringSolver = 1.0F;
    std::vector<KitScene*> m_Scenes;
};

// The kit's cooked stream: a header, then the points and the triangles' indices.
namespace CookedStream
{
constexpr uint32_t kConvex = 1;
constexpr uint32_t kTriangles = 2;
constexpr uint32_t kCloth = 3;

struct Contents
{
    uint32_t flags = 0;
    std::vector<Vector3f> points;
    std::vector<uint32_t> indices;
};

void Write(uint32_t kind, const Contents& contents, std::vector<uint8_t>& outStream);
// Checks every count, length, index and value against the bytes; false with a message naming
// what is wrong.
bool Read(uint32_t kind, const uint8_t* bytes, size_t size, Contents& outContents);
} // namespace CookedStream

bool IsUsableJointDesc(const JointDesc& desc);
bool IsUsableWheelDesc(const WheelDesc& desc, float radius);

// The settings the kit gives a library world, also used by the benchmark's plain library scene.
void ApplyWorldSettings(btDiscreteDynamicsWorld& world, float bounceThreshold, int solverIterations);
// A box whose margin fits inside it, so that thin and flat boxes collide at their true size.
std::unique_ptr<btBoxShape> MakeBoxShape(const btVector3& halfExtents);
// The library's damping factor for a damping rate c in 1/s: velocities decay as exp(-c t).
float DampingFactor(float rate);
} // namespace Bullet
} // namespace PhysicsKit
