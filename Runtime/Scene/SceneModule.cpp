#include "Runtime/Scene/SceneModule.h"

#include "Runtime/Mono/InternalCalls.h"

void RegisterSceneModule()
{
    AddModuleInternalCallRegistration(&RegisterNoiseBindings);
}
