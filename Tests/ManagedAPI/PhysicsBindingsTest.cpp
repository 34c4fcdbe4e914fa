// The 3-D physics binding file against its member lists, and the hit record's layout as the
// runtime lays the managed value type out.

#include "Runtime/Bindings/PhysicsBindingSupport.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Physics/WheelCollider.h"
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
// Checks the 3-D physics bindings from two sides: the set of registered call names, and the memory
// layout of value types that have both a managed and a native form. The first test joins the class
// table into full names and compares both ways, so neither a member without a registration nor a
// registration without a member passes. The other two take expected offsets and sizes from the
// native structs and compare them with what Mono reports for the managed classes. Adding or
// removing a binding means changing the table and its total as well.
struct ClassMembers
{
    // Written without the namespace, which the test puts in front when it builds the full call
    // name.
    const char* className;
    // Order within a list has no effect, since the names are collected into a set; a name listed
    // twice under one class collapses to one.
    std::vector<const char*> members;
};

// The members each class's managed half calls natively.
const ClassMembers kPhysicsMembers[] = {
    {"Physics", {
        "INTERNAL_get_gravity", "INTERNAL_set_gravity", "get_minPenetrationForPenalty",
        "set_minPenetrationForPenalty", "get_bounceThreshold", "set_bounceThreshold", "get_sleepVelocity",
        "set_sleepVelocity", "get_sleepAngularVelocity", "set_sleepAngularVelocity", "get_maxAngularVelocity",
        "set_maxAngularVelocity", "get_solverIterationCount", "set_solverIterationCount",
        "INTERNAL_CALL_Internal_Raycast", "INTERNAL_CALL_Internal_CapsuleCast", "INTERNAL_CALL_Internal_RaycastTest",
        "INTERNAL_CALL_RaycastAll", "INTERNAL_CALL_OverlapSphere", "INTERNAL_CALL_CapsuleCastAll",
        "INTERNAL_CALL_CheckSphere", "INTERNAL_CALL_CheckCapsule", "get_penetrationPenaltyForce",
        "set_penetrationPenaltyForce", "IgnoreCollision", "IgnoreLayerCollision", "GetIgnoreLayerCollision",
    }},
    {"Rigidbody", {
        "INTERNAL_get_velocity", "INTERNAL_set_velocity", "INTERNAL_get_angularVelocity",
        "INTERNAL_set_angularVelocity", "get_drag", "set_drag", "get_angularDrag", "set_angularDrag", "get_mass",
        "set_mass", "INTERNAL_CALL_SetDensity", "get_useGravity", "set_useGravity", "get_isKinematic",
        "set_isKinematic", "get_freezeRotation", "set_freezeRotation", "get_constraints", "set_constraints",
        "get_collisionDetectionMode", "set_collisionDetectionMode", "INTERNAL_CALL_AddForce",
        "INTERNAL_CALL_AddRelativeForce", "INTERNAL_CALL_AddTorque", "INTERNAL_CALL_AddRelativeTorque",
        "INTERNAL_CALL_AddForceAtPosition", "INTERNAL_CALL_AddExplosionForce", "INTERNAL_CALL_ClosestPointOnBounds",
        "INTERNAL_CALL_GetRelativePointVelocity", "INTERNAL_CALL_GetPointVelocity", "INTERNAL_get_centerOfMass",
        "INTERNAL_set_centerOfMass", "INTERNAL_get_worldCenterOfMass", "INTERNAL_get_inertiaTensorRotation",
        "INTERNAL_set_inertiaTensorRotation", "INTERNAL_get_inertiaTensor", "INTERNAL_set_inertiaTensor",
        "get_detectCollisions", "set_detectCollisions", "get_useConeFriction", "set_useConeFriction",
        "INTERNAL_get_position", "INTERNAL_set_position", "INTERNAL_get_rotation", "INTERNAL_set_rotation",
        "INTERNAL_CALL_MovePosition", "INTERNAL_CALL_MoveRotation", "get_interpolation", "set_interpolation",
        "INTERNAL_CALL_Sleep", "INTERNAL_CALL_IsSleeping", "INTERNAL_CALL_WakeUp", "get_solverIterationCount",
        "set_solverIterationCount", "get_sleepVelocity", "set_sleepVelocity", "get_sleepAngularVelocity",
        "set_sleepAngularVelocity", "get_maxAngularVelocity", "set_maxAngularVelocity", "INTERNAL_CALL_SweepTest",
        "INTERNAL_CALL_SweepTestAll",
    }},
    {"ConstantForce", {
        "INTERNAL_get_force", "INTERNAL_set_force", "INTERNAL_get_relativeForce", "INTERNAL_set_relativeForce",
        "INTERNAL_get_torque", "INTERNAL_set_torque", "INTERNAL_get_relativeTorque", "INTERNAL_set_relativeTorque",
    }},
    {"Joint", {
        "get_connectedBody", "set_connectedBody", "INTERNAL_get_axis", "INTERNAL_set_axis", "INTERNAL_get_anchor",
        "INTERNAL_set_anchor", "INTERNAL_get_connectedAnchor", "INTERNAL_set_connectedAnchor",
        "get_autoConfigureConnectedAnchor", "set_autoConfigureConnectedAnchor", "get_breakForce", "set_breakForce",
        "get_breakTorque", "set_breakTorque",
    }},
    {"HingeJoint", {
        "INTERNAL_get_motor", "INTERNAL_set_motor", "INTERNAL_get_limits", "INTERNAL_set_limits",
        "INTERNAL_get_spring", "INTERNAL_set_spring", "get_useMotor", "set_useMotor", "get_useLimits",
        "set_useLimits", "get_useSpring", "set_useSpring", "get_velocity", "get_angle",
    }},
    {"SpringJoint", {
        "get_spring", "set_spring", "get_damper", "set_damper", "get_minDistance", "set_minDistance",
        "get_maxDistance", "set_maxDistance",
    }},
    {"CharacterJoint", {
        "INTERNAL_get_swingAxis", "INTERNAL_set_swingAxis", "INTERNAL_get_lowTwistLimit",
        "INTERNAL_set_lowTwistLimit", "INTERNAL_get_highTwistLimit", "INTERNAL_set_highTwistLimit",
        "INTERNAL_get_swing1Limit", "INTERNAL_set_swing1Limit", "INTERNAL_get_swing2Limit",
        "INTERNAL_set_swing2Limit", "INTERNAL_get_targetRotation", "INTERNAL_set_targetRotation",
        "INTERNAL_get_targetAngularVelocity", "INTERNAL_set_targetAngularVelocity", "INTERNAL_get_rotationDrive",
        "INTERNAL_set_rotationDrive",
    }},
    {"ConfigurableJoint", {
        "INTERNAL_get_secondaryAxis", "INTERNAL_set_secondaryAxis", "get_xMotion", "set_xMotion", "get_yMotion",
        "set_yMotion", "get_zMotion", "set_zMotion", "get_angularXMotion", "set_angularXMotion",
        "get_angularYMotion", "set_angularYMotion", "get_angularZMotion", "set_angularZMotion",
        "INTERNAL_get_linearLimit", "INTERNAL_set_linearLimit", "INTERNAL_get_lowAngularXLimit",
        "INTERNAL_set_lowAngularXLimit", "INTERNAL_get_highAngularXLimit", "INTERNAL_set_highAngularXLimit",
        "INTERNAL_get_angularYLimit", "INTERNAL_set_angularYLimit", "INTERNAL_get_angularZLimit",
        "INTERNAL_set_angularZLimit", "INTERNAL_get_targetPosition", "INTERNAL_set_targetPosition",
        "INTERNAL_get_targetVelocity", "INTERNAL_set_targetVelocity", "INTERNAL_get_xDrive", "INTERNAL_set_xDrive",
        "INTERNAL_get_yDrive", "INTERNAL_set_yDrive", "INTERNAL_get_zDrive", "INTERNAL_set_zDrive",
        "INTERNAL_get_targetRotation", "INTERNAL_set_targetRotation", "INTERNAL_get_targetAngularVelocity",
        "INTERNAL_set_targetAngularVelocity", "get_rotationDriveMode", "set_rotationDriveMode",
        "INTERNAL_get_angularXDrive", "INTERNAL_set_angularXDrive", "INTERNAL_get_angularYZDrive",
        "INTERNAL_set_angularYZDrive", "INTERNAL_get_slerpDrive", "INTERNAL_set_slerpDrive", "get_projectionMode",
        "set_projectionMode", "get_projectionDistance", "set_projectionDistance", "get_projectionAngle",
        "set_projectionAngle", "get_configuredInWorldSpace", "set_configuredInWorldSpace", "get_swapBodies",
        "set_swapBodies",
    }},
    {"Collider", {
        "get_enabled", "set_enabled", "get_attachedRigidbody", "get_isTrigger", "set_isTrigger", "get_material",
        "set_material", "INTERNAL_CALL_ClosestPointOnBounds", "get_sharedMaterial", "set_sharedMaterial",
        "INTERNAL_get_bounds", "INTERNAL_CALL_Internal_Raycast",
    }},
    {"BoxCollider", {
        "INTERNAL_get_center", "INTERNAL_set_center", "INTERNAL_get_size", "INTERNAL_set_size",
    }},
    {"SphereCollider", {
        "INTERNAL_get_center", "INTERNAL_set_center", "get_radius", "set_radius",
    }},
    {"MeshCollider", {
        "get_sharedMesh", "set_sharedMesh", "get_convex", "set_convex", "get_smoothSphereCollisions",
        "set_smoothSphereCollisions",
    }},
    {"CapsuleCollider", {
        "INTERNAL_get_center", "INTERNAL_set_center", "get_radius", "set_radius", "get_height", "set_height",
        "get_direction", "set_direction",
    }},
    {"RaycastCollider", {
        "INTERNAL_get_center", "INTERNAL_set_center", "get_length", "set_length",
    }},
    {"WheelCollider", {
        "INTERNAL_get_center", "INTERNAL_set_center", "get_radius", "set_radius", "get_suspensionDistance",
        "set_suspensionDistance", "INTERNAL_get_suspensionSpring", "INTERNAL_set_suspensionSpring", "get_mass",
        "set_mass", "INTERNAL_get_forwardFriction", "INTERNAL_set_forwardFriction", "INTERNAL_get_sidewaysFriction",
        "INTERNAL_set_sidewaysFriction", "get_motorTorque", "set_motorTorque", "get_brakeTorque", "set_brakeTorque",
        "get_steerAngle", "set_steerAngle", "get_isGrounded", "GetGroundHit", "get_rpm",
    }},
    {"RaycastHit", {
        "INTERNAL_CALL_CalculateRaycastTexCoord",
    }},
    {"PhysicMaterial", {
        "Internal_CreateDynamicsMaterial", "get_dynamicFriction", "set_dynamicFriction", "get_staticFriction",
        "set_staticFriction", "get_bounciness", "set_bounciness", "INTERNAL_get_frictionDirection2",
        "INTERNAL_set_frictionDirection2", "get_dynamicFriction2", "set_dynamicFriction2", "get_staticFriction2",
        "set_staticFriction2", "get_frictionCombine", "set_frictionCombine", "get_bounceCombine",
        "set_bounceCombine",
    }},
    {"CharacterController", {
        "INTERNAL_CALL_SimpleMove", "INTERNAL_CALL_Move", "get_isGrounded", "INTERNAL_get_velocity",
        "get_collisionFlags", "get_radius", "set_radius", "get_height", "set_height", "INTERNAL_get_center",
        "INTERNAL_set_center", "get_slopeLimit", "set_slopeLimit", "get_stepOffset", "set_stepOffset",
        "get_detectCollisions", "set_detectCollisions",
    }},
    {"Cloth", {
        "get_bendingStiffness", "set_bendingStiffness", "get_stretchingStiffness", "set_stretchingStiffness",
        "get_damping", "set_damping", "get_thickness", "set_thickness", "INTERNAL_get_externalAcceleration",
        "INTERNAL_set_externalAcceleration", "INTERNAL_get_randomAcceleration", "INTERNAL_set_randomAcceleration",
        "get_useGravity", "set_useGravity", "get_selfCollision", "set_selfCollision", "get_enabled", "set_enabled",
        "get_vertices", "get_normals",
    }},
    {"InteractiveCloth", {
        "get_mesh", "set_mesh", "get_friction", "set_friction", "get_density", "set_density", "get_pressure",
        "set_pressure", "get_collisionResponse", "set_collisionResponse", "get_tearFactor", "set_tearFactor",
        "get_attachmentTearFactor", "set_attachmentTearFactor", "get_attachmentResponse", "set_attachmentResponse",
        "get_isTeared", "INTERNAL_CALL_AddForceAtPosition", "AttachToCollider", "DetachFromCollider",
    }},
    {"SkinnedCloth", {
        "get_coefficients", "set_coefficients", "get_worldVelocityScale", "set_worldVelocityScale",
        "get_worldAccelerationScale", "set_worldAccelerationScale", "SetEnabledFading",
    }},
    {"ClothRenderer", {
        "get_pauseWhenNotVisible", "set_pauseWhenNotVisible",
    }},
    {"TerrainCollider", {
        "get_terrainData", "set_terrainData",
    }},};

