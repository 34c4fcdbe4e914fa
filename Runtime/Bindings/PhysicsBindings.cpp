// VORTA_OWN_UNIT: its Add() registers through the physics bindings' helper, not the shared one.
#include "Runtime/Bindings/ComponentAccessors.h"
#include "Runtime/Bindings/PhysicsBindingSupport.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Physics/WheelCollider.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

// The 3-D physics script bindings: Physics, Rigidbody, ConstantForce, the fixed, hinge, spring,
// character and configurable joints, the character controller, the box, sphere, capsule, mesh,
// raycast and wheel colliders, the hit record, the physic material and the interactive cloth. Every member with a receiver
// converts it first with the raising helper of its declaring class; value types travel by
// reference; booleans are one byte.

namespace
{
using InternalCalls::GetFlag;
using InternalCalls::GetStruct;
using InternalCalls::GetValue;
using InternalCalls::Self;
using InternalCalls::SetFlag;
using InternalCalls::SetStruct;
using InternalCalls::SetValue;

// Directions of this length or shorter count as having no direction: a zero vector, or one of
// length 0.000005, starts no query, while one of length 0.001 does.
constexpr float kShortestDirection = 0.00001F;

// Short local name for the support helper, so each entry below lands both in Mono's internal call
// table and in the physics name list. Calling mono_add_internal_call directly here would bind the
// call but leave it out of that list.
void Add(const char* name, const void* function)
{
    AddPhysicsInternalCall(name, function);
}

// Turns a function pointer of any signature into the untyped pointer that Mono takes. The cast
// drops all type checking, so parameter order, widths and return type must be matched by hand with
// the managed declaration; the compiler will not notice a difference.
template <class Function>
const void* Fn(Function function)
{
    // A reinterpret_cast is needed here, because static_cast does not convert a function pointer
    // to an object pointer.
    return reinterpret_cast<const void*>(function);
}

// Fetched anew on each call rather than cached. The callers here test the result for null and then
// answer with zero, false or an empty array, or do nothing, when there is no manager.
PhysicsManager* Manager()
{
    return GetPhysicsManagerPtr();
}

// The direction's length in single precision; false (no query) when it is not above 1e-5 or NaN.
bool NormalizeDirection(const Vector3f& direction, Vector3f& outUnit)
{
    // For (3, 0, 4) the length is sqrt(9 + 0 + 16) = 5, which gives the unit vector (0.6, 0, 0.8).
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Written as a negated greater-than so that NaN is rejected as well: a comparison with NaN is
    // false, so a plain "length <= limit" test would let it through to the division. outUnit is
    // not written on this path, and callers must not read it after a false result.
    if (!(length > kShortestDirection))
        return false;
    outUnit = Vector3f(direction.x / length, direction.y / length, direction.z / length);
    return true;
}

// Gives scripts a zero-length array for a query that could not start, so they can loop over the
// result as usual. The null pointer is paired with a count of 0, and the helper returns before it
// touches the records.
MonoArray* EmptyHitArray()
{
    return RaycastHitsToScriptingArray(nullptr, 0);
}

// ---- Physics ----------------------------------------------------------------------------------

void Physics_INTERNAL_get_gravity(Vector3f* out)
{
    // The result is written in both cases, so the managed caller's vector becomes (0, 0, 0) when
    // there is no manager instead of keeping its old contents.
    PhysicsManager* manager = Manager();
    *out = manager != nullptr ? manager->GetGravity() : Vector3f(0, 0, 0);
}

// The vector arrives as a pointer to the managed caller's value. Without a manager the assignment
// is dropped silently, and a later read gives zero as long as the manager is missing.
void Physics_INTERNAL_set_gravity(const Vector3f* value)
{
    if (PhysicsManager* manager = Manager())
        manager->SetGravity(*value);
}

// One getter body for the float settings of the manager. The member function is a template
// argument, so each instantiation is a separate plain function whose address can be registered.
// There is no receiver parameter, as for a static managed member.
template <float (PhysicsManager::*Get)() const>
float ManagerFloat()
{
    PhysicsManager* manager = Manager();
    // The 0 for a missing manager cannot be told apart from a setting that is really 0.
    return manager != nullptr ? (manager->*Get)() : 0.0F;
}

// Counterpart of ManagerFloat for the setters. The value reaches the manager as it came, with no
// range check here.
template <void (PhysicsManager::*Set)(float)>
void SetManagerFloat(float value)
{
    if (PhysicsManager* manager = Manager())
        (manager->*Set)(value);
}

// ManagerFloat cannot serve this one, since the count is an int: integer and floating-point
// results are commonly returned in different registers, so the native return type has to agree
// with the managed one.
int Physics_get_solverIterationCount()
{
    PhysicsManager* manager = Manager();
    return manager != nullptr ? manager->GetSolverIterationCount() : 0;
}

// Zero and negative counts are not filtered here; the manager receives the number unchanged.
void Physics_set_solverIterationCount(int count)
{
    if (PhysicsManager* manager = Manager())
        manager->SetSolverIterationCount(count);
}

// Single-hit ray query. The collider reference in the record is cleared up front, and the full
// record is stored once the manager reports a hit, so after a false result the value bytes are
// still those the caller passed in.
MonoBoolean Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction,
                                                   ManagedRaycastHit* hit, float distance, int layerMask)
{
    // Cleared before any early return, so that a miss cannot leave an old collider in the caller's
    // struct. The store uses the write barrier because the struct may lie inside an object on the
    // managed heap.
    ClearManagedHitCollider(*hit);
    Vector3f unit;
    PhysicsManager* manager = Manager();
    // Past this test unit holds a normalized vector and manager is not null; the code below relies
    // on both. A rejected direction and a missing manager give the same answer as a miss.
    if (!NormalizeDirection(*direction, unit) || manager == nullptr)
        return false;
    // The manager fills this native record on the stack, not the managed one: the two agree in
    // their first 40 bytes, but a native collider pointer must not end up where the collector
    // expects a managed reference.
    RaycastHit native;
    // The script's mask is a signed int, and the cast keeps its bits: -1 becomes 0xFFFFFFFF, with
    // all 32 bits set. The distance goes along with a unit direction, so it is not scaled by the
    // length of the script's vector.
    if (!manager->Raycast(Ray(*origin, unit), distance, native, static_cast<uint32_t>(layerMask)))
        return false;
    StoreManagedHit(native, *hit);
    return true;
}

// Follows the same steps as the single raycast, with a capsule given by two points and a radius.
// Those three are passed on without a check here; just the direction is tested.
MonoBoolean Physics_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius,
                                                       const Vector3f* direction, ManagedRaycastHit* hit,
                                                       float distance, int layerMask)
{
    // As in the raycast, the clearing comes first so that each false result leaves a null collider
    // behind.
    ClearManagedHitCollider(*hit);
    Vector3f unit;
    PhysicsManager* manager = Manager();
    if (!NormalizeDirection(*direction, unit) || manager == nullptr)
        return false;
    RaycastHit native;
    // Passes unit and not *direction: a script vector of (0, 0, 10) with distance 2 reaches the
    // manager as (0, 0, 1) and 2.
    if (!manager->CapsuleCast(*point1, *point2, radius, unit, distance, native, static_cast<uint32_t>(layerMask)))
        return false;
    StoreManagedHit(native, *hit);
    return true;
}

// Yes-or-no form of the raycast. It has no record to fill, so there is nothing to clear and no
// managed collider object is asked for.
MonoBoolean Physics_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction, float distance,
                                                       int layerMask)
{
    Vector3f unit;
    PhysicsManager* manager = Manager();
    // The order of the operands matters: && works from left to right, so unit is filled before the
    // ray is built from it, and the manager is tested before it is used.
    return NormalizeDirection(*direction, unit) && manager != nullptr &&
           manager->RaycastTest(Ray(*origin, unit), distance, static_cast<uint32_t>(layerMask));
}

// A query that cannot start gives an empty array, the same as one that ran and found nothing, so
// scripts cannot tell the two apart.
MonoArray* Physics_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction, float distance,
                                            int layerMask)
{
    Vector3f unit;
    PhysicsManager* manager = Manager();
    if (!NormalizeDirection(*direction, unit) || manager == nullptr)
        return EmptyHitArray();
    // Used up at once: the managed array below is a copy, and no reference to this vector is kept
    // after the call.
    const std::vector<RaycastHit>& hits = manager->RaycastAll(Ray(*origin, unit), distance, static_cast<uint32_t>(layerMask));
    // An empty vector may have a null data pointer; the helper accepts that, as it returns before
    // reading any record when the count is 0.
    return RaycastHitsToScriptingArray(hits.data(), hits.size());
}

// Returns the colliders themselves and not hit records, so the result is an array of object
// references and each native pointer has to be replaced by its managed object.
MonoArray* Physics_INTERNAL_CALL_OverlapSphere(const Vector3f* centre, float radius, int layerMask)
{
    PhysicsManager* manager = Manager();
    // Gives the reference below something to refer to when there is no manager, which makes the
    // result an empty array through the ordinary path.
    static const std::vector<Collider*> kNone;
    const std::vector<Collider*>& found =
        manager != nullptr ? manager->OverlapSphere(*centre, radius, static_cast<uint32_t>(layerMask)) : kNone;
    // The element class is the base class Collider, so one array can hold boxes, spheres and other
    // derived colliders side by side.
    MonoArray* array = mono_array_new(mono_domain_get(), ClassIDToScriptingClass(Collider::kClassID), found.size());
    // Elements go in one at a time, in the order the manager gave them. A block copy as used for
    // plain values would fill the array with native pointers, which Mono cannot treat as objects.
    for (size_t i = 0; i < found.size(); ++i)
        SetScriptingArrayElement(array, i, GetManagedWrapperForObject(found[i]));
    return array;
}

// The form of the capsule cast that returns an array. It follows RaycastAll in its failure
// results: a direction that is too short, or a missing manager, gives an empty array and not null.
MonoArray* Physics_INTERNAL_CALL_CapsuleCastAll(const Vector3f* point1, const Vector3f* point2, float radius,
                                                const Vector3f* direction, float distance, int layerMask)
{
    Vector3f unit;
    PhysicsManager* manager = Manager();
    if (!NormalizeDirection(*direction, unit) || manager == nullptr)
        return EmptyHitArray();
    // Hits are handed on in the order in which the manager returned them. No sorting by distance
    // happens here, so a script that needs the closest one cannot count on index 0 because of
    // anything done in this function.
    const std::vector<RaycastHit>& hits =
        manager->CapsuleCastAll(*point1, *point2, radius, unit, distance, static_cast<uint32_t>(layerMask));
    return RaycastHitsToScriptingArray(hits.data(), hits.size());
}

// No direction is involved, so the manager is the one thing tested; centre, radius and mask go
// through as given.
MonoBoolean Physics_INTERNAL_CALL_CheckSphere(const Vector3f* centre, float radius, int layerMask)
{
    PhysicsManager* manager = Manager();
    return manager != nullptr && manager->CheckSphere(*centre, radius, static_cast<uint32_t>(layerMask));
}

// Takes two points and a radius, like the capsule casts, but no direction or distance. Without a
// manager the answer is false, which a script cannot tell from a capsule that touches nothing.
MonoBoolean Physics_INTERNAL_CALL_CheckCapsule(const Vector3f* start, const Vector3f* end, float radius, int layerMask)
{
    PhysicsManager* manager = Manager();
    return manager != nullptr && manager->CheckCapsule(*start, *end, radius, static_cast<uint32_t>(layerMask));
}

// This setting has no storage: reads give 0 and the setter ignores its argument, so a value
// written by a script does not come back. Both are still registered, which lets managed code that
// uses the property find its internal calls.
float Physics_get_penetrationPenaltyForce()
{
    return 0.0F;
}

