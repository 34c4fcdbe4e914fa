// VORTA_OWN_UNIT: defines the hook the physics test support declares weak, which must stay in another unit.
// The terrain tests run on the physics tests' object system with the terrain classes added.
#include "Runtime/Terrain/TerrainModule.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

void EnrolTestProgramModuleClasses()
{
    RegisterTerrainClasses();
}
