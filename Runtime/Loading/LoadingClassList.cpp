#include "Runtime/Loading/LoadingClassList.h"

#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/TimeManager.h"

void RegisterAllLoadingClasses()
{
    TimeManager::EnrolClass();
    InputManager::EnrolClass();
    PlayerSettings::EnrolClass();
    BuildSettings::EnrolClass();
    QualitySettings::EnrolClass();
    ResourceManager::EnrolClass();
    PreloadData::EnrolClass();
    AssetBundle::EnrolClass();
}
