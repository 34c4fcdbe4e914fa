#pragma once

#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Loading/ModuleInterfaces.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2World;
class Collider2D;
class CollisionListener2D;
class Rigidbody2D;
class Transform;
namespace Vorta
{
class GameObject;
}

// The pose of an interpolated or extrapolated body before the last fixed step. Owned by its
// Rigidbody2D; the manager only links it.
struct RigidbodyInterpolationInfo2D
{
    explicit RigidbodyInterpolationInfo2D(Rigidbody2D* owner) : link(this), body(owner) {}
    ListNode<RigidbodyInterpolationInfo2D> link;
    Vector3f previousPosition = Vector3f(0, 0, 0);
    Quaternionf previousRotation = Quaternionf::identity();
    Rigidbody2D* body;
    // Non-zero: left alone by Interpolate until the next fixed step (new, or moved from outside).
    int skip = 1;
};

// One hit of a line, ray or 3-D ray query.
struct RaycastHit2D
{
    Vector2f point;
    Vector2f normal;
    float fraction = 0.0F;
    Collider2D* collider = nullptr;
};

// Steps the process-wide 2-D world in the fixed step, writes simulated poses back to the
// Transforms, interpolates between steps and answers the world queries. Main thread only.
class Physics2DManager : public IPhysics2D
{
public:
    Physics2DManager();

    void FixedUpdate() override;
    void Interpolate() override;
    void ResetInterpolatedTransforms() override;
    MonoObject* MakeCollision2D(const ContactPair2D& record) override;

    // While off, Rigidbody2D and Collider2D ignore their Transform's change messages.
    void SetTransformMessageEnabled(bool enabled) { m_TransformSync = enabled; }
    bool IsTransformMessageEnabled() const { return m_TransformSync; }
    bool IsRigidbodyTransformMessageEnabled() const { return m_TransformSync && m_RigidbodyTransformSync; }
    void LinkInterpolation(RigidbodyInterpolationInfo2D& info) { m_Interpolations.PushBack(info.link); }
    const std::vector<int>& GetColliderClassIDs() const { return m_ColliderClassIDs; }
    // The bodies the write-back visits: each Rigidbody2D enters when it makes its body and
    // leaves before destroying it.
    void AddWriteBack(Rigidbody2D& rigidbody, b2Body& body, Transform& transform, Vorta::GameObject& gameObject);
    void RemoveWriteBack(Rigidbody2D& rigidbody);

    // Queries. The buffer forms copy at most capacity results and return how many; the
    // collecting forms (All) replace the array's contents and return its size. Depth ranges are
    // closed, in either order; infinite bounds accept every depth.
    int Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                 RaycastHit2D* out, int capacity);
    int LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                    std::vector<RaycastHit2D>& out);
    int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
                float maxDepth, RaycastHit2D* out, int capacity);
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
                   float maxDepth, std::vector<RaycastHit2D>& out);
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                           RaycastHit2D* out, int capacity);
    int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                              std::vector<RaycastHit2D>& out);
    int OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth, Collider2D** out,
                     int capacity);
    int OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                        std::vector<Collider2D*>& out);
    int OverlapCircle(const Vector2f& center, float radius, int layerMask, float minDepth, float maxDepth,
                      Collider2D** out, int capacity);
    int OverlapCircleAll(const Vector2f& center, float radius, int layerMask, float minDepth, float maxDepth,
                         std::vector<Collider2D*>& out);
    int OverlapArea(const Vector2f& pointA, const Vector2f& pointB, int layerMask, float minDepth, float maxDepth,
                    Collider2D** out, int capacity);
    int OverlapAreaAll(const Vector2f& pointA, const Vector2f& pointB, int layerMask, float minDepth, float maxDepth,
                       std::vector<Collider2D*>& out);

private:
    struct PoseWriteBack2D
    {
        b2Body* body;
        Transform* transform;
        Vorta::GameObject* gameObject;
        Rigidbody2D* rigidbody;
    };

    // Writes each awake body's position and angle to its Transform, in the world's body order.
    void WritePosesBack();

    List<RigidbodyInterpolationInfo2D> m_Interpolations;
    // In creation order, the reverse of Box2D's body list (which puts each new body first); a
    // removed body leaves an empty entry until the table is packed as bodies are added.
    std::vector<PoseWriteBack2D> m_WriteBack;
    size_t m_WriteBackRemoved = 0;
    std::vector<int> m_ColliderClassIDs;
    bool m_TransformSync = true;
    bool m_RigidbodyTransformSync = true;
};

// Null before the module starts (the class initialiser of Physics2DSettings) and after it ends.
b2World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();
Physics2DManager* GetPhysics2DManager();
CollisionListener2D* GetCollisionListener2D();

void CreatePhysics2DManager();
void DestroyPhysics2DManager();

// The z Euler angle (radians) of a rotation, as the 2-D bodies read it from Transforms.
float ZAngleOfRotation(const Quaternionf& rotation);
// The rotation with its z Euler angle replaced (x and y kept).
Quaternionf ReplaceZAngle(const Quaternionf& rotation, float radians);
