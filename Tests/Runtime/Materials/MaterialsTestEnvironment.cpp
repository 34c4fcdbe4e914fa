#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

void EnrolTestProgramClasses()
{
    Texture2D::EnrolClass();
    Cubemap::EnrolClass();
    Texture3D::EnrolClass();
}
