#include "Runtime/Bindings/NavMeshBindings.h"

#include "Runtime/Bindings/ComponentAccessors.h"
#include "Runtime/Bindings/OwnedNativeRecord.h"
#include "Runtime/Bindings/RecordedInternalCalls.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshHit.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshPath.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/NavPathQuery.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Navigation/OffMeshLinkData.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// VortaEngine.NavMeshAgent, OffMeshLinkData, NavMesh, OffMeshLink, NavMeshPath and
// NavMeshObstacle. Component members convert their receiver first (a null or destroyed one, or an
// object of another class, raises NullReferenceException with an empty message). A managed path
// owns its native record through its first field; once the record is freed (DestroyNavMeshPath or
// the finalizer) the field is zero and every call treats the path as an empty, invalid one.
// Vectors, hits and paths travel by reference; booleans are one byte; masks are 32-bit.

namespace NavMeshBinding
{
namespace
{
using InternalCalls::Fn;
using InternalCalls::GetFlag;
using InternalCalls::GetStruct;
using InternalCalls::GetValue;
using InternalCalls::Self;
using InternalCalls::SetFlag;
using InternalCalls::SetStruct;
using InternalCalls::SetValue;
using Path = OwnedNativeRecord<NavMeshPath>;

InternalCalls::RecordedCalls& Calls()
{
    static InternalCalls::RecordedCalls s_Calls;
    return s_Calls;
}

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// What a freed path reads as.
const NavMeshPath& EmptyPath()
{
    static const NavMeshPath s_Empty;
    return s_Empty;
}

// The record of a path argument: null with the "(null)" NullReferenceException pending for a null
// path; null without one for a path whose record is freed.
NavMeshPath* PathArgument(MonoObject* path, bool& raised)
{
    raised = CheckNotNullOrRaise(path) == nullptr;
    return raised ? nullptr : Path::Of(path);
}

// The asset the level's settings name; none without settings.
NavMesh* ActiveNavMesh()
{
    NavMeshSettings* settings = GetNavMeshSettings();
    return settings != nullptr ? static_cast<NavMesh*>(settings->GetNavMesh()) : nullptr;
}

// Every layer at cost 1, the caller's mask included.
NavQueryFilter ScriptFilter(int mask)
{
    NavQueryFilter filter;
    for (float& cost : filter.areaCost)
        cost = 1.0F;
    filter.includeMask = static_cast<uint32_t>(mask);
    return filter;
}

MonoClass* Vector3Class()
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* common = manager != nullptr ? manager->GetCommonClasses().vector3 : nullptr;
    return common != nullptr ? common : GetEngineScriptingClass("Vector3", false);
}

// A new managed array holding `count` elements of `size` bytes, one block copy.
MonoArray* ArrayOf(MonoClass* element, const void* data, size_t count, size_t size)
{
    MonoArray* array = element != nullptr ? mono_array_new(mono_domain_get(), element, count) : nullptr;
    if (array != nullptr && count != 0)
        std::memcpy(mono_array_addr_with_size(array, int(size), 0), data, count * size);
    return array;
}

MonoArray* Vector3Array(const Vector3f* data, size_t count)
{
    return ArrayOf(Vector3Class(), data, count, sizeof(Vector3f));
}

MonoArray* IntArray(const std::vector<int32_t>& values)
{
    return ArrayOf(mono_get_int32_class(), values.data(), values.size(), sizeof(int32_t));
}

// ---- NavMeshAgent -------------------------------------------------------------------------------

MonoBoolean Agent_SetDestination(MonoObject* self, const Vector3f* target)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    return agent != nullptr && agent->SetDestination(*target) ? 1 : 0;
}

MonoBoolean Agent_Warp(MonoObject* self, const Vector3f* position)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    return agent != nullptr && agent->Warp(*position) ? 1 : 0;
}

void Agent_Move(MonoObject* self, const Vector3f* offset)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->Move(*offset);
}

void Agent_ActivateCurrentOffMeshLink(MonoObject* self, MonoBoolean activated)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->ActivateCurrentOffMeshLink(activated != 0);
}

// All zero (not valid) when the agent stands at no link.
template <bool (NavMeshAgent::*Get)(OffMeshLinkData&) const>
OffMeshLinkData Agent_GetOffMeshLinkData(MonoObject* self)
{
    const OffMeshLinkData none = {0, 0, 0, 0, Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F)};
    OffMeshLinkData data = none;
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self); agent != nullptr && !(agent->*Get)(data))
        data = none;
    return data;
}

