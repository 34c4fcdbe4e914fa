using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Merges the meshes of scene objects that share materials into a few large meshes drawn from
    // one buffer each; the renderers keep their materials and draw their ranges of the merged mesh.
    public sealed class StaticBatchingUtility
    {
        public StaticBatchingUtility() {}

        // Every scene game object under the root (the root included); with a null root, all of them.
        public static void CombineUnderRoot(GameObject staticBatchRoot)
        {
            StaticBatchCombiner.CollectUnderRoot(staticBatchRoot);
        }

        // Sorts the array in place by first material and lightmap.
        public static void CombineObjects(GameObject[] gos, GameObject staticBatchRoot)
        {
            StaticBatchCombiner.CombineObjects(gos, staticBatchRoot);
        }

        // A new mesh with the vertices of every listed mesh in order, each through its matrix, the
        // second texture coordinates through its lightmap tiling and offset.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Mesh InternalCombineVertices(MeshSubsetCombineUtility.MeshInstance[] meshes, string meshName);

        // One sub-mesh per entry, each the source sub-mesh's indices shifted by the entry's vertex
        // offset; the mesh is then no longer readable.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalCombineIndices(MeshSubsetCombineUtility.SubMeshInstance[] submeshes, Mesh combinedMesh);
    }
}
