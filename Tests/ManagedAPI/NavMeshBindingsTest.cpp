// The navigation binding file against the managed classes' member lists: each call registered
// once, in the lists' order, and declared an internal call of its class; and the two records the
// native queries write into managed memory laid out as the runtime lays the value types out.

#include "Runtime/Bindings/NavMeshBindings.h"
#include "Runtime/Navigation/NavMeshHit.h"
#include "Runtime/Navigation/OffMeshLinkData.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Class, then member, in registration order.
const std::vector<std::pair<const char*, const char*>>& NavigationMembers()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The pairs hold bare pointers, which is sound because they point at string
    // literals.
    static const std::vector<std::pair<const char*, const char*>> s_Members = [] {
        std::vector<std::pair<const char*, const char*>> members;
        // These 63 entries take indices 0 to 62 of the combined list. Order matters as much as
        // content, since the test compares by index: swapping two names here fails at both
        // positions.
        const char* const agent[] = {
            "INTERNAL_CALL_SetDestination", "INTERNAL_get_destination", "INTERNAL_set_destination",
            "get_stoppingDistance", "set_stoppingDistance", "INTERNAL_get_velocity", "INTERNAL_set_velocity",
            "INTERNAL_get_nextPosition", "INTERNAL_set_nextPosition", "INTERNAL_get_steeringTarget",
            "INTERNAL_get_desiredVelocity", "get_remainingDistance", "get_baseOffset", "set_baseOffset",
            "get_isOnOffMeshLink", "ActivateCurrentOffMeshLink", "GetCurrentOffMeshLinkDataInternal",
            "GetNextOffMeshLinkDataInternal", "CompleteOffMeshLink", "get_autoTraverseOffMeshLink",
            "set_autoTraverseOffMeshLink", "get_autoBraking", "set_autoBraking", "get_autoRepath", "set_autoRepath",
            "get_hasPath", "get_pathPending", "get_isPathStale", "get_pathStatus", "INTERNAL_get_pathEndPosition",
            "INTERNAL_CALL_Warp", "INTERNAL_CALL_Move", "Stop", "Resume", "ResetPath", "SetPath", "CopyPathTo",
            "FindClosestEdge", "INTERNAL_CALL_Raycast", "INTERNAL_CALL_CalculatePathInternal", "SamplePathPosition",
            "SetLayerCost", "GetLayerCost", "get_walkableMask", "set_walkableMask", "get_speed", "set_speed",
            "get_angularSpeed", "set_angularSpeed", "get_acceleration", "set_acceleration", "get_updatePosition",
            "set_updatePosition", "get_updateRotation", "set_updateRotation", "get_radius", "set_radius",
            "get_height", "set_height", "get_obstacleAvoidanceType", "set_obstacleAvoidanceType",
            "get_avoidancePriority", "set_avoidancePriority",
        };
        for (const char* member : agent)
            members.emplace_back("NavMeshAgent", member);
        // Sits alone at index 63, between the agent calls and the mesh calls; moving it shifts the
        // expected index of the entries it passes.
        members.emplace_back("OffMeshLinkData", "GetOffMeshLinkInternal");
        // Several names, SetLayerCost among them, also occur in the agent list. They stay distinct
        // because the class is part of the registered name.
        for (const char* member : {"INTERNAL_CALL_Raycast", "INTERNAL_CALL_CalculatePathInternal",
                                   "INTERNAL_CALL_FindClosestEdge", "INTERNAL_CALL_SamplePosition", "SetLayerCost",
                                   "GetLayerCost", "GetNavMeshLayerFromName", "TriangulateInternal", "Triangulate",
                                   "AddOffMeshLinks", "RestoreNavMesh"})
            members.emplace_back("NavMesh", member);
        for (const char* member :
             {"get_activated", "set_activated", "get_occupied", "get_costOverride", "set_costOverride",
              "get_biDirectional", "set_biDirectional", "UpdatePositions", "get_navMeshLayer", "set_navMeshLayer",
              "get_autoUpdatePositions", "set_autoUpdatePositions", "get_startTransform", "set_startTransform",
              "get_endTransform", "set_endTransform"})
            members.emplace_back("OffMeshLink", member);
        // The constructor is itself an internal call, listed under its metadata name, so the
        // expected string becomes "VortaEngine.NavMeshPath::.ctor".
        for (const char* member :
             {".ctor", "DestroyNavMeshPath", "CalculateCornersInternal", "ClearCornersInternal", "get_status"})
            members.emplace_back("NavMeshPath", member);
        for (const char* member :
             {"get_height", "set_height", "get_radius", "set_radius", "INTERNAL_get_velocity", "INTERNAL_set_velocity",
              "get_carving", "set_carving", "get_carvingMoveThreshold", "set_carvingMoveThreshold"})
            members.emplace_back("NavMeshObstacle", member);
        return members;
    }();
    return s_Members;
}

