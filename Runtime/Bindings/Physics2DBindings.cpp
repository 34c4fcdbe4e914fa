// VORTA_OWN_UNIT: its Add() keeps a copy of each name, unlike the shared one.
#include "Runtime/Bindings/Physics2DBindings.h"

#include "Runtime/Bindings/ComponentAccessors.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The 2-D physics script bindings. A receiver that is null, destroyed or of another class raises
// System.NullReferenceException (empty message) and nothing changes. Value types travel by
// reference, the joint records by value; booleans are one byte. Native collider pointers never
// enter managed memory: query results land in native scratch memory, and only the managed
// references are stored into the caller's records, through the collector's write barrier.

namespace
{
// More sides than this would ask for an outline of gigabytes.
constexpr int kMaximumPrimitiveSides = 65536;

// The managed RaycastHit2D as the runtime lays it out on this platform: the five value words,
// then the collider reference aligned to a pointer.
struct ManagedRaycastHit2D
{
    // These three members hold no references, so StoreHit writes them with plain assignments and
    // no collector barrier.
    Vector2f point;
    Vector2f normal;
    float fraction;
    // Holds a managed reference, so it must be written through the barrier in StoreHit and not by
    // assignment. On a 64-bit platform the four bytes before it are padding.
    MonoObject* collider;
};
// The five words take 2 * 8 + 4 = 20 bytes. A 4-byte pointer can start right there, while an
// 8-byte pointer is pushed to the next multiple of eight, 24. If a member is added, reordered or
// resized the build stops here, instead of hits being written over the wrong bytes of managed
// records.
static_assert(offsetof(ManagedRaycastHit2D, collider) == (sizeof(void*) == 8 ? 24 : 20));

// A deque is used because emplace_back at its end leaves existing elements where they are, so the
// c_str() pointers given to the runtime stay valid as the list grows. A vector would move its
// strings on reallocation, and short strings that keep their characters inside the object would
// then change address.
std::deque<std::string>& BindingNames()
{
    // Built on the first call, so it does not depend on the order in which static objects of
    // different units are constructed.
    static std::deque<std::string> names;
    return names;
}

// Copies the name first and registers second, so the caller may pass a temporary string, as
// AddJointAnchors does. Nothing filters duplicates: adding the same name twice leaves two entries
// in the list.
void Add(const char* name, const void* function)
{
    // The runtime may keep the name's pointer: it is the kept copy's.
    BindingNames().emplace_back(name);
    // Uses the element just appended, whose characters stay put for the life of the deque. Passing
    // the name argument itself would leave a dangling pointer once a temporary caller string is
    // gone.
    mono_add_internal_call(BindingNames().back().c_str(), function);
}

// Deduces the function's type, so bindings of any signature can go into the one untyped pointer
// the runtime takes. The signature is lost here, so neither compiler nor linker can notice a
// mismatch with the managed declaration.
template <class Function>
const void* Fn(Function function)
{
    return reinterpret_cast<const void*>(function);
}

// A receiver whose cached pointer is of another class raises as a null one does: every accessor
// and member here finds its receiver through this lookup.
using Checked = InternalCalls::CheckCachedPointerClass;
using InternalCalls::GetFlag;
using InternalCalls::GetStruct;
using InternalCalls::GetValue;
using InternalCalls::SetFlag;
using InternalCalls::SetStruct;
using InternalCalls::SetValue;

// Gives the native object behind a managed receiver, or null when the lookup fails. Callers test
// the result before touching anything else and then return zero, false or null, or do nothing,
// which is what keeps a bad receiver free of side effects.
template <class T>
T* Self(MonoObject* self)
{
    return Checked::Find<T>(self);
}

// May be null. The query helpers below test it before they run their query, which is why the
// lambdas passed to them can use Manager()-> without a test of their own. A new lambda handed to a
// helper relies on the same order.
Physics2DManager* Manager()
{
    return GetPhysics2DManager();
}

// Takes a pointer to a member, so one function serves any class held in CommonScriptingClasses,
// for example &CommonScriptingClasses::vector2. Gives null when there is no Mono manager, or when
// that slot itself is null, and the array builders check for both at once.
MonoClass* CommonClass(MonoClass* CommonScriptingClasses::*member)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetCommonClasses().*member : nullptr;
}

// Converts one native hit into a managed record, which may be an array element or the record a
// script passed by reference. Every hit that leaves this unit goes through here, so the barrier
// rule is kept in one place.
void StoreHit(const RaycastHit2D& hit, ManagedRaycastHit2D& out)
{
    out.point = hit.point;
    out.normal = hit.normal;
    out.fraction = hit.fraction;
    // A generational collector must be told when a reference is stored into memory it may already
    // have promoted. With a plain assignment it could miss the wrapper and free or move it while
    // the record still points to it.
    mono_gc_wbarrier_generic_store(&out.collider, GetManagedWrapperForObject(hit.collider));
}

// The stride is the native struct's size, so it has to equal the managed element size: 32 bytes
// with 8-byte pointers, which puts element 2 at 64 bytes past element 0. Callers pass an index
// below the array's length.
ManagedRaycastHit2D& HitElement(MonoArray* array, size_t index)
{
    return *static_cast<ManagedRaycastHit2D*>(GetScriptingArrayElementAddress(array, index, sizeof(ManagedRaycastHit2D)));
}

// Builds a new managed array of exactly count records. No hits give an array of length zero,
// whereas a null result means the element class or the array itself could not be had.
MonoArray* HitsToScriptingArray(const RaycastHit2D* hits, size_t count)
{
    MonoClass* klass = CommonClass(&CommonScriptingClasses::raycastHit2D);
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), klass, count);
    // The array test sits in the loop condition, so a failed allocation skips the loop and the
    // null falls through to the return.
    for (size_t i = 0; array != nullptr && i < count; ++i)
        StoreHit(hits[i], HitElement(array, i));
    return array;
}

// The first-result form: one hit into a native record, copied only when there is one.
template <class Query>
void FirstHit(ManagedRaycastHit2D* out, Query query)
{
    // A single native record with capacity 1 serves as the whole buffer, so no heap allocation is
    // made here for the first-result form.
    RaycastHit2D hit;
    // The order matters: the manager is tested before the query uses it, and the hit is read only
    // after the query reports one. On a miss the caller's record keeps whatever it held before the
    // call.
    if (Manager() != nullptr && query(&hit, 1) == 1 && out != nullptr)
        StoreHit(hit, *out);
}

template <class Query>
MonoArray* AllHits(Query query)
{
    // The query fills a native vector of unknown final size first, since a managed array needs its
    // length when it is created. Without a manager the vector stays empty and the script receives
    // an empty array, not null.
    std::vector<RaycastHit2D> hits;
    if (Manager() != nullptr)
        query(hits);
    return HitsToScriptingArray(hits.data(), hits.size());
}

