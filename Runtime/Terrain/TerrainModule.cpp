#include "Runtime/Terrain/TerrainModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Terrain/TerrainData.h"

void RegisterTerrainClasses()
{
    TerrainData::EnrolClass();
}

void RegisterTerrainModule()
{
    AddModuleClassEnrolment(RegisterTerrainClasses);
}