// The unnamed parameter has to stay, because the signature must agree with a managed setter that
// passes a float.
void Physics_set_penetrationPenaltyForce(float)
{
}

// Both arguments are treated like receivers and converted in order, so trouble with collider1 is
// raised before collider2 is looked at. No pair is changed unless both conversions succeed.
void Physics_IgnoreCollision(MonoObject* collider1, MonoObject* collider2, MonoBoolean ignore)
{
    Collider* first = Self<Collider>(collider1);
    if (first == nullptr)
        return;
    // Converted after the first one has succeeded, which keeps a single call from raising for both
    // arguments.
    Collider* second = Self<Collider>(collider2);
    if (second == nullptr)
        return;
    // The flag works in both directions: any nonzero byte asks for the pair to be ignored, and 0
    // asks for the opposite.
    if (PhysicsManager* manager = Manager())
        manager->IgnoreCollision(*first, *second, ignore != 0);
}

// Works on two layer numbers instead of two colliders, so there is nothing to convert. The numbers
// go through as given, with no range check in this function.
void Physics_IgnoreLayerCollision(int layer1, int layer2, MonoBoolean ignore)
{
    if (PhysicsManager* manager = Manager())
        manager->IgnoreLayerCollision(layer1, layer2, ignore != 0);
}

// Reads back what IgnoreLayerCollision set. Without a manager the answer is false, so the two
// layers are reported as not ignoring each other.
MonoBoolean Physics_GetIgnoreLayerCollision(int layer1, int layer2)
{
    PhysicsManager* manager = Manager();
    return manager != nullptr && manager->GetIgnoreLayerCollision(layer1, layer2);
}

// ---- Rigidbody --------------------------------------------------------------------------------

void Rigidbody_INTERNAL_CALL_SetDensity(MonoObject* self, float density)
{
    // This shape returns in most members with a receiver: Self converts the managed object, and
    // the null test keeps the native method from being called when the conversion gave nothing. A
    // new binding should keep both steps.
    if (Rigidbody* body = Self<Rigidbody>(self))
        body->SetDensity(density);
}

// One body for the four calls that take a vector and a mode: AddForce, AddRelativeForce, AddTorque
// and AddRelativeTorque. Apply is fixed at compile time, so each becomes its own function with its
// own address to register. The mode is passed on as the int it arrived as.
template <void (Rigidbody::*Apply)(const Vector3f&, int)>
void RigidbodyForce(MonoObject* self, const Vector3f* vector, int mode)
{
    // In the call that follows, the parentheses around body->*Apply are required: the call
    // operator binds tighter than ->*, so without them the line would not compile.
    if (Rigidbody* body = Self<Rigidbody>(self))
        (body->*Apply)(*vector, mode);
}

// Needs a body of its own, as a second vector does not fit the RigidbodyForce template. Both
// vectors have the same type, so swapping force and position would still compile.
void Rigidbody_INTERNAL_CALL_AddForceAtPosition(MonoObject* self, const Vector3f* force, const Vector3f* position, int mode)
{
    if (Rigidbody* body = Self<Rigidbody>(self))
        body->AddForceAtPosition(*force, *position, mode);
}

// The floats and the pointer must come in exactly the order of the managed declaration. force,
// radius and upwardsModifier are all plain floats, so the compiler would accept them in the wrong
// places.
void Rigidbody_INTERNAL_CALL_AddExplosionForce(MonoObject* self, float force, const Vector3f* position, float radius,
                                               float upwardsModifier, int mode)
{
    if (Rigidbody* body = Self<Rigidbody>(self))
        body->AddExplosionForce(force, *position, radius, upwardsModifier, mode);
}

// Returns its struct by value, unlike the INTERNAL_get_ accessors, which write through a pointer;
// changing one form into the other means changing the managed declaration with it.
Vector3f Rigidbody_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* position)
{
    // Set before the conversion, so that a receiver without a native body gives (0, 0, 0) and not
    // an indeterminate vector.
    Vector3f result(0, 0, 0);
    if (Rigidbody* body = Self<Rigidbody>(self))
    {
        // The native method also wants a variable for the squared distance. Scripts are given the
        // point alone, so the variable is dropped after the call.
        float sqrDistance = 0.0F;
        result = body->ClosestPointOnBounds(*position, sqrDistance);
    }
    return result;
}

// Differs from the GetPointVelocity binding below just in the native method it calls; point is not
// converted between spaces here. As the two signatures are equal, registering one under the
// other's name would compile and give wrong velocities.
Vector3f Rigidbody_INTERNAL_CALL_GetRelativePointVelocity(MonoObject* self, const Vector3f* point)
{
    Rigidbody* body = Self<Rigidbody>(self);
    return body != nullptr ? body->GetRelativePointVelocity(*point) : Vector3f(0, 0, 0);
}

// A receiver that cannot be converted gives (0, 0, 0), the same value as for a point that does not
// move.
Vector3f Rigidbody_INTERNAL_CALL_GetPointVelocity(MonoObject* self, const Vector3f* point)
{
    Rigidbody* body = Self<Rigidbody>(self);
    return body != nullptr ? body->GetPointVelocity(*point) : Vector3f(0, 0, 0);
}

// Kept apart from the position property, which is registered with SetPosition: the two reach
// different native methods and should not be merged.
void Rigidbody_INTERNAL_CALL_MovePosition(MonoObject* self, const Vector3f* position)
{
    if (Rigidbody* body = Self<Rigidbody>(self))
        body->MovePosition(*position);
}

// The same split holds for rotation, whose property goes to SetRotation. The quaternion is passed
// on as the script gave it, with no normalization here.
void Rigidbody_INTERNAL_CALL_MoveRotation(MonoObject* self, const Quaternionf* rotation)
{
    if (Rigidbody* body = Self<Rigidbody>(self))
        body->MoveRotation(*rotation);
}

void Rigidbody_INTERNAL_CALL_Sleep(MonoObject* self)
{
    if (Rigidbody* body = Self<Rigidbody>(self))
        body->Sleep();
}

// A body that cannot be converted is reported as awake, since the null test makes the whole
// expression false.
MonoBoolean Rigidbody_INTERNAL_CALL_IsSleeping(MonoObject* self)
{
    Rigidbody* body = Self<Rigidbody>(self);
    return body != nullptr && body->IsSleeping();
}

void Rigidbody_INTERNAL_CALL_WakeUp(MonoObject* self)
{
    if (Rigidbody* body = Self<Rigidbody>(self))
        body->WakeUp();
}

// Written out in full, while the angularVelocity setter is registered through SetStruct. Both take
// the receiver first and then a pointer to the value, which is the order the managed side uses.
void Rigidbody_INTERNAL_set_velocity(MonoObject* self, const Vector3f* value)
{
    if (Rigidbody* body = Self<Rigidbody>(self))
        body->SetVelocity(*value);
}

MonoBoolean Rigidbody_INTERNAL_CALL_SweepTest(MonoObject* self, const Vector3f* direction, ManagedRaycastHit* hit,
                                              float distance)
{
    // The direction is checked before the receiver: a too-short one answers false even for a
    // destroyed body.
    ClearManagedHitCollider(*hit);
    // The sweep further down uses this unit vector and not the script's own, so the distance is
    // not multiplied by the length of the direction.
    Vector3f unit;
    if (!NormalizeDirection(*direction, unit))
        return false;
    Rigidbody* body = Self<Rigidbody>(self);
    if (body == nullptr)
        return false;
    RaycastHit native;
    // Mind the argument order: this native method takes the record before the distance, while the
    // manager's Raycast takes the distance before the record.
    if (!body->SweepTest(unit, native, distance))
        return false;
    StoreManagedHit(native, *hit);
    return true;
}

// Has two different answers for a call that cannot run: a direction that is too short gives an
// empty array, while a receiver that cannot be converted gives null. The direction is tested
// first, so a zero direction on a destroyed body gives the empty array.
MonoArray* Rigidbody_INTERNAL_CALL_SweepTestAll(MonoObject* self, const Vector3f* direction, float distance)
{
    Vector3f unit;
    if (!NormalizeDirection(*direction, unit))
        return EmptyHitArray();
    Rigidbody* body = Self<Rigidbody>(self);
    if (body == nullptr)
        return nullptr;
    // There is no layer mask to pass on, unlike in the queries of the Physics class.
    const std::vector<RaycastHit>& hits = body->SweepTestAll(unit, distance);
    return RaycastHitsToScriptingArray(hits.data(), hits.size());
}

// ---- Collider ---------------------------------------------------------------------------------

MonoObject* Collider_get_attachedRigidbody(MonoObject* self)
{
    Collider* collider = Self<Collider>(self);
    return collider != nullptr ? GetManagedWrapperForObject(collider->GetRigidbody()) : nullptr;
}

// Fetches the material of a collider as its real type. The collider's reference is to a plain
// Object, so the type is tested at run time, and the result is null when there is no material or
// when the object is something other than a PhysicMaterial. Both material getters rely on this.
PhysicMaterial* MaterialOfCollider(const Collider& collider)
{
    // The static_cast first turns what GetMaterial returns into an Object pointer, because
    // dynamic_cast needs a pointer to a class as its source. A null pointer passes through
    // dynamic_cast as null.
    return dynamic_cast<PhysicMaterial*>(static_cast<Object*>(collider.GetMaterial()));
}

// Reading this property can change the collider: it asks for a material instance meant for this
// collider and assigns it if it differs from the current one. The sharedMaterial getter assigns
// nothing, so it is the one to use for a plain look.
MonoObject* Collider_get_material(MonoObject* self)
{
    Collider* collider = Self<Collider>(self);
    if (collider == nullptr)
        return nullptr;
    PhysicMaterial* shared = MaterialOfCollider(*collider);
    // Receives the current material, which may be null, together with the collider it is for. The
    // test below allows for each outcome: the same object, a different one, or null.
    PhysicMaterial* instance = PhysicMaterial::GetInstance(shared, *collider);
    // Assigns on a real change alone, so reading the property again leaves a collider that already
    // has its instance untouched. The null test must hold before GetInstanceID is called, and it
    // also keeps a null result from replacing the current material.
    if (instance != shared && instance != nullptr)
        collider->SetMaterial(PPtr<Object>(instance->GetInstanceID()));
    return GetManagedWrapperForObject(instance);
}

// Serves the setters of both material and sharedMaterial. The argument is passed on by instance
// ID, so its class is not checked here; a null argument becomes ID 0.
void Collider_set_material(MonoObject* self, MonoObject* material)
{
    Collider* collider = Self<Collider>(self);
    if (collider == nullptr)
        return;
    collider->SetMaterial(PPtr<Object>(material != nullptr ? GetManagedObjectInstanceID(material) : 0));
}

// Gives the material as it is assigned, without asking for an instance, so the collider's own
// reference does not change.
MonoObject* Collider_get_sharedMaterial(MonoObject* self)
{
    Collider* collider = Self<Collider>(self);
    return collider != nullptr ? GetManagedWrapperForObject(MaterialOfCollider(*collider)) : nullptr;
}

// Same form as the Rigidbody call of this name: zero for a failed conversion, and a squared
// distance that the script does not get to see.
Vector3f Collider_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* position)
{
    Vector3f result(0, 0, 0);
    if (Collider* collider = Self<Collider>(self))
    {
        float sqrDistance = 0.0F;
        result = collider->ClosestPointOnBounds(*position, sqrDistance);
    }
    return result;
}

// The box is copied whole through the pointer, so AABB and the managed struct behind it must have
// the same layout; a field added to one side alone would shift or overrun the other.
void Collider_INTERNAL_get_bounds(MonoObject* self, AABB* out)
{
    if (Collider* collider = Self<Collider>(self))
        *out = collider->GetBounds();
}

