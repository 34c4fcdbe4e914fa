#include "Runtime/Scene/Camera.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"

// The host's tests draw with real cameras into the displays.
void EnrolHostTestProgramClasses()
{
    Camera::EnrolClass();
}
