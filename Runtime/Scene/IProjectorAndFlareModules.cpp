/*
 * Keeps two independent module pointers, so that either module can be present without the other;
 * the setters overwrite and delete nothing.
 */
#include "Runtime/Scene/IProjectorAndFlareModules.h"

namespace
{
IProjectorModule* s_ProjectorModule = nullptr;
ILensFlareModule* s_LensFlareModule = nullptr;
} // namespace

IProjectorModule* GetIProjectorModule()
{
    return s_ProjectorModule;
}

void SetIProjectorModule(IProjectorModule* module)
{
    s_ProjectorModule = module;
}

ILensFlareModule* GetILensFlareModule()
{
    return s_LensFlareModule;
}

void SetILensFlareModule(ILensFlareModule* module)
{
    s_LensFlareModule = module;
}
