// VORTA_OWN_UNIT: its TransformOf() is defined by other sources of this library too.
#include "Runtime/Physics2D/Physics2DManager.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Prefetch.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Asks the settings' layer matrix; a disabled collider makes no new contact.
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override
    {
        auto* a = reinterpret_cast<Collider2D*>(fixtureA->GetUserData().pointer);
        auto* b = reinterpret_cast<Collider2D*>(fixtureB->GetUserData().pointer);
        // A fixture without a collider behind it never collides. The null tests must stand before
        // the GetEnabled calls, which go through the pointers.
        if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
            return false;
        Physics2DSettings* settings = GetPhysics2DSettings();
        // Without settings there is no matrix to ask, so everything that passed the test above may
        // collide.
        if (settings == nullptr)
            return true;
        Vorta::GameObject* objectA = a->GetGameObject();
        Vorta::GameObject* objectB = b->GetGameObject();
        if (objectA == nullptr || objectB == nullptr)
            return false;
        return settings->LayersCollide(objectA->GetLayer(), objectB->GetLayer());
    }
};

// The process-wide 2-D state, from the class initialiser of Physics2DSettings to its clean-up.
struct Physics2DState
{
    std::unique_ptr<Physics2DManager> manager;
    std::unique_ptr<b2World> world;
    // Owned by the world, hence a plain pointer that ends with it.
    b2Body* groundBody = nullptr;
    std::unique_ptr<CollisionListener2D> listener;
    std::unique_ptr<ContactFilter2D> filter;
};
// Null before creation and after clean-up. The getters and the loop hooks test it, so they can be
// called in either phase.
Physics2DState* s_State = nullptr;

// The player loop takes plain functions, so this and the next two pass the call on to the manager.
void RunFixedUpdate()
{
    if (s_State != nullptr)
        s_State->manager->FixedUpdate();
}
void RunInterpolate()
{
    if (s_State != nullptr)
        s_State->manager->Interpolate();
}
void RunResetInterpolatedTransforms()
{
    if (s_State != nullptr)
        s_State->manager->ResetInterpolatedTransforms();
}

Transform* TransformOf(const Vorta::Component& component)
{
    Vorta::GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}
} // namespace

// The z angle in radians, the unit in which ReplaceZAngle takes it back.
float ZAngleOfRotation(const Quaternionf& rotation)
{
    Vector3f angles;
    QuaternionToEuler(rotation, angles);
    return angles.z;
}

// Turns a rotation to a given z angle while keeping its tilt about x and y. For pi / 2 and no tilt
// the result is about (0, 0, 0.7071, 0.7071).
Quaternionf ReplaceZAngle(const Quaternionf& rotation, float radians)
{
    // Without x and y angles the rotation is exactly the z rotation; most 2-D bodies have none.
    if (rotation.x == 0.0F && rotation.y == 0.0F)
        return Quaternionf(0.0F, 0.0F, std::sin(radians * 0.5F), std::cos(radians * 0.5F));
    Vector3f angles;
    QuaternionToEuler(rotation, angles);
    // Without x and y angles the rotation is exactly the z rotation.
    if (angles.x == 0.0F && angles.y == 0.0F)
        return Quaternionf(0.0F, 0.0F, std::sin(radians * 0.5F), std::cos(radians * 0.5F));
    // A tilted object goes the long way through Euler angles, where z can be exchanged without
    // touching x and y.
    angles.z = radians;
    return EulerToQuaternion(angles);
}

// Null while the 2-D state does not exist; the joints rely on this to skip work during and after
// clean-up.
b2World* GetPhysics2DWorld()
{
    return s_State != nullptr ? s_State->world.get() : nullptr;
}

// A body without fixtures that serves as the second end of joints with no connected body.
b2Body* GetPhysics2DGroundBody()
{
    return s_State != nullptr ? s_State->groundBody : nullptr;
}

