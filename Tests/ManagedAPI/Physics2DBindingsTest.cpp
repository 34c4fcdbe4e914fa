// The 2-D physics binding file against its member lists, and the managed records the bindings
// and the collision messages fill, as the runtime lays them out.

#include "Runtime/Bindings/Physics2DBindings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Compares the names the 2-D bindings register with a hand-kept table, then compares the managed
// records' memory layouts with fixed byte offsets. The first test joins class and member names
// from the table into full call names and checks their count, uniqueness and order. The second
// passes each record to one helper, which asks Mono for the field offsets and size it really uses.
// Adding, removing or moving a binding means changing the table, and the total too when the number
// changes.
struct ClassMembers
{
    const char* className;
    // Order counts here: entries are compared position by position with the registration order,
    // and so is the order of the classes.
    std::vector<const char*> members;
};

// The members each class's managed half calls natively.
const ClassMembers kPhysics2DMembers[] = {
    {"Physics2D", {
        "get_velocityIterations", "set_velocityIterations", "get_positionIterations", "set_positionIterations",
        "INTERNAL_get_gravity", "INTERNAL_set_gravity", "get_raycastsHitTriggers", "set_raycastsHitTriggers",
        "IgnoreLayerCollision", "GetIgnoreLayerCollision", "INTERNAL_CALL_Internal_Linecast",
        "INTERNAL_CALL_LinecastAll", "INTERNAL_CALL_LinecastNonAlloc", "INTERNAL_CALL_Internal_Raycast",
        "INTERNAL_CALL_RaycastAll", "INTERNAL_CALL_RaycastNonAlloc", "INTERNAL_CALL_Internal_GetRayIntersection",
        "INTERNAL_CALL_GetRayIntersectionAll", "INTERNAL_CALL_GetRayIntersectionNonAlloc", "INTERNAL_CALL_OverlapPoint",
        "INTERNAL_CALL_OverlapPointAll", "INTERNAL_CALL_OverlapPointNonAlloc", "INTERNAL_CALL_OverlapCircle",
        "INTERNAL_CALL_OverlapCircleAll", "INTERNAL_CALL_OverlapCircleNonAlloc", "INTERNAL_CALL_OverlapArea",
        "INTERNAL_CALL_OverlapAreaAll", "INTERNAL_CALL_OverlapAreaNonAlloc",
    }},
    {"Rigidbody2D", {
        "INTERNAL_get_velocity", "INTERNAL_set_velocity", "get_angularVelocity", "set_angularVelocity", "get_drag",
        "set_drag", "get_angularDrag", "set_angularDrag", "get_gravityScale", "set_gravityScale", "get_isKinematic",
        "set_isKinematic", "get_fixedAngle", "set_fixedAngle", "IsSleeping", "IsAwake", "Sleep", "WakeUp",
        "get_interpolation", "set_interpolation", "get_sleepMode", "set_sleepMode", "get_collisionDetectionMode",
        "set_collisionDetectionMode", "get_mass", "set_mass", "INTERNAL_CALL_AddForce", "AddTorque",
        "INTERNAL_CALL_AddForceAtPosition",
    }},
    {"Collider2D", {
        "get_isTrigger", "set_isTrigger", "get_attachedRigidbody", "get_shapeCount", "INTERNAL_CALL_OverlapPoint",
        "get_sharedMaterial", "set_sharedMaterial",
    }},
    {"CircleCollider2D", {"INTERNAL_get_center", "INTERNAL_set_center", "get_radius", "set_radius"}},
    {"BoxCollider2D", {"INTERNAL_get_center", "INTERNAL_set_center", "INTERNAL_get_size", "INTERNAL_set_size"}},
    {"EdgeCollider2D", {"Reset", "get_edgeCount", "get_pointCount", "get_points", "set_points"}},
    {"PolygonCollider2D", {
        "get_points", "set_points", "GetPath", "SetPath", "get_pathCount", "set_pathCount", "GetTotalPointCount",
        "INTERNAL_CALL_CreatePrimitive",
    }},
    {"Joint2D", {"get_connectedBody", "set_connectedBody", "get_collideConnected", "set_collideConnected"}},
    {"SpringJoint2D", {
        "INTERNAL_get_anchor", "INTERNAL_set_anchor", "INTERNAL_get_connectedAnchor", "INTERNAL_set_connectedAnchor",
        "get_distance", "set_distance", "get_dampingRatio", "set_dampingRatio", "get_frequency", "set_frequency",
    }},
    {"DistanceJoint2D", {
        "INTERNAL_get_anchor", "INTERNAL_set_anchor", "INTERNAL_get_connectedAnchor", "INTERNAL_set_connectedAnchor",
        "get_distance", "set_distance",
    }},
    {"HingeJoint2D", {
        "INTERNAL_get_anchor", "INTERNAL_set_anchor", "INTERNAL_get_connectedAnchor", "INTERNAL_set_connectedAnchor",
        "get_useMotor", "set_useMotor", "get_useLimits", "set_useLimits", "get_motor", "set_motor", "get_limits",
        "set_limits",
    }},
    {"SliderJoint2D", {
        "INTERNAL_get_anchor", "INTERNAL_set_anchor", "INTERNAL_get_connectedAnchor", "INTERNAL_set_connectedAnchor",
        "get_angle", "set_angle", "get_useMotor", "set_useMotor", "get_useLimits", "set_useLimits", "get_motor",
        "set_motor", "get_limits", "set_limits",
    }},
    {"PhysicsMaterial2D", {"Internal_Create", "get_bounciness", "set_bounciness", "get_friction", "set_friction"}},
};

