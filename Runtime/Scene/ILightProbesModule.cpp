/*
 * Keeps one borrowed module pointer; the setter overwrites it without deleting the object it
 * replaces.
 */
#include "Runtime/Scene/ILightProbesModule.h"

namespace
{
ILightProbesModule* s_LightProbesModule = nullptr;
} // namespace

ILightProbesModule* GetILightProbesModule()
{
    return s_LightProbesModule;
}

void SetILightProbesModule(ILightProbesModule* module)
{
    s_LightProbesModule = module;
}