Physics2DManager* GetPhysics2DManager()
{
    return s_State != nullptr ? s_State->manager.get() : nullptr;
}

CollisionListener2D* GetCollisionListener2D()
{
    return s_State != nullptr ? s_State->listener.get() : nullptr;
}

// Builds the state once; a further call returns without changes.
void CreatePhysics2DManager()
{
    if (s_State != nullptr)
        return;
    s_State = new Physics2DState;
    s_State->manager = std::make_unique<Physics2DManager>();
    SetIPhysics2D(s_State->manager.get());
    s_State->world = std::make_unique<b2World>(b2Vec2(0.0F, -9.81F));
    s_State->listener = std::make_unique<CollisionListener2D>();
    s_State->filter = std::make_unique<ContactFilter2D>();
    // The world stores just the raw pointers of listener and filter, so both must live as long as
    // it steps.
    s_State->world->SetContactListener(s_State->listener.get());
    s_State->world->SetContactFilter(s_State->filter.get());
    // The default definition gives a static body at the origin with angle 0, so its local
    // coordinates equal world coordinates.
    b2BodyDef ground;
    s_State->groundBody = s_State->world->CreateBody(&ground);
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // Hooked up last, when the manager, the world and its listeners are all in place.
    hooks.physics2DFixedUpdate = RunFixedUpdate;
    hooks.physics2DInterpolate = RunInterpolate;
    hooks.physics2DResetInterpolations = RunResetInterpolatedTransforms;
}

// Takes the state down in steps: hooks off, components detached, the state hidden, the world
// deleted. Without a state it returns at once.
void DestroyPhysics2DManager()
{
    if (s_State == nullptr)
        return;
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.physics2DFixedUpdate = nullptr;
    hooks.physics2DInterpolate = nullptr;
    hooks.physics2DResetInterpolations = nullptr;
    SetIPhysics2D(nullptr);
    // Components still alive forget their Box2D objects before the world deletes them.
    std::vector<Object*> objects;
    // The order matters: Box2D frees a body's joints and fixtures together with the body, so
    // joints and colliders must let go of theirs before the bodies are cleaned up.
    for (int classID : {Joint2D::kClassID, Collider2D::kClassID, Rigidbody2D::kClassID})
    {
        // The vector is reused for each class. Entries left from the round before would be cast to
        // the wrong type below.
        objects.clear();
        Object::FindObjectsOfTypeArray(classID, &objects, 0);
        for (Object* object : objects)
        {
            if (classID == Joint2D::kClassID)
                static_cast<Joint2D*>(object)->DestroyJoint();
            else if (classID == Collider2D::kClassID)
                static_cast<Collider2D*>(object)->Cleanup();
            else
                static_cast<Rigidbody2D*>(object)->Cleanup();
        }
    }
    Physics2DState* state = s_State;
    // Cleared before the world is deleted, so that the getters already return null while the
    // deletion runs.
    s_State = nullptr;
    // The world goes while the listener and filter it points to still exist. Left to the
    // destructor of the state, members would go in reverse order, with those two first.
    state->world.reset();
    delete state;
}

// Reads the list of collider classes once, at construction, so those classes have to be registered
// before the manager is made.
Physics2DManager::Physics2DManager()
{
    std::vector<int> derived;
    Object::ListDerivedClassIDs(Collider2D::kClassID, derived, 1);
    m_ColliderClassIDs = derived;
}