// Tests this one collider, so it needs neither the manager nor a layer mask. The ray is used as
// the script gave it: unlike the Physics queries, this call does not measure or normalize the
// direction itself.
MonoBoolean Collider_INTERNAL_CALL_Internal_Raycast(MonoObject* self, const Ray* ray, ManagedRaycastHit* hit, float distance)
{
    ClearManagedHitCollider(*hit);
    Collider* collider = Self<Collider>(self);
    if (collider == nullptr)
        return false;
    RaycastHit native;
    if (!collider->Raycast(*ray, distance, native))
        return false;
    // The two halves of StoreManagedHit are done separately here, because the collider that was
    // hit is the receiver and its managed object is already at hand. values is the first field of
    // the managed record, so copying to hit is the same as copying to hit->values, and 40 bytes
    // end right before the reference.
    std::memcpy(hit, &native, kManagedHitValueBytes);
    // Storing self gives the script back the very object it made the call on, without a lookup
    // from native to managed.
    StoreManagedHitCollider(*hit, self);
    return true;
}

// ---- MeshCollider ---------------------------------------------------------------------------

MonoObject* MeshCollider_get_sharedMesh(MonoObject* self)
{
    MeshCollider* collider = Self<MeshCollider>(self);
    // Deref resolves the stored reference to the Mesh itself, since the wrapper lookup works on an
    // object and not on a reference.
    return collider != nullptr ? GetManagedWrapperForObject(collider->GetSharedMesh().Deref()) : nullptr;
}

// Takes the same route by instance ID as the material setter: the mesh is not resolved to a native
// pointer here, its class is not checked, and null becomes ID 0.
void MeshCollider_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    if (MeshCollider* collider = Self<MeshCollider>(self))
        collider->SetSharedMesh(PPtr<Mesh>(mesh != nullptr ? GetManagedObjectInstanceID(mesh) : 0));
}

// ---- RaycastHit -------------------------------------------------------------------------------

void RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord(Vector2f* result, MonoObject* collider, const Vector2f* barycentric,
                                                       const Vector3f* point, int triangleIndex, int textureSet)
{
    *result = CalculateRaycastTexCoord(ScriptingObjectToNative<Collider>(&collider), *barycentric, *point,
                                       static_cast<uint32_t>(triangleIndex), textureSet);
}

// ---- PhysicMaterial ---------------------------------------------------------------------------

void PhysicMaterial_Internal_CreateDynamicsMaterial(MonoObject* self, MonoString* name)
{
    // A null name is allowed and becomes an empty string, because the conversion is called for a
    // real string object alone. The result needs a named variable, as the next statement uses its
    // character pointer.
    const std::string utf8 = name != nullptr ? ScriptingStringToUTF8(name) : std::string();
    PhysicMaterial* material = PhysicMaterial::CreateFromCode(utf8.c_str());
    // The managed object exists before this call and is joined to the new native material here, so
    // no second managed object is asked for. That is also why self is not converted with Self: it
    // gets its native side in this very step.
    if (material != nullptr && self != nullptr)
        ConnectManagedWrapper(self, *material);
}

// ---- Joints -----------------------------------------------------------------------------------

MonoObject* Joint_get_connectedBody(MonoObject* self)
{
    Vorta::Joint* joint = Self<Vorta::Joint>(self);
    return joint != nullptr ? GetManagedWrapperForObject(joint->GetConnectedBody()) : nullptr;
}

// A null body is a valid argument and not an error: it is passed on as a reference with ID 0. The
// null test that raises applies to the joint alone.
void Joint_set_connectedBody(MonoObject* self, MonoObject* body)
{
    if (Vorta::Joint* joint = Self<Vorta::Joint>(self))
        joint->SetConnectedBody(PPtr<Rigidbody>(body != nullptr ? GetManagedObjectInstanceID(body) : 0));
}

// ---- CharacterController ----------------------------------------------------------------------

MonoBoolean CharacterController_INTERNAL_CALL_SimpleMove(MonoObject* self, const Vector3f* speed)
{
    CharacterController* controller = Self<CharacterController>(self);
    // && binds tighter than ?:, so this reads as (controller != nullptr && SimpleMove(...)) ? 1 :
    // 0, and no move is attempted without a controller.
    return controller != nullptr && controller->SimpleMove(*speed) ? 1 : 0;
}

// The native result is cast to int for the managed side. Without a controller the answer is 0, the
// same as a move that reports no flags.
int CharacterController_INTERNAL_CALL_Move(MonoObject* self, const Vector3f* motion)
{
    CharacterController* controller = Self<CharacterController>(self);
    return controller != nullptr ? static_cast<int>(controller->Move(*motion)) : 0;
}

// Reads the flags without moving the controller, so a script can ask again after Move has already
// returned its own result.
int CharacterController_get_collisionFlags(MonoObject* self)
{
    CharacterController* controller = Self<CharacterController>(self);
    return controller != nullptr ? static_cast<int>(controller->GetCollisionFlags()) : 0;
}

// ---- Cloth and InteractiveCloth ---------------------------------------------------------------

MonoBoolean Cloth_get_enabled(MonoObject* self)
{
    // The ternary turns the condition into a byte of exactly 1 or 0, the form the managed boolean
    // takes.
    Cloth* cloth = Self<Cloth>(self);
    return cloth != nullptr && cloth->GetEnabled() ? 1 : 0;
}

// Calling through a Behaviour pointer makes the compiler choose the SetEnabled declared for that
// base, even where a derived class hides the name with another signature.
void Cloth_set_enabled(MonoObject* self, MonoBoolean value)
{
    // The behaviour's virtual enable operation, which each kind of cloth overrides.
    if (Cloth* cloth = Self<Cloth>(self))
        static_cast<Behaviour*>(cloth)->SetEnabled(value != 0);
}

// A new Vector3 array over the whole buffer (room kept for torn vertices included).
MonoArray* Vector3ArrayOf(const std::vector<Vector3f>& values)
{
    // The block copy below relies on the managed Vector3 having the same size and field order as
    // Vector3f; the class is looked up by name, so nothing at compile time would reveal a
    // mismatch.
    MonoArray* array = mono_array_new(mono_domain_get(), GetEngineScriptingClass("Vector3", false), values.size());
    // An empty buffer is skipped, as there is no element 0 to take the address of. A plain memcpy
    // is fine for the rest because the elements hold numbers and no object references, so the
    // write barrier has nothing to record.
    if (array != nullptr && !values.empty())
        std::memcpy(mono_array_addr_with_size(array, int(sizeof(Vector3f)), 0), values.data(),
                    values.size() * sizeof(Vector3f));
    return array;
}

// Scripts receive a copy: editing the returned array does not move the cloth, and later simulation
// does not change the array. A receiver that cannot be converted gives null, while a cloth without
// positions gives an empty array.
MonoArray* Cloth_get_vertices(MonoObject* self)
{
    Cloth* cloth = Self<Cloth>(self);
    return cloth != nullptr ? Vector3ArrayOf(cloth->GetSimulationPositions()) : nullptr;
}

// Also a copy made at the moment of the call. Positions and normals are fetched separately, so a
// script that wants matching arrays should read both before the simulation moves on.
MonoArray* Cloth_get_normals(MonoObject* self)
{
    Cloth* cloth = Self<Cloth>(self);
    return cloth != nullptr ? Vector3ArrayOf(cloth->GetSimulationNormals()) : nullptr;
}

MonoObject* InteractiveCloth_get_mesh(MonoObject* self)
{
    InteractiveCloth* cloth = Self<InteractiveCloth>(self);
    return cloth != nullptr ? GetManagedWrapperForObject(cloth->GetMesh().Deref()) : nullptr;
}

// Works like the mesh collider's setter: the mesh travels as an instance ID, and null becomes ID
// 0.
void InteractiveCloth_set_mesh(MonoObject* self, MonoObject* mesh)
{
    if (InteractiveCloth* cloth = Self<InteractiveCloth>(self))
        cloth->SetMesh(PPtr<Mesh>(mesh != nullptr ? GetManagedObjectInstanceID(mesh) : 0));
}

// Unlike the Rigidbody call of the same name, this one has a radius between the position and the
// mode, so the two are not interchangeable in the registration table.
void InteractiveCloth_INTERNAL_CALL_AddForceAtPosition(MonoObject* self, const Vector3f* force,
                                                       const Vector3f* position, float radius, int mode)
{
    if (InteractiveCloth* cloth = Self<InteractiveCloth>(self))
        cloth->AddForceAtPosition(*force, *position, radius, mode);
}

// The collider is converted without raising: a null or destroyed one reaches the cloth as null.
void InteractiveCloth_AttachToCollider(MonoObject* self, MonoObject* collider, MonoBoolean tearable,
                                       MonoBoolean twoWayInteraction)
{
    if (InteractiveCloth* cloth = Self<InteractiveCloth>(self))
        cloth->AttachToCollider(ScriptingObjectToNative<Collider>(&collider), tearable != 0, twoWayInteraction != 0);
}

// The collider goes through the same conversion as in AttachToCollider, so a null or destroyed one
// does not raise here and is left for the cloth to deal with.
void InteractiveCloth_DetachFromCollider(MonoObject* self, MonoObject* collider)
{
    if (InteractiveCloth* cloth = Self<InteractiveCloth>(self))
        cloth->DetachFromCollider(ScriptingObjectToNative<Collider>(&collider));
}

// ---- SkinnedCloth ------------------------------------------------------------------------------

MonoArray* SkinnedCloth_get_coefficients(MonoObject* self)
{
    SkinnedCloth* cloth = Self<SkinnedCloth>(self);
    if (cloth == nullptr)
        return nullptr;
    // The size of this vector is also what the setter below compares a script's array with, so an
    // array read here has the right length to be written back.
    const std::vector<ClothConstrainCoefficients>& records = cloth->GetCoefficients();
    // One managed ClothSkinningCoefficient is made for each record. The elements are copied as raw
    // bytes, so ClothConstrainCoefficients and the managed struct must change together.
    MonoArray* array =
        mono_array_new(mono_domain_get(), GetEngineScriptingClass("ClothSkinningCoefficient", false), records.size());
    // Guards both the allocation result and the empty case; with no records the new array is
    // returned as it is, with length 0.
    if (array != nullptr && !records.empty())
        std::memcpy(mono_array_addr_with_size(array, int(sizeof(ClothConstrainCoefficients)), 0), records.data(),
                    records.size() * sizeof(ClothConstrainCoefficients));
    return array;
}

void SkinnedCloth_set_coefficients(MonoObject* self, MonoArray* coefficients)
{
    SkinnedCloth* cloth = Self<SkinnedCloth>(self);
    if (cloth == nullptr)
        return;
    // A null array counts as length 0, so it is accepted quietly for a cloth with no coefficients
    // and rejected as a mismatch for any other. The test also keeps mono_array_length from being
    // called on null.
    const size_t length = coefficients != nullptr ? mono_array_length(coefficients) : 0;
    // The lengths must agree exactly because SetCoefficients is given a bare pointer and no count.
    // With 100 records in the cloth and 90 in the array, reading one element per record would run
    // 10 elements past the end.
    if (length != cloth->GetCoefficients().size())
    {
        // Reported through the error macro and followed by a return, so the cloth keeps the
        // coefficients it had; no part of the array is applied.
        VORTA_ERROR("Number of coefficients must match number of vertices!");
        return;
    }
    // Both sides are empty at this point. Returning avoids asking for the address of an element
    // that does not exist.
    if (length == 0)
        return;
    // Hands over the address of the first managed element without a copy in between, so the
    // pointer is meant for the length of this call. The cast goes by way of const void* because
    // static_cast does not convert a character pointer straight to a struct pointer.
    cloth->SetCoefficients(static_cast<const ClothConstrainCoefficients*>(
        static_cast<const void*>(mono_array_addr_with_size(coefficients, int(sizeof(ClothConstrainCoefficients)), 0))));
}

