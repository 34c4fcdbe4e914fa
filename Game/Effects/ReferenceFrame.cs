using System.Runtime.CompilerServices;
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

        // Reads the source once per stamp; false when it is missing or destroyed. Inlined into
        // every modifier's update.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public bool Read(int stamp)
        {
            if (Stamp != stamp)
                Refresh(stamp);
            return Present;
        }

        /// Rotation × v. Every node's modifier of a layer turns the same setting by the same
        /// rotation: the last product is kept for the read it was made in and handed out again
        /// for the same vector, bit for bit. Only after a true Read.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Vector3 Turn(Vector3 v)
        {
            if (m_TurnedStamp != Stamp || !SameBits(v, m_TurnedFrom))
                TurnAnew(v);
            return m_Turned;
        }

        /// Position with each component divided by the scale (an effect's mesh space), in `Scaled`
        /// after this, kept like `Turn`'s product for the read it was made in and the same scale.
        /// Only after a true Read.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void ScaleFor(float scale)
        {
            if (m_ScaledStamp != Stamp || System.BitConverter.DoubleToInt64Bits(scale) != System.BitConverter.DoubleToInt64Bits(m_ScaledBy))
                ScaleAnew(scale);
        }

        /// Position divided by the scale of the last `ScaleFor`.
        public Vector3 Scaled;

        void ScaleAnew(float scale)
        {
            Scaled = new Vector3(Position.x / scale, Position.y / scale, Position.z / scale);
            m_ScaledBy = scale;
            m_ScaledStamp = Stamp;
        }

        float m_ScaledBy;
        int m_ScaledStamp = -1;

        void TurnAnew(Vector3 v)
        {
            m_Turned = Rotation * v;
            m_TurnedFrom = v;
            m_TurnedStamp = Stamp;
        }

        // Bits, not values: a zero of the other sign turns to a zero of the other sign. Widening
        // to double keeps every bit that tells two floats apart.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static bool SameBits(Vector3 a, Vector3 b)
        {
            return System.BitConverter.DoubleToInt64Bits(a.x) == System.BitConverter.DoubleToInt64Bits(b.x)
                && System.BitConverter.DoubleToInt64Bits(a.y) == System.BitConverter.DoubleToInt64Bits(b.y)
                && System.BitConverter.DoubleToInt64Bits(a.z) == System.BitConverter.DoubleToInt64Bits(b.z);
        }

        Vector3 m_TurnedFrom;
        Vector3 m_Turned;
        int m_TurnedStamp = -1;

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
