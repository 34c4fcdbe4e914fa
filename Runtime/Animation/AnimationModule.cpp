#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Mono/InternalCalls.h"

void RegisterAnimationModule()
{
    AddModuleInternalCallRegistration(&RegisterAnimationCurveBindings);
}
