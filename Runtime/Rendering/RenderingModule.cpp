#include "Runtime/Rendering/RenderingModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"

namespace
{
void EnrolRenderingClasses()
{
    Mesh::EnrolClass();
    Font::EnrolClass();
}
} // namespace

void RegisterRenderingModule()
{
    AddModuleClassEnrolment(EnrolRenderingClasses);
    // Meshes reach the device's vertex buffers through these.
    InstallMeshGpuBufferHooks();
    // Generated texts go at level completion and shut-down.
    GetEngineSubsystemHooks().clearTextMeshCache = ClearTextMeshCache;
    GetPlayerLoopSubsystemCalls().purgeStaleTextMeshes = PurgeStaleTextMeshes;
}
