/*
 * Keeps one module pointer, null until set; replacing it does not delete the old module.
 */
#include "Runtime/Textures/IProceduralModule.h"

namespace
{
IProceduralModule* s_ProceduralModule = nullptr;
} // namespace

IProceduralModule* GetIProceduralModule()
{
    return s_ProceduralModule;
}

void SetIProceduralModule(IProceduralModule* module)
{
    s_ProceduralModule = module;
}