TEST(Physics2DBindingsTest, EveryMemberOfThe2DPhysicsClassesIsRegisteredOnceInListOrder)
{
    // Counts per name, so that a call registered twice shows as 2 instead of vanishing as it would
    // in a set.
    std::map<std::string, int> registered;
    for (const std::string& name : GetPhysics2DBindingNames())
        ++registered[name];
    // A vector, since order and repeats both matter. The first entry becomes
    // VortaEngine.Physics2D::get_velocityIterations.
    std::vector<std::string> expected;
    for (const ClassMembers& entry : kPhysics2DMembers)
        for (const char* member : entry.members)
            expected.push_back(std::string("VortaEngine.") + entry.className + "::" + member);
    // Guards the table itself: without a fixed total, dropping the same member from table and
    // bindings would pass. The classes add up as 28 + 29 + 7 + 4 + 4 + 5 + 8 + 4 + 10 + 6 + 12 +
    // 14 + 5 = 136.
    EXPECT_EQ(expected.size(), 136u) << "the member lists name 136 calls";
    // An unregistered name is inserted by operator[] with count 0, so it fails here under its own
    // name.
    for (const std::string& name : expected)
        EXPECT_EQ(registered[name], 1) << name;
    const std::deque<std::string>& order = GetPhysics2DBindingNames();
    // Must stop the test on a mismatch, because the loop below indexes order up to
    // expected.size(). Equal lengths also rule out a registered name that the table lacks.
    ASSERT_EQ(order.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(order[i], expected[i]) << "registration " << i;
}

struct FieldAt
{
    const char* field;
    size_t offset;
};

// Field offsets of a value type count its boxed object's header.
void ExpectValueLayout(const char* className, const std::vector<FieldAt>& fields, size_t size)
{
    // A failed ASSERT in this helper returns from the helper alone; the calling test goes on to
    // its next record.
    MonoClass* klass = GetEngineScriptingClass(className, false);
    ASSERT_NE(klass, nullptr) << className;
    for (const FieldAt& f : fields)
    {
        MonoClassField* field = mono_class_get_field_from_name(klass, f.field);
        ASSERT_NE(field, nullptr) << className << "." << f.field;
        // On a 64-bit runtime the header takes 16 bytes, so m_Normal is reported at 24, and 24 -
        // 16 gives the expected 8.
        EXPECT_EQ(mono_field_get_offset(field) - sizeof(MonoObject), f.offset) << className << "." << f.field;
    }
    EXPECT_EQ(static_cast<size_t>(mono_class_value_size(klass, nullptr)), size) << className;
}

TEST(Physics2DBindingsTest, TheManagedRecordsHaveTheLayoutsTheEngineWrites)
{
    // Five value words, then the reference aligned to a pointer.
    const size_t reference = sizeof(void*) == 8 ? 24 : 20;
    // With 8-byte pointers the reference sits at 24, after 4 bytes of padding, and the record
    // takes 32 bytes; with 4-byte pointers it sits at 20 and the record takes 24.
    ExpectValueLayout("RaycastHit2D",
                      {{"m_Point", 0}, {"m_Normal", 8}, {"m_Fraction", 16}, {"m_Collider", reference}},
                      reference + sizeof(void*));
    // The two vectors end at 16, already a multiple of 8, so no padding is needed: the references
    // lie at 16 and 24 in 32 bytes, or at 16 and 20 in 24 bytes.
    ExpectValueLayout("ContactPoint2D",
                      {{"m_Point", 0}, {"m_Normal", 8}, {"m_Collider", 16}, {"m_ThisCollider", 16 + sizeof(void*)}},
                      16 + 2 * sizeof(void*));
    // The empty field list skips the helper's loop, so these are checked only for existence and
    // for their 8-byte size.
    for (const char* record : {"JointMotor2D", "JointAngleLimits2D", "JointTranslationLimits2D"})
        ExpectValueLayout(record, {}, 8);
}
} // namespace
