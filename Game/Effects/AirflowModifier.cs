using VortaEngine;

namespace Ovx
{
    // Carries a node along a flow from a source: the node accelerates toward the flow velocity at
    // a rate equal to the flow, and is no longer pushed once it moves at least as fast along it.
    public class AirflowModifier : NodeModifier
    {
        // Quarter turn in radians, as a float.
        const float kHalfPi = 1.5707964f;
        const float kMinFalloff = 0.000001f;

        public Transform Source;
        public AnimationCurve Curve;
        /// Unit length.
        public Vector3 Direction;
        public int UseCurve;
        public float Magnitude;
        /// Distance falloff exponent.
        public float Falloff;
        public bool UseMaxDistance;
        public float MaxDistance;
        public float MaxDistanceSq;
        public bool UseCone;
        public float ConeSize;
        /// Share of the source's own velocity added to the flow.
        public float InheritVelocity;
        public bool DirectionInSourceSpace;
        public Vector3 LastSourcePosition;
        public ReferenceFrame SourceFrame;
        /// The least cosine between the flow and a node's direction from the source inside the cone.
        public float ConeLimit;

        public AirflowModifier(Transform source, AnimationCurve curve, Vector3 direction, int useCurve, float magnitude, float falloff,
                               bool useMaxDistance, float maxDistance, bool useCone, float coneSize, float inheritVelocity,
                               bool directionInSourceSpace, EffectNode node)
            : base(node, kAirflow)
        {
            Source = source;
            Curve = curve;
            Direction = Vector3.NormalizedOf(direction);
            UseCurve = useCurve;
            Magnitude = magnitude;
            Falloff = falloff;
            UseMaxDistance = useMaxDistance;
            MaxDistance = maxDistance;
            MaxDistanceSq = maxDistance * maxDistance;
            UseCone = useCone;
            ConeSize = coneSize;
            InheritVelocity = inheritVelocity;
            DirectionInSourceSpace = directionInSourceSpace;
            if (source != null)
                LastSourcePosition = source.position;
            SourceFrame = node.Owner.ReferenceFrameOf(source);
            ConeLimit = useCone ? Mathf.Cos(kHalfPi * coneSize) : 0;
        }

        public override void Reset()
        {
            if (Source != null)
                LastSourcePosition = Source.position;
        }

        public override void Update(float step)
        {
            if (!SourceFrame.Read(Node.Owner.UpdateStamp))
                return;
            Vector3 sourcePosition = SourceFrame.Position;
            // The source's velocity share divides by the step: a paused effect (zero step) only
            // follows the source.
            if (!(step > 0))
            {
                LastSourcePosition = sourcePosition;
                return;
            }
            EffectNode node = Node;
            if (!node.WorldPositionReady())
                return;
            Vector3 d = DirectionInSourceSpace ? SourceFrame.Turn(Direction) : Direction;
            // Per component in locals, each rounded where the vector operators and the engine's
            // vector functions round theirs (the runtime copies a vector through the stack at
            // every assignment and call): s = (sourcePosition - LastSourcePosition) *
            // InheritVelocity / step; flow = s + d m.
            float inherit = InheritVelocity;
            float sx = (float)((float)(sourcePosition.x - LastSourcePosition.x) * inherit) / step;
            float sy = (float)((float)(sourcePosition.y - LastSourcePosition.y) * inherit) / step;
            float sz = (float)((float)(sourcePosition.z - LastSourcePosition.z) * inherit) / step;
            LastSourcePosition = sourcePosition;
            float m = Strength(UseCurve != 0, Curve, Magnitude);
            float fx = sx + (float)(d.x * m);
            float fy = sy + (float)(d.y * m);
            float fz = sz + (float)(d.z * m);
            float speed = Mathf.Sqrt(fx * fx + fy * fy + fz * fz);
            // r = world position - source; q = |r|².
            float rx = node.ModifierWorldPosition.x - sourcePosition.x;
            float ry = node.ModifierWorldPosition.y - sourcePosition.y;
            float rz = node.ModifierWorldPosition.z - sourcePosition.z;
            float q = rx * rx + ry * ry + rz * rz;
            if (UseMaxDistance && q >= MaxDistanceSq)
                return;
            // The target flow G.
            float gx = fx, gy = fy, gz = fz;
            if (UseCone)
            {
                // Inside the cone the flow turns radial, away from the source: n = normalised(r).
                float length = Mathf.Sqrt(rx * rx + ry * ry + rz * rz);
                float nx = 0, ny = 0, nz = 0;
                if (length > kNormalizeEpsilon)
                {
                    nx = rx / length;
                    ny = ry / length;
                    nz = rz / length;
                }
                float along = fx * nx + fy * ny + fz * nz;
                if (along < ConeLimit)
                    return;
                gx = nx * speed;
                gy = ny * speed;
                gz = nz * speed;
            }
            // G · (Velocity - G).
            float ex = node.Velocity.x - gx;
            float ey = node.Velocity.y - gy;
            float ez = node.Velocity.z - gz;
            float gain = gx * ex + gy * ey + gz * ez;
            if (gain >= 0)
                return;
            float k = step;
            if (UseMaxDistance && Falloff >= kMinFalloff)
                k = step * Mathf.Pow(1 - Mathf.Sqrt(q) / MaxDistance, Falloff);
            NodeMath.AddScaled(ref node.Velocity, gx, gy, gz, k);
        }
    }
}
