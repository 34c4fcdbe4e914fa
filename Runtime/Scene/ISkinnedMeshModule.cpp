/*
 * Holds one module pointer for the getter; setting null clears it, and the old object is not
 * deleted.
 */
#include "Runtime/Scene/ISkinnedMeshModule.h"

namespace
{
ISkinnedMeshModule* s_SkinnedMeshModule = nullptr;
} // namespace

ISkinnedMeshModule* GetISkinnedMeshModule()
{
    return s_SkinnedMeshModule;
}

void SetISkinnedMeshModule(ISkinnedMeshModule* module)
{
    s_SkinnedMeshModule = module;
}