void Agent_CompleteOffMeshLink(MonoObject* self)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->CompleteOffMeshLink();
}

void Agent_Stop(MonoObject* self, MonoBoolean stopUpdates)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->Stop(stopUpdates != 0);
}

template <void (NavMeshAgent::*Action)()>
void Agent_Do(MonoObject* self)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        (agent->*Action)();
}

MonoBoolean Agent_SetPath(MonoObject* self, MonoObject* path)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    bool raised = false;
    NavMeshPath* record = agent != nullptr ? PathArgument(path, raised) : nullptr;
    return record != nullptr && agent->SetPath(*record) ? 1 : 0;
}

void Agent_CopyPathTo(MonoObject* self, MonoObject* path)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    bool raised = false;
    if (NavMeshPath* record = agent != nullptr ? PathArgument(path, raised) : nullptr)
        agent->CopyPathTo(*record);
}

MonoBoolean Agent_FindClosestEdge(MonoObject* self, NavMeshHit* hit)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    return agent != nullptr && agent->DistanceToEdge(*hit) ? 1 : 0;
}

MonoBoolean Agent_Raycast(MonoObject* self, const Vector3f* target, NavMeshHit* hit)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    return agent != nullptr && agent->Raycast(*target, *hit) ? 1 : 0;
}

MonoBoolean Agent_CalculatePathInternal(MonoObject* self, const Vector3f* target, MonoObject* path)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    bool raised = false;
    NavMeshPath* record = agent != nullptr ? PathArgument(path, raised) : nullptr;
    return record != nullptr && agent->CalculatePolygonPath(*target, *record) > 0 ? 1 : 0;
}

MonoBoolean Agent_SamplePathPosition(MonoObject* self, int mask, float maxDistance, NavMeshHit* hit)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    return agent != nullptr && agent->SamplePathPosition(static_cast<uint32_t>(mask), maxDistance, *hit) ? 1 : 0;
}

void Agent_SetLayerCost(MonoObject* self, int layer, float cost)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->SetLayerCost(static_cast<unsigned>(layer), cost);
}

float Agent_GetLayerCost(MonoObject* self, int layer)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    return agent != nullptr ? agent->GetLayerCost(static_cast<unsigned>(layer)) : 0.0F;
}

// The mutable getters (the remaining distance refreshes the corridor first).
template <class Value, Value (NavMeshAgent::*Get)()>
Value Agent_Get(MonoObject* self)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    return agent != nullptr ? (agent->*Get)() : Value();
}

// ---- OffMeshLinkData ----------------------------------------------------------------------------

MonoObject* LinkData_GetOffMeshLinkInternal(const OffMeshLinkData*, int instanceID)
{
    return GetManagedWrapperForObject(ObjectCast<OffMeshLink>(PPtr<Object>(instanceID).Deref()));
}

// ---- NavMesh (static) ---------------------------------------------------------------------------

MonoBoolean NavMesh_Raycast(const Vector3f* source, const Vector3f* target, NavMeshHit* hit, int mask)
{
    NavMesh* navMesh = ActiveNavMesh();
    if (navMesh == nullptr || !IsFinite(*source) || !IsFinite(*target))
    {
        hit->Reset();
        return 0;
    }
    return navMesh->Raycast(*hit, *source, *target, ScriptFilter(mask)) ? 1 : 0;
}

MonoBoolean NavMesh_CalculatePathInternal(const Vector3f* source, const Vector3f* target, int mask, MonoObject* path)
{
    bool raised = false;
    NavMeshPath* record = PathArgument(path, raised);
    NavMesh* navMesh = ActiveNavMesh();
    if (record == nullptr || navMesh == nullptr || !IsFinite(*source) || !IsFinite(*target))
        return 0;
    return navMesh->CalculatePath(*record, *source, *target, ScriptFilter(mask)) > 0 ? 1 : 0;
}

MonoBoolean NavMesh_FindClosestEdge(const Vector3f* source, NavMeshHit* hit, int mask)
{
    NavMesh* navMesh = ActiveNavMesh();
    if (navMesh == nullptr || !IsFinite(*source))
    {
        hit->Reset();
        return 0;
    }
    return navMesh->FindClosestEdge(*hit, *source, ScriptFilter(mask)) ? 1 : 0;
}

