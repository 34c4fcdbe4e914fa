#include "Runtime/Scene/Camera.h"
#include "Runtime/Shading/Shader.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"

// The host's tests draw with real cameras into the displays; the engine's copy to the display
// makes the hidden default shader, which the shader class frees when the object system goes.
void EnrolHostTestProgramClasses()
{
    Camera::EnrolClass();
    Shader::EnrolClass();
}