// Gives null both when the image is not loaded and when it has no such class, so callers assert on
// the result before using it.
MonoClass* EngineClass(const char* name)
{
    MonoImage* image = FindLoadedImage("VortaEngine.dll");
    return image != nullptr ? mono_class_from_name(image, "VortaEngine", name) : nullptr;
}

TEST(NavMeshBindingsTest, EveryNavigationCallIsRegisteredOnceInTableOrderAndReachesItsCall)
{
    const auto& members = NavigationMembers();
    // Checks the expected list itself first: 63 + 1 + 11 + 16 + 5 + 10 = 106. A binding added or
    // removed needs its list and this number changed together.
    ASSERT_EQ(members.size(), 106u) << "63 agent, 1 link record, 11 mesh, 16 link, 5 path and 10 obstacle calls";
    const std::deque<std::string>& order = GetNavMeshBindingNames();
    // Must be fatal, because the loop indexes both sequences with one counter. Equal lengths plus
    // a match at each index also rule out a call registered twice, as the expected names are all
    // different.
    ASSERT_EQ(order.size(), members.size());
    for (size_t i = 0; i < members.size(); ++i)
    {
        // The full name has the form the runtime uses for internal calls: index 0 gives
        // "VortaEngine.NavMeshAgent::INTERNAL_CALL_SetDestination" and index 64 gives
        // "VortaEngine.NavMesh::INTERNAL_CALL_Raycast".
        const std::string expected = std::string("VortaEngine.") + members[i].first + "::" + members[i].second;
        // Not fatal, so one misplaced registration still lets the later ones be reported with
        // their indices.
        EXPECT_EQ(order[i], expected) << "registration " << i;
        MonoClass* klass = EngineClass(members[i].first);
        ASSERT_NE(klass, nullptr) << members[i].first;
        MonoMethod* method = FindInternalCallMember(klass, members[i].second);
        ASSERT_NE(method, nullptr) << expected << " is declared an internal call";
        // Asks the runtime to resolve the call from the managed method's own metadata. This covers
        // what the name comparison cannot: that the listed name really leads the runtime to a
        // native function.
        EXPECT_NE(mono_lookup_internal_call(method), nullptr) << expected;
    }
}

// The native queries write these through a reference to the managed value, and the agent returns
// the link record by value: a field out of place reads another field's bytes.
TEST(NavMeshBindingsTest, TheManagedHitAndLinkRecordsHaveTheNativeSizesAndFieldOffsets)
{
    struct Field
    {
        const char* name;
        size_t offset;
    };
    struct Record
    {
        const char* klass;
        size_t size;
        std::vector<Field> fields;
    };
    // The native side comes from sizeof and offsetof, so a change to either struct is picked up on
    // rebuilding. Fields are paired by role, not by spelling: m_InstanceID has to lie where owner
    // does. Only positions and total size are compared, not field types.
    const Record records[] = {
        {"NavMeshHit",
         sizeof(NavMeshHit),
         {{"m_Position", offsetof(NavMeshHit, position)},
          {"m_Normal", offsetof(NavMeshHit, normal)},
          {"m_Distance", offsetof(NavMeshHit, distance)},
          {"m_Mask", offsetof(NavMeshHit, mask)},
          {"m_Hit", offsetof(NavMeshHit, hit)}}},
        {"OffMeshLinkData",
         sizeof(OffMeshLinkData),
         {{"m_Valid", offsetof(OffMeshLinkData, valid)},
          {"m_Activated", offsetof(OffMeshLinkData, activated)},
          {"m_InstanceID", offsetof(OffMeshLinkData, owner)},
          {"m_LinkType", offsetof(OffMeshLinkData, linkType)},
          {"m_StartPos", offsetof(OffMeshLinkData, start)},
          {"m_EndPos", offsetof(OffMeshLinkData, end)}}},
    };
    // A value type's field offsets count the object header the boxed form carries.
    const size_t header = sizeof(MonoObject);
    for (const Record& record : records)
    {
        MonoClass* klass = EngineClass(record.klass);
        ASSERT_NE(klass, nullptr) << record.klass;
        uint32_t alignment = 0;
        // The value size leaves out the object header, so it compares directly with sizeof, unlike
        // the offsets below. It also catches a managed field added at the end, which the
        // comparison of named fields would miss.
        EXPECT_EQ(mono_class_value_size(klass, &alignment), static_cast<int>(record.size)) << record.klass;
        for (const Field& field : record.fields)
        {
            // The lookup uses the managed field's exact name, so renaming a field in the script
            // class fails at the assertion below even when the layout is unchanged.
            MonoClassField* managed = mono_class_get_field_from_name(klass, field.name);
            ASSERT_NE(managed, nullptr) << record.klass << "." << field.name;
            // With two 8-byte pointers in the header, a reported offset of 28 is compared as 28 -
            // 16 = 12.
            EXPECT_EQ(mono_field_get_offset(managed) - header, field.offset) << record.klass << "." << field.name;
        }
    }
}
} // namespace
