#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Loading/EngineInitialization.h"

void EnrolAnimationClasses()
{
    AnimationClip::EnrolClass();
}

void RegisterAnimationModule()
{
    AddModuleClassEnrolment(EnrolAnimationClasses);
}
