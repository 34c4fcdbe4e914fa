/*
 * Builds the managed Collision2D that one side of a touching pair receives from the native record
 * kept by CollisionListener2D. The record is stored once per pair, so the receiver's view is
 * chosen through perspectiveA, which ReportSlot sets only around the send to collider A; at other
 * times the result is B's view. The result is null when scripting, the two managed classes or
 * their expected fields are unavailable, or an allocation fails.
 */
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInstanceFields.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <mono/metadata/object.h>

#include <algorithm>
#include <cstring>

MonoObject* CollisionListener2D::MakeCollision2D(const ContactPair2D& pair)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    if (common.collision2D == nullptr || common.contactPoint2D == nullptr)
        return nullptr;
    // Collision2D: rigidbody, collider, contacts, relative velocity. ContactPoint2D: point,
    // normal, other collider, this collider.
    MonoClassField* collisionFields[4];
    MonoClassField* pointFields[4];
    // Later stores index these arrays by position, so classes whose fields don't fill them are
    // refused before anything is allocated.
    if (!GetScriptingInstanceFields(common.collision2D, collisionFields, 4) ||
        !GetScriptingInstanceFields(common.contactPoint2D, pointFields, 4))
    {
        VORTA_ERROR("The managed Collision2D or ContactPoint2D doesn't hold the four fields the engine fills.");
        return nullptr;
    }

    // The record holds B's view (normal from A to B, B's velocity minus A's); A sees it negated.
    const bool toA = pair.perspectiveA;
    // With a stored normal of (0, 1) and relative velocity of (3, -2), B gets them unchanged and A
    // gets (0, -1) and (-3, 2).
    const float sign = toA ? -1.0F : 1.0F;
    MonoObject* otherBody = GetManagedWrapperForObject(toA ? pair.rigidbodyB : pair.rigidbodyA);
    MonoObject* otherCollider = GetManagedWrapperForObject(toA ? pair.colliderB : pair.colliderA);
    MonoObject* ownCollider = GetManagedWrapperForObject(toA ? pair.colliderA : pair.colliderB);

    MonoDomain* domain = mono_domain_get();
    MonoObject* collision = mono_object_new(domain, common.collision2D);
    if (collision == nullptr)
        return nullptr;
    // Reference fields take the object itself; the store goes through the write barrier.
    mono_field_set_value(collision, collisionFields[0], otherBody);
    mono_field_set_value(collision, collisionFields[1], otherCollider);
    Vector2f relativeVelocity(pair.relativeVelocity.x * sign, pair.relativeVelocity.y * sign);
    mono_field_set_value(collision, collisionFields[3], &relativeVelocity);

    // The record has room for two points; a pair whose contact was not captured has a count of 0
    // and gets an empty array, not null.
    const size_t count = static_cast<size_t>(std::clamp(pair.contactCount, 0, 2));
    MonoArray* contacts = mono_array_new(domain, common.contactPoint2D, count);
    if (contacts == nullptr)
        return nullptr;
    // Elements lie inline in the array. With a 16-byte header on a 64-bit platform, a field
    // reported at offset 24 is written at byte 8 of its element.
    const int32_t elementSize = mono_class_value_size(common.contactPoint2D, nullptr);
    // Field offsets of a value type count the object header a boxed copy would have.
    const uint32_t header = 2 * sizeof(void*);
    const Vector2f normal(pair.normal.x * sign, pair.normal.y * sign);
    for (size_t i = 0; i < count; ++i)
    {
        char* element = mono_array_addr_with_size(contacts, elementSize, i);
        std::memcpy(element + mono_field_get_offset(pointFields[0]) - header, &pair.points[i], sizeof(Vector2f));
        std::memcpy(element + mono_field_get_offset(pointFields[1]) - header, &normal, sizeof(Vector2f));
        // These are references inside a heap array, so a plain memcpy would bypass the collector's
        // write barrier.
        mono_gc_wbarrier_generic_store(element + mono_field_get_offset(pointFields[2]) - header, otherCollider);
        mono_gc_wbarrier_generic_store(element + mono_field_get_offset(pointFields[3]) - header, ownCollider);
    }
    mono_field_set_value(collision, collisionFields[2], contacts);
    return collision;
}
