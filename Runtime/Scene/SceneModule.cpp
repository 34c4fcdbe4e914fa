#include "Runtime/Scene/SceneModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/SceneSettings.h"
#include "Runtime/Scene/WindZone.h"

namespace
{
void EnrolSceneClasses()
{
    WindZone::EnrolClass();
    RenderSettings::EnrolClass();
    Skybox::EnrolClass();
    Light::EnrolClass();
    SceneSettings::EnrolClass();
    OcclusionArea::EnrolClass();
    OcclusionPortal::EnrolClass();
}
} // namespace

void RegisterSceneModule()
{
    AddModuleClassEnrolment(EnrolSceneClasses);
}
