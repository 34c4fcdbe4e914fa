using VortaEngine;

namespace Ovx
{
    // The world position and rotation of one transform that a layer's modifiers push against,
    // read from the engine at most once per layer update and shared by the modifiers of every node
    // of the layer: a layer's nodes all refer to the same few transforms, and each read is a call
    // into the engine. Frames belong to their layer (EffectLayer.ReferenceFrameOf).
    public class ReferenceFrame
    {
        public Transform Source;
        /// The source existed at the last read.
        public bool Present;
        public Vector3 Position;
        public Quaternion Rotation = Quaternion.identity;
        /// The layer update the values were read in; -1 before the first read.
        public int Stamp = -1;

        public ReferenceFrame(Transform source)
        {
            Source = source;
        }

        // Reads the source once per stamp; false when it is missing or destroyed. Kept this small
        // so that the runtime inlines it into every modifier's update.
        public bool Read(int stamp)
        {
            if (Stamp != stamp)
                Refresh(stamp);
            return Present;
        }

        void Refresh(int stamp)
        {
            Stamp = stamp;
            Present = Source != null;
            if (Present)
            {
                Position = Source.position;
                Rotation = Source.rotation;
            }
        }
    }
}
