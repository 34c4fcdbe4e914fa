#include "Runtime/Animator/AnimatorModule.h"

#include "Runtime/Animator/GenericAnimationBindingCache.h"
#include "Runtime/Animator/kinetra/HumanoidCurveNames.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Loading/SerializationRenames.h"

void InitializeAnimatorRuntime()
{
    InitializeCRC32Table();
    kinetra::animation::InitializeHumanoidCurveNames();
    InitializeGenericAnimationBindingCache();
}

void CleanupAnimatorRuntime()
{
    CleanupGenericAnimationBindingCache();
}

void RegisterAnimatorModule()
{
    GetStartupShutdownCallbacks().Register(InitializeAnimatorRuntime, CleanupAnimatorRuntime, 0);
}

void RegisterStateConstantRename()
{
    RegisterFieldNameConversion("StateConstant", "m_ID", "m_PathID");
}