MonoBoolean NavMesh_SamplePosition(const Vector3f* source, NavMeshHit* hit, float maxDistance, int mask)
{
    NavMesh* navMesh = ActiveNavMesh();
    if (navMesh == nullptr || !IsFinite(*source))
    {
        hit->Reset();
        return 0;
    }
    return navMesh->SamplePosition(*hit, *source, ScriptFilter(mask), maxDistance) ? 1 : 0;
}

void NavMesh_SetLayerCost(int layer, float cost)
{
    if (NavMeshLayers* layers = GetNavMeshLayers())
        layers->SetLayerCost(static_cast<unsigned>(layer), cost);
}

float NavMesh_GetLayerCost(int layer)
{
    NavMeshLayers* layers = GetNavMeshLayers();
    return layers != nullptr ? layers->GetLayerCost(static_cast<unsigned>(layer)) : 0.0F;
}

int NavMesh_GetNavMeshLayerFromName(MonoString* name)
{
    NavMeshLayers* layers = GetNavMeshLayers();
    return layers != nullptr ? layers->GetNavMeshLayerFromName(ScriptingStringToUTF8(name)) : -1;
}

void NavMesh_TriangulateInternal(MonoArray** vertices, MonoArray** indices, MonoArray** layers)
{
    std::vector<Vector3f> points;
    std::vector<int32_t> triangles;
    std::vector<int32_t> triangleLayers;
    if (NavMesh* navMesh = ActiveNavMesh())
        navMesh->Triangulate(points, triangles, triangleLayers);
    *vertices = Vector3Array(points.data(), points.size());
    *indices = IntArray(triangles);
    *layers = IntArray(triangleLayers);
}

void NavMesh_Triangulate(MonoArray** vertices, MonoArray** indices)
{
    NavMesh* navMesh = ActiveNavMesh();
    if (navMesh == nullptr)
        return;
    std::vector<Vector3f> points;
    std::vector<int32_t> triangles;
    std::vector<int32_t> triangleLayers;
    navMesh->Triangulate(points, triangles, triangleLayers);
    if (vertices != nullptr)
        *vertices = Vector3Array(points.data(), points.size());
    if (indices != nullptr)
        *indices = IntArray(triangles);
}

// Kept for scripts written against the editor's run-time mesh edits; the player has none.
void NavMesh_AddOffMeshLinks() {}
void NavMesh_RestoreNavMesh() {}

// ---- OffMeshLink --------------------------------------------------------------------------------

void Link_UpdatePositions(MonoObject* self)
{
    if (OffMeshLink* link = Self<OffMeshLink>(self))
        link->UpdatePositions();
}

template <PPtr<Transform> (OffMeshLink::*Get)() const>
MonoObject* Link_GetTransform(MonoObject* self)
{
    OffMeshLink* link = Self<OffMeshLink>(self);
    return link != nullptr ? GetManagedWrapperForObject(static_cast<Transform*>((link->*Get)())) : nullptr;
}

// Anything but a live Transform clears the end; the link picks it up at its next position update.
template <PPtr<Transform> (OffMeshLink::*Get)() const, void (OffMeshLink::*Set)(PPtr<Transform>)>
void Link_SetTransform(MonoObject* self, MonoObject* value)
{
    OffMeshLink* link = Self<OffMeshLink>(self);
    if (link == nullptr)
        return;
    Transform* transform = ObjectCast<Transform>(ScriptingObjectToNative<Object>(&value));
    if (transform != static_cast<Transform*>((link->*Get)()))
        (link->*Set)(PPtr<Transform>(transform != nullptr ? transform->GetInstanceID() : 0));
}

// ---- NavMeshPath --------------------------------------------------------------------------------

MonoClassField* CornerCacheField(MonoObject* self)
{
    static MonoClassField* s_Field = mono_class_get_field_from_name(mono_object_get_class(self), "m_corners");
    return s_Field;
}

// The record belongs to the managed path until DestroyNavMeshPath or its finalizer.
void Path_ctor(MonoObject* self)
{
    if (CheckNotNullOrRaise(self) == nullptr)
        return;
    Path::Create(self);
    // A reference field takes the object itself, not its address.
    if (MonoClassField* cache = CornerCacheField(self))
        mono_field_set_value(self, cache, nullptr);
}

