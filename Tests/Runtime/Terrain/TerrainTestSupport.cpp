// VORTA_OWN_UNIT: defines the hook the physics test support declares weak, which must stay in another unit.
// The terrain tests run on the physics tests' object system with the terrain classes added.
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/WindZone.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

void EnrolTestProgramModuleClasses()
{
    RegisterTerrainClasses();
    // What the trees' wind reads.
    WindZone::EnrolClass();
    MeshRenderer::EnrolClass();
}
