/*
 * Defers enrolment of the Animation and clip classes by handing engine initialisation a callback
 * that performs it in order.
 */
#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Loading/EngineInitialization.h"

void EnrolAnimationClasses()
{
    Animation::EnrolClass();
    AnimationClip::EnrolClass();
}

void RegisterAnimationModule()
{
    AddModuleClassEnrolment(EnrolAnimationClasses);
}
