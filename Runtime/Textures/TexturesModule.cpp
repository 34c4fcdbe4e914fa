#include "Runtime/Textures/TexturesModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

void RegisterTexturesModule()
{
    AddModuleClassEnrolment(Texture2D::EnrolClass);
    AddModuleClassEnrolment(Cubemap::EnrolClass);
    AddModuleClassEnrolment(Texture3D::EnrolClass);
    AddModuleClassEnrolment(LightmapSettings::EnrolClass);
    AddModuleClassEnrolment(LightProbeGroup::EnrolClass);
    GetEngineSubsystemHooks().mergeLoadedLightmaps = MergeLoadedLightmapsIntoCurrent;
}
