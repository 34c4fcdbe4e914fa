using VortaEngine;

namespace Ovx
{
    // The geometry of a trail node: a ribbon through the points the node passed. Not drawn yet:
    // the pool reserves no block for it, and these operations have nothing to write.
    public class TrailStrip
    {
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
