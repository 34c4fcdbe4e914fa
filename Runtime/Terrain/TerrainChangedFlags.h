#pragma once

// The bits a terrain asset sends its users with "OnTerrainChanged".
enum TerrainChangedFlags
{
    kTerrainHeightsChanged = 1,
    kTerrainTreesChanged = 2,
    // Heights written with the level-of-detail errors left for a later recomputation.
    kTerrainHeightsChangedDelayed = 4,
    kTerrainRebuildAllRenderers = 8,
    kTerrainDropDirtyDetails = 16,
    kTerrainDataDestroyed = 256,
};
