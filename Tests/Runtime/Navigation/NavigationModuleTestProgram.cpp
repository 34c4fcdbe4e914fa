#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Navigation/NavigationModule.h"

// The navigation module's classes and the time manager in place of the object tests' stand-ins.
void EnrolTestProgramClasses()
{
    TimeManager::EnrolClass();
    RegisterNavigationClasses();
}
