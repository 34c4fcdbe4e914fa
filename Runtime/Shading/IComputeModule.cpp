/*
 * Keeps a non-owning pointer to the one published compute module.
 */
#include "Runtime/Shading/IComputeModule.h"

namespace
{
IComputeModule* s_Module = nullptr;
}

IComputeModule* GetIComputeModule()
{
    return s_Module;
}

void SetIComputeModule(IComputeModule* module)
{
    s_Module = module;
}
