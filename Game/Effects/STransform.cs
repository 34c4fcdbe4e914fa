using VortaEngine;

namespace Ovx
{
    // Where a sprite quad is placed and how it is turned: a plain value laid out in its owner.
    public struct STransform
    {
        /// Placement position, in pool mesh space.
        public Vector3 Position;
        public Quaternion Rotation;

        public void Reset()
        {
            Position = Vector3.zero;
            Rotation = Quaternion.identity;
        }

        public void LookAt(Vector3 target, Vector3 up)
        {
            Rotation = Quaternion.LookRotation(target - Position, up);
        }
    }
}