// The caller's array as the buffer: at most its length of records, the rest untouched.
template <class Query>
int HitsIntoScriptingArray(MonoArray* results, Query query)
{
    // A null array counts as one of length zero, so both end in a result of 0 without running the
    // query. The null test must come first because the length helper does not check.
    const size_t capacity = results != nullptr ? GetScriptingArrayLengthNoCheck(results) : 0;
    if (capacity == 0 || Manager() == nullptr)
        return 0;
    // Scratch space is sized to the whole array, not to the number of hits, so passing a very long
    // array costs a native allocation of that many records on each call, even though no managed
    // array is created.
    std::vector<RaycastHit2D> scratch(capacity);
    // Queries take an int capacity while array lengths are size_t. The clamp to INT32_MAX keeps
    // the cast from turning a huge length into a negative number.
    const int count = query(scratch.data(), static_cast<int>(std::min<size_t>(capacity, INT32_MAX)));
    // With an array of 8 and 3 hits, elements 0 to 2 are written, 3 to 7 keep their old contents
    // and 3 is returned. Scripts must therefore use the count and not scan the array for its end.
    for (int i = 0; i < count; ++i)
        StoreHit(scratch[static_cast<size_t>(i)], HitElement(results, static_cast<size_t>(i)));
    return count;
}

// The collider counterpart of HitsToScriptingArray. The element class is the base Collider2D, so
// one array can hold circles, boxes, edges and polygons together.
MonoArray* CollidersToScriptingArray(const std::vector<Collider2D*>& colliders)
{
    MonoClass* klass = ClassIDToScriptingClass(Collider2D::kClassID);
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), klass, colliders.size());
    // Elements are references and not records, so each one is stored through the array setter
    // instead of being copied as raw memory the way points are.
    for (size_t i = 0; array != nullptr && i < colliders.size(); ++i)
        SetScriptingArrayElement(array, i, GetManagedWrapperForObject(colliders[i]));
    return array;
}

template <class Query>
MonoObject* FirstCollider(Query query)
{
    // Starts as null and is read only when the query reports exactly one result.
    Collider2D* found = nullptr;
    // The conditional operator binds more loosely than &&, so the whole test, manager and query
    // together, chooses between the wrapper and null.
    return Manager() != nullptr && query(&found, 1) == 1 ? GetManagedWrapperForObject(found) : nullptr;
}

template <class Query>
MonoArray* AllColliders(Query query)
{
    // As in AllHits, a missing manager leaves this empty, and the script gets an array of length
    // zero.
    std::vector<Collider2D*> colliders;
    if (Manager() != nullptr)
        query(colliders);
    return CollidersToScriptingArray(colliders);
}

template <class Query>
int CollidersIntoScriptingArray(MonoArray* results, Query query)
{
    // Same rules as HitsIntoScriptingArray: null and empty arrays yield 0, at most the array's
    // length is filled, and elements past the returned count keep their previous references.
    const size_t capacity = results != nullptr ? GetScriptingArrayLengthNoCheck(results) : 0;
    if (capacity == 0 || Manager() == nullptr)
        return 0;
    // Native pointers stay in this scratch vector. The managed array receives wrappers, never
    // these addresses.
    std::vector<Collider2D*> scratch(capacity);
    const int count = query(scratch.data(), static_cast<int>(std::min<size_t>(capacity, INT32_MAX)));
    for (int i = 0; i < count; ++i)
        SetScriptingArrayElement(results, static_cast<size_t>(i), GetManagedWrapperForObject(scratch[static_cast<size_t>(i)]));
    return count;
}

// Copies a run of native points into a new managed Vector2 array. Points may be null when count is
// 0, which PathToScriptingArray relies on for a path that does not exist.
MonoArray* PointsToScriptingArray(const Vector2f* points, size_t count)
{
    MonoClass* klass = CommonClass(&CommonScriptingClasses::vector2);
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), klass, count);
    // A block copy is enough because a Vector2 holds two floats and no references, so no barrier
    // is involved: 3 points are 24 bytes. The count test avoids asking for the address of element
    // 0 in an empty array and avoids a copy from a null source.
    if (array != nullptr && count != 0)
        std::memcpy(GetScriptingArrayElementAddress(array, 0, sizeof(Vector2f)), points, count * sizeof(Vector2f));
    return array;
}

// Takes a private copy, so the colliders are given native memory and never a pointer into the
// managed heap. A null array and an empty array both become an empty vector, and the setters that
// use this cannot tell them apart.
std::vector<Vector2f> PointsFromScriptingArray(MonoArray* array)
{
    std::vector<Vector2f> points(array != nullptr ? GetScriptingArrayLengthNoCheck(array) : 0);
    if (!points.empty())
        std::memcpy(points.data(), GetScriptingArrayElementAddress(array, 0, sizeof(Vector2f)),
                    points.size() * sizeof(Vector2f));
    return points;
}

// ---- Physics2D --------------------------------------------------------------------------------

Physics2DSettings* Settings()
{
    // May be null. The functions below then answer zero or false when reading and drop the value
    // when writing, so a script sees no exception for missing settings.
    return GetPhysics2DSettings();
}

int Physics2D_get_velocityIterations()
{
    // The zero stands for absent settings here, so it is not proof that the stored iteration count
    // is zero.
    return Settings() != nullptr ? Settings()->GetVelocityIterations() : 0;
}

void Physics2D_set_velocityIterations(int iterations)
{
    if (Physics2DSettings* settings = Settings())
        settings->SetVelocityIterations(iterations);
}

int Physics2D_get_positionIterations()
{
    return Settings() != nullptr ? Settings()->GetPositionIterations() : 0;
}

void Physics2D_set_positionIterations(int iterations)
{
    if (Physics2DSettings* settings = Settings())
        settings->SetPositionIterations(iterations);
}

// Writes the result through a pointer because the vector is a value type that travels by
// reference. The record is filled in both cases, with (0, 0) when there are no settings, so the
// script never reads an unset vector.
void Physics2D_INTERNAL_get_gravity(Vector2f* out)
{
    *out = Settings() != nullptr ? Settings()->GetGravity() : Vector2f(0, 0);
}

void Physics2D_INTERNAL_set_gravity(const Vector2f* gravity)
{
    if (Physics2DSettings* settings = Settings())
        settings->SetGravity(*gravity);
}

MonoBoolean Physics2D_get_raycastsHitTriggers()
{
    // The test short-circuits, and the bool result becomes a one-byte 0 or 1 for the managed side.
    return Settings() != nullptr && Settings()->GetRaycastsHitTriggers();
}

void Physics2D_set_raycastsHitTriggers(MonoBoolean value)
{
    // Comparing with zero turns any non-zero byte into true before it reaches the settings.
    if (Physics2DSettings* settings = Settings())
        settings->SetRaycastsHitTriggers(value != 0);
}

