using System.Runtime.InteropServices;

namespace VortaEngine
{
    // The records static batching hands to the engine; their field order and widths are read
    // natively as arrays of fixed-size elements.
    internal class MeshSubsetCombineUtility
    {
        // One source mesh: 84 bytes.
        [StructLayout(LayoutKind.Sequential)]
        public struct MeshInstance
        {
            public int meshInstanceID;
            // Takes the source mesh's vertices into the combined mesh's space.
            public Matrix4x4 transform;
            // The source renderer's lightmap scale (x, y) and offset (z, w).
            public Vector4 lightmapTilingOffset;
        }

        // One source sub-mesh taken into a batch: 80 bytes.
        [StructLayout(LayoutKind.Sequential)]
        public struct SubMeshInstance
        {
            public int meshInstanceID;
            // Index of the source mesh's first vertex inside the combined mesh.
            public int vertexOffset;
            // Carried for the managed side; the engine does not read it.
            public int gameObjectInstanceID;
            public int subMeshIndex;
            public Matrix4x4 transform;
        }
    }
}
