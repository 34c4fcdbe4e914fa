using System;

namespace qirnRuntime.TileMap
{
    // Per tile id. The string and the two numbers are authoring data no run-time code reads.
    [Serializable]
    public class TileSettings
    {
        // Places the tile's prefab instance at its tile position plus the prefab's own position.
        public bool usePrefabOffset;
        public string label = "";
        public int authoringValue0;
        public int authoringValue1;
    }
}