void Physics2D_IgnoreLayerCollision(int layer1, int layer2, MonoBoolean ignore)
{
    // The layer numbers are passed on as they arrive. The flag works both ways: non-zero asks for
    // the pair to be ignored, and zero takes that back.
    if (Physics2DSettings* settings = Settings())
        settings->IgnoreLayerCollision(layer1, layer2, ignore != 0);
}

MonoBoolean Physics2D_GetIgnoreLayerCollision(int layer1, int layer2)
{
    return Settings() != nullptr && Settings()->GetIgnoreLayerCollision(layer1, layer2);
}

void Physics2D_INTERNAL_CALL_Internal_Linecast(const Vector2f* start, const Vector2f* end, int mask, float minDepth,
                                               float maxDepth, ManagedRaycastHit2D* out)
{
    // The lambda captures by reference, which is sound because FirstHit runs it before returning,
    // while the arguments are still alive. The same holds for the other query bindings below.
    FirstHit(out, [&](RaycastHit2D* buffer, int capacity) {
        return Manager()->Linecast(*start, *end, mask, minDepth, maxDepth, buffer, capacity);
    });
}

MonoArray* Physics2D_INTERNAL_CALL_LinecastAll(const Vector2f* start, const Vector2f* end, int mask, float minDepth,
                                               float maxDepth)
{
    // Uses the manager's vector form, which has no capacity limit, whereas the other two linecast
    // bindings share the form that takes a buffer and its length.
    return AllHits([&](std::vector<RaycastHit2D>& hits) {
        return Manager()->LinecastAll(*start, *end, mask, minDepth, maxDepth, hits);
    });
}

int Physics2D_INTERNAL_CALL_LinecastNonAlloc(const Vector2f* start, const Vector2f* end, MonoArray* results, int mask,
                                             float minDepth, float maxDepth)
{
    // Same native query as the single-hit binding, with the array's length as capacity in place of
    // 1. Note that results stands before the mask in this signature, while the native call takes
    // the buffer last.
    return HitsIntoScriptingArray(results, [&](RaycastHit2D* buffer, int capacity) {
        return Manager()->Linecast(*start, *end, mask, minDepth, maxDepth, buffer, capacity);
    });
}

void Physics2D_INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction, float distance,
                                              int mask, float minDepth, float maxDepth, ManagedRaycastHit2D* out)
{
    // Unlike a linecast, the ray is given by origin, direction and distance. All three go on
    // unchanged: the direction is not normalised here.
    FirstHit(out, [&](RaycastHit2D* buffer, int capacity) {
        return Manager()->Raycast(*origin, *direction, distance, mask, minDepth, maxDepth, buffer, capacity);
    });
}

MonoArray* Physics2D_INTERNAL_CALL_RaycastAll(const Vector2f* origin, const Vector2f* direction, float distance,
                                              int mask, float minDepth, float maxDepth)
{
    return AllHits([&](std::vector<RaycastHit2D>& hits) {
        return Manager()->RaycastAll(*origin, *direction, distance, mask, minDepth, maxDepth, hits);
    });
}

int Physics2D_INTERNAL_CALL_RaycastNonAlloc(const Vector2f* origin, const Vector2f* direction, MonoArray* results,
                                            float distance, int mask, float minDepth, float maxDepth)
{
    return HitsIntoScriptingArray(results, [&](RaycastHit2D* buffer, int capacity) {
        return Manager()->Raycast(*origin, *direction, distance, mask, minDepth, maxDepth, buffer, capacity);
    });
}

// Takes a Ray and splits it into origin and direction for the manager. These three ray bindings
// have no depth range, unlike the other queries on Physics2D.
void Physics2D_INTERNAL_CALL_Internal_GetRayIntersection(const Ray* ray, float distance, int mask,
                                                         ManagedRaycastHit2D* out)
{
    FirstHit(out, [&](RaycastHit2D* buffer, int capacity) {
        return Manager()->GetRayIntersection(ray->m_Origin, ray->m_Direction, distance, mask, buffer, capacity);
    });
}

MonoArray* Physics2D_INTERNAL_CALL_GetRayIntersectionAll(const Ray* ray, float distance, int mask)
{
    return AllHits([&](std::vector<RaycastHit2D>& hits) {
        return Manager()->GetRayIntersectionAll(ray->m_Origin, ray->m_Direction, distance, mask, hits);
    });
}

int Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Ray* ray, MonoArray* results, float distance, int mask)
{
    // The buffer's length limits how many intersections are reported, so a full array may mean
    // that there were more.
    return HitsIntoScriptingArray(results, [&](RaycastHit2D* buffer, int capacity) {
        return Manager()->GetRayIntersection(ray->m_Origin, ray->m_Direction, distance, mask, buffer, capacity);
    });
}

// Returns the collider itself and not a hit record, so a miss is a null reference.
MonoObject* Physics2D_INTERNAL_CALL_OverlapPoint(const Vector2f* point, int mask, float minDepth, float maxDepth)
{
    return FirstCollider([&](Collider2D** buffer, int capacity) {
        return Manager()->OverlapPoint(*point, mask, minDepth, maxDepth, buffer, capacity);
    });
}

MonoArray* Physics2D_INTERNAL_CALL_OverlapPointAll(const Vector2f* point, int mask, float minDepth, float maxDepth)
{
    return AllColliders([&](std::vector<Collider2D*>& found) {
        return Manager()->OverlapPointAll(*point, mask, minDepth, maxDepth, found);
    });
}

int Physics2D_INTERNAL_CALL_OverlapPointNonAlloc(const Vector2f* point, MonoArray* results, int mask, float minDepth,
                                                 float maxDepth)
{
    return CollidersIntoScriptingArray(results, [&](Collider2D** buffer, int capacity) {
        return Manager()->OverlapPoint(*point, mask, minDepth, maxDepth, buffer, capacity);
    });
}

MonoObject* Physics2D_INTERNAL_CALL_OverlapCircle(const Vector2f* centre, float radius, int mask, float minDepth,
                                                  float maxDepth)
{
    // The radius goes on as given, with no check of its sign or size at this level.
    return FirstCollider([&](Collider2D** buffer, int capacity) {
        return Manager()->OverlapCircle(*centre, radius, mask, minDepth, maxDepth, buffer, capacity);
    });
}

MonoArray* Physics2D_INTERNAL_CALL_OverlapCircleAll(const Vector2f* centre, float radius, int mask, float minDepth,
                                                    float maxDepth)
{
    return AllColliders([&](std::vector<Collider2D*>& found) {
        return Manager()->OverlapCircleAll(*centre, radius, mask, minDepth, maxDepth, found);
    });
}

int Physics2D_INTERNAL_CALL_OverlapCircleNonAlloc(const Vector2f* centre, float radius, MonoArray* results, int mask,
                                                  float minDepth, float maxDepth)
{
    return CollidersIntoScriptingArray(results, [&](Collider2D** buffer, int capacity) {
        return Manager()->OverlapCircle(*centre, radius, mask, minDepth, maxDepth, buffer, capacity);
    });
}