// One fixed step: remember the old poses, step the world, write the new poses to the Transforms,
// then report the collisions. Reports come last, so their receivers find the Transforms already
// moved.
void Physics2DManager::FixedUpdate()
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    for (ListNode<RigidbodyInterpolationInfo2D>* node = m_Interpolations.Begin(); node != m_Interpolations.End();
         node = node->GetNext())
    {
        RigidbodyInterpolationInfo2D& info = *node->GetOwner();
        // A skip lasts until the next fixed step at most: from here on the body takes part in
        // interpolation again.
        info.skip = 0;
        if (info.body->GetBody() != nullptr && info.body->GetInterpolation() == Rigidbody2D::kInterpolate)
        {
            // Must be taken before the step, as this is the pose from which Interpolate blends to
            // the new one. Bodies in other modes do not need it.
            info.previousPosition = info.body->GetPosition();
            info.previousRotation = info.body->GetRotation();
        }
    }
    Physics2DSettings* settings = GetPhysics2DSettings();
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager or settings the step still runs, with the default step length, 8
    // velocity and 3 position iterations.
    const float delta = time != nullptr ? time->GetFixedDeltaTime() : TimeManager::kDefaultFixedDeltaTime;
    world->Step(delta, settings != nullptr ? settings->GetVelocityIterations() : 8,
                settings != nullptr ? settings->GetPositionIterations() : 3);

    WritePosesBack();

    // The former value is put back instead of plain false, so a guard that the caller had already
    // set stays on.
    const bool guarded = IsImmediateDestructionGuarded();
    SetImmediateDestructionGuard(true);
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->ReportCollisions();
    SetImmediateDestructionGuard(guarded);
}

// Appends a body to the list that WritePosesBack walks and tells the body its slot, so that
// removal needs no search.
void Physics2DManager::AddWriteBack(Rigidbody2D& rigidbody, b2Body& body, Transform& transform,
                                    Vorta::GameObject& gameObject)
{
    // Packs once more than half of the slots are empty: with 9 slots, 5 empty ones trigger it and
    // 4 do not. This keeps the list short without moving entries at each removal.
    if (m_WriteBackRemoved * 2 > m_WriteBack.size())
    {
        // Packed in order, so that the walk keeps Box2D's.
        size_t kept = 0;
        for (const PoseWriteBack2D& entry : m_WriteBack)
            if (entry.body != nullptr)
            {
                entry.rigidbody->SetWriteBackSlot(kept);
                // Writes never overtake the reads, because kept is at most the index of the entry
                // being read. Slot number and position must change together, or RemoveWriteBack
                // would miss the entry.
                m_WriteBack[kept++] = entry;
            }
        m_WriteBack.resize(kept);
        m_WriteBackRemoved = 0;
    }
    rigidbody.SetWriteBackSlot(m_WriteBack.size());
    m_WriteBack.push_back({&body, &transform, &gameObject, &rigidbody});
}

// Empties the body's slot while the others keep their numbers. A slot that is out of range or held
// by another body is left alone, so removing twice does no harm.
void Physics2DManager::RemoveWriteBack(Rigidbody2D& rigidbody)
{
    const size_t slot = rigidbody.GetWriteBackSlot();
    rigidbody.SetWriteBackSlot(Rigidbody2D::kNoWriteBackSlot);
    if (slot >= m_WriteBack.size() || m_WriteBack[slot].rigidbody != &rigidbody)
        return;
    // Emptied, not erased: a change message of the walk may destroy a body.
    m_WriteBack[slot] = PoseWriteBack2D{};
    ++m_WriteBackRemoved;
    // Empty slots at the end can go at once without moving anything. With A, B, C, removing B
    // leaves a gap and a count of 1; removing C then drops both slots, leaving A and a count of 0.
    // The count thus always equals the number of gaps.
    while (!m_WriteBack.empty() && m_WriteBack.back().body == nullptr)
    {
        m_WriteBack.pop_back();
        --m_WriteBackRemoved;
    }
}

namespace
{
constexpr uintptr_t kCacheLine = 64;
} // namespace