// Separate from the enabled property, which takes no time. interpolationTime is passed on as
// given, with no check for negative values here.
void SkinnedCloth_SetEnabledFading(MonoObject* self, MonoBoolean enabled, float interpolationTime)
{
    if (SkinnedCloth* cloth = Self<SkinnedCloth>(self))
        cloth->SetEnabledFading(enabled != 0, interpolationTime);
}

// ---- RaycastCollider and WheelCollider --------------------------------------------------------

// The managed WheelHit: the native record's values, then a managed Collider reference stored
// through the collector's write barrier where the native record holds its native collider.
struct ManagedWheelHit
{
    // Covers the native fields in front of the collider. With 8-byte pointers the compiler pads
    // from 60 up to offset 64 to align the reference that follows, and bytes 60 to 63 belong to
    // neither field and are not copied.
    unsigned char values[60];
    MonoObject* collider;
};
// Ties this layout to the native record at compile time: a change to WheelHit that moves its
// collider stops the build here instead of giving scripts shifted values. The managed declaration
// is not covered by this test and has to be kept in step by hand.
static_assert(offsetof(ManagedWheelHit, collider) == offsetof(WheelHit, collider));

// Clears the whole record before anything else, so a wheel without ground contact gives zeros and
// a null collider along with false. The raycast calls are different: they clear the collider
// reference alone.
MonoBoolean WheelCollider_GetGroundHit(MonoObject* self, ManagedWheelHit* out)
{
    // Done before the receiver is converted, so the values are zero on each path that returns
    // false.
    std::memset(out->values, 0, sizeof(out->values));
    // A reference field must not be overwritten with memset: the collector has to learn of the
    // store, so it goes through the barrier even when the value is null.
    mono_gc_wbarrier_generic_store(&out->collider, nullptr);
    WheelCollider* wheel = Self<WheelCollider>(self);
    WheelHit hit;
    // The || stops at a null wheel, so GetGroundHit is not called through it. hit is read below
    // after a true result alone.
    if (wheel == nullptr || !wheel->GetGroundHit(hit))
        return false;
    // The size is that of the destination array, 60 bytes, and not that of WheelHit. Copying the
    // full record would put the native collider pointer into a field that the collector reads as a
    // managed reference.
    std::memcpy(out->values, &hit, sizeof(out->values));
    // Converts the native collider to its managed object and stores it as the last step, which
    // completes the record before true is returned.
    mono_gc_wbarrier_generic_store(&out->collider, GetManagedWrapperForObject(hit.collider));
    return true;
}

} // namespace