// Compares names only, not their order, the functions behind them or their signatures. Mono
// resolves an internal call by name when a script needs it, so a gap found here would otherwise
// surface as a missing-method exception at run time.
TEST(PhysicsBindingsTest, EveryMemberOfThePhysicsClassesIsRegisteredOnce)
{
    // Keeps a count for each name, because a set would hide a second registration of the same
    // call.
    std::map<std::string, int> registered;
    for (const std::string& name : GetPhysicsBindingNames())
        ++registered[name];
    // A set serves the reverse lookup at the end of the test, and makes a repeated table entry add
    // nothing to the total.
    std::set<std::string> expected;
    // The class has to be part of the name because members repeat across classes:
    // get_solverIterationCount is listed under both Physics and Rigidbody, and gives
    // VortaEngine.Physics::get_solverIterationCount and
    // VortaEngine.Rigidbody::get_solverIterationCount.
    for (const ClassMembers& entry : kPhysicsMembers)
        for (const char* member : entry.members)
            expected.insert(std::string("VortaEngine.") + entry.className + "::" + member);
    // Fixes the number of distinct names, so that taking the same member out of the table and the
    // bindings together still fails. One new member makes this 353; overwriting an entry with a
    // copy of its neighbour makes it 351.
    EXPECT_EQ(expected.size(), 352u) << "the member lists name 352 calls";
    // operator[] adds an absent name with the value 0, so a member without a registration reads as
    // 0 and one registered twice reads as 2. Both fail with the name printed.
    for (const std::string& name : expected)
        EXPECT_EQ(registered[name], 1) << name;
    // The reverse direction, for names registered but not listed. The loop above may have put zero
    // counts into the map, but only for names in expected, so they pass here and are not reported
    // a second time.
    for (const auto& [name, count] : registered)
        EXPECT_TRUE(expected.count(name) != 0) << name << " is not a member of the lists";
}

