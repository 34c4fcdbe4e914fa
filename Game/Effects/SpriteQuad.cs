using VortaEngine;

namespace Ovx
{
    // The geometry of a sprite node: one textured, coloured quad in a block of its layer's pool.
    public class SpriteQuad
    {
        /// The node that owns this quad; set by the node after the pool made the quad.
        public EffectNode OwnerNode;
        public Camera ViewCamera;

        public void SetUVRect(float x, float y, float width, float height) { }
        public void SetColor(Color color) { }
        public void SetPosition(Vector3 position) { }
        public void SetDirection(Vector3 direction) { }
        public void SetSpin(float angle) { }
        public void SetScale(float x, float z) { }
        public void Update(bool force, float frameTime) { }
        public void UpdateVertices() { }
    }
}