// Clears the field with the record: a second call, or the finalizer after an explicit call,
// finds nothing to free.
void Path_DestroyNavMeshPath(MonoObject* self)
{
    Path::Destroy(self);
}

// Small corner buffers come from the stack; a full path's from the heap, 16-byte aligned.
constexpr size_t kStackCornerBytes = 2000;

MonoArray* Path_CalculateCornersInternal(MonoObject* self)
{
    const NavMeshPath* record = Path::Of(self);
    NavMesh* navMesh = ActiveNavMesh();
    if (record == nullptr || navMesh == nullptr || record->count <= 0)
        return Vector3Array(nullptr, 0);
    const int capacity = record->count + 2;
    const size_t bytes = size_t(capacity) * sizeof(Vector3f) + 15;
    alignas(16) unsigned char stackBuffer[kStackCornerBytes];
    void* heapBuffer = bytes < kStackCornerBytes ? nullptr : VORTA_MALLOC_ALIGNED(kMemNavigation, bytes, 16);
    auto* corners = static_cast<Vector3f*>(heapBuffer != nullptr ? heapBuffer : static_cast<void*>(stackBuffer));
    const int found = navMesh->CalculateCorners(corners, capacity, *record);
    MonoArray* result = Vector3Array(corners, size_t(found > 0 ? found : 0));
    if (heapBuffer != nullptr)
        VORTA_FREE(kMemNavigation, heapBuffer);
    return result;
}

void Path_ClearCornersInternal(MonoObject* self)
{
    if (NavMeshPath* record = Path::Of(self))
        record->count = 0;
}

int Path_get_status(MonoObject* self)
{
    const NavMeshPath* record = Path::Of(self);
    return (record != nullptr ? *record : EmptyPath()).status;
}

void Add(const char* name, const void* function)
{
    Calls().Add(name, function);
}

