using System;
using VortaEngine;

namespace qirnRuntime.TileMap
{
    // How one layer of a tile map is drawn and collides; matched to its run-time layer by hash.
    [Serializable]
    public class LayerSettings
    {
        public string name;
        // Given to the mesh colliders of the layer's blocks.
        public PhysicMaterial physicsMaterial;
        // Given to the edge colliders of the layer's blocks.
        public PhysicsMaterial2D physicsMaterial2D;
        public int hash;
        public bool useTint;
        public bool generateColliders;
        // Depth step of the layer.
        public float z;
        // Engine object layer (0-31) of the layer's and its blocks' game objects.
        public int objectLayer;
        // Outside the editing state: no render meshes and no prefab instances (colliders stay).
        public bool noRenderAtRunTime;

        public LayerSettings()
        {
            name = null;
            hash = 0;
            useTint = true;
            generateColliders = true;
            z = 0.1f;
            objectLayer = 0;
            noRenderAtRunTime = false;
        }
    }
}
