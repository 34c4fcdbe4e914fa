using VortaEngine;

namespace Ovx
{
    // The custom-mesh geometry of a mesh node. So far it only takes its block, mesh and node: its
    // vertex writes are still to come, and the node gives custom-mesh layers no geometry until then.
    public partial class MeshGeometry
    {
        /// As many vertices and indices of the pool as the mesh has (not owned).
        public MeshBlock Block;
        public Mesh SourceMesh;
        public EffectNode Node;

        public MeshGeometry(MeshBlock block, Mesh mesh, Vector3 axis, float updateRate, EffectNode node)
        {
            Block = block;
            SourceMesh = mesh;
            Node = node;
        }

        // What the node writes into the copy, which has nothing to draw yet.
        public void SetUVRect(Vector2 origin, Vector2 size) { }
        public void SetColor(Color color) { }
        public void SetPosition(Vector3 position) { }
        public void SetScale(Vector2 scale) { }
        public void SetRotation(float degrees) { }
        public void Update(bool forced, float step) { }
    }
}
