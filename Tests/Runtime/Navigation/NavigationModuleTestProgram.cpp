#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Navigation/NavigationModule.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/MeshRenderer.h"

// The navigation module's classes, the time manager, and meshes on mesh filters (whose bounds size
// obstacles) in place of the object tests' stand-ins.
void EnrolTestProgramClasses()
{
    TimeManager::EnrolClass();
    Mesh::EnrolClass();
    MeshFilter::EnrolClass();
    RegisterNavigationClasses();
}
