using VortaEngine;

namespace Ovx
{
    // One point of a trail strip's ring, recycled between the ring and the strip's spare list.
    public class TrailPoint
    {
        /// In the pool mesh's local space.
        public Vector3 Position;
        /// The way the strip faces at this point, used only when the strip faces fixed directions.
        public Vector3 FacingDirection;
        /// Strip width at this point.
        public float Width;

        public TrailPoint(Vector3 position, float width)
        {
            Position = position;
            Width = width;
        }
    }
}
