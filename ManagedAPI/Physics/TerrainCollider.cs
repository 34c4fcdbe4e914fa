using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A terrain's physical surface: the height field of its terrain data, and capsules for the
    // trees whose prefabs carry one.
    public class TerrainCollider : Collider
    {
        public TerrainCollider()
        {
        }

        public extern TerrainData terrainData
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