// Binds the managed physics classes, one entry for each internal call. Each string must equal the
// managed namespace, class and method name exactly, because Mono finds the function by that text;
// a typing error does not show at compile time but when a script first uses the member. The order
// matters for the name list alone. Each run appends the names again, so this is meant to be called
// once.
void RegisterPhysicsBindings()
{
    // Physics
    Add("VortaEngine.Physics::INTERNAL_get_gravity", Fn(&Physics_INTERNAL_get_gravity));
    // The names tell how a value travels: in this table an INTERNAL_get_ or INTERNAL_set_ entry
    // moves a struct through a pointer, while a plain get_ or set_ entry moves a number, a flag or
    // an object reference.
    Add("VortaEngine.Physics::INTERNAL_set_gravity", Fn(&Physics_INTERNAL_set_gravity));
    // Each property needs an instantiation of its own, because the bound function is not told
    // which property was asked for; the member pointer carries that. The five pairs here share one
    // getter and one setter signature, so a row with the wrong member would still compile.
    Add("VortaEngine.Physics::get_minPenetrationForPenalty", Fn(&ManagerFloat<&PhysicsManager::GetMinPenetrationForPenalty>));
    Add("VortaEngine.Physics::set_minPenetrationForPenalty", Fn(&SetManagerFloat<&PhysicsManager::SetMinPenetrationForPenalty>));
    Add("VortaEngine.Physics::get_bounceThreshold", Fn(&ManagerFloat<&PhysicsManager::GetBounceThreshold>));
    Add("VortaEngine.Physics::set_bounceThreshold", Fn(&SetManagerFloat<&PhysicsManager::SetBounceThreshold>));
    // These are values of the manager. Rigidbody has rows with the same property names further
    // down, which act on a single body.
    Add("VortaEngine.Physics::get_sleepVelocity", Fn(&ManagerFloat<&PhysicsManager::GetSleepVelocity>));
    Add("VortaEngine.Physics::set_sleepVelocity", Fn(&SetManagerFloat<&PhysicsManager::SetSleepVelocity>));
    Add("VortaEngine.Physics::get_sleepAngularVelocity", Fn(&ManagerFloat<&PhysicsManager::GetSleepAngularVelocity>));
    Add("VortaEngine.Physics::set_sleepAngularVelocity", Fn(&SetManagerFloat<&PhysicsManager::SetSleepAngularVelocity>));
    Add("VortaEngine.Physics::get_maxAngularVelocity", Fn(&ManagerFloat<&PhysicsManager::GetMaxAngularVelocity>));
    Add("VortaEngine.Physics::set_maxAngularVelocity", Fn(&SetManagerFloat<&PhysicsManager::SetMaxAngularVelocity>));
    Add("VortaEngine.Physics::get_solverIterationCount", Fn(&Physics_get_solverIterationCount));
    Add("VortaEngine.Physics::set_solverIterationCount", Fn(&Physics_set_solverIterationCount));
    Add("VortaEngine.Physics::INTERNAL_CALL_Internal_Raycast", Fn(&Physics_INTERNAL_CALL_Internal_Raycast));
    Add("VortaEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast", Fn(&Physics_INTERNAL_CALL_Internal_CapsuleCast));
    // Bound to the form without a record, so its managed declaration has no hit argument, unlike
    // the two rows above it.
    Add("VortaEngine.Physics::INTERNAL_CALL_Internal_RaycastTest", Fn(&Physics_INTERNAL_CALL_Internal_RaycastTest));
    Add("VortaEngine.Physics::INTERNAL_CALL_RaycastAll", Fn(&Physics_INTERNAL_CALL_RaycastAll));
    // Returns colliders, while the neighbouring RaycastAll and CapsuleCastAll return hit records;
    // the managed return types differ accordingly.
    Add("VortaEngine.Physics::INTERNAL_CALL_OverlapSphere", Fn(&Physics_INTERNAL_CALL_OverlapSphere));
    Add("VortaEngine.Physics::INTERNAL_CALL_CapsuleCastAll", Fn(&Physics_INTERNAL_CALL_CapsuleCastAll));
    Add("VortaEngine.Physics::INTERNAL_CALL_CheckSphere", Fn(&Physics_INTERNAL_CALL_CheckSphere));
    Add("VortaEngine.Physics::INTERNAL_CALL_CheckCapsule", Fn(&Physics_INTERNAL_CALL_CheckCapsule));
    // Both rows are bound although the setting has no effect, since a managed declaration without
    // a registered function would fail when called.
    Add("VortaEngine.Physics::get_penetrationPenaltyForce", Fn(&Physics_get_penetrationPenaltyForce));
    Add("VortaEngine.Physics::set_penetrationPenaltyForce", Fn(&Physics_set_penetrationPenaltyForce));
    // This row and the next two go without the INTERNAL_CALL_ prefix: their arguments are object
    // references, ints and one-byte booleans, with no struct among them.
    Add("VortaEngine.Physics::IgnoreCollision", Fn(&Physics_IgnoreCollision));
    Add("VortaEngine.Physics::IgnoreLayerCollision", Fn(&Physics_IgnoreLayerCollision));
    Add("VortaEngine.Physics::GetIgnoreLayerCollision", Fn(&Physics_GetIgnoreLayerCollision));

    // Rigidbody
    using R = Rigidbody;
    // The first template argument decides which class the receiver is converted to, the second
    // which struct is copied. The struct must be laid out the same way on the managed side.
    Add("VortaEngine.Rigidbody::INTERNAL_get_velocity", Fn(&GetStruct<R, Vector3f, &R::GetVelocity>));
    Add("VortaEngine.Rigidbody::INTERNAL_set_velocity", Fn(&Rigidbody_INTERNAL_set_velocity));
    Add("VortaEngine.Rigidbody::INTERNAL_get_angularVelocity", Fn(&GetStruct<R, Vector3f, &R::GetAngularVelocity>));
    Add("VortaEngine.Rigidbody::INTERNAL_set_angularVelocity", Fn(&SetStruct<R, Vector3f, &R::SetAngularVelocity>));
    // For plain numbers the value type in the template has to match the managed property as well
    // as the native method: a float property bound with int would be passed wrongly, even if the
    // C++ side accepted it.
    Add("VortaEngine.Rigidbody::get_drag", Fn(&GetValue<R, float, &R::GetDrag>));
    Add("VortaEngine.Rigidbody::set_drag", Fn(&SetValue<R, float, &R::SetDrag>));
    Add("VortaEngine.Rigidbody::get_angularDrag", Fn(&GetValue<R, float, &R::GetAngularDrag>));
    Add("VortaEngine.Rigidbody::set_angularDrag", Fn(&SetValue<R, float, &R::SetAngularDrag>));
    Add("VortaEngine.Rigidbody::get_mass", Fn(&GetValue<R, float, &R::GetMass>));
    Add("VortaEngine.Rigidbody::set_mass", Fn(&SetValue<R, float, &R::SetMass>));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_SetDensity", Fn(&Rigidbody_INTERNAL_CALL_SetDensity));
    // Flags have templates of their own and name no value type, which keeps the step between the
    // native bool and the managed one-byte boolean in one place.
    Add("VortaEngine.Rigidbody::get_useGravity", Fn(&GetFlag<R, &R::GetUseGravity>));
    Add("VortaEngine.Rigidbody::set_useGravity", Fn(&SetFlag<R, &R::SetUseGravity>));
    Add("VortaEngine.Rigidbody::get_isKinematic", Fn(&GetFlag<R, &R::GetIsKinematic>));
    Add("VortaEngine.Rigidbody::set_isKinematic", Fn(&SetFlag<R, &R::SetIsKinematic>));
    Add("VortaEngine.Rigidbody::get_freezeRotation", Fn(&GetFlag<R, &R::GetFreezeRotation>));
    Add("VortaEngine.Rigidbody::set_freezeRotation", Fn(&SetFlag<R, &R::SetFreezeRotation>));
    // The constraints, the collision detection mode and the interpolation travel as ints. No range
    // is tested in this table.
    Add("VortaEngine.Rigidbody::get_constraints", Fn(&GetValue<R, int, &R::GetConstraints>));
    Add("VortaEngine.Rigidbody::set_constraints", Fn(&SetValue<R, int, &R::SetConstraints>));
    Add("VortaEngine.Rigidbody::get_collisionDetectionMode", Fn(&GetValue<R, int, &R::GetCollisionDetectionMode>));
    Add("VortaEngine.Rigidbody::set_collisionDetectionMode", Fn(&SetValue<R, int, &R::SetCollisionDetectionMode>));
    // The next four rows differ in the member pointer alone. The relative and plain forms have the
    // same signature, so name and member must be compared by eye when a row is edited.
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_AddForce", Fn(&RigidbodyForce<&R::AddForce>));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_AddRelativeForce", Fn(&RigidbodyForce<&R::AddRelativeForce>));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_AddTorque", Fn(&RigidbodyForce<&R::AddTorque>));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_AddRelativeTorque", Fn(&RigidbodyForce<&R::AddRelativeTorque>));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition", Fn(&Rigidbody_INTERNAL_CALL_AddForceAtPosition));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_AddExplosionForce", Fn(&Rigidbody_INTERNAL_CALL_AddExplosionForce));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_ClosestPointOnBounds", Fn(&Rigidbody_INTERNAL_CALL_ClosestPointOnBounds));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_GetRelativePointVelocity",
        Fn(&Rigidbody_INTERNAL_CALL_GetRelativePointVelocity));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_GetPointVelocity", Fn(&Rigidbody_INTERNAL_CALL_GetPointVelocity));
    Add("VortaEngine.Rigidbody::INTERNAL_get_centerOfMass", Fn(&GetStruct<R, Vector3f, &R::GetCenterOfMass>));
    Add("VortaEngine.Rigidbody::INTERNAL_set_centerOfMass", Fn(&SetStruct<R, Vector3f, &R::SetCenterOfMass>));
    // Has no setter row: scripts can assign centerOfMass but can just read the world one.
    Add("VortaEngine.Rigidbody::INTERNAL_get_worldCenterOfMass", Fn(&GetStruct<R, Vector3f, &R::GetWorldCenterOfMass>));
    // Rotations use Quaternionf as the struct type. Naming Vector3f here by habit would not match
    // the four components that the managed side expects.
    Add("VortaEngine.Rigidbody::INTERNAL_get_inertiaTensorRotation",
        Fn(&GetStruct<R, Quaternionf, &R::GetInertiaTensorRotation>));
    Add("VortaEngine.Rigidbody::INTERNAL_set_inertiaTensorRotation",
        Fn(&SetStruct<R, Quaternionf, &R::SetInertiaTensorRotation>));
    Add("VortaEngine.Rigidbody::INTERNAL_get_inertiaTensor", Fn(&GetStruct<R, Vector3f, &R::GetInertiaTensor>));
    Add("VortaEngine.Rigidbody::INTERNAL_set_inertiaTensor", Fn(&SetStruct<R, Vector3f, &R::SetInertiaTensor>));
    Add("VortaEngine.Rigidbody::get_detectCollisions", Fn(&GetFlag<R, &R::GetDetectCollisions>));
    Add("VortaEngine.Rigidbody::set_detectCollisions", Fn(&SetFlag<R, &R::SetDetectCollisions>));
    Add("VortaEngine.Rigidbody::get_useConeFriction", Fn(&GetFlag<R, &R::GetUseConeFriction>));
    Add("VortaEngine.Rigidbody::set_useConeFriction", Fn(&SetFlag<R, &R::SetUseConeFriction>));
    Add("VortaEngine.Rigidbody::INTERNAL_get_position", Fn(&GetStruct<R, Vector3f, &R::GetPosition>));
    Add("VortaEngine.Rigidbody::INTERNAL_set_position", Fn(&SetStruct<R, Vector3f, &R::SetPosition>));
    Add("VortaEngine.Rigidbody::INTERNAL_get_rotation", Fn(&GetStruct<R, Quaternionf, &R::GetRotation>));
    Add("VortaEngine.Rigidbody::INTERNAL_set_rotation", Fn(&SetStruct<R, Quaternionf, &R::SetRotation>));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_MovePosition", Fn(&Rigidbody_INTERNAL_CALL_MovePosition));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_MoveRotation", Fn(&Rigidbody_INTERNAL_CALL_MoveRotation));
    Add("VortaEngine.Rigidbody::get_interpolation", Fn(&GetValue<R, int, &R::GetInterpolation>));
    Add("VortaEngine.Rigidbody::set_interpolation", Fn(&SetValue<R, int, &R::SetInterpolation>));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_Sleep", Fn(&Rigidbody_INTERNAL_CALL_Sleep));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_IsSleeping", Fn(&Rigidbody_INTERNAL_CALL_IsSleeping));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_WakeUp", Fn(&Rigidbody_INTERNAL_CALL_WakeUp));
    // Rigidbody's count can go through the shared template because it has a receiver; the Physics
    // property of the same name belongs to the manager and has handwritten functions.
    Add("VortaEngine.Rigidbody::get_solverIterationCount", Fn(&GetValue<R, int, &R::GetSolverIterationCount>));
    Add("VortaEngine.Rigidbody::set_solverIterationCount", Fn(&SetValue<R, int, &R::SetSolverIterationCount>));
    Add("VortaEngine.Rigidbody::get_sleepVelocity", Fn(&GetValue<R, float, &R::GetSleepVelocity>));
    Add("VortaEngine.Rigidbody::set_sleepVelocity", Fn(&SetValue<R, float, &R::SetSleepVelocity>));
    Add("VortaEngine.Rigidbody::get_sleepAngularVelocity", Fn(&GetValue<R, float, &R::GetSleepAngularVelocity>));
    Add("VortaEngine.Rigidbody::set_sleepAngularVelocity", Fn(&SetValue<R, float, &R::SetSleepAngularVelocity>));
    Add("VortaEngine.Rigidbody::get_maxAngularVelocity", Fn(&GetValue<R, float, &R::GetMaxAngularVelocity>));
    Add("VortaEngine.Rigidbody::set_maxAngularVelocity", Fn(&SetValue<R, float, &R::SetMaxAngularVelocity>));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_SweepTest", Fn(&Rigidbody_INTERNAL_CALL_SweepTest));
    Add("VortaEngine.Rigidbody::INTERNAL_CALL_SweepTestAll", Fn(&Rigidbody_INTERNAL_CALL_SweepTestAll));

    // ConstantForce
    using F = ConstantForce;
    // Force and torque each come in a plain and a relative form, four vectors in total, all with
    // one signature. A row that pairs a name with the wrong member would compile.
    Add("VortaEngine.ConstantForce::INTERNAL_get_force", Fn(&GetStruct<F, Vector3f, &F::GetForce>));
    Add("VortaEngine.ConstantForce::INTERNAL_set_force", Fn(&SetStruct<F, Vector3f, &F::SetForce>));
    Add("VortaEngine.ConstantForce::INTERNAL_get_relativeForce", Fn(&GetStruct<F, Vector3f, &F::GetRelativeForce>));
    Add("VortaEngine.ConstantForce::INTERNAL_set_relativeForce", Fn(&SetStruct<F, Vector3f, &F::SetRelativeForce>));
    Add("VortaEngine.ConstantForce::INTERNAL_get_torque", Fn(&GetStruct<F, Vector3f, &F::GetTorque>));
    Add("VortaEngine.ConstantForce::INTERNAL_set_torque", Fn(&SetStruct<F, Vector3f, &F::SetTorque>));
    Add("VortaEngine.ConstantForce::INTERNAL_get_relativeTorque", Fn(&GetStruct<F, Vector3f, &F::GetRelativeTorque>));
    Add("VortaEngine.ConstantForce::INTERNAL_set_relativeTorque", Fn(&SetStruct<F, Vector3f, &F::SetRelativeTorque>));

    // Joints
    using J = Vorta::Joint;
    // The connected body is an object reference, which the shared templates are not used for here,
    // so it has a handwritten pair. The rows under Joint are not repeated for the hinge, spring,
    // character and configurable joints below, whose rows hold just what they add.
    Add("VortaEngine.Joint::get_connectedBody", Fn(&Joint_get_connectedBody));
    Add("VortaEngine.Joint::set_connectedBody", Fn(&Joint_set_connectedBody));
    Add("VortaEngine.Joint::INTERNAL_get_axis", Fn(&GetStruct<J, Vector3f, &J::GetAxis>));
    Add("VortaEngine.Joint::INTERNAL_set_axis", Fn(&SetStruct<J, Vector3f, &J::SetAxis>));
    Add("VortaEngine.Joint::INTERNAL_get_anchor", Fn(&GetStruct<J, Vector3f, &J::GetAnchor>));
    Add("VortaEngine.Joint::INTERNAL_set_anchor", Fn(&SetStruct<J, Vector3f, &J::SetAnchor>));
    Add("VortaEngine.Joint::INTERNAL_get_connectedAnchor", Fn(&GetStruct<J, Vector3f, &J::GetConnectedAnchor>));
    Add("VortaEngine.Joint::INTERNAL_set_connectedAnchor", Fn(&SetStruct<J, Vector3f, &J::SetConnectedAnchor>));
    Add("VortaEngine.Joint::get_autoConfigureConnectedAnchor", Fn(&GetFlag<J, &J::GetAutoConfigureConnectedAnchor>));
    Add("VortaEngine.Joint::set_autoConfigureConnectedAnchor", Fn(&SetFlag<J, &J::SetAutoConfigureConnectedAnchor>));
    Add("VortaEngine.Joint::get_breakForce", Fn(&GetValue<J, float, &J::GetBreakForce>));
    Add("VortaEngine.Joint::set_breakForce", Fn(&SetValue<J, float, &J::SetBreakForce>));
    Add("VortaEngine.Joint::get_breakTorque", Fn(&GetValue<J, float, &J::GetBreakTorque>));
    Add("VortaEngine.Joint::set_breakTorque", Fn(&SetValue<J, float, &J::SetBreakTorque>));
    using H = Vorta::HingeJoint;
    // The motor, limits and spring are copied whole. A script that wants to change one field has
    // to read the struct, edit its copy and write it back, so each needs both a getter and a
    // setter row.
    Add("VortaEngine.HingeJoint::INTERNAL_get_motor", Fn(&GetStruct<H, JointMotor, &H::GetMotor>));
    Add("VortaEngine.HingeJoint::INTERNAL_set_motor", Fn(&SetStruct<H, JointMotor, &H::SetMotor>));
    Add("VortaEngine.HingeJoint::INTERNAL_get_limits", Fn(&GetStruct<H, JointLimits, &H::GetLimits>));
    Add("VortaEngine.HingeJoint::INTERNAL_set_limits", Fn(&SetStruct<H, JointLimits, &H::SetLimits>));
    Add("VortaEngine.HingeJoint::INTERNAL_get_spring", Fn(&GetStruct<H, JointSpring, &H::GetSpring>));
    Add("VortaEngine.HingeJoint::INTERNAL_set_spring", Fn(&SetStruct<H, JointSpring, &H::SetSpring>));
    Add("VortaEngine.HingeJoint::get_useMotor", Fn(&GetFlag<H, &H::GetUseMotor>));
    Add("VortaEngine.HingeJoint::set_useMotor", Fn(&SetFlag<H, &H::SetUseMotor>));
    Add("VortaEngine.HingeJoint::get_useLimits", Fn(&GetFlag<H, &H::GetUseLimits>));
    Add("VortaEngine.HingeJoint::set_useLimits", Fn(&SetFlag<H, &H::SetUseLimits>));
    Add("VortaEngine.HingeJoint::get_useSpring", Fn(&GetFlag<H, &H::GetUseSpring>));
    Add("VortaEngine.HingeJoint::set_useSpring", Fn(&SetFlag<H, &H::SetUseSpring>));
    // Velocity and angle have getter rows alone, so scripts can read them but not assign them.
    Add("VortaEngine.HingeJoint::get_velocity", Fn(&GetValue<H, float, &H::GetVelocity>));
    Add("VortaEngine.HingeJoint::get_angle", Fn(&GetValue<H, float, &H::GetAngle>));
    using SJ = Vorta::SpringJoint;
    // Here spring is a plain float, while HingeJoint's property of the same name is a JointSpring
    // struct. That is why this row uses GetValue and get_, and the hinge row GetStruct and
    // INTERNAL_get_.
    Add("VortaEngine.SpringJoint::get_spring", Fn(&GetValue<SJ, float, &SJ::GetSpring>));
    Add("VortaEngine.SpringJoint::set_spring", Fn(&SetValue<SJ, float, &SJ::SetSpring>));
    Add("VortaEngine.SpringJoint::get_damper", Fn(&GetValue<SJ, float, &SJ::GetDamper>));
    Add("VortaEngine.SpringJoint::set_damper", Fn(&SetValue<SJ, float, &SJ::SetDamper>));
    Add("VortaEngine.SpringJoint::get_minDistance", Fn(&GetValue<SJ, float, &SJ::GetMinDistance>));
    Add("VortaEngine.SpringJoint::set_minDistance", Fn(&SetValue<SJ, float, &SJ::SetMinDistance>));
    Add("VortaEngine.SpringJoint::get_maxDistance", Fn(&GetValue<SJ, float, &SJ::GetMaxDistance>));
    Add("VortaEngine.SpringJoint::set_maxDistance", Fn(&SetValue<SJ, float, &SJ::SetMaxDistance>));
    using CJ = Vorta::CharacterJoint;
    Add("VortaEngine.CharacterJoint::INTERNAL_get_swingAxis", Fn(&GetStruct<CJ, Vector3f, &CJ::GetSwingAxis>));
    Add("VortaEngine.CharacterJoint::INTERNAL_set_swingAxis", Fn(&SetStruct<CJ, Vector3f, &CJ::SetSwingAxis>));
    // The four limits of this joint, low and high twist and the two swings, share the type
    // SoftJointLimit, so a low row bound to a high accessor would compile without complaint.
    Add("VortaEngine.CharacterJoint::INTERNAL_get_lowTwistLimit", Fn(&GetStruct<CJ, SoftJointLimit, &CJ::GetLowTwistLimit>));
    Add("VortaEngine.CharacterJoint::INTERNAL_set_lowTwistLimit", Fn(&SetStruct<CJ, SoftJointLimit, &CJ::SetLowTwistLimit>));
    Add("VortaEngine.CharacterJoint::INTERNAL_get_highTwistLimit", Fn(&GetStruct<CJ, SoftJointLimit, &CJ::GetHighTwistLimit>));
    Add("VortaEngine.CharacterJoint::INTERNAL_set_highTwistLimit", Fn(&SetStruct<CJ, SoftJointLimit, &CJ::SetHighTwistLimit>));
    Add("VortaEngine.CharacterJoint::INTERNAL_get_swing1Limit", Fn(&GetStruct<CJ, SoftJointLimit, &CJ::GetSwing1Limit>));
    Add("VortaEngine.CharacterJoint::INTERNAL_set_swing1Limit", Fn(&SetStruct<CJ, SoftJointLimit, &CJ::SetSwing1Limit>));
    Add("VortaEngine.CharacterJoint::INTERNAL_get_swing2Limit", Fn(&GetStruct<CJ, SoftJointLimit, &CJ::GetSwing2Limit>));
    Add("VortaEngine.CharacterJoint::INTERNAL_set_swing2Limit", Fn(&SetStruct<CJ, SoftJointLimit, &CJ::SetSwing2Limit>));
    Add("VortaEngine.CharacterJoint::INTERNAL_get_targetRotation", Fn(&GetStruct<CJ, Quaternionf, &CJ::GetTargetRotation>));
    Add("VortaEngine.CharacterJoint::INTERNAL_set_targetRotation", Fn(&SetStruct<CJ, Quaternionf, &CJ::SetTargetRotation>));
    Add("VortaEngine.CharacterJoint::INTERNAL_get_targetAngularVelocity", Fn(&GetStruct<CJ, Vector3f, &CJ::GetTargetAngularVelocity>));
    Add("VortaEngine.CharacterJoint::INTERNAL_set_targetAngularVelocity", Fn(&SetStruct<CJ, Vector3f, &CJ::SetTargetAngularVelocity>));
    // JointDrive is also the type of the ConfigurableJoint drives below, so a change to its layout
    // touches both classes and the managed struct.
    Add("VortaEngine.CharacterJoint::INTERNAL_get_rotationDrive", Fn(&GetStruct<CJ, JointDrive, &CJ::GetRotationDrive>));
    Add("VortaEngine.CharacterJoint::INTERNAL_set_rotationDrive", Fn(&SetStruct<CJ, JointDrive, &CJ::SetRotationDrive>));
    using CF = Vorta::ConfigurableJoint;
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_secondaryAxis", Fn(&GetStruct<CF, Vector3f, &CF::GetSecondaryAxis>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_secondaryAxis", Fn(&SetStruct<CF, Vector3f, &CF::SetSecondaryAxis>));
    // Six int modes follow, one for each linear axis and one for each rotation axis. Each is set
    // on its own, so there is no call that changes several at once.
    Add("VortaEngine.ConfigurableJoint::get_xMotion", Fn(&GetValue<CF, int, &CF::GetXMotion>));
    Add("VortaEngine.ConfigurableJoint::set_xMotion", Fn(&SetValue<CF, int, &CF::SetXMotion>));
    Add("VortaEngine.ConfigurableJoint::get_yMotion", Fn(&GetValue<CF, int, &CF::GetYMotion>));
    Add("VortaEngine.ConfigurableJoint::set_yMotion", Fn(&SetValue<CF, int, &CF::SetYMotion>));
    Add("VortaEngine.ConfigurableJoint::get_zMotion", Fn(&GetValue<CF, int, &CF::GetZMotion>));
    Add("VortaEngine.ConfigurableJoint::set_zMotion", Fn(&SetValue<CF, int, &CF::SetZMotion>));
    Add("VortaEngine.ConfigurableJoint::get_angularXMotion", Fn(&GetValue<CF, int, &CF::GetAngularXMotion>));
    Add("VortaEngine.ConfigurableJoint::set_angularXMotion", Fn(&SetValue<CF, int, &CF::SetAngularXMotion>));
    Add("VortaEngine.ConfigurableJoint::get_angularYMotion", Fn(&GetValue<CF, int, &CF::GetAngularYMotion>));
    Add("VortaEngine.ConfigurableJoint::set_angularYMotion", Fn(&SetValue<CF, int, &CF::SetAngularYMotion>));
    Add("VortaEngine.ConfigurableJoint::get_angularZMotion", Fn(&GetValue<CF, int, &CF::GetAngularZMotion>));
    Add("VortaEngine.ConfigurableJoint::set_angularZMotion", Fn(&SetValue<CF, int, &CF::SetAngularZMotion>));
    // The linear limit is a single row pair. Angular X has one pair for its low and one for its
    // high limit, while Y and Z have one pair each.
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_linearLimit", Fn(&GetStruct<CF, SoftJointLimit, &CF::GetLinearLimit>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_linearLimit", Fn(&SetStruct<CF, SoftJointLimit, &CF::SetLinearLimit>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_lowAngularXLimit", Fn(&GetStruct<CF, SoftJointLimit, &CF::GetLowAngularXLimit>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_lowAngularXLimit", Fn(&SetStruct<CF, SoftJointLimit, &CF::SetLowAngularXLimit>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_highAngularXLimit", Fn(&GetStruct<CF, SoftJointLimit, &CF::GetHighAngularXLimit>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_highAngularXLimit", Fn(&SetStruct<CF, SoftJointLimit, &CF::SetHighAngularXLimit>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_angularYLimit", Fn(&GetStruct<CF, SoftJointLimit, &CF::GetAngularYLimit>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_angularYLimit", Fn(&SetStruct<CF, SoftJointLimit, &CF::SetAngularYLimit>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_angularZLimit", Fn(&GetStruct<CF, SoftJointLimit, &CF::GetAngularZLimit>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_angularZLimit", Fn(&SetStruct<CF, SoftJointLimit, &CF::SetAngularZLimit>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_targetPosition", Fn(&GetStruct<CF, Vector3f, &CF::GetTargetPosition>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_targetPosition", Fn(&SetStruct<CF, Vector3f, &CF::SetTargetPosition>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_targetVelocity", Fn(&GetStruct<CF, Vector3f, &CF::GetTargetVelocity>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_targetVelocity", Fn(&SetStruct<CF, Vector3f, &CF::SetTargetVelocity>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_xDrive", Fn(&GetStruct<CF, JointDrive, &CF::GetXDrive>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_xDrive", Fn(&SetStruct<CF, JointDrive, &CF::SetXDrive>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_yDrive", Fn(&GetStruct<CF, JointDrive, &CF::GetYDrive>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_yDrive", Fn(&SetStruct<CF, JointDrive, &CF::SetYDrive>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_zDrive", Fn(&GetStruct<CF, JointDrive, &CF::GetZDrive>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_zDrive", Fn(&SetStruct<CF, JointDrive, &CF::SetZDrive>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_targetRotation", Fn(&GetStruct<CF, Quaternionf, &CF::GetTargetRotation>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_targetRotation", Fn(&SetStruct<CF, Quaternionf, &CF::SetTargetRotation>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_targetAngularVelocity", Fn(&GetStruct<CF, Vector3f, &CF::GetTargetAngularVelocity>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_targetAngularVelocity", Fn(&SetStruct<CF, Vector3f, &CF::SetTargetAngularVelocity>));
    Add("VortaEngine.ConfigurableJoint::get_rotationDriveMode", Fn(&GetValue<CF, int, &CF::GetRotationDriveMode>));
    Add("VortaEngine.ConfigurableJoint::set_rotationDriveMode", Fn(&SetValue<CF, int, &CF::SetRotationDriveMode>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_angularXDrive", Fn(&GetStruct<CF, JointDrive, &CF::GetAngularXDrive>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_angularXDrive", Fn(&SetStruct<CF, JointDrive, &CF::SetAngularXDrive>));
    // One drive is shared by angular Y and Z, although their motion modes and limits have separate
    // rows.
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_angularYZDrive", Fn(&GetStruct<CF, JointDrive, &CF::GetAngularYZDrive>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_angularYZDrive", Fn(&SetStruct<CF, JointDrive, &CF::SetAngularYZDrive>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_get_slerpDrive", Fn(&GetStruct<CF, JointDrive, &CF::GetSlerpDrive>));
    Add("VortaEngine.ConfigurableJoint::INTERNAL_set_slerpDrive", Fn(&SetStruct<CF, JointDrive, &CF::SetSlerpDrive>));
    // The mode is an int while the distance and the angle after it are floats, so the value type
    // in the template changes within this group and must not be copied from row to row.
    Add("VortaEngine.ConfigurableJoint::get_projectionMode", Fn(&GetValue<CF, int, &CF::GetProjectionMode>));
    Add("VortaEngine.ConfigurableJoint::set_projectionMode", Fn(&SetValue<CF, int, &CF::SetProjectionMode>));
    Add("VortaEngine.ConfigurableJoint::get_projectionDistance", Fn(&GetValue<CF, float, &CF::GetProjectionDistance>));
    Add("VortaEngine.ConfigurableJoint::set_projectionDistance", Fn(&SetValue<CF, float, &CF::SetProjectionDistance>));
    Add("VortaEngine.ConfigurableJoint::get_projectionAngle", Fn(&GetValue<CF, float, &CF::GetProjectionAngle>));
    Add("VortaEngine.ConfigurableJoint::set_projectionAngle", Fn(&SetValue<CF, float, &CF::SetProjectionAngle>));
    Add("VortaEngine.ConfigurableJoint::get_configuredInWorldSpace", Fn(&GetFlag<CF, &CF::GetConfiguredInWorldSpace>));
    Add("VortaEngine.ConfigurableJoint::set_configuredInWorldSpace", Fn(&SetFlag<CF, &CF::SetConfiguredInWorldSpace>));
    Add("VortaEngine.ConfigurableJoint::get_swapBodies", Fn(&GetFlag<CF, &CF::GetSwapBodies>));
    Add("VortaEngine.ConfigurableJoint::set_swapBodies", Fn(&SetFlag<CF, &CF::SetSwapBodies>));

    // Collider
    using C = Collider;
    // Collider's enabled property goes through the ordinary flag templates, while Cloth further
    // down uses handwritten functions for its own.
    Add("VortaEngine.Collider::get_enabled", Fn(&GetFlag<C, &C::GetEnabled>));
    Add("VortaEngine.Collider::set_enabled", Fn(&SetFlag<C, &C::SetEnabled>));
    Add("VortaEngine.Collider::get_attachedRigidbody", Fn(&Collider_get_attachedRigidbody));
    Add("VortaEngine.Collider::get_isTrigger", Fn(&GetFlag<C, &C::GetIsTrigger>));
    Add("VortaEngine.Collider::set_isTrigger", Fn(&SetFlag<C, &C::SetIsTrigger>));
    // Bound to the getter that may assign an instance to the collider. The sharedMaterial getter
    // has the same signature and no such effect, so the two must not be swapped.
    Add("VortaEngine.Collider::get_material", Fn(&Collider_get_material));
    Add("VortaEngine.Collider::set_material", Fn(&Collider_set_material));
    Add("VortaEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds", Fn(&Collider_INTERNAL_CALL_ClosestPointOnBounds));
    Add("VortaEngine.Collider::get_sharedMaterial", Fn(&Collider_get_sharedMaterial));
    // Uses the same function as set_material: assigning either property stores a reference to the
    // given material, and the two properties differ when they are read.
    Add("VortaEngine.Collider::set_sharedMaterial", Fn(&Collider_set_material));
    Add("VortaEngine.Collider::INTERNAL_get_bounds", Fn(&Collider_INTERNAL_get_bounds));
    Add("VortaEngine.Collider::INTERNAL_CALL_Internal_Raycast", Fn(&Collider_INTERNAL_CALL_Internal_Raycast));

    using B = BoxCollider;
    Add("VortaEngine.BoxCollider::INTERNAL_get_center", Fn(&GetStruct<B, Vector3f, &B::GetCenter>));
    Add("VortaEngine.BoxCollider::INTERNAL_set_center", Fn(&SetStruct<B, Vector3f, &B::SetCenter>));
    Add("VortaEngine.BoxCollider::INTERNAL_get_size", Fn(&GetStruct<B, Vector3f, &B::GetSize>));
    Add("VortaEngine.BoxCollider::INTERNAL_set_size", Fn(&SetStruct<B, Vector3f, &B::SetSize>));

    using S = SphereCollider;
    Add("VortaEngine.SphereCollider::INTERNAL_get_center", Fn(&GetStruct<S, Vector3f, &S::GetCenter>));
    Add("VortaEngine.SphereCollider::INTERNAL_set_center", Fn(&SetStruct<S, Vector3f, &S::SetCenter>));
    Add("VortaEngine.SphereCollider::get_radius", Fn(&GetValue<S, float, &S::GetRadius>));
    Add("VortaEngine.SphereCollider::set_radius", Fn(&SetValue<S, float, &S::SetRadius>));

    using MC = MeshCollider;
    // The mesh is an object reference and so has handwritten functions; the two flags after it
    // need nothing beyond the templates.
    Add("VortaEngine.MeshCollider::get_sharedMesh", Fn(&MeshCollider_get_sharedMesh));
    Add("VortaEngine.MeshCollider::set_sharedMesh", Fn(&MeshCollider_set_sharedMesh));
    Add("VortaEngine.MeshCollider::get_convex", Fn(&GetFlag<MC, &MC::GetConvex>));
    Add("VortaEngine.MeshCollider::set_convex", Fn(&SetFlag<MC, &MC::SetConvex>));
    Add("VortaEngine.MeshCollider::get_smoothSphereCollisions", Fn(&GetFlag<MC, &MC::GetSmoothSphereCollisions>));
    Add("VortaEngine.MeshCollider::set_smoothSphereCollisions", Fn(&SetFlag<MC, &MC::SetSmoothSphereCollisions>));

    using K = CapsuleCollider;
    Add("VortaEngine.CapsuleCollider::INTERNAL_get_center", Fn(&GetStruct<K, Vector3f, &K::GetCenter>));
    Add("VortaEngine.CapsuleCollider::INTERNAL_set_center", Fn(&SetStruct<K, Vector3f, &K::SetCenter>));
    Add("VortaEngine.CapsuleCollider::get_radius", Fn(&GetValue<K, float, &K::GetRadius>));
    Add("VortaEngine.CapsuleCollider::set_radius", Fn(&SetValue<K, float, &K::SetRadius>));
    Add("VortaEngine.CapsuleCollider::get_height", Fn(&GetValue<K, float, &K::GetHeight>));
    Add("VortaEngine.CapsuleCollider::set_height", Fn(&SetValue<K, float, &K::SetHeight>));
    // The direction is an int here and not a vector. Which numbers are accepted is not decided in
    // this table.
    Add("VortaEngine.CapsuleCollider::get_direction", Fn(&GetValue<K, int, &K::GetDirection>));
    Add("VortaEngine.CapsuleCollider::set_direction", Fn(&SetValue<K, int, &K::SetDirection>));

    using RC = RaycastCollider;
    Add("VortaEngine.RaycastCollider::INTERNAL_get_center", Fn(&GetStruct<RC, Vector3f, &RC::GetCenter>));
    Add("VortaEngine.RaycastCollider::INTERNAL_set_center", Fn(&SetStruct<RC, Vector3f, &RC::SetCenter>));
    Add("VortaEngine.RaycastCollider::get_length", Fn(&GetValue<RC, float, &RC::GetLength>));
    Add("VortaEngine.RaycastCollider::set_length", Fn(&SetValue<RC, float, &RC::SetLength>));
    using W = WheelCollider;
    Add("VortaEngine.WheelCollider::INTERNAL_get_center", Fn(&GetStruct<W, Vector3f, &W::GetCenter>));
    Add("VortaEngine.WheelCollider::INTERNAL_set_center", Fn(&SetStruct<W, Vector3f, &W::SetCenter>));
    Add("VortaEngine.WheelCollider::get_radius", Fn(&GetValue<W, float, &W::GetRadius>));
    Add("VortaEngine.WheelCollider::set_radius", Fn(&SetValue<W, float, &W::SetRadius>));
    Add("VortaEngine.WheelCollider::get_suspensionDistance", Fn(&GetValue<W, float, &W::GetSuspensionDistance>));
    Add("VortaEngine.WheelCollider::set_suspensionDistance", Fn(&SetValue<W, float, &W::SetSuspensionDistance>));
    // Uses the same JointSpring struct as the hinge joint's spring, so the two properties depend
    // on one layout.
    Add("VortaEngine.WheelCollider::INTERNAL_get_suspensionSpring", Fn(&GetStruct<W, JointSpring, &W::GetSuspensionSpring>));
    Add("VortaEngine.WheelCollider::INTERNAL_set_suspensionSpring", Fn(&SetStruct<W, JointSpring, &W::SetSuspensionSpring>));
    Add("VortaEngine.WheelCollider::get_mass", Fn(&GetValue<W, float, &W::GetMass>));
    Add("VortaEngine.WheelCollider::set_mass", Fn(&SetValue<W, float, &W::SetMass>));
    // Forward and sideways friction share the type WheelFrictionCurve; with the names crossed the
    // rows would compile and the two curves would be exchanged.
    Add("VortaEngine.WheelCollider::INTERNAL_get_forwardFriction", Fn(&GetStruct<W, WheelFrictionCurve, &W::GetForwardFriction>));
    Add("VortaEngine.WheelCollider::INTERNAL_set_forwardFriction", Fn(&SetStruct<W, WheelFrictionCurve, &W::SetForwardFriction>));
    Add("VortaEngine.WheelCollider::INTERNAL_get_sidewaysFriction", Fn(&GetStruct<W, WheelFrictionCurve, &W::GetSidewaysFriction>));
    Add("VortaEngine.WheelCollider::INTERNAL_set_sidewaysFriction", Fn(&SetStruct<W, WheelFrictionCurve, &W::SetSidewaysFriction>));
    Add("VortaEngine.WheelCollider::get_motorTorque", Fn(&GetValue<W, float, &W::GetMotorTorque>));
    Add("VortaEngine.WheelCollider::set_motorTorque", Fn(&SetValue<W, float, &W::SetMotorTorque>));
    Add("VortaEngine.WheelCollider::get_brakeTorque", Fn(&GetValue<W, float, &W::GetBrakeTorque>));
    Add("VortaEngine.WheelCollider::set_brakeTorque", Fn(&SetValue<W, float, &W::SetBrakeTorque>));
    Add("VortaEngine.WheelCollider::get_steerAngle", Fn(&GetValue<W, float, &W::GetSteerAngle>));
    Add("VortaEngine.WheelCollider::set_steerAngle", Fn(&SetValue<W, float, &W::SetSteerAngle>));
    // The native method is called IsGrounded, without a Get, but fits the flag template like the
    // others. There is no setter row.
    Add("VortaEngine.WheelCollider::get_isGrounded", Fn(&GetFlag<W, &W::IsGrounded>));
    // Keeps its plain name although it fills a struct: the record is an out argument behind the
    // receiver, in the form of ManagedWheelHit.
    Add("VortaEngine.WheelCollider::GetGroundHit", Fn(&WheelCollider_GetGroundHit));
    // Read-only for scripts, unlike the motor torque, brake torque and steering angle above.
    Add("VortaEngine.WheelCollider::get_rpm", Fn(&GetValue<W, float, &W::GetRpm>));

    // The one row for RaycastHit. The call has no receiver: it takes pieces of the hit record as
    // separate arguments and writes its result through the first pointer. The triangle index is
    // cast to unsigned on the way, so -1 becomes 0xFFFFFFFF.
    Add("VortaEngine.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord",
        Fn(&RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord));

    using M = PhysicMaterial;
    // This row gives a material made by a script its native side. The accessors after it convert
    // their receiver to a native PhysicMaterial, so for such an object they depend on this call
    // having been made first.
    Add("VortaEngine.PhysicMaterial::Internal_CreateDynamicsMaterial", Fn(&PhysicMaterial_Internal_CreateDynamicsMaterial));
    Add("VortaEngine.PhysicMaterial::get_dynamicFriction", Fn(&GetValue<M, float, &M::GetDynamicFriction>));
    Add("VortaEngine.PhysicMaterial::set_dynamicFriction", Fn(&SetValue<M, float, &M::SetDynamicFriction>));
    Add("VortaEngine.PhysicMaterial::get_staticFriction", Fn(&GetValue<M, float, &M::GetStaticFriction>));
    Add("VortaEngine.PhysicMaterial::set_staticFriction", Fn(&SetValue<M, float, &M::SetStaticFriction>));
    Add("VortaEngine.PhysicMaterial::get_bounciness", Fn(&GetValue<M, float, &M::GetBounciness>));
    Add("VortaEngine.PhysicMaterial::set_bounciness", Fn(&SetValue<M, float, &M::SetBounciness>));
    Add("VortaEngine.PhysicMaterial::INTERNAL_get_frictionDirection2", Fn(&GetStruct<M, Vector3f, &M::GetFrictionDirection2>));
    Add("VortaEngine.PhysicMaterial::INTERNAL_set_frictionDirection2", Fn(&SetStruct<M, Vector3f, &M::SetFrictionDirection2>));
    Add("VortaEngine.PhysicMaterial::get_dynamicFriction2", Fn(&GetValue<M, float, &M::GetDynamicFriction2>));
    Add("VortaEngine.PhysicMaterial::set_dynamicFriction2", Fn(&SetValue<M, float, &M::SetDynamicFriction2>));
    Add("VortaEngine.PhysicMaterial::get_staticFriction2", Fn(&GetValue<M, float, &M::GetStaticFriction2>));
    Add("VortaEngine.PhysicMaterial::set_staticFriction2", Fn(&SetValue<M, float, &M::SetStaticFriction2>));
    // The two combine settings are ints, in contrast to the friction and bounciness floats around
    // them.
    Add("VortaEngine.PhysicMaterial::get_frictionCombine", Fn(&GetValue<M, int, &M::GetFrictionCombine>));
    Add("VortaEngine.PhysicMaterial::set_frictionCombine", Fn(&SetValue<M, int, &M::SetFrictionCombine>));
    Add("VortaEngine.PhysicMaterial::get_bounceCombine", Fn(&GetValue<M, int, &M::GetBounceCombine>));
    Add("VortaEngine.PhysicMaterial::set_bounceCombine", Fn(&SetValue<M, int, &M::SetBounceCombine>));

    using CC = CharacterController;
    // SimpleMove answers with a boolean and Move with int flags, so the two managed methods need
    // different return types even though both take one vector.
    Add("VortaEngine.CharacterController::INTERNAL_CALL_SimpleMove", Fn(&CharacterController_INTERNAL_CALL_SimpleMove));
    Add("VortaEngine.CharacterController::INTERNAL_CALL_Move", Fn(&CharacterController_INTERNAL_CALL_Move));
    // Grounded state, velocity and collision flags have no setter rows; they can be read but not
    // assigned.
    Add("VortaEngine.CharacterController::get_isGrounded", Fn(&GetFlag<CC, &CC::IsGrounded>));
    Add("VortaEngine.CharacterController::INTERNAL_get_velocity", Fn(&GetStruct<CC, Vector3f, &CC::GetVelocity>));
    Add("VortaEngine.CharacterController::get_collisionFlags", Fn(&CharacterController_get_collisionFlags));
    Add("VortaEngine.CharacterController::get_radius", Fn(&GetValue<CC, float, &CC::GetRadius>));
    Add("VortaEngine.CharacterController::set_radius", Fn(&SetValue<CC, float, &CC::SetRadius>));
    Add("VortaEngine.CharacterController::get_height", Fn(&GetValue<CC, float, &CC::GetHeight>));
    Add("VortaEngine.CharacterController::set_height", Fn(&SetValue<CC, float, &CC::SetHeight>));
    Add("VortaEngine.CharacterController::INTERNAL_get_center", Fn(&GetStruct<CC, Vector3f, &CC::GetCenter>));
    Add("VortaEngine.CharacterController::INTERNAL_set_center", Fn(&SetStruct<CC, Vector3f, &CC::SetCenter>));
    Add("VortaEngine.CharacterController::get_slopeLimit", Fn(&GetValue<CC, float, &CC::GetSlopeLimit>));
    Add("VortaEngine.CharacterController::set_slopeLimit", Fn(&SetValue<CC, float, &CC::SetSlopeLimit>));
    Add("VortaEngine.CharacterController::get_stepOffset", Fn(&GetValue<CC, float, &CC::GetStepOffset>));
    Add("VortaEngine.CharacterController::set_stepOffset", Fn(&SetValue<CC, float, &CC::SetStepOffset>));
    // Has the same property name as a Rigidbody row but must name its own class, since the
    // receiver is converted to the class given in the template.
    Add("VortaEngine.CharacterController::get_detectCollisions", Fn(&GetFlag<CC, &CC::GetDetectCollisions>));
    Add("VortaEngine.CharacterController::set_detectCollisions", Fn(&SetFlag<CC, &CC::SetDetectCollisions>));

    using CL = Cloth;
    // The rows under Cloth cover members that are not repeated in the InteractiveCloth and
    // SkinnedCloth groups below, which list just their own additions.
    Add("VortaEngine.Cloth::get_bendingStiffness", Fn(&GetValue<CL, float, &CL::GetBendingStiffness>));
    Add("VortaEngine.Cloth::set_bendingStiffness", Fn(&SetValue<CL, float, &CL::SetBendingStiffness>));
    Add("VortaEngine.Cloth::get_stretchingStiffness", Fn(&GetValue<CL, float, &CL::GetStretchingStiffness>));
    Add("VortaEngine.Cloth::set_stretchingStiffness", Fn(&SetValue<CL, float, &CL::SetStretchingStiffness>));
    Add("VortaEngine.Cloth::get_damping", Fn(&GetValue<CL, float, &CL::GetDamping>));
    Add("VortaEngine.Cloth::set_damping", Fn(&SetValue<CL, float, &CL::SetDamping>));
    Add("VortaEngine.Cloth::get_thickness", Fn(&GetValue<CL, float, &CL::GetThickness>));
    Add("VortaEngine.Cloth::set_thickness", Fn(&SetValue<CL, float, &CL::SetThickness>));
    Add("VortaEngine.Cloth::INTERNAL_get_externalAcceleration",
        Fn(&GetStruct<CL, Vector3f, &CL::GetExternalAcceleration>));
    Add("VortaEngine.Cloth::INTERNAL_set_externalAcceleration",
        Fn(&SetStruct<CL, Vector3f, &CL::SetExternalAcceleration>));
    Add("VortaEngine.Cloth::INTERNAL_get_randomAcceleration", Fn(&GetStruct<CL, Vector3f, &CL::GetRandomAcceleration>));
    Add("VortaEngine.Cloth::INTERNAL_set_randomAcceleration", Fn(&SetStruct<CL, Vector3f, &CL::SetRandomAcceleration>));
    Add("VortaEngine.Cloth::get_useGravity", Fn(&GetFlag<CL, &CL::GetUseGravity>));
    Add("VortaEngine.Cloth::set_useGravity", Fn(&SetFlag<CL, &CL::SetUseGravity>));
    Add("VortaEngine.Cloth::get_selfCollision", Fn(&GetFlag<CL, &CL::GetSelfCollision>));
    Add("VortaEngine.Cloth::set_selfCollision", Fn(&SetFlag<CL, &CL::SetSelfCollision>));
    // Uses the handwritten pair, because the setter has to go through the Behaviour base to reach
    // the operation that each kind of cloth overrides.
    Add("VortaEngine.Cloth::get_enabled", Fn(&Cloth_get_enabled));
    Add("VortaEngine.Cloth::set_enabled", Fn(&Cloth_set_enabled));
    // Vertices and normals have getter rows alone. As the arrays are copies, there is no way to
    // write positions back through these calls.
    Add("VortaEngine.Cloth::get_vertices", Fn(&Cloth_get_vertices));
    Add("VortaEngine.Cloth::get_normals", Fn(&Cloth_get_normals));

    using IC = InteractiveCloth;
    Add("VortaEngine.InteractiveCloth::get_mesh", Fn(&InteractiveCloth_get_mesh));
    Add("VortaEngine.InteractiveCloth::set_mesh", Fn(&InteractiveCloth_set_mesh));
    Add("VortaEngine.InteractiveCloth::get_friction", Fn(&GetValue<IC, float, &IC::GetFriction>));
    Add("VortaEngine.InteractiveCloth::set_friction", Fn(&SetValue<IC, float, &IC::SetFriction>));
    Add("VortaEngine.InteractiveCloth::get_density", Fn(&GetValue<IC, float, &IC::GetDensity>));
    Add("VortaEngine.InteractiveCloth::set_density", Fn(&SetValue<IC, float, &IC::SetDensity>));
    Add("VortaEngine.InteractiveCloth::get_pressure", Fn(&GetValue<IC, float, &IC::GetPressure>));
    Add("VortaEngine.InteractiveCloth::set_pressure", Fn(&SetValue<IC, float, &IC::SetPressure>));
    Add("VortaEngine.InteractiveCloth::get_collisionResponse", Fn(&GetValue<IC, float, &IC::GetCollisionResponse>));
    Add("VortaEngine.InteractiveCloth::set_collisionResponse", Fn(&SetValue<IC, float, &IC::SetCollisionResponse>));
    Add("VortaEngine.InteractiveCloth::get_tearFactor", Fn(&GetValue<IC, float, &IC::GetTearFactor>));
    Add("VortaEngine.InteractiveCloth::set_tearFactor", Fn(&SetValue<IC, float, &IC::SetTearFactor>));
    // A setting of its own beside tearFactor: both are floats on the same class, so the names and
    // accessors have to be paired with care.
    Add("VortaEngine.InteractiveCloth::get_attachmentTearFactor",
        Fn(&GetValue<IC, float, &IC::GetAttachmentTearFactor>));
    Add("VortaEngine.InteractiveCloth::set_attachmentTearFactor",
        Fn(&SetValue<IC, float, &IC::SetAttachmentTearFactor>));
    Add("VortaEngine.InteractiveCloth::get_attachmentResponse", Fn(&GetValue<IC, float, &IC::GetAttachmentResponse>));
    Add("VortaEngine.InteractiveCloth::set_attachmentResponse", Fn(&SetValue<IC, float, &IC::SetAttachmentResponse>));
    // The text must match the managed property letter for letter, so changing the spelling on this
    // side alone would leave the managed call unbound. There is no setter row.
    Add("VortaEngine.InteractiveCloth::get_isTeared", Fn(&GetFlag<IC, &IC::GetIsTeared>));
    Add("VortaEngine.InteractiveCloth::INTERNAL_CALL_AddForceAtPosition",
        Fn(&InteractiveCloth_INTERNAL_CALL_AddForceAtPosition));
    // Attaching takes two flags and detaching none, so the two have different signatures and
    // cannot share a function.
    Add("VortaEngine.InteractiveCloth::AttachToCollider", Fn(&InteractiveCloth_AttachToCollider));
    Add("VortaEngine.InteractiveCloth::DetachFromCollider", Fn(&InteractiveCloth_DetachFromCollider));

    using SC = SkinnedCloth;
    // The coefficients are a whole array in both directions; the setter rejects one whose length
    // differs from what the getter returns.
    Add("VortaEngine.SkinnedCloth::get_coefficients", Fn(&SkinnedCloth_get_coefficients));
    Add("VortaEngine.SkinnedCloth::set_coefficients", Fn(&SkinnedCloth_set_coefficients));
    Add("VortaEngine.SkinnedCloth::get_worldVelocityScale", Fn(&GetValue<SC, float, &SC::GetWorldVelocityScale>));
    Add("VortaEngine.SkinnedCloth::set_worldVelocityScale", Fn(&SetValue<SC, float, &SC::SetWorldVelocityScale>));
    Add("VortaEngine.SkinnedCloth::get_worldAccelerationScale",
        Fn(&GetValue<SC, float, &SC::GetWorldAccelerationScale>));
    Add("VortaEngine.SkinnedCloth::set_worldAccelerationScale",
        Fn(&SetValue<SC, float, &SC::SetWorldAccelerationScale>));
    // A method and not a property: it takes the new state and a time together, which a set_ row
    // has no room for.
    Add("VortaEngine.SkinnedCloth::SetEnabledFading", Fn(&SkinnedCloth_SetEnabledFading));

    using CR = ClothRenderer;
    Add("VortaEngine.ClothRenderer::get_pauseWhenNotVisible", Fn(&GetFlag<CR, &CR::GetPauseWhenNotVisible>));
    Add("VortaEngine.ClothRenderer::set_pauseWhenNotVisible", Fn(&SetFlag<CR, &CR::SetPauseWhenNotVisible>));
    // Comes last, so the terrain collider's two names stand at the end of the name list. They go
    // through the same registration helper as the rows above, although their functions are kept
    // with the support code.
    RegisterTerrainColliderBindings();
}
