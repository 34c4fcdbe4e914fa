#include "Runtime/Scene/SceneModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Scene/WindZone.h"

namespace
{
void EnrolSceneClasses()
{
    WindZone::EnrolClass();
}
} // namespace

void RegisterSceneModule()
{
    AddModuleClassEnrolment(EnrolSceneClasses);
}