void RegisterAgent()
{
    using A = NavMeshAgent;
    Add("VortaEngine.NavMeshAgent::INTERNAL_CALL_SetDestination", Fn(&Agent_SetDestination));
    Add("VortaEngine.NavMeshAgent::INTERNAL_get_destination", Fn(&GetStruct<A, Vector3f, &A::GetDestination>));
    Add("VortaEngine.NavMeshAgent::INTERNAL_set_destination", Fn(&SetStruct<A, Vector3f, &A::SetDestination>));
    Add("VortaEngine.NavMeshAgent::get_stoppingDistance", Fn(&GetValue<A, float, &A::GetStoppingDistance>));
    Add("VortaEngine.NavMeshAgent::set_stoppingDistance", Fn(&SetValue<A, float, &A::SetStoppingDistance>));
    Add("VortaEngine.NavMeshAgent::INTERNAL_get_velocity", Fn(&GetStruct<A, Vector3f, &A::GetVelocity>));
    Add("VortaEngine.NavMeshAgent::INTERNAL_set_velocity", Fn(&SetStruct<A, Vector3f, &A::SetVelocity>));
    Add("VortaEngine.NavMeshAgent::INTERNAL_get_nextPosition", Fn(&GetStruct<A, Vector3f, &A::GetNextPosition>));
    Add("VortaEngine.NavMeshAgent::INTERNAL_set_nextPosition", Fn(&SetStruct<A, Vector3f, &A::SetNextPosition>));
    Add("VortaEngine.NavMeshAgent::INTERNAL_get_steeringTarget", Fn(&GetStruct<A, Vector3f, &A::GetSteeringTarget>));
    Add("VortaEngine.NavMeshAgent::INTERNAL_get_desiredVelocity", Fn(&GetStruct<A, Vector3f, &A::GetDesiredVelocity>));
    Add("VortaEngine.NavMeshAgent::get_remainingDistance", Fn(&Agent_Get<float, &A::GetRemainingDistance>));
    Add("VortaEngine.NavMeshAgent::get_baseOffset", Fn(&GetValue<A, float, &A::GetBaseOffset>));
    Add("VortaEngine.NavMeshAgent::set_baseOffset", Fn(&SetValue<A, float, &A::SetBaseOffset>));
    Add("VortaEngine.NavMeshAgent::get_isOnOffMeshLink", Fn(&GetFlag<A, &A::IsOnOffMeshLink>));
    Add("VortaEngine.NavMeshAgent::ActivateCurrentOffMeshLink", Fn(&Agent_ActivateCurrentOffMeshLink));
    Add("VortaEngine.NavMeshAgent::GetCurrentOffMeshLinkDataInternal",
        Fn(&Agent_GetOffMeshLinkData<&A::GetCurrentOffMeshLinkData>));
    Add("VortaEngine.NavMeshAgent::GetNextOffMeshLinkDataInternal",
        Fn(&Agent_GetOffMeshLinkData<&A::GetNextOffMeshLinkData>));
    Add("VortaEngine.NavMeshAgent::CompleteOffMeshLink", Fn(&Agent_CompleteOffMeshLink));
    Add("VortaEngine.NavMeshAgent::get_autoTraverseOffMeshLink", Fn(&GetFlag<A, &A::GetAutoTraverseOffMeshLink>));
    Add("VortaEngine.NavMeshAgent::set_autoTraverseOffMeshLink", Fn(&SetFlag<A, &A::SetAutoTraverseOffMeshLink>));
    Add("VortaEngine.NavMeshAgent::get_autoBraking", Fn(&GetFlag<A, &A::GetAutoBraking>));
    Add("VortaEngine.NavMeshAgent::set_autoBraking", Fn(&SetFlag<A, &A::SetAutoBraking>));
    Add("VortaEngine.NavMeshAgent::get_autoRepath", Fn(&GetFlag<A, &A::GetAutoRepath>));
    Add("VortaEngine.NavMeshAgent::set_autoRepath", Fn(&SetFlag<A, &A::SetAutoRepath>));
    Add("VortaEngine.NavMeshAgent::get_hasPath", Fn(&GetFlag<A, &A::HasPath>));
    Add("VortaEngine.NavMeshAgent::get_pathPending", Fn(&GetFlag<A, &A::PathPending>));
    Add("VortaEngine.NavMeshAgent::get_isPathStale", Fn(&GetFlag<A, &A::IsPathStale>));
    Add("VortaEngine.NavMeshAgent::get_pathStatus", Fn(&GetValue<A, int, &A::GetPathStatus>));
    Add("VortaEngine.NavMeshAgent::INTERNAL_get_pathEndPosition", Fn(&GetStruct<A, Vector3f, &A::GetPathEndPosition>));
    Add("VortaEngine.NavMeshAgent::INTERNAL_CALL_Warp", Fn(&Agent_Warp));
    Add("VortaEngine.NavMeshAgent::INTERNAL_CALL_Move", Fn(&Agent_Move));
    Add("VortaEngine.NavMeshAgent::Stop", Fn(&Agent_Stop));
    Add("VortaEngine.NavMeshAgent::Resume", Fn(&Agent_Do<&A::Resume>));
    Add("VortaEngine.NavMeshAgent::ResetPath", Fn(&Agent_Do<&A::ResetPath>));
    Add("VortaEngine.NavMeshAgent::SetPath", Fn(&Agent_SetPath));
    Add("VortaEngine.NavMeshAgent::CopyPathTo", Fn(&Agent_CopyPathTo));
    Add("VortaEngine.NavMeshAgent::FindClosestEdge", Fn(&Agent_FindClosestEdge));
    Add("VortaEngine.NavMeshAgent::INTERNAL_CALL_Raycast", Fn(&Agent_Raycast));
    Add("VortaEngine.NavMeshAgent::INTERNAL_CALL_CalculatePathInternal", Fn(&Agent_CalculatePathInternal));
    Add("VortaEngine.NavMeshAgent::SamplePathPosition", Fn(&Agent_SamplePathPosition));
    Add("VortaEngine.NavMeshAgent::SetLayerCost", Fn(&Agent_SetLayerCost));
    Add("VortaEngine.NavMeshAgent::GetLayerCost", Fn(&Agent_GetLayerCost));
    Add("VortaEngine.NavMeshAgent::get_walkableMask", Fn(&GetValue<A, int, &A::GetWalkableMask>));
    Add("VortaEngine.NavMeshAgent::set_walkableMask", Fn(&SetValue<A, int, &A::SetWalkableMask>));
    Add("VortaEngine.NavMeshAgent::get_speed", Fn(&GetValue<A, float, &A::GetSpeed>));
    Add("VortaEngine.NavMeshAgent::set_speed", Fn(&SetValue<A, float, &A::SetSpeed>));
    Add("VortaEngine.NavMeshAgent::get_angularSpeed", Fn(&GetValue<A, float, &A::GetAngularSpeed>));
    Add("VortaEngine.NavMeshAgent::set_angularSpeed", Fn(&SetValue<A, float, &A::SetAngularSpeed>));
    Add("VortaEngine.NavMeshAgent::get_acceleration", Fn(&GetValue<A, float, &A::GetAcceleration>));
    Add("VortaEngine.NavMeshAgent::set_acceleration", Fn(&SetValue<A, float, &A::SetAcceleration>));
    Add("VortaEngine.NavMeshAgent::get_updatePosition", Fn(&GetFlag<A, &A::GetUpdatePosition>));
    Add("VortaEngine.NavMeshAgent::set_updatePosition", Fn(&SetFlag<A, &A::SetUpdatePosition>));
    Add("VortaEngine.NavMeshAgent::get_updateRotation", Fn(&GetFlag<A, &A::GetUpdateRotation>));
    Add("VortaEngine.NavMeshAgent::set_updateRotation", Fn(&SetFlag<A, &A::SetUpdateRotation>));
    Add("VortaEngine.NavMeshAgent::get_radius", Fn(&GetValue<A, float, &A::GetRadius>));
    Add("VortaEngine.NavMeshAgent::set_radius", Fn(&SetValue<A, float, &A::SetRadius>));
    Add("VortaEngine.NavMeshAgent::get_height", Fn(&GetValue<A, float, &A::GetHeight>));
    Add("VortaEngine.NavMeshAgent::set_height", Fn(&SetValue<A, float, &A::SetHeight>));
    Add("VortaEngine.NavMeshAgent::get_obstacleAvoidanceType", Fn(&GetValue<A, int, &A::GetObstacleAvoidanceType>));
    Add("VortaEngine.NavMeshAgent::set_obstacleAvoidanceType", Fn(&SetValue<A, int, &A::SetObstacleAvoidanceType>));
    Add("VortaEngine.NavMeshAgent::get_avoidancePriority", Fn(&GetValue<A, int, &A::GetAvoidancePriority>));
    Add("VortaEngine.NavMeshAgent::set_avoidancePriority", Fn(&SetValue<A, int, &A::SetAvoidancePriority>));
}

