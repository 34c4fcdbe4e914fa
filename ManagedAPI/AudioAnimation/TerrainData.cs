using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The terrain asset: its height map, detail layers, trees and splat maps. Heights are
    // normalised to 0 ... 1 of size.y and stored in 16 bits; every bulk array is indexed
    // [row, column], the row running along the terrain's z and the column along its x. Prototype
    // and tree arrays are copies: a change to one takes effect only when it is written back.
    public sealed class TerrainData : Object
    {
        public TerrainData()
        {
            Internal_Create(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Create(TerrainData terrainData);

        // ---- Users: the game objects told of every change through "OnTerrainChanged" ----------

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool HasUser(GameObject user);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void AddUser(GameObject user);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void RemoveUser(GameObject user);

        // ---- Height map ------------------------------------------------------------------------

        public extern PhysicMaterial physicMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int heightmapWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int heightmapHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Setting it makes both sides 16 * 2^n + 1 samples (at least 33), every height 0.
        public extern int heightmapResolution
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Vector3 heightmapScale { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Vector3 size
        {
            get { Vector3 value; INTERNAL_get_size(out value); return value; }
            set { INTERNAL_set_size(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_size(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_size(ref Vector3 value);

        // World height of a sample; coordinates outside the grid are clamped to it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetHeight(int x, int y);

        // World height at a normalised point.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetInterpolatedHeight(float x, float y);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float[,] GetHeights(int xBase, int yBase, int width, int height);

        public void SetHeights(int xBase, int yBase, float[,] heights)
        {
            if (heights == null)
                throw new NullReferenceException();
            int columns = heights.GetLength(1), rows = heights.GetLength(0);
            if (xBase + columns > heightmapWidth || xBase < 0 || yBase < 0 || yBase + rows > heightmapHeight)
                throw new Exception(String.Format("The heights reach from the base to ({0}, {1}), outside the {2} x {3} height map.",
                                                  xBase + columns, yBase + rows, heightmapWidth, heightmapHeight));
            Internal_SetHeights(xBase, yBase, columns, rows, heights);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetHeights(int xBase, int yBase, int width, int height, float[,] heights);

        // As SetHeights, with the level-of-detail errors left for the terrain to recompute and
        // the trees left where they stand.
        public void SetHeightsDelayLOD(int xBase, int yBase, float[,] heights)
        {
            Internal_SetHeightsDelayLOD(xBase, yBase, heights.GetLength(1), heights.GetLength(0), heights);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetHeightsDelayLOD(int xBase, int yBase, int width, int height, float[,] heights);

        // Degrees between the surface normal at a normalised point and the up axis.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetSteepness(float x, float y);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Vector3 GetInterpolatedNormal(float x, float y);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern int GetAdjustedSize(int size);

        // ---- Details ---------------------------------------------------------------------------

        public extern float wavingGrassStrength
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float wavingGrassAmount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float wavingGrassSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Color wavingGrassTint
        {
            get { Color value; INTERNAL_get_wavingGrassTint(out value); return value; }
            set { INTERNAL_set_wavingGrassTint(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_wavingGrassTint(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_wavingGrassTint(ref Color value);

        public extern int detailWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int detailHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int detailResolution { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Discards every detail patch; the prototypes stay.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetDetailResolution(int detailResolution, int resolutionPerPatch);

        public extern int detailResolutionPerPatch { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void ResetDirtyDetails();

        // Rebuilds the detail geometry and atlas and the trees' prototype records.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RefreshPrototypes();

        public extern DetailPrototype[] detailPrototypes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The prototype indices with a layer in the area, ascending.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[] GetSupportedLayers(int xBase, int yBase, int totalWidth, int totalHeight);

        // Densities of one detail prototype, [row, column].
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[,] GetDetailLayer(int xBase, int yBase, int width, int height, int layer);

        // Densities are stored clamped to 0 ... 255.
        public void SetDetailLayer(int xBase, int yBase, int layer, int[,] details)
        {
            Internal_SetDetailLayer(xBase, yBase, details.GetLength(1), details.GetLength(0), layer, details);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetDetailLayer(int xBase, int yBase, int totalWidth, int totalHeight, int detailIndex, int[,] data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void RemoveDetailPrototype(int index);

        // ---- Trees -----------------------------------------------------------------------------

        // Positions are clamped to 0 ... 1 and prototype indices to the prototypes when written.
        public extern TreeInstance[] treeInstances
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern TreePrototype[] treePrototypes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void RemoveTreePrototype(int index);

        // Stands every tree on the surface again.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void RecalculateTreePositions();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool HasTreeInstances();

        // The tree is stood on the surface under its x and z.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void AddTree(ref TreeInstance tree);

        // Removes the trees of the prototype (-1: of every prototype) within the normalised radius
        // of the normalised (x, z) position, the circle included; the number removed.
        internal int RemoveTrees(Vector2 position, float radius, int prototypeIndex)
        {
            return INTERNAL_CALL_RemoveTrees(this, ref position, radius, prototypeIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_RemoveTrees(TerrainData self, ref Vector2 position, float radius, int prototypeIndex);

        // ---- Splat maps ------------------------------------------------------------------------

        public extern int alphamapLayers { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Weights of each splat layer, [row, column, layer].
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float[,,] GetAlphamaps(int x, int y, int width, int height);

        // Setting it remakes every alphamap, the weights reset to the first layer.
        public extern int alphamapResolution
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int alphamapWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int alphamapHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int baseMapResolution
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public void SetAlphamaps(int x, int y, float[,,] map)
        {
            if (map == null)
                throw new NullReferenceException();
            if (map.GetLength(2) != alphamapLayers)
                throw new Exception(String.Format("The map's third dimension must hold one weight for each of the {0} splat layers.",
                                                  alphamapLayers));
            Internal_SetAlphamaps(x, y, map.GetLength(1), map.GetLength(0), map);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetAlphamaps(int x, int y, int width, int height, float[,,] map);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void RecalculateBasemapIfDirty();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void SetBasemapDirty(bool dirty);

        // Null for an index without a texture.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern Texture2D GetAlphamapTexture(int index);

        internal extern int alphamapTextureCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A new array on every read.
        public Texture2D[] alphamapTextures
        {
            get
            {
                Texture2D[] textures = new Texture2D[alphamapTextureCount];
                for (int i = 0; i < textures.Length; i++)
                    textures[i] = GetAlphamapTexture(i);
                return textures;
            }
        }

        public extern SplatPrototype[] splatPrototypes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
