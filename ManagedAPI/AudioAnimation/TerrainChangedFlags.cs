using System;

namespace VortaEngine
{
    // What changed in a terrain data, as its users receive it with "OnTerrainChanged".
    [Flags]
    public enum TerrainChangedFlags
    {
        // Heights, height map resolution or size; the level-of-detail data is up to date.
        HeightsChanged = 1,
        // Trees added, removed, replaced or stood on the surface again.
        TreesChanged = 2,
        // Heights written with their level-of-detail errors left for later.
        HeightsChangedDelayed = 4,
        // Prototypes refreshed or replaced, or the data reloaded: every renderer is rebuilt.
        RebuildAllRenderers = 8,
        // Detail layers written.
        DropDirtyDetails = 16,
        // The terrain data is about to be destroyed.
        DataDestroyed = 256,
    }
}
