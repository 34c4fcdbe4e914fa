#include "Tests/Runtime/Loading/ManagerTestSupport.h"

#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/TimeManager.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

// Test programs above the loading layer (the host's) that draw with classes of the modules define this.
__attribute__((weak)) void EnrolHostTestProgramClasses()
{
}

// The loading tests run in the object-system environment of the core tests, with this folder's
// managers in place of the core's stand-ins.
void EnrolTestProgramClasses()
{
    EnrolHostTestProgramClasses();
    TimeManager::EnrolClass();
    InputManager::EnrolClass();
    BuildSettings::EnrolClass();
    PlayerSettings::EnrolClass();
    QualitySettings::EnrolClass();
    PreloadData::EnrolClass();
    AssetBundle::EnrolClass();
}
