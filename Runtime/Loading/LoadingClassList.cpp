#include "Runtime/Loading/LoadingClassList.h"

#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"

void RegisterAllLoadingClasses()
{
    TimeManager::EnrolClass();
    InputManager::EnrolClass();
    PlayerSettings::EnrolClass();
    BuildSettings::EnrolClass();
    QualitySettings::EnrolClass();
    ResourceManager::EnrolClass();
    // Script components: the scripting host's class in place of the core's stand-in.
    MonoBehaviour::EnrolClass();
    PreloadData::EnrolClass();
}