void RegisterNavMesh()
{
    Add("VortaEngine.NavMesh::INTERNAL_CALL_Raycast", Fn(&NavMesh_Raycast));
    Add("VortaEngine.NavMesh::INTERNAL_CALL_CalculatePathInternal", Fn(&NavMesh_CalculatePathInternal));
    Add("VortaEngine.NavMesh::INTERNAL_CALL_FindClosestEdge", Fn(&NavMesh_FindClosestEdge));
    Add("VortaEngine.NavMesh::INTERNAL_CALL_SamplePosition", Fn(&NavMesh_SamplePosition));
    Add("VortaEngine.NavMesh::SetLayerCost", Fn(&NavMesh_SetLayerCost));
    Add("VortaEngine.NavMesh::GetLayerCost", Fn(&NavMesh_GetLayerCost));
    Add("VortaEngine.NavMesh::GetNavMeshLayerFromName", Fn(&NavMesh_GetNavMeshLayerFromName));
    Add("VortaEngine.NavMesh::TriangulateInternal", Fn(&NavMesh_TriangulateInternal));
    Add("VortaEngine.NavMesh::Triangulate", Fn(&NavMesh_Triangulate));
    Add("VortaEngine.NavMesh::AddOffMeshLinks", Fn(&NavMesh_AddOffMeshLinks));
    Add("VortaEngine.NavMesh::RestoreNavMesh", Fn(&NavMesh_RestoreNavMesh));
}

