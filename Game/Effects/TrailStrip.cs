using VortaEngine;

namespace Ovx
{
    // The ribbon geometry of a trail node. So far it only takes its block: its ring of points and
    // its vertex writes are still to come, and the node gives trail layers no geometry until then.
    public partial class TrailStrip
    {
        /// Two vertices per point and two triangles per segment of the pool (not owned).
        public MeshBlock Block;

        public void Init(MeshBlock block, Camera viewCamera, bool useFixedDirection, Transform directionSource, float width,
                         int maxPoints, float length, Vector3 startPosition, int uvStretch, float maxFps)
        {
            Block = block;
        }

        // What the node writes into the strip, which has nothing to draw yet.
        public Vector3 OriginPosition;

        public void SetViewCamera(Camera camera) { }
        public void SetUVRect(float x, float y, float width, float height) { }
        public void SetColor(Color color) { }
        public void SetHeadPosition(Vector3 position) { }
        public void ResetPointPositions() { }
        public void Reset() { }
        public void Update(float frameTime) { }
        public void UpdateVertices(Vector3 viewPoint) { }
    }
}