namespace
{
// The rotation by a body's angle about z, (0, 0, sin(a / 2), cos(a / 2)), from the sine and
// cosine of the angle that Box2D keeps with the body: no second sine and cosine, whose range
// reduction is slow for the large angles of bodies that have turned many times. The sign is the
// half angle's own: negated over every other whole turn.
Quaternionf ZRotationOfBody(const b2Body& body)
{
    const float angle = body.GetAngle();
    const b2Rot& q = body.GetTransform().q;
    float z, w;
    // Both branches use half-angle formulas but take the root of the larger part first, so the
    // divisor stays clear of 0. At 90 degrees c is 0 and s is 1, which gives w = z = 0.7071; at
    // 180 degrees c is -1, and dividing by w would fail.
    if (q.c >= 0.0F)
    {
        w = std::sqrt((1.0F + q.c) * 0.5F);
        z = q.s / (2.0F * w);
    }
    else
    {
        z = std::copysign(std::sqrt((1.0F - q.c) * 0.5F), q.s);
        w = q.s / (2.0F * z);
    }
    // The factor is 1 / (2 pi), so this is the nearest number of whole turns. For 3.5 radians the
    // branch above gives about z = -0.984 and w = 0.178; 3.5 is 0.557 turns, rounded to 1, so both
    // signs flip to 0.984 and -0.178, the sine and cosine of 1.75.
    const float turns = std::nearbyint(angle * 0.15915494F);
    if (std::fmod(turns, 2.0F) != 0.0F)
    {
        z = -z;
        w = -w;
    }
    return Quaternionf(0.0F, 0.0F, z, w);
}
} // namespace

// Copies the pose of each awake, non-static body to its Transform. Position z and any tilt about x
// and y belong to the Transform and are kept, as Box2D knows neither.
void Physics2DManager::WritePosesBack()
{
    // The bodies, just stepped, are in the cache; each Transform and game object (its change
    // message reads the component list) is not, so both are asked for a few bodies ahead.
    // Transforms keep what a change reads in their first two lines.
    constexpr size_t kAhead = 6;
    SetTransformMessageEnabled(false);
    const size_t count = m_WriteBack.size();
    // Runs from the newest entry to the oldest, as Box2D's own body list does. The test comes
    // before the decrement, so the unsigned index ends at 0 without wrapping.
    for (size_t i = count; i-- > 0;)
    {
        // Guards the subtraction below: with an unsigned index, anything under 6 would wrap to a
        // huge number.
        if (i >= kAhead)
        {
            const PoseWriteBack2D& ahead = m_WriteBack[i - kAhead];
            if (ahead.body != nullptr && ahead.body->IsAwake())
            {
                PrefetchAround(ahead.transform, 0, 2 * kCacheLine);
                PrefetchAround(ahead.gameObject, 0, sizeof(Vorta::GameObject));
            }
        }
        const PoseWriteBack2D& entry = m_WriteBack[i];
        b2Body* body = entry.body;
        // Skips emptied slots as well as static and sleeping bodies, whose Transforms need no new
        // pose from the step.
        if (body == nullptr || body->GetType() == b2_staticBody || !body->IsAwake())
            continue;
        Transform* transform = entry.transform;
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        const b2Vec2& p = body->GetPosition();
        position.x = p.x;
        position.y = p.y;
        // An untilted body takes the cheap path through Box2D's stored sine and cosine; a tilted
        // one needs its z angle replaced within the full rotation.
        transform->SetPositionAndRotation(position, rotation.x == 0.0F && rotation.y == 0.0F
                                                        ? ZRotationOfBody(*body)
                                                        : ReplaceZAngle(rotation, body->GetAngle()));
    }
    SetTransformMessageEnabled(true);
}

// Puts the pose reported by the Rigidbody2D back into the Transforms, replacing the blended one
// that Interpolate left there for display. It sends no notification, because nothing has really
// moved.
void Physics2DManager::ResetInterpolatedTransforms()
{
    for (ListNode<RigidbodyInterpolationInfo2D>* node = m_Interpolations.Begin(); node != m_Interpolations.End();
         node = node->GetNext())
    {
        Rigidbody2D& rigidbody = *node->GetOwner()->body;
        b2Body* body = rigidbody.GetBody();
        Transform* transform = TransformOf(rigidbody);
        if (body == nullptr || !body->IsAwake() || transform == nullptr)
            continue;
        transform->SetPositionAndRotationWithoutNotification(rigidbody.GetPosition(), rigidbody.GetRotation());
        // The setter keeps the world matrices cached for the shown pose; they must not outlive it.
        transform->MarkHierarchyChanged();
    }
}

