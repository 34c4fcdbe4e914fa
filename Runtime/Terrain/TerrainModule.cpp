/*
 * Hands the engine a callback that, once called, enrols the terrain data, tree and terrain
 * collider classes in that order.
 */
#include "Runtime/Terrain/TerrainModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"

void RegisterTerrainClasses()
{
    TerrainData::EnrolClass();
    Tree::EnrolClass();
    TerrainCollider::EnrolClass();
}

void RegisterTerrainModule()
{
    AddModuleClassEnrolment(RegisterTerrainClasses);
}
