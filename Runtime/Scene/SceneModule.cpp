#include "Runtime/Scene/SceneModule.h"

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Scene/WindZone.h"

void EnrolSceneClasses()
{
    WindZone::EnrolClass();
}

void RegisterSceneModule()
{
    AddModuleInternalCallRegistration(&RegisterNoiseBindings);
}