MonoObject* Physics2DManager::MakeCollision2D(const ContactPair2D& record)
{
    return CollisionListener2D::MakeCollision2D(record);
}

// Gives moving bodies a display pose between fixed steps, written to the Transform alone; the
// Box2D bodies are not touched.
void Physics2DManager::Interpolate()
{
    if (m_Interpolations.IsEmpty())
        return;
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    SetTransformMessageEnabled(false);
    // Off while display poses are written and back on at the end. The loop uses continue, not
    // return, for bodies it leaves out, so that this flag and the transform messages are always
    // restored.
    m_RigidbodyTransformSync = false;
    const float elapsed = static_cast<float>(time->GetCurTime()) - static_cast<float>(time->GetFixedTime());
    const float delta = time->GetFixedDeltaTime();
    // The share of the fixed step that has passed: 0.005 s into a step of 0.02 s gives 0.25. A
    // step length of 0 counts as complete, so the current pose is shown and nothing is divided by
    // 0.
    float t = delta > 0.0F ? elapsed / delta : 1.0F;
    t = t < 0.0F ? 0.0F : std::min(t, 1.0F);
    for (ListNode<RigidbodyInterpolationInfo2D>* node = m_Interpolations.Begin(); node != m_Interpolations.End();
         node = node->GetNext())
    {
        RigidbodyInterpolationInfo2D& info = *node->GetOwner();
        Rigidbody2D& rigidbody = *info.body;
        b2Body* body = rigidbody.GetBody();
        Transform* transform = TransformOf(rigidbody);
        // A sleeping body keeps the pose it has, and a body with skip set is left out until the
        // next fixed step clears it.
        if (info.skip != 0 || rigidbody.GetInterpolation() == Rigidbody2D::kNone || body == nullptr ||
            !body->IsAwake() || transform == nullptr)
            continue;
        const Vector3f current = rigidbody.GetPosition();
        const Quaternionf currentRotation = rigidbody.GetRotation();
        Vector3f position;
        Quaternionf rotation;
        if (rigidbody.GetInterpolation() == Rigidbody2D::kInterpolate)
        {
            // Blends from the pose before the last step to the present one, so the display runs up
            // to one step behind: x going from 1 to 2 at t = 0.25 is shown at 1.25.
            position = info.previousPosition * (1.0F - t) + current * t;
            rotation = Slerp(info.previousRotation, currentRotation, t);
        }
        else
        {
            const b2Vec2& velocity = body->GetLinearVelocity();
            // The other mode looks ahead from the present pose by the velocity: 4 units per second
            // over 0.005 s adds 0.02. It uses the elapsed time itself, not the clamped share, and
            // z stays as it is.
            position = Vector3f(current.x + velocity.x * elapsed, current.y + velocity.y * elapsed, current.z);
            const float angularVelocity = body->GetAngularVelocity();
            rotation = currentRotation;
            // Compared in degrees per second; a slower spin would make no visible turn, so the
            // rotation is used unchanged.
            if (std::fabs(angularVelocity * 57.29578F) > 1e-5F)
            {
                // A quaternion takes half the angle of its turn, hence the factor 0.5.
                const float half = angularVelocity * elapsed * 0.5F;
                rotation = Quaternionf(0.0F, 0.0F, std::sin(half), std::cos(half)) * currentRotation;
            }
        }
        transform->SetPositionAndRotationSafe(position, rotation);
    }
    m_RigidbodyTransformSync = true;
    SetTransformMessageEnabled(true);
}
