using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Puts a terrain data asset into the scene. The settings live in the fields below; the native
    // terrain instance (renderers, neighbours, pending changes) is made on first use, kept in step
    // with them, registered with the terrain manager while enabled and freed with the component.
    public sealed class Terrain : MonoBehaviour
    {
        [SerializeField] private TerrainData m_TerrainData;
        [SerializeField] private float m_TreeDistance = 5000.0f;
        [SerializeField] private float m_TreeBillboardDistance = 50.0f;
        [SerializeField] private float m_TreeCrossFadeLength = 5.0f;
        [SerializeField] private int m_TreeMaximumFullLODCount = 50;
        [SerializeField] private float m_DetailObjectDistance = 80.0f;
        [SerializeField] private float m_DetailObjectDensity = 1.0f;
        [SerializeField] private float m_HeightmapPixelError = 5.0f;
        [SerializeField] private float m_BasemapDistance = 1000.0f;
        [SerializeField] private int m_HeightmapMaximumLOD = 0;
        [SerializeField] private bool m_CastShadows = true;
        [SerializeField] private int m_LightmapIndex = -1;
        [SerializeField] private int m_LightmapSize = 1024;
        [SerializeField] private bool m_DrawTreesAndFoliage = true;
        [SerializeField] private Material m_MaterialTemplate;

        // The native instance, owned by this component: made by Construct, freed by Cleanup in
        // OnDestroy, zero before and after.
        [NonSerialized] private IntPtr m_TerrainInstance;

        // The native instance, made with every saved setting the first time anything asks.
        internal IntPtr InstanceObject
        {
            get
            {
                if (m_TerrainInstance == IntPtr.Zero)
                {
                    m_TerrainInstance = Construct();
                    Internal_SetTerrainData(m_TerrainInstance, m_TerrainData);
                    Internal_SetTreeDistance(m_TerrainInstance, m_TreeDistance);
                    Internal_SetTreeBillboardDistance(m_TerrainInstance, m_TreeBillboardDistance);
                    Internal_SetTreeCrossFadeLength(m_TerrainInstance, m_TreeCrossFadeLength);
                    Internal_SetTreeMaximumFullLODCount(m_TerrainInstance, m_TreeMaximumFullLODCount);
                    Internal_SetDetailObjectDistance(m_TerrainInstance, m_DetailObjectDistance);
                    Internal_SetDetailObjectDensity(m_TerrainInstance, m_DetailObjectDensity);
                    Internal_SetHeightmapPixelError(m_TerrainInstance, m_HeightmapPixelError);
                    Internal_SetBasemapDistance(m_TerrainInstance, m_BasemapDistance);
                    Internal_SetHeightmapMaximumLOD(m_TerrainInstance, m_HeightmapMaximumLOD);
                    Internal_SetCastShadows(m_TerrainInstance, m_CastShadows);
                    Internal_SetLightmapIndex(m_TerrainInstance, m_LightmapIndex);
                    Internal_SetLightmapSize(m_TerrainInstance, m_LightmapSize);
                    Internal_SetDrawTreesAndFoliage(m_TerrainInstance, m_DrawTreesAndFoliage);
                    Internal_SetMaterialTemplate(m_TerrainInstance, m_MaterialTemplate);
                }
                return m_TerrainInstance;
            }
            set { m_TerrainInstance = value; }
        }

        public TerrainData terrainData
        {
            get { m_TerrainData = Internal_GetTerrainData(InstanceObject); return m_TerrainData; }
            set { m_TerrainData = value; Internal_SetTerrainData(InstanceObject, value); }
        }

        public float treeDistance
        {
            get { m_TreeDistance = Internal_GetTreeDistance(InstanceObject); return m_TreeDistance; }
            set { m_TreeDistance = value; Internal_SetTreeDistance(InstanceObject, value); }
        }

        public float treeBillboardDistance
        {
            get { m_TreeBillboardDistance = Internal_GetTreeBillboardDistance(InstanceObject); return m_TreeBillboardDistance; }
            set { m_TreeBillboardDistance = value; Internal_SetTreeBillboardDistance(InstanceObject, value); }
        }

        public float treeCrossFadeLength
        {
            get { m_TreeCrossFadeLength = Internal_GetTreeCrossFadeLength(InstanceObject); return m_TreeCrossFadeLength; }
            set { m_TreeCrossFadeLength = value; Internal_SetTreeCrossFadeLength(InstanceObject, value); }
        }

        public int treeMaximumFullLODCount
        {
            get { m_TreeMaximumFullLODCount = Internal_GetTreeMaximumFullLODCount(InstanceObject); return m_TreeMaximumFullLODCount; }
            set { m_TreeMaximumFullLODCount = value; Internal_SetTreeMaximumFullLODCount(InstanceObject, value); }
        }

        public float detailObjectDistance
        {
            get { m_DetailObjectDistance = Internal_GetDetailObjectDistance(InstanceObject); return m_DetailObjectDistance; }
            set { m_DetailObjectDistance = value; Internal_SetDetailObjectDistance(InstanceObject, value); }
        }

        // Kept within 0 ... 1 by the native side; read back, the field takes the kept value.
        public float detailObjectDensity
        {
            get { m_DetailObjectDensity = Internal_GetDetailObjectDensity(InstanceObject); return m_DetailObjectDensity; }
            set { m_DetailObjectDensity = value; Internal_SetDetailObjectDensity(InstanceObject, value); }
        }

        public float heightmapPixelError
        {
            get { m_HeightmapPixelError = Internal_GetHeightmapPixelError(InstanceObject); return m_HeightmapPixelError; }
            set { m_HeightmapPixelError = value; Internal_SetHeightmapPixelError(InstanceObject, value); }
        }

        public int heightmapMaximumLOD
        {
            get { m_HeightmapMaximumLOD = Internal_GetHeightmapMaximumLOD(InstanceObject); return m_HeightmapMaximumLOD; }
            set { m_HeightmapMaximumLOD = value; Internal_SetHeightmapMaximumLOD(InstanceObject, value); }
        }

        public float basemapDistance
        {
            get { m_BasemapDistance = Internal_GetBasemapDistance(InstanceObject); return m_BasemapDistance; }
            set { m_BasemapDistance = value; Internal_SetBasemapDistance(InstanceObject, value); }
        }

        // The older name of basemapDistance.
        public float splatmapDistance
        {
            get { return basemapDistance; }
            set { basemapDistance = value; }
        }

        public bool castShadows
        {
            get { m_CastShadows = Internal_GetCastShadows(InstanceObject); return m_CastShadows; }
            set { m_CastShadows = value; Internal_SetCastShadows(InstanceObject, value); }
        }

        public int lightmapIndex
        {
            get { m_LightmapIndex = Internal_GetLightmapIndex(InstanceObject); return m_LightmapIndex; }
            set { m_LightmapIndex = value; Internal_SetLightmapIndex(InstanceObject, value); }
        }

        // The native instance keeps 1024 whatever is written.
        public int lightmapSize
        {
            get { m_LightmapSize = Internal_GetLightmapSize(InstanceObject); return m_LightmapSize; }
            set { m_LightmapSize = value; Internal_SetLightmapSize(InstanceObject, value); }
        }

        public bool drawTreesAndFoliage
        {
            get { m_DrawTreesAndFoliage = Internal_GetDrawTreesAndFoliage(InstanceObject); return m_DrawTreesAndFoliage; }
            set { m_DrawTreesAndFoliage = value; Internal_SetDrawTreesAndFoliage(InstanceObject, value); }
        }

        public Material materialTemplate
        {
            get { m_MaterialTemplate = Internal_GetMaterialTemplate(InstanceObject); return m_MaterialTemplate; }
            set { m_MaterialTemplate = value; Internal_SetMaterialTemplate(InstanceObject, value); }
        }

        // Bit 0 draws the height map, bit 1 the trees, bit 2 the details.
        public int editorRenderFlags
        {
            get { return GetEditorRenderFlags(InstanceObject); }
            set { SetEditorRenderFlags(InstanceObject, value); }
        }

        public static extern Terrain activeTerrain { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Every enabled terrain, in the order they were enabled.
        public static extern Terrain[] activeTerrains { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public void SetLightmapIndex(int value)
        {
            lightmapIndex = value;
        }

        public void ShiftLightmapIndex(int offset)
        {
            lightmapIndex = lightmapIndex + offset;
        }

        // The height of the terrain data under the world point, relative to the terrain's own.
        public float SampleHeight(Vector3 worldPosition)
        {
            return INTERNAL_CALL_Internal_SampleHeight(InstanceObject, ref worldPosition);
        }

        public void ApplyDelayedHeightmapModification()
        {
            Internal_ApplyDelayedHeightmapModification(InstanceObject);
        }

        public void AddTreeInstance(TreeInstance instance)
        {
            INTERNAL_CALL_Internal_AddTreeInstance(InstanceObject, ref instance);
        }

        // The terrains on the -x, +z, +x and -z sides (each may be null), whose seams are matched.
        public void SetNeighbors(Terrain left, Terrain top, Terrain right, Terrain bottom)
        {
            IntPtr self = InstanceObject;
            IntPtr leftInstance = left != null ? left.InstanceObject : IntPtr.Zero;
            IntPtr topInstance = top != null ? top.InstanceObject : IntPtr.Zero;
            IntPtr rightInstance = right != null ? right.InstanceObject : IntPtr.Zero;
            IntPtr bottomInstance = bottom != null ? bottom.InstanceObject : IntPtr.Zero;
            Internal_SetNeighbors(self, leftInstance, topInstance, rightInstance, bottomInstance);
        }

        public Vector3 GetPosition()
        {
            return Internal_GetPosition(InstanceObject);
        }

        public void Flush()
        {
            Internal_Flush(InstanceObject);
        }

        // Removes the trees of the kind (-1: of any) within the radius of the normalised (x, z)
        // point; the number removed.
        public int RemoveTrees(Vector2 position, float radius, int prototypeIndex)
        {
            return INTERNAL_CALL_Internal_RemoveTrees(InstanceObject, ref position, radius, prototypeIndex);
        }

        private void OnTerrainChanged(TerrainChangedFlags flags)
        {
            Internal_OnTerrainChanged(InstanceObject, flags);
        }

        private void OnEnable()
        {
            Internal_OnEnable(InstanceObject);
        }

        private void OnDisable()
        {
            Internal_OnDisable(InstanceObject);
        }

        private void OnDestroy()
        {
            OnDisable();
            Cleanup(m_TerrainInstance);
            // The instance is gone: a later call makes a new one, which a destroyed component
            // refuses with a null-reference exception.
            m_TerrainInstance = IntPtr.Zero;
        }

        public static GameObject CreateTerrainGameObject(TerrainData assignTerrain)
        {
            GameObject gameObject = new GameObject("Terrain", typeof(Terrain), typeof(TerrainCollider));
            gameObject.isStatic = true;
            Terrain terrain = gameObject.GetComponent(typeof(Terrain)) as Terrain;
            TerrainCollider collider = gameObject.GetComponent(typeof(TerrainCollider)) as TerrainCollider;
            collider.terrainData = assignTerrain;
            terrain.terrainData = assignTerrain;
            terrain.OnEnable();
            return gameObject;
        }

        // Enables again every enabled terrain its data does not list as a user, and disables those
        // without data.
        public static void ReconnectTerrainData()
        {
            List<Terrain> terrains = new List<Terrain>(activeTerrains);
            foreach (Terrain terrain in terrains)
            {
                if (terrain.terrainData == null)
                {
                    terrain.OnDisable();
                }
                else if (!terrain.terrainData.HasUser(terrain.gameObject))
                {
                    terrain.OnDisable();
                    terrain.OnEnable();
                }
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern IntPtr Construct();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern int GetEditorRenderFlags(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetEditorRenderFlags(IntPtr terrainInstance, int flags);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern TerrainData Internal_GetTerrainData(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetTerrainData(IntPtr terrainInstance, TerrainData value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern float Internal_GetTreeDistance(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetTreeDistance(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern float Internal_GetTreeBillboardDistance(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetTreeBillboardDistance(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern float Internal_GetTreeCrossFadeLength(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetTreeCrossFadeLength(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern int Internal_GetTreeMaximumFullLODCount(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetTreeMaximumFullLODCount(IntPtr terrainInstance, int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern float Internal_GetDetailObjectDistance(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetDetailObjectDistance(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern float Internal_GetDetailObjectDensity(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetDetailObjectDensity(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern float Internal_GetHeightmapPixelError(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetHeightmapPixelError(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern int Internal_GetHeightmapMaximumLOD(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetHeightmapMaximumLOD(IntPtr terrainInstance, int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern float Internal_GetBasemapDistance(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetBasemapDistance(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern int Internal_GetLightmapIndex(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetLightmapIndex(IntPtr terrainInstance, int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern int Internal_GetLightmapSize(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetLightmapSize(IntPtr terrainInstance, int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool Internal_GetCastShadows(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetCastShadows(IntPtr terrainInstance, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Material Internal_GetMaterialTemplate(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetMaterialTemplate(IntPtr terrainInstance, Material value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool Internal_GetDrawTreesAndFoliage(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetDrawTreesAndFoliage(IntPtr terrainInstance, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern float INTERNAL_CALL_Internal_SampleHeight(IntPtr terrainInstance, ref Vector3 worldPosition);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_ApplyDelayedHeightmapModification(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_CALL_Internal_AddTreeInstance(IntPtr terrainInstance, ref TreeInstance instance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetNeighbors(IntPtr terrainInstance, IntPtr left, IntPtr top, IntPtr right, IntPtr bottom);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Vector3 Internal_GetPosition(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Flush(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern int INTERNAL_CALL_Internal_RemoveTrees(IntPtr terrainInstance, ref Vector2 position, float radius, int prototypeIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_OnTerrainChanged(IntPtr terrainInstance, TerrainChangedFlags flags);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_OnEnable(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_OnDisable(IntPtr terrainInstance);
    }
}
