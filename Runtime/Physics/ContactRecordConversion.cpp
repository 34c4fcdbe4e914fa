/*
 * Builds the managed objects that scripts receive for a contact or a controller hit from the
 * engine's own records. Managed fields are found by their position in the class, not by name, so
 * the managed declarations and the indices here must change together. A contact is told from the
 * receiving body's point of view, which decides the signs of the vectors and which collider counts
 * as the other. Both conversions return null when the manager, a class or a new object is not to
 * be had.
 */
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/object.h>

#include <cstring>

namespace
{
// The instance fields of a managed class in declaration order; false unless it has exactly count.
bool InstanceFields(MonoClass* klass, MonoClassField** outFields, int count)
{
    // Mono keeps its place in this pointer, and null starts the walk from the first field.
    void* iterator = nullptr;
    int found = 0;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
            continue;
        // Tested before the store, so the array can't overflow: with a count of 4, a fifth
        // instance field ends the walk before outFields[4] is written.
        if (found == count)
            return false;
        outFields[found++] = field;
    }
    return found == count;
}
} // namespace

MonoObject* ConvertContactRecordToCollision(const ContactRecord& record)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    if (common.collision == nullptr || common.contactPoint == nullptr)
        return nullptr;
    // Collision: relative velocity, rigidbody, collider, contacts. ContactPoint: point, normal,
    // this collider, other collider.
    MonoClassField* collisionFields[4];
    MonoClassField* pointFields[4];
    // Only the number of fields is checked. Fields reordered in the managed class would pass and
    // be filled with the wrong values.
    if (!InstanceFields(common.collision, collisionFields, 4) || !InstanceFields(common.contactPoint, pointFields, 4))
    {
        VORTA_ERROR("The managed Collision or ContactPoint doesn't hold the four fields the engine fills.");
        return nullptr;
    }

    // Any value but 0 counts as side 1, which keeps both indices within the two-element arrays of
    // the record.
    const int side = record.receivingSide != 0 ? 1 : 0;
    const int other = 1 - side;
    MonoDomain* domain = mono_domain_get();
    MonoObject* collision = mono_object_new(domain, common.collision);
    if (collision == nullptr)
        return nullptr;
    // Always the other body's velocity minus the receiving body's.
    Vector3f relativeVelocity = side == 0 ? -record.relativeVelocity : record.relativeVelocity;
    // Value fields take a pointer to the data. For side 0 a recorded (0, -3, 0) is handed over as
    // (0, 3, 0); side 1 gets it unchanged.
    mono_field_set_value(collision, collisionFields[0], &relativeVelocity);
    // Reference fields take the object itself; the store goes through the write barrier.
    mono_field_set_value(collision, collisionFields[1], GetManagedWrapperForInstanceID(record.rigidbody[other]));
    mono_field_set_value(collision, collisionFields[2], GetManagedWrapperForInstanceID(record.collider[other]));

    // A record without points gives an array of length zero, not null.
    MonoArray* contacts = mono_array_new(domain, common.contactPoint, record.points.size());
    if (contacts == nullptr)
        return nullptr;
    // The elements lie in the array by value, so this size is the step from one to the next.
    const int32_t elementSize = mono_class_value_size(common.contactPoint, nullptr);
    // Field offsets of a value type count the object header a boxed copy would have.
    const uint32_t header = 2 * sizeof(void*);
    for (size_t i = 0; i < record.points.size(); ++i)
    {
        const ContactPointRecord& point = record.points[i];
        char* element = mono_array_addr_with_size(contacts, elementSize, i);
        // Here it is side 1 that gets the sign turned, the reverse of the velocity: a recorded (0,
        // 1, 0) reaches side 0 as it is and side 1 as (0, -1, 0).
        const Vector3f normal = side == 0 ? point.normal : -point.normal;
        // With 8-byte pointers the header is 16, so a first field at offset 16 lands at byte 0 of
        // the element, and a normal at offset 28 lands at byte 12.
        std::memcpy(element + mono_field_get_offset(pointFields[0]) - header, &point.point, sizeof(Vector3f));
        std::memcpy(element + mono_field_get_offset(pointFields[1]) - header, &normal, sizeof(Vector3f));
        const int thisCollider = side == 0 ? point.collider0 : point.collider1;
        const int otherCollider = side == 0 ? point.collider1 : point.collider0;
        // References written into the array need the barrier so that the collector learns of them;
        // the plain floats above can be copied as bytes.
        mono_gc_wbarrier_generic_store(element + mono_field_get_offset(pointFields[2]) - header,
                                       GetManagedWrapperForInstanceID(thisCollider));
        mono_gc_wbarrier_generic_store(element + mono_field_get_offset(pointFields[3]) - header,
                                       GetManagedWrapperForInstanceID(otherCollider));
    }
    mono_field_set_value(collision, collisionFields[3], contacts);
    return collision;
}

MonoObject* ConvertControllerHitToManaged(const ControllerHitRecord& record)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || manager->GetCommonClasses().controllerColliderHit == nullptr)
        return nullptr;
    MonoClass* klass = manager->GetCommonClasses().controllerColliderHit;
    // Controller, collider, point, normal, move direction, move length, script flag.
    MonoClassField* fields[7];
    // As with the contact classes, the count is checked but not the order or the types.
    if (!InstanceFields(klass, fields, 7))
    {
        VORTA_ERROR("The managed ControllerColliderHit doesn't hold the seven fields the engine fills.");
        return nullptr;
    }
    MonoObject* hit = mono_object_new(mono_domain_get(), klass);
    if (hit == nullptr)
        return nullptr;
    mono_field_set_value(hit, fields[0], GetManagedWrapperForInstanceID(record.controller));
    mono_field_set_value(hit, fields[1], GetManagedWrapperForInstanceID(record.collider));
    // Mono's setter takes a non-const pointer but only reads the value from it, so the record
    // stays unchanged.
    mono_field_set_value(hit, fields[2], const_cast<Vector3f*>(&record.point));
    mono_field_set_value(hit, fields[3], const_cast<Vector3f*>(&record.normal));
    mono_field_set_value(hit, fields[4], const_cast<Vector3f*>(&record.moveDirection));
    mono_field_set_value(hit, fields[5], const_cast<float*>(&record.moveLength));
    // The flag starts at zero for each hit, and its width has to match the managed field because
    // Mono copies that field's size from here.
    int32_t scriptFlag = 0;
    mono_field_set_value(hit, fields[6], &scriptFlag);
    return hit;
}
