#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The shader property ID of a managed name, made on first use; -1 for null. A name of fewer than
// 256 UTF-16 units, all ASCII, is looked up from a stack copy; any other through a UTF-8 string.
// outUsedStackPath (when given) says which way it went.
int ScriptingStringToShaderPropertyID(MonoString* name, bool* outUsedStackPath = nullptr);
