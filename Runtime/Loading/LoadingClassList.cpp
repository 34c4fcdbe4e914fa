#include "Runtime/Loading/LoadingClassList.h"

#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/QualitySettings.h"

void ProvideLoadingCoreClasses()
{
    ProvideCoreClass(QualitySettings::kClassID, QualitySettings::RegisterClass, nullptr, nullptr, nullptr);
    ProvideCoreClass(PlayerSettings::kClassID, PlayerSettings::RegisterClass, PlayerSettings::InitializeClass,
                     PlayerSettings::PostInitializeClass, PlayerSettings::CleanupClass);
    ProvideCoreClass(BuildSettings::kClassID, BuildSettings::RegisterClass, nullptr, nullptr, nullptr);
}
