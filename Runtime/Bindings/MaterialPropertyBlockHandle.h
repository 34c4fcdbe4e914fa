#pragma once

#include "Runtime/Mono/ScriptingAPI.h"

class MaterialPropertyBlock;
struct MaterialPropertyBlockData;

// The native block of a script's MaterialPropertyBlock; null for null or one without a block.
MaterialPropertyBlock* PropertyBlockOf(MonoObject* block);
// The block as a renderer keeps it: the same descriptors over the same value words.
MaterialPropertyBlockData ToRendererPropertyBlock(const MaterialPropertyBlock& block);
