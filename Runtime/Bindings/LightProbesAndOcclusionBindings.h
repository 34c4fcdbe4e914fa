#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/ScriptingTypes.h"

// VortaEngine.OcclusionArea's and VortaEngine.OcclusionPortal's members, reachable from C++ while
// their managed classes are still to come.
void OcclusionArea_INTERNAL_get_center(MonoObject* self, Vector3f* value);
void OcclusionArea_INTERNAL_set_center(MonoObject* self, const Vector3f* value);
void OcclusionArea_INTERNAL_get_size(MonoObject* self, Vector3f* value);
void OcclusionArea_INTERNAL_set_size(MonoObject* self, const Vector3f* value);
MonoBoolean OcclusionPortal_get_open(MonoObject* self);
void OcclusionPortal_set_open(MonoObject* self, MonoBoolean open);
