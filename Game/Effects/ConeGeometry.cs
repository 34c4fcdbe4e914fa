using VortaEngine;

namespace Ovx
{
    // The ring-shaped cone geometry of a cone node. So far it only takes its block and what the pool
    // stores into it: its rings and vertex writes are still to come, and the node gives cone layers
    // no geometry until then.
    public partial class ConeGeometry
    {
        /// Spread angle in degrees over node age; set by the pool after construction.
        public AnimationCurve AngleCurve;
        /// Owner node; set by the pool after construction.
        public EffectNode Node;
        /// Two rings of segments + 1 vertices and two triangles per segment of the pool (not owned).
        public MeshBlock Block;
        /// The spread angle follows `AngleCurve`; set by the pool after construction.
        public bool UseAngleCurve;

        public ConeGeometry(MeshBlock block, float radius, float height, int segments, float spreadAngle, Vector3 axis, int uvStretch,
                            float updateRate)
        {
            Block = block;
        }

        // What the node writes into the cone, which has nothing to draw yet.
        public void SetUVRect(Vector2 origin, Vector2 size) { }
        public void SetColor(Color color) { }
        public void SetPosition(Vector3 position) { }
        public void SetScale(Vector2 scale) { }
        public void SetRotation(float degrees) { }
        public void ResetAngle() { }
        public void Update(bool forced, float step) { }
    }
}
