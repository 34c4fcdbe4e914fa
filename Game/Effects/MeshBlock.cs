namespace Ovx
{
    // One reserved range of a mesh pool's buffers. A geometry writes only inside its block; blocks
    // are never given back, so the range stays the geometry's for as long as the pool lives.
    public class MeshBlock
    {
        /// The pool whose buffers the range lies in (not owned).
        public MeshPool Pool;
        /// First vertex of the block in the pool's position, texture-coordinate and colour buffers.
        public int VertexStart;
        /// First entry of the block in the pool's index buffer.
        public int IndexStart;
        /// Vertices reserved, in vertices.
        public int VertexCount;
        /// Index entries reserved, three per triangle.
        public int IndexCount;

        public MeshBlock(int vertexStart, int vertexCount, int indexStart, int indexCount, MeshPool pool)
        {
            VertexStart = vertexStart;
            VertexCount = vertexCount;
            IndexStart = indexStart;
            IndexCount = indexCount;
            Pool = pool;
        }
    }
}