MonoObject* Physics2D_INTERNAL_CALL_OverlapArea(const Vector2f* pointA, const Vector2f* pointB, int mask,
                                                float minDepth, float maxDepth)
{
    // The two points are passed in the order received, with no sorting into minimum and maximum
    // here.
    return FirstCollider([&](Collider2D** buffer, int capacity) {
        return Manager()->OverlapArea(*pointA, *pointB, mask, minDepth, maxDepth, buffer, capacity);
    });
}

MonoArray* Physics2D_INTERNAL_CALL_OverlapAreaAll(const Vector2f* pointA, const Vector2f* pointB, int mask,
                                                  float minDepth, float maxDepth)
{
    return AllColliders([&](std::vector<Collider2D*>& found) {
        return Manager()->OverlapAreaAll(*pointA, *pointB, mask, minDepth, maxDepth, found);
    });
}

int Physics2D_INTERNAL_CALL_OverlapAreaNonAlloc(const Vector2f* pointA, const Vector2f* pointB, MonoArray* results,
                                                int mask, float minDepth, float maxDepth)
{
    return CollidersIntoScriptingArray(results, [&](Collider2D** buffer, int capacity) {
        return Manager()->OverlapArea(*pointA, *pointB, mask, minDepth, maxDepth, buffer, capacity);
    });
}

// ---- Rigidbody2D ------------------------------------------------------------------------------

template <bool Sleeping>
void Rigidbody2D_SetSleeping(MonoObject* self)
{
    // The managed Sleep and WakeUp take no argument, so the wanted state is baked in as a template
    // parameter: the true instance is registered as Sleep and the false one as WakeUp.
    if (Rigidbody2D* body = Self<Rigidbody2D>(self))
        body->SetSleeping(Sleeping);
}

// Has its own function because the force arrives as a pointer to a vector. Scalar cases such as
// AddTorque fit the generic setter instead.
void Rigidbody2D_INTERNAL_CALL_AddForce(MonoObject* self, const Vector2f* force)
{
    if (Rigidbody2D* body = Self<Rigidbody2D>(self))
        body->AddForce(*force);
}

void Rigidbody2D_INTERNAL_CALL_AddForceAtPosition(MonoObject* self, const Vector2f* force, const Vector2f* position)
{
    // The receiver is looked up before either vector is read, so a failed lookup applies no force.
    if (Rigidbody2D* body = Self<Rigidbody2D>(self))
        body->AddForceAtPosition(*force, *position);
}

// ---- Collider2D -------------------------------------------------------------------------------

MonoObject* Collider2D_get_attachedRigidbody(MonoObject* self)
{
    Collider2D* collider = Self<Collider2D>(self);
    return collider != nullptr ? GetManagedWrapperForObject(collider->GetAttachedRigidbody()) : nullptr;
}

// Tests this one collider directly, so no layer mask, depth range or physics manager is involved,
// in contrast to Physics2D.OverlapPoint.
MonoBoolean Collider2D_INTERNAL_CALL_OverlapPoint(MonoObject* self, const Vector2f* point)
{
    Collider2D* collider = Self<Collider2D>(self);
    return collider != nullptr && collider->OverlapPoint(*point);
}

MonoObject* Collider2D_get_sharedMaterial(MonoObject* self)
{
    Collider2D* collider = Self<Collider2D>(self);
    // The collider holds its material as a PPtr, so Deref has to resolve it to an object before a
    // wrapper can be fetched.
    return collider != nullptr ? GetManagedWrapperForObject(collider->GetMaterial().Deref()) : nullptr;
}

void Collider2D_set_sharedMaterial(MonoObject* self, MonoObject* material)
{
    // The material is set by instance ID and not by native pointer. A null reference becomes ID 0,
    // which is how a script clears the material.
    if (Collider2D* collider = Self<Collider2D>(self))
        collider->SetMaterial(PPtr<PhysicsMaterial2D>(material != nullptr ? GetManagedObjectInstanceID(material) : 0));
}

// ---- EdgeCollider2D ---------------------------------------------------------------------------

void EdgeCollider2D_Reset(MonoObject* self)
{
    if (EdgeCollider2D* edge = Self<EdgeCollider2D>(self))
    {
        // Must run before Create, which would otherwise build the shapes from the points held
        // before the reset.
        edge->Reset();
        // The shapes follow the default points at once.
        edge->Create(nullptr);
    }
}

int EdgeCollider2D_get_edgeCount(MonoObject* self)
{
    EdgeCollider2D* edge = Self<EdgeCollider2D>(self);
    // The points form an open chain, so there is one edge fewer than there are points: 4 points
    // give 3 edges and 1 point gives 0. Without the test for an empty list, zero points would give
    // -1.
    return edge != nullptr && !edge->GetPoints().empty() ? static_cast<int>(edge->GetPoints().size()) - 1 : 0;
}

int EdgeCollider2D_get_pointCount(MonoObject* self)
{
    EdgeCollider2D* edge = Self<EdgeCollider2D>(self);
    return edge != nullptr ? static_cast<int>(edge->GetPoints().size()) : 0;
}

MonoArray* EdgeCollider2D_get_points(MonoObject* self)
{
    EdgeCollider2D* edge = Self<EdgeCollider2D>(self);
    // The script gets a fresh copy, so changing its elements does not alter the collider until the
    // array is assigned back.
    return edge != nullptr ? PointsToScriptingArray(edge->GetPoints().data(), edge->GetPoints().size()) : nullptr;
}

void EdgeCollider2D_set_points(MonoObject* self, MonoArray* points)
{
    EdgeCollider2D* edge = Self<EdgeCollider2D>(self);
    if (edge == nullptr)
        return;
    // Made only after the receiver is known to be good. A null array arrives at SetPoints as zero
    // points and is judged there like an empty one.
    const std::vector<Vector2f> copy = PointsFromScriptingArray(points);
    // A refusal is logged against this collider, so the console can lead to it, and is not raised
    // as an exception. The script carries on after the assignment.
    if (!edge->SetPoints(copy.data(), copy.size()))
        VORTA_ERROR_OBJECT(edge->GetInstanceID(), "Invalid points assigned to 2D edge collider.");
}

// ---- PolygonCollider2D ------------------------------------------------------------------------

MonoArray* PathToScriptingArray(const Polygon2D& paths, size_t index)
{
    // An index past the end gives an empty array and not an error. That suits get_points, which
    // asks for path 0 even when the polygon has no paths; GetPath does its own range check first
    // because it must raise instead.
    if (index >= paths.GetPathCount())
        return PointsToScriptingArray(nullptr, 0);
    const auto& path = paths.GetPath(index);
    return PointsToScriptingArray(path.data(), path.size());
}