void RegisterOffMeshLink()
{
    using L = OffMeshLink;
    Add("VortaEngine.OffMeshLink::get_activated", Fn(&GetFlag<L, &L::GetActivated>));
    Add("VortaEngine.OffMeshLink::set_activated", Fn(&SetFlag<L, &L::SetActivated>));
    Add("VortaEngine.OffMeshLink::get_occupied", Fn(&GetFlag<L, &L::GetOccupied>));
    Add("VortaEngine.OffMeshLink::get_costOverride", Fn(&GetValue<L, float, &L::GetCostOverride>));
    Add("VortaEngine.OffMeshLink::set_costOverride", Fn(&SetValue<L, float, &L::SetCostOverride>));
    Add("VortaEngine.OffMeshLink::get_biDirectional", Fn(&GetFlag<L, &L::GetBiDirectional>));
    Add("VortaEngine.OffMeshLink::set_biDirectional", Fn(&SetFlag<L, &L::SetBiDirectional>));
    Add("VortaEngine.OffMeshLink::UpdatePositions", Fn(&Link_UpdatePositions));
    Add("VortaEngine.OffMeshLink::get_navMeshLayer", Fn(&GetValue<L, int, &L::GetNavMeshLayer>));
    Add("VortaEngine.OffMeshLink::set_navMeshLayer", Fn(&SetValue<L, int, &L::SetNavMeshLayer>));
    Add("VortaEngine.OffMeshLink::get_autoUpdatePositions", Fn(&GetFlag<L, &L::GetAutoUpdatePositions>));
    Add("VortaEngine.OffMeshLink::set_autoUpdatePositions", Fn(&SetFlag<L, &L::SetAutoUpdatePositions>));
    Add("VortaEngine.OffMeshLink::get_startTransform", Fn(&Link_GetTransform<&L::GetStartTransform>));
    Add("VortaEngine.OffMeshLink::set_startTransform",
        Fn(&Link_SetTransform<&L::GetStartTransform, &L::SetStartTransform>));
    Add("VortaEngine.OffMeshLink::get_endTransform", Fn(&Link_GetTransform<&L::GetEndTransform>));
    Add("VortaEngine.OffMeshLink::set_endTransform", Fn(&Link_SetTransform<&L::GetEndTransform, &L::SetEndTransform>));
}

void RegisterPath()
{
    Add("VortaEngine.NavMeshPath::.ctor", Fn(&Path_ctor));
    Add("VortaEngine.NavMeshPath::DestroyNavMeshPath", Fn(&Path_DestroyNavMeshPath));
    Add("VortaEngine.NavMeshPath::CalculateCornersInternal", Fn(&Path_CalculateCornersInternal));
    Add("VortaEngine.NavMeshPath::ClearCornersInternal", Fn(&Path_ClearCornersInternal));
    Add("VortaEngine.NavMeshPath::get_status", Fn(&Path_get_status));
}

void RegisterObstacle()
{
    using O = NavMeshObstacle;
    Add("VortaEngine.NavMeshObstacle::get_height", Fn(&GetValue<O, float, &O::GetHeight>));
    Add("VortaEngine.NavMeshObstacle::set_height", Fn(&SetValue<O, float, &O::SetHeight>));
    Add("VortaEngine.NavMeshObstacle::get_radius", Fn(&GetValue<O, float, &O::GetRadius>));
    Add("VortaEngine.NavMeshObstacle::set_radius", Fn(&SetValue<O, float, &O::SetRadius>));
    Add("VortaEngine.NavMeshObstacle::INTERNAL_get_velocity", Fn(&GetStruct<O, Vector3f, &O::GetVelocity>));
    Add("VortaEngine.NavMeshObstacle::INTERNAL_set_velocity", Fn(&SetStruct<O, Vector3f, &O::SetVelocity>));
    Add("VortaEngine.NavMeshObstacle::get_carving", Fn(&GetFlag<O, &O::GetCarving>));
    Add("VortaEngine.NavMeshObstacle::set_carving", Fn(&SetFlag<O, &O::SetCarving>));
    Add("VortaEngine.NavMeshObstacle::get_carvingMoveThreshold", Fn(&GetValue<O, float, &O::GetMoveThreshold>));
    Add("VortaEngine.NavMeshObstacle::set_carvingMoveThreshold", Fn(&SetValue<O, float, &O::SetMoveThreshold>));
}
} // namespace
} // namespace NavMeshBinding

void RegisterNavMeshBindings()
{
    NavMeshBinding::RegisterAgent();
    NavMeshBinding::Add("VortaEngine.OffMeshLinkData::GetOffMeshLinkInternal",
                        InternalCalls::Fn(&NavMeshBinding::LinkData_GetOffMeshLinkInternal));
    NavMeshBinding::RegisterNavMesh();
    NavMeshBinding::RegisterOffMeshLink();
    NavMeshBinding::RegisterPath();
    NavMeshBinding::RegisterObstacle();
}

const std::deque<std::string>& GetNavMeshBindingNames()
{
    return NavMeshBinding::Calls().Names();
}
