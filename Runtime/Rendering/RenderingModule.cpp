#include "Runtime/Rendering/RenderingModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"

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
    // Meshes reach the device's vertex buffers through these.
    InstallMeshGpuBufferHooks();
}
