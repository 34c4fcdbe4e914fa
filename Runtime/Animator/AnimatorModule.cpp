/*
 * Hooks the animator into engine start-up, shut-down and class enrolment. RegisterAnimatorModule
 * hands over functions for others to call later: one pair builds the shared tables and cache and
 * frees the cache, the other enrols the classes. RegisterStateConstantRename stands apart and has
 * to be called on its own.
 */
#include "Runtime/Animator/AnimatorModule.h"

#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorOverrideController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/GenericAnimationBindingCache.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animator/kinetra/HumanoidCurveNames.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/SerializationRenames.h"

void InitializeAnimatorRuntime()
{
    InitializeCRC32Table();
    kinetra::animation::InitializeHumanoidCurveNames();
    InitializeGenericAnimationBindingCache();
}

void CleanupAnimatorRuntime()
{
    // The CRC table and the curve names have no counterpart here; only the cache is released.
    CleanupGenericAnimationBindingCache();
}

void EnrolAnimatorClasses()
{
    // In the order the animation classes register: the controllers and the animator come before
    // the avatar as their classes are added.
    RuntimeAnimatorController::EnrolClass();
    AnimatorController::EnrolClass();
    Animator::EnrolClass();
    Avatar::EnrolClass();
    // Its RegisterClass registers the RuntimeAnimatorController parent itself when that is
    // missing.
    AnimatorOverrideController::EnrolClass();
}

void RegisterAnimatorModule()
{
    GetStartupShutdownCallbacks().Register(InitializeAnimatorRuntime, CleanupAnimatorRuntime, 0);
    AddModuleClassEnrolment(EnrolAnimatorClasses);
}

void RegisterStateConstantRename()
{
    RegisterFieldNameConversion("StateConstant", "m_ID", "m_PathID");
}
