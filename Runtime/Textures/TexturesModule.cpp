#include "Runtime/Textures/TexturesModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Textures/Texture2D.h"

void RegisterTexturesModule()
{
    AddModuleClassEnrolment(Texture2D::EnrolClass);
}
