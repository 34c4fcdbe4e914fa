#pragma once

#include "Runtime/Mono/ScriptingAPI.h"

class MaterialPropertyBlock;

// The native block of a script's MaterialPropertyBlock; null for null or one without a block.
MaterialPropertyBlock* PropertyBlockOf(MonoObject* block);