// PhysicsProbe_FillHitAtNativeOffsets writes a hit record at literal positions 0, 12, 24, 28 and
// 32 for point, normal, face, distance and UV. A layout change that this test accepts, because
// both structs moved together, still has to be carried over to those numbers.
TEST(PhysicsBindingsTest, TheManagedHitRecordHasTheNativeLayout)
{
    MonoClass* klass = GetEngineScriptingClass("RaycastHit", false);
    ASSERT_NE(klass, nullptr);
    // Pairs each managed field with the native member that lies at the same place. The names
    // differ in places: m_FaceID goes with triangleIndex and m_UV with barycentric.
    const struct
    {
        // Exact managed spelling, prefix included, since Mono looks the field up by this string.
        const char* field;
        // Taken with offsetof, so the expected value follows the native struct and its padding on
        // the platform being built.
        size_t offset;
    } fields[] = {
        {"m_Point", offsetof(RaycastHit, point)},       {"m_Normal", offsetof(RaycastHit, normal)},
        {"m_FaceID", offsetof(RaycastHit, triangleIndex)}, {"m_Distance", offsetof(RaycastHit, distance)},
        {"m_UV", offsetof(RaycastHit, barycentric)},    {"m_Collider", offsetof(RaycastHit, collider)},
    };
    for (const auto& f : fields)
    {
        MonoClassField* field = mono_class_get_field_from_name(klass, f.field);
        // Stops the test, because mono_field_get_offset needs a real field. A renamed managed
        // field is so reported by name instead of crashing the run.
        ASSERT_NE(field, nullptr) << f.field;
        // Field offsets of a value type count its boxed object's header.
        EXPECT_EQ(mono_field_get_offset(field) - sizeof(MonoObject), f.offset) << f.field;
    }
    // Receives an alignment that isn't compared; the returned size is what counts. The API takes a
    // uint32_t pointer, hence the cast.
    int alignment = 0;
    // The size is compared with ManagedRaycastHit, while the offsets above come from RaycastHit,
    // so a change to either has to be matched in the managed class. Mono gives the unboxed size
    // here, with tail padding but without the object header, so nothing is subtracted.
    EXPECT_EQ(static_cast<size_t>(mono_class_value_size(klass, reinterpret_cast<uint32_t*>(&alignment))),
              sizeof(ManagedRaycastHit));
}
// Works like the hit record test, but from a table, so a further record needs only a row. The size
// is compared as well as the offsets because a field added at the end leaves the earlier offsets
// as they were.
TEST(PhysicsBindingsTest, TheManagedJointWheelAndClothRecordsHaveTheNativeLayouts)
{
    // A row may name only some fields. WheelFrictionCurve lists m_ExtremumSlip and
    // m_StiffnessFactor, so anything between them is held in place by the later offset and the
    // total size.
    const struct
    {
        // The managed class name, which needn't match the native one: ClothSkinningCoefficient is
        // checked against ClothConstrainCoefficients.
        const char* className;
        // Includes the native struct's tail padding, so it equals Mono's figure only when both
        // sides pad alike.
        size_t size;
        // Managed field name first, native offset second. The m_ prefix isn't uniform, even within
        // JointLimits (m_Min but minHardness), so copy the spelling from the managed class.
        std::vector<std::pair<const char*, size_t>> fields;
    } records[] = {
        {"JointMotor", sizeof(JointMotor),
         {{"m_TargetVelocity", offsetof(JointMotor, targetVelocity)}, {"m_Force", offsetof(JointMotor, force)},
          {"m_FreeSpin", offsetof(JointMotor, freeSpin)}}},
        {"JointSpring", sizeof(JointSpring),
         {{"spring", offsetof(JointSpring, spring)}, {"damper", offsetof(JointSpring, damper)},
          {"targetPosition", offsetof(JointSpring, targetPosition)}}},
        {"SoftJointLimit", sizeof(SoftJointLimit),
         {{"m_Limit", offsetof(SoftJointLimit, limit)}, {"m_Bounciness", offsetof(SoftJointLimit, bounciness)},
          {"m_Spring", offsetof(SoftJointLimit, spring)}, {"m_Damper", offsetof(SoftJointLimit, damper)}}},
        {"JointDrive", sizeof(JointDrive),
         {{"m_Mode", offsetof(JointDrive, mode)}, {"m_PositionSpring", offsetof(JointDrive, positionSpring)},
          {"m_PositionDamper", offsetof(JointDrive, positionDamper)}, {"m_MaximumForce", offsetof(JointDrive, maximumForce)}}},
        {"WheelHit", sizeof(WheelHit),
         {{"m_Point", offsetof(WheelHit, point)}, {"m_Normal", offsetof(WheelHit, normal)},
          {"m_ForwardDir", offsetof(WheelHit, forwardDir)}, {"m_SidewaysDir", offsetof(WheelHit, sidewaysDir)},
          {"m_Force", offsetof(WheelHit, force)}, {"m_ForwardSlip", offsetof(WheelHit, forwardSlip)},
          {"m_SidewaysSlip", offsetof(WheelHit, sidewaysSlip)}, {"m_Collider", offsetof(WheelHit, collider)}}},
        {"WheelFrictionCurve", sizeof(WheelFrictionCurve),
         {{"m_ExtremumSlip", offsetof(WheelFrictionCurve, extremumSlip)},
          {"m_StiffnessFactor", offsetof(WheelFrictionCurve, stiffnessFactor)}}},
        {"JointLimits", sizeof(JointLimits),
         {{"m_Min", offsetof(JointLimits, min)}, {"m_MinBounce", offsetof(JointLimits, minBounce)},
          {"minHardness", offsetof(JointLimits, minHardness)}, {"m_Max", offsetof(JointLimits, max)},
          {"m_MaxBounce", offsetof(JointLimits, maxBounce)}, {"maxHardness", offsetof(JointLimits, maxHardness)}}},
        {"ClothSkinningCoefficient", sizeof(ClothConstrainCoefficients),
         {{"maxDistance", offsetof(ClothConstrainCoefficients, maxDistance)},
          {"maxDistanceBias", offsetof(ClothConstrainCoefficients, maxDistanceBias)},
          {"collisionSphereRadius", offsetof(ClothConstrainCoefficients, collisionSphereRadius)},
          {"collisionSphereDistance", offsetof(ClothConstrainCoefficients, collisionSphereDistance)}}},
    };
    // A failed ASSERT in this loop ends the whole test and leaves later records unchecked in that
    // run, while a failed EXPECT lets it go on and report further mismatches.
    for (const auto& record : records)
    {
        MonoClass* klass = GetEngineScriptingClass(record.className, false);
        // The field and size queries below need a class, so an unknown name has to stop here.
        ASSERT_NE(klass, nullptr) << record.className;
        for (const auto& [name, offset] : record.fields)
        {
            MonoClassField* field = mono_class_get_field_from_name(klass, name);
            ASSERT_NE(field, nullptr) << record.className << "." << name;
            // Takes off the boxed header that Mono counts in. On a 64-bit runtime that is 16
            // bytes, so a field reported at 20 becomes 4, the native offset of a member that
            // follows a single float.
            EXPECT_EQ(mono_field_get_offset(field) - sizeof(MonoObject), offset) << record.className << "." << name;
        }
        // Not compared, so a change of alignment shows only if it alters an offset or the size.
        uint32_t alignment = 0;
        // The size is also the stride when records lie one after another in an array: if one side
        // took 16 bytes and the other 12, the second element would already be read 4 bytes off,
        // even with every field offset right.
        EXPECT_EQ(static_cast<size_t>(mono_class_value_size(klass, &alignment)), record.size) << record.className;
    }
}
} // namespace
