#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// VortaEngine.Skybox's members, reachable from C++ while the managed class is still to come.
MonoObject* Skybox_get_material(MonoObject* self);
void Skybox_set_material(MonoObject* self, MonoObject* material);
