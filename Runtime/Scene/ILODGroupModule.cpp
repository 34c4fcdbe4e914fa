/*
 * Holds a plain pointer to one module; setting it replaces the last.
 */
#include "Runtime/Scene/ILODGroupModule.h"

namespace
{
ILODGroupModule* s_LODGroupModule = nullptr;
} // namespace

ILODGroupModule* GetILODGroupModule()
{
    return s_LODGroupModule;
}

void SetILODGroupModule(ILODGroupModule* module)
{
    s_LODGroupModule = module;
}
