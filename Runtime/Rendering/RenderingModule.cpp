#include "Runtime/Rendering/RenderingModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Rendering/Mesh.h"

namespace
{
void EnrolRenderingClasses()
{
    Mesh::EnrolClass();
}
} // namespace

void RegisterRenderingModule()
{
    AddModuleClassEnrolment(EnrolRenderingClasses);
}