MonoArray* PolygonCollider2D_get_points(MonoObject* self)
{
    PolygonCollider2D* polygon = Self<PolygonCollider2D>(self);
    // Reads path 0 alone. A polygon with further paths shows them through GetPath, and a polygon
    // with none gives an empty array here.
    return polygon != nullptr ? PathToScriptingArray(polygon->GetPolygon(), 0) : nullptr;
}

void PolygonCollider2D_set_points(MonoObject* self, MonoArray* points)
{
    if (PolygonCollider2D* polygon = Self<PolygonCollider2D>(self))
    {
        // The copy lives until the end of the block, so the pointer handed to SetPoints is valid
        // for the length of that call.
        const std::vector<Vector2f> copy = PointsFromScriptingArray(points);
        polygon->SetPoints(copy.data(), copy.size());
    }
}

MonoArray* PolygonCollider2D_GetPath(MonoObject* self, int index)
{
    PolygonCollider2D* polygon = Self<PolygonCollider2D>(self);
    if (polygon == nullptr)
        return nullptr;
    // With two paths, 0 and 1 pass while 2 and -1 raise. The explicit test for negative values
    // comes before the cast to an unsigned type, so the comparison never has to rely on
    // wrap-around.
    if (index < 0 || static_cast<size_t>(index) >= polygon->GetPolygon().GetPathCount())
    {
        RaiseIndexOutOfRangeException("Path %d does not exist.", index);
        return nullptr;
    }
    return PathToScriptingArray(polygon->GetPolygon(), static_cast<size_t>(index));
}

void PolygonCollider2D_SetPath(MonoObject* self, int index, MonoArray* points)
{
    if (PolygonCollider2D* polygon = Self<PolygonCollider2D>(self))
    {
        // The same copy step as for set_points, so a null array reaches SetPath as a path of zero
        // points. The index is passed on as a signed value for the collider to judge.
        const std::vector<Vector2f> copy = PointsFromScriptingArray(points);
        polygon->SetPath(index, copy.data(), copy.size());
    }
}

int PolygonCollider2D_get_pathCount(MonoObject* self)
{
    PolygonCollider2D* polygon = Self<PolygonCollider2D>(self);
    return polygon != nullptr ? static_cast<int>(polygon->GetPolygon().GetPathCount()) : 0;
}

int PolygonCollider2D_GetTotalPointCount(MonoObject* self)
{
    PolygonCollider2D* polygon = Self<PolygonCollider2D>(self);
    // Counts points across the whole polygon, so it can exceed the length of the array from
    // get_points, which covers path 0.
    return polygon != nullptr ? static_cast<int>(polygon->GetPolygon().GetTotalPointCount()) : 0;
}

// Checks its arguments one after the other. The first that fails is logged against the collider
// and ends the call, so the existing outline is left as it was and the script sees no exception.
void PolygonCollider2D_INTERNAL_CALL_CreatePrimitive(MonoObject* self, int sides, const Vector2f* scale,
                                                     const Vector2f* offset)
{
    PolygonCollider2D* polygon = Self<PolygonCollider2D>(self);
    if (polygon == nullptr)
        return;
    // Three sides make the smallest polygon, so 3 is the lowest count that goes on. Zero and
    // negative counts stop here too.
    if (sides <= 2)
    {
        VORTA_ERROR_OBJECT(polygon->GetInstanceID(), "Cannot create a 2D polygon primitive collider with less than two sides.");
        return;
    }
    // Written as a negated greater-than because NaN fails every comparison: a test for less than
    // or equal to zero would let NaN through. Positive infinity still passes here and is caught by
    // the finite check below.
    if (!(scale->x > 0.0F) || !(scale->y > 0.0F))
    {
        VORTA_ERROR_OBJECT(polygon->GetInstanceID(),
                           "Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.");
        return;
    }
    // Together with the first check this leaves 3 to 65536 sides. It has to precede
    // CreatePrimitive, since a count taken straight from a script would otherwise decide how much
    // memory the outline takes.
    if (sides > kMaximumPrimitiveSides)
    {
        VORTA_ERROR_OBJECT(polygon->GetInstanceID(), "Cannot create a 2D polygon primitive collider with more than %d sides.",
                           kMaximumPrimitiveSides);
        return;
    }
    // For the scale, positive infinity is all that can still be wrong at this point. The offset
    // has not been checked before, so NaN and both infinities are caught for it here; negative
    // offsets are valid.
    if (!std::isfinite(scale->x) || !std::isfinite(scale->y) || !std::isfinite(offset->x) || !std::isfinite(offset->y))
    {
        VORTA_ERROR_OBJECT(polygon->GetInstanceID(),
                           "Cannot create a 2D polygon primitive collider with a scale or offset that is not finite.");
        return;
    }
    // From here on the side count is within range, both scale axes are positive and finite, and
    // the offset is finite.
    polygon->CreatePrimitive(sides, *scale, *offset);
}

// ---- Joint2D ----------------------------------------------------------------------------------

MonoObject* Joint2D_get_connectedBody(MonoObject* self)
{
    Joint2D* joint = Self<Joint2D>(self);
    return joint != nullptr ? GetManagedWrapperForObject(joint->GetConnectedBody()) : nullptr;
}

void Joint2D_set_connectedBody(MonoObject* self, MonoObject* body)
{
    // The body is referred to by instance ID, and a null reference becomes ID 0, so a script
    // disconnects the joint by assigning null.
    if (Joint2D* joint = Self<Joint2D>(self))
        joint->SetConnectedBody(PPtr<Rigidbody2D>(body != nullptr ? GetManagedObjectInstanceID(body) : 0));
}

// The anchor members every concrete joint has, each converting its receiver as its own class.
template <class J>
void AddJointAnchors(const char* className)
{
    // Gives for example "VortaEngine.HingeJoint2D::INTERNAL_get_anchor". The joined strings are
    // temporaries that end with each statement, which works because Add keeps its own copy.
    const std::string prefix = std::string("VortaEngine.") + className + "::";
    // The accessors belong to Joint2D, but the receiver is looked up as J. Each joint class
    // therefore gets its own instance, and a hinge joint passed to the spring joint's binding
    // fails the lookup instead of being accepted as some Joint2D.
    Add((prefix + "INTERNAL_get_anchor").c_str(), Fn(&GetStruct<J, Vector2f, &Joint2D::GetAnchor, Checked>));
    Add((prefix + "INTERNAL_set_anchor").c_str(), Fn(&SetStruct<J, Vector2f, &Joint2D::SetAnchor, Checked>));
    Add((prefix + "INTERNAL_get_connectedAnchor").c_str(), Fn(&GetStruct<J, Vector2f, &Joint2D::GetConnectedAnchor, Checked>));
    Add((prefix + "INTERNAL_set_connectedAnchor").c_str(), Fn(&SetStruct<J, Vector2f, &Joint2D::SetConnectedAnchor, Checked>));
}

