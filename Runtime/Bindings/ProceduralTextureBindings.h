#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// VortaEngine.ProceduralTexture's members, reachable from C++ while the managed class is still
// to come.
int ProceduralTexture_GetProceduralOutputType(MonoObject* self);
MonoObject* ProceduralTexture_GetProceduralMaterial(MonoObject* self);
MonoBoolean ProceduralTexture_HasBeenGenerated(MonoObject* self);
MonoArray* ProceduralTexture_GetPixels32(MonoObject* self, int x, int y, int blockWidth, int blockHeight);
