#include "Runtime/Loading/LoadingClassList.h"

#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/TimeManager.h"

void RegisterAllLoadingClasses()
{
    TimeManager::EnrolClass();
    InputManager::EnrolClass();
    ResourceManager::EnrolClass();
}
