#include "Runtime/Terrain/TerrainModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"

void RegisterTerrainClasses()
{
    TerrainData::EnrolClass();
    TerrainCollider::EnrolClass();
}

void RegisterTerrainModule()
{
    AddModuleClassEnrolment(RegisterTerrainClasses);
}