// ---- PhysicsMaterial2D ------------------------------------------------------------------------

void PhysicsMaterial2D_Internal_Create(MonoObject* self, MonoString* name)
{
    // If no object can be created the function returns quietly and the managed object stays
    // without a native one.
    auto* material = CreateObjectFromCode<PhysicsMaterial2D>();
    if (material == nullptr)
        return;
    // Runs before the name is set, so that the reset to defaults cannot wipe what the caller asked
    // for.
    ResetAndAwakeNewObject(*material);
    // The converted string is a temporary that lives until the end of this full expression, so its
    // c_str() is valid during SetName. A null name is stored as an empty one.
    material->SetName(name != nullptr ? ScriptingStringToUTF8(name).c_str() : "");
    // Connecting comes last, so the script object is tied to a material that is already reset,
    // awake and named.
    if (self != nullptr)
        ConnectManagedWrapper(self, *material);
}
} // namespace

// Exposes the live list, in registration order, without copying it. It is empty until
// RegisterPhysics2DBindings has run, and later Add calls show up through a reference obtained
// earlier.
const std::deque<std::string>& GetPhysics2DBindingNames()
{
    return BindingNames();
}

// Ties each managed method to its native function by full name. The runtime looks internal calls
// up by that text, so this must run before scripts call them, and a misspelt name shows up only
// when the method is called. Parameter order and types are not checked either: a changed signature
// has to be changed on the managed side as well. A second call would append all the names again.
void RegisterPhysics2DBindings()
{
    Add("VortaEngine.Physics2D::get_velocityIterations", Fn(&Physics2D_get_velocityIterations));
    Add("VortaEngine.Physics2D::set_velocityIterations", Fn(&Physics2D_set_velocityIterations));
    Add("VortaEngine.Physics2D::get_positionIterations", Fn(&Physics2D_get_positionIterations));
    Add("VortaEngine.Physics2D::set_positionIterations", Fn(&Physics2D_set_positionIterations));
    Add("VortaEngine.Physics2D::INTERNAL_get_gravity", Fn(&Physics2D_INTERNAL_get_gravity));
    Add("VortaEngine.Physics2D::INTERNAL_set_gravity", Fn(&Physics2D_INTERNAL_set_gravity));
    Add("VortaEngine.Physics2D::get_raycastsHitTriggers", Fn(&Physics2D_get_raycastsHitTriggers));
    Add("VortaEngine.Physics2D::set_raycastsHitTriggers", Fn(&Physics2D_set_raycastsHitTriggers));
    Add("VortaEngine.Physics2D::IgnoreLayerCollision", Fn(&Physics2D_IgnoreLayerCollision));
    Add("VortaEngine.Physics2D::GetIgnoreLayerCollision", Fn(&Physics2D_GetIgnoreLayerCollision));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_Internal_Linecast", Fn(&Physics2D_INTERNAL_CALL_Internal_Linecast));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_LinecastAll", Fn(&Physics2D_INTERNAL_CALL_LinecastAll));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_LinecastNonAlloc", Fn(&Physics2D_INTERNAL_CALL_LinecastNonAlloc));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_Internal_Raycast", Fn(&Physics2D_INTERNAL_CALL_Internal_Raycast));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_RaycastAll", Fn(&Physics2D_INTERNAL_CALL_RaycastAll));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_RaycastNonAlloc", Fn(&Physics2D_INTERNAL_CALL_RaycastNonAlloc));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_Internal_GetRayIntersection",
        Fn(&Physics2D_INTERNAL_CALL_Internal_GetRayIntersection));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll", Fn(&Physics2D_INTERNAL_CALL_GetRayIntersectionAll));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
        Fn(&Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_OverlapPoint", Fn(&Physics2D_INTERNAL_CALL_OverlapPoint));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_OverlapPointAll", Fn(&Physics2D_INTERNAL_CALL_OverlapPointAll));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_OverlapPointNonAlloc", Fn(&Physics2D_INTERNAL_CALL_OverlapPointNonAlloc));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_OverlapCircle", Fn(&Physics2D_INTERNAL_CALL_OverlapCircle));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_OverlapCircleAll", Fn(&Physics2D_INTERNAL_CALL_OverlapCircleAll));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_OverlapCircleNonAlloc", Fn(&Physics2D_INTERNAL_CALL_OverlapCircleNonAlloc));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_OverlapArea", Fn(&Physics2D_INTERNAL_CALL_OverlapArea));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_OverlapAreaAll", Fn(&Physics2D_INTERNAL_CALL_OverlapAreaAll));
    Add("VortaEngine.Physics2D::INTERNAL_CALL_OverlapAreaNonAlloc", Fn(&Physics2D_INTERNAL_CALL_OverlapAreaNonAlloc));

    using R = Rigidbody2D;
    // The template arguments are the receiver's class, the value type, the native member and the
    // lookup policy. Vectors use the GetStruct and SetStruct pair, which goes with the INTERNAL_
    // names, while scalars use GetValue and SetValue under the plain property name.
    Add("VortaEngine.Rigidbody2D::INTERNAL_get_velocity", Fn(&GetStruct<R, Vector2f, &R::GetVelocity, Checked>));
    Add("VortaEngine.Rigidbody2D::INTERNAL_set_velocity", Fn(&SetStruct<R, Vector2f, &R::SetVelocity, Checked>));
    Add("VortaEngine.Rigidbody2D::get_angularVelocity", Fn(&GetValue<R, float, &R::GetAngularVelocity, Checked>));
    Add("VortaEngine.Rigidbody2D::set_angularVelocity", Fn(&SetValue<R, float, &R::SetAngularVelocity, Checked>));
    Add("VortaEngine.Rigidbody2D::get_drag", Fn(&GetValue<R, float, &R::GetDrag, Checked>));
    Add("VortaEngine.Rigidbody2D::set_drag", Fn(&SetValue<R, float, &R::SetDrag, Checked>));
    Add("VortaEngine.Rigidbody2D::get_angularDrag", Fn(&GetValue<R, float, &R::GetAngularDrag, Checked>));
    Add("VortaEngine.Rigidbody2D::set_angularDrag", Fn(&SetValue<R, float, &R::SetAngularDrag, Checked>));
    Add("VortaEngine.Rigidbody2D::get_gravityScale", Fn(&GetValue<R, float, &R::GetGravityScale, Checked>));
    Add("VortaEngine.Rigidbody2D::set_gravityScale", Fn(&SetValue<R, float, &R::SetGravityScale, Checked>));
    Add("VortaEngine.Rigidbody2D::get_isKinematic", Fn(&GetFlag<R, &R::GetIsKinematic, Checked>));
    Add("VortaEngine.Rigidbody2D::set_isKinematic", Fn(&SetFlag<R, &R::SetIsKinematic, Checked>));
    Add("VortaEngine.Rigidbody2D::get_fixedAngle", Fn(&GetFlag<R, &R::GetFixedAngle, Checked>));
    Add("VortaEngine.Rigidbody2D::set_fixedAngle", Fn(&SetFlag<R, &R::SetFixedAngle, Checked>));
    // IsSleeping and IsAwake are bound to two separate native members, so neither is computed here
    // as the negation of the other.
    Add("VortaEngine.Rigidbody2D::IsSleeping", Fn(&GetFlag<R, &R::IsSleeping, Checked>));
    Add("VortaEngine.Rigidbody2D::IsAwake", Fn(&GetFlag<R, &R::IsAwake, Checked>));
    Add("VortaEngine.Rigidbody2D::Sleep", Fn(&Rigidbody2D_SetSleeping<true>));
    Add("VortaEngine.Rigidbody2D::WakeUp", Fn(&Rigidbody2D_SetSleeping<false>));
    // Enumerations cross as plain int, here and for the sleep and collision detection modes below.
    // Their numeric values must therefore agree on both sides.
    Add("VortaEngine.Rigidbody2D::get_interpolation", Fn(&GetValue<R, int, &R::GetInterpolation, Checked>));
    Add("VortaEngine.Rigidbody2D::set_interpolation", Fn(&SetValue<R, int, &R::SetInterpolation, Checked>));
    Add("VortaEngine.Rigidbody2D::get_sleepMode", Fn(&GetValue<R, int, &R::GetSleepMode, Checked>));
    Add("VortaEngine.Rigidbody2D::set_sleepMode", Fn(&SetValue<R, int, &R::SetSleepMode, Checked>));
    Add("VortaEngine.Rigidbody2D::get_collisionDetectionMode", Fn(&GetValue<R, int, &R::GetCollisionDetectionMode, Checked>));
    Add("VortaEngine.Rigidbody2D::set_collisionDetectionMode", Fn(&SetValue<R, int, &R::SetCollisionDetectionMode, Checked>));
    Add("VortaEngine.Rigidbody2D::get_mass", Fn(&GetValue<R, float, &R::GetMass, Checked>));
    Add("VortaEngine.Rigidbody2D::set_mass", Fn(&SetValue<R, float, &R::SetMass, Checked>));
    Add("VortaEngine.Rigidbody2D::INTERNAL_CALL_AddForce", Fn(&Rigidbody2D_INTERNAL_CALL_AddForce));
    // Not a property, but a call with a receiver and one float has the same shape as a setter, so
    // the generic template serves and no function of its own is needed.
    Add("VortaEngine.Rigidbody2D::AddTorque", Fn(&SetValue<R, float, &R::AddTorque, Checked>));
    Add("VortaEngine.Rigidbody2D::INTERNAL_CALL_AddForceAtPosition", Fn(&Rigidbody2D_INTERNAL_CALL_AddForceAtPosition));

    using C = Collider2D;
    // Members shared by the collider kinds are registered once under the base class, with the
    // receiver looked up as Collider2D. The concrete classes below add just their own.
    Add("VortaEngine.Collider2D::get_isTrigger", Fn(&GetFlag<C, &C::GetIsTrigger, Checked>));
    Add("VortaEngine.Collider2D::set_isTrigger", Fn(&SetFlag<C, &C::SetIsTrigger, Checked>));
    Add("VortaEngine.Collider2D::get_attachedRigidbody", Fn(&Collider2D_get_attachedRigidbody));
    // Has no setter, so scripts can read the shape count but not assign it.
    Add("VortaEngine.Collider2D::get_shapeCount", Fn(&GetValue<C, int, &C::GetShapeCount, Checked>));
    Add("VortaEngine.Collider2D::INTERNAL_CALL_OverlapPoint", Fn(&Collider2D_INTERNAL_CALL_OverlapPoint));
    Add("VortaEngine.Collider2D::get_sharedMaterial", Fn(&Collider2D_get_sharedMaterial));
    Add("VortaEngine.Collider2D::set_sharedMaterial", Fn(&Collider2D_set_sharedMaterial));

    using Circle = CircleCollider2D;
    // The receiver is looked up as the circle class, so another kind of collider is rejected even
    // though it is a Collider2D as well.
    Add("VortaEngine.CircleCollider2D::INTERNAL_get_center", Fn(&GetStruct<Circle, Vector2f, &Circle::GetCenter, Checked>));
    Add("VortaEngine.CircleCollider2D::INTERNAL_set_center", Fn(&SetStruct<Circle, Vector2f, &Circle::SetCenter, Checked>));
    Add("VortaEngine.CircleCollider2D::get_radius", Fn(&GetValue<Circle, float, &Circle::GetRadius, Checked>));
    Add("VortaEngine.CircleCollider2D::set_radius", Fn(&SetValue<Circle, float, &Circle::SetRadius, Checked>));

    using Box = BoxCollider2D;
    Add("VortaEngine.BoxCollider2D::INTERNAL_get_center", Fn(&GetStruct<Box, Vector2f, &Box::GetCenter, Checked>));
    Add("VortaEngine.BoxCollider2D::INTERNAL_set_center", Fn(&SetStruct<Box, Vector2f, &Box::SetCenter, Checked>));
    Add("VortaEngine.BoxCollider2D::INTERNAL_get_size", Fn(&GetStruct<Box, Vector2f, &Box::GetSize, Checked>));
    Add("VortaEngine.BoxCollider2D::INTERNAL_set_size", Fn(&SetStruct<Box, Vector2f, &Box::SetSize, Checked>));

    // Bound to hand-written functions, since the generic accessors handle single values and these
    // deal with arrays, derived counts or a rebuild of the shapes.
    Add("VortaEngine.EdgeCollider2D::Reset", Fn(&EdgeCollider2D_Reset));
    Add("VortaEngine.EdgeCollider2D::get_edgeCount", Fn(&EdgeCollider2D_get_edgeCount));
    Add("VortaEngine.EdgeCollider2D::get_pointCount", Fn(&EdgeCollider2D_get_pointCount));
    Add("VortaEngine.EdgeCollider2D::get_points", Fn(&EdgeCollider2D_get_points));
    Add("VortaEngine.EdgeCollider2D::set_points", Fn(&EdgeCollider2D_set_points));

    using Polygon = PolygonCollider2D;
    Add("VortaEngine.PolygonCollider2D::get_points", Fn(&PolygonCollider2D_get_points));
    Add("VortaEngine.PolygonCollider2D::set_points", Fn(&PolygonCollider2D_set_points));
    Add("VortaEngine.PolygonCollider2D::GetPath", Fn(&PolygonCollider2D_GetPath));
    Add("VortaEngine.PolygonCollider2D::SetPath", Fn(&PolygonCollider2D_SetPath));
    Add("VortaEngine.PolygonCollider2D::get_pathCount", Fn(&PolygonCollider2D_get_pathCount));
    // The setter fits the generic template because SetPathCount takes an int directly. The getter
    // above needs its own function, as the count is read from the polygon data and converted from
    // an unsigned size.
    Add("VortaEngine.PolygonCollider2D::set_pathCount", Fn(&SetValue<Polygon, int, &Polygon::SetPathCount, Checked>));
    Add("VortaEngine.PolygonCollider2D::GetTotalPointCount", Fn(&PolygonCollider2D_GetTotalPointCount));
    Add("VortaEngine.PolygonCollider2D::INTERNAL_CALL_CreatePrimitive", Fn(&PolygonCollider2D_INTERNAL_CALL_CreatePrimitive));

    using J = Joint2D;
    // The connected body needs its own functions because it is an object reference that is
    // translated between a wrapper and an instance ID. The collideConnected flag can use the
    // generic pair.
    Add("VortaEngine.Joint2D::get_connectedBody", Fn(&Joint2D_get_connectedBody));
    Add("VortaEngine.Joint2D::set_connectedBody", Fn(&Joint2D_set_connectedBody));
    Add("VortaEngine.Joint2D::get_collideConnected", Fn(&GetFlag<J, &J::GetCollideConnected, Checked>));
    Add("VortaEngine.Joint2D::set_collideConnected", Fn(&SetFlag<J, &J::SetCollideConnected, Checked>));

    using S = SpringJoint2D;
    // Anchors are registered under each concrete joint's name and not under Joint2D, so a new
    // joint class needs its own call like this one.
    AddJointAnchors<S>("SpringJoint2D");
    Add("VortaEngine.SpringJoint2D::get_distance", Fn(&GetValue<S, float, &S::GetDistance, Checked>));
    Add("VortaEngine.SpringJoint2D::set_distance", Fn(&SetValue<S, float, &S::SetDistance, Checked>));
    Add("VortaEngine.SpringJoint2D::get_dampingRatio", Fn(&GetValue<S, float, &S::GetDampingRatio, Checked>));
    Add("VortaEngine.SpringJoint2D::set_dampingRatio", Fn(&SetValue<S, float, &S::SetDampingRatio, Checked>));
    Add("VortaEngine.SpringJoint2D::get_frequency", Fn(&GetValue<S, float, &S::GetFrequency, Checked>));
    Add("VortaEngine.SpringJoint2D::set_frequency", Fn(&SetValue<S, float, &S::SetFrequency, Checked>));

    using D = DistanceJoint2D;
    AddJointAnchors<D>("DistanceJoint2D");
    Add("VortaEngine.DistanceJoint2D::get_distance", Fn(&GetValue<D, float, &D::GetDistance, Checked>));
    Add("VortaEngine.DistanceJoint2D::set_distance", Fn(&SetValue<D, float, &D::SetDistance, Checked>));

    using H = HingeJoint2D;
    AddJointAnchors<H>("HingeJoint2D");
    Add("VortaEngine.HingeJoint2D::get_useMotor", Fn(&GetFlag<H, &H::GetUseMotor, Checked>));
    Add("VortaEngine.HingeJoint2D::set_useMotor", Fn(&SetFlag<H, &H::SetUseMotor, Checked>));
    Add("VortaEngine.HingeJoint2D::get_useLimits", Fn(&GetFlag<H, &H::GetUseLimits, Checked>));
    Add("VortaEngine.HingeJoint2D::set_useLimits", Fn(&SetFlag<H, &H::SetUseLimits, Checked>));
    // The motor and limit records go through GetValue and SetValue, so the whole struct is
    // returned or passed by value. Its native layout must match the managed struct field for
    // field.
    Add("VortaEngine.HingeJoint2D::get_motor", Fn(&GetValue<H, JointMotor2D, &H::GetMotor, Checked>));
    Add("VortaEngine.HingeJoint2D::set_motor", Fn(&SetValue<H, JointMotor2D, &H::SetMotor, Checked>));
    Add("VortaEngine.HingeJoint2D::get_limits", Fn(&GetValue<H, JointAngleLimits2D, &H::GetLimits, Checked>));
    Add("VortaEngine.HingeJoint2D::set_limits", Fn(&SetValue<H, JointAngleLimits2D, &H::SetLimits, Checked>));

    using L = SliderJoint2D;
    AddJointAnchors<L>("SliderJoint2D");
    Add("VortaEngine.SliderJoint2D::get_angle", Fn(&GetValue<L, float, &L::GetAngle, Checked>));
    Add("VortaEngine.SliderJoint2D::set_angle", Fn(&SetValue<L, float, &L::SetAngle, Checked>));
    Add("VortaEngine.SliderJoint2D::get_useMotor", Fn(&GetFlag<L, &L::GetUseMotor, Checked>));
    Add("VortaEngine.SliderJoint2D::set_useMotor", Fn(&SetFlag<L, &L::SetUseMotor, Checked>));
    Add("VortaEngine.SliderJoint2D::get_useLimits", Fn(&GetFlag<L, &L::GetUseLimits, Checked>));
    Add("VortaEngine.SliderJoint2D::set_useLimits", Fn(&SetFlag<L, &L::SetUseLimits, Checked>));
    Add("VortaEngine.SliderJoint2D::get_motor", Fn(&GetValue<L, JointMotor2D, &L::GetMotor, Checked>));
    Add("VortaEngine.SliderJoint2D::set_motor", Fn(&SetValue<L, JointMotor2D, &L::SetMotor, Checked>));
    // The slider's limits are a translation record, unlike the hinge's angle record, so the two
    // bindings cannot be exchanged even though the method names are the same.
    Add("VortaEngine.SliderJoint2D::get_limits", Fn(&GetValue<L, JointTranslationLimits2D, &L::GetLimits, Checked>));
    Add("VortaEngine.SliderJoint2D::set_limits", Fn(&SetValue<L, JointTranslationLimits2D, &L::SetLimits, Checked>));

    using M = PhysicsMaterial2D;
    // Needs its own function because it makes the native object that the managed one will stand
    // for, whereas the accessors below expect a receiver that is already connected.
    Add("VortaEngine.PhysicsMaterial2D::Internal_Create", Fn(&PhysicsMaterial2D_Internal_Create));
    Add("VortaEngine.PhysicsMaterial2D::get_bounciness", Fn(&GetValue<M, float, &M::GetBounciness, Checked>));
    Add("VortaEngine.PhysicsMaterial2D::set_bounciness", Fn(&SetValue<M, float, &M::SetBounciness, Checked>));
    Add("VortaEngine.PhysicsMaterial2D::get_friction", Fn(&GetValue<M, float, &M::GetFriction, Checked>));
    Add("VortaEngine.PhysicsMaterial2D::set_friction", Fn(&SetValue<M, float, &M::SetFriction, Checked>));
}
